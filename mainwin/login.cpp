/*
 * Signs a user in against the loaded user list. A valid index whose user needs no password only
 * sets CurUserIdx. Otherwise the dialog runs in a loop with every user name, and it asks again
 * after no choice or a wrong password. On success the settings take the user's name, typed
 * password and privilege before the folder bases are recomputed.
 */
#include "mainwin/login.h"

#include "directory/users_and_groups.h"
#include "mainwin/main_texts.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"

namespace nv {

namespace {

constexpr int kPasswordLen = 16;
constexpr int kCaptionLen = 28;

// Both -1 and an index past the end fail. The size_t cast comes only after the sign check.
bool validIndex(const UsersAndGroups &dir, int i) { return i >= 0 && size_t(i) < dir.UsersArr.size(); }

} // namespace

LoginResult LoginUser(Workstation &ws, UsersAndGroups &dir, int index, const LoginDialog &dialog)
{
    if (validIndex(dir, index) && !passwordRequired(dir.UsersArr[size_t(index)])) {
        dir.CurUserIdx = index;
        return LoginResult::Remembered;
    }
    QStringList names;
    names.reserve(qsizetype(dir.UsersArr.size()));
    for (const TUserRec &u : dir.UsersArr)
        names.append(u.UserName);
    // An out-of-range index is shown with no row chosen.
    const int selected = validIndex(dir, index) ? index : -1;
    for (;;) {
        const std::optional<LoginAnswer> answer = dialog(names, selected);
        if (!answer)
            return LoginResult::Cancelled;
        // No user chosen has no record to check against: as a wrong password.
        if (!validIndex(dir, answer->chosen)) {
            ws.ui.error(texts::InvalidLogin);
            continue;
        }
        const TUserRec &user = dir.UsersArr[size_t(answer->chosen)];
        // A user who needs no password is accepted whatever was typed.
        if (passwordRequired(user) && user.Password != answer->password) {
            ws.ui.error(texts::InvalidLogin);
            continue;
        }
        ws.settings.UserName = user.UserName;
        // Only the first 16 characters of the typed password are kept.
        ws.settings.Password = answer->password.left(kPasswordLen);
        ws.settings.Privilege = user.Privilege;
        dir.CurUserIdx = answer->chosen;
        // This runs last, once the settings hold the new user.
        ComputeFolderBases(ws);
        return LoginResult::SignedIn;
    }
}

QString MainCaption(const QString &userName)
{
    // The caption is AppTitle, then " - " and the name, cut to 28 characters.
    return (message_texts::AppTitle + QStringLiteral(" - ") + userName).left(kCaptionLen);
}

} // namespace nv
