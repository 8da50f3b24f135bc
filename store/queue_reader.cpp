/*
 * Reads the first record of one queue info file and turns it into either the Message Inbox
 * window's record with its inline text or the poll's record. Each reader takes the same path:
 * readQueueFile, then a decoder, then toWindow or toPoll. The decoder is readQueueBytes for the
 * current layout or convertQueueFrom for a named older one; toWindow and toPoll report a record
 * that no decoder accepts. A read failure is reported with the caller's own open message, except a
 * file that is gone, which stays silent.
 */
#include "store/queue_reader.h"

#include "platform/files.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "store/folders.h"
#include "store/helpers.h"
#include "store/legacy_formats.h"
#include "store/store_texts.h"

#include <cerrno>

namespace nv {

namespace texts = store_texts;

namespace {

// The bytes of one queue info file, as far as a record goes: whatever
// follows the first record is never read, however large the file. A file
// that is gone was taken by its recipient's other copy or its sender's
// retry: no message for that.
std::optional<QByteArray> readQueueFile(Workstation &ws, const QString &name, const QString &openMessage)
{
    const QString bare = bareFileName(name);
    // A name that bareFileName changes or empties is refused before any path under the queue
    // directory is built.
    if (bare.isEmpty() || bare != name) {
        ws.ui.error(openMessage);
        return std::nullopt;
    }
    FileError err;
    // At most kMsgInfoRecSize bytes are read; a missing file yields nullopt with ENOENT, so the
    // caller stops without a message.
    auto bytes = ws.files.readHead(Files::join(ws.queueDir(), bare), kMsgInfoRecSize, nullptr, &err);
    if (!bytes && err.code != ENOENT)
        ws.ui.error(openMessage);
    return bytes;
}

std::optional<WindowMsgInfo> toWindow(Workstation &ws, const std::optional<QueueMsg> &m)
{
    if (!m) {
        ws.ui.plain(texts::MsgInfoInvalid);
        return std::nullopt;
    }
    // The inline texts come through from the decoder; for the window they are later shown one
    // after the other.
    return WindowMsgInfo{m->rec, m->InlineText1, m->InlineText2};
}

std::optional<WindowMsgInfo> windowChain(Workstation &ws, const QString &name, QueueLayout from,
                                         const QString &openMessage)
{
    const auto bytes = readQueueFile(ws, name, openMessage);
    if (!bytes)
        return std::nullopt;
    // convertQueueFrom starts at the given layout, so ReadMsgInfo26/25/20 differ only in their
    // starting layout and open message.
    return toWindow(ws, convertQueueFrom(from, *bytes, QueueReader::Window));
}

std::optional<TMsgInfoRec> toPoll(Workstation &ws, const std::optional<QueueMsg> &m)
{
    if (!m) {
        ws.ui.plain(texts::QueueMsgInvalid);
        return std::nullopt;
    }
    return m->rec;
}

std::optional<TMsgInfoRec> pollChain(Workstation &ws, const QString &name, QueueLayout from,
                                     const QString &openMessage)
{
    const auto bytes = readQueueFile(ws, name, openMessage);
    if (!bytes)
        return std::nullopt;
    return toPoll(ws, convertQueueFrom(from, *bytes, QueueReader::Poll));
}

} // namespace

std::optional<WindowMsgInfo> ReadMsgInfo(Workstation &ws, const QString &name)
{
    const auto bytes = readQueueFile(ws, name, texts::MsgInfoOpen);
    if (!bytes)
        return std::nullopt;
    return toWindow(ws, readQueueBytes(*bytes, QueueReader::Window));
}

std::optional<WindowMsgInfo> ReadMsgInfo26(Workstation &ws, const QString &name)
{
    return windowChain(ws, name, QueueLayout::V26, texts::MsgInfoOpen);
}

std::optional<WindowMsgInfo> ReadMsgInfo25(Workstation &ws, const QString &name)
{
    return windowChain(ws, name, QueueLayout::V25, texts::MsgInfo25Open);
}

std::optional<WindowMsgInfo> ReadMsgInfo20(Workstation &ws, const QString &name)
{
    return windowChain(ws, name, QueueLayout::V20, texts::MsgInfo20Open);
}

std::optional<TMsgInfoRec> ReadQueueMsg(Workstation &ws, const QString &name)
{
    const auto bytes = readQueueFile(ws, name, texts::QueueMsgOpen);
    if (!bytes)
        return std::nullopt;
    const auto m = readQueueBytes(*bytes, QueueReader::Poll);
    const auto rec = toPoll(ws, m);
    // Dereferencing m is sound here: toPoll gives a record only when m holds one.
    if (rec && ws.settings.UseInbox)
        WriteToInbox(ws, *rec, m->InlineText1 + m->InlineText2);
    return rec;
}

std::optional<TMsgInfoRec> ReadOldQueueMsg(Workstation &ws, const QString &name, const QString &tag)
{
    // Tags "2.5" and "2.1" share one reader; any other tag, an unknown one included, is read as
    // the "2.0" layout.
    if (tag == kTag26)
        return ReadQueueMsg26(ws, name);
    if (tag == kTag25 || tag == kTag21)
        return ReadQueueMsg25(ws, name);
    return ReadQueueMsg20(ws, name);
}

std::optional<TMsgInfoRec> ReadQueueMsg26(Workstation &ws, const QString &name)
{
    return pollChain(ws, name, QueueLayout::V26, texts::QueueMsg26Open);
}

std::optional<TMsgInfoRec> ReadQueueMsg25(Workstation &ws, const QString &name)
{
    return pollChain(ws, name, QueueLayout::V25, texts::QueueMsg26Open);
}

std::optional<TMsgInfoRec> ReadQueueMsg20(Workstation &ws, const QString &name)
{
    return pollChain(ws, name, QueueLayout::V20, texts::QueueMsg20Open);
}

} // namespace nv
