/*
 * Finds the settings file and moves the user's settings and the two directories between that file
 * and the workstation. LocateSettingsFile gives the path that LoadSettings and SaveSettings open
 * through IniProfile. LoadSettings reads the user's section, falling back to [Settings], and for
 * the directories also to [Directories]. SaveSettings always writes a Version key into [Settings],
 * so the next load reads the user's section.
 */
#include "mainwin/settings.h"

#include "platform/files.h"
#include "platform/ini_profile.h"
#include "platform/ui.h"

#include <QDir>
#include <QStandardPaths>

namespace nv {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kDirectories = QStringLiteral("Directories");
const QString kIniName = QStringLiteral("NORVANE.INI");

// The section is five prefix letters plus at most 16 letters of the name; a 20-letter name keeps
// only its first 16 letters here.
QString userSection(const QString &user) { return (QStringLiteral("User-") + user).left(21); }

// Only one trailing slash or backslash is removed: "/srv/msgs/" becomes "/srv/msgs", while
// "/srv/msgs//" keeps one slash.
QString dropTrailingSeparator(QString dir)
{
    if (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

} // namespace

QString VersionText(const QString &client)
{
    QString v = QStringLiteral("3.1.7 - 2/24/2008");
    // The client name is appended in parentheses only when one is given.
    if (!client.isEmpty())
        v += QStringLiteral(" (") + client + QLatin1Char(')');
    return v;
}

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString configDirectory()
{
    // An empty or unset XDG_CONFIG_HOME falls back to the .config folder under the home directory.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/norvane");
}

SettingsLocation LocateSettingsFile(Files &files, const QString &workingDir, const QString &documentsDir,
                                    const QString &configDir)
{
    SettingsLocation loc;
    IniProfile locator(files, Files::join(workingDir, QStringLiteral("NV_CUSTOM.INI")));
    QString folder = locator.readString(kSettings, QStringLiteral("INIFolder"));
    loc.Client = locator.readString(kSettings, QStringLiteral("Client"));

    // The prefix matches in any letter case and is replaced by documentsDir. Traced: "My
    // Documents\Msgs\" becomes documentsDir + "\Msgs\", then documentsDir + "/Msgs/" after the
    // backslash swap, then documentsDir + "/Msgs".
    if (folder.left(12).toLower() == QLatin1String("my documents"))
        folder = documentsDir + folder.mid(12);
    else if (folder.left(11).toLower() == QLatin1String("mydocuments"))
        folder = documentsDir + folder.mid(11);
    // A remainder written the older way, with backslashes, still names a subfolder here.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = dropTrailingSeparator(folder);
    loc.INIFolder = folder;

    // An empty INIFolder puts NORVANE.INI in the configuration directory. That directory is
    // created first, so a first run can write the file there.
    if (folder.isEmpty()) {
        files.mkpath(configDir);
        loc.iniPath = Files::join(configDir, kIniName);
    } else {
        // A relative folder is taken from the working directory, the same place the locator file
        // is read from.
        if (QDir::isRelativePath(folder))
            folder = Files::join(workingDir, folder);
        files.mkpath(folder);
        loc.iniPath = Files::join(folder, kIniName);
    }
    return loc;
}

bool startMinimizedArg(const QString &arg) { return arg.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }

void LoadSettings(Workstation &ws, bool useDefaults, const QString &userName)
{
    IniProfile ini(ws.files, ws.iniPath);
    TUserSettings &s = ws.settings;
    s.SettingsVersion = ini.readString(kSettings, QStringLiteral("Version"));

    QString name = userName;
    // Only a call without defaults and without a given name reads UserName from the file and
    // computes the folder bases. A given userName picks the section, but s.UserName is left as it
    // was.
    if (!useDefaults && userName.isEmpty()) {
        s.UserName = ini.readString(kSettings, QStringLiteral("UserName")).left(16);
        name = s.UserName;
        ComputeFolderBases(ws);
    }

    // The user's section is read only when the file has a Version key. A file without one is read
    // from [Settings].
    const QString section =
        (!useDefaults && !name.isEmpty() && !s.SettingsVersion.isEmpty()) ? userSection(name) : kSettings;

    QString server = ini.readString(section, QStringLiteral("ServerDir"), kNotSet);
    QString local = ini.readString(section, QStringLiteral("LocalDir"), kNotSet);
    // [Directories] is read only when both keys are absent from the section. If just one of them
    // is set, the other stays kNotSet.
    if (server == kNotSet && local == kNotSet) {
        server = ini.readString(kDirectories, QStringLiteral("ServerDir"), kNotSet);
        local = ini.readString(kDirectories, QStringLiteral("LocalDir"), kNotSet);
    }

    s.MsgTimer = ini.readInt(section, QStringLiteral("MsgTimer"), 10);
    s.LastFolder = ini.readString(section, QStringLiteral("LastFolder")); // whole: a cut name is another file
    s.AutoPopUp = ini.readBool(section, QStringLiteral("AutoPopUp"), true);
    s.BeepOnNew = ini.readBool(section, QStringLiteral("BeepOnNew"), true);
    s.BeepSound = static_cast<qint16>(ini.readInt(section, QStringLiteral("BeepSound"), 0));
    s.UseOutBox = ini.readBool(section, QStringLiteral("UseOutBox"), true);
    s.UseInbox = ini.readBool(section, QStringLiteral("UseInbox"), false);
    s.UseDeletedBox = ini.readBool(section, QStringLiteral("UseDeletedBox"), true);
    // Kept by the settings window; the first command-line argument, when given, decides.
    s.StartMinimized = ini.readBool(section, QStringLiteral("StartMinimized"), false);

    ws.ServerDir = dropTrailingSeparator(server);
    ws.LocalDir = dropTrailingSeparator(local);

    // Settings count as missing when either directory is still kNotSet or no user name is known.
    s.SettingsMissing = !(ws.ServerDir != kNotSet && ws.LocalDir != kNotSet && !s.UserName.isEmpty());
    // An unreadable file is reported, but the values read above, which are the defaults in that
    // case, stay in place.
    if (ini.unreadable())
        ws.ui.error(ini.unreadableMessage(QStringLiteral("LoadSettings")));
    if (!ws.args.isEmpty())
        s.StartMinimized = startMinimizedArg(ws.args.first());
}

void SaveSettings(Workstation &ws, bool toDefaults)
{
    IniProfile ini(ws.files, ws.iniPath);
    const TUserSettings &s = ws.settings;
    // Version is always written into [Settings]. That makes a later LoadSettings without defaults
    // read the section named here.
    const QString section = toDefaults ? kSettings : userSection(s.UserName);
    // One rewrite of the file for every key.
    ini.writeValues({
        {kSettings, QStringLiteral("Version"), QStringLiteral("3.0")},
        {kSettings, QStringLiteral("UserName"), s.UserName},
        {section, QStringLiteral("ServerDir"), ws.ServerDir},
        {section, QStringLiteral("LocalDir"), ws.LocalDir},
        {section, QStringLiteral("MsgTimer"), s.MsgTimer},
        {section, QStringLiteral("LastFolder"), s.LastFolder},
        {section, QStringLiteral("AutoPopUp"), s.AutoPopUp},
        {section, QStringLiteral("BeepOnNew"), s.BeepOnNew},
        {section, QStringLiteral("BeepSound"), int(s.BeepSound)},
        {section, QStringLiteral("UseOutBox"), s.UseOutBox},
        {section, QStringLiteral("UseInbox"), s.UseInbox},
        {section, QStringLiteral("UseDeletedBox"), s.UseDeletedBox},
        {section, QStringLiteral("StartMinimized"), s.StartMinimized},
    });
}

} // namespace nv
