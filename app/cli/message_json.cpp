#include "app/cli/message_json.h"

#include "platform/codec.h"
#include "platform/files.h"
#include "store/helpers.h"

namespace nv::cli {

void addMessageFields(JsonLine &line, const MessageEntry &e, Files &files, const QString &textDir)
{
    const TMsgInfoRec &r = e.rec;
    const QString textFile = bareFileName(r.TextFileName);
    QString text = e.inlineText;
    bool cut = false;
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
    if (cut)
        line.boolean("textCut", true);
}

} // namespace nv::cli
