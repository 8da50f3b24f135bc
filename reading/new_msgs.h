#pragma once
// The Message Inbox's work on files: the list of new messages waiting in
// the queue and of messages kept in the read-inbox, and the life of a
// received message on the reading side (filed into a folder, marked as
// read, deleted, kept as new). The window holds only its state and
// controls.
//
// The queue files of a new message are deleted only once its folder record
// is written: a message that cannot be filed stays in the queue.
#include "reading/read_msg.h"

#include <QString>

#include <optional>
#include <vector>

namespace nv {

class Workstation;

// One row of the Message Inbox, in memory only.
struct TNewMsgItem {
    QString Version;  // "2.8" or the tag the conversion leaves ("2.6", "2.5.0", "2.1.0", "2.0")
    QString FromUser;
    QString ToUser;
    QString SentAt;   // stored form "yyyy/mm/dd hh:mm:ss"
    qint32 Urgent = 2;
    qint32 Receipt = 2;
    QString ToNames;
    QString CcNames;
    QString BccNames;
    QString InfoFileName; // queue info file name; "" for read-inbox rows
    QString TextFileName; // bare name: in the queue for a queue row, in the mailbox for a read-inbox row
    bool InReadInbox = false;
};

// A row with what the list shows of it.
struct NewMsgRow {
    TNewMsgItem item;
    QString preview;    // first line of the text, at most 80 characters
    QString inlineText; // the text a "2.0" record carries inside
};

constexpr int kMaxNewMsgItems = 255;

namespace new_msgs {

// The rows, newest first: the user's queue files that read (in directory
// order, at most 255), then the read-inbox records (newest first) up to 255
// rows in all, sorted together by SentAt. Queue files that cannot be read
// are reported by their reader and left out. The main window's folder is
// left as it was.
std::vector<NewMsgRow> BuildMsgList(Workstation &ws);

// The path of a row's text file ("" when it has none).
QString rowTextPath(Workstation &ws, const TNewMsgItem &item);

// What the read window shows for a row (ReadAMsg). Nothing when the text
// cannot be loaded (reported), or when a new message has left the queue
// since it was listed (not reported): the window is then not shown.
std::optional<ReadMsgContent> ContentForRow(Workstation &ws, const NewMsgRow &row);

// This window's WriteMsgToFolder: files the row (Receipt 2) into target,
// with its text file copied from the queue into the mailbox directory
// (under a fresh name when that name is taken there; a "2.0" message's text
// gets a text file of its own). The queue files are left alone: the caller
// deletes them once this gave Written.
FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, const NewMsgRow &row);

// Where a queue row's message waits, as listed.
QueuedMsgId QueuedId(const TNewMsgItem &item);
// Whether a queue row's info file still holds its message (read_msg::StillQueued).
bool StillQueued(Workstation &ws, const TNewMsgItem &item);

// Every routine below that deletes or rewrites a queue file first checks
// that it still holds the row's message: a stale row (another copy of the
// user's filed the message, and a new one took its number) changes nothing.
// A folder that holds the message already is not filed into again. With
// reported, a failure that comes back at every try is reported once.

// Deletes a queue row's info file, then its text file. Missing files are
// not reported; an info file that stays (a sticky-bit queue, a read-only
// share) is. True when the message left the queue.
bool DeleteQueueFiles(Workstation &ws, const TNewMsgItem &item, ReportedOnce *reported = nullptr);

// Takes a message out of the read-inbox, found by its text file: into the
// Deleted folder with its text file when UseDeletedBox is on and neither
// msgSaved nor markedAsRead is set, else for good. A record not found
// changes nothing.
bool RemoveReadInboxMsg(Workstation &ws, const TNewMsgItem &item, bool msgSaved, bool markedAsRead);

// "&Mark As Read" of the list: a queue row's record goes into the
// read-inbox with its text file and leaves the queue. False when it did not
// leave the queue.
bool MarkAsRead(Workstation &ws, const NewMsgRow &row, ReportedOnce *reported = nullptr);

// "&Delete" of the list (after the question): a read-inbox row leaves the
// read-inbox; a queue row leaves the queue, into the Deleted folder when
// UseDeletedBox is on. False when nothing changed.
bool DeleteMsg(Workstation &ws, const NewMsgRow &row, ReportedOnce *reported = nullptr);

// What follows the read window for a row (ReadAMsg, after the window).
void FinishReading(Workstation &ws, const NewMsgRow &row, const ReadOutcome &outcome,
                   ReportedOnce *reported = nullptr);

// A message kept as new whose receipt went out: its info file is rewritten
// with Receipt 2, so that no second receipt is sent.
bool KeepAsNewRewrite(Workstation &ws, const TNewMsgItem &item);

} // namespace new_msgs
} // namespace nv
