#include "mainwin/poll.h"

#include "mainwin/main_texts.h"
#include "mainwin/presence.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/naming.h"
#include "store/queue_reader.h"
#include "store/share_check.h"

namespace nv {

namespace {

bool mustList(const QueueWatch &w, const QString &queue, const QString &user, qint64 dirModifiedNs, qint64 nowMs)
{
    if (!w.listed || w.queue != queue || w.user != user || w.dirModifiedNs != dirModifiedNs)
        return true;
    if (nowMs < w.listedAtMs || nowMs - w.listedAtMs >= QueueWatch::kListEveryMs)
        return true;
    // A change in the same tick as the time seen would not show in it.
    return w.listedAtMs - dirModifiedNs / 1000000 <= QueueWatch::granularityMs(dirModifiedNs);
}

} // namespace

PollResult CheckForMsgs(Workstation &ws, bool forced, QueueWatch &watch)
{
    PollResult r;
    const QString queue = ws.queueDir();
    // Taken before the directory's time: a change after it is later still.
    const qint64 nowMs = ws.clock.now().toMSecsSinceEpoch();
    const std::optional<qint64> modified = ws.files.dirModifiedNs(queue);
    if (!modified) {
        ws.ui.plain(texts::NetworkLost);
        watch = QueueWatch();
        r.networkLost = true;
        return r;
    }
    StampActivityFile(ws, watch.stamp);

    const TUserSettings &s = ws.settings;
    if (forced || mustList(watch, queue, s.UserName, *modified, nowMs)) {
        QueueWatch seen;
        seen.listed = true;
        seen.queue = queue;
        seen.user = s.UserName;
        seen.dirModifiedNs = *modified;
        seen.listedAtMs = nowMs;
        seen.stamp = watch.stamp;
        DirListing listing;
        if (isQueueableUser(s.UserName))
            listing = ws.files.listPrefix(queue, CutAtNul(s.UserName), QStringLiteral(".m*"));
        // A name that does not decode is no message of ours: left out, told once.
        ReportUndecodableNames(ws, queue, listing.undecodable);
        seen.names = std::move(listing.names);
        for (const QString &name : seen.names) {
            const auto CurrentQueueMsg = ReadQueueMsg(ws, name);
            if (CurrentQueueMsg && CurrentQueueMsg->Urgent == 1)
                seen.urgent = true;
        }
        watch = std::move(seen);
    }
    if (!watch.names.isEmpty()) {
        r.found = true;
        if (s.AutoPopUp || forced || watch.urgent || !ws.ui.isMinimized()) {
            ws.ui.restoreApp();
            ws.ui.bringToFront();
            if (!forced && s.BeepOnNew)
                ws.ui.beep(s.BeepSound);
            r.show = true;
        } else {
            r.flash = true;
            if (s.BeepOnNew)
                ws.ui.beep(s.BeepSound);
        }
    }
    // Read messages kept in the read-inbox are worth a look on demand too.
    if (forced && !LoadFolder(ws, ws.InboxBase, FolderPreviews::Skip).Msgs.empty())
        r.show = true;
    return r;
}

PollResult CheckForMsgs(Workstation &ws, bool forced)
{
    QueueWatch once;
    return CheckForMsgs(ws, forced, once);
}

} // namespace nv
