// Start-up without a window: what it decides from the settings, the users
// and groups files and the windows plugged in, and what it leaves on disk.
#include "mainwin/start_up.h"

#include "directory/users_and_groups.h"
#include "support/mailbox_fixture.h"
#include "support/planted_files.h"
#include "support/record_builder.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

using Outcome = StartUpResult::Outcome;

const QString kEnterSettings = QStringLiteral("You must enter the system settings before continuing.");
const QString kSetupUsers = QStringLiteral("You must setup user names before continuing.");
const QString kConvertNow = QStringLiteral(
    "Your Norvane User file must be converted to the new format before you can continue.  Convert it now?");

class StartUpTest : public MailboxFixture {
protected:
    StartUpTest() : MailboxFixture("ANN")
    {
        st.ws.settings.SettingsMissing = false;
        st.ws.settings.LastFolder = "NOTES";
        put(inMailbox("NOTES.mbx"), QByteArray());
        put(inMailbox("WORK.mbx"), QByteArray());
        writeUsers({{"ANN", "1"}, {"BOB", "0"}});
    }

    void writeUsers(const std::vector<std::pair<QByteArray, QByteArray>> &users)
    {
        QByteArray data;
        for (const auto &[name, level] : users)
            data += userRec30({"3.0", name, level, "", "N"}).bytes();
        for (const char *f : {"net/users.dat", "net/newusers.dat", "net/users01.dat", "net/users28.dat"})
            QFile::remove(tmp.filePath(f)); // never written through a link left by another case
        put(tmp.filePath("net/users.dat"), data);
    }
    // Opens, but every read fails with EIO (a damaged disk).
    // The file is there, but every read of it fails.
    void putUnreadable(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(45, 'x'));
        f.close();
        st.files.unreadable.append(QFile::encodeName(path));
    }
    bool stamped() const { return exists(tmp.filePath("net/activity/ANN.dat")); }

    StartUpResult run() { return RunStartUp(st.ws, st.dir, shown, windows); }

    StartUpWindows windows;
};

} // namespace

TEST_F(StartUpTest, SignsInTheRememberedUserAndListsTheFolders)
{
    const StartUpResult r = run();
    EXPECT_EQ(r.outcome, Outcome::Started);
    EXPECT_EQ(r.folders.names, (QStringList{"NOTES", "WORK"}));
    EXPECT_EQ(r.folders.selected, 0);
    EXPECT_EQ(shown.folder, "NOTES");
    EXPECT_EQ(st.dir.CurUserIdx, 0);
    EXPECT_EQ(st.ws.settings.Privilege, "1");
    EXPECT_EQ(r.privileges, privilegesFor("1"));
    EXPECT_FALSE(r.minimize);
    EXPECT_TRUE(stamped());
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(StartUpTest, OurOwnStaleTemporariesAreSweptAndNothingElse)
{
    // What senders and rewrites that were killed midway leave, beside what
    // is not ours to remove or still being written.
    st.clock.set(QDateTime::currentDateTime());
    const QString net = tmp.filePath("net");
    const QString secret = tmp.filePath("home/ann/private.tmq");
    planted::file(secret, "mine");
    struct Entry {
        QString path;
        enum { File, Dir, FullDir, Link } what;
        qint64 age;
        bool swept;
    };
    const Entry entries[] = {
        {inQueue("~t101_0badf00d_1.tmq"), Entry::File, 2 * 3600, true},
        {inQueue("~t101_0badf00d_2.tmq"), Entry::File, 10 * 60, false},      // a send in flight
        {inQueue("~lBOB.m01.tmq"), Entry::Dir, 2 * 3600, true},               // a sender's lock
        {inQueue("~lBOB.m02.tmq"), Entry::FullDir, 2 * 3600, false},          // not empty: not a lock of ours
        {inQueue("~tnotes.txt"), Entry::File, 2 * 3600, false},               // not a temporary name
        {inQueue("~t102_0badf00d_1.tmq"), Entry::Link, 2 * 3600, false},      // a link is never ours
        {inQueue("1234.tms"), Entry::File, 8 * 24 * 3600, false},             // only the check removes those
        {net + "/~t103_0badf00d_1.tmq", Entry::File, 3 * 3600, true},         // a users file rewrite
        {inMailbox("~t104_0badf00d_1.tmq"), Entry::File, 3 * 3600, true},     // a folder rewrite
    };
    for (const Entry &e : entries) {
        switch (e.what) {
        case Entry::File: planted::file(e.path, "partial"); break;
        case Entry::Dir: QDir().mkpath(e.path); break;
        case Entry::FullDir: planted::file(e.path + "/inside", "x"); break;
        case Entry::Link: planted::link(secret, e.path); break;
        }
        planted::age(e.path, e.age);
    }

    EXPECT_EQ(run().outcome, Outcome::Started);
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.path.toStdString());
        EXPECT_EQ(QFileInfo::exists(e.path) || planted::isLink(e.path), !e.swept);
    }
    EXPECT_EQ(planted::contents(secret), "mine");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(StartUpTest, StartsMinimizedOnlyWhenStarted)
{
    st.ws.settings.StartMinimized = true;
    EXPECT_TRUE(run().minimize);

    putUnreadable(tmp.filePath("net/groups.dat"));
    const StartUpResult r = run();
    EXPECT_EQ(r.outcome, Outcome::Closing);
    EXPECT_FALSE(r.minimize);
}

TEST_F(StartUpTest, MissingSettingsOpenTheSettingsWindowFirst)
{
    struct Case {
        const char *what;
        bool fillIn;       // the settings window completes the settings
        Outcome outcome;
    };
    const Case cases[] = {
        {"completed", true, Outcome::Started},
        {"left missing", false, Outcome::Abandoned},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        st.ui.clear();
        QFile::remove(tmp.filePath("net/activity/ANN.dat"));
        st.ws.settings.SettingsMissing = true;
        st.ws.ServerDir = kNotSet;
        st.ws.settings.UserName.clear();
        int opened = 0;
        windows.editSettings = [&] {
            ++opened;
            if (c.fillIn) {
                st.ws.ServerDir = tmp.filePath("net");
                st.ws.settings.UserName = "ANN";
            }
        };
        const StartUpResult r = run();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(st.ws.settings.SettingsMissing, !c.fillIn);
        EXPECT_EQ(stamped(), c.fillIn);
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{kEnterSettings});
    }
}

TEST_F(StartUpTest, MissingSettingsWithoutASettingsWindowAbandon)
{
    st.ws.settings.SettingsMissing = true;
    st.ws.LocalDir = kNotSet;
    EXPECT_EQ(run().outcome, Outcome::Abandoned);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{kEnterSettings});
    EXPECT_FALSE(stamped());
}

TEST_F(StartUpTest, NoUsersOpenTheUsersWindow)
{
    QFile::remove(tmp.filePath("net/users.dat"));
    int opened = 0;
    windows.editUsers = [&] { ++opened; };
    const StartUpResult r = run();
    EXPECT_EQ(r.outcome, Outcome::Started);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{kSetupUsers});
    EXPECT_EQ(r.privileges, Privileges{}); // nobody's level is known: read only
}

TEST_F(StartUpTest, TheLoginDecides)
{
    struct Case {
        const char *user;
        bool accepted;
        int index; // handed to the login
        Outcome outcome;
    };
    const Case cases[] = {
        {"ANN", true, 0, Outcome::Started},
        {"BOB", false, 1, Outcome::Abandoned},
        {"CARL", true, -1, Outcome::Started}, // not in the users file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        st.ws.settings.UserName = c.user;
        std::vector<int> asked;
        windows.loginUser = [&](int index) {
            asked.push_back(index);
            return c.accepted;
        };
        EXPECT_EQ(run().outcome, c.outcome);
        EXPECT_EQ(asked, std::vector<int>{c.index});
        EXPECT_EQ(exists(tmp.filePath(QStringLiteral("net/activity/%1.dat").arg(c.user))), c.accepted);
    }
}

TEST_F(StartUpTest, UsersOrGroupsThatCannotBeLoadedEndTheProgramAfterTheMessage)
{
    struct Case {
        const char *what;
        const char *unreadable;
        int boxes;
    };
    const Case cases[] = {
        {"users", "net/users.dat", 3},   // the conversion question, then both layouts fail
        {"groups", "net/groups.dat", 1}, // the groups file's own message
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeUsers({{"ANN", "1"}});
        QFile::remove(tmp.filePath("net/groups.dat"));
        st.files.unreadable.clear();
        putUnreadable(tmp.filePath(c.unreadable));
        st.ui.clear();
        st.ui.queueAnswer(MsgAnswer::Yes); // convert now (users only)
        int logins = 0;
        windows.loginUser = [&](int) {
            ++logins;
            return true;
        };
        const StartUpResult r = run();
        EXPECT_EQ(r.outcome, Outcome::Closing);
        EXPECT_TRUE(r.folders.names.isEmpty());
        // No login and no presence: a client that neither polls nor ends
        // would show its user as away to everyone while it stays open.
        EXPECT_EQ(logins, 0);
        EXPECT_FALSE(stamped());
        EXPECT_EQ(int(st.ui.boxes.size()), c.boxes);
        st.ui.answers.clear();
    }
}

TEST_F(StartUpTest, ADeclinedUsersFileConversionEndsTheProgram)
{
    putUnreadable(tmp.filePath("net/users.dat"));
    st.ui.queueAnswer(MsgAnswer::No);
    int logins = 0;
    windows.loginUser = [&](int) {
        ++logins;
        return true;
    };
    EXPECT_EQ(run().outcome, Outcome::Abandoned);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{kConvertNow});
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(stamped());
}

TEST(Privileges, OneRuleForEveryWindow)
{
    struct Case {
        const char *level;
        Privileges expected;
    };
    const Case cases[] = {
        {"0", {true, true, true, true}},   // Admin
        {"1", {true, true, false, true}},  // Standard
        {"2", {false, false, false, false}}, // ReadOnly
        {"", {false, false, false, false}},
        {"00", {false, false, false, false}}, // any other value counts as read-only
        {"x", {false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(privilegesFor(c.level), c.expected);
    }
}
