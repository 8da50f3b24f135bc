/*
 * Builds one-line JSON objects. Each JsonLine call opens its field with key, then appends the
 * value. Strings go through appendJsonString, which copies runs of plain characters whole and
 * escapes only quotes, backslashes and characters below 0x20. The closing brace is added only by
 * text(), so a line can still grow after it has been read.
 */
#include "app/cli/json_line.h"

namespace nv::cli {

namespace {

// Appends s as a JSON string. Most texts need no escape and go in at once.
void appendJsonString(QString &out, QStringView s)
{
    out += QLatin1Char('"');
    qsizetype plain = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Characters at or above 0x20, other than quote and backslash, stay in the pending run;
        // non-ASCII characters pass through unescaped.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out += s.mid(plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\b': out += QStringLiteral("\\b"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        default: out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        }
    }
    // Flushes the run after the last escape, or the whole text when nothing needed one.
    out += s.mid(plain);
    out += QLatin1Char('"');
}

} // namespace

QString jsonString(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    appendJsonString(out, s);
    return out;
}

// The constructor leaves only the opening brace, so a size above 1 means an earlier field is there
// and needs a separator.
void JsonLine::key(const char *key)
{
    // Keys are the commands' own names, plain ASCII: nothing to escape.
    if (m_text.size() > 1)
        m_text += QStringLiteral(", ");
    m_text += QLatin1Char('"');
    m_text += QLatin1String(key);
    m_text += QStringLiteral("\": ");
}

JsonLine &JsonLine::str(const char *k, const QString &value)
{
    key(k);
    appendJsonString(m_text, value);
    return *this;
}

JsonLine &JsonLine::num(const char *k, qint64 value)
{
    key(k);
    m_text += QString::number(value);
    return *this;
}

JsonLine &JsonLine::boolean(const char *k, bool value)
{
    key(k);
    m_text += value ? QStringLiteral("true") : QStringLiteral("false");
    return *this;
}

JsonLine &JsonLine::list(const char *k, const QStringList &values)
{
    key(k);
    m_text += QLatin1Char('[');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_text += QStringLiteral(", ");
        appendJsonString(m_text, values[i]);
    }
    m_text += QLatin1Char(']');
    return *this;
}

} // namespace nv::cli
