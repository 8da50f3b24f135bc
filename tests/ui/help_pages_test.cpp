/*
 * Checks the help pages bundled under the :/help/ resource prefix. Every context from
 * helpContexts(), plus one unknown number, must resolve to a page that opens and has a title, and
 * every listed context's anchor must be present on its page. It also checks that each window's
 * context opens its own page, that the page text names a control of that window, and that all
 * requests share a single viewer dialog.
 */
#include "platform/help_contexts.h"
#include "platform/qt_ui.h"

#include <QDialog>
#include <QFile>
#include <QTextBrowser>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nv;

TEST(HelpPages, EveryContextOpensAShippedPageAtAnAnchorItHas)
{
    QtUi ui; // makes the shipped pages available
    QList<int> contexts = helpContexts();
    contexts << 4242; // a number the table does not know opens the main page
    EXPECT_EQ(helpTopic(4242).page, "norvane.html");
    for (const int context : contexts) {
        SCOPED_TRACE(context);
        const HelpTopic topic = helpTopic(context);
        QFile page(QStringLiteral(":/help/") + topic.page);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic.page.toStdString();
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<title>"));
        // The anchor is checked only for contexts the table lists, so the unknown number added
        // above has only its page and title checked.
        if (!topic.anchor.isEmpty() && helpContexts().contains(context)) {
            EXPECT_TRUE(html.contains("name=\"" + topic.anchor.toLatin1() + "\"")) << topic.anchor.toStdString();
        }
    }
}

TEST(HelpPages, EachWindowHasItsOwnPage)
{
    const struct {
        int context;
        const char *page;
        const char *says; // a control of that window, as the page names it
    } windows[] = {
        {250, "folders.html", "Message Folders"},     {help::NewFolder, "folders.html", "Enter New Folder Name"},
        {230, "settings.html", "Network Directory"},  {help::Users, "users.html", "Require Password?"},
        {help::NewUser, "users.html", "Re-enter Password"}, {help::AdminPassword, "users.html", "Enter Admin Password"},
        {help::Groups, "groups.html", "Available Users"}, {help::NewGroup, "groups.html", "Group Members"},
        {10, "norvane.html", "Message Inbox"},
        {help::ReadMsg, "read_message.html", "Reply All"},  {help::CreateMsg, "create_message.html", "Send To Many"},
        {help::CreateFileMenu, "create_message.html", "File, Exit"},
        {help::CreateMessageMenu, "create_message.html", "File, Exit"},
        {help::CreateHelpMenu, "create_message.html", "File, Exit"},
        {help::PhoneMsg, "telephone_message.html", "Caller's Name"},
        {help::MultiMsg, "multiple_recipients.html", "Show Active Only"},
        {help::Login, "login.html", "Enter Password"},
    };
    // The viewer is looked up among this widget's children, so the UI needs a main window before
    // any help request.
    QWidget main;
    QtUi ui;
    ui.setMainWindow(&main);
    for (const auto &w : windows) {
        SCOPED_TRACE(w.context);
        EXPECT_EQ(helpTopic(w.context).page, w.page);
        ui.help(w.context);
        // The browser is found by object name after every request, so each request must load its
        // page into that same browser.
        auto *browser = main.findChild<QTextBrowser *>("HelpBrowser");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->source().fileName(), w.page);
        EXPECT_TRUE(browser->toPlainText().contains(w.says));
    }
    // All seventeen requests must leave exactly one viewer dialog, so a later request reuses the
    // open viewer instead of creating another.
    EXPECT_EQ(main.findChildren<QDialog *>("HelpViewer").size(), 1);
}
