// Running an office from nothing: a fresh network directory without users.
// The administrator's client opens the users window by itself, where Admin
// adds ANN and BOB, then a group; ANN's new workstation is pointed at the
// network in the settings window; ANN writes to the group; BOB files the
// message into a new folder, prints it to PDF and deletes the folder. Real
// files and windows, a scripted person at each screen.
#include "admin/settings_form.h"
#include "compose/dispatch.h"
#include "directory/users_and_groups.h"
#include "mainwin/nv_main_form.h"
#include "office_desk.h"
#include "reading/new_msgs_form.h"
#include "reading/read_msg_form.h"
#include "support/grid_cells.h"
#include "support/pdf_text.h"
#include "support/test_share.h"
#include "window_checks.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nv;

namespace {

// A user typed into the "New User" dialog.
ModalScript::Step newUser(QString name, int level)
{
    return [=](QDialog *d) {
        QTest::keyClicks(d->findChild<QLineEdit *>("editUserName"), name);
        d->findChild<QComboBox *>("PrivilegeBox")->setCurrentIndex(level);
        return press(d, "OKBtn");
    };
}

QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(OfficeEndToEnd, FromAnEmptyNetworkToAPrintedMessage)
{
    QTemporaryDir tmp;
    QTemporaryDir share = testShareRoot();
    const QString net = share.filePath("net");
    QDir().mkpath(net + "/queue");

    // ---- The administrator's workstation: settings, but no users anywhere.
    Desk admin(tmp.filePath("admin"));
    admin.writeSettings(net, "Admin");
    {
        ModalScript script(admin.st.ui);
        script.on("EditUsersForm", [&](QDialog *d) {
            for (auto [name, level] : {std::pair{"Admin", 0}, std::pair{"ANN", 1}, std::pair{"BOB", 1}}) {
                script.on("NewUserForm", newUser(name, level));
                d->findChild<QPushButton *>("AddBtn")->click();
            }
            return press(d, "OKBtn");
        });
        admin.open().runStartUp();
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(admin.form->startUpAbandoned());
        EXPECT_EQ(admin.st.ui.texts(), std::vector<QString>{"You must setup user names before continuing."});
        EXPECT_EQ(admin.st.ws.settings.Privilege, "0");

        script.on("EditGroupsForm", [&](QDialog *d) {
            script.on("NewGroupForm", [](QDialog *g) {
                QTest::keyClicks(g->findChild<QLineEdit *>("NewGroupFld"), "sales");
                auto *available = g->findChild<QListWidget *>("AvailableUsersList");
                for (const char *name : {"ANN", "BOB"})
                    itemNamed(available, name)->setSelected(true);
                g->findChild<QPushButton *>("IncludeBtn")->click();
                return press(g, "OKBtn");
            });
            d->findChild<QPushButton *>("btnAdd")->click();
            return press(d, "OKBtn");
        });
        ASSERT_TRUE(admin.find<QAction>("Groups1")->isVisible());
        admin.find<QAction>("Groups1")->trigger();
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(Desk::read(net + "/SALES.nvg"), "BOB\r\nANN\r\n");
    EXPECT_EQ(QFileInfo(net + "/users.dat").size(), 3 * 45);

    // ---- ANN's new workstation: no settings; the settings window points it at the network.
    Desk ann(tmp.filePath("ann"));
    ann.writeSettings(net, QString());
    {
        ModalScript script(ann.st.ui);
        script.on("EditSettingsForm", [&](QDialog *d) {
            auto *field = d->findChild<QLineEdit *>("NetworkDirField");
            field->setText(net);
            static_cast<TEditSettingsForm *>(d)->NetworkDirFieldExit(); // leaving the field
            auto *users = d->findChild<QComboBox *>("UserList");
            EXPECT_EQ(users->count(), 3);
            users->setCurrentIndex(users->findText("ANN"));
            emit users->activated(users->currentIndex());
            d->findChild<QLineEdit *>("LocalDirField")->setText(ann.local());
            return press(d, "SaveBtn");
        });
        ann.open().runStartUp();
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(ann.form->startUpAbandoned());
    }
    EXPECT_EQ(ann.st.ws.settings.UserName, "ANN");
    EXPECT_EQ(ann.st.ws.ServerDir, net);
    ASSERT_EQ(ann.st.dir.GroupsArr.size(), 1u);

    // ANN writes to the group.
    EXPECT_EQ(SendMessage(ann.st.ws, ann.st.dir, kMultiRecipientCaller, {"(g)SALES"}, {}, {}, false, false,
                          {"The price list for March", "is on the share."}),
              DispatchResult::Yes);

    // ---- BOB's workstation: the message arrives, and he files it into a new folder.
    Desk bob(tmp.filePath("bob"));
    bob.writeSettings(net, "BOB", "LastFolder=Outbox\r\n");
    bob.open().runStartUp();
    ASSERT_FALSE(bob.form->startUpAbandoned());
    {
        ModalScript script(bob.st.ui);
        script.on("NewMsgsForm", [&](QDialog *d) {
            auto *inbox = static_cast<TNewMsgsForm *>(d);
            inbox->FormShow();
            inbox->Timer1->stop();
            EXPECT_EQ(inbox->NewMsgCount(), 1);
            script.on("ReadMsgForm", [&](QDialog *read) {
                script.on("FoldersForm", [&](QDialog *folders) {
                    script.on("NewFolderForm", [](QDialog *n) {
                        QTest::keyClicks(n->findChild<QLineEdit *>("NewFolderFld"), "prices");
                        return press(n, "OKBtn");
                    });
                    folders->findChild<QPushButton *>("AddBtn")->click();
                    return press(folders, "OKBtn");
                });
                return press(read, "SaveBtn");
            });
            d->findChild<QPushButton *>("ReadBtn")->click();
            return 0;
        });
        bob.form->getMessages(); // "&Inbox": a poll at once
        EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(QDir(net + "/queue").entryList({"BOB.m*"}, QDir::Files), QStringList{});
    EXPECT_EQ(bob.read(bob.mailbox("PRICES.mbx")).size(), kMsgInfoRecSize);

    // He shows the folder, prints the message and deletes the folder.
    const QString pdf = tmp.filePath("printed.pdf");
    {
        ModalScript script(bob.st.ui);
        script.on("FoldersForm", [&](QDialog *d) {
            auto *list = d->findChild<QListWidget *>("FoldersList");
            list->setCurrentItem(itemNamed(list, "PRICES"));
            return press(d, "OKBtn");
        });
        bob.find<QAction>("Folders1")->trigger();
        EXPECT_EQ(grid_cells::text(bob.find<QTableView>("gridList"), 0, 2), "ANN");

        script.on("ReadMsgForm", [&](QDialog *read) {
            script.on("PrintPreview", [&](QDialog *d) {
                auto *preview = static_cast<QPrintPreviewDialog *>(d);
                preview->printer()->setOutputFormat(QPrinter::PdfFormat);
                preview->printer()->setOutputFileName(pdf);
                preview->findChild<QPrintPreviewWidget *>()->print();
                return 0;
            });
            read->findChild<QPushButton *>("PrintBtn")->click();
            return press(read, "ExitBtn");
        });
        bob.find<QPushButton>("ReadMsgBtn")->click();

        script.on("FoldersForm", [&](QDialog *d) {
            auto *list = d->findChild<QListWidget *>("FoldersList");
            list->setCurrentItem(itemNamed(list, "PRICES"));
            bob.st.ui.queueAnswer(MsgAnswer::Yes);
            d->findChild<QPushButton *>("DeleteBtn")->click();
            EXPECT_EQ(list->count(), 0); // BOB sent nothing and deleted nothing: no folder left
            return press(d, "OKBtn");
        });
        bob.find<QAction>("Folders1")->trigger();
        EXPECT_TRUE(script.done());
    }
    const QString printed = pdfPageText(pdf, 1);
    ASSERT_FALSE(printed.isEmpty()) << toolError().toStdString();
    EXPECT_TRUE(printed.contains("Norvane Message"));
    EXPECT_TRUE(printed.contains(QRegularExpression("From:\\s+ANN")));
    EXPECT_TRUE(printed.contains(QRegularExpression("To:\\s+\\(g\\)SALES;")));
    EXPECT_TRUE(printed.contains("The price list for March"));
    EXPECT_TRUE(printed.contains("is on the share."));
    EXPECT_FALSE(QFile::exists(bob.mailbox("PRICES.mbx")));
    EXPECT_EQ(QDir(bob.mailbox()).entryList({"*.tms"}, QDir::Files), QStringList{}); // its text went with it
    EXPECT_TRUE(bob.st.ui.boxes.size() == 1); // the delete question, nothing else
}
