#pragma once
// A message as the read commands print it.
#include "app/cli/json_line.h"
#include "store/msg_info_rec.h"

#include <optional>

namespace nv {
class Files;
class Workstation;
}

namespace nv::cli {

// One message of a folder or a queue, converted in memory: the record with
// its To list in the current notation, the version tag the conversion left,
// and the whole text of a record that kept its text inside.
struct MessageEntry {
    TMsgInfoRec rec;
    QString versionTag;
    QString inlineText;
};

struct Options;
struct CliContext;

// The queue directory of --server with the user of --user checked, as the
// queue commands start: "" after reporting a missing directory or a user
// name that cannot have a queue.
QString openUserQueue(CliContext &cli, const Options &opts);

// A message info file of the queue, read as the Message Inbox window reads
// it, with its To list in the current notation; nothing after a reported
// failure or when the file is gone.
std::optional<MessageEntry> readQueueEntry(Workstation &ws, const QString &name);

// The fields shared by "queue" and "folder"; text is the whole text of the
// record's text file in textDir (line ends kept), the inline text of a
// record that kept its text inside, or "". A text file longer than
// kMaxMsgTextBytes gives its first kMaxMsgTextBytes and "textCut": true.
void addMessageFields(JsonLine &line, const MessageEntry &entry, Files &files, const QString &textDir);

} // namespace nv::cli
