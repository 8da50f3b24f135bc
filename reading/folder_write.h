#pragma once
// The reading side's WriteMsgToFolder: a message the user has read, saved,
// marked as read or deleted is filed into a folder as a record with a text
// file of its own in the mailbox directory. The Message Inbox window and the
// read window differ only in where that text file comes from and in the
// routine their messages name.
#include "store/msg_info_rec.h"

#include <QString>

#include <functional>

namespace nv {

class Workstation;

// The messages of one caller; a path stands between a first piece and the
// ending of the quoted texts.
struct FolderWriteTexts {
    QString noLocalDir;
    QString openMailbox1; // the target folder cannot be read
    QString writeInfo1;   // the target folder cannot be written
};

// Puts the record's text file into the mailbox directory and names it in
// rec; created is the file written (empty when none). False stops the write
// after the step said why.
using FiledTextStep = std::function<bool(TMsgInfoRec &rec, QString &created)>;

enum class FolderWrite {
    Written,
    NoTarget,
    Failed,
    Gone, // the new message left the queue meanwhile (another copy of the user's filed it)
};

// Files rec into the folder target ("Deleted" and "Outbox" spelled so stand
// for the user's own files): nothing for an empty target; an undesignated
// local directory or a target that cannot be read is found out before
// anything is written; then the text file, then the record. When the record
// cannot be written the text file goes again. Failures are reported.
FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, TMsgInfoRec rec, const FiledTextStep &text,
                             const FolderWriteTexts &texts);

// Only message text files are deleted for a record: a damaged record that
// names an info file or a folder file must not take it with it.
bool isMsgTextFileName(const QString &name);

} // namespace nv
