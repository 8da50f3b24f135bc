/*
 * Reads, converts, sorts, searches and writes the users list kept in "users.dat" of the network
 * directory. LoadUsers reads the whole file and hands bytes in an older layout to the conversion
 * routines, then reads again. Pass records which reading failed, so the matching message is shown
 * and no conversion runs twice. The records are then decoded and sorted by name, and the signed-in
 * user's index is looked up by exact name. Both save routines encode UsersArr in list order
 * through writeUsersFile and differ only in the message shown on failure.
 */
#include "directory/users.h"

#include "directory/name_order.h"
#include "directory/server_files.h"
#include "directory/user_conversions.h"
#include "directory/users_and_groups.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"

namespace nv {

namespace {

const QString kUsersAccess = QStringLiteral("Error in LoadUsers(): File access error on User file");
const QString kUsersAccess01 = QStringLiteral("Error in LoadUsers(): File access error on User file version 01");
const QString kUsersAccessNew = QStringLiteral("Error in LoadUsers(): File access error on new User file version ");
// The error with the old version text appended is cut to this many characters.
constexpr int kUsersAccessNewMax = 70;
const QString kConvertNow = QStringLiteral("Your Norvane User file must be converted to the new format before you "
                                           "can continue.  Convert it now?");
const QString kSettingsSaveFailed = QStringLiteral("Error encountered in SaveUsers(): Unable to open the \"users.dat\" "
                                                   "file for writing.  Changes were not saved.");
const QString kEditSaveFailed1 = QStringLiteral("Error in EditUser.SaveUsers(): Unable to write to user file: \"");

// Which opening of the file a failure belongs to.
enum class Pass { First, AfterConvert01, AfterConvertVersion };

bool writeUsersFile(Workstation &ws, const UsersAndGroups &dir, const QString &path)
{
    // An unset network directory gives an empty path: nothing is written and the caller reports
    // the failure.
    if (path.isEmpty())
        return false;
    QByteArray data;
    data.reserve(qsizetype(dir.UsersArr.size()) * kUserRecSize);
    for (const TUserRec &u : dir.UsersArr)
        data += encodeUserRec(u);
    return ws.files.writeWhole(path, data);
}

} // namespace

QString usersFilePath(const Workstation &ws) { return serverFilePath(ws, kUsersFileName); }

bool isOlderUsersLayout(const QByteArray &fileBytes)
{
    const qsizetype count = fileBytes.size() / kUserRecSize;
    // Fewer than 45 bytes, an empty file included, is never an older file, so LoadUsers reads it
    // as zero users.
    if (count == 0)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (hasCurrentUserVersion(fileBytes.constData() + i * kUserRecSize))
            return false;
    return true;
}

bool isOlderUsersLayout(const Workstation &ws)
{
    const QString path = usersFilePath(ws);
    if (path.isEmpty() || !ws.files.isFile(path))
        return false;
    const auto data = ws.files.readAll(path);
    return data && isOlderUsersLayout(*data);
}

UsersLoad LoadUsers(Workstation &ws, UsersAndGroups &dir)
{
    dir.UsersArr.clear();
    dir.CurUserIdx = -1;
    // No network directory or no users file is not an error: the list stays empty and NoUsersFlag
    // is set.
    if (!dirIsSet(ws.ServerDir)) {
        dir.NoUsersFlag = true;
        return UsersLoad::Loaded;
    }
    const QString path = usersFilePath(ws);
    if (!ws.files.isFile(path)) {
        dir.NoUsersFlag = true;
        return UsersLoad::Loaded;
    }

    Pass pass = Pass::First;
    QString oldVersion; // the version text of the file converted
    const auto openFailed = [&ws, &dir, &pass, &oldVersion]() {
        dir.UsersArr.clear();
        switch (pass) {
        case Pass::First: ws.ui.error(kUsersAccess); break;
        case Pass::AfterConvert01: ws.ui.error(kUsersAccess01); break;
        case Pass::AfterConvertVersion: ws.ui.error((kUsersAccessNew + oldVersion).left(kUsersAccessNewMax)); break;
        }
        return UsersLoad::Failed;
    };

    UsersLoad result = UsersLoad::Loaded;
    for (;;) {
        dir.UsersArr.clear();
        FileError err;
        const auto data = ws.files.readAll(path, &err);
        if (!data) {
            // After a conversion the file must read as converted: asking
            // again would convert again without end.
            if (!isReadFailure(err) || pass != Pass::First)
                return openFailed();
            // On decline this blank entry stays, so the list holds one nameless user and
            // NoUsersFlag ends false.
            dir.UsersArr.push_back(TUserRec{QString(), QString(), QString(), QString(), QString()});
            if (ws.ui.askYesNo(MsgKind::Warning, kConvertNow)) {
                if (!ConvertUserFile01(ws, path)) {
                    dir.UsersArr.clear();
                    return UsersLoad::Failed; // the conversion showed why
                }
                pass = Pass::AfterConvert01;
                continue;
            }
            // Declined: the program stops. The entry that failed stays.
            result = UsersLoad::Declined;
            break;
        }
        if (isOlderUsersLayout(*data)) {
            if (pass != Pass::First)
                return openFailed(); // converted, and still not current
            // The first record's version text is kept only for messages; when the conversion
            // fails, it has already said why.
            oldVersion = decodeUserRec(data->constData()).Version;
            if (!ConvertUserFile(ws, path, oldVersion)) {
                dir.UsersArr.clear();
                return UsersLoad::Failed;
            }
            pass = Pass::AfterConvertVersion;
            continue;
        }
        // A trailing partial record is never read. A record of a current
        // file whose tag was damaged is still a user: it is kept as read.
        const qsizetype count = data->size() / kUserRecSize;
        dir.UsersArr.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            dir.UsersArr.push_back(decodeUserRec(data->constData() + i * kUserRecSize));
        break;
    }

    if (!dir.UsersArr.empty()) {
        dir.NoUsersFlag = false;
        SortUsers(dir);
    } else {
        dir.NoUsersFlag = true;
    }
    // The list is sorted before this lookup, so CurUserIdx indexes the sorted order.
    dir.CurUserIdx = FindUser(dir, ws.settings.UserName);
    return result;
}

void SortUsers(UsersAndGroups &dir)
{
    // sortByName compares the UserName of each record, the key returned by reference.
    sortByName(dir.UsersArr, [](const TUserRec &u) -> const QString & { return u.UserName; });
}

bool SettingsSaveUsers(Workstation &ws, const UsersAndGroups &dir)
{
    if (writeUsersFile(ws, dir, usersFilePath(ws)))
        return true;
    ws.ui.plain(kSettingsSaveFailed);
    return false;
}

bool EditUsersSaveUsers(Workstation &ws, const UsersAndGroups &dir)
{
    const QString path = usersFilePath(ws);
    if (writeUsersFile(ws, dir, path))
        return true;
    // With no path the message still names where the file would be: ServerDir joined with
    // "users.dat".
    ws.ui.error(kEditSaveFailed1 + (path.isEmpty() ? Files::join(ws.ServerDir, kUsersFileName) : path) +
                 message_texts::PathEndNotSaved);
    return false;
}

int FindUser(const UsersAndGroups &dir, const QString &name)
{
    // Exact, case-sensitive comparison; with duplicate names the first in list order wins.
    for (size_t i = 0; i < dir.UsersArr.size(); ++i)
        if (dir.UsersArr[i].UserName == name)
            return int(i);
    return -1;
}

void SetCurrentUser(Workstation &ws, UsersAndGroups &dir)
{
    dir.CurUserIdx = FindUser(dir, ws.settings.UserName);
    // When the user is not found, settings.Privilege keeps its previous value.
    if (dir.CurUserIdx >= 0)
        ws.settings.Privilege = dir.UsersArr[size_t(dir.CurUserIdx)].Privilege;
}

} // namespace nv
