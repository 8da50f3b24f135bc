/*
 * Drives the main window against a workstation built on disk in a temporary directory. Each test
 * writes settings, users, folder and queue files, constructs the window from the station's
 * workstation and directory objects, and runs start-up. The station's UI object records message
 * boxes, modal windows, help requests, beeps and flashes, and answers questions from a queue, so
 * tests check what was shown as well as what ended up on disk. Most polls are triggered by calling
 * Timer1Timer or Timer2Timer directly; a few tests let the timer run.
 */
#include "directory/user_rec.h"
#include "mainwin/nv_main_form.h"
#include "mainwin/qt_msg_grid.h"
#include "platform/ini_profile.h"
#include "reading/read_msg_form.h"
#include "store/msg_info_rec.h"
#include "support/grid_cells.h"
#include "support/workstation.h"
#include "window_checks.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// An ASSERT inside a void helper ends only this helper, not the calling test.
void put(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A workstation whose working directory holds NV_CUSTOM.INI pointing at its own NORVANE.INI.
class MainFormTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString oldCwd = QDir::currentPath();
    Station st;
    std::unique_ptr<nv::TNvMainForm> form;

    void SetUp() override
    {
        // Keeps per-user configuration inside the temporary directory.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        QDir().mkpath(tmp.filePath("net/queue"));
        QDir().mkpath(tmp.filePath("local/mailbox"));
        QDir::setCurrent(tmp.path());
        // Default users, both without passwords so start-up needs no login: the remembered user at
        // level 1 and a second user at level 0.
        writeUsers({{"ANN", "1"}, {"BOB", "0"}});
    }
    void TearDown() override
    {
        // The window goes before the working directory is restored, because destroying it writes
        // the settings file.
        form.reset();
        QDir::setCurrent(oldCwd);
    }
    // client fills the custom file's Client key, which is empty by default. extra is raw INI text
    // appended after the user's section, so a bare key such as LastFolder=NOTES lands in that
    // section, while a text beginning with a header starts a new section.
    void writeSettings(const QByteArray &client = QByteArray(), const QByteArray &extra = QByteArray())
    {
        put(tmp.filePath("NV_CUSTOM.INI"), "[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.path()) +
                                               "\r\nClient=" + client + "\r\n");
        put(tmp.filePath("NORVANE.INI"), "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n[User-ANN]\r\nServerDir=" +
                                             QFile::encodeName(tmp.filePath("net")) + "\r\nLocalDir=" +
                                             QFile::encodeName(tmp.filePath("local")) + "\r\n" + extra);
    }
    void writeUsers(const std::vector<std::pair<const char *, const char *>> &users)
    {
        QByteArray data;
        for (auto [name, level] : users) {
            nv::TUserRec u;
            u.UserName = name;
            u.Privilege = level;
            u.UsePassword = "N";
            data += nv::encodeUserRec(u);
        }
        put(tmp.filePath("net/users.dat"), data);
    }
    nv::TNvMainForm &make()
    {
        form = std::make_unique<nv::TNvMainForm>(st.ws, st.dir);
        return *form;
    }
    // Searches only the main window's children; a missing name gives null.
    template <class T> T *find(const char *name) { return form->findChild<T *>(QString::fromLatin1(name)); }
    // The folder NOTES with messages from A, B and C, newest first, shown at start.
    void writeNotesOfThree();
    // The window made, shown, started up and in front, its poll held off.
    void startActive()
    {
        make();
        form->show();
        form->runStartUp();
        form->activateWindow();
        // Key clicks reach the focused widget only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Stopped after start-up so that no poll runs between the test's key presses.
        form->Timer1->stop();
    }
    QString ini(const char *section, const char *key)
    {
        // Reads the settings file from disk through the station's file layer, so a check sees what
        // was written rather than what the window holds in memory.
        return nv::IniProfile(st.files, tmp.filePath("NORVANE.INI")).readString(section, key);
    }
};

} // namespace

// After a plain start-up, this checks the button and menu captions with their mnemonics, the
// read-only user name, the version label, the caption, and the four-column message list with its
// headings and tooltips.
TEST_F(MainFormTest, ControlsAndMenusCarryTheirNamesAndCaptions)
{
    writeSettings();
    make().runStartUp();
    const std::pair<const char *, const char *> buttons[] = {
        {"CreateBtn", "&Create"}, {"PhoneMsgBtn", "&Phone Msg"}, {"GetBtn", "&Inbox"}, {"MinimizeBtn", "&Minimize"}};
    for (auto [name, caption] : buttons) {
        SCOPED_TRACE(name);
        auto *b = find<QToolButton>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), caption);
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    EXPECT_EQ(find<QPushButton>("ReadMsgBtn")->text(), "&Read");
    EXPECT_EQ(find<QPushButton>("DelMsgBtn")->text(), "&Delete");
    EXPECT_EQ(find<QLabel>("Label1")->text(), "Messages for:");
    EXPECT_EQ(find<QLineEdit>("YourNameFld")->text(), "ANN");
    EXPECT_TRUE(find<QLineEdit>("YourNameFld")->isReadOnly());
    EXPECT_EQ(find<QLabel>("VersionFld")->text(), "3.1.7 - 2/24/2008");
    EXPECT_EQ(form->windowTitle(), "Norvane");

    const std::pair<const char *, const char *> items[] = {
        {"Minimize1", "&Minimize"}, {"Exit1", "E&xit"},      {"Create1", "&Create"},
        {"Get1", "&Get"},           {"ExportFolder1", "&Export Folder"}, {"ImportFolder1", "&Import Folder"},
        {"Users1", "&Users"},       {"Groups1", "&Groups"},  {"Settings1", "&Settings"},
        {"Folders1", "Folders"},    {"Help2", "&Help"},      {"About1", "&About"}};
    for (auto [name, caption] : items) {
        SCOPED_TRACE(name);
        auto *a = find<QAction>(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), caption);
    }
    // Export Folder starts disabled.
    EXPECT_FALSE(find<QAction>("ExportFolder1")->isEnabled());

    auto *grid = find<QTableView>("gridList");
    ASSERT_EQ(grid->model()->columnCount(), 4);
    const QStringList heads = {"!", "Received", "From", "Message"};
    const QStringList hints = {"Urgent!", "Date and time message was received", "Message sent from", "Message"};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid_cells::heading(grid, c), heads[c]);
        EXPECT_EQ(grid_cells::hint(grid, c), hints[c]);
    }
    EXPECT_EQ(grid_cells::rows(grid), 1); // an empty folder shows one empty row
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_FALSE(form->startUpAbandoned());
    // A clean start shows no box, is not abandoned and leaves the poll running.
    EXPECT_TRUE(form->Timer1->isActive());
}

// A client name in the custom settings file is appended in parentheses to the version, both in the
// label and in the About box.
TEST_F(MainFormTest, ClientLabelAndTheAboutBox)
{
    writeSettings("Tarrowby");
    make().runStartUp();
    EXPECT_EQ(find<QLabel>("VersionFld")->text(), "3.1.7 - 2/24/2008 (Tarrowby)");
    form->showAbout();
    ASSERT_EQ(st.ui.modalShown, (std::vector<QString>{"AboutBox"}));
    auto *box = find<QDialog>("AboutBox");
    EXPECT_EQ(box->findChild<QLabel *>("VersionField")->text(), "3.1.7 - 2/24/2008 (Tarrowby)");
    EXPECT_EQ(box->findChild<QLabel *>("ProductName")->text(), "Norvane");
    EXPECT_EQ(box->findChild<QPushButton *>("OKButton")->text(), "&OK");
}

// Only the custom file is written, so the main settings file is missing. Start-up asks for
// settings, the settings window is cancelled, a second box reports the missing configuration file,
// and start-up is abandoned with the poll off.
TEST_F(MainFormTest, MissingSettingsAbandonStartUpAndStillSaveOnTheWayOut)
{
    put(tmp.filePath("NV_CUSTOM.INI"), "[Settings]\r\nINIFolder=" + QFile::encodeName(tmp.path()) + "\r\n");
    make().runStartUp(); // the settings window opens, and is cancelled
    ASSERT_EQ(st.ui.boxes.size(), 2u);
    EXPECT_EQ(st.ui.boxes[0].text, "You must enter the system settings before continuing.");
    EXPECT_EQ(st.ui.boxes[0].kind, nv::MsgKind::Plain);
    EXPECT_TRUE(st.ui.boxes[1].text.startsWith("Norvane was unable to locate a valid Norvane configuration file"));
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"EditSettingsForm"});
    EXPECT_TRUE(form->startUpAbandoned());
    EXPECT_FALSE(form->Timer1->isActive());
    form.reset();
    EXPECT_EQ(ini("Settings", "Version"), "3.0");
    // Destroying the window still writes the settings file. The section for an empty user name
    // holds ERROR as its server directory.
    EXPECT_EQ(ini("User-", "ServerDir"), "ERROR");
}

// Closing asks for confirmation first. The queued No keeps the window open with the poll running,
// and a Yes given through Exit hides it.
TEST_F(MainFormTest, ClosingAsksFirstAndNoKeepsPolling)
{
    writeSettings();
    make().runStartUp();
    form->show();
    st.ui.queueAnswer(nv::MsgAnswer::No);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text,
              "If you exit, you will not be notified of the receipt of new messages.  Exit anyway?");
    EXPECT_EQ(st.ui.boxes[0].kind, nv::MsgKind::Confirmation);
    EXPECT_EQ(st.ui.boxes[0].buttons, nv::MsgButtons::YesNo);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Timer1->isActive());

    st.ui.queueAnswer(nv::MsgAnswer::Yes);
    find<QAction>("Exit1")->trigger();
    EXPECT_FALSE(form->isVisible());
    form.reset(); // destroying the window saves the settings
    // The file never set UseOutBox, so the 1 written here comes from the window's own settings.
    EXPECT_EQ(ini("User-ANN", "UseOutBox"), "1");
}

// Only level 0 sees Users and Groups; 1, 2 and the unknown x all hide them.
TEST_F(MainFormTest, PrivilegesShowAndHideCommands)
{
    writeSettings();
    make().runStartUp();
    for (const char *level : {"0", "1", "2", "x"}) {
        SCOPED_TRACE(level);
        st.ws.settings.Privilege = level;
        form->SetPrivileges();
        const bool admin = QString(level) == "0";
        EXPECT_EQ(find<QAction>("Users1")->isVisible(), admin) << level;
        EXPECT_EQ(find<QAction>("Groups1")->isVisible(), admin) << level;
    }
}

// At an outer size of 489 by 421 the resize rules put each control at a fixed x and make the list
// 344 wide. The outer size is written to the frmMain section straight away.
TEST_F(MainFormTest, ResizeRulesPlaceTheControlsAndRememberTheSize)
{
    writeSettings();
    make();
    form->resizeOuter(489, 421);
    form->applyResizeRules();
    EXPECT_EQ(find<QToolButton>("CreateBtn")->x(), 70);
    EXPECT_EQ(find<QToolButton>("PhoneMsgBtn")->x(), 160);
    EXPECT_EQ(find<QToolButton>("GetBtn")->x(), 250);
    EXPECT_EQ(find<QToolButton>("MinimizeBtn")->x(), 340);
    EXPECT_EQ(find<QPushButton>("ReadMsgBtn")->x(), 315);
    EXPECT_EQ(find<QPushButton>("DelMsgBtn")->x(), 395);
    EXPECT_EQ(find<QLabel>("Label1")->x(), 125);
    EXPECT_EQ(find<QLineEdit>("YourNameFld")->x(), 225);
    auto *grid = find<nv::MsgGrid>("gridList");
    EXPECT_EQ(grid->width(), 344);
    EXPECT_EQ(ini("frmMain", "Width"), "489");
    EXPECT_EQ(ini("frmMain", "Height"), "421");

    // A wider window shares its width out by the rule: 12, then 418 (455 -
    // 37) as 0.343 : 0.188, the name never narrower than it needs, and the
    // message takes the rest.
    form->resizeOuter(600, 421);
    form->applyResizeRules();
    // Widening the window by 111 (489 to 600) widens the list by the same 111 (344 to 455).
    ASSERT_EQ(grid->width(), 455);
    EXPECT_EQ(grid->columnWidth(0), 12);
    EXPECT_EQ(grid->columnWidth(1), std::max(143, grid->minimumDateWidth()));
    EXPECT_EQ(grid->columnWidth(2), std::max(79, grid->minimumNameWidth()));
    // The message column takes what is left inside the frame: 455, minus both frame edges, minus
    // the urgent column's 12, minus the date and name columns.
    EXPECT_EQ(grid->columnWidth(3), 455 - 2 * grid->frameWidth() - 12 - grid->columnWidth(1) - grid->columnWidth(2));
    EXPECT_EQ(ini("frmMain", "Width"), "600");
}

TEST_F(MainFormTest, EveryControlIsWholeAtTheDefaultAndTheSmallestSize)
{
    // Stored far too small, the window comes up at its smallest size, where
    // every control is still whole and the version stays clear of Read.
    writeSettings({}, "[frmMain]\r\nHeight=120\r\nWidth=180\r\n");
    make();
    form->show();
    form->runStartUp();
    QCoreApplication::processEvents();
    // A stored size smaller than the minimum comes up at exactly the minimum.
    EXPECT_EQ(form->size(), form->minimumSize());
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "smallest";
    auto *grid = find<nv::MsgGrid>("gridList");
    // Even at the smallest size the message column keeps at least kMinMessageWidth.
    EXPECT_GE(grid->columnWidth(3), nv::MsgGrid::kMinMessageWidth);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the columns fit the list";
    // Room for the header and four rows of 20 pixels.
    EXPECT_GE(grid->height(), grid->horizontalHeader()->height() + 4 * 20) << "four rows show";

    form->resizeOuter(380, 300); // where the version once covered Read
    QCoreApplication::processEvents();
    // 380 by 300 is clamped to the minimum as well.
    EXPECT_EQ(form->size(), form->minimumSize());
    form->resizeOuter(489, 421);
    QCoreApplication::processEvents();
    // Returning to the default size is not clamped.
    EXPECT_EQ(form->outerSize(), QSize(489, 421));
    EXPECT_EQ(controlsOutOfSight(form.get()), QStringList()) << "default";
}

TEST_F(MainFormTest, StoredColumnWidthsStandAndNeverCutADateOrAName)
{
    // Widths from the file stand until the user resizes the window; a width
    // too narrow for a full date and time or a 16-character name is raised.
    writeSettings({}, "[frmMain]\r\nHeight=500\r\nWidth=600\r\ngridList.Col1Width=30\r\n"
                      "gridList.Col2Width=180\r\n");
    make();
    EXPECT_EQ(form->outerSize(), QSize(600, 500));
    auto *grid = find<nv::MsgGrid>("gridList");
    // The urgent column keeps 12 whatever is stored. The stored date width of 30 is raised to the
    // minimum date width, while the stored 180 for the name column stands.
    EXPECT_EQ(grid->columnWidth(0), 12);
    EXPECT_EQ(grid->columnWidth(1), grid->minimumDateWidth());
    EXPECT_EQ(grid->columnWidth(2), 180);
    form->show();
    form->runStartUp();
    QCoreApplication::processEvents();
    // Running the rules again right after the first layout must not overwrite the stored widths.
    form->applyResizeRules();
    EXPECT_EQ(grid->columnWidth(2), 180) << "the first layout keeps the stored width";

    const QFontMetrics fm(grid->font());
    // Both minimums are measured with the list's own font: one against a full date and time, the
    // other against a 16-character name.
    EXPECT_GE(grid->minimumDateWidth(), fm.horizontalAdvance("12/28/2008 23:58:59"));
    EXPECT_GE(grid->minimumNameWidth(), fm.horizontalAdvance("RECEPTIONDESK-01"));
    // A real resize afterwards lets the rules recompute the widths, still never below those
    // minimums.
    form->resizeOuter(520, 500);
    QCoreApplication::processEvents();
    EXPECT_GE(grid->columnWidth(1), grid->minimumDateWidth());
    EXPECT_GE(grid->columnWidth(2), grid->minimumNameWidth());
}

namespace {

// Encodes one record addressed to the remembered user. In the start-up test, the record with
// urgent 1 shows "!" in the first column and the one with 2 shows an empty cell.
QByteArray record(const char *from, const char *sentAt, int urgent, const char *textFile)
{
    nv::TMsgInfoRec r;
    r.FromUser = from;
    r.ToUser = "ANN";
    r.SentAt = sentAt;
    r.Urgent = urgent;
    r.TextFileName = textFile;
    return nv::encodeMsgInfoRec(r);
}

void MainFormTest::writeNotesOfThree()
{
    // LastFolder goes into the user's section, so NOTES is the folder shown at start.
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"), record("A", "2008/01/03 00:00:00", 2, "1.tms") +
                                                     record("B", "2008/01/02 00:00:00", 2, "2.tms") +
                                                     record("C", "2008/01/01 00:00:00", 2, "3.tms"));
    for (const char *t : {"1.tms", "2.tms", "3.tms"})
        put(tmp.filePath(QString("local/mailbox/") + t), "text\r\n");
}

} // namespace

TEST_F(MainFormTest, StartUpListsFoldersAndTheMessagesOfTheLastFolder)
{
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"),
        record("BOB", "2008/02/24 09:05:00", 2, "1.tms") + record("CAROL", "2008/12/01 17:30:00", 1, "2.tms"));
    put(tmp.filePath("local/mailbox/1.tms"), "Lunch at noon?\r\nBob\r\n");
    put(tmp.filePath("local/mailbox/2.tms"), "Call the bank\r\n");
    put(tmp.filePath("local/mailbox/_oANN.mbx"), "");
    put(tmp.filePath("local/mailbox/_iANN.mbx"), ""); // the read-inbox is never listed
    make().runStartUp();

    auto *folders = find<QListWidget>("FolderList");
    QStringList names;
    for (int i = 0; i < folders->count(); ++i)
        names << folders->item(i)->text();
    EXPECT_TRUE(names.contains("NOTES"));
    EXPECT_TRUE(names.contains("Outbox"));
    EXPECT_FALSE(names.contains("_iANN"));
    EXPECT_EQ(folders->currentItem()->text(), "NOTES");

    auto *grid = find<QTableView>("gridList");
    ASSERT_EQ(grid_cells::rows(grid), 2);
    EXPECT_EQ(grid_cells::text(grid, 0, 0), "!"); // newest first
    // Stored times are year first; the list shows them month first.
    EXPECT_EQ(grid_cells::text(grid, 0, 1), "12/01/2008 17:30:00");
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "CAROL");
    EXPECT_EQ(grid_cells::text(grid, 0, 3), "Call the bank");
    EXPECT_EQ(grid_cells::text(grid, 1, 0), "");
    // Only the first line of a message's text file is shown, even when the file holds more lines.
    EXPECT_EQ(grid_cells::text(grid, 1, 3), "Lunch at noon?");

    // Choosing another folder shows its messages; an empty one shows one empty row.
    auto *outbox = folders->findItems("Outbox", Qt::MatchExactly).value(0);
    ASSERT_NE(outbox, nullptr);
    folders->setCurrentItem(outbox);
    // setCurrentItem does not emit itemClicked, so the click is emitted by hand. Choosing a folder
    // saves it as LastFolder.
    emit folders->itemClicked(outbox);
    EXPECT_EQ(st.ws.settings.LastFolder, "Outbox");
    EXPECT_EQ(grid_cells::rows(grid), 1);
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "");

    // The signed-in user's privilege came from the users file, and presence was stamped.
    EXPECT_EQ(st.ws.settings.Privilege, "1");
    EXPECT_FALSE(find<QAction>("Users1")->isVisible());
    // The presence stamp is a file named after the user in the server's activity folder.
    EXPECT_TRUE(QFile::exists(tmp.filePath("net/activity/ANN.dat")));
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(MainFormTest, NoUsersFileAsksForUserNames)
{
    QFile::remove(tmp.filePath("net/users.dat"));
    writeSettings();
    make().runStartUp();
    // Without a users file, start-up shows only the box asking for user names.
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"You must setup user names before continuing."}));
}

// Inbox polls at once. With an empty queue it reports an empty inbox and opens nothing. With a
// queued message it opens the inbox silently, while a poll from the timer beeps.
TEST_F(MainFormTest, InboxCommandPollsAtOnce)
{
    writeSettings();
    make().runStartUp();
    int opened = 0;
    // Each opening of the inbox calls this counter.
    form->setMessageInboxOpener([&] { ++opened; });
    find<QToolButton>("GetBtn")->click();
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Your inbox is empty."}));
    EXPECT_EQ(opened, 0);

    st.ui.clear();
    // A queue file named after the user with an .m01 suffix is a new message for that user.
    put(tmp.filePath("net/queue/ANN.m01"), record("BOB", "2008/02/24 09:05:00", 2, "7.tms"));
    put(tmp.filePath("net/queue/7.tms"), "Hi\r\n");
    find<QAction>("Get1")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_TRUE(st.ui.beeps.empty()); // on demand: no sound

    // The timer's poll beeps.
    form->Timer1Timer();
    // The queued message is still there, so the timer's poll opens the inbox a second time, and
    // the timer keeps running.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(st.ui.beeps.size(), 1u);
    EXPECT_TRUE(form->Timer1->isActive());
}

// With AutoPopUp off and the window minimized, a new message starts the one-second Timer2 instead
// of opening the inbox. One Timer2 tick gave one flash.
TEST_F(MainFormTest, MinimizedWithoutPopUpFlashesInstead)
{
    writeSettings({}, "AutoPopUp=0\r\n");
    make().runStartUp();
    int opened = 0;
    form->setMessageInboxOpener([&] { ++opened; });
    st.ui.minimized = true;
    put(tmp.filePath("net/queue/ANN.m01"), record("BOB", "2008/02/24 09:05:00", 2, "7.tms"));
    form->Timer1Timer();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_EQ(form->Timer2->interval(), 1000);
    form->Timer2Timer();
    EXPECT_EQ(st.ui.flashCalls, 1);
}

// The poll compares the queue folder's modification time and lists its entries only when that time
// has changed. The station's file layer counts directory reads as getdents.
TEST_F(MainFormTest, TheTimersPollListsTheQueueOnlyWhenItsTimeMoves)
{
    writeSettings();
    // Rounded down to a whole second, so the clock and the file times set below use the same
    // seconds.
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000;
    st.clock.set(QDateTime::fromMSecsSinceEpoch(nowMs));
    make().runStartUp();
    int opened = 0;
    form->setMessageInboxOpener([&] { ++opened; });
    const struct timespec anHourAgo[2] = {{time_t(nowMs / 1000 - 3600), 0}, {time_t(nowMs / 1000 - 3600), 0}};
    // The queue folder's time is set an hour back. The first poll records it, and the second poll
    // then sees no change.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tmp.filePath("net/queue")).constData(), anHourAgo, 0), 0);
    form->Timer1Timer();
    // Counts are reset after the first poll, which may read the folder, so only the second poll is
    // measured.
    st.files.resetCounts();
    form->Timer1Timer();
    EXPECT_EQ(st.files.getdents, 0) << "nothing new: the queue's time only";

    // Writing a file changes the folder's time, so the next poll lists the folder and opens the
    // inbox.
    put(tmp.filePath("net/queue/ANN.m01"), record("BOB", "2008/02/24 09:05:00", 2, "7.tms"));
    form->Timer1Timer();
    EXPECT_GT(st.files.getdents, 0);
    EXPECT_EQ(opened, 1);
}

TEST_F(MainFormTest, DeletingMovesToDeletedAndKeepsTheRowInRange)
{
    writeNotesOfThree();
    make().runStartUp();
    auto *grid = find<QTableView>("gridList");
    auto *del = find<QPushButton>("DelMsgBtn");
    ASSERT_TRUE(del->isEnabled());

    // No keeps all three rows. The question is asked as an Information box.
    st.ui.queueAnswer(nv::MsgAnswer::No);
    del->click();
    EXPECT_EQ(grid_cells::rows(grid), 3);
    EXPECT_EQ(st.ui.boxes.back().text, "Delete the current message?");
    EXPECT_EQ(st.ui.boxes.back().kind, nv::MsgKind::Information);

    grid_cells::choose(grid, 2); // the last of three
    st.ui.queueAnswer(nv::MsgAnswer::Yes);
    del->click();
    ASSERT_EQ(grid_cells::rows(grid), 2);
    // Deleting the last of three rows leaves the choice on the new last row, index 1.
    EXPECT_EQ(grid_cells::current(grid), 1); // row 2 of the list
    EXPECT_TRUE(QFile::exists(tmp.filePath("local/mailbox/3.tms"))); // it went to Deleted with its text
    // The Deleted box file now holds the moved record, at the size this test expects.
    EXPECT_EQ(QFileInfo(tmp.filePath("local/mailbox/_dANN.mbx")).size(), 932);

    // With the Deleted box off, deleting removes the text files too. Once both remaining rows are
    // gone, the single empty row is left and Delete is disabled.
    st.ws.settings.UseDeletedBox = false;
    for (int i = 0; i < 2; ++i) {
        st.ui.queueAnswer(nv::MsgAnswer::Yes);
        del->click();
    }
    EXPECT_EQ(grid_cells::rows(grid), 1);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(QFile::exists(tmp.filePath("local/mailbox/1.tms")));
    EXPECT_FALSE(QFile::exists(tmp.filePath("local/mailbox/2.tms")));
}

TEST_F(MainFormTest, ReadingAFolderMessageAndLeavingItToBeRemoved)
{
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"), record("BOB", "2008/01/03 00:00:00", 1, "1.tms"));
    put(tmp.filePath("local/mailbox/1.tms"), "Lunch at noon?\r\nBob\r\n");
    make().runStartUp();
    auto *read = find<QPushButton>("ReadMsgBtn");
    ASSERT_TRUE(read->isEnabled());

    QString shownFrom, shownText;
    st.ui.onModal = [&](QObject *w) {
        EXPECT_EQ(w->objectName(), "ReadMsgForm");
        shownFrom = w->findChild<QLineEdit *>("SentFrom")->text();
        shownText = w->findChild<QPlainTextEdit *>("InMessage")->toPlainText();
        EXPECT_FALSE(form->Timer1->isActive()); // no poll while a window is open
        return 0;
    };
    read->click();
    EXPECT_EQ(shownFrom, "BOB");
    EXPECT_EQ(shownText, "Lunch at noon?\nBob");
    // Closing the read window without acting on it leaves the folder as it was and restarts the
    // poll.
    EXPECT_EQ(grid_cells::rows(find<QTableView>("gridList")), 1);
    EXPECT_TRUE(form->Timer1->isActive());

    // The read window is left with its delete command: the message goes to Deleted.
    st.ui.onModal = [&](QObject *w) {
        // The answer is queued before the click because the read window's delete asks its own
        // question.
        st.ui.queueAnswer(nv::MsgAnswer::Yes);
        w->findChild<QPushButton *>("DeleteBtn")->click();
        return 0;
    };
    read->click();
    // The folder file is emptied and the record moves to the Deleted box file.
    EXPECT_EQ(QFileInfo(tmp.filePath("local/mailbox/NOTES.mbx")).size(), 0);
    EXPECT_EQ(QFileInfo(tmp.filePath("local/mailbox/_dANN.mbx")).size(), 932);
    EXPECT_FALSE(read->isEnabled());
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Delete this message?"}); // the read window's question only
}

// The read window saves a copy into the very folder it reads from. The copy, with a new text file
// name, must remain, while the original record and its text file are removed.
TEST_F(MainFormTest, SavingAFolderMessageIntoItsOwnFolderKeepsTheCopy)
{
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"), record("BOB", "2008/01/03 00:00:00", 1, "1.tms"));
    put(tmp.filePath("local/mailbox/1.tms"), "Lunch at noon?\r\n");
    make().runStartUp();
    // The folder picker answers with the message's own folder instead of asking.
    form->readWindow()->setFolderPicker([] { return std::optional<QString>("NOTES"); });
    st.ui.onModal = [](QObject *w) {
        w->findChild<QPushButton *>("SaveBtn")->click();
        return 0;
    };
    find<QPushButton>("ReadMsgBtn")->click();

    // The copy the read window wrote stays; the message it was made from goes.
    QFile folder(tmp.filePath("local/mailbox/NOTES.mbx"));
    ASSERT_TRUE(folder.open(QIODevice::ReadOnly));
    const QByteArray bytes = folder.readAll();
    // Exactly one record is left in the folder.
    ASSERT_EQ(bytes.size(), nv::kMsgInfoRecSize);
    const nv::TMsgInfoRec copy = nv::decodeMsgInfoRec(bytes.constData());
    EXPECT_NE(copy.TextFileName, "1.tms");
    QFile text(tmp.filePath("local/mailbox/" + copy.TextFileName));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), "Lunch at noon?\r\n");
    EXPECT_FALSE(QFile::exists(tmp.filePath("local/mailbox/1.tms")));
    EXPECT_EQ(grid_cells::text(find<QTableView>("gridList"), 0, 2), "BOB");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(MainFormTest, TheKeyboardChoosesFoldersAndMessages)
{
    writeNotesOfThree();
    // A second folder whose name holds a hyphen; in the list it comes right after NOTES.
    put(tmp.filePath("local/mailbox/QUARTERLY-REPORTS.mbx"), record("Q", "2008/01/04 00:00:00", 2, "4.tms"));
    put(tmp.filePath("local/mailbox/4.tms"), "text\r\n");
    startActive();
    auto *grid = find<QTableView>("gridList");
    auto *folders = find<QListWidget>("FolderList");
    ASSERT_EQ(folders->currentItem()->text(), "NOTES");

    // Down in the folder list shows the next folder at once; its name is
    // kept whole, in the list and in the settings.
    folders->setFocus();
    QTest::keyClick(folders, Qt::Key_Down);
    ASSERT_EQ(folders->currentItem()->text(), "QUARTERLY-REPORTS");
    EXPECT_EQ(st.ws.settings.LastFolder, "QUARTERLY-REPORTS");
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "Q");
    QTest::keyClick(folders, Qt::Key_Up);
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "A");

    // Tab leaves the folder list for the message list, and the message list
    // for Read; arrows choose the message Read and Delete act on.
    QTest::keyClick(folders, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    // End moves to the last row, which holds the oldest message.
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid_cells::text(grid, grid_cells::current(grid), 2), "C");
    QTest::keyClick(grid, Qt::Key_Up);
    // After Up the middle message is chosen. Tab then moves to Read, and the space bar opens that
    // message.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("ReadMsgBtn"));
    QString shownFrom;
    st.ui.onModal = [&](QObject *w) {
        shownFrom = w->findChild<QLineEdit *>("SentFrom")->text();
        return 0;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(shownFrom, "B");
    EXPECT_EQ(grid_cells::text(grid, grid_cells::current(grid), 2), "B") << "read, it stays chosen";
    st.ui.onModal = nullptr;
    form->hide();
}

// Delete fixes its message when it is pressed. While the question waits, the hook refreshes the
// folders and chooses the top row, yet the middle message is the one moved to Deleted.
TEST_F(MainFormTest, TheMessageToDeleteIsFixedBeforeTheQuestion)
{
    writeNotesOfThree();
    make().runStartUp();
    auto *grid = find<QTableView>("gridList");
    grid_cells::choose(grid, 1); // B
    // While the question waits the list is shown again from the top, as a
    // refresh behind the box once did.
    st.ui.onMessage = [&](const ShownBox &) {
        form->refreshFolders();
        grid_cells::choose(grid, 0);
    };
    st.ui.queueAnswer(nv::MsgAnswer::Yes);
    find<QPushButton>("DelMsgBtn")->click();
    st.ui.onMessage = nullptr;
    ASSERT_EQ(grid_cells::rows(grid), 2);
    EXPECT_EQ(grid_cells::text(grid, 0, 2), "A");
    EXPECT_EQ(grid_cells::text(grid, 1, 2), "C");
    QFile deleted(tmp.filePath("local/mailbox/_dANN.mbx"));
    ASSERT_TRUE(deleted.open(QIODevice::ReadOnly));
    // The deleted file's first record is the middle message, and the list keeps the other two in
    // their order.
    EXPECT_EQ(nv::decodeMsgInfoRec(deleted.readAll().constData()).FromUser, "B");
}

TEST_F(MainFormTest, NoPollWhileABoxOrWindowOfOursIsOpen)
{
    // The About box, the delete question: the poll stands still behind them,
    // so no Message Inbox opens on top of them.
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"), record("A", "2008/01/03 00:00:00", 2, "1.tms"));
    put(tmp.filePath("local/mailbox/1.tms"), "text\r\n");
    make().runStartUp();
    put(tmp.filePath("net/queue/ANN.m01"), record("BOB", "2008/02/24 09:05:00", 2, "7.tms"));
    put(tmp.filePath("net/queue/7.tms"), "Hi\r\n");
    int opened = 0;
    form->setMessageInboxOpener([&] { ++opened; });
    // A 20 ms interval lets several ticks fall within each 150 ms wait below.
    form->Timer1->setInterval(20);
    form->Timer1->start();
    int timeouts = 0;
    QObject::connect(form->Timer1, &QTimer::timeout, form.get(), [&] { ++timeouts; });
    bool pollRunning = true;
    // Waits inside the modal window while events are processed. The poll counts as running only if
    // the timer is active and has fired.
    st.ui.onModal = [&](QObject *) {
        QTest::qWait(150);
        pollRunning = form->Timer1->isActive() && timeouts > 0;
        return 0;
    };
    form->showAbout();
    EXPECT_FALSE(pollRunning) << "a command's window stops the poll while it is open";
    EXPECT_EQ(opened, 0) << "polled behind the About box";

    timeouts = 0;
    st.ui.onMessage = [&](const ShownBox &) { QTest::qWait(150); };
    st.ui.queueAnswer(nv::MsgAnswer::No);
    find<QPushButton>("DelMsgBtn")->click();
    // Behind the question the timer kept firing, more than twice in 150 ms, yet the inbox never
    // opened, so it is the poll's work that is held back.
    EXPECT_GT(timeouts, 2);
    EXPECT_EQ(opened, 0) << "polled behind the question";
    st.ui.onMessage = nullptr;

    // A timer tick gets up to two seconds to open the inbox.
    QTRY_COMPARE_WITH_TIMEOUT(opened > 0, true, 2000); // and polls again once they are gone
}

// A 45-byte users file is also marked unreadable in the file layer. Answering Yes to the question
// ends the program: the window closes, the poll stays off and no presence file is written.
TEST_F(MainFormTest, UsersThatCannotBeLoadedEndTheProgramAfterTheMessage)
{
    writeSettings();
    put(tmp.filePath("net/users.dat"), QByteArray(45, 'x')); // no layout reads it
    st.files.unreadable.append(QFile::encodeName(tmp.filePath("net/users.dat")));
    st.ui.queueAnswer(nv::MsgAnswer::Yes); // convert it now
    make();
    form->show();
    form->runStartUp();
    EXPECT_FALSE(st.ui.boxes.empty());
    EXPECT_TRUE(form->isClosing());
    EXPECT_FALSE(form->isVisible()) << "the program ends instead of staying open without polling";
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(QFile::exists(tmp.filePath("net/activity/ANN.dat")));
}

TEST_F(MainFormTest, F1F10AndTheTabOrder)
{
    writeSettings({}, "LastFolder=NOTES\r\n");
    put(tmp.filePath("local/mailbox/NOTES.mbx"), record("A", "2008/01/03 00:00:00", 2, "1.tms"));
    startActive();
    st.ws.settings.Privilege = "0";
    form->SetPrivileges();
    // The order of the window: the buttons from the left, the folders, the
    // messages, Read and Delete. Disabled commands are passed over.
    QStringList order;
    find<QToolButton>("GetBtn")->setFocus();
    // Six focus owners are recorded, one before each of six Tab presses.
    for (int i = 0; i < 6; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"GetBtn", "MinimizeBtn", "FolderList", "gridList", "ReadMsgBtn", "DelMsgBtn"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // F1 from the Delete button asks for the main window's help context.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{nv::help::MainWindow});
    // F10 opens the menus, the arrows go through them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "File1");
    // Right moves from the first menu to the next one.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "Message1");
    QApplication::activePopupWidget()->close();
    form->hide();
}

// 2000 records sent one second apart, each with its own text file whose first line carries its
// index. The station counts how many times .tms files are opened.
TEST_F(MainFormTest, ABigFolderReadsTheTextFilesOfTheRowsItShowsOnly)
{
    // A folder opens at once however many messages it holds: each row's
    // first line is read when the row is shown, not before.
    constexpr int kCount = 2000;
    writeSettings({}, "LastFolder=BIG\r\n");
    QByteArray folder;
    for (int i = 0; i < kCount; ++i) {
        const QByteArray text = QByteArray::number(100000 + i) + ".tms";
        const QByteArray sentAt =
            QDateTime(QDate(2008, 1, 1), QTime(0, 0)).addSecs(i).toString("yyyy/MM/dd hh:mm:ss").toLatin1();
        folder += record("BOB", sentAt.constData(), 2, text.constData());
        put(tmp.filePath("local/mailbox/" + QString::fromLatin1(text)), "Note " + QByteArray::number(i) + "\r\nthe rest\r\n");
    }
    put(tmp.filePath("local/mailbox/BIG.mbx"), folder);
    st.files.watch(".tms");
    startActive();
    auto *grid = find<nv::MsgGrid>("gridList");
    ASSERT_EQ(grid_cells::rows(grid), kCount);
    QCoreApplication::processEvents();
    // Opens are counted once the first rows are painted. Fewer than 100 means only the visible
    // rows were read, not all 2000.
    const int shownAtStart = st.files.opensOf(".tms");
    EXPECT_GT(shownAtStart, 0);
    EXPECT_LT(shownAtStart, 100) << "text files read before their rows show";
    // Row 0 holds the record sent last, index 1999.
    EXPECT_EQ(grid_cells::text(grid, 0, 3), QString("Note %1").arg(kCount - 1)); // newest first

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid_cells::current(grid), kCount - 1);
    EXPECT_EQ(grid_cells::text(grid, kCount - 1, 3), "Note 0");
    // Jumping to the end reads about as many files again as the first screen did, not the rows in
    // between.
    EXPECT_LT(st.files.opensOf(".tms"), 2 * shownAtStart + 2) << "only the rows at the end were read";
    EXPECT_TRUE(st.ui.boxes.empty());
}
