// The tray icon on a scripted surface: its count, its notification of
// arrivals while the window is away, and its menu with the main window's
// privilege rule.
#include "mainwin/main_texts.h"
#include "mainwin/qt_tray.h"
#include "office_desk.h"
#include "support/cli_runner.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

// Stands in for the real icon. It keeps the last tooltip and menu that QtTray pushes and every
// notice in order, so tests can read them back.
struct ScriptedTray final : TraySurface {
    QtTray *tray = nullptr;
    QString toolTip;
    TrayMenu menu;
    std::vector<TrayNotice> notices;

    void attach(QtTray *t) override { tray = t; }
    void setToolTip(const QString &text) override { toolTip = text; }
    void setMenu(const TrayMenu &m) override { menu = m; }
    // Notices accumulate across polls, so a test checks the size of the list to tell whether a
    // poll notified.
    void notify(const TrayNotice &n) override { notices.push_back(n); }
};

class TrayTest : public ::testing::Test {
protected:
    // tmp must stay declared first: members are initialised in declaration order, and net and desk
    // take their paths from it.
    QTemporaryDir tmp;
    QString net = tmp.filePath("net");
    Desk desk{tmp.filePath("ann")};
    Station &st = desk.st;
    std::unique_ptr<TNvMainForm> &form = desk.form;
    std::unique_ptr<QtTray> tray;
    // This pointer does not own the surface; it stays valid only while tray, which owns the
    // surface, lives.
    ScriptedTray *surface = nullptr;

    void SetUp() override
    {
        // The variable is set before the desk opens, so any settings read through the XDG config
        // location come from the temporary directory.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.filePath("config")));
        QDir().mkpath(net + "/queue");
        QByteArray users;
        // Both users get privilege "1" and no password. ANN is the one logged in here; BOB only
        // sends, through the command line.
        for (const char *name : {"ANN", "BOB"}) {
            TUserRec r;
            r.UserName = name;
            r.Privilege = "1";
            r.UsePassword = "N";
            users += encodeUserRec(r);
        }
        Desk::write(net + "/users.dat", users);
        desk.writeSettings(net, "ANN");
        // Startup must finish before the tray is built, since the tray is given the form and the
        // workstation state.
        desk.open().runStartUp();
        auto s = std::make_unique<ScriptedTray>();
        // The raw pointer is taken before ownership moves into the tray.
        surface = s.get();
        tray = std::make_unique<QtTray>(*form, st.ws, std::move(s));
    }
    // Destroys the tray before the fixture's other members, so it never outlives the form it
    // refers to.
    void TearDown() override { tray.reset(); }
    void send(const QString &text, bool urgent = false)
    {
        Desk::write(tmp.filePath("body.txt"), text.toUtf8());
        QStringList args{"send", "--server", net, "--from", "BOB", "--to", "ANN", "--body-file", tmp.filePath("body.txt")};
        if (urgent)
            args << "--urgent";
        // An ASSERT inside this helper only ends the helper, not the test that called it.
        ASSERT_EQ(runCli(args).rc, 0);
    }
};

} // namespace

TEST_F(TrayTest, TheTooltipCountsAndArrivalsAreNotifiedOnlyWhileTheWindowIsAway)
{
    EXPECT_EQ(surface->toolTip, "Norvane - ANN\nNo messages waiting");
    form->show();
    send("Lunch at noon?\nin the usual place");
    send("Second one");
    form->CheckForMsgs(false); // the window is in front: the Message Inbox opens, nothing is notified
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"NewMsgsForm"});
    EXPECT_EQ(surface->toolTip, "Norvane - ANN\n2 messages waiting");
    EXPECT_TRUE(surface->notices.empty());

    st.ui.minimized = true;
    send("Call the bank!", true);
    form->CheckForMsgs(false);
    EXPECT_EQ(surface->toolTip, "Norvane - ANN\n3 messages waiting");
    // Three messages are waiting, but only the one found by this poll is notified.
    ASSERT_EQ(surface->notices.size(), 1u) << "only the message that arrived";
    EXPECT_EQ(surface->notices[0].title, "Urgent message from BOB");
    EXPECT_EQ(surface->notices[0].body, "Call the bank!");
    EXPECT_TRUE(surface->notices[0].urgent);

    // Hidden counts as away too; a poll that finds nothing new says nothing.
    st.ui.minimized = false;
    form->hide();
    // A poll that finds nothing new adds no notice.
    form->CheckForMsgs(false);
    EXPECT_EQ(surface->notices.size(), 1u);
    send("Fourth");
    form->CheckForMsgs(false);
    ASSERT_EQ(surface->notices.size(), 2u);
    EXPECT_EQ(surface->notices[1].title, "Message from BOB");
    EXPECT_FALSE(surface->notices[1].urgent);

    // Its click opens the Message Inbox over the window brought back.
    st.ui.modalShown.clear();
    tray->noticeClicked();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(st.ui.modalShown, std::vector<QString>{"NewMsgsForm"});
}

TEST_F(TrayTest, TheMenuCommandsAreTheMainWindowsWithItsPrivilegeRule)
{
    form->hide();
    // The menu's enabled flags are only computed when it is about to show, so this call must come
    // before they are read.
    tray->menuAboutToShow();
    EXPECT_TRUE(surface->menu.inbox && surface->menu.create && surface->menu.exit);

    tray->command(TrayCommand::Create);
    tray->command(TrayCommand::PhoneMsg);
    EXPECT_EQ(st.ui.modalShown, (std::vector<QString>{"CreateMsgForm", "PhoneMsgForm"}));
    EXPECT_TRUE(form->isVisible()) << "a command brings the window back";

    tray->command(TrayCommand::Inbox);
    EXPECT_EQ(st.ui.texts().back(), texts::InboxEmpty);

    // A read-only user: Create and Phone Msg are off in the menu and do nothing.
    st.ws.settings.Privilege = "2";
    form->SetPrivileges();
    tray->menuAboutToShow();
    EXPECT_FALSE(surface->menu.create);
    EXPECT_TRUE(surface->menu.inbox);
    st.ui.modalShown.clear();
    tray->command(TrayCommand::Create);
    tray->command(TrayCommand::PhoneMsg);
    EXPECT_TRUE(st.ui.modalShown.empty());

    // Exit asks as the main window does; No keeps the program running.
    st.ui.queueAnswer(MsgAnswer::No);
    tray->command(TrayCommand::Exit);
    EXPECT_EQ(st.ui.texts().back(), texts::ExitQuestion);
    EXPECT_FALSE(form->isClosing());
    EXPECT_TRUE(form->isVisible());

    // A click on the icon brings a minimized window back.
    form->showMinimized();
    tray->clicked();
    EXPECT_FALSE(form->isMinimized());
}

TEST_F(TrayTest, WhileAWindowIsOpenOverTheMainWindowTheMenuDoesNothing)
{
    form->show();
    QDialog open(form.get());
    open.setModal(true);
    open.show();
    // If the dialog is not the active modal widget, the checks below would prove nothing, so the
    // test stops here.
    ASSERT_EQ(QApplication::activeModalWidget(), &open);
    tray->menuAboutToShow();
    EXPECT_FALSE(surface->menu.inbox || surface->menu.create || surface->menu.exit);
    for (TrayCommand c : {TrayCommand::Inbox, TrayCommand::Create, TrayCommand::PhoneMsg, TrayCommand::Exit})
        tray->command(c);
    tray->noticeClicked();
    EXPECT_TRUE(st.ui.modalShown.empty());
    // No message box was shown either, so Inbox did not even report an empty inbox.
    EXPECT_TRUE(st.ui.boxes.empty());
    open.hide();
    // Once the modal dialog is hidden, the same refresh enables every command again.
    tray->menuAboutToShow();
    EXPECT_TRUE(surface->menu.inbox && surface->menu.create && surface->menu.exit);
}
