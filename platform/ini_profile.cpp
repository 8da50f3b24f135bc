/*
 * Reads and edits an INI-style settings file held as one text. Every read loads and scans the file
 * again. Every write loads it, edits its lines in memory and rewrites it whole through
 * Files::writeWhole. Section and key names match without regard to case, lines may end in CR LF or
 * LF, and a missing file reads as empty. Only the first read error is kept in m_error.
 */
#include "platform/ini_profile.h"

#include "platform/codec.h"
#include "platform/files.h"

#include <QStringConverter>

#include <cerrno>

namespace nv {

namespace {

QString trimmed(QStringView s) { return s.trimmed().toString(); }

// Section header "[name]" on a line, or a null string.
QString sectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() >= 2 && t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']'))
        return t.mid(1, t.size() - 2).trimmed().toString();
    return QString();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The key of a "key=value" line, or a null string.
QString keyOf(QStringView line, qsizetype *eq)
{
    const qsizetype pos = line.indexOf(QLatin1Char('='));
    if (pos < 0)
        return QString();
    *eq = pos;
    return trimmed(line.left(pos));
}

// Sets key in section of lines: the first such key of the first such
// section, else a new key at the end of that section, else a new section at
// the end.
void setValue(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    // sectionLine marks the first matching header, and lastInSection follows the last non-blank
    // line of a section of that name. With lines [A], x=1, blank, [B], setting A/y=2 inserts y=2
    // at index 2, after x=1 and before the blank line.
    qsizetype sectionLine = -1, lastInSection = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString sec = sectionOf(lines[i]);
        if (!sec.isNull()) {
            // A repeated header of the same name turns inSection on again, so keys of every
            // same-named section are searched and the first one in file order is replaced.
            inSection = sameName(sec, section);
            if (inSection && sectionLine < 0) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastInSection = i;
        qsizetype eq = 0;
        const QString k = keyOf(lines[i], &eq);
        if (!k.isNull() && sameName(k, key)) {
            // The key keeps its spelling as found, trimmed, while spaces around '=' and the old
            // value are dropped.
            lines[i] = k + QLatin1Char('=') + value;
            return;
        }
    }
    if (sectionLine < 0) {
        // A blank line separates the new section from earlier text. writeValues has already
        // removed trailing blank lines, so only one blank line appears.
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(key + QLatin1Char('=') + value);
    } else {
        lines.insert(lastInSection + 1, key + QLatin1Char('=') + value);
    }
}

} // namespace

std::optional<QString> IniProfile::load() const
{
    FileError err;
    const auto bytes = m_files.readBounded(m_path, kMaxFileSize, &err);
    if (!bytes) {
        // A missing file is an empty profile, not a failure: reads give their defaults and a write
        // creates the file.
        if (err.code == ENOENT)
            return QString();
        if (m_error.code == 0)
            m_error = err;
        return std::nullopt;
    }
    // Written as UTF-8 here; a file from an older workstation is in the ANSI code page.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        text = fromAnsi(*bytes);
    // A leading byte order mark is not whitespace to trimmed(), so left in place it would hide the
    // brackets of the first section header from sectionOf.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString IniProfile::unreadableMessage(const QString &routine) const
{
    return QStringLiteral("Error in ") + routine + QStringLiteral("(): Unable to read the settings file: \"") + m_path +
           QStringLiteral("\".");
}

QString IniProfile::readString(const QString &section, const QString &key, const QString &def) const
{
    // An unreadable file reads like an empty one, so every lookup then returns def.
    const QString text = load().value_or(QString());
    bool inSection = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString sec = sectionOf(line);
        if (!sec.isNull()) {
            inSection = sameName(sec, section);
            continue;
        }
        if (!inSection)
            continue;
        qsizetype eq = 0;
        const QString k = keyOf(line, &eq);
        if (!k.isNull() && sameName(k, key))
            return line.mid(eq + 1).trimmed().toString();
    }
    return def;
}

int IniProfile::readInt(const QString &section, const QString &key, int def) const
{
    const QString v = readString(section, key, QString());
    if (v.isNull())
        return def;
    // Leading digits count, like the platform's profile integer reader.
    qsizetype i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == QLatin1Char('-') || v[i] == QLatin1Char('+')))
        neg = v[i++] == QLatin1Char('-');
    // Digits accumulate until the first character that is not an ASCII digit, capped at
    // 2147483647: "42px" gives 42, and "-99999999999" gives -2147483647.
    qint64 n = 0;
    qsizetype digits = 0;
    while (i < v.size() && v[i].isDigit() && v[i].unicode() < 0x80) {
        n = n * 10 + (v[i].unicode() - '0');
        if (n > 0x7fffffff)
            n = 0x7fffffff;
        ++i;
        ++digits;
    }
    if (digits == 0)
        return v.trimmed().isEmpty() ? def : 0;
    return static_cast<int>(neg ? -n : n);
}

bool IniProfile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any nonzero integer is true, while text such as "yes" has no digits and so reads as false.
    return readInt(section, key, def ? 1 : 0) != 0;
}

bool IniProfile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeValues({Value(section, key, value)});
}

bool IniProfile::writeValues(const QList<Value> &values, Sync sync)
{
    // Nothing is rebuilt from a file that could not be read: every other
    // key and every other user's section would be lost.
    const std::optional<QString> text = load();
    if (!text)
        return false;
    QStringList lines = text->isEmpty() ? QStringList() : text->split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Trailing empty lines are dropped so that a key appended to the last section lands right
    // after its content and the output ends in a single CR LF.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const Value &v : values)
        setValue(lines, v.section, v.key, v.value);
    QString out = lines.join(QStringLiteral("\r\n"));
    out += QStringLiteral("\r\n");
    // Lines go back joined by CR LF and encoded as UTF-8, whatever encoding they were read in.
    // sync is passed on, so Sync::Deferred leaves out the sync of the rewrite.
    return m_files.writeWhole(m_path, out.toUtf8(), sync);
}

bool IniProfile::writeInts(const QString &section, const QList<std::pair<QString, int>> &values, Sync sync)
{
    QList<Value> all;
    all.reserve(values.size());
    for (const auto &[key, value] : values)
        all.append(Value(section, key, value));
    return writeValues(all, sync);
}

bool IniProfile::writeInt(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniProfile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace nv
