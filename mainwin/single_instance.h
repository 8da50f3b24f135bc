#pragma once
// One copy of the client per user per workstation: two pollers of one user
// would race on one queue. The first copy holds a lock file beside the
// settings file, named for the user's settings section; the system forgets
// it when the copy ends or dies. A later copy for the same user asks the
// first, through a local channel named from the lock, to come to the front,
// and ends.
#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace nv {

class Files;

struct InstanceKey {
    QString lockPath;    // beside the settings file
    QString channelName; // the local socket of the running copy
};

// The key of userName's copy with the settings file iniPath; user names
// differ only in letter case name the same user. runtimeDir holds the
// channel (the per-user runtime directory; the temporary one without it).
InstanceKey instanceKey(const QString &iniPath, const QString &userName, const QString &runtimeDir);

// The key of the copy the arguments start, with the settings file found as
// the main window will find it: the user given as the second argument, else
// the user the settings file names.
InstanceKey instanceKeyForStart(Files &files, const QStringList &args);

// The lock of one copy: held from acquire() until it is destroyed.
class InstanceLock {
public:
    explicit InstanceLock(const QString &lockPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    enum class Result {
        Acquired,  // this copy is the first (a lock a dead copy left is taken over)
        HeldByOther,
        Unavailable, // the lock file cannot be made: the copy runs unguarded
    };
    Result acquire();
    bool held() const { return m_held; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

} // namespace nv
