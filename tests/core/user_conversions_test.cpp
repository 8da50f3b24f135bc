// Conversion of the older users files (version 2.8 and version 01) as
// LoadUsers meets them: messages, questions, the Admin password dialog and
// every file step.
#include "directory/user_conversions.h"
#include "directory/users.h"

#include "support/directory_fixture.h"
#include "support/record_builder.h"

#include <deque>
#include <optional>

using namespace nv;

namespace {

const QString kFlagLogin = QStringLiteral(
    "New in this version of Norvane, each username has it's own flag to specify whether a password is required to "
    "connect as that user or not.  Initially, all usernames will be set to REQUIRE a password.");
// Shown first instead of kFlagLogin when an empty nologins.dat marker sits beside the users file,
// and records that are not promoted to Admin are then written with the flag "N".
const QString kFlagNoLogin = QStringLiteral(
    "New in this version of Norvane, each username has it's own flag to specify whether a password is required to "
    "connect as that user or not.  Initially, all usernames will be set to NOT require a password.");
// Second message of every version-2.8 conversion, shown before any password dialog and whether or
// not an Admin record already exists.
const QString kLevels = QStringLiteral(
    "Also new in this version of Norvane, there are now 3 user privilege levels: 0=Admin, 1=Standard, and "
    "2=ReadOnly.  Only Admin users are allowed to add, modify, and delete users and groups.  Standard level users "
    "(formerly called \"Managers\") can send and receive messages.  ReadOnly users (formerly called \"Employees\") can "
    "only read messages, not send them.  To make sure that you have at least one user that can modify the user and "
    "group settings, we will now create an Admin level user named \"Admin\".  If a user named \"Admin\" already "
    "exists, it will be given Admin privilege.  In a moment, you will be prompted to set the password for the Admin "
    "user (remember, passwords are case sensitive).");
// Follows each dialog that returns a password. Each record that is made Admin gets a dialog of its
// own, so this message can appear more than once.
const QString kSet = QStringLiteral("The password for the Admin account has been set.");
// Follows a cancelled dialog for an Admin record that already existed. That record keeps its old
// password but is still raised to privilege "0".
const QString kKept = QStringLiteral("The password for the Admin account will remain as you previously set it.");
// Shown only when the Admin record is new and the first dialog was cancelled or no dialog callback
// exists. A second dialog follows if there is a callback.
const QString kLast = QStringLiteral(
    "If you do not set the password for the Admin account now, a password of \"Korvu\" will be assigned for you.");
// Shown when the new Admin record ends up with the default password: either both dialogs were
// cancelled, or there was no dialog at all.
const QString kKorvu = QStringLiteral("The password for the Admin account has been set to \"Korvu\".");

const QString kIntro01 = QStringLiteral(
    "This conversion will add privilege levels and passwords for each user.  The two privilege levels are "
    "\"Manager\" and \"Employee\".  Managers have full access to all features of Norvane.  Employees are not able to "
    "send or reply to messages.");
// Asked with Yes/No buttons. Yes writes privilege "1" for every user. No writes "1" for the first
// record in file order and "2" for the rest.
const QString kLevelQ01 = QStringLiteral(
    "To initially set all current users to the Manager level, press the YES button.  To initially set all users to "
    "the Employee level, press the NO button.  After the conversion, you will be able to go in and individually "
    "change any user's privilege level");
// Follows a Yes to kLevelQ01.
const QString kManagers01 = QStringLiteral("Initial privilege levels for each user will be set to Manager.");
// Second question of a version-01 conversion. Its answer sets every record's use-password flag:
// Yes gives "Y", No gives "N".
const QString kLoginQ01 = QStringLiteral(
    "The User Login feature forces each user to enter their ID and password each time Norvane is started.  Would "
    "you like to activate the User Login feature?");
// Follows a Yes to kLoginQ01. With either answer, each converted password is a copy of that
// record's user name.
const QString kLoginOn01 = QStringLiteral(
    "Initial passwords for each user will be set to the same as their User Name.  NOTE: Passwords are case "
    "sensitive!");

// Text shown after a No to kLevelQ01. It names the record that stays at Manager level, which is
// the first record in file order, not the first name in sorted order.
QString employees01(const QString &first)
{
    return "Initial privilege levels for each user will be set to Employee, except for user --" + first +
           "--.  That user will be set to Manager.  Use that user ID to go in and change the privilege levels of "
           "everyone else.";
}

// Adds a scripted Admin password dialog to the directory fixture, plus a reader that decodes the
// converted users file, so each test can check both the message sequence and the bytes on disk.
class ConversionTest : public DirectoryTest {
protected:
    ConversionTest()
    {
        // Each call consumes one queued answer from the front of `passwords`. An empty queue fails
        // the test and returns false, which the converter takes as Cancel.
        ws.enterAdminPassword = [this](QString &password) {
            ++dialogs;
            // Records the dialog as a pseudo-box so that ui.texts() shows exactly where each
            // dialog fell among the real messages.
            ui.boxes.push_back(ShownBox{MsgKind::Plain, QStringLiteral("<dialog>"), MsgButtons::Ok});
            if (passwords.empty()) {
                ADD_FAILURE() << "password dialog nobody expected";
                return false;
            }
            // A nullopt answer stands for Cancel and returns false without touching `password`.
            const std::optional<QString> answer = passwords.front();
            passwords.pop_front();
            if (!answer)
                return false;
            password = *answer;
            return true;
        };
    }

    // Reads the file as back-to-back records of kUserRecSize bytes. The size check flags a partial
    // trailing record, and the loop bound keeps that record from being decoded.
    std::vector<TUserRec> fileUsers(const QString &name = QStringLiteral("users.dat")) const
    {
        const QByteArray data = get(name);
        std::vector<TUserRec> out;
        EXPECT_EQ(data.size() % kUserRecSize, 0);
        for (qsizetype at = 0; at + kUserRecSize <= data.size(); at += kUserRecSize)
            out.push_back(decodeUserRec(data.constData() + at));
        return out;
    }

    std::deque<std::optional<QString>> passwords; // nullopt: Cancel
    // Counts every dialog call, including unexpected ones, so a test can prove that no version-2.8
    // conversion ran.
    int dialogs = 0;
};

} // namespace

// --- Version 2.8 ------------------------------------------------------------

TEST_F(ConversionTest, Version28WithAnAdminKeepsEveryoneAndAsksForTheAdminPassword)
{
    // The lower-case "admin" is taken as the existing Admin record, so no record is appended. It
    // is raised from "1" to "0" and receives the dialog's password.
    const QByteArray old = userRec28("Bob", "2", "bobpw") + userRec28("admin", "1", "oldpw");
    put("users.dat", old);
    passwords = {QStringLiteral("NewPw")};
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);

    // Expected order: the login-flag notice, the levels notice, one dialog, then kSet. All of them
    // are Plain boxes, which the loop below checks.
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kFlagLogin, kLevels, "<dialog>", kSet}));
    for (const ShownBox &b : ui.boxes) {
        SCOPED_TRACE(b.text.toStdString());
        EXPECT_EQ(b.kind, MsgKind::Plain);
    }
    // File order as converted, no Admin record added.
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "Bob", "2", "bobpw", "Y"}, {"3.0", "admin", "0", "NewPw", "Y"}}));
    // The untouched original bytes are kept as users28.dat, and newusers.dat is gone once it has
    // been renamed into place.
    EXPECT_EQ(get("users28.dat"), old);
    EXPECT_FALSE(has("newusers.dat"));
    // Loaded from the first record of the converted file, sorted.
    ASSERT_EQ(dir.UsersArr.size(), 2u);
    // The list is sorted by CompareNames, which upper-cases ASCII, so "admin" comes before "Bob".
    EXPECT_EQ(dir.UsersArr[0].UserName, "admin");
    EXPECT_EQ(dir.UsersArr[1].UserName, "Bob");
    EXPECT_FALSE(dir.NoUsersFlag);
}

TEST_F(ConversionTest, Version28AdminDialogCancelledKeepsTheOldPassword)
{
    // "ADMIN" matches as an Admin name, so the letter case of the name does not matter for the
    // match.
    put("users.dat", userRec28("ADMIN", "1", "oldpw") + userRec28("Bob", "1", "b"));
    passwords = {std::nullopt};
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    // A cancelled dialog for an existing Admin gets no second dialog and no default password, only
    // kKept.
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kFlagLogin, kLevels, "<dialog>", kKept}));
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "ADMIN", "0", "oldpw", "Y"}, {"3.0", "Bob", "1", "b", "Y"}}));
}

TEST_F(ConversionTest, Version28WithoutAdminGainsOne)
{
    // One row per way the dialogs can go for a new Admin record: the queued answers, the messages
    // expected after kLevels, and the password the appended Admin ends up with.
    struct Case {
        std::deque<std::optional<QString>> answers;
        std::vector<QString> afterLevels;
        QString password;
    };
    // Row 1: Cancel shows kLast, then the second dialog returns "second" and kSet follows. Row 2:
    // two Cancels end with kKorvu and the default password.
    const Case cases[] = {
        {{QStringLiteral("first")}, {"<dialog>", kSet}, "first"},
        {{std::nullopt, QStringLiteral("second")}, {"<dialog>", kLast, "<dialog>", kSet}, "second"},
        {{std::nullopt, std::nullopt}, {"<dialog>", kLast, "<dialog>", kKorvu}, "Korvu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        // Each row starts from a fresh version-2.8 file. The previous row left a converted
        // users.dat and a users28.dat behind, and it left messages in the UI.
        for (const QString &f : entries())
            QFile::remove(path(f));
        ui.clear();
        put("users.dat", userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c"));
        passwords = c.answers;
        ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
        std::vector<QString> expected = {kFlagLogin, kLevels};
        expected.insert(expected.end(), c.afterLevels.begin(), c.afterLevels.end());
        EXPECT_EQ(ui.texts(), expected);
        // A new Admin is appended after the existing records in file order, with privilege "0" and
        // flag "Y".
        EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "Bob", "1", "b", "Y"},
                                                       {"3.0", "Carl", "2", "c", "Y"},
                                                       {"3.0", "Admin", "0", c.password, "Y"}}));
        // Each row must use up exactly its own answers.
        EXPECT_TRUE(passwords.empty());
    }
}

TEST_F(ConversionTest, Version28WithoutAPasswordDialogGetsTheDefaultPassword)
{
    // With no dialog callback, the conversion goes straight from kLevels to kLast and assigns the
    // default password without asking.
    ws.enterAdminPassword = nullptr; // the command line has none
    put("users.dat", userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c"));
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kFlagLogin, kLevels, kLast, kKorvu}));
    EXPECT_EQ(fileUsers().back(), (TUserRec{"3.0", "Admin", "0", "Korvu", "Y"}));
}

TEST_F(ConversionTest, Version28WithNoLoginsMarkerNeedsNoPasswordsButTheAdminsSetOne)
{
    // Both "admin" and "Admin" count as Admin names, so each one is promoted and each gets its own
    // dialog, taken in file order.
    put("users.dat", userRec28("Bob", "1", "b") + userRec28("admin", "1", "a") + userRec28("Admin", "2", "x"));
    put("nologins.dat", QByteArray());
    // The first answer sets "admin"'s password. The second is Cancel, which keeps "Admin"'s old
    // password "x".
    passwords = {QStringLiteral("set"), std::nullopt};
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kFlagNoLogin, kLevels, "<dialog>", kSet, "<dialog>", kKept}));
    // Under the marker, non-Admin records get "N". An Admin whose password was set gets "Y", while
    // a cancelled Admin keeps "N".
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "Bob", "1", "b", "N"},
                                                   {"3.0", "admin", "0", "set", "Y"},
                                                   {"3.0", "Admin", "0", "x", "N"}}));
    // The version-2.8 conversion reads the marker but leaves it in place.
    EXPECT_TRUE(has("nologins.dat"));
}

TEST_F(ConversionTest, Version28PasswordIsCutToTheField)
{
    put("users.dat", userRec28("admin", "1", "a") + userRec28("b", "1", "b"));
    // A 19-character answer is cut to the 16-character password field.
    passwords = {QStringLiteral("0123456789abcdefXYZ")};
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(fileUsers()[0].Password, "0123456789abcdef");
}

TEST_F(ConversionTest, SecondVersion28ConversionKeepsTheOlderCopy)
{
    // An existing users28.dat is not overwritten and does not stop the conversion. The version-01
    // path behaves differently in Version01WhoseOlderCopyExistsIsNotConvertedAgainAndAgain.
    put("users28.dat", "older copy");
    put("users.dat", userRec28("admin", "1", "a") + userRec28("Bob", "1", "b"));
    passwords = {QStringLiteral("pw")};
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(get("users28.dat"), "older copy");
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "admin", "0", "pw", "Y"}, {"3.0", "Bob", "1", "b", "Y"}}));
    EXPECT_FALSE(has("newusers.dat"));
}

TEST_F(ConversionTest, Version28NewFileThatCannotBeWrittenIsReportedOnce)
{
    const QByteArray old = userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c");
    put("users.dat", old);
    // A directory in place of newusers.dat makes the new file impossible to create. This fails
    // before any message or dialog is shown.
    makeDir("newusers.dat");
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    ASSERT_EQ(ui.boxes.size(), 1u); // not the version-01 conversion after it, and no second attempt
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Error in NvCommon.ConvertOldUserFile28(): Unable to write to new user file: \"" +
                                    path("newusers.dat") + "\".  Data was not saved.");
    // The old file stays as it was, and no users are loaded.
    EXPECT_EQ(get("users.dat"), old);
    EXPECT_TRUE(dir.UsersArr.empty());
}

TEST_F(ConversionTest, Version28FinalWriteFailureIsReportedAfterTheQuestions)
{
    const QByteArray old = userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c");
    put("users.dat", old);
    passwords = {QStringLiteral("pw")};
    // The questions and dialog are answered first, so the write error is the last box shown.
    files.failWriteAt = 1; // the new file is created empty, its contents cannot be written
    // ENOSPC is the standard "no space left on device" error number.
    files.writeErrno = ENOSPC;
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts().back(), "Error in NvCommon.ConvertOldUserFile28(): Unable to write to new user file: \"" +
                                     path("newusers.dat") + "\".  Data was not saved.");
    EXPECT_EQ(get("users.dat"), old);
    // No users28.dat exists, because the rename step is never reached after a failed write.
    EXPECT_FALSE(has("users28.dat"));
}

TEST_F(ConversionTest, Version28OldFileThatCannotBeRenamed)
{
    const QByteArray old = userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c");
    put("users.dat", old);
    passwords = {QStringLiteral("pw")};
    // Only the step that moves users.dat to users28.dat is refused.
    files.refuseRenameIf = [](const QString &, const QString &to) { return to == "users28.dat"; };
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts().back(), "Error 0042: Unable to rename old user file.");
    EXPECT_EQ(ui.boxes.back().kind, MsgKind::Error);
    EXPECT_EQ(get("users.dat"), old);
    EXPECT_EQ(fileUsers("newusers.dat").size(), 3u); // left beside it
}

TEST_F(ConversionTest, Version28NewFileThatCannotBeRenamedPutsTheOldFileBack)
{
    const QByteArray old = userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c");
    put("users.dat", old);
    passwords = {QStringLiteral("pw")};
    // Only the step that moves newusers.dat into place is refused. By then users.dat has already
    // been moved away, so it must be moved back.
    files.refuseRenameIf = [](const QString &from, const QString &) { return from == "newusers.dat"; };
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts().back(), "Error 0043: Unable to rename new user file.");
    EXPECT_EQ(ui.boxes.back().kind, MsgKind::Error);
    // Never without a users file: the old one is back, the new one beside it.
    EXPECT_EQ(get("users.dat"), old);
    // The backup name is empty again because the old file was moved back from it.
    EXPECT_FALSE(has("users28.dat"));
    EXPECT_EQ(fileUsers("newusers.dat").size(), 3u);
}

TEST_F(ConversionTest, ConvertedFileThatCannotBeOpenedAgain)
{
    // The first record of a 2.8 file read as a version field: length 3, "Bob".
    put("users.dat", userRec28("Bob", "1", "b") + userRec28("Carl", "2", "c"));
    passwords = {QStringLiteral("pw")};
    // The rename of newusers.dat is treated as lost, so users.dat still holds the version-2.8
    // bytes when the loader opens it again.
    files.loseRenameIf = [](const QString &from, const QString &) { return from == "newusers.dat"; };
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    // The message quotes whatever sits in the version field, here "Bob".
    EXPECT_EQ(ui.texts().back(), "Error in LoadUsers(): File access error on new User file version Bob");
    EXPECT_EQ(ui.boxes.back().kind, MsgKind::Error);
    EXPECT_TRUE(dir.UsersArr.empty());
}

// --- Version 01 -------------------------------------------------------------

TEST_F(ConversionTest, Version01AnsweredNoAndNo)
{
    // Three version-01 records in unsorted order.
    const QByteArray old = userRec01("Zed") + userRec01("ann") + userRec01("Bob");
    put("users.dat", old);
    // Queued answers are consumed in question order: first the levels question, then the login
    // question.
    ui.queueAnswer(MsgAnswer::No);
    ui.queueAnswer(MsgAnswer::No);
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);

    const std::vector<QString> texts = ui.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], kIntro01);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(texts[1], kLevelQ01);
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[1].buttons, MsgButtons::YesNo);
    // "Zed" is named because it is first in the file, even though "ann" sorts first.
    EXPECT_EQ(texts[2], employees01("Zed"));
    EXPECT_EQ(ui.boxes[2].kind, MsgKind::Information);
    EXPECT_EQ(texts[3], kLoginQ01);
    EXPECT_EQ(ui.boxes[3].kind, MsgKind::Confirmation);
    EXPECT_EQ(ui.boxes[4].kind, MsgKind::Information); // login turned off; how to have it back
    EXPECT_TRUE(texts[4].startsWith("The User Login feature has been disabled."));
    // A version-01 file must not pass through the version-2.8 conversion, which would have opened
    // a dialog.
    EXPECT_EQ(dialogs, 0); // no 2.8 conversion ran

    // Privileges follow the No answer: "1" for Zed and "2" for the others. Passwords copy the
    // names, and every flag is "N".
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "Zed", "1", "Zed", "N"},
                                                   {"3.0", "ann", "2", "ann", "N"},
                                                   {"3.0", "Bob", "2", "Bob", "N"}}));
    EXPECT_TRUE(has("nologins.dat"));
    // The marker carries no content; only its presence matters.
    EXPECT_EQ(get("nologins.dat"), "");
    EXPECT_EQ(get("users01.dat"), old);
    EXPECT_FALSE(has("newusers.dat"));
    ASSERT_EQ(dir.UsersArr.size(), 3u);
    // After loading, the list is sorted, so "ann" comes before "Bob" and "Zed".
    EXPECT_EQ(dir.UsersArr[0].UserName, "ann");
}

TEST_F(ConversionTest, Version01AnsweredYesAndYes)
{
    put("users.dat", userRec01("Zed") + userRec01("ann") + userRec01("Bob"));
    ui.queueAnswer(MsgAnswer::Yes);
    ui.queueAnswer(MsgAnswer::Yes);
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    // No password dialog is expected here.
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kIntro01, kLevelQ01, kManagers01, kLoginQ01, kLoginOn01}));
    EXPECT_EQ(fileUsers(), (std::vector<TUserRec>{{"3.0", "Zed", "1", "Zed", "Y"},
                                                   {"3.0", "ann", "1", "ann", "Y"},
                                                   {"3.0", "Bob", "1", "Bob", "Y"}}));
    // A Yes to the login question writes no marker.
    EXPECT_FALSE(has("nologins.dat"));
}

TEST_F(ConversionTest, Version01NoLoginsMarkerThatCannotBeWritten)
{
    put("users.dat", userRec01("Zed") + userRec01("ann") + userRec01("Bob"));
    // A directory in place of the marker makes it impossible to write. The error box appears, but
    // the conversion still finishes and loads.
    makeDir("nologins.dat");
    ui.queueAnswer(MsgAnswer::Yes);
    ui.queueAnswer(MsgAnswer::No);
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    const std::vector<QString> texts = ui.texts();
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[4], "Error in NvCommon.ConvertUserFile01(): Unable to write to login file: \"" +
                            path("nologins.dat") + "\".  Data was not saved.");
    EXPECT_EQ(ui.boxes[4].kind, MsgKind::Error);
    // The disabled-login notice still follows the error, and the flags are still "N".
    EXPECT_TRUE(texts[5].startsWith("The User Login feature has been disabled."));
    EXPECT_EQ(fileUsers()[1].UsePassword, "N");
}

TEST_F(ConversionTest, Version01WhoseOlderCopyExistsIsNotConvertedAgainAndAgain)
{
    const QByteArray old = userRec01("Zed") + userRec01("ann") + userRec01("Bob");
    put("users.dat", old);
    // An existing users01.dat makes the rename of the old file fail. Unlike the version-2.8 path,
    // this aborts the conversion.
    put("users01.dat", "older");
    ui.queueAnswer(MsgAnswer::Yes);
    ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts().back(), "Error 0022: Unable to rename old user file.");
    EXPECT_EQ(ui.boxes.back().kind, MsgKind::Error);
    EXPECT_EQ(get("users01.dat"), "older");
    EXPECT_EQ(get("users.dat"), old);
    EXPECT_TRUE(ui.answers.empty());
    // Six boxes: intro, levels question, levels notice, login question, login notice and the 0022
    // error. The loader does not retry the conversion.
    EXPECT_EQ(ui.boxes.size(), 6u); // one round of questions only
}

TEST_F(ConversionTest, Version01NewFileThatCannotBeRenamedPutsTheOldFileBack)
{
    const QByteArray old = userRec01("Zed") + userRec01("ann") + userRec01("Bob");
    put("users.dat", old);
    ui.queueAnswer(MsgAnswer::Yes);
    ui.queueAnswer(MsgAnswer::Yes);
    // Refusing to rename newusers.dat gives 0023, and users.dat is moved back from users01.dat.
    files.refuseRenameIf = [](const QString &from, const QString &) { return from == "newusers.dat"; };
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts().back(), "Error 0023: Unable to rename new user file.");
    EXPECT_EQ(get("users.dat"), old);
    EXPECT_FALSE(has("users01.dat"));
}

TEST_F(ConversionTest, Version01NewFileThatCannotBeCreated)
{
    const QByteArray old = userRec01("Zed") + userRec01("ann") + userRec01("Bob");
    put("users.dat", old);
    // The new file is created before any question is asked, so this failure shows only the error
    // and asks nothing.
    makeDir("newusers.dat");
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"Error in NvCommon.ConvertUserFile01(): Unable to write to new users "
                                                "file: \"" +
                                                path("newusers.dat") + "\".  Data was not saved."}));
    EXPECT_EQ(get("users.dat"), old);
}

TEST_F(ConversionTest, AfterTheQuestionTheConvertedFileMustOpen)
{
    // The file cannot be read, the administrator agrees, and by then a
    // version-01 file is there; the converted file then vanishes.
    putUnreadable("users.dat");
    // Runs onQuestion once, at the first Yes/No box and before the scripted answer is returned.
    // This swaps the file after the loader found it unreadable but before it converts.
    struct SwapUi : ScriptedUi {
        std::function<void()> onQuestion;
        MsgAnswer message(MsgKind kind, const QString &text, MsgButtons buttons) override
        {
            if (buttons == MsgButtons::YesNo && onQuestion) {
                onQuestion();
                onQuestion = nullptr;
            }
            return ScriptedUi::message(kind, text, buttons);
        }
    } swapUi;
    // The fixture's `ws` is bound to the fixture UI, so a second Workstation is built on swapUi.
    // It shares the file layer and uses the same ServerDir.
    Workstation c{Platform{swapUi, files, clock, random}};
    c.ServerDir = ws.ServerDir;
    // Replaces the unreadable file with a readable version-01 file and clears the unreadable list.
    swapUi.onQuestion = [this] {
        QFile::remove(path("users.dat"));
        files.unreadable.clear();
        put("users.dat", userRec01("Zed") + userRec01("ann") + userRec01("Bob"));
    };
    swapUi.queueAnswer(MsgAnswer::Yes); // convert now
    swapUi.queueAnswer(MsgAnswer::Yes); // managers
    swapUi.queueAnswer(MsgAnswer::Yes); // login
    // The converted file is then lost on its way into place, so the reopen after conversion fails.
    files.loseRenameIf = [](const QString &from, const QString &) { return from == "newusers.dat"; };
    EXPECT_EQ(LoadUsers(c, dir), UsersLoad::Failed);
    EXPECT_EQ(swapUi.texts().back(), "Error in LoadUsers(): File access error on User file version 01");
    EXPECT_EQ(swapUi.boxes.back().kind, MsgKind::Error);
    // The first box is the warning that asks whether to convert.
    EXPECT_EQ(swapUi.texts().front(),
              "Your Norvane User file must be converted to the new format before you can continue.  Convert it now?");
}

TEST_F(ConversionTest, AfterTheQuestionAConvertedFileLoads)
{
    putUnreadable("users.dat");
    struct SwapUi : ScriptedUi {
        std::function<void()> onQuestion;
        MsgAnswer message(MsgKind kind, const QString &text, MsgButtons buttons) override
        {
            if (buttons == MsgButtons::YesNo && onQuestion) {
                onQuestion();
                onQuestion = nullptr;
            }
            return ScriptedUi::message(kind, text, buttons);
        }
    } swapUi;
    Workstation c{Platform{swapUi, files, clock, random}};
    c.ServerDir = ws.ServerDir;
    // Supplies "pw" for the Admin dialog without queueing.
    c.enterAdminPassword = [](QString &pw) {
        pw = "pw";
        return true;
    };
    swapUi.onQuestion = [this] {
        QFile::remove(path("users.dat"));
        files.unreadable.clear();
        // A single version-2.8 record is enough for the conversion after the question. The loader
        // converts it and appends Admin.
        put("users.dat", userRec28("Bob", "1", "b"));
    };
    swapUi.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(LoadUsers(c, dir), UsersLoad::Loaded);
    ASSERT_EQ(dir.UsersArr.size(), 2u);
    // Admin sorts before Bob.
    EXPECT_EQ(dir.UsersArr[0], (TUserRec{"3.0", "Admin", "0", "pw", "Y"}));
    EXPECT_EQ(dir.UsersArr[1], (TUserRec{"3.0", "Bob", "1", "b", "Y"}));
}

TEST_F(ConversionTest, FileThatCannotBeOpenedIsReportedByBothLayouts)
{
    // No users.dat exists. ConvertUserFile01 reports the version-2.8 attempt (0040) first, then
    // its own (0020).
    EXPECT_FALSE(ConvertUserFile01(ws, path("users.dat")));
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"Error 0040: File access error on ver 2.8 User file",
                                                "Error 0020: File access error on User file"}));
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Error);
    // The converter returns false and leaves no newusers.dat behind.
    EXPECT_FALSE(ConvertOldUserFile28(ws, path("users.dat")));
    EXPECT_FALSE(has("newusers.dat"));
}

TEST(OldUsersLayoutGuess, TellsTheLayoutsApart)
{
    const QByteArray r01 = userRec01("ANN");
    const QByteArray r28 = userRec28("ANN", "1", "pw");
    struct Case {
        QByteArray bytes;
        OldUsersLayout layout;
    };
    // 37 version-01 records and 17 version-2.8 records are both 629 bytes. Since 629 is 17 × 37,
    // the byte count alone cannot tell the layouts apart.
    QByteArray thirtySeven01, seventeen28;
    for (int i = 0; i < 37; ++i)
        thirtySeven01 += r01;
    for (int i = 0; i < 17; ++i)
        seventeen28 += userRec28("U" + QByteArray::number(i), i % 2 ? "1" : "2", "pw");
    // Two and three records of each layout, a version-2.8 file with one stray byte, the two
    // 629-byte files, and 50 bytes that match neither record size.
    const Case cases[] = {
        {r01 + r01 + r01, OldUsersLayout::Version01},
        {r01 + r01, OldUsersLayout::Version01},
        {r28 + r28, OldUsersLayout::Version28},
        {r28 + r28 + "x", OldUsersLayout::Version28},
        {thirtySeven01, OldUsersLayout::Version01}, // 629 bytes: both sizes fit; the levels decide
        {seventeen28, OldUsersLayout::Version28},
        {QByteArray(50, 'x'), OldUsersLayout::Version28}, // the older clients' first try
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(&c - cases) + ", " + std::to_string(c.bytes.size()) + " bytes");
        EXPECT_EQ(guessOldUsersLayout(c.bytes), c.layout);
    }
}
