#include "mainwin/poll.h"

#include "mainwin/main_texts.h"
#include "mainwin/presence.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/naming.h"
#include "store/queue_reader.h"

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
    const QStringList names = isQueueableUser(s.UserName)
                                  ? ws.files.find(queue, s.UserName + QStringLiteral(".m*"))
                                  : QStringList();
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
    if (forced && !LoadFolder(ws, ws.InboxBase, FolderPreviews::Skip).Msgs.empty())
        r.show = true;
    return r;
}

} // namespace nv
