/*
 * Tests of the settings window's logic against an office fixture of three users: showing the
 * settings and the users list, the privilege rule for adding a user, switching user through a
 * login hook, taking a new network directory when its field is left, and SaveAndExit's checks,
 * directory making, profile writing and moving of saved folders. Message boxes land in st.ui,
 * whose answers are queued before the call that asks, and st.files can be told to fail writes to a
 * path. Each test starts with ANN current, as the first test checks.
 */
#include "admin/settings.h"

#include "admin/edit_users.h"
#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "mainwin/login.h"
#include "mainwin/settings.h"
#include "platform/ini_profile.h"
#include "support/office_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace nv;

namespace {

// The three users: ANN at level 1, BOB at level 2 with a password, CAROL at level 0; the switch
// and cancel tests rely on exactly these levels and on BOB alone having a password.
class SettingsWindowTest : public OfficeFixture {
protected:
    SettingsWindowTest()
    {
        writeUsers({{"ANN", "1"}, {"BOB", "2", "pw", "Y"}, {"CAROL", "0"}});
        // Users are loaded before SetCurrentUser so that it has a list to pick the current user
        // from.
        LoadUsers(st.ws, st.dir);
        SetCurrentUser(st.ws, st.dir);
    }
    // Input that passes every SaveAndExit check as it is: the current directories, a frequency of
    // 10 (inside 5..86400) and the current user, so each test changes only the field it is about.
    SettingsInput input() const
    {
        SettingsInput in;
        in.networkDir = st.ws.ServerDir;
        in.localDir = st.ws.LocalDir;
        in.msgFreq = "10";
        in.user = st.dir.CurUserIdx;
        return in;
    }
    // Reads the profile file through the fixture's Files each time, so a test sees what was
    // written to disk.
    QString ini(const QString &section, const QString &key)
    {
        return IniProfile(st.files, st.ws.iniPath).readString(section, key);
    }
};

} // namespace

TEST_F(SettingsWindowTest, ShowsTheSettingsAndTheUsers)
{
    st.ws.settings.MsgTimer = 30;
    st.ws.settings.BeepSound = 48;
    st.ws.settings.UseInbox = true;
    st.ws.settings.UseOutBox = false;
    const SettingsView v = ShowSettings(st.ws, st.dir, true);
    ASSERT_TRUE(v.users);
    EXPECT_EQ(v.users->names, QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_EQ(v.users->current, 0);
    EXPECT_EQ(v.networkDir, std::optional<QString>(netDir()));
    EXPECT_EQ(v.localDir, std::optional<QString>(localDir()));
    EXPECT_EQ(v.msgFreq, "30");
    // Index 2 because the table below puts code 48 third; a code the table lacks, such as 7, shows
    // as index 0.
    EXPECT_EQ(v.soundIndex, 2); // "System Exclamation"
    EXPECT_TRUE(v.useInbox);
    EXPECT_FALSE(v.useOutBox);
    EXPECT_TRUE(st.ui.boxes.empty());

    const int codes[] = {0, 64, 48, 16, 32};
    for (int i = 0; i < kSoundCount; ++i) {
        EXPECT_EQ(soundCode(i), codes[i]);
        EXPECT_EQ(soundIndex(codes[i]), i);
    }
    EXPECT_EQ(soundIndex(7), 0);
}

TEST_F(SettingsWindowTest, WithoutANetworkDirectoryTheUsersListIsEmptied)
{
    // "ERROR" directories leave no users to load: one warning, an empty list, focus on the network
    // field, and neither directory shown.
    st.ws.ServerDir = "ERROR";
    st.ws.LocalDir = "error";
    const SettingsView v = ShowSettings(st.ws, st.dir, true);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(st.ui.boxes[0].text,
              "Norvane was unable to locate a valid Norvane configuration file on your PC and therefore was unable "
              "to load the Users list.  If you first enter or select the 'Network Directory', Norvane will fill the "
              "Users list with the values it finds in that directory.");
    ASSERT_TRUE(v.users);
    EXPECT_TRUE(v.users->names.isEmpty());
    EXPECT_TRUE(st.dir.UsersArr.empty());
    EXPECT_TRUE(v.focusNetworkDir);
    EXPECT_FALSE(v.networkDir);
    EXPECT_FALSE(v.localDir); // "ERROR" in any letter case is not shown
    // With no user at all, somebody has to add the first.
    st.ws.settings.Privilege = "2";
    EXPECT_TRUE(AddUserAllowed(st.ws, st.dir));
}

TEST_F(SettingsWindowTest, AddUserFollowsThePrivilegeRule)
{
    // Only levels "0" and "1" may add; "2", an empty level and an unknown one such as "9" may not.
    for (const char *level : {"0", "1"}) {
        st.ws.settings.Privilege = level;
        EXPECT_TRUE(AddUserAllowed(st.ws, st.dir)) << level;
    }
    for (const char *level : {"2", "", "9"}) {
        st.ws.settings.Privilege = level;
        EXPECT_FALSE(AddUserAllowed(st.ws, st.dir)) << level;
    }
    NewUserValues v;
    v.name = "ZED";
    v.privilege = 2;
    v.password1 = v.password2 = "z";
    // The returned index is 3 because the new user goes after the three already there; it becomes
    // current, its values fill the settings and the box names are built from it ("_oZED"). An
    // empty name is refused with -1.
    EXPECT_EQ(AddUserFromSettings(st.ws, st.dir, v), 3); // appended, not sorted
    EXPECT_EQ(st.dir.CurUserIdx, 3);
    EXPECT_EQ(st.ws.settings.UserName, "ZED");
    EXPECT_EQ(st.ws.settings.Privilege, "2");
    EXPECT_EQ(st.ws.settings.Password, "z");
    EXPECT_EQ(st.ws.OutboxBase, "_oZED");
    v.name.clear();
    EXPECT_EQ(AddUserFromSettings(st.ws, st.dir, v), -1);
}

TEST_F(SettingsWindowTest, SwitchingUserGoesThroughTheLogin)
{
    st.ws.settings.MsgTimer = 12;
    // CAROL's own profile section holds a timer of 45 and her local directory, so a switch to her
    // must load these rather than keep ANN's.
    put(st.ws.iniPath, "[Settings]\r\nVersion=3.0\r\n[User-CAROL]\r\nServerDir=" + netDir().toUtf8() +
                           "\r\nLocalDir=/carol\r\nMsgTimer=45\r\n");
    // A cancelled login: the previous user stays, with his settings.
    std::vector<int> asked;
    // The hook is given the index being switched to; returning false is a cancelled login, and ANN
    // stays with her settings.
    const SwitchUserResult cancelled = SwitchUser(st.ws, st.dir, 2, [&](int i) {
        asked.push_back(i);
        return false;
    });
    EXPECT_FALSE(cancelled.switched);
    EXPECT_EQ(cancelled.current, 0);
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
    // ANN's timer is in her section although the login was cancelled, so her settings are written
    // before the hook runs.
    EXPECT_EQ(ini("User-ANN", "MsgTimer"), "12"); // saved before the login

    // This hook makes the target current itself, as a login does; SwitchUser then loads CAROL's
    // settings, and asked shows one call per switch, each with index 2.
    const SwitchUserResult done = SwitchUser(st.ws, st.dir, 2, [&](int i) {
        asked.push_back(i);
        st.dir.CurUserIdx = i;
        return true;
    });
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    EXPECT_TRUE(done.switched);
    EXPECT_EQ(done.current, 2);
    EXPECT_EQ(st.ws.settings.UserName, "CAROL");
    EXPECT_EQ(st.ws.settings.Privilege, "0");
    EXPECT_EQ(st.ws.LocalDir, "/carol");
    EXPECT_EQ(done.view.msgFreq, "45");
    EXPECT_FALSE(done.view.users); // the users list stays as it is
    EXPECT_EQ(st.ws.DeletedBase, "_dCAROL");

    // Through the real login: a user without a password switches without
    // the dialog; one with a password only past the dialog, here cancelled.
    int dialogs = 0;
    // The real login with a dialog that is always cancelled: BOB, who has a password, reaches the
    // dialog and stays out, while ANN passes without it, so dialogs stays at 1.
    const LoginHook login = [&](int i) {
        return LoginUser(st.ws, st.dir, i, [&](const QStringList &, int) {
                   ++dialogs;
                   return std::optional<LoginAnswer>();
               }) != LoginResult::Cancelled;
    };
    EXPECT_FALSE(SwitchUser(st.ws, st.dir, 1, login).switched);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(SwitchUser(st.ws, st.dir, 0, login).switched);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
    // Without a login nobody is signed in.
    EXPECT_FALSE(SwitchUser(st.ws, st.dir, 2, {}).switched);
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
}

TEST_F(SettingsWindowTest, LeavingTheNetworkDirectoryFieldTakesTheNewDirectory)
{
    const QString other = tmp.filePath("other");
    QDir().mkpath(other);
    // An empty field, "ERROR" in either case, and the current directory in another letter case all
    // count as no change and ask nothing.
    for (const QString &same : {QString(), QString("ERROR"), QString("error"), netDir(), netDir().toUpper()}) {
        EXPECT_EQ(NetworkDirFieldExit(st.ws, st.dir, same).status, NetworkDirExit::Status::Unchanged);
    }
    EXPECT_TRUE(st.ui.boxes.empty());

    // other has no users.dat, so the window offers to create one; No keeps the old directory and
    // writes no file.
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_EQ(NetworkDirFieldExit(st.ws, st.dir, other).status, NetworkDirExit::Status::Declined);
    EXPECT_EQ(st.ws.ServerDir, netDir());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"The network folder you selected does not contain a Users data "
                                                  "file.  Would you like to create one?"});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Confirmation);
    EXPECT_FALSE(exists(other + "/users.dat"));

    st.ui.queueAnswer(MsgAnswer::Yes);
    // The trailing separator is dropped, so ServerDir equals other; Yes creates an empty
    // users.dat, which loads as no users and sets NoUsersFlag.
    const NetworkDirExit taken = NetworkDirFieldExit(st.ws, st.dir, other + "/");
    EXPECT_EQ(taken.status, NetworkDirExit::Status::Loaded);
    EXPECT_EQ(st.ws.ServerDir, other);
    EXPECT_EQ(get(other + "/users.dat"), QByteArray());
    EXPECT_TRUE(taken.users.names.isEmpty());
    EXPECT_TRUE(st.dir.NoUsersFlag);

    // Back to the first directory: its users and groups.
    writeGroup("SALES", {"ANN"});
    const NetworkDirExit back = NetworkDirFieldExit(st.ws, st.dir, netDir());
    EXPECT_EQ(back.status, NetworkDirExit::Status::Loaded);
    EXPECT_EQ(back.users.names, QStringList({"ANN", "BOB", "CAROL"}));
    EXPECT_EQ(back.users.current, 0);
    ASSERT_EQ(st.dir.GroupsArr.size(), 1u);
    EXPECT_EQ(st.dir.GroupsArr[0].GroupName, "SALES");
}

TEST_F(SettingsWindowTest, AUsersFileThatCannotBeCreatedIsSaidAndTheDirectoryStillTaken)
{
    const QString other = tmp.filePath("other");
    QDir().mkpath(other);
    // Writes to other/users.dat fail: the error is shown, yet the directory is still taken as
    // Loaded.
    st.files.failPathContaining = "other/users.dat";
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(NetworkDirFieldExit(st.ws, st.dir, other).status, NetworkDirExit::Status::Loaded);
    EXPECT_EQ(st.ui.texts().back(), "Error encountered in EditSettingsForm.NetworkDirFieldExit(): Unable to write "
                                    "users.dat file.  Data was not saved.");
    EXPECT_EQ(st.ws.ServerDir, other);
}

TEST_F(SettingsWindowTest, SaveAndExitAppliesAndSavesEveryValue)
{
    const QString net2 = tmp.filePath("srv/nv");
    const QString local2 = tmp.filePath("home/ann");
    SettingsInput in = input();
    // One trailing separator of each kind, both dropped; neither directory exists yet, so saving
    // must make them along with queue/ and mailbox/.
    in.networkDir = net2 + "\\";
    in.localDir = local2 + "/";
    in.msgFreq = "5";
    in.user = 2;
    in.autoPopUp = false;
    in.beepOnNew = false;
    in.useOutBox = false;
    in.useInbox = true;
    in.useDeletedBox = false;
    in.startMinimized = true;
    in.soundIndex = 3;
    // The local directory changed, so the one box is the offer to move the saved folders, declined
    // here.
    st.ui.queueAnswer(MsgAnswer::No); // the saved folders stay where they are
    const SaveAndExitResult r = SaveAndExit(st.ws, st.dir, in, false, false);
    EXPECT_EQ(r.status, SaveAndExitResult::Status::Closed);
    EXPECT_EQ(r.networkDir, net2); // the field shows it without the separator
    EXPECT_EQ(r.localDir, local2);
    EXPECT_TRUE(QDir(net2 + "/queue").exists());
    EXPECT_TRUE(QDir(local2 + "/mailbox").exists());
    EXPECT_EQ(st.ws.ServerDir, net2);
    EXPECT_EQ(st.ws.LocalDir, local2);
    const TUserSettings &s = st.ws.settings;
    EXPECT_EQ(s.UserName, "CAROL");
    EXPECT_EQ(s.Privilege, "0");
    EXPECT_EQ(st.ws.InboxBase, "_iCAROL");
    EXPECT_EQ(s.MsgTimer, 5);
    EXPECT_FALSE(s.AutoPopUp || s.BeepOnNew || s.UseOutBox || s.UseDeletedBox);
    EXPECT_TRUE(s.UseInbox && s.StartMinimized);
    // Sound index 3 is saved as code 16, the fourth entry of the table in the first test.
    EXPECT_EQ(s.BeepSound, 16);

    EXPECT_EQ(ini("Settings", "UserName"), "CAROL");
    EXPECT_EQ(ini("User-CAROL", "ServerDir"), net2);
    EXPECT_EQ(ini("User-CAROL", "BeepSound"), "16");
    EXPECT_EQ(ini("User-CAROL", "StartMinimized"), "1");
    // The fourth argument is false, so the defaults section is left as it was and only the user's
    // section gets the values.
    EXPECT_EQ(ini("Settings", "ServerDir"), ""); // not the defaults
    EXPECT_EQ(st.ui.boxes.size(), 1u);
}

TEST_F(SettingsWindowTest, TheCheckFrequency)
{
    // The bounds are 5 and 86400, both accepted, and spaces around the number are allowed; "-1"
    // gets the invalid message like empty, non-numeric and too-long text, while "-3" gets the
    // lower-bound one.
    const struct {
        const char *text;
        QString box; // empty: accepted
    } cases[] = {
        {"4", "Error in SaveAndExit(): Message Check Frequency must be at least 5 seconds."},
        {"-3", "Error in SaveAndExit(): Message Check Frequency must be at least 5 seconds."},
        {"5", {}},
        {" 60 ", {}},
        {"86400", {}},
        {"86401", "Error in SaveAndExit(): Message Check Frequency must be at most 86400 seconds (one day)."},
        {"-1", "Error in SaveAndExit(): Invalid Message Check Frequency!"},
        {"", "Error in SaveAndExit(): Invalid Message Check Frequency!"},
        {"ten", "Error in SaveAndExit(): Invalid Message Check Frequency!"},
        {"99999999999", "Error in SaveAndExit(): Invalid Message Check Frequency!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        st.ui.clear();
        st.ws.settings.MsgTimer = 10;
        SettingsInput in = input();
        in.msgFreq = c.text;
        const SaveAndExitResult r = SaveAndExit(st.ws, st.dir, in, false, false);
        if (c.box.isEmpty()) {
            EXPECT_EQ(r.status, SaveAndExitResult::Status::Closed);
            EXPECT_TRUE(st.ui.boxes.empty());
            // An accepted value is the trimmed text as a number; a refused one leaves the timer at
            // 10 and puts focus back on the field.
            EXPECT_EQ(st.ws.settings.MsgTimer, QString(c.text).trimmed().toInt());
        } else {
            EXPECT_EQ(r.status, SaveAndExitResult::Status::KeptOpen);
            EXPECT_EQ(r.focus, SaveAndExitResult::Field::MsgFreq);
            EXPECT_EQ(st.ui.texts(), std::vector<QString>{c.box});
            EXPECT_EQ(st.ws.settings.MsgTimer, 10);
        }
    }
}

TEST_F(SettingsWindowTest, NothingIsSavedWithoutBothDirectoriesAndAUser)
{
    // Each case lacks one item; a user index of -1 or 3, past the three users, counts as no user.
    const struct {
        const char *what;
        QString net, local;
        int user;
        SaveAndExitResult::Field focus;
        QString box;
    } cases[] = {
        {"network", "", tmp.filePath("newlocal"), 0, SaveAndExitResult::Field::NetworkDir,
         "Error in SaveAndExit(): The Network Directory has not been entered.  Nothing was saved."},
        {"local", tmp.filePath("newnet"), "", 0, SaveAndExitResult::Field::LocalDir,
         "Error in SaveAndExit(): The Local Directory has not been entered.  Nothing was saved."},
        {"user", tmp.filePath("newnet"), tmp.filePath("newlocal"), -1, SaveAndExitResult::Field::UserList,
         "Error in SaveAndExit(): No Current User has been chosen.  Choose one, or add one with \"Add User\".  "
         "Nothing was saved."},
        {"user past the list", tmp.filePath("newnet"), tmp.filePath("newlocal"), 3, SaveAndExitResult::Field::UserList,
         "Error in SaveAndExit(): No Current User has been chosen.  Choose one, or add one with \"Add User\".  "
         "Nothing was saved."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        st.ui.clear();
        SettingsInput in = input();
        in.networkDir = c.net;
        in.localDir = c.local;
        in.user = c.user;
        const SaveAndExitResult r = SaveAndExit(st.ws, st.dir, in, false, true);
        EXPECT_EQ(r.status, SaveAndExitResult::Status::KeptOpen);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{c.box});
        // Nothing is written or made on refusal: no profile, neither new directory, and the old
        // directory and user stay.
        EXPECT_FALSE(exists(st.ws.iniPath));
        EXPECT_FALSE(exists(tmp.filePath("newnet")));
        EXPECT_FALSE(exists(tmp.filePath("newlocal")));
        EXPECT_EQ(st.ws.ServerDir, netDir());
        EXPECT_EQ(st.ws.settings.UserName, "ANN");
    }
}

TEST_F(SettingsWindowTest, DirectoriesThatCannotBeMadeKeepTheWindowOpen)
{
    // A plain file stands where a directory must go, so making a directory beneath it fails and
    // the field it came from gets focus.
    put(tmp.filePath("afile"), "x");
    const struct {
        QString net, local;
        QString box;
        SaveAndExitResult::Field focus;
    } cases[] = {
        {tmp.filePath("afile/net"), localDir(), "Error in SaveAndExit(): Unable to create Network directory!",
         SaveAndExitResult::Field::NetworkDir},
        {netDir(), tmp.filePath("afile/local"), "Error in SaveAndExit(): Unable to create Local directory!",
         SaveAndExitResult::Field::LocalDir},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        st.ui.clear();
        SettingsInput in = input();
        in.networkDir = c.net;
        in.localDir = c.local;
        const SaveAndExitResult r = SaveAndExit(st.ws, st.dir, in, false, false);
        EXPECT_EQ(r.status, SaveAndExitResult::Status::KeptOpen);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{c.box});
        EXPECT_FALSE(exists(st.ws.iniPath));
    }
    QDir().mkpath(tmp.filePath("net2"));
    // A file named queue blocks the queue directory after the network directory itself is fine.
    put(tmp.filePath("net2/queue"), "a file where the queue goes");
    SettingsInput in = input();
    in.networkDir = tmp.filePath("net2");
    st.ui.clear();
    EXPECT_EQ(SaveAndExit(st.ws, st.dir, in, false, false).status, SaveAndExitResult::Status::KeptOpen);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in SaveAndExit(): Unable to create Queue directory!"});
}

TEST_F(SettingsWindowTest, SavingAsTheDefaultsKeepsTheWindowOpen)
{
    SettingsInput in = input();
    in.msgFreq = "20";
    // The fourth argument true saves to the defaults section only, leaving ANN's section empty,
    // and keeps the window open.
    const SaveAndExitResult r = SaveAndExit(st.ws, st.dir, in, true, false);
    EXPECT_EQ(r.status, SaveAndExitResult::Status::DefaultsSaved);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Default settings have been updated."});
    EXPECT_EQ(ini("Settings", "MsgTimer"), "20");
    EXPECT_EQ(ini("User-ANN", "MsgTimer"), "");

    // Loaded back as the window's "Load Default Settings" does.
    st.ws.settings.MsgTimer = 99;
    // The defaults are read back into the settings, so the timer of 99 is replaced by the saved
    // 20.
    LoadSettings(st.ws, true);
    EXPECT_EQ(ShowSettings(st.ws, st.dir, false).msgFreq, "20");
}

TEST_F(SettingsWindowTest, AnAddedUserIsWrittenWithTheSettings)
{
    NewUserValues v;
    v.name = "ZED";
    // The added user lives only in memory until SaveAndExit writes users.dat, where it is the
    // fourth and last row.
    AddUserFromSettings(st.ws, st.dir, v);
    SettingsInput in = input();
    in.user = 3;
    ASSERT_EQ(SaveAndExit(st.ws, st.dir, in, false, true).status, SaveAndExitResult::Status::Closed);
    const auto file = usersFile();
    ASSERT_EQ(file.size(), 4u);
    EXPECT_EQ(file[3][0], "ZED");
    EXPECT_EQ(ini("Settings", "UserName"), "ZED");
}

TEST_F(SettingsWindowTest, ChangingTheLocalDirectoryMovesTheSavedFoldersWhenAsked)
{
    // WORK's records name texts 1 and 2, KEEP's names text 10, and loose.tms is named by no
    // record.
    writeFolder("WORK.mbx", {"one\r\n", "two\r\n"}, 1);
    writeFolder("KEEP.mbx", {"kept\r\n"}, 10);
    put(inMailbox("loose.tms"), "no record names it");
    const QString local2 = tmp.filePath("local2");
    // KEEP's name is taken there: it stays, and its text file with it.
    QDir().mkpath(local2 + "/mailbox");
    put(local2 + "/mailbox/KEEP.mbx", "theirs");

    SettingsInput in = input();
    in.localDir = local2;
    st.ui.queueAnswer(MsgAnswer::Yes);
    // After Yes, WORK, its texts and loose.tms move; KEEP, whose name is taken at the target,
    // stays with its text 10, and the file already there is left as it was.
    ASSERT_EQ(SaveAndExit(st.ws, st.dir, in, false, false).status, SaveAndExitResult::Status::Closed);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"You have changed the local directory setting for this user.  "
                                                  "Would you like to move the saved messages folders from '" +
                                                  localDir() + "' to '" + local2 + "'?"});
    EXPECT_EQ(names(local2 + "/mailbox"), QStringList({"1.tms", "2.tms", "KEEP.mbx", "WORK.mbx", "loose.tms"}));
    EXPECT_EQ(get(local2 + "/mailbox/KEEP.mbx"), "theirs");
    EXPECT_EQ(names(mailboxDir()), QStringList({"10.tms", "KEEP.mbx"}));
    EXPECT_EQ(st.ws.LocalDir, local2);
}

TEST_F(SettingsWindowTest, NoToMovingStillSavesTheNewDirectory)
{
    // No leaves the folders in place, but the new directory is still saved and its empty mailbox/
    // made.
    writeFolder("WORK.mbx", {"one\r\n"}, 1);
    SettingsInput in = input();
    in.localDir = tmp.filePath("local2");
    st.ui.queueAnswer(MsgAnswer::No);
    ASSERT_EQ(SaveAndExit(st.ws, st.dir, in, false, false).status, SaveAndExitResult::Status::Closed);
    EXPECT_EQ(names(mailboxDir()), QStringList({"1.tms", "WORK.mbx"}));
    EXPECT_TRUE(names(tmp.filePath("local2/mailbox")).isEmpty());
    EXPECT_EQ(ini("User-ANN", "LocalDir"), tmp.filePath("local2"));
}

TEST_F(SettingsWindowTest, CancelBringsBackTheUserAndTheListsOfItsDirectory)
{
    // ANN's saved profile is what a cancel restores from.
    put(st.ws.iniPath, "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=" + netDir().toUtf8() +
                           "\r\nLocalDir=" + localDir().toUtf8() + "\r\n");
    writeGroup("SALES", {"ANN"});
    // The window looked at another network directory, whose users it loaded.
    const QString other = tmp.filePath("other");
    QDir().mkpath(other);
    // The window has moved to a directory whose only user is ZED and which has no groups.
    put(other + "/users.dat", userRec30({"3.0", "ZED", "0", "", "N"}).bytes());
    ASSERT_EQ(NetworkDirFieldExit(st.ws, st.dir, other).status, NetworkDirExit::Status::Loaded);
    ASSERT_EQ(st.dir.UsersArr.size(), 1u);
    ASSERT_TRUE(st.dir.GroupsArr.empty());
    st.ws.settings.Privilege = "2";

    // Closing without saving returns to ANN: her network directory, its three users and one group
    // are loaded again, she is current at index 0, and her level "1" replaces the "2" set above.
    SettingsWindowClosed(st.ws, st.dir, false, "ANN");
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
    EXPECT_EQ(st.ws.ServerDir, netDir());
    EXPECT_EQ(st.ws.OutboxBase, "_oANN");
    ASSERT_EQ(st.dir.UsersArr.size(), 3u); // the users of ANN's directory, not ZED's
    EXPECT_EQ(st.dir.CurUserIdx, 0);
    EXPECT_EQ(st.ws.settings.Privilege, "1"); // ANN's level, found again
    ASSERT_EQ(st.dir.GroupsArr.size(), 1u);
}
