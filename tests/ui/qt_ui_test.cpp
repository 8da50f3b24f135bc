/*
 * Checks the help viewer that QtUi opens. There is one HelpViewer dialog per window, and its
 * browser shows the shipped page chosen by a context number. Every window's context leads to its
 * own page, and each page explains its buttons. The viewer still takes keys while a modal dialog
 * is running. Each test sets a bare QWidget as main window on QtUi, calls help(), and looks for
 * the viewer among the children of the window in front.
 */
#include "platform/qt_ui.h"

#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "mainwin/login_dialog.h"
#include "mainwin/nv_main_form.h"
#include "platform/help_contexts.h"

#include <QDialog>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

QString helpText(QWidget &main)
{
    auto *viewer = main.findChild<QDialog *>("HelpViewer");
    // Gives empty text when help() has not yet made a viewer, so a later contains() check fails
    // instead of crashing.
    return viewer ? viewer->findChild<QTextBrowser *>("HelpBrowser")->toPlainText() : QString();
}

} // namespace

TEST(QtUi, HelpOpensTheShippedPagesAtTheContext)
{
    QWidget main;
    nv::QtUi ui;
    ui.setMainWindow(&main);
    ui.help(10);
    auto *viewer = main.findChild<QDialog *>("HelpViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    auto *browser = viewer->findChild<QTextBrowser *>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Message Inbox"));
    // A second call reuses the viewer: there is still exactly one.
    ui.help(10); // the same viewer again
    EXPECT_EQ(main.findChildren<QDialog *>("HelpViewer").size(), 1);
}

TEST(QtUi, EveryWindowsHelpContextOpensItsOwnPage)
{
    const std::pair<int, const char *> pages[] = {{nv::TNvMainForm::kHelpContext, ":/help/norvane.html"},
                                                  {nv::TCreateMsgForm::kHelpContext, ":/help/create_message.html"},
                                                  {nv::TPhoneMsgForm::kHelpContext, ":/help/telephone_message.html"},
                                                  {nv::TfrmCreateMsgMulti::kHelpContext, ":/help/multiple_recipients.html"},
                                                  {nv::TLoginDlg::kHelpContext, ":/help/login.html"}};
    for (auto [context, page] : pages) {
        SCOPED_TRACE(context);
        // helpTopic(context).page is relative to the resources, so it is joined to ":/help/"
        // before comparing.
        EXPECT_EQ(":/help/" + nv::helpTopic(context).page, page);
    }
    QWidget main;
    nv::QtUi ui;
    ui.setMainWindow(&main);
    ui.help(670);
    auto *browser = main.findChild<QTextBrowser *>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    // source() gives the resource path in its qrc: URL form.
    EXPECT_EQ(browser->source().toString(), "qrc:/help/telephone_message.html");
    EXPECT_TRUE(browser->toPlainText().contains("Taking a telephone message"));
    ui.help(10);
    EXPECT_TRUE(browser->toPlainText().contains("Message Inbox"));
}

TEST(QtUi, EachWindowsPageExplainsEveryButton)
{
    QWidget main;
    nv::QtUi ui;
    ui.setMainWindow(&main);
    const struct {
        int context;
        const char *title;
        QStringList buttons;
    } pages[] = {
        {nv::help::MainWindow, "The main window", {"Create", "Phone Msg", "Inbox", "Minimize", "Read", "Delete"}},
        {nv::help::MessageInbox, "The Message Inbox", {"Ok", "Read", "Delete", "Mark As Read"}},
        {nv::help::ReadMsg,
         "Reading a message",
         {"Quick Reply", "Reply", "Reply All", "Save", "Print", "Delete", "Keep As New", "Exit", "Mark As Read"}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.title);
        ui.help(p.context);
        const QString text = helpText(main);
        EXPECT_TRUE(text.contains(p.title)) << text.left(80).toStdString();
        for (const QString &b : p.buttons)
            EXPECT_TRUE(text.contains(b + " (") || text.contains(b + ":")) << b.toStdString() << " is not explained";
    }
}

TEST(QtUi, TheHelpWindowScrollsAndClosesWhileAModalWindowIsOpen)
{
    QWidget main;
    main.show();
    nv::QtUi ui;
    ui.setMainWindow(&main);
    QDialog inbox(&main);
    inbox.setObjectName("NewMsgsForm");
    bool usable = false, closed = false;
    // A zero timer fires only once events are processed, so this runs inside showModal's loop; the
    // 5000 ms timer rejects the dialog so that a stuck run still ends.
    QTimer::singleShot(0, &inbox, [&] {
        ui.help(nv::help::MessageInbox); // F1 in the Message Inbox
        auto *viewer = inbox.findChild<QDialog *>("HelpViewer");
        ASSERT_NE(viewer, nullptr) << "the viewer belongs to the window in front";
        viewer->resize(300, 150);
        viewer->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(viewer));
        auto *browser = viewer->findChild<QTextBrowser *>("HelpBrowser");
        // Keys as the window system hands them over: a window blocked by the
        // modal one would never see them.
        QTest::keyClick(viewer->windowHandle(), Qt::Key_PageDown);
        // The scroll bar leaving 0 proves that PageDown reached the viewer.
        usable = browser->verticalScrollBar()->value() > 0;
        QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
        closed = !viewer->isVisible();
        // Accepting ends showModal, so the checks after it can run.
        inbox.accept();
    });
    QTimer::singleShot(5000, &inbox, [&] { inbox.reject(); });
    ui.showModal(&inbox);
    EXPECT_TRUE(usable) << "the help window scrolls";
    EXPECT_TRUE(closed) << "the help window closes";
}
