#pragma once
// Mailbox folder files: LocalDir/mailbox/<base>.mbx, a plain sequence of
// TMsgInfoRec records whose message texts are separate files in the same
// directory. A folder is loaded by name into a FolderMsgs; every change is
// written back at once, and every rewrite replaces the file whole
// (Files::writeWhole), so a crash or a full disk leaves the old folder or
// the new one.
//
// Display names: "Outbox" and "Deleted", spelled exactly so, stand for the
// user's own files OutboxBase and DeletedBase; every other name, DELETED and
// OUTBOX among them, is an ordinary folder of that name.
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace nv {

class Workstation;

inline const QString kOutboxFolder = QStringLiteral("Outbox");
inline const QString kDeletedFolder = QStringLiteral("Deleted");
inline const QString kInboxFolder = QStringLiteral("Inbox"); // the ordinary folder WriteToInbox fills
inline const QString kFolderExt = QStringLiteral(".mbx");
constexpr int kMsgTextPreviewLen = 80;

// ---- names and paths

// The base name of a folder shown as displayName: OutboxBase for exactly
// "Outbox", DeletedBase for exactly "Deleted", else the name itself.
QString FolderBaseName(const Workstation &ws, const QString &displayName);

// How a folder file (a name found in the mailbox directory) is listed:
// "Outbox" or "Deleted" for the user's own special files, its name without
// ".mbx" for an ordinary folder; nothing for read-inboxes, other users'
// special files and names that would not map back to this file.
std::optional<QString> FolderDisplayName(const Workstation &ws, const QString &fileName);

// Path of the folder file shown as displayName. Where the file server
// matches names ignoring case but the disk does not, an existing file
// whose name differs only in ASCII letter case is used.
QString FolderFilePath(const Workstation &ws, const QString &displayName);

// Path of a message text file named by a record (reduced to its bare name;
// "" when the name names no file), found the same way.
QString MailboxTextPath(const Workstation &ws, const QString &textFileName);

// ---- loading and saving a folder

// One folder's records as loaded, newest first, with the first line of each
// text beside them. The main window keeps the one it shows; every other
// load is a value of its own, so no folder is read by borrowing another's.
struct FolderMsgs {
    enum class Status {
        NoFolder,    // no folder named: nothing shown, the read and delete commands off
        Loaded,      // what the folder file holds (nothing when it is missing or empty)
        Unavailable, // not read (reported): the commands keep their state
        Unreadable,  // not read, or its conversion not written (reported):
                     // nothing may be written over the file from these records
        Salvaged,    // only its whole current records could be read (reported):
                     // they are shown, and the file is never written over
    };
    QString folder; // the display name it was loaded from
    Status status = Status::NoFolder;
    std::vector<TMsgInfoRec> Msgs; // MsgCount is Msgs.size()
    QStringList MsgTexts;

    // Whether SaveFolderMsgs may rewrite the file from these records.
    bool writable() const { return status == Status::Loaded; }
};

// Whether a load reads the first line of every record's text file. A
// caller that shows only some of the records reads theirs itself.
enum class FolderPreviews { Load, Skip };

// The folder file of folder as it reads, converted in memory: its records
// in file order with their previews (for a record that kept its text
// inside, the first line of that text), and the layout they came in.
// Failures are reported (an unreadable file, a file no layout reads, or
// one read only in part); nothing is written.
struct FolderRead {
    enum class Status { Read, Unavailable, Invalid } status = Status::Unavailable;
    FolderParse::Status parse = FolderParse::Current; // of a file that was read
    std::vector<ConvertedMsg> msgs;
    QStringList previews;
};
FolderRead ReadFolder(Workstation &ws, const QString &folder, FolderPreviews previews = FolderPreviews::Load);

// Loads folder (a display name): ReadFolder, then a folder of an older
// layout is rewritten in the current one at once, each record that kept its
// text inside getting a text file with the whole text; sorted newest first.
FolderMsgs LoadFolder(Workstation &ws, const QString &folder, FolderPreviews previews = FolderPreviews::Load);

struct FolderLoadResult {
    // Whether the read and delete commands are to be enabled; empty when
    // they keep their state (the folder could not be read).
    std::optional<bool> commandsEnabled;
};

// The main window's load of the folder it shows (settings.LastFolder) into
// shown. A folder that cannot be read is not remembered as the one to show.
FolderLoadResult LoadFolderMsgs(Workstation &ws, FolderMsgs &shown, FolderPreviews previews = FolderPreviews::Load);

// Rewrites the folder file of folder.folder from its records in their
// order; a record without a text file gets one holding its MsgTexts entry.
// True when the folder file was written; false with no folder, or records
// that must not be written over the file.
bool SaveFolderMsgs(Workstation &ws, FolderMsgs &folder);

// The entry of folder that is the message rec, found by its text file
// (by the whole record when it has none); -1 when it is not there. A
// message is found again so, never by its place in a list that may have
// changed on disk.
int FindFolderMsg(const FolderMsgs &folder, const TMsgInfoRec &rec);

// Removes entry index and saves the folder; when the folder cannot be
// written the entry stays.
bool RemoveMsg(Workstation &ws, FolderMsgs &folder, int index);

// Appends a copy of entry index of from (same text file, which now belongs
// to the copy) to the folder baseName ("Outbox"/"Deleted" map as above).
// A target in an older layout is converted first. False after a reported
// failure; the target file is then unchanged.
bool WriteMsgToFolder(Workstation &ws, const QString &baseName, const FolderMsgs &from, int index);

// Appends rec as it stands (tag "2.8") to the folder file of folder (a
// display name) and rewrites it whole; a folder of an older layout is
// converted first. Nothing is reported here: the callers name their own
// routine in their messages.
struct FolderAppend {
    enum Status {
        Written,
        Unreadable,  // the folder file exists but cannot be read as records
        WriteFailed, // the rewrite, or the conversion's text files, failed; the old file is unchanged
    };
    Status status = WriteFailed;
    QString path; // the folder file
};
FolderAppend AppendToFolder(Workstation &ws, const QString &folder, const TMsgInfoRec &rec);

// Whether folder names a folder file of its own in the mailbox directory
// that is missing or can be read: checked before anything is written for
// an append.
bool FolderTakesRecords(Workstation &ws, const QString &folder);

// Whether record (of a folder in the mailbox directory) is a copy of the
// queue message queueMsg, whose text is queueText: the same message (sender,
// recipient, time, lists) that names the queue message's text file, or,
// where the copy's text file could not take that name, holds the same text.
// A message is never known by its record alone (two messages from one
// sender in one second are two), nor by a text file name alone (random
// names come round again).
bool HoldsQueueMsg(Workstation &ws, const TMsgInfoRec &record, const TMsgInfoRec &queueMsg,
                   const QByteArray &queueText);

// Whether the folder file of folder (a display name) holds a copy of the
// queue message already (HoldsQueueMsg): filing a message is done once,
// however often it is tried. Nothing is reported; a folder that cannot be
// read holds nothing.
bool FolderHoldsQueueMsg(Workstation &ws, const QString &folder, const TMsgInfoRec &queueMsg,
                         const QByteArray &queueText);

// Appends queueMsg, the message the poll has just read, to the folder
// "Inbox" with a copy of its text (the queue text file's, or inlineText for
// a message that carried its text inside) in a text file of the queue text
// file's name where that is free. A message the Inbox holds already
// (HoldsQueueMsg) is not added again: the poll meets a waiting message many
// times.
bool WriteToInbox(Workstation &ws, const TMsgInfoRec &queueMsg, const QString &inlineText = QString());

// Asks, then deletes the user's Outbox file and the text files of its
// records. True when the Outbox is gone.
bool ClearOutBox(Workstation &ws);

// Deletes entry index the way the main window's delete command does: into
// the Deleted folder with its text file when UseDeletedBox is on, msgSaved
// is off and the folder is not "Deleted"; else the text file goes for good.
// The entry stays when its Deleted copy or the folder rewrite failed.
bool DeleteFolderMsg(Workstation &ws, FolderMsgs &folder, int index, bool msgSaved);

// The first line of a text file, at most 80 characters; "" when the file
// does not exist or cannot be read (the latter reported).
QString LoadMsgText(Workstation &ws, const QString &path);

// The preview of a record whose text file was not read with its folder, as
// a list reads it when the row is shown: the first line of the text file,
// only that much read; empty, quietly, when it cannot be read (reading the
// message says why).
QString ReadMsgPreview(Workstation &ws, const TMsgInfoRec &rec);

// The first line of a text (up to CR or LF), at most 80 characters.
QString firstTextLine(const QByteArray &ansiText);
QString firstTextLine(const QString &text);

// ---- the folder list

// Where folder import hooks in: called with the names of the export files
// (*.exp) in the mailbox directory, before the folder files are listed.
using ImportOffer = std::function<void(const QStringList &exportFiles)>;

// The folder list (FolderNames) from the mailbox directory, in directory
// order; no limit on their number.
QStringList ScanFolders(Workstation &ws, const ImportOffer &offerImports = {});

// FolderNames in ascending order of their Windows-1252 bytes (upper case
// before lower case).
void SortFolders(QStringList &folderNames);

struct FolderRefresh {
    QStringList names;      // FolderNames, in list order
    int selected = -1;      // the entry of LastFolder; -1 when it is not listed
    FolderLoadResult load;  // of the folder then loaded
};

// Scan, sort, select LastFolder (the first folder when LastFolder is
// empty, which then becomes LastFolder) and load it into shown.
FolderRefresh RefreshFolders(Workstation &ws, FolderMsgs &shown, const ImportOffer &offerImports = {},
                             FolderPreviews previews = FolderPreviews::Load);

// ---- order

// The display order of records by their stored SentAt bytes, newest first;
// records with equal times keep their order in the file, so that showing and
// saving a folder again and again never reorders it. Element k is the index
// of the record shown k-th.
std::vector<int> NewestFirstOrder(const std::vector<QByteArray> &sentAt);

} // namespace nv
