#include "store/short_string.h"

#include "platform/codec.h"

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

// Makes room for [offset, offset + len) in buf, zero-filling new bytes.
void ensureSize(QByteArray &buf, qsizetype end)
{
    if (buf.size() < end)
        buf.append(QByteArray(end - buf.size(), '\0'));
}

// How many characters of the string at offset are there to read.
qsizetype storedLength(const char *buf, qsizetype bufSize, qsizetype offset, int n)
{
    if (!buf || offset < 0 || n <= 0 || offset >= bufSize)
        return 0;
    const qsizetype len = std::min<qsizetype>(static_cast<unsigned char>(buf[offset]), n);
    return std::clamp<qsizetype>(len, 0, bufSize - offset - 1);
}

} // namespace

QByteArray readShortStringBytes(const char *buf, qsizetype bufSize, qsizetype offset, int n)
{
    const qsizetype len = storedLength(buf, bufSize, offset, n);
    return len ? QByteArray(buf + offset + 1, len) : QByteArray();
}

QString readShortString(const char *buf, qsizetype bufSize, qsizetype offset, int n)
{
    // Decoded where it lies: a folder load reads a dozen of these per record.
    const qsizetype len = storedLength(buf, bufSize, offset, n);
    return len ? fromAnsi(buf + offset + 1, len) : QString();
}

bool shortStringIs(const char *buf, qsizetype offset, int n, const char *text)
{
    const size_t len = std::strlen(text);
    return len <= size_t(n) && static_cast<unsigned char>(buf[offset]) == len
        && std::memcmp(buf + offset + 1, text, len) == 0;
}

void writeShortString(QByteArray &buf, qsizetype offset, int n, const QString &value)
{
    if (offset < 0 || n < 0)
        return;
    n = std::min(n, 255); // one length byte
    ensureSize(buf, offset + shortStringSize(n));
    // Converted where it goes: a send encodes a record per recipient, each
    // with its address lists.
    char *p = buf.data() + offset;
    const qsizetype len = toAnsiInto(value, p + 1, n);
    p[0] = static_cast<char>(len);
    std::memset(p + 1 + len, 0, size_t(n - len));
}

QString fitShortString(const QString &value, int n)
{
    return fromAnsi(toAnsi(value).left(std::clamp(n, 0, 255)));
}

qint32 readInt32LE(const char *buf, qsizetype bufSize, qsizetype offset)
{
    if (!buf || offset < 0)
        return 0;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        const qsizetype at = offset + i;
        if (at < bufSize)
            v |= quint32(static_cast<unsigned char>(buf[at])) << (8 * i);
    }
    return static_cast<qint32>(v);
}

void writeInt32LE(QByteArray &buf, qsizetype offset, qint32 value)
{
    if (offset < 0)
        return;
    ensureSize(buf, offset + 4);
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        buf[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace nv
