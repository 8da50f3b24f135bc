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
        c.InMessage = read_msg::splitTextLines(info->InlineText1 + info->InlineText2);
    } else if (!it.TextFileName.isEmpty()) {
        const QString path = rowTextPath(ws, it);
        const auto lines = read_msg::LoadTextLines(ws, path, texts::NewMsgsOpenText1, &c.textCut);
        if (!lines)
            return std::nullopt;
        c.InMessage = *lines;
        c.MsgTextPath = path;
    }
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

void DeleteQueueFiles(Workstation &ws, const TNewMsgItem &item)
{
    const QString queue = ws.queueDir();
    // The info file first: a text file left alone is harmless, an info file
    // without its text would list an empty message.
    const QString info = bareFileName(item.InfoFileName);
    if (!info.isEmpty())
        ws.files.remove(Files::join(queue, info));
    const QString text = bareFileName(item.TextFileName);
    if (isMsgTextFileName(text))
        ws.files.remove(Files::join(queue, text));
}

bool RemoveReadInboxMsg(Workstation &ws, const QString &fromUser, const QString &sentAt, const QString &textFileName,
                        bool msgSaved, bool markedAsRead)
{
    Q_UNUSED(textFileName); // the record found names the same text file
    if (ws.InboxBase.isEmpty())
        return false;
    FolderMsgs inbox = LoadFolder(ws, ws.InboxBase);
    for (size_t i = 0; i < inbox.Msgs.size(); ++i) {
        const TMsgInfoRec &r = inbox.Msgs[i];
        if (r.FromUser == fromUser && r.SentAt == sentAt)
            return DeleteFolderMsg(ws, inbox, int(i), msgSaved || markedAsRead);
    }
    return false;
}

bool MarkAsRead(Workstation &ws, const NewMsgRow &row)
{
    if (row.item.InReadInbox)
        return false;
    if (WriteMsgToFolder(ws, ws.InboxBase, row) != FolderWrite::Written)
        return false; // not filed: it stays new
    DeleteQueueFiles(ws, row.item);
    return true;
}

bool DeleteMsg(Workstation &ws, const NewMsgRow &row)
{
    const TNewMsgItem &it = row.item;
    if (it.InReadInbox)
        return RemoveReadInboxMsg(ws, it.FromUser, it.SentAt, it.TextFileName, false, false);
    if (ws.settings.UseDeletedBox && WriteMsgToFolder(ws, ws.DeletedBase, row) == FolderWrite::Failed)
        return false; // no Deleted copy: it stays in the queue
    DeleteQueueFiles(ws, it);
    return true;
}

void FinishReading(Workstation &ws, const NewMsgRow &row, const ReadOutcome &outcome)
{
    const TNewMsgItem &it = row.item;
    if (outcome.KeepAsNew()) {
        if (it.Receipt == kOptionOn && outcome.receiptSent)
            KeepAsNewRewrite(ws, it);
        return;
    }
    if (it.InReadInbox) {
        if (outcome.MsgRemoved())
            RemoveReadInboxMsg(ws, it.FromUser, it.SentAt, it.TextFileName, outcome.MsgSaved(),
                               outcome.MarkedAsRead());
        return;
    }
    // Every way out of the read window but "Keep As New" and "E&xit" gives
    // a verdict; without one the message stays where it is.
    if (!outcome.MsgRemoved())
        return;
    if (ws.settings.UseDeletedBox && !outcome.MsgSaved() && !outcome.MarkedAsRead()
        && WriteMsgToFolder(ws, ws.DeletedBase, row) == FolderWrite::Failed)
        return; // no Deleted copy: it stays in the queue
    DeleteQueueFiles(ws, it);
}

bool KeepAsNewRewrite(Workstation &ws, const TNewMsgItem &item)
{
    const QString info = bareFileName(item.InfoFileName);
    if (info.isEmpty())
        return false;
    const QString path = Files::join(ws.queueDir(), info);
    if (!ws.files.exists(path))
        return false;
    FileError err;
    if (!ws.files.writeWhole(path, encodeMsgInfoRec(recordOf(item)), &err)) {
        ws.ui.error(texts::KeepAsNewWrite1 + path + texts::PathEndNotSaved);
        return false;
    }
    return true;
}

} // namespace nv::new_msgs
