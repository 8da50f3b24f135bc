/*
 * Converts an older users file at path into TUserRec records, asking the operator through ws.ui
 * and ws.enterAdminPassword where the old records lack a value. ConvertUserFile and
 * ConvertUserFile01 both end in ConvertUserFile01, which takes the 2.8 path when
 * guessOldUsersLayout says so and falls back to version 01 only when the 2.8 reader returns
 * Unreadable. Each converter creates and then writes the new-users file first, moves the old file
 * to its backup name, and renames the new file onto path, putting the old file back when that last
 * rename fails.
 */
#include "directory/user_conversions.h"

#include "directory/name_order.h"
#include "directory/server_files.h"
#include "directory/user_rec.h"
#include "platform/files.h"
#include "platform/message_texts.h"
#include "platform/ui.h"
#include "platform/workstation.h"

namespace nv {

namespace {

// Version 2.8.
const QString k28Access = QStringLiteral("Error 0040: File access error on ver 2.8 User file");
const QString k28NewFile = QStringLiteral("Error in NvCommon.ConvertOldUserFile28(): Unable to write to new user file: \"");
const QString k28Record = QStringLiteral("Error 0041: Unable to convert ver. 2.8 User file.");
const QString k28FlagNoLogin = QStringLiteral(
    "New in this version of Norvane, each username has it's own flag to specify whether a password is required to "
    "connect as that user or not.  Initially, all usernames will be set to NOT require a password.");
const QString k28FlagLogin = QStringLiteral(
    "New in this version of Norvane, each username has it's own flag to specify whether a password is required to "
    "connect as that user or not.  Initially, all usernames will be set to REQUIRE a password.");
const QString k28Levels = QStringLiteral(
    "Also new in this version of Norvane, there are now 3 user privilege levels: 0=Admin, 1=Standard, and "
    "2=ReadOnly.  Only Admin users are allowed to add, modify, and delete users and groups.  Standard level users "
    "(formerly called \"Managers\") can send and receive messages.  ReadOnly users (formerly called \"Employees\") can "
    "only read messages, not send them.  To make sure that you have at least one user that can modify the user and "
    "group settings, we will now create an Admin level user named \"Admin\".  If a user named \"Admin\" already "
    "exists, it will be given Admin privilege.  In a moment, you will be prompted to set the password for the Admin "
    "user (remember, passwords are case sensitive).");
const QString k28PasswordSet = QStringLiteral("The password for the Admin account has been set.");
const QString k28PasswordKept =
    QStringLiteral("The password for the Admin account will remain as you previously set it.");
const QString k28PasswordLast = QStringLiteral("If you do not set the password for the Admin account now, a password "
                                               "of \"Korvu\" will be assigned for you.");
const QString k28PasswordDefault = QStringLiteral("The password for the Admin account has been set to \"Korvu\".");
const QString k28RenameOld = QStringLiteral("Error 0042: Unable to rename old user file.");
const QString k28RenameNew = QStringLiteral("Error 0043: Unable to rename new user file.");

// Version 01.
const QString k01Access = QStringLiteral("Error 0020: File access error on User file");
const QString k01NewFile = QStringLiteral("Error in NvCommon.ConvertUserFile01(): Unable to write to new users file: \"");
const QString k01Record = QStringLiteral("Error 0021: Unable to convert User file.");
const QString k01Intro = QStringLiteral(
    "This conversion will add privilege levels and passwords for each user.  The two privilege levels are "
    "\"Manager\" and \"Employee\".  Managers have full access to all features of Norvane.  Employees are not able to "
    "send or reply to messages.");
const QString k01LevelQuestion = QStringLiteral(
    "To initially set all current users to the Manager level, press the YES button.  To initially set all users to "
    "the Employee level, press the NO button.  After the conversion, you will be able to go in and individually "
    "change any user's privilege level");
const QString k01Managers = QStringLiteral("Initial privilege levels for each user will be set to Manager.");
const QString k01Employees1 =
    QStringLiteral("Initial privilege levels for each user will be set to Employee, except for user --");
const QString k01Employees2 = QStringLiteral("--.  That user will be set to Manager.  Use that user ID to go in and "
                                             "change the privilege levels of everyone else.");
const QString k01LoginQuestion = QStringLiteral(
    "The User Login feature forces each user to enter their ID and password each time Norvane is started.  Would "
    "you like to activate the User Login feature?");
const QString k01LoginOn = QStringLiteral(
    "Initial passwords for each user will be set to the same as their User Name.  NOTE: Passwords are case "
    "sensitive!");
const QString k01NoLoginsFile =
    QStringLiteral("Error in NvCommon.ConvertUserFile01(): Unable to write to login file: \"");
const QString k01LoginOff = QStringLiteral(
    "The User Login feature has been disabled.  To have it turned back on, please contact your Norvane vendor's "
    "support desk.");
const QString k01RenameOld = QStringLiteral("Error 0022: Unable to rename old user file.");
const QString k01RenameNew = QStringLiteral("Error 0023: Unable to rename new user file.");

const QString kAdminName = QStringLiteral("Admin");
const QString kAdminLevel = QStringLiteral("0");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

enum class Result28 {
    Converted,
    Unreadable, // the file could not be read as 2.8 records: version 01 may be tried
    Failed,     // stopped later: trying version 01 on a 2.8 file would only garble it
};

// Goes by nameSortKey rather than exact text, so any name whose sort key is "ADMIN" counts as the
// admin user.
bool isAdminName(const QString &name) { return nameSortKey(name) == "ADMIN"; }

// True only when a password callback is set and it accepts; otherwise password is left as it was,
// so callers keep their earlier value.
bool askAdminPassword(Workstation &ws, QString &password)
{
    if (!ws.enterAdminPassword)
        return false;
    QString entered;
    if (!ws.enterAdminPassword(entered))
        return false;
    password = entered;
    return true;
}

// Puts the converted file in place of the old one, the old one having been
// moved to backup (when movedOld). When that fails, the old file goes back,
// so the network directory is never left without a users file.
bool putConvertedInPlace(Workstation &ws, const QString &newPath, const QString &path, const QString &backup,
                         bool movedOld)
{
    if (ws.files.rename(newPath, path))
        return true;
    // Restores only when this call moved the old file away and nothing occupies path now; the
    // restore's own result is ignored because false is returned either way.
    if (movedOld && !ws.files.exists(path))
        renameNoReplace(ws.files, backup, path);
    return false;
}

Result28 convert28(Workstation &ws, const QString &path)
{
    FileError err;
    const auto data = ws.files.readAll(path, &err);
    // An open failure is reported and returned as Unreadable, so ConvertUserFile01 still goes on
    // to convert01, which opens the file again.
    if (!data && !isReadFailure(err)) {
        ws.ui.error(k28Access);
        return Result28::Unreadable;
    }
    // Only the presence of the no-logins marker file matters; it sets every converted user's
    // starting UsePassword flag.
    const bool noLogins = ws.files.exists(serverFilePath(ws, kNoLoginsFileName));
    const QString newPath = serverFilePath(ws, kNewUsersFileName);
    // Created now, written whole at the end: a directory that takes no file
    // is found before anyone is asked anything.
    if (!ws.files.writeWhole(newPath, QByteArray())) {
        ws.ui.error(k28NewFile + newPath + message_texts::PathEndNotSaved);
        return Result28::Failed;
    }
    // A read failure is reported after the empty new file exists; Unreadable lets convert01 try,
    // and it rewrites that file.
    if (!data) {
        ws.ui.error(k28Record);
        return Result28::Unreadable;
    }

    QByteArray out;
    bool adminFound = false;
    const qsizetype count = data->size() / kOldUserRec28Size; // a trailing partial record is not read
    for (qsizetype i = 0; i < count; ++i) {
        const TOldUserRec28 old = decodeOldUserRec28(data->constData() + i * kOldUserRec28Size);
        TUserRec rec;
        rec.UserName = old.UserName;
        rec.Password = old.Password;
        // An admin-named record becomes level "0" whatever it held before; every other record
        // keeps its 2.8 level string unchanged.
        const bool isAdmin = isAdminName(rec.UserName);
        if (isAdmin) {
            rec.Privilege = kAdminLevel;
            adminFound = true;
        } else {
            rec.Privilege = old.Privilege;
        }
        // The two notices are shown once, with the first record; a file with no whole record shows
        // neither, though an Admin is still appended below.
        if (i == 0) {
            ws.ui.plain(noLogins ? k28FlagNoLogin : k28FlagLogin);
            ws.ui.plain(k28Levels);
        }
        // Every user starts from the marker-file rule; only a password entered for an admin-named
        // record forces its flag to "Y".
        rec.UsePassword = noLogins ? kNo : kYes;
        // Each admin-named record asks again, so two such names ask twice; declining keeps that
        // record's 2.8 password and flag.
        if (isAdmin) {
            QString password;
            if (askAdminPassword(ws, password)) {
                rec.Password = password;
                rec.UsePassword = kYes;
                ws.ui.plain(k28PasswordSet);
            } else {
                ws.ui.plain(k28PasswordKept);
            }
        }
        out += encodeUserRec(rec);
    }

    // With no admin-named record an Admin user is appended last with level "0" and UsePassword
    // "Y"; the operator is asked up to twice before kDefaultAdminPassword is used.
    if (!adminFound) {
        TUserRec admin{kUserRecVersion, kAdminName, kAdminLevel, QString(), kYes};
        QString password;
        if (askAdminPassword(ws, password)) {
            admin.Password = password;
            ws.ui.plain(k28PasswordSet);
        } else {
            ws.ui.plain(k28PasswordLast);
            if (askAdminPassword(ws, password)) {
                admin.Password = password;
                ws.ui.plain(k28PasswordSet);
            } else {
                admin.Password = kDefaultAdminPassword;
                ws.ui.plain(k28PasswordDefault);
            }
        }
        out += encodeUserRec(admin);
    }

    // The records are written only after every question is answered; a failure here returns before
    // path has been moved or renamed.
    if (!ws.files.writeWhole(newPath, out)) {
        ws.ui.error(k28NewFile + newPath + message_texts::PathEndNotSaved);
        return Result28::Failed;
    }

    // An older "users28.dat" is kept; the file converted now is replaced
    // by its conversion.
    const QString backup = serverFilePath(ws, kUsers28FileName);
    bool movedOld = false;
    // When a 2.8 backup already exists path is not moved, so putConvertedInPlace renames the new
    // file straight onto path and restores nothing on failure.
    if (!ws.files.exists(backup)) {
        if (!renameNoReplace(ws.files, path, backup)) {
            ws.ui.error(k28RenameOld);
            return Result28::Failed;
        }
        movedOld = true;
    }
    if (!putConvertedInPlace(ws, newPath, path, backup, movedOld)) {
        ws.ui.error(k28RenameNew);
        return Result28::Failed;
    }
    return Result28::Converted;
}

bool convert01(Workstation &ws, const QString &path)
{
    FileError err;
    const auto data = ws.files.readAll(path, &err);
    // Same order as convert28: open failure, then creating the empty new file, then read failure,
    // but each failure here just returns false.
    if (!data && !isReadFailure(err)) {
        ws.ui.error(k01Access);
        return false;
    }
    const QString newPath = serverFilePath(ws, kNewUsersFileName);
    if (!ws.files.writeWhole(newPath, QByteArray())) {
        ws.ui.error(k01NewFile + newPath + message_texts::PathEndNotSaved);
        return false;
    }
    if (!data) {
        ws.ui.error(k01Record);
        return false;
    }

    QByteArray out;
    QString otherLevel;
    QString usePassword;
    const qsizetype count = data->size() / kOldUserRec01Size;
    for (qsizetype i = 0; i < count; ++i) {
        TUserRec rec;
        // Only the user name is taken from each old record, and it also becomes that user's
        // initial password.
        rec.UserName = decodeOldUserRec01(data->constData() + i * kOldUserRec01Size).UserName;
        rec.Password = rec.UserName;
        // Both questions are asked with the first record, so a file with no whole record asks
        // nothing and produces an empty users file.
        if (i == 0) {
            ws.ui.information(k01Intro);
            // Yes makes every user level "1"; no makes every later user level "2", the first user
            // being named in the message.
            if (ws.ui.askYesNo(MsgKind::Confirmation, k01LevelQuestion)) {
                ws.ui.information(k01Managers);
                otherLevel = QStringLiteral("1");
            } else {
                ws.ui.information(k01Employees1 + rec.UserName + k01Employees2);
                otherLevel = QStringLiteral("2");
            }
            if (ws.ui.askYesNo(MsgKind::Confirmation, k01LoginQuestion)) {
                ws.ui.information(k01LoginOn);
                usePassword = kYes;
            } else {
                // A failed marker write is reported but does not stop the conversion; users still
                // get UsePassword "N".
                const QString noLogins = serverFilePath(ws, kNoLoginsFileName);
                if (!ws.files.writeWhole(noLogins, QByteArray()))
                    ws.ui.error(k01NoLoginsFile + noLogins + message_texts::PathEndNotSaved);
                ws.ui.information(k01LoginOff);
                usePassword = kNo;
            }
            // The first record is "1" whichever answer was given, matching the user named in the
            // no-answer message.
            rec.Privilege = QStringLiteral("1");
        } else {
            rec.Privilege = otherLevel;
        }
        rec.UsePassword = usePassword;
        out += encodeUserRec(rec);
    }

    if (!ws.files.writeWhole(newPath, out)) {
        ws.ui.error(k01NewFile + newPath + message_texts::PathEndNotSaved);
        return false;
    }
    // An older "users01.dat" is never replaced.
    const QString backup = serverFilePath(ws, kUsers01FileName);
    // Unlike convert28, an existing 01 backup stops the conversion here, since renameNoReplace
    // will not replace it; the written new file stays beside path.
    if (!renameNoReplace(ws.files, path, backup)) {
        ws.ui.error(k01RenameOld);
        return false;
    }
    // movedOld is passed as true because the rename above succeeded, so a failed final rename
    // moves the old file back to path.
    if (!putConvertedInPlace(ws, newPath, path, backup, true)) {
        ws.ui.error(k01RenameNew);
        return false;
    }
    return true;
}

// Reads each whole 2.8 record's Privilege field as a length-prefixed string: the first byte is the
// length, which must be from 1 to the field's width, and every counted byte must be an ASCII
// digit. A file with no whole record gives true.
bool plausible28(const QByteArray &bytes)
{
    constexpr auto level = fieldOf(kOldUserRec28Layout, &TOldUserRec28::Privilege);
    const qsizetype count = bytes.size() / kOldUserRec28Size;
    for (qsizetype i = 0; i < count; ++i) {
        const char *field = bytes.constData() + i * kOldUserRec28Size + level.offset;
        const int len = static_cast<unsigned char>(field[0]);
        // For example a length byte of 0 fails, and a length of 1 followed by '2' passes.
        if (len < 1 || len > level.width())
            return false;
        for (int k = 1; k <= len; ++k)
            if (field[k] < '0' || field[k] > '9')
                return false;
    }
    return true;
}

} // namespace

TOldUserRec01 decodeOldUserRec01(const char *p) { return decodeRecord(kOldUserRec01Layout, p); }
TOldUserRec28 decodeOldUserRec28(const char *p) { return decodeRecord(kOldUserRec28Layout, p); }

OldUsersLayout guessOldUsersLayout(const QByteArray &fileBytes)
{
    const qsizetype n = fileBytes.size();
    const bool by17 = n % kOldUserRec01Size == 0;
    const bool by37 = n % kOldUserRec28Size == 0;
    if (n > 0 && by17 && (!by37 || !plausible28(fileBytes)))
        return OldUsersLayout::Version01;
    return OldUsersLayout::Version28;
}

// Unreadable counts as failure here too; only ConvertUserFile01 falls back to version 01.
bool ConvertOldUserFile28(Workstation &ws, const QString &path) { return convert28(ws, path) == Result28::Converted; }

bool ConvertUserFile01(Workstation &ws, const QString &path)
{
    // Read without an error out-parameter only to choose a path; an unreadable file still goes to
    // convert28, which reads again and reports.
    const auto data = ws.files.readAll(path);
    if (!data || guessOldUsersLayout(*data) == OldUsersLayout::Version28) {
        switch (convert28(ws, path)) {
        case Result28::Converted: return true;
        case Result28::Failed: return false;
        case Result28::Unreadable: break;
        }
    }
    return convert01(ws, path);
}

bool ConvertUserFile(Workstation &ws, const QString &path, const QString &version)
{
    Q_UNUSED(version); // every older version goes the same way
    return ConvertUserFile01(ws, path);
}

} // namespace nv
