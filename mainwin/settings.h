#pragma once
// Where the settings file is, and reading and writing the signed-in user's
// settings (TUserSettings, kept by the workstation) in it.
#include "platform/workstation.h"

#include <QString>

namespace nv {

class Files;
class IniProfile;

// Where the settings file is: the locator NV_CUSTOM.INI in the working
// directory, INIFolder with its documents prefix mapped, or the folderless
// NORVANE.INI in the user's configuration directory.
struct SettingsLocation {
    QString INIFolder;   // after mapping
    QString Client;
    QString iniPath;     // full path of NORVANE.INI
};

// documentsDir and configDir stand in for the shell lookups so tests can fix them.
SettingsLocation LocateSettingsFile(Files &files, const QString &workingDir, const QString &documentsDir,
                                    const QString &configDir);

// The platform's directories on this desktop (XDG).
QString documentsDirectory();
QString configDirectory(); // $XDG_CONFIG_HOME/norvane or ~/.config/norvane

// Version text of the main window and the About box.
QString VersionText(const QString &client);


// Reads TUserSettings, ServerDir and LocalDir from the settings file.
void LoadSettings(Workstation &ws, bool useDefaults, const QString &userName = QString());
// Writes them back; into [Settings] with toDefaults, else into the user's section.
void SaveSettings(Workstation &ws, bool toDefaults);

// The argument-1 rule: "Y" in any letter case starts minimized.
bool startMinimizedArg(const QString &arg);

} // namespace nv
