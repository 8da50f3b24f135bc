#include "mainwin/poll.h"

#include "mainwin/main_texts.h"
#include "mainwin/presence.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/naming.h"
#include "store/queue_reader.h"
#include "store/share_check.h"

namespace nv {

PollResult CheckForMsgs(Workstation &ws, bool forced)
{
    PollResult r;
    const QString queue = ws.queueDir();
    if (!ws.files.isDir(queue)) {
        ws.ui.plain(texts::NetworkLost);
        r.networkLost = true;
        return r;
    }
    StampActivityFile(ws);

    const TUserSettings &s = ws.settings;
    DirListing listing;
    if (isQueueableUser(s.UserName))
        listing = ws.files.listPrefix(queue, CutAtNul(s.UserName), QStringLiteral(".m*"));
    // A name that does not decode is no message of ours: left out, told once.
    ReportUndecodableNames(ws, queue, listing.undecodable);
    const QStringList &names = listing.names;
    if (!names.isEmpty()) {
        r.found = true;
        bool urgent = false;
        for (const QString &name : names) {
            const auto CurrentQueueMsg = ReadQueueMsg(ws, name);
            if (CurrentQueueMsg && CurrentQueueMsg->Urgent == 1)
                urgent = true;
        }
        if (s.AutoPopUp || forced || urgent || !ws.ui.isMinimized()) {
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
    if (forced && !LoadFolder(ws, ws.InboxBase).Msgs.empty())
        r.show = true;
    return r;
}

} // namespace nv
