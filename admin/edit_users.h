#pragma once
// The users administration's work on the users list: the lines of the list
// box, the "New User" dialog's values and their check, and adding, editing
// and deleting users in UsersArr. The list is edited in place; the users
// file is written only when the window is closed with OK
// (EditUsersSaveUsers), and the main window loads the file again after the
// window, whatever button closed it.
#include "directory/user_rec.h"

#include <QString>
#include <QStringList>

namespace nv {

struct UsersAndGroups;

constexpr int kNewUserFieldMax = 15; // name and password fields of the "New User" dialog
constexpr int kUserLineWidth = 17;   // the name, padded, before the privilege

// What the "New User" dialog holds.
struct NewUserValues {
    QString name;
    QString password1, password2;
    bool usePassword = false; // "Require Password?"
    int privilege = 1;        // the PrivilegeBox entry: 0, 1 or 2

    bool operator==(const NewUserValues &) const = default;
};

// The dialog reset for a new user: empty fields, unticked, privilege "1".
NewUserValues NewUserDefaults();
// The dialog filled from a user: both password fields with the stored
// password, ticked exactly when UsePassword is "Y", the privilege entry of
// the stored digit ("2" for anything else, which counts as "2").
NewUserValues UserDialogValues(const TUserRec &rec);
// The record the dialog's values make: "3.0", name and password cut to 16,
// UsePassword "Y" when ticked, else "N".
TUserRec UserFromDialog(const NewUserValues &v);

// Why the dialog cannot close with OK, in the words it shows, and which
// field then takes the focus; empty when it can. Different passwords come
// first; a name that cannot become a file name is refused here, where it is
// typed. An empty name is no problem: the dialog closes and nothing is added.
struct NewUserProblem {
    enum class Field { None, UserName, Password1 } focus = Field::None;
    QString message;
};
NewUserProblem CheckNewUser(const NewUserValues &v);

// A line of UserListBox: the name, spaces up to 17 characters (one at
// least), the privilege text.
QString UserListLine(const TUserRec &rec);
// FillUsersListBox: one line per user, in list order.
QStringList FillUsersListBox(const UsersAndGroups &dir);

// AddUser: appends the dialog's user, sorts the list and returns the index
// of the user with exactly that name (the line to select); -1 when the name
// is empty (nothing added).
int AddUser(UsersAndGroups &dir, const NewUserValues &v);
// EditSelectedUser: overwrites the user at index in place (not re-sorted).
// False when index is no user or the name is empty (nothing changed).
bool EditUser(UsersAndGroups &dir, int index, const NewUserValues &v);
// DeleteSelectedUser: removes the user at index and returns the line to
// select: the same position, the last line when the removed one was last,
// -1 when no line is left. index itself when it is no user.
int DeleteUser(UsersAndGroups &dir, int index);

} // namespace nv
