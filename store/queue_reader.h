#pragma once
// Reading the message info files that wait for the user in the queue
// directory: the Message Inbox window's reader (its WindowMsg) and the
// poll's (its CurrentQueueMsg). Records of older layouts are converted on
// the way. A file removed between the listing and the reading (its
// recipient's other copy took it) is skipped without a word.
#include "store/msg_info_rec.h"

#include <QString>

#include <optional>

namespace nv {

class Workstation;

// The Message Inbox window's current record and, for a "2.0" record, the
// text it carried inside (shown as InlineText1 followed by InlineText2).
struct WindowMsgInfo {
    TMsgInfoRec WindowMsg;
    QString InlineText1;
    QString InlineText2;
};

// Reads ServerDir/queue/name, converting an older layout. Nothing after a
// reported failure (the file stays in the queue) or when the file is gone.
std::optional<WindowMsgInfo> ReadMsgInfo(Workstation &ws, const QString &name);
// The reader chain from one layout down ("2.6" → "2.5" → "2.0").
std::optional<WindowMsgInfo> ReadMsgInfo26(Workstation &ws, const QString &name);
std::optional<WindowMsgInfo> ReadMsgInfo25(Workstation &ws, const QString &name);
std::optional<WindowMsgInfo> ReadMsgInfo20(Workstation &ws, const QString &name);

// The poll's reader: the record of ServerDir/queue/name (CurrentQueueMsg);
// with UseInbox on, a message read is also filed into the folder "Inbox"
// (once).
std::optional<TMsgInfoRec> ReadQueueMsg(Workstation &ws, const QString &name);
// The conversion by tag of a record that is not "2.8".
std::optional<TMsgInfoRec> ReadOldQueueMsg(Workstation &ws, const QString &name, const QString &tag);
std::optional<TMsgInfoRec> ReadQueueMsg26(Workstation &ws, const QString &name);
std::optional<TMsgInfoRec> ReadQueueMsg25(Workstation &ws, const QString &name);
std::optional<TMsgInfoRec> ReadQueueMsg20(Workstation &ws, const QString &name);

} // namespace nv
