/*
 * Tests how the settings file is found and read. A locator INI in the working folder picks the
 * folder of the main INI, LoadSettings fills a workstation's settings from that INI, and
 * SaveSettings writes them back. The fixture gives each test a temporary tree with separate
 * working, documents and config folders, plus one Station whose ws, files and ui members the calls
 * read and write. locate writes a locator only when given non-null bytes. load rewrites the main
 * INI and its arguments every time, so a test may load twice and the second load sees only the
 * second text.
 */
#include "mainwin/settings.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Inside a void helper, a failed ASSERT_TRUE returns from this helper only. The calling test is
// marked failed but keeps running.
void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    Station st;
    // These paths are derived from tmp, which is declared first and so is built before them. SetUp
    // creates only cwd and docs; the expectations for config compare path strings only.
    QString cwd = tmp.filePath("cwd");
    QString docs = tmp.filePath("docs");
    QString config = tmp.filePath("config/norvane");

    void SetUp() override
    {
        QDir().mkpath(cwd);
        QDir().mkpath(docs);
    }
    nv::SettingsLocation locate(const QByteArray &locator)
    {
        // A null QByteArray means no locator file at all. An empty but non-null array would still
        // write an empty file.
        if (!locator.isNull())
            put(cwd + "/NV_CUSTOM.INI", locator);
        // st.files is passed so that the file faults set on the Station also apply while locating.
        return nv::LocateSettingsFile(st.files, cwd, docs, config);
    }
    void load(const QByteArray &ini, const QStringList &args = {}, const QString &user = QString())
    {
        // The main INI always sits at the temporary root, whatever a locator would choose, so load
        // exercises reading and nothing of locating.
        st.ws.iniPath = tmp.filePath("NORVANE.INI");
        put(st.ws.iniPath, ini);
        st.ws.args = args;
        // When a user name is given, it selects which user section is read (see
        // AUserNameArgumentSelectsTheSectionOnly).
        nv::LoadSettings(st.ws, false, user);
    }
};

} // namespace

TEST_F(SettingsTest, LocatingTheSettingsFile)
{
    struct Case { QByteArray locator; QString expected; };
    // An empty INIFolder falls back to the config folder. The word for the documents folder, in
    // either spelling and in any letter case, maps to docs, and a backslash path after it becomes
    // subfolders. Text glued straight to the word is appended with no separator, so the result is
    // docs + "Reports". An absolute folder with a trailing slash is used without doubling the
    // slash.
    const Case cases[] = {
        {QByteArray(), config + "/NORVANE.INI"},                                  // no locator file
        {"[Settings]\r\nINIFolder=\r\n", config + "/NORVANE.INI"},
        {"[Settings]\r\nINIFolder=mydocuments\r\n", docs + "/NORVANE.INI"},
        {"[Settings]\r\nINIFolder=My Documents\\Reports\r\n", docs + "/Reports/NORVANE.INI"},
        {"[SETTINGS]\r\ninifolder=MY DOCUMENTSReports\r\n", docs + "Reports/NORVANE.INI"},
        {"[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.filePath("data")) + "/\r\n",
         tmp.filePath("data") + "/NORVANE.INI"},
    };
    for (const Case &c : cases) {
        // &c - cases is the row index, so a failure names its row.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        // Removed before every row, so that a null locator really leaves no file from the previous
        // row.
        QFile::remove(cwd + "/NV_CUSTOM.INI");
        EXPECT_EQ(locate(c.locator).iniPath, c.expected) << c.locator.constData();
    }
    EXPECT_TRUE(QDir(tmp.filePath("data")).exists()); // a missing INIFolder is created
    // The rows compare paths only. This check shows that locating also made the backslash
    // subfolder under docs.
    EXPECT_TRUE(QDir(docs + "/Reports").exists());
}

TEST_F(SettingsTest, ClientLabelReachesTheVersionText)
{
    // Client is read from the locator's [Settings] section. VersionText puts a non-empty label in
    // parentheses after the version and leaves the parentheses off for an empty one.
    EXPECT_EQ(locate("[Settings]\r\nClient=Tarrowby\r\n").Client, "Tarrowby");
    EXPECT_EQ(nv::VersionText("Tarrowby"), "3.1.7 - 2/24/2008 (Tarrowby)");
    EXPECT_EQ(nv::VersionText(""), "3.1.7 - 2/24/2008");
}

TEST_F(SettingsTest, EveryKeyFromTheUsersSection)
{
    // Version=3.0 makes the user section the source of the keys, so ServerDir=/wrong in [Settings]
    // is not used. That section is named from UserName cut to 16 characters.
    load("[Settings]\r\nVersion=3.0\r\nUserName=RECEPTIONIST-DESK-2\r\nServerDir=/wrong\r\n"
         "[User-RECEPTIONIST-DES]\r\nServerDir=\\\\server\\share\\\r\nLocalDir=/home/r/\r\nMsgTimer=30\r\n"
         "LastFolder=A-VERY-LONG-FOLDER\r\nAutoPopUp=0\r\nBeepOnNew=0\r\nBeepSound=48\r\nUseOutBox=0\r\n"
         "UseInbox=1\r\nUseDeletedBox=0\r\n");
    const nv::TUserSettings &s = st.ws.settings;
    EXPECT_EQ(s.UserName, "RECEPTIONIST-DES"); // 16 characters
    EXPECT_EQ(st.ws.ServerDir, "\\\\server\\share"); // one trailing separator dropped
    // The trailing slash of /home/r/ is dropped as well.
    EXPECT_EQ(st.ws.LocalDir, "/home/r");
    EXPECT_EQ(s.MsgTimer, 30);
    EXPECT_EQ(s.LastFolder, "A-VERY-LONG-FOLDER"); // whole: a cut name names another file
    EXPECT_FALSE(s.AutoPopUp);
    EXPECT_FALSE(s.BeepOnNew);
    EXPECT_EQ(s.BeepSound, 48);
    EXPECT_FALSE(s.UseOutBox);
    EXPECT_TRUE(s.UseInbox);
    EXPECT_FALSE(s.UseDeletedBox);
    EXPECT_FALSE(s.SettingsMissing);
    // Each base name is an underscore, a letter (i, o or d), then the first six characters of the
    // user name; for example RECEPTIONIST-DES gives RECEPT, so _iRECEPT.
    EXPECT_EQ(st.ws.InboxBase, "_iRECEPT");
    EXPECT_EQ(st.ws.OutboxBase, "_oRECEPT");
    EXPECT_EQ(st.ws.DeletedBase, "_dRECEPT");
}

TEST_F(SettingsTest, WithoutVersionEveryKeyComesFromSettings)
{
    // With no Version key, ServerDir and MsgTimer come from [Settings]. The user section named by
    // UserName is not read, even though it holds other values.
    load("[Settings]\r\nUserName=ANN\r\nServerDir=/srv\r\nLocalDir=/loc\r\nMsgTimer=12\r\n"
         "[User-ANN]\r\nServerDir=/other\r\nMsgTimer=99\r\n");
    EXPECT_EQ(st.ws.ServerDir, "/srv");
    EXPECT_EQ(st.ws.settings.MsgTimer, 12);
}

TEST_F(SettingsTest, DirectoriesFallBackToTheirOwnSection)
{
    // The user section has neither directory key, so both come from [Directories], and
    // SettingsMissing stays false.
    load("[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nMsgTimer=20\r\n"
         "[Directories]\r\nServerDir=/net\r\nLocalDir=/here\r\n");
    EXPECT_EQ(st.ws.ServerDir, "/net");
    EXPECT_EQ(st.ws.LocalDir, "/here");
    EXPECT_FALSE(st.ws.settings.SettingsMissing);
    // Only when both are missing from the chosen section.
    load("[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=/mine\r\n"
         "[Directories]\r\nServerDir=/net\r\nLocalDir=/here\r\n");
    // ServerDir is found in the user section, so [Directories] is not read for either key.
    // LocalDir then takes the ERROR default, which sets SettingsMissing.
    EXPECT_EQ(st.ws.ServerDir, "/mine");
    EXPECT_EQ(st.ws.LocalDir, "ERROR");
    EXPECT_TRUE(st.ws.settings.SettingsMissing);
}

TEST_F(SettingsTest, DefaultsAndTheCommandLine)
{
    // An empty INI yields every default. A first argument of lower-case y turns StartMinimized on,
    // and N turns it off on the next load.
    load("", {"y"});
    const nv::TUserSettings &s = st.ws.settings;
    EXPECT_EQ(st.ws.ServerDir, "ERROR");
    EXPECT_EQ(st.ws.LocalDir, "ERROR");
    EXPECT_EQ(s.MsgTimer, 10);
    EXPECT_TRUE(s.AutoPopUp && s.BeepOnNew && s.UseOutBox && s.UseDeletedBox);
    EXPECT_FALSE(s.UseInbox);
    EXPECT_EQ(s.BeepSound, 0);
    EXPECT_TRUE(s.SettingsMissing);
    EXPECT_TRUE(s.StartMinimized);
    load("", {"N"});
    EXPECT_FALSE(st.ws.settings.StartMinimized);
}

TEST_F(SettingsTest, AUserNameArgumentSelectsTheSectionOnly)
{
    // The user argument only selects the section that ServerDir is read from. UserName stays empty
    // because the file has no UserName key, and the settings still count as missing.
    load("[Settings]\r\nVersion=3.0\r\n[User-BOB]\r\nServerDir=/srv\r\nLocalDir=/bob\r\n", {"N", "BOB"}, "BOB");
    EXPECT_EQ(st.ws.ServerDir, "/srv");
    EXPECT_EQ(st.ws.settings.UserName, "");
    EXPECT_TRUE(st.ws.settings.SettingsMissing);
}

TEST_F(SettingsTest, SaveWritesEveryKeyAndLoadsBack)
{
    // Loading an empty INI starts from the defaults; the fields below are then set by hand.
    load("");
    nv::TUserSettings &s = st.ws.settings;
    s.UserName = "ANN";
    st.ws.ServerDir = "/srv/nv";
    st.ws.LocalDir = "/home/ann";
    s.MsgTimer = 7;
    s.LastFolder = "Inbox";
    s.AutoPopUp = false;
    s.BeepSound = 64;
    s.UseInbox = true;
    s.StartMinimized = true;
    nv::SaveSettings(st.ws, false);
    nv::SaveSettings(st.ws, true); // the defaults section too

    // A fresh Station with no arguments reads the saved file, so StartMinimized can only come from
    // what was saved.
    Station other;
    other.ws.iniPath = st.ws.iniPath;
    nv::LoadSettings(other.ws, false);
    EXPECT_EQ(other.ws.settings.UserName, "ANN");
    EXPECT_EQ(other.ws.ServerDir, "/srv/nv");
    EXPECT_EQ(other.ws.LocalDir, "/home/ann");
    EXPECT_EQ(other.ws.settings.MsgTimer, 7);
    EXPECT_EQ(other.ws.settings.LastFolder, "Inbox");
    EXPECT_FALSE(other.ws.settings.AutoPopUp);
    EXPECT_EQ(other.ws.settings.BeepSound, 64);
    EXPECT_TRUE(other.ws.settings.UseInbox);
    EXPECT_TRUE(other.ws.settings.StartMinimized); // no argument to say otherwise
    // SaveSettings wrote a version of 3.0, although the test never set one.
    EXPECT_EQ(other.ws.settings.SettingsVersion, "3.0");

    QFile f(st.ws.iniPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Lines end in CRLF and booleans are written as 0 or 1, the same form the load tests feed in.
    EXPECT_TRUE(text.contains("[User-ANN]\r\n"));
    EXPECT_TRUE(text.contains("AutoPopUp=0\r\n"));
    EXPECT_TRUE(text.contains("UseInbox=1\r\n"));
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsReportedOnceAndKept)
{
    const QByteArray everything = "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=/srv/nv\r\n"
                                  "[User-BOB]\r\nServerDir=/srv/other\r\n";
    // NORVANE.INI is made unreadable through st.files only, while put still writes it with QFile
    // directly.
    st.files.unreadable = {"NORVANE.INI"};
    load(everything);
    // The error names the full path and is shown once, as an error box.
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in LoadSettings(): Unable to read the settings file: \"" +
                                                  st.ws.iniPath + "\"."});
    EXPECT_EQ(st.ui.boxes.at(0).kind, nv::MsgKind::Error);
    EXPECT_TRUE(st.ws.settings.SettingsMissing);

    st.ws.settings.UserName = "ANN";
    // A save after a failed read is expected to leave the file byte for byte as it was, including
    // the other user's section. It must not replace the file with only what was loaded.
    nv::SaveSettings(st.ws, false);
    // Cleared only after the save, so the save ran while reads were still failing.
    st.files.unreadable.clear();
    QFile f(st.ws.iniPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), everything) << "no key and no other user's section lost";
}
