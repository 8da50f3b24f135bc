#pragma once
// The users list: "users.dat" in the network directory, loaded whole into
// UsersAndGroups::UsersArr, sorted by name, rewritten whole by the two
// windows that edit it.
#include "directory/user_rec.h"

#include <QByteArray>
#include <QString>

namespace nv {

class Workstation;
struct UsersAndGroups;

inline const QString kUsersFileName = QStringLiteral("users.dat");

enum class UsersLoad {
    Loaded,   // the list is loaded, or there was nothing to load (NoUsersFlag says which)
    Failed,   // a reported error, a failed conversion included; the list is empty
    Declined, // the administrator declined to convert an older file: the program stops
};

// Replaces UsersArr with the users file. A file in an older layout is
// converted first (the conversions talk to the administrator through the Ui
// and the enterAdminPassword hook; the conversion is not tried again after
// a failure). CurUserIdx is found anew for settings.UserName, since the
// indexes of the old list mean nothing now.
UsersLoad LoadUsers(Workstation &ws, UsersAndGroups &dir);

// Orders UsersArr by UserName (see name_order.h).
void SortUsers(UsersAndGroups &dir);

// The two writers of the users file. Both rewrite it whole from UsersArr in
// list order (temporary file and rename) and leave UsersArr as it is; they
// differ only in the message shown when the file cannot be written.
// SettingsSaveUsers: the settings window, after its "Add User".
bool SettingsSaveUsers(Workstation &ws, const UsersAndGroups &dir);
// EditUsersSaveUsers: the users administration window, on OK.
bool EditUsersSaveUsers(Workstation &ws, const UsersAndGroups &dir);

// The index of the user whose name equals name exactly (letter case
// included), or -1.
int FindUser(const UsersAndGroups &dir, const QString &name);

// CurUserIdx := FindUser(settings.UserName); when found, the user's privilege
// level goes into settings.Privilege.
void SetCurrentUser(Workstation &ws, UsersAndGroups &dir);

// Where the users file is (empty when the network directory is not set).
QString usersFilePath(const Workstation &ws);

// True for users-file bytes in an older layout, the ones LoadUsers would
// convert: at least one whole record, and no whole record tagged "3.0" (a
// current file with a damaged record is not an older file).
bool isOlderUsersLayout(const QByteArray &fileBytes);
// The same for the users file of the network directory; false when it
// cannot be read.
bool isOlderUsersLayout(const Workstation &ws);

// What the command line says instead of converting.
inline const QString kOlderUsersLayoutText =
    QStringLiteral("The users file is in an older layout; start the desktop client as an administrator to convert it.");

} // namespace nv
