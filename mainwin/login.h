#pragma once
// LoginUser: who the signed-in user is. A user whose record asks no
// password is signed in without a dialog; otherwise the login dialog asks
// for a name and a password until they match or it is cancelled.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace nv {

class Workstation;
struct UsersAndGroups;

// What the dialog was left with after OK: the row chosen (-1 for none) and
// the password typed.
struct LoginAnswer {
    int chosen = -1;
    QString password;
};

// Shows the dialog with names, row `selected` chosen (none for -1) and an
// empty password; nothing when it was cancelled.
using LoginDialog = std::function<std::optional<LoginAnswer>(const QStringList &names, int selected)>;

enum class LoginResult {
    Cancelled,
    Remembered, // no password asked: only CurUserIdx was set
    SignedIn,   // through the dialog: the user, the privilege level and the folder bases are the new user's
};

// index: the user's place in UsersArr, or -1. A wrong password, or OK with
// no user chosen, answers "Invalid Login" and asks again, with the list
// choosing `index` again.
LoginResult LoginUser(Workstation &ws, UsersAndGroups &dir, int index, const LoginDialog &dialog);

// The main window's caption for the signed-in user: "Norvane - " + name,
// cut to 28 characters.
QString MainCaption(const QString &userName);

} // namespace nv
