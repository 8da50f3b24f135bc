#pragma once
// One JSON object per line, fields in the order they are added. Keys are
// plain ASCII names.
#include <QString>
#include <QStringList>

namespace nv::cli {

class JsonLine {
public:
    // Room for a usual line at once: a command prints thousands of them.
    JsonLine() { m_text.reserve(128), m_text += QLatin1Char('{'); }
    JsonLine &str(const char *key, const QString &value);
    JsonLine &num(const char *key, qint64 value);
    JsonLine &boolean(const char *key, bool value);
    JsonLine &list(const char *key, const QStringList &values);
    QString text() const { return m_text + QLatin1Char('}'); }

private:
    // Opens the next field: what comes before its key, then the key.
    void key(const char *key);
    QString m_text;
};

QString jsonString(const QString &s);

} // namespace nv::cli
