#include "reading/read_msg.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/reading_texts.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "store/sent_at.h"

namespace nv::read_msg {

namespace texts = reading_texts;

namespace {

constexpr int kQuickReplyLen = 81;
const QString kQuickRepliesFile = QStringLiteral("qreplys.txt");

} // namespace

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
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        out.append(text.mid(start));
    return out;
}

QStringList splitTextLines(const QByteArray &ansiText) { return splitTextLines(fromAnsi(ansiText)); }

std::optional<QStringList> LoadTextLines(Workstation &ws, const QString &path, const QString &firstPiece, bool *cut)
{
    bool over = false;
    const auto bytes = ws.files.readHead(path, kMaxMsgTextBytes, &over);
    if (!bytes) {
        ws.ui.error(firstPiece + path + texts::PathEnd);
        return std::nullopt;
    }
    if (cut)
        *cut = over;
    return splitTextLines(*bytes);
}

QStringList LoadQuickReplys(Workstation &ws)
{
    if (!dirIsSet(ws.ServerDir))
        return {};
    const QString path = ws.serverFile(kQuickRepliesFile);
    if (!ws.files.exists(path))
        return {};
    const auto bytes = ws.files.isFile(path) ? ws.files.readAll(path) : std::nullopt;
    if (!bytes) {
        ws.ui.error(texts::QuickRepliesOpen1 + path + texts::PathEnd);
        return {};
    }
    QStringList out;
    for (const QString &line : splitTextLines(*bytes))
        out.append(line.left(kQuickReplyLen));
    return out;
}

std::optional<ReadMsgContent> ContentFromFolderRecord(Workstation &ws, FolderMsgs &folder, int index)
{
    if (index < 0 || size_t(index) >= folder.Msgs.size())
        return std::nullopt;
    TMsgInfoRec &rec = folder.Msgs[size_t(index)];
    ReadMsgContent c;
    c.SentFrom = rec.FromUser;
    c.SentOn = ShowDateTime(rec.SentAt);
    c.urgent = rec.Urgent == kOptionOn;
    c.ToList = rec.ToNames;
    c.CcList = rec.CcNames;
    c.BccList = rec.BccNames;
    c.receiptOwed = false; // no receipt for a message read from a folder

    rec.TextFileName = bareFileName(rec.TextFileName);
    const QString path = MailboxTextPath(ws, rec.TextFileName);
    if (!path.isEmpty() && ws.files.exists(path)) {
        const auto lines = LoadTextLines(ws, path, texts::MainOpenText1, &c.textCut);
        if (!lines)
            return std::nullopt;
        c.InMessage = *lines;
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

    // The copy gets a text file of its own, written from what the window shows.
    const auto text = [&ws, &msg](TMsgInfoRec &r, QString &created) {
        const NewTextFile t = CreateNewTextFile(ws.random, ws.files, ws.mailboxDir(), textFileBytes(msg.InMessage));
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

ReplyRequest ReplyToMsg(const QString &prefix, ReplyMode mode, const ReadMsgContent &msg)
{
    ReplyRequest r;
    r.memoMessage.append(prefix);
    if (msg.InMessage.isEmpty()) {
        r.memoMessage.append(QStringLiteral(">"));
    } else {
        r.memoMessage.append(QLatin1Char('>') + msg.InMessage.first());
        r.memoMessage.append(msg.InMessage.mid(1));
    }
    r.PresetTo = msg.SentFrom + QLatin1Char(';');
    if (mode == ReplyMode::ReplyAll) {
        r.PresetTo += msg.ToList;
        r.PresetCc = msg.CcList;
    }
    return r;
}

} // namespace nv::read_msg
