#pragma once
// One running copy of the program: the platform services it talks through,
// the network and local directories, the settings file with the signed-in
// user's settings, and the per-user folder bases. Everything above takes it
// by reference; two workstations in one process are two copies of the
// program sharing one network directory.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace nv {

class Ui;
class Files;
class Clock;
class Random;

inline const QString kNotSet = QStringLiteral("ERROR");

// A directory setting is configured when it is not "ERROR" (and not empty).
inline bool dirIsSet(const QString &dir) { return dir != kNotSet && !dir.isEmpty(); }

// The signed-in user's settings, as the settings file keeps them.
struct TUserSettings {
    QString UserName;        // at most 16 characters
    QString Password;        // at most 16
    QString Privilege;       // "0", "1" or "2"
    QString SettingsVersion;
    int MsgTimer = 10;       // seconds
    QString LastFolder;      // the folder the main window shows, its whole name
    bool AutoPopUp = true;
    bool BeepOnNew = true;
    qint16 BeepSound = 0;
    bool UseOutBox = true;
    bool UseInbox = false;
    bool UseDeletedBox = true;
    int PresenceWindow = 1;
    bool StartMinimized = false;
    bool SettingsMissing = true;
};

struct Platform {
    Ui &ui;
    Files &files;
    Clock &clock;
    Random &random;
};

class Workstation {
public:
    // Tells the file layer where the directory settings are, so that nothing
    // named below them is followed through a link.
    explicit Workstation(const Platform &p);
    ~Workstation();
    Workstation(const Workstation &) = delete;
    Workstation &operator=(const Workstation &) = delete;

    Ui &ui;
    Files &files;
    Clock &clock;
    Random &random;

    TUserSettings settings;
    QString ServerDir = kNotSet; // no trailing separator
    QString LocalDir = kNotSet;
    QString InboxBase, OutboxBase, DeletedBase; // from settings.UserName (ComputeFolderBases)
    QString INIFolder, Client;
    QString iniPath;   // the settings file
    QStringList args;  // command-line arguments after the program name
    // Paths of names on the disk that do not decode, told of this run: each
    // once, however often a listing meets it.
    QSet<QString> reportedNames;

    // Asks for the password of the "Admin" user during a users-file
    // conversion; false (or no hook, as in the CLI) means cancelled. The
    // desktop client installs its dialog here.
    std::function<bool(QString &password)> enterAdminPassword;

    // Paths of the shared and local pieces.
    QString queueDir() const;
    QString activityDir() const;
    QString mailboxDir() const;
    QString serverFile(const QString &name) const;
};

// The per-user folder file bases from settings.UserName: "_i", "_o", "_d" + name, cut to 8.
void ComputeFolderBases(Workstation &ws);

} // namespace nv
