// The main window's Setup and Import commands, the start-up windows, and
// the read window's Save and Print, each through the window it opens.
#include "admin/edit_users_form.h"
#include "admin/settings_form.h"
#include "directory/users_and_groups.h"
#include "folders/folders_form.h"
#include "mainwin/nv_main_form.h"
#include "office_desk.h"
#include "reading/read_msg_form.h"
#include "support/grid_cells.h"
#include "support/pdf_text.h"
#include "support/record_builder.h"
#include "window_checks.h"

#include <QAction>
#include <QCheckBox>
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

// Each test gets its own temporary directory. Inside it, "net" is the network directory, with a
// queue subdirectory and a users.dat holding ANN and BOB, and "ann" is the home of ANN's desk. The
// desk is destroyed before tmp, so the main window closes before the directory is removed.
class OfficeMainFormTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // Members are initialised in declaration order, so tmp already exists when net and desk take
    // paths from it; moving tmp below them would build paths from an unconstructed directory.
    QString net = tmp.filePath("net");
    Desk desk{tmp.filePath("ann")};

    void SetUp() override
    {
        // mkpath also creates net itself, which must exist before users.dat is written into it,
        // because Desk::write fails its assertion when the file cannot be opened.
        QDir().mkpath(net + "/queue");
        // ANN gets level "0", which these tests treat as an administrator with the Setup commands
        // visible; BOB gets level "1".
        writeUsers({{"ANN", "0"}, {"BOB", "1"}});
    }
    // Replaces users.dat with one userRec30 record per pair, in the order given; an empty vector
    // leaves an empty file.
    void writeUsers(const std::vector<std::pair<QByteArray, QByteArray>> &users)
    {
        QByteArray data;
        for (const auto &[name, level] : users)
            data += userRec30({"3.0", name, level, "", "N"}).bytes();
        Desk::write(net + "/users.dat", data);
    }
    // A folder of one message from BOB with its text file.
    void writeFolder(const QString &file, const QByteArray &text, const QByteArray &textName)
    {
        // One record whose textFileName names the text file written beside it in the same mailbox.
        // The print test reads sentAt back as "02/24/2008 09:05:00" and toNames back as the To
        // line.
        MsgInfo28 r;
        r.fromUser = "BOB";
        r.toUser = "ANN";
        r.sentAt = "2008/02/24 09:05:00";
        r.textFileName = textName;
        r.toNames = "ANN;CAROL;";
        // Truncates any folder file of that name, so calling this again on NOTES.mbx leaves just
        // the new single message.
        Desk::write(desk.mailbox(file), msgInfo28(r).bytes());
        Desk::write(desk.mailbox(QString::fromLatin1(textName)), text);
    }
    // extra is appended after LocalDir, inside ANN's user section of NORVANE.INI, for lines such
    // as LastFolder=NOTES. Start-up runs to its end before the window is returned.
    TNvMainForm &start(const QByteArray &extra = QByteArray())
    {
        desk.writeSettings(net, "ANN", extra);
        desk.open().runStartUp();
        EXPECT_FALSE(desk.form->startUpAbandoned());
        return *desk.form;
    }
    QStringList folderList() const
    {
        QStringList out;
        // Names in the main window's FolderList, top to bottom.
        auto *l = desk.find<QListWidget>("FolderList");
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    static QStringList files(const QString &dir, const QString &pattern = "*")
    {
        // Only files, sorted by name, so the result can be compared with a fixed list.
        return QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(OfficeMainFormTest, EverySetupCommandOpensItsWindowWhileThePollStandsStill)
{
    start();
    // ImportFolder1 opens no window of its own, so its expected list of windows is empty.
    const std::pair<const char *, const char *> commands[] = {{"Users1", "EditUsersForm"},
                                                              {"Groups1", "EditGroupsForm"},
                                                              {"Settings1", "EditSettingsForm"},
                                                              {"Folders1", "FoldersForm"},
                                                              {"ImportFolder1", nullptr}};
    // The chooser returns an empty name, as if the person cancelled, so the import does nothing.
    // The check inside shows that the poll timer is also stopped while the file is being chosen.
    desk.form->setExportFileChooser([&](const QString &dir) {
        EXPECT_EQ(dir, desk.mailbox());
        EXPECT_FALSE(desk.form->Timer1->isActive());
        return QString();
    });
    for (auto [item, window] : commands) {
        SCOPED_TRACE(item);
        auto *action = desk.find<QAction>(item);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isVisible()); // ANN is an administrator
        // Clearing the record each round makes the check below see only the window this command
        // opened. onModal returns 0 straight away and checks that the timer is stopped while the
        // window is up.
        desk.st.ui.modalShown.clear();
        desk.st.ui.onModal = [&](QObject *) {
            EXPECT_FALSE(desk.form->Timer1->isActive());
            return 0;
        };
        action->trigger();
        EXPECT_EQ(desk.st.ui.modalShown, window ? std::vector<QString>{window} : std::vector<QString>{});
        // After each command the poll runs again and focus goes back to MinimizeBtn.
        EXPECT_TRUE(desk.form->Timer1->isActive());
        EXPECT_EQ(desk.form->focusWidget(), desk.find<QWidget>("MinimizeBtn"));
    }
    // The windows are made once and kept.
    EXPECT_EQ(desk.form->findChildren<TFoldersForm *>().size(), 1);
    desk.find<QAction>("Folders1")->trigger();
    EXPECT_EQ(desk.form->findChildren<TFoldersForm *>().size(), 1);
    // No message box appeared during any of the commands, the empty import included.
    EXPECT_TRUE(desk.st.ui.boxes.empty());
}

TEST_F(OfficeMainFormTest, AfterTheUsersWindowTheListIsLoadedAgain)
{
    start();
    ModalScript script(desk.st.ui);
    script.on("EditUsersForm", [&](QDialog *d) {
        script.on("NewUserForm", [](QDialog *n) {
            n->findChild<QLineEdit *>("editUserName")->setText("ZED");
            return press(n, "OKBtn");
        });
        d->findChild<QPushButton *>("AddBtn")->click();
        // Cancel after Add: the new user ZED must not reach users.dat, so the reloaded list still
        // has two entries.
        return press(d, "CancelBtn");
    });
    desk.find<QAction>("Users1")->trigger();
    EXPECT_EQ(desk.st.dir.UsersArr.size(), 2u); // Cancel: the file as it was

    script.on("EditUsersForm", [&](QDialog *d) {
        // Row 0 is ANN, the user this desk is logged in as, so the edit changes her own level.
        d->findChild<QListWidget *>("UserListBox")->setCurrentRow(0);
        script.on("NewUserForm", [](QDialog *n) {
            n->findChild<QComboBox *>("PrivilegeBox")->setCurrentIndex(2); // ANN reads only from now on
            return press(n, "OKBtn");
        });
        d->findChild<QPushButton *>("EditBtn")->click();
        return press(d, "OKBtn");
    });
    desk.find<QAction>("Users1")->trigger();
    // Her own privilege is taken again from the reloaded list, and at level "2" the Users command
    // is hidden.
    EXPECT_EQ(desk.st.ws.settings.Privilege, "2");
    EXPECT_FALSE(desk.find<QAction>("Users1")->isVisible());
    EXPECT_TRUE(script.done());
}

TEST_F(OfficeMainFormTest, TheFoldersCommandChangesTheFolderShown)
{
    writeFolder("WORK.mbx", "Work to do\r\n", "1.tms");
    writeFolder("_oANN.mbx", "Sent\r\n", "2.tms");
    start("LastFolder=Outbox\r\n");
    ModalScript script(desk.st.ui);
    script.on("FoldersForm", [&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>("FoldersList");
        // LastFolder=Outbox from start() decides which entry the window preselects.
        EXPECT_EQ(list->currentItem()->text(), "Outbox"); // the folder shown
        list->setCurrentRow(1);
        EXPECT_EQ(list->currentItem()->text(), "WORK");
        return press(d, "OKBtn");
    });
    desk.find<QAction>("Folders1")->trigger();
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "WORK");
    EXPECT_EQ(desk.find<QListWidget>("FolderList")->currentItem()->text(), "WORK");
    // Column 3 shows the text of 1.tms without its trailing CRLF.
    EXPECT_EQ(grid_cells::text(desk.find<QTableView>("gridList"), 0, 3), "Work to do");

    // Cancel leaves LastFolder as WORK from the previous choice.
    script.on("FoldersForm", [](QDialog *d) { return press(d, "CancelBtn"); });
    desk.find<QAction>("Folders1")->trigger();
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "WORK");

    // A long name is held whole, so its folder is the one shown.
    writeFolder("QUARTERLYREPORTS.mbx", "Figures\r\n", "3.tms");
    script.on("FoldersForm", [](QDialog *d) {
        auto *list = d->findChild<QListWidget *>("FoldersList");
        // If the name is missing, value(0) gives nullptr and the selection is cleared, so the
        // checks below would fail instead of crashing. The name has 16 letters, and both
        // LastFolder and the main list must keep all of them.
        list->setCurrentItem(list->findItems("QUARTERLYREPORTS", Qt::MatchExactly).value(0));
        return press(d, "OKBtn");
    });
    desk.find<QAction>("Folders1")->trigger();
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "QUARTERLYREPORTS");
    const QListWidgetItem *shownFolder = desk.find<QListWidget>("FolderList")->currentItem();
    ASSERT_NE(shownFolder, nullptr);
    EXPECT_EQ(shownFolder->text(), "QUARTERLYREPORTS");
    auto *grid = desk.find<QTableView>("gridList");
    // Checks that a row exists before reading the cell.
    ASSERT_GE(grid_cells::rows(grid), 1);
    EXPECT_EQ(grid_cells::text(grid, 0, 3), "Figures");
}

TEST_F(OfficeMainFormTest, TheReadWindowSavesIntoTheFolderChosen)
{
    writeFolder("NOTES.mbx", "Lunch at noon?\r\n", "1.tms");
    Desk::write(desk.mailbox("KEEP.mbx"), {});
    Desk::write(desk.mailbox("DELETED.mbx"), {}); // an ordinary folder of that name
    Desk::write(desk.mailbox("_dANN.mbx"), {});   // and ANN's own, shown as "Deleted"
    start("LastFolder=NOTES\r\n");
    ModalScript script(desk.st.ui);
    // Opens the current message of the shown folder, presses Save and picks the folder in the
    // folders window. folder is copied into both handlers, so each one keeps its own name rather
    // than a reference to the argument.
    const auto saveInto = [&](const QString &folder) {
        script.on("ReadMsgForm", [&, folder](QDialog *read) {
            script.on("FoldersForm", [folder](QDialog *d) {
                auto *list = d->findChild<QListWidget *>("FoldersList");
                const auto found = list->findItems(folder, Qt::MatchExactly);
                EXPECT_EQ(found.size(), 1) << folder.toStdString();
                if (!found.isEmpty())
                    list->setCurrentItem(found.first());
                return press(d, "OKBtn");
            });
            return press(read, "SaveBtn");
        });
        desk.find<QPushButton>("ReadMsgBtn")->click();
    };
    saveInto("KEEP");
    EXPECT_TRUE(script.done());
    const QByteArray kept = Desk::read(desk.mailbox("KEEP.mbx"));
    ASSERT_EQ(kept.size(), kMsgInfoRecSize);
    // The copy names its own text file, and that file holds the original text. Because 1.tms is
    // gone afterwards, the copy must use a different file name.
    const TMsgInfoRec copy = decodeMsgInfoRec(kept.constData());
    EXPECT_EQ(Desk::read(desk.mailbox(copy.TextFileName)), "Lunch at noon?\r\n");
    EXPECT_EQ(Desk::read(desk.mailbox("NOTES.mbx")), QByteArray()); // it left the folder listed
    EXPECT_FALSE(QFile::exists(desk.mailbox("1.tms")));
    EXPECT_EQ(Desk::read(desk.mailbox("_dANN.mbx")), QByteArray()); // saved, so no Deleted copy

    // "DELETED" is the ordinary folder; only "Deleted" is the user's own.
    writeFolder("NOTES.mbx", "Second\r\n", "3.tms");
    // NOTES.mbx was rewritten behind the main window, so the list is reloaded before the read
    // button opens the new message.
    desk.form->refreshFolders();
    // Exactly one entry must match "DELETED" and exactly one must match "Deleted", so the two pick
    // different folders. Each save adds one record to its own file only.
    saveInto("DELETED");
    EXPECT_EQ(Desk::read(desk.mailbox("DELETED.mbx")).size(), kMsgInfoRecSize);
    EXPECT_EQ(Desk::read(desk.mailbox("_dANN.mbx")), QByteArray());
    writeFolder("NOTES.mbx", "Third\r\n", "4.tms");
    desk.form->refreshFolders();
    saveInto("Deleted");
    EXPECT_EQ(Desk::read(desk.mailbox("_dANN.mbx")).size(), kMsgInfoRecSize);
    EXPECT_EQ(Desk::read(desk.mailbox("DELETED.mbx")).size(), kMsgInfoRecSize);

    // Cancel in the folders window saves nothing and leaves the read window open.
    writeFolder("NOTES.mbx", "Fourth\r\n", "5.tms");
    desk.form->refreshFolders();
    script.on("ReadMsgForm", [&](QDialog *read) {
        script.on("FoldersForm", [](QDialog *d) { return press(d, "CancelBtn"); });
        // Cancelling the folder choice makes Save return 0 and keeps the read window open, so it
        // has to be left with ExitBtn.
        EXPECT_EQ(press(read, "SaveBtn"), 0);
        EXPECT_FALSE(static_cast<TReadMsgForm *>(read)->isClosing());
        return press(read, "ExitBtn");
    });
    desk.find<QPushButton>("ReadMsgBtn")->click();
    // NOTES still holds its one record.
    EXPECT_EQ(Desk::read(desk.mailbox("NOTES.mbx")).size(), kMsgInfoRecSize);
    EXPECT_TRUE(script.done());
}

TEST_F(OfficeMainFormTest, PrintShowsThePreviewOfTheMessageRead)
{
    writeFolder("NOTES.mbx", "Lunch at noon?\r\nBob\r\n", "1.tms");
    start("LastFolder=NOTES\r\n");
    const QString pdf = tmp.filePath("printed.pdf");
    ModalScript script(desk.st.ui);
    script.on("ReadMsgForm", [&](QDialog *read) {
        script.on("PrintPreview", [&](QDialog *d) {
            // qobject_cast guards the calls below, so a different dialog type gives a failed
            // expectation rather than a crash.
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            EXPECT_NE(preview, nullptr);
            if (preview) {
                preview->printer()->setOutputFormat(QPrinter::PdfFormat);
                preview->printer()->setOutputFileName(pdf);
                preview->findChild<QPrintPreviewWidget *>()->print(); // the print command
            }
            return 0;
        });
        // The Print menu action, not a button, opens the preview. Printing leaves the read window
        // open.
        read->findChild<QAction *>("Print1")->trigger();
        EXPECT_FALSE(static_cast<TReadMsgForm *>(read)->isClosing());
        return press(read, "ExitBtn");
    });
    desk.find<QPushButton>("ReadMsgBtn")->click();
    EXPECT_TRUE(script.done());
    // An empty result means the PDF could not be read, and the text-extraction tool's error is
    // reported with the failure.
    const QString text = pdfPageText(pdf, 1);
    ASSERT_FALSE(text.isEmpty()) << toolError().toStdString();
    EXPECT_TRUE(text.contains("Norvane Message"));
    EXPECT_TRUE(text.contains(QRegularExpression("To:\\s+ANN;CAROL;")));
    EXPECT_TRUE(text.contains(QRegularExpression("From:\\s+BOB")));
    // The stored "2008/02/24 09:05:00" is printed as month/day/year: "02/24/2008 09:05:00".
    EXPECT_TRUE(text.contains(QRegularExpression("Received:\\s+02/24/2008 09:05:00")));
    EXPECT_TRUE(text.contains("Lunch at noon?"));
}

TEST_F(OfficeMainFormTest, ImportFolderTakesTheFileChosen)
{
    const QString exported = tmp.filePath("SALES.exp");
    const QByteArray sales = "1.5\r\nBOB~ANN~2008/02/24 09:05:00~1~\r\nFigures~ attached~\r\n";
    Desk::write(exported, sales);
    writeFolder("SALES.mbx", "old\r\n", "1.tms");
    start("LastFolder=Outbox\r\n");
    // Every import in this test gets the same file, named after the folder SALES, which already
    // exists from writeFolder.
    desk.form->setExportFileChooser([&](const QString &) { return exported; });

    // A folder of that name is replaced only after asking.
    desk.st.ui.queueAnswer(MsgAnswer::No);
    desk.find<QAction>("ImportFolder1")->trigger();
    EXPECT_EQ(desk.st.ui.texts(), std::vector<QString>{"A message folder named \"SALES\" already exists.  Overwrite it?"});
    EXPECT_TRUE(QFile::exists(exported));
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "Outbox");

    desk.st.ui.queueAnswer(MsgAnswer::Yes);
    desk.find<QAction>("ImportFolder1")->trigger();
    // Accepting consumes the export file, and the imported folder becomes the one shown.
    EXPECT_FALSE(QFile::exists(exported));
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "SALES");
    EXPECT_EQ(desk.find<QListWidget>("FolderList")->currentItem()->text(), "SALES");
    auto *grid = desk.find<QTableView>("gridList");
    EXPECT_EQ(grid_cells::text(grid, 0, 0), "!");
    EXPECT_EQ(grid_cells::text(grid, 0, 3), "Figures attached");
}

TEST_F(OfficeMainFormTest, TheFolderListOffersTheExportFilesFound)
{
    Desk::write(desk.mailbox("SALES.exp"), "1.5\r\nBOB~ANN~2008/02/24 09:05:00~2~\r\nHi~~\r\n");
    // The answer is queued before start() because the question about the export file comes up
    // during start-up itself.
    desk.st.ui.queueAnswer(MsgAnswer::Yes);
    start();
    EXPECT_EQ(desk.st.ui.texts(), std::vector<QString>{"An exported message folder file named SALES.EXP was found.  "
                                                       "Would you like to import it now?"});
    // After the import only SALES is listed, and the .exp file has been removed from the mailbox.
    EXPECT_EQ(folderList(), QStringList{"SALES"});
    EXPECT_EQ(desk.st.ws.settings.LastFolder, "SALES");
    EXPECT_EQ(files(desk.mailbox(), "*.exp"), QStringList{});
}

TEST_F(OfficeMainFormTest, StartUpWithoutSettingsTakesThemFromTheSettingsWindow)
{
    // With an empty user, no NORVANE.INI is written, so start-up finds no settings.
    desk.writeSettings(net, QString());
    ModalScript script(desk.st.ui);
    script.on("EditSettingsForm", [&](QDialog *d) {
        auto *form = static_cast<TEditSettingsForm *>(d);
        d->findChild<QLineEdit *>("NetworkDirField")->setText(net);
        // setText does not count as leaving the field, so the exit handler is called directly. It
        // lists the users of net, two from SetUp.
        form->NetworkDirFieldExit();
        auto *users = d->findChild<QComboBox *>("UserList");
        EXPECT_EQ(users->count(), 2);
        users->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted here to run the form's selection code.
        emit users->activated(1); // BOB, who needs no password
        d->findChild<QLineEdit *>("LocalDirField")->setText(desk.local());
        return press(d, "SaveBtn");
    });
    desk.open().runStartUp();
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(desk.form->startUpAbandoned());
    // Only the first message is checked.
    EXPECT_EQ(desk.st.ui.texts().front(), "You must enter the system settings before continuing.");
    EXPECT_EQ(desk.st.ws.settings.UserName, "BOB");
    // Level "1" comes from BOB's record in users.dat, which is why the Users command is hidden
    // below.
    EXPECT_EQ(desk.st.ws.settings.Privilege, "1");
    EXPECT_EQ(desk.find<QLineEdit>("YourNameFld")->text(), "BOB");
    EXPECT_FALSE(desk.find<QAction>("Users1")->isVisible());
    EXPECT_TRUE(desk.form->Timer1->isActive());
}

TEST_F(OfficeMainFormTest, StartUpWithoutUsersOpensTheUsersWindow)
{
    // Without users.dat, start-up asks for user names and opens the users window.
    QFile::remove(net + "/users.dat");
    ModalScript script(desk.st.ui);
    script.on("EditUsersForm", [&](QDialog *d) {
        for (const char *name : {"ANN", "BOB"}) {
            // A new handler is set before each Add click, so each New User window gets its own
            // name. ANN gets level 0 and BOB level 1.
            script.on("NewUserForm", [name](QDialog *n) {
                n->findChild<QLineEdit *>("editUserName")->setText(name);
                n->findChild<QComboBox *>("PrivilegeBox")->setCurrentIndex(QByteArray(name) == "ANN" ? 0 : 1);
                return press(n, "OKBtn");
            });
            d->findChild<QPushButton *>("AddBtn")->click();
        }
        return press(d, "OKBtn");
    });
    start();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(desk.st.ui.texts(), std::vector<QString>{"You must setup user names before continuing."});
    EXPECT_EQ(desk.st.dir.UsersArr.size(), 2u);
    // ANN, the user named in NORVANE.INI, is found at index 0, and her level "0" makes the Groups
    // command visible.
    EXPECT_EQ(desk.st.dir.CurUserIdx, 0);
    EXPECT_EQ(desk.st.ws.settings.Privilege, "0");
    EXPECT_TRUE(desk.find<QAction>("Groups1")->isVisible());
}
