/*
 * Holds the steps that the queue and folder read commands share. openUserQueue sets the server
 * directory from --server and checks the queue directory and the user name. readQueueEntry turns a
 * queue info file into a MessageEntry. addMessageFields appends a message's fields to a JsonLine
 * in a fixed order.
 */
#include "app/cli/message_json.h"

#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "mainwin/main_texts.h"
#include "store/legacy_formats.h"
#include "store/naming.h"
#include "store/queue_reader.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "store/helpers.h"

namespace nv::cli {

QString openUserQueue(CliContext &cli, const Options &opts)
{
    Workstation &ws = cli.ws;
    ws.ServerDir = CliContext::directory(opts.value(QStringLiteral("--server")));
    const QString queue = ws.queueDir();
    if (!ws.files.isDir(queue)) {
        cli.ui.error(texts::NetworkLost);
        return QString();
    }
    // A rejected user name gives an empty path without an error being raised here.
    if (!isQueueableUser(opts.value(QStringLiteral("--user"))))
        return QString();
    return queue;
}

std::optional<MessageEntry> readQueueEntry(Workstation &ws, const QString &name)
{
    const auto info = ReadMsgInfo(ws, name);
    if (!info)
        return std::nullopt;
    // The inline text is the two inline parts joined in order.
    MessageEntry e{info->WindowMsg, info->WindowMsg.Version, info->InlineText1 + info->InlineText2};
    // To names are converted here, so every caller prints them in the current notation.
    e.rec.ToNames = UnpackNames(e.rec.ToNames);
    return e;
}

void addMessageFields(JsonLine &line, const MessageEntry &e, Files &files, const QString &textDir)
{
    const TMsgInfoRec &r = e.rec;
    const QString textFile = bareFileName(r.TextFileName);
    QString text = e.inlineText;
    bool cut = false;
    // The text file is read only when the record has no inline text, so inline text wins when both
    // exist.
    if (text.isEmpty() && !textFile.isEmpty()) {
        // As far as the read window shows it; a link or special file gives none.
        if (const auto bytes = files.readHead(Files::join(textDir, textFile), kMaxMsgTextBytes, &cut))
            text = fromAnsi(*bytes);
    }
    line.str("version", e.versionTag)
        .str("from", r.FromUser)
        .str("to", r.ToUser)
        .str("sentAt", r.SentAt)
        .num("urgent", r.Urgent)
        .num("receipt", r.Receipt)
        .str("textFile", textFile)
        .str("toNames", r.ToNames)
        .str("ccNames", r.CcNames)
        .str("bccNames", r.BccNames)
        .str("text", text);
    // textCut appears only when readHead stopped at kMaxMsgTextBytes; otherwise the field is left
    // out.
    if (cut)
        line.boolean("textCut", true);
}

} // namespace nv::cli
