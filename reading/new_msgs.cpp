#include "reading/new_msgs.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/folder_write.h"
#include "reading/reading_texts.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/naming.h"
#include "store/queue_reader.h"
#include "store/sent_at.h"

#include <cerrno>

namespace nv::new_msgs {

namespace texts = reading_texts;

namespace {

constexpr size_t kMaxRows = size_t(kMaxNewMsgItems);

TNewMsgItem itemFrom(const TMsgInfoRec &r)
{
    TNewMsgItem it;
    it.Version = r.Version.left(11);
    it.FromUser = r.FromUser;
    it.ToUser = r.ToUser;
    it.SentAt = r.SentAt;
    it.Urgent = r.Urgent;
    it.Receipt = r.Receipt;
    it.ToNames = r.ToNames;
    it.CcNames = r.CcNames;
    it.BccNames = r.BccNames;
    it.TextFileName = bareFileName(r.TextFileName);
    return it;
}

// The record a row is filed as: no receipt is owed by a filed copy.
TMsgInfoRec recordOf(const TNewMsgItem &it)
{
    TMsgInfoRec r;
    r.Version = kRecVersion;
    r.FromUser = it.FromUser;
    r.ToUser = it.ToUser;
    r.SentAt = it.SentAt;
    r.Urgent = it.Urgent;
    r.Receipt = kOptionOff;
    r.TextFileName = bareFileName(it.TextFileName);
    r.ToNames = it.ToNames;
    r.CcNames = it.CcNames;
    r.BccNames = it.BccNames;
    return r;
}

void appendQueueRows(Workstation &ws, std::vector<NewMsgRow> &rows)
{
    const QString user = CutAtNul(ws.settings.UserName);
    if (!dirIsSet(ws.ServerDir) || !isQueueableUser(user))
        return;
    for (const QString &name : ws.files.find(ws.queueDir(), user + QStringLiteral(".m*"))) {
        const auto info = ReadMsgInfo(ws, name);
        if (!info)
            continue; // its reader said why; the file stays in the queue
        NewMsgRow row;
        row.item = itemFrom(info->WindowMsg);
        row.item.InfoFileName = name;
        row.item.InReadInbox = false;
        row.inlineText = info->InlineText1 + info->InlineText2;
        rows.push_back(std::move(row));
        if (rows.size() >= kMaxRows)
            return;
    }
}

// The read-inbox's records newest first, loaded the way the main window
// loads a folder (which converts, rewrites and reports); their previews are
// read later for the rows that are kept.
std::vector<TMsgInfoRec> readInboxRecords(Workstation &ws)
{
    if (!dirIsSet(ws.LocalDir) || !usableAsFileName(ws.InboxBase))
        return {};
    return LoadFolder(ws, ws.InboxBase, FolderPreviews::Skip).Msgs;
}

void sortNewestFirst(std::vector<NewMsgRow> &rows)
{
    std::vector<QByteArray> keys;
    keys.reserve(rows.size());
    for (const NewMsgRow &r : rows)
        keys.push_back(toAnsi(r.item.SentAt));
    std::vector<NewMsgRow> sorted;
    sorted.reserve(rows.size());
    for (const int i : NewestFirstOrder(keys))
        sorted.push_back(std::move(rows[size_t(i)]));
    rows = std::move(sorted);
}

void reportMoveFailure(Workstation &ws, const QString &name)
{
    ws.ui.plain(texts::NewMsgsMoveText1 + name + texts::NewMsgsMoveText2);
}

// The text a queue row's copies are made of: its queue text file's bytes,
// or the text a "2.0" message carried inside.
QByteArray queueTextOf(Workstation &ws, const NewMsgRow &row)
{
    const QString name = bareFileName(row.item.TextFileName);
    if (name.isEmpty())
        return toAnsi(row.inlineText);
    return ws.files.readHead(Files::join(ws.queueDir(), name), kMaxMsgTextBytes).value_or(QByteArray());
}

// Files a queue row into target once: a folder that holds it already (an
// earlier filing whose queue files could not be deleted) is left alone.
FolderWrite fileOnce(Workstation &ws, const QString &target, const NewMsgRow &row)
{
    if (FolderHoldsQueueMsg(ws, target, recordOf(row.item), queueTextOf(ws, row)))
        return FolderWrite::Written;
    return WriteMsgToFolder(ws, target, row);
}

} // namespace

std::vector<NewMsgRow> BuildMsgList(Workstation &ws)
{
    std::vector<NewMsgRow> rows;
    appendQueueRows(ws, rows);
    if (rows.size() < kMaxRows) {
        for (const TMsgInfoRec &r : readInboxRecords(ws)) {
            if (rows.size() >= kMaxRows)
                break;
            NewMsgRow row;
            row.item = itemFrom(r);
            row.item.InReadInbox = true;
            rows.push_back(std::move(row));
        }
    }
    sortNewestFirst(rows);
    for (NewMsgRow &row : rows) {
        if (row.item.TextFileName.isEmpty()) {
            row.preview = firstTextLine(row.inlineText);
            continue;
        }
        const QString path = rowTextPath(ws, row.item);
        if (!path.isEmpty() && ws.files.exists(path))
            row.preview = LoadMsgText(ws, path);
    }
    return rows;
}

QueuedMsgId QueuedId(const TNewMsgItem &item)
{
    return QueuedMsgId{bareFileName(item.InfoFileName), bareFileName(item.TextFileName), item.FromUser, item.SentAt};
}

bool StillQueued(Workstation &ws, const TNewMsgItem &item)
{
    return !item.InReadInbox && read_msg::StillQueued(ws, QueuedId(item));
}

QString rowTextPath(Workstation &ws, const TNewMsgItem &item)
{
    const QString name = bareFileName(item.TextFileName);
    if (name.isEmpty())
        return QString();
    return item.InReadInbox ? MailboxTextPath(ws, name) : Files::join(ws.queueDir(), name);
}

std::optional<ReadMsgContent> ContentForRow(Workstation &ws, const NewMsgRow &row)
{
    TNewMsgItem it = row.item;
    it.TextFileName = bareFileName(it.TextFileName);

    // A new message another copy of the user's has filed since the list was
    // built is not read: the list shows what is left.
    if (!it.InReadInbox && !StillQueued(ws, it))
        return std::nullopt;
    ReadMsgContent c;
    c.SentFrom = it.FromUser;
    c.SentOn = ShowDateTime(it.SentAt);
    c.urgent = it.Urgent == kOptionOn;
    c.receiptOwed = it.Receipt == kOptionOn;
    if (!it.InReadInbox && it.Version == kTag20) {
        // The text is inside the info file: read it again.
        const auto info = ReadMsgInfo(ws, it.InfoFileName);
        if (!info)
            return std::nullopt;
        const QString inlineText = info->InlineText1 + info->InlineText2;
        c.InMessage = read_msg::splitTextLines(inlineText);
        c.textBytes = toAnsi(inlineText);
    } else if (!it.TextFileName.isEmpty()) {
        const QString path = rowTextPath(ws, it);
        c.textBytes = read_msg::LoadTextBytes(ws, path, texts::NewMsgsOpenText1, &c.textCut);
        if (!c.textBytes)
            return std::nullopt;
        c.InMessage = read_msg::splitTextLines(*c.textBytes);
        c.MsgTextPath = path;
    }
    if (!it.InReadInbox)
        c.queued = QueuedId(it);
    c.ToList = UnpackNames(it.ToNames);
    c.CcList = it.CcNames;
    c.BccList = it.BccNames;
    return c;
}

FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, const NewMsgRow &row)
{
    // The text goes into the mailbox as a copy; the queue keeps its own
    // until the folder record is written.
    const auto text = [&ws, &row](TMsgInfoRec &rec, QString &created) {
        const QString mailbox = ws.mailboxDir();
        const QString name = rec.TextFileName;
        if (!name.isEmpty()) {
            const QString src = Files::join(ws.queueDir(), name);
            const QString dest = Files::join(mailbox, name);
            if (!ws.files.isFile(src)) {
                // Missing, or a link or special file planted in its place:
                // never read, and no reason to keep the message in the queue.
                if (!ws.files.exists(src))
                    MoveAFile(ws.ui, ws.files, src, dest); // says that it does not exist
                reportMoveFailure(ws, name);
                rec.TextFileName.clear(); // nothing of that name belongs to the record
                return true;
            }
            FileError err;
            if (ws.files.copyNoOverwrite(src, dest, &err)) {
                created = dest;
                return true;
            }
            // The name belongs to another message in the mailbox: the copy
            // gets a fresh one. So does a text longer than any reader takes,
            // cut where the read window cuts it.
            const auto bytes = err.code == EEXIST  ? ws.files.readAll(src)
                               : err.code == EFBIG ? ws.files.readHead(src, kMaxMsgTextBytes)
                                                   : std::nullopt;
            const NewTextFile t = bytes ? CreateNewTextFile(ws.random, ws.files, mailbox, *bytes) : NewTextFile{};
            if (!t.ok) {
                reportMoveFailure(ws, name);
                return false;
            }
            created = t.path;
            rec.TextFileName = t.name;
        } else if (!row.inlineText.isEmpty()) {
            // A "2.0" message carried its text inside: it gets a text file.
            const NewTextFile t = CreateNewTextFile(ws.random, ws.files, mailbox, toAnsi(row.inlineText));
            if (!t.ok) {
                reportMoveFailure(ws, t.name);
                return false;
            }
            created = t.path;
            rec.TextFileName = t.name;
        }
        return true;
    };
    return nv::WriteMsgToFolder(ws, target, recordOf(row.item), text,
                                {texts::NewMsgsNoLocalDir, texts::NewMsgsOpenMailbox1, texts::NewMsgsWriteInfo1});
}

bool DeleteQueueFiles(Workstation &ws, const TNewMsgItem &item, ReportedOnce *reported)
{
    // Only while the info file still names this message's text file: after
    // another copy of the user's filed it, a new message may have its number.
    if (!StillQueued(ws, item))
        return false;
    const QString queue = ws.queueDir();
    // The info file first: a text file left alone is harmless, an info file
    // without its text would list an empty message.
    const QString info = Files::join(queue, bareFileName(item.InfoFileName));
    FileError err;
    if (!ws.files.remove(info, &err) && ws.files.exists(info)) {
        // It is listed again as new (and filed no second time); said once.
        const QString key = QueuedId(item).key();
        if (!reported || !reported->seen(key)) {
            ws.ui.error(texts::DeleteQueueInfo1 + info + QStringLiteral("\": ") + errorText(err)
                        + texts::DeleteQueueInfo2);
            if (reported)
                reported->remember(key);
        }
        return false;
    }
    const QString text = bareFileName(item.TextFileName);
    if (isMsgTextFileName(text))
        ws.files.remove(Files::join(queue, text));
    return true;
}

bool RemoveReadInboxMsg(Workstation &ws, const TNewMsgItem &item, bool msgSaved, bool markedAsRead)
{
    if (ws.InboxBase.isEmpty())
        return false;
    // Found by its text file, never by sender and time: two messages from
    // one sender in one second are two.
    TMsgInfoRec rec = recordOf(item);
    rec.Receipt = item.Receipt;
    FolderMsgs inbox = LoadFolder(ws, ws.InboxBase);
    const int index = FindFolderMsg(inbox, rec);
    if (index < 0)
        return false;
    return DeleteFolderMsg(ws, inbox, index, msgSaved || markedAsRead);
}

bool MarkAsRead(Workstation &ws, const NewMsgRow &row, ReportedOnce *reported)
{
    if (row.item.InReadInbox || !StillQueued(ws, row.item))
        return false; // gone meanwhile: the list shows what is left
    if (fileOnce(ws, ws.InboxBase, row) != FolderWrite::Written)
        return false; // not filed: it stays new
    return DeleteQueueFiles(ws, row.item, reported);
}

bool DeleteMsg(Workstation &ws, const NewMsgRow &row, ReportedOnce *reported)
{
    const TNewMsgItem &it = row.item;
    if (it.InReadInbox)
        return RemoveReadInboxMsg(ws, it, false, false);
    if (!StillQueued(ws, it))
        return false;
    if (ws.settings.UseDeletedBox && fileOnce(ws, ws.DeletedBase, row) == FolderWrite::Failed)
        return false; // no Deleted copy: it stays in the queue
    return DeleteQueueFiles(ws, it, reported);
}

void FinishReading(Workstation &ws, const NewMsgRow &row, const ReadOutcome &outcome, ReportedOnce *reported)
{
    const TNewMsgItem &it = row.item;
    if (outcome.KeepAsNew()) {
        if (it.Receipt == kOptionOn && outcome.receiptSent)
            KeepAsNewRewrite(ws, it);
        return;
    }
    if (it.InReadInbox) {
        if (outcome.MsgRemoved())
            RemoveReadInboxMsg(ws, it, outcome.MsgSaved(), outcome.MarkedAsRead());
        return;
    }
    // Every way out of the read window but "Keep As New" and "E&xit" gives
    // a verdict; without one the message stays where it is.
    if (!outcome.MsgRemoved() || !StillQueued(ws, it))
        return;
    if (ws.settings.UseDeletedBox && !outcome.MsgSaved() && !outcome.MarkedAsRead()
        && fileOnce(ws, ws.DeletedBase, row) == FolderWrite::Failed)
        return; // no Deleted copy: it stays in the queue
    DeleteQueueFiles(ws, it, reported);
}

bool KeepAsNewRewrite(Workstation &ws, const TNewMsgItem &item)
{
    const QString info = bareFileName(item.InfoFileName);
    if (info.isEmpty())
        return false;
    const QString path = Files::join(ws.queueDir(), info);
    if (!StillQueued(ws, item))
        return false; // never written over a message that took its number
    FileError err;
    if (!ws.files.writeWhole(path, encodeMsgInfoRec(recordOf(item)), &err)) {
        ws.ui.error(texts::KeepAsNewWrite1 + path + texts::PathEndNotSaved);
        return false;
    }
    return true;
}

} // namespace nv::new_msgs
