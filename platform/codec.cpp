#include "platform/codec.h"

#include <QStringList>

#include <array>

namespace nv {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five undefined codes, which map
// through to the C1 control of the same value (as the system's converter does).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t decodeByte(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t c = kHigh[b - 0x80];
        return c ? c : char16_t(b);
    }
    return char16_t(b);
}

} // namespace

QString fromAnsi(const char *data, qsizetype len)
{
    QString out(len, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < len; ++i)
        d[i] = QChar(decodeByte(static_cast<unsigned char>(data[i])));
    return out;
}

char toAnsiChar(QChar qc)
{
    const char16_t c = qc.unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        const char16_t mapped = kHigh[i] ? kHigh[i] : char16_t(0x80 + i);
        if (mapped == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

namespace {

// Where text has its first character the code page cannot hold (a surrogate
// pair never is in it), or text.size() when every one fits. One pass, no
// allocation.
qsizetype firstOutsideWindows1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            continue;
        if (c.isHighSurrogate() || toAnsiChar(c) == '?')
            return i;
    }
    return text.size();
}

} // namespace

QString charsOutsideWindows1252(const QString &text)
{
    QString out; // stays empty, unallocated, while every character fits
    QStringView rest(text);
    for (qsizetype at = firstOutsideWindows1252(rest); at < rest.size(); at = firstOutsideWindows1252(rest)) {
        // A surrogate pair is one character.
        const qsizetype len = rest[at].isHighSurrogate() && at + 1 < rest.size() && rest[at + 1].isLowSurrogate() ? 2 : 1;
        const QStringView one = rest.mid(at, len);
        if (!out.contains(one))
            out.append(one);
        rest = rest.mid(at + len);
    }
    return out;
}

bool fitsWindows1252(const QString &text) { return firstOutsideWindows1252(text) == text.size(); }

QString quotedChars(const QString &chars)
{
    QStringList quoted;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        qsizetype len = 1;
        if (chars.at(i).isHighSurrogate() && i + 1 < chars.size() && chars.at(i + 1).isLowSurrogate())
            len = 2;
        quoted.append(QLatin1Char('"') + chars.mid(i, len) + QLatin1Char('"'));
        i += len - 1;
    }
    return quoted.join(QStringLiteral(", "));
}

QString upperCaseTyped(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const QChar up = c.toUpper();
        if (up != c && toAnsiChar(up) != '?')
            c = up;
    }
    return out;
}

qsizetype toAnsiInto(QStringView text, char *out, qsizetype max)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size() && n < max; ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character the code page cannot hold.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out[n++] = c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : toAnsiChar(c);
    }
    return n;
}

QByteArray toAnsi(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(toAnsiInto(text, out.data(), out.size()));
    return out;
}

} // namespace nv
