/*
 * Converts between the New User dialog's values and TUserRec records, checks those values, and
 * adds, edits and deletes users in UsersArr. Stored names and passwords are cut to 16 characters.
 * The privilege is kept as one of the texts "0", "1" or "2", whose index is the dialog's privilege
 * number. An empty name makes add and edit do nothing.
 */
#include "admin/edit_users.h"

#include "admin/admin_texts.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "store/helpers.h"

#include <algorithm>

namespace nv {

namespace texts = admin_texts;

namespace {

// One more than the dialog fields allow (kNewUserFieldMax, 15).
constexpr int kStoredNameMax = 16;
// The index of each text equals the dialog's privilege number.
const QString kPrivileges[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};

} // namespace

NewUserValues NewUserDefaults() { return NewUserValues{}; }

NewUserValues UserDialogValues(const TUserRec &rec)
{
    NewUserValues v;
    v.name = rec.UserName;
    v.password1 = v.password2 = rec.Password;
    // Only an exact "Y" ticks the box; "y" or anything else leaves it unticked.
    v.usePassword = rec.UsePassword == QLatin1String("Y");
    // "1" gives 1; anything else but "0", such as "" or "5", gives 2.
    v.privilege = rec.Privilege == kPrivileges[0] ? 0 : rec.Privilege == kPrivileges[1] ? 1 : 2;
    return v;
}

TUserRec UserFromDialog(const NewUserValues &v)
{
    TUserRec rec;
    rec.Version = kUserRecVersion;
    rec.UserName = v.name.left(kStoredNameMax);
    // Only the first password field is stored; the second one serves only for CheckNewUser's
    // comparison.
    rec.Password = v.password1.left(kStoredNameMax);
    // Out-of-range values are clamped: -1 stores "0" and 7 stores "2".
    rec.Privilege = kPrivileges[std::clamp(v.privilege, 0, 2)];
    rec.UsePassword = v.usePassword ? QStringLiteral("Y") : QStringLiteral("N");
    return rec;
}

NewUserProblem CheckNewUser(const NewUserValues &v)
{
    using Field = NewUserProblem::Field;
    // Compared exactly: passwords are case sensitive.
    if (v.password1 != v.password2)
        return {Field::Password1, texts::PasswordsDoNotMatch};
    // An empty name passes the check, and AddUser and EditUser then change nothing.
    if (v.name.isEmpty())
        return {};
    if (const QString problem = typedNameProblem(texts::UserNameKind, v.name); !problem.isEmpty())
        return {Field::UserName, problem};
    return {};
}

QString UserListLine(const TUserRec &rec)
{
    // Example: "BOB" gets 14 spaces, so the privilege starts at column 17. A name of 17 or more
    // characters still gets one space.
    const int pad = std::max(1, kUserLineWidth - int(rec.UserName.size()));
    return rec.UserName + QString(pad, QLatin1Char(' ')) + rec.Privilege;
}

QStringList FillUsersListBox(const UsersAndGroups &dir)
{
    QStringList lines;
    lines.reserve(qsizetype(dir.UsersArr.size()));
    for (const TUserRec &u : dir.UsersArr)
        lines.append(UserListLine(u));
    return lines;
}

int AddUser(UsersAndGroups &dir, const NewUserValues &v)
{
    if (v.name.isEmpty())
        return -1;
    const TUserRec rec = UserFromDialog(v);
    dir.UsersArr.push_back(rec);
    SortUsers(dir);
    // The index after sorting, found by the stored, cut name.
    return FindUser(dir, rec.UserName);
}

bool EditUser(UsersAndGroups &dir, int index, const NewUserValues &v)
{
    if (index < 0 || size_t(index) >= dir.UsersArr.size() || v.name.isEmpty())
        return false;
    // Replaced in place; the list is not sorted again.
    dir.UsersArr[size_t(index)] = UserFromDialog(v);
    return true;
}

int DeleteUser(UsersAndGroups &dir, int index)
{
    if (index < 0 || size_t(index) >= dir.UsersArr.size())
        return index;
    dir.UsersArr.erase(dir.UsersArr.begin() + index);
    if (dir.UsersArr.empty())
        return -1;
    // Example: deleting index 4 of 5 users leaves 4 users and returns 3, the new last line.
    return std::min(index, int(dir.UsersArr.size()) - 1);
}

} // namespace nv
