#pragma once
// An INI profile read and written one key at a time, like the platform
// profile functions the older clients used: no caching, every write goes to
// disk at once, sections and keys match ignoring case, values are verbatim.
// Several keys can share one rewrite of the file (writeValues).
//
// A file that is there but cannot be read (no permission, EIO, a directory
// or symlink in its place) is never written over: reads give their defaults,
// writes fail, and unreadable() tells the caller, who reports it once.
#include "platform/files.h"

#include <QList>
#include <QString>

#include <utility>

namespace nv {

class IniProfile {
public:
    // The largest settings file read; a larger one counts as unreadable.
    static constexpr qint64 kMaxFileSize = qint64(4) << 20;

    IniProfile(Files &files, QString path) : m_files(files), m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInt(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInt(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // One key's new value; a batch may span sections.
    struct Value {
        QString section, key, value;
        Value(QString s, QString k, QString v) : section(std::move(s)), key(std::move(k)), value(std::move(v)) {}
        Value(QString s, QString k, int v) : Value(std::move(s), std::move(k), QString::number(v)) {}
        Value(QString s, QString k, bool v)
            : Value(std::move(s), std::move(k), v ? QStringLiteral("1") : QStringLiteral("0")) {}
        Value(QString s, QString k, const char *v) : Value(std::move(s), std::move(k), QString::fromUtf8(v)) {}
    };
    // Writes every value in one rewrite of the file, in order, as the same
    // writes one by one would. Sync::Deferred leaves out the sync: for values
    // whose loss costs nothing (window geometry, written at every resize).
    bool writeValues(const QList<Value> &values, Sync sync = Sync::Now);
    // Integers of one section in one rewrite.
    bool writeInts(const QString &section, const QList<std::pair<QString, int>> &values, Sync sync = Sync::Now);

    // Set once a read or write of this profile met the file there but
    // unreadable; error() says why.
    bool unreadable() const { return m_error.code != 0; }
    const FileError &error() const { return m_error; }
    // The box that reports it, for the routine that met it: "Error in
    // LoadSettings(): Unable to read the settings file: \"<path>\".".
    QString unreadableMessage(const QString &routine) const;

private:
    // The file's text: empty when it does not exist, nothing when it cannot be read.
    std::optional<QString> load() const;
    Files &m_files;
    QString m_path;
    mutable FileError m_error;
};

} // namespace nv
