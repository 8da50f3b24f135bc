/*
 * Carries out the read window's file work as free functions over the Workstation: splitting text
 * into lines, loading message texts and short shared lists, building the content of a folder
 * message, filing a copy, sending a receipt and building a reply. Texts are read through
 * LoadTextBytes, which reads a bounded head of the file and reports a failure itself. For a queued
 * message, WriteMsgToFolder checks StillQueued before anything else, so nothing is written for a
 * message that has left the queue. SendReceiptFor shares a ReportedOnce set with its caller, keyed
 * per message.
 */
#include "reading/read_msg.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/reading_texts.h"
#include "reading/receipt.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "store/queue_reader.h"
#include "store/sent_at.h"

namespace nv::read_msg {

namespace texts = reading_texts;

namespace {

// LoadQuickReplys cuts every quick reply to this many characters through LoadShortLines.
constexpr int kQuickReplyLen = 81;
const QString kQuickRepliesFile = QStringLiteral("qreplys.txt");

} // namespace

// Walks the text once: each CR, LF or CR LF ends a line. "a\r\nb\n" gives "a", "b" (the CR at 1
// ends "a", the LF at 2 is skipped, start moves to 3; the LF at 4 ends "b"). "a\n\nb" gives "a",
// "", "b", and empty text gives an empty list.
QStringList splitTextLines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped here, so the pair makes one break rather than an empty
        // line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last break becomes a final line, so a trailing break adds no empty line.
    if (start < n)
        out.append(text.mid(start));
    return out;
}

QStringList splitTextLines(const QByteArray &ansiText) { return splitTextLines(fromAnsi(ansiText)); }

std::optional<QByteArray> LoadTextBytes(Workstation &ws, const QString &path, const QString &firstPiece, bool *cut)
{
    bool over = false;
    // At most kMaxMsgTextBytes are read; over is set when the file holds more.
    auto bytes = ws.files.readHead(path, kMaxMsgTextBytes, &over);
    if (!bytes)
        ws.ui.error(firstPiece + path + texts::PathEnd);
    // A failed read leaves *cut false; it is true only for a successful read that stopped at the
    // limit.
    if (cut)
        *cut = bytes && over;
    return bytes;
}

std::optional<QStringList> LoadTextLines(Workstation &ws, const QString &path, const QString &firstPiece, bool *cut)
{
    const auto bytes = LoadTextBytes(ws, path, firstPiece, cut);
    if (!bytes)
        return std::nullopt;
    return splitTextLines(*bytes);
}

bool StillQueued(Workstation &ws, const QueuedMsgId &id)
{
    const QString info = bareFileName(id.infoFile);
    // An empty name or an unset server directory gives false without reading anything.
    if (info.isEmpty() || !dirIsSet(ws.ServerDir))
        return false;
    // An info file is one record; anything much larger is not one of ours.
    constexpr qint64 kMostInfoBytes = qint64(16) * 1024;
    const auto bytes = ws.files.readBounded(Files::join(ws.queueDir(), info), kMostInfoBytes);
    // A failed read and a record that does not parse both give false, so an unreadable message is
    // treated as gone.
    if (!bytes)
        return false;
    const auto m = readQueueBytes(*bytes, QueueReader::Window);
    if (!m)
        return false;
    // The text file names the message; sender and time make sure of it (a
    // random name can come round again under a reused number).
    return bareFileName(m->rec.TextFileName) == id.textFile && m->rec.FromUser == id.fromUser
           && m->rec.SentAt == id.sentAt;
}

QStringList LoadShortLines(Workstation &ws, const QString &fileName, int maxLen, const QString &firstPiece)
{
    if (!dirIsSet(ws.ServerDir))
        return {};
    const QString path = ws.serverFile(fileName);
    if (!ws.files.exists(path))
        return {};
    // A path that exists but is not a plain file is treated like a failed read and reported.
    const auto bytes = ws.files.isFile(path) ? ws.files.readAll(path) : std::nullopt;
    if (!bytes) {
        ws.ui.error(firstPiece + path + texts::PathEnd);
        return {};
    }
    QStringList out;
    // The cut is applied to decoded lines: with maxLen 81, a line of 100 characters keeps its
    // first 81.
    for (const QString &line : splitTextLines(*bytes))
        out.append(line.left(maxLen));
    return out;
}

QStringList LoadQuickReplys(Workstation &ws)
{
    return LoadShortLines(ws, kQuickRepliesFile, kQuickReplyLen, texts::QuickRepliesOpen1);
}

std::optional<ReadMsgContent> ContentFromFolderRecord(Workstation &ws, FolderMsgs &folder, int index)
{
    // An out-of-range index gives nothing before the record is touched.
    if (index < 0 || size_t(index) >= folder.Msgs.size())
        return std::nullopt;
    TMsgInfoRec &rec = folder.Msgs[size_t(index)];
    ReadMsgContent c;
    c.SentFrom = rec.FromUser;
    c.SentOn = ShowDateTime(rec.SentAt);
    c.urgent = rec.Urgent == kOptionOn;
    c.ToList = UnpackNames(rec.ToNames); // an imported message has the older notation
    c.CcList = rec.CcNames;
    c.BccList = rec.BccNames;
    c.receiptOwed = false; // no receipt for a message read from a folder

    // rec is a reference, so the folder's own record keeps the reduced name afterwards.
    rec.TextFileName = bareFileName(rec.TextFileName);
    const QString path = MailboxTextPath(ws, rec.TextFileName);
    // Without a path or an existing file the content is still returned, with no lines, no
    // textBytes and an empty MsgTextPath.
    if (!path.isEmpty() && ws.files.exists(path)) {
        c.textBytes = LoadTextBytes(ws, path, texts::MainOpenText1, &c.textCut);
        if (!c.textBytes)
            return std::nullopt;
        c.InMessage = splitTextLines(*c.textBytes);
        c.MsgTextPath = path;
    }
    return c;
}

FolderWrite WriteMsgToFolder(Workstation &ws, const QString &target, const ReadMsgContent &msg)
{
    TMsgInfoRec rec;
    rec.Version = kRecVersion;
    rec.FromUser = msg.SentFrom;
    rec.ToUser = ws.settings.UserName;
    rec.SentAt = StoreDateTime(msg.SentOn);
    rec.Urgent = msg.urgent ? kOptionOn : kOptionOff;
    rec.Receipt = kOptionOff;
    rec.ToNames = msg.ToList;
    rec.CcNames = msg.CcList;
    rec.BccNames = msg.BccList;

    // The copy gets a text file of its own, with the text as it was read:
    // no line break is added to a text that ends without one.
    const QByteArray body = msg.textBytes ? *msg.textBytes : textFileBytes(msg.InMessage);
    if (msg.queued) {
        // A new message: another copy of the user's may have filed it since
        // it was listed, and it is filed once.
        if (!StillQueued(ws, *msg.queued))
            return FolderWrite::Gone;
        // The copy of the record names the queue's text file so FolderHoldsQueueMsg can compare it
        // with the message as it waits; rec itself keeps no text name until the callback sets one.
        TMsgInfoRec queuedRec = rec;
        queuedRec.TextFileName = msg.queued->textFile;
        if (FolderHoldsQueueMsg(ws, target, queuedRec, body))
            return FolderWrite::Written;
    }
    // Handed to nv::WriteMsgToFolder as the step that makes the copy's text file in the mailbox
    // directory: on failure it reports and returns false; on success it puts the new name into the
    // record and the path into created.
    const auto text = [&ws, &body](TMsgInfoRec &r, QString &created) {
        const NewTextFile t = CreateNewTextFile(ws.random, ws.files, ws.mailboxDir(), body);
        if (!t.ok) {
            ws.ui.error(texts::ReadMsgWriteText1 + t.path + texts::PathEndNotSaved);
            return false;
        }
        r.TextFileName = t.name;
        created = t.path;
        return true;
    };
    return nv::WriteMsgToFolder(ws, target, rec, text,
                                {texts::ReadMsgNoLocalDir, texts::ReadMsgOpenMailbox1, texts::ReadMsgWriteInfo1});
}

ReceiptResult SendReceiptFor(Workstation &ws, const ReadMsgContent &msg, ReportedOnce &reported)
{
    // A queued message is keyed by its queue files; any other one by sender, "/" and its display
    // time.
    const QString key = msg.queued ? msg.queued->key() : msg.SentFrom + QLatin1Char('/') + msg.SentOn;
    // The receipt is tried on every call; report only decides whether SendReceipt reports a
    // failure. The key is remembered after a reported failure, so later failures stay silent,
    // while a sent receipt marks nothing.
    const bool report = !reported.seen(key);
    const ReceiptResult r = SendReceipt(ws, ws.settings.UserName, msg.SentFrom, msg.InMessage, report);
    if (r.status != ReceiptResult::Sent && report)
        reported.remember(key);
    return r;
}

ReplyRequest ReplyToMsg(const QString &prefix, ReplyMode mode, const ReadMsgContent &msg)
{
    ReplyRequest r;
    // The prefix is always the first line, an empty one when there is no prefix.
    r.memoMessage.append(prefix);
    if (msg.InMessage.isEmpty()) {
        // A message with no lines still gets one quote marker, so the quoted part is never empty.
        r.memoMessage.append(QStringLiteral(">"));
    } else {
        r.memoMessage.append(QLatin1Char('>') + msg.InMessage.first());
        r.memoMessage.append(msg.InMessage.mid(1));
    }
    // The sender comes first with its ";"; ReplyAll appends the To list (already ";"-terminated)
    // and copies the Cc list, and Bcc is never preset.
    r.PresetTo = msg.SentFrom + QLatin1Char(';');
    if (mode == ReplyMode::ReplyAll) {
        r.PresetTo += msg.ToList;
        r.PresetCc = msg.CcList;
    }
    return r;
}

} // namespace nv::read_msg
