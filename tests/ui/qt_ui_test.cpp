#include "platform/qt_ui.h"

#include "compose/create_msg_form.h"
#include "compose/create_msg_multi_form.h"
#include "compose/phone_msg_form.h"
#include "mainwin/login_dialog.h"
#include "mainwin/nv_main_form.h"
#include "platform/help_contexts.h"

#include <QDialog>
#include <QTextBrowser>
#include <QWidget>
#include <gtest/gtest.h>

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
        EXPECT_EQ(":/help/" + nv::helpTopic(context).page, page);
    }
    QWidget main;
    nv::QtUi ui;
    ui.setMainWindow(&main);
    ui.help(670);
    auto *browser = main.findChild<QTextBrowser *>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().toString(), "qrc:/help/telephone_message.html");
    EXPECT_TRUE(browser->toPlainText().contains("Taking a telephone message"));
    ui.help(10);
    EXPECT_TRUE(browser->toPlainText().contains("Message Inbox"));
}
