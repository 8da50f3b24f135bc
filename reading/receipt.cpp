/*
 * Builds a read receipt and queues it for the sender of a message. ReceiptLines makes the text: a
 * heading with the reader's name, a blank line, then the message quoted, with ">" before its first
 * line only. SendReceipt writes that text as a new file in the queue directory, then publishes an
 * info record naming it. If publishing fails, the text file is removed again. Errors are shown
 * only when report is set, and the returned result carries the paths and the status.
 */
#include "reading/receipt.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/reading_texts.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"
#include "store/sent_at.h"

namespace nv {

namespace rtexts = reading_texts;

QStringList ReceiptLines(const QString &reader, const QStringList &inMessage)
{
    QStringList lines{rtexts::ReceiptHeading + reader, QString()};
    // An empty message still gets a lone ">" line, so a receipt always has at least three lines.
    if (inMessage.isEmpty()) {
        lines.append(QStringLiteral(">"));
    } else {
        lines.append(QLatin1Char('>') + inMessage.first());
        lines.append(inMessage.mid(1));
    }
    return lines;
}

ReceiptResult SendReceipt(Workstation &ws, const QString &reader, const QString &sentFrom, const QStringList &inMessage,
                          bool report)
{
    ReceiptResult out;
    const auto error = [&ws, report](const QString &text) {
        if (report)
            ws.ui.error(text);
    };
    const QString queue = ws.queueDir();
    // Nothing is written here; the info path is built only so the error message can name it.
    if (!isQueueableUser(sentFrom)) {
        // A sender's name that cannot form a file name has no queue.
        out.infoPath = Files::join(queue, queueInfoName(sentFrom, 1));
        error(rtexts::ReceiptWriteInfo1 + out.infoPath + rtexts::PathEndNotSaved);
        return out;
    }

    // A text shown cut quotes as much as a reader takes whole, no more.
    const QByteArray bytes = textFileBytes(ReceiptLines(reader, inMessage)).left(kMaxMsgTextBytes);
    const NewTextFile text = CreateNewTextFile(ws.random, ws.files, queue, bytes);
    out.textPath = text.path;
    if (!text.ok) {
        error(rtexts::ReceiptWriteText1 + text.path + rtexts::PathEndNotSaved);
        return out;
    }

    TMsgInfoRec rec;
    rec.Version = kRecVersion;
    rec.FromUser = reader;
    rec.ToUser = sentFrom;
    rec.SentAt = SentAt(ws.clock.now());
    rec.Urgent = kOptionOff;
    rec.Receipt = kOptionOff;
    rec.TextFileName = text.name;
    // The recipient list has one name, ended by ';' like the other name lists.
    rec.ToNames = sentFrom + QLatin1Char(';');

    // The record is published only after its text file exists, so a queued record never names a
    // missing file.
    const QueuePublish pub = WriteQueueInfoFile(ws.files, queue, sentFrom, rec);
    out.infoPath = pub.path;
    switch (pub.status) {
    case QueuePublish::Published:
        out.status = ReceiptResult::Sent;
        return out;
    case QueuePublish::QueueFull:
        // A full queue leaves no record pointing at this text, so the file is removed rather than
        // left behind.
        ws.files.remove(text.path);
        out.status = ReceiptResult::QueueFull;
        error(rtexts::ReceiptQueueFull1 + sentFrom + rtexts::ReceiptQueueFull2);
        return out;
    case QueuePublish::Failed:
        break;
    }
    ws.files.remove(text.path);
    out.status = ReceiptResult::Failed;
    error(rtexts::ReceiptWriteInfo1 + pub.path + rtexts::PathEndNotSaved);
    return out;
}

} // namespace nv
