/*
 * Derives the lock path and the channel name of one user's copy, and holds the lock file. Both
 * names share one identifier hashed from the settings path and the user. instanceKeyForStart runs
 * before the main window exists, yet finds the same settings file and user the window will use.
 */
#include "mainwin/single_instance.h"

#include "mainwin/settings.h"
#include "platform/files.h"
#include "platform/ini_profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace nv {

InstanceKey instanceKey(const QString &iniPath, const QString &userName, const QString &runtimeDir)
{
    // Trimming and upper-casing make " bob" and "BOB" the same key. The identifier is the first 16
    // hex digits of the SHA-1 of the absolute settings path, a newline and the name.
    const QString user = userName.trimmed().toUpper();
    const QByteArray id = QCryptographicHash::hash((QFileInfo(iniPath).absoluteFilePath() + QLatin1Char('\n') + user).toUtf8(),
                                                   QCryptographicHash::Sha1)
                              .toHex()
                              .left(16);
    InstanceKey key;
    key.lockPath = Files::join(QFileInfo(iniPath).absolutePath(), QStringLiteral(".norvane-") + QString::fromLatin1(id) +
                                                                       QStringLiteral(".lock"));
    const QString dir = runtimeDir.isEmpty() ? QDir::tempPath() : runtimeDir;
    key.channelName = Files::join(dir, QStringLiteral("norvane-") + QString::fromLatin1(id));
    return key;
}

InstanceKey instanceKeyForStart(Files &files, const QStringList &args)
{
    const SettingsLocation loc = LocateSettingsFile(files, QDir::currentPath(), documentsDirectory(), configDirectory());
    QString user = args.size() >= 2 ? args.at(1) : QString();
    // The name is cut to 16 letters, as LoadSettings cuts it, so both arrive at the same key.
    if (user.isEmpty())
        user = IniProfile(files, loc.iniPath).readString(QStringLiteral("Settings"), QStringLiteral("UserName")).left(16);
    return instanceKey(loc.iniPath, user, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

InstanceLock::InstanceLock(const QString &lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // Only a dead holder makes the lock stale, never its age: a client runs for days.
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Result InstanceLock::acquire()
{
    // A lock already held is not tried again, and tryLock(0) returns at once without waiting.
    if (!m_held)
        m_held = m_lock->tryLock(0);
    if (m_held)
        return Result::Acquired;
    // Only LockFailedError means another copy holds the lock; any other error reports Unavailable.
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::Unavailable;
}

} // namespace nv
