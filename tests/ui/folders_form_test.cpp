/*
 * Tests the Message Folders window, which lists mailbox folders, and the New Folder dialog it
 * opens. The fixture signs in as JOHN and creates six empty .mbx files, of which the window lists
 * ARCHIVE, Deleted, Outbox and WORK. pickFolder shows the form modally with an optional preset. It
 * returns the chosen name on OK and nothing on Cancel. Add and Delete create or remove the
 * folder's file at once and report failures. The last test checks that the window size is stored
 * once per real change, restored, and never below what the controls need.
 */
#include "folders/folders_form.h"

#include "folders/new_folder_dialog.h"
#include "platform/ini_profile.h"
#include "support/office_fixture.h"
#include "window_checks.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nv;

namespace {

class FoldersFormTest : public OfficeFixture {
protected:
    FoldersFormTest() : OfficeFixture(QStringLiteral("JOHN"))
    {
        // Six files are created but the tests expect four rows, so two of these names are never
        // listed.
        for (const char *f : {"_IJOHN.mbx", "_oJOHN.mbx", "_DJOHN.mbx", "_OMARY.mbx", "WORK.mbx", "ARCHIVE.mbx"})
            put(inMailbox(QString::fromLatin1(f)), {});
        form = std::make_unique<TFoldersForm>(st.ws);
    }
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list() const { return find<QListWidget>("FoldersList"); }
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    // The "New Folder" dialog answered with typed, then OK.
    void typeNewFolder(ModalScript &script, const QString &typed)
    {
        script.on("NewFolderForm", [typed](QDialog *d) {
            auto *field = d->findChild<QLineEdit *>("NewFolderFld");
            // The field is cleared first so the typed name replaces any preset. keyClicks goes
            // through the field's input handling, which upper-cases it.
            field->clear();
            QTest::keyClicks(field, typed);
            return press(d, "OKBtn");
        });
    }

    std::unique_ptr<TFoldersForm> form;
};

} // namespace

TEST_F(FoldersFormTest, ControlsMenusAndKeyboard)
{
    EXPECT_EQ(form->windowTitle(), "Message Folders");
    const std::pair<const char *, const char *> buttons[] = {
        {"OKBtn", "&OK"}, {"CancelBtn", "&Cancel"}, {"AddBtn", "&Add"}, {"DeleteBtn", "&Delete"}};
    for (auto [name, caption] : buttons)
        EXPECT_EQ(find<QPushButton>(name)->text(), caption) << name;
    // OK is the default button, which is why Return in the list accepts the form.
    EXPECT_TRUE(find<QPushButton>("OKBtn")->isDefault());
    const std::pair<const char *, const char *> items[] = {
        {"Ok1", "&Ok"}, {"Cancel1", "&Cancel"}, {"Add1", "&Add"}, {"Delete1", "&Delete"}};
    for (auto [name, caption] : items)
        EXPECT_EQ(find<QAction>(name)->text(), caption) << name;
    EXPECT_EQ(find<QMenu>("File1")->title(), "&File");
    EXPECT_EQ(find<QMenu>("Edit1")->title(), "&Edit");

    form->FormShow(QString());
    showActive(form.get());
    EXPECT_EQ(duplicateMnemonics(form.get()), QStringList());
    EXPECT_EQ(tabChain(list()), QStringList({"FoldersList", "OKBtn", "CancelBtn", "AddBtn", "DeleteBtn"}));
    EXPECT_EQ(QApplication::focusWidget(), list());

    QTest::keyClick(list(), Qt::Key_F1);
    // F1 records help context 250 for this window.
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{250});

    // Alt+A adds: the New Folder dialog comes.
    ModalScript script(st.ui);
    script.on("NewFolderForm", [](QDialog *) { return 0; });
    // Alt+A is sent to the form itself and still reaches the Add button.
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(script.done());

    // The arrow keys choose, Enter takes the choice, Esc takes none.
    QTest::keyClick(list(), Qt::Key_End);
    EXPECT_EQ(form->FolderName(), "WORK");
    // Return accepts and hides the form. Shown again, Escape rejects it.
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    showActive(form.get());
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_EQ(form->result(), QDialog::Rejected);

    expectEveryControlShownAtMinimumSize(form.get());
    form->hide();
}

TEST_F(FoldersFormTest, ChoosingAFolder)
{
    // OK hands back the folder chosen, the preset chosen first when it is listed.
    st.ui.onModal = [&](QObject *) {
        EXPECT_EQ(shown(), QStringList({"ARCHIVE", "Deleted", "Outbox", "WORK"}));
        EXPECT_EQ(list()->currentItem()->text(), "Outbox");
        // Row 0 is ARCHIVE, so OK returns it in place of the Outbox preset.
        list()->setCurrentRow(0);
        return press(form.get(), "OKBtn");
    };
    EXPECT_EQ(form->pickFolder("Outbox"), std::optional<QString>("ARCHIVE"));

    st.ui.onModal = [&](QObject *) {
        EXPECT_EQ(list()->currentRow(), 0); // not listed: the first
        return press(form.get(), "CancelBtn");
    };
    EXPECT_EQ(form->pickFolder("GONE"), std::nullopt);

    // A double-click accepts with the clicked row. onModal only passes back the result the form
    // already has.
    st.ui.onModal = [&](QObject *) {
        list()->setCurrentRow(3);
        emit list()->itemDoubleClicked(list()->item(3));
        return form->result();
    };
    EXPECT_EQ(form->pickFolder(), std::optional<QString>("WORK"));

    st.ui.onModal = [&](QObject *) {
        // The Ok menu action accepts with the listed preset still current. No message appears
        // anywhere in these pickings.
        find<QAction>("Ok1")->trigger();
        return form->result();
    };
    EXPECT_EQ(form->pickFolder("Deleted"), std::optional<QString>("Deleted"));
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersFormTest, AddingAndDeletingFolders)
{
    ModalScript script(st.ui);
    std::optional<QString> chosen;
    script.on("FoldersForm", [&](QDialog *d) {
        typeNewFolder(script, "notes");
        find<QPushButton>("AddBtn")->click();
        // A new folder goes to the end, unsorted, and becomes current until the list is read
        // again.
        EXPECT_EQ(shown(), QStringList({"ARCHIVE", "Deleted", "Outbox", "WORK", "NOTES"})); // at the end
        EXPECT_EQ(list()->currentItem()->text(), "NOTES");

        // "work" is upper-cased to WORK, which exists. The refusal comes as a message after the
        // dialog's OK, and no row is added.
        typeNewFolder(script, "work");
        find<QAction>("Add1")->trigger();
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{"A folder already exists with that name."});

        // A name that cannot be a folder is refused in the dialog, which stays open.
        script.on("NewFolderForm", [&](QDialog *n) {
            auto *field = n->findChild<QLineEdit *>("NewFolderFld");
            QTest::keyClicks(field, "a/b");
            EXPECT_EQ(field->text(), "A/B"); // upper case as typed
            // press returns 0 because the dialog is still open after the refusal.
            EXPECT_EQ(press(n, "OKBtn"), 0);
            EXPECT_EQ(st.ui.texts().back(),
                      "A folder name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".");
            EXPECT_EQ(st.ui.boxes.back().kind, MsgKind::Error);
            return press(n, "CancelBtn");
        });
        find<QPushButton>("AddBtn")->click();
        EXPECT_EQ(list()->count(), 5);

        list()->setCurrentRow(3); // WORK
        st.ui.queueAnswer(MsgAnswer::Yes);
        find<QPushButton>("DeleteBtn")->click();
        EXPECT_EQ(st.ui.texts().back(), "Are you sure you want to delete the WORK folder?");
        EXPECT_EQ(shown(), QStringList({"ARCHIVE", "Deleted", "Outbox", "NOTES"}));
        EXPECT_EQ(form->FolderName(), "NOTES"); // the choice moves on from a folder that is gone
        return press(d, "OKBtn");
    });
    // pickFolder returns NOTES, current when OK was pressed. The file checks show that the add and
    // the delete both reached disk.
    chosen = form->pickFolder();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(chosen, std::optional<QString>("NOTES"));
    EXPECT_TRUE(exists(inMailbox("NOTES.mbx")));
    EXPECT_FALSE(exists(inMailbox("WORK.mbx")));

    // The next showing lists the directory afresh, sorted.
    st.ui.onModal = [&](QObject *) {
        EXPECT_EQ(shown(), QStringList({"ARCHIVE", "Deleted", "NOTES", "Outbox"}));
        return 0;
    };
    form->pickFolder();
}

TEST_F(FoldersFormTest, AFolderThatCannotBeCreatedOrDeletedIsSaid)
{
    // writeFolder gives OLD a mailbox file holding one message, so the delete below has something
    // real to fail on.
    writeFolder("OLD.mbx", {"kept\r\n"}, 7);
    // Writes to NOTES.mbx fail, and so does unlinking OLD.mbx.
    st.files.failPathContaining = "NOTES.mbx";
    st.files.failUnlinkContaining = "OLD.mbx";
    ModalScript script(st.ui);
    script.on("FoldersForm", [&](QDialog *d) {
        typeNewFolder(script, "notes");
        find<QPushButton>("AddBtn")->click();
        EXPECT_EQ(shown().last(), "NOTES"); // listed till the next showing
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error encountered in AddFolder(): Unable to write to mailbox "
                                                      "folder \"" + inMailbox("NOTES") + ".mbx\".  Data was not saved."});
        // OLD is found by its text because its row depends on sorting.
        list()->setCurrentItem(list()->findItems("OLD", Qt::MatchExactly).first());
        st.ui.queueAnswer(MsgAnswer::Yes);
        find<QPushButton>("DeleteBtn")->click();
        EXPECT_EQ(st.ui.texts().back(),
                  "Error encountered in DeleteFolder(): Unable to delete mailbox folder \"" + inMailbox("OLD.mbx") + "\".");
        // After the failed delete, OLD is still listed once.
        EXPECT_TRUE(list()->findItems("OLD", Qt::MatchExactly).size() == 1);
        return press(d, "CancelBtn");
    });
    // Cancel returns nothing. 7.tms is still there after the failed delete, and NOTES.mbx was
    // never created.
    EXPECT_EQ(form->pickFolder(), std::nullopt);
    EXPECT_TRUE(exists(inMailbox("7.tms")));
    EXPECT_FALSE(exists(inMailbox("NOTES.mbx")));
}

TEST_F(FoldersFormTest, TheNewFolderDialog)
{
    TNewFolderForm dlg(st.ws);
    EXPECT_EQ(dlg.windowTitle(), "New Folder");
    EXPECT_EQ(dlg.findChild<QLabel *>("Label1")->text(), "Enter New Folder Name:");
    // Folder names are capped at 8 characters.
    EXPECT_EQ(dlg.NewFolderFld->maxLength(), 8);
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_EQ(dlg.CancelBtn->text(), "Cancel");
    showActive(&dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.NewFolderFld);
    // Each character is sent as a key event carrying only text, so upper-casing is exercised on é
    // as well as ASCII letters.
    for (const QChar c : QString("caf\u00e9s"))
        QTest::sendKeyEvent(QTest::Click, dlg.NewFolderFld, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(dlg.NewFolderFld->text(), "CAF\u00c9S");
    QTest::keyClick(dlg.NewFolderFld, Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{1061});
    // Return accepts, and folderName returns the field's text. Shown again, Escape rejects.
    QTest::keyClick(dlg.NewFolderFld, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.folderName(), "CAF\u00c9S");
    showActive(&dlg);
    QTest::keyClick(dlg.NewFolderFld, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(FoldersFormTest, TheSizeIsKeptOnceForEachChange)
{
    form->FormShow(QString());
    form->show();
    // Counters are reset and the profile watched only after showing, so only the resizes below are
    // counted.
    st.files.resetCounts();
    st.files.watch("NORVANE.INI");
    form->resize(form->width() + 40, form->height() + 30);
    // processEvents lets the form handle each resize before the next step and before counting.
    QApplication::processEvents();
    form->resize(form->width(), form->height()); // no change, no write
    QApplication::processEvents();
    // The one real change gives one write, made by renaming into NORVANE.INI with no fsync. The
    // same-size resize wrote nothing.
    EXPECT_EQ(st.files.renamesTo("NORVANE.INI"), 1);
    EXPECT_EQ(st.files.fsyncs, 0);
    const QSize kept = form->size();
    form->hide();

    // A new form reads the stored size back.
    TFoldersForm again(st.ws);
    EXPECT_EQ(again.size(), kept);
    // A stored 10 by 10 is smaller than the controls need, so the next form opens at its
    // minimumSizeHint instead.
    IniProfile(st.files, st.ws.iniPath).writeInts("frmFolders", {{"Height", 10}, {"Width", 10}});
    TFoldersForm tiny(st.ws);
    EXPECT_EQ(tiny.size(), tiny.minimumSizeHint()); // never below the size its controls need
}
