/*
 * Drives the Edit Groups window and its Add/Edit Group dialog with four users and two groups,
 * SALES with ANN and BOB and TEAM with CAROL. Both are loaded into the shared workspace before the
 * form is built. Nested dialogs are answered by ModalScript steps registered before the click that
 * opens them, and each step returns the dialog result. The outer EditGroupsForm step runs while
 * that window is modal. The tests cover captions, focus and tab order, member files rewritten or
 * removed at once, failed writes, and a list rebuilt at each showing.
 */
#include "admin/edit_groups_form.h"

#include "admin/new_group_dialog.h"
#include "directory/groups.h"
#include "directory/users.h"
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

class EditGroupsFormTest : public OfficeFixture {
protected:
    EditGroupsFormTest()
    {
        // Users are written and loaded before groups, and both before the form is built, so every
        // test starts with SALES and TEAM listed.
        writeUsers({{"ANN"}, {"BOB"}, {"CAROL"}, {"DAVE"}});
        writeGroup("SALES", {"ANN", "BOB"});
        writeGroup("TEAM", {"CAROL"});
        LoadUsers(st.ws, st.dir);
        LoadGroups(st.ws, st.dir);
        form = std::make_unique<TEditGroupsForm>(st.ws, st.dir);
    }
    // Looks a child up by object name. A missing child records a failure naming it, but the test
    // goes on and the caller still receives null.
    template <class T> T *find(const char *name) const
    {
        auto *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list() const { return find<QListWidget>("GroupsListBox"); }
    // Collects row texts top to bottom, the order every list assertion compares against. An empty
    // widget gives an empty list.
    static QStringList itemsOf(const QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }

    std::unique_ptr<TEditGroupsForm> form;
};

} // namespace

TEST_F(EditGroupsFormTest, ControlsMenusAndKeyboard)
{
    EXPECT_EQ(form->windowTitle(), "Edit Groups");
    const std::pair<const char *, const char *> buttons[] = {
        {"OKBtn", "&OK"}, {"btnAdd", "&Add"}, {"btnEdit", "&Edit"}, {"btnDelete", "&Delete"}};
    for (auto [name, caption] : buttons)
        EXPECT_EQ(find<QPushButton>(name)->text(), caption) << name;
    const std::pair<const char *, const char *> items[] = {
        {"Ok1", "&Ok"}, {"Cancel1", "&Cancel"}, {"Add1", "&Add"}, {"Delete1", "&Delete"}};
    for (auto [name, caption] : items)
        EXPECT_EQ(find<QAction>(name)->text(), caption) << name;
    EXPECT_EQ(form->findChild<QPushButton *>("CancelBtn"), nullptr); // no visible Cancel

    // FormShow fills the list from the loaded groups. After showing, the first row is current and
    // the list has focus.
    form->FormShow();
    showActive(form.get());
    EXPECT_EQ(itemsOf(list()), QStringList({"SALES", "TEAM"}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_EQ(duplicateMnemonics(form.get(), {"&Edit"}), QStringList());
    // The chain runs from the list through OK, Add, Edit and Delete. There is no Cancel button to
    // take a place.
    EXPECT_EQ(tabChain(list()), QStringList({"GroupsListBox", "OKBtn", "btnAdd", "btnEdit", "btnDelete"}));
    ModalScript script(st.ui);
    // Alt+E opens the edit dialog on the current row, row 0, so the name field holds SALES.
    // Returning 0 closes it without a change.
    script.on("NewGroupForm", [](QDialog *d) {
        EXPECT_EQ(d->findChild<QLineEdit *>("NewGroupFld")->text(), "SALES");
        return 0;
    });
    QTest::keyClick(list(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(script.done());
    // F1 records help context 1075 for this window.
    QTest::keyClick(list(), Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{1075});
    // With no Cancel button, Escape is what closes the form.
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    expectEveryControlShownAtMinimumSize(form.get());
}

// Every file change is checked on disk while the form is still open, before its own OK is pressed.
TEST_F(EditGroupsFormTest, AddEditAndDeleteGoToTheMemberFilesAtOnce)
{
    ModalScript script(st.ui);
    script.on("EditGroupsForm", [&](QDialog *d) {
        // A new group: every user available, none a member yet.
        script.on("NewGroupForm", [&](QDialog *g) {
            // The cast gives access to the dialog's lists and buttons by member rather than by
            // name lookup.
            auto *dlg = static_cast<TNewGroupForm *>(g);
            EXPECT_EQ(dlg->NewGroupFld->text(), "");
            EXPECT_EQ(itemsOf(dlg->AvailableUsersList), QStringList({"ANN", "BOB", "CAROL", "DAVE"}));
            EXPECT_EQ(dlg->MembersList->count(), 0);
            EXPECT_FALSE(dlg->ExcludeBtn->isEnabled());
            EXPECT_FALSE(dlg->ExAllBtn->isEnabled());
            // The field upper-cases what is typed, so "admin" arrives as ADMIN.
            QTest::keyClicks(dlg->NewGroupFld, "admin");
            EXPECT_EQ(dlg->NewGroupFld->text(), "ADMIN");
            // OK with no members is refused. press returns 0, a message is recorded and the dialog
            // stays up for the steps that follow.
            EXPECT_EQ(press(g, "OKBtn"), 0);
            EXPECT_EQ(st.ui.texts().back(), "You must select at least one member for your group.");
            // DAVE (row 3) is selected before BOB (row 1). Include moves them in selection order,
            // not row order, leaving ANN and CAROL with row 1 current.
            dlg->AvailableUsersList->item(3)->setSelected(true);
            dlg->AvailableUsersList->item(1)->setSelected(true);
            dlg->IncludeBtn->click(); // DAVE, then BOB
            EXPECT_EQ(itemsOf(dlg->MembersList), QStringList({"DAVE", "BOB"}));
            EXPECT_EQ(itemsOf(dlg->AvailableUsersList), QStringList({"ANN", "CAROL"}));
            EXPECT_EQ(dlg->AvailableUsersList->currentRow(), 1);
            EXPECT_TRUE(dlg->ExcludeBtn->isEnabled());
            return press(g, "OKBtn");
        });
        find<QPushButton>("btnAdd")->click();
        // The new group sorts to the top and becomes current. Its file holds the members in dialog
        // order, one per line with CRLF endings.
        EXPECT_EQ(itemsOf(list()), QStringList({"ADMIN", "SALES", "TEAM"}));
        EXPECT_EQ(list()->currentRow(), 0);
        EXPECT_EQ(get(inNet("ADMIN.nvg")), "DAVE\r\nBOB\r\n");

        // SALES renamed, with all users: its file goes, the new one comes.
        list()->setCurrentRow(1);
        // Include All appends CAROL and DAVE after the existing ANN and BOB. That leaves nothing
        // available, so Include turns disabled.
        script.on("NewGroupForm", [&](QDialog *g) {
            auto *dlg = static_cast<TNewGroupForm *>(g);
            EXPECT_EQ(itemsOf(dlg->MembersList), QStringList({"ANN", "BOB"}));
            EXPECT_EQ(itemsOf(dlg->AvailableUsersList), QStringList({"CAROL", "DAVE"}));
            dlg->IncAllBtn->click();
            EXPECT_FALSE(dlg->IncludeBtn->isEnabled());
            dlg->NewGroupFld->setText("SALES2");
            return press(g, "OKBtn");
        });
        // A double-click on a row opens the same edit dialog as the Edit button.
        emit list()->itemDoubleClicked(list()->item(1));
        EXPECT_EQ(itemsOf(list()), QStringList({"ADMIN", "SALES2", "TEAM"}));
        EXPECT_FALSE(exists(inNet("SALES.nvg")));
        // The members are written in the dialog's order, existing members first, then those added
        // by Include All.
        EXPECT_EQ(get(inNet("SALES2.nvg")), "ANN\r\nBOB\r\nCAROL\r\nDAVE\r\n");

        // Cancel changes nothing.
        script.on("NewGroupForm", [&](QDialog *g) {
            // Every member is removed before cancelling, so an unchanged SALES2.nvg shows that
            // dialog edits are kept only on OK.
            static_cast<TNewGroupForm *>(g)->ExAllBtn->click();
            return press(g, "CancelBtn");
        });
        find<QPushButton>("btnEdit")->click();
        EXPECT_EQ(get(inNet("SALES2.nvg")), "ANN\r\nBOB\r\nCAROL\r\nDAVE\r\n");

        list()->setCurrentRow(2);
        // The queued Yes answers the confirmation that the Delete menu action raises.
        st.ui.queueAnswer(MsgAnswer::Yes);
        find<QAction>("Delete1")->trigger();
        EXPECT_EQ(st.ui.texts().back(), "Are you sure you want to delete the TEAM group?");
        EXPECT_EQ(itemsOf(list()), QStringList({"ADMIN", "SALES2"}));
        // With row 2 gone, the current row becomes 1, the new last row.
        EXPECT_EQ(list()->currentRow(), 1);
        EXPECT_FALSE(exists(inNet("TEAM.nvg")));
        return press(d, "OKBtn");
    });
    // execute runs the form modally. The EditGroupsForm step above does all the work, and its OK
    // ends the run.
    form->execute();
    EXPECT_TRUE(script.done());
}

TEST_F(EditGroupsFormTest, AMemberFileThatCannotBeWrittenIsSaidAndNothingListed)
{
    // Any write whose path contains CREW.nvg fails, so adding CREW reaches the write-error path.
    st.files.failPathContaining = "CREW.nvg";
    ModalScript script(st.ui);
    script.on("EditGroupsForm", [&](QDialog *d) {
        script.on("NewGroupForm", [](QDialog *g) {
            auto *dlg = static_cast<TNewGroupForm *>(g);
            dlg->NewGroupFld->setText("CREW");
            dlg->IncAllBtn->click();
            return press(g, "OKBtn");
        });
        find<QPushButton>("btnAdd")->click();
        // The group whose file failed is not listed. By the end exactly one message is recorded:
        // the write error with the full path.
        EXPECT_EQ(itemsOf(list()), QStringList({"SALES", "TEAM"}));
        return press(d, "OKBtn");
    });
    form->execute();
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in NvCommon.WriteGroupFile(): Unable to write to group file: \"" +
                                                  inNet("CREW.nvg") + "\".  Data was not saved."});
    EXPECT_FALSE(exists(inNet("CREW.nvg")));
}

TEST_F(EditGroupsFormTest, TheListIsFilledAtEveryShowing)
{
    // onModal answers each modal showing of the form. The list is checked while shown, and
    // returning 0 ends it.
    st.ui.onModal = [&](QObject *) {
        EXPECT_EQ(itemsOf(list()), QStringList({"SALES", "TEAM"}));
        return 0;
    };
    form->execute();
    // Another window loaded the groups again meanwhile: ADMIN came before the others.
    writeGroup("ADMIN", {"ANN"});
    LoadGroups(st.ws, st.dir);
    // Records whether SALES.nvg still existed right after Delete, while the form was open. 0 means
    // the file went at once.
    int deletedBefore = 0;
    st.ui.onModal = [&](QObject *) {
        EXPECT_EQ(itemsOf(list()), QStringList({"ADMIN", "SALES", "TEAM"}));
        // Row 1 is SALES only if the list was rebuilt from the reloaded groups. A stale SALES,
        // TEAM list would put TEAM there.
        list()->setCurrentRow(1);
        st.ui.queueAnswer(MsgAnswer::Yes);
        find<QPushButton>("btnDelete")->click();
        deletedBefore = int(exists(inNet("SALES.nvg")));
        return 0;
    };
    form->execute();
    // Line 1 was SALES, and SALES is what went.
    EXPECT_EQ(deletedBefore, 0);
    // ADMIN.nvg surviving shows the delete took the name on the current row, not an index into the
    // earlier list.
    EXPECT_TRUE(exists(inNet("ADMIN.nvg")));
    EXPECT_EQ(st.ui.texts().back(), "Are you sure you want to delete the SALES group?");
}

TEST_F(EditGroupsFormTest, TheGroupDialogRefusesWhereTheNameIsTyped)
{
    // The dialog is built on its own with only the UI stub. setGroup supplies its lists and the
    // check for names already taken.
    TNewGroupForm dlg(st.ui);
    EXPECT_EQ(dlg.windowTitle(), "Add/Edit Group");
    const std::pair<const char *, const char *> labels[] = {
        {"Label1", "Group Name:"}, {"Label2", "Available Users:"}, {"Label3", "Group Members:"}};
    for (auto [name, caption] : labels)
        EXPECT_EQ(dlg.findChild<QLabel *>(name)->text(), caption) << name;
    EXPECT_EQ(dlg.IncludeBtn->text(), ">");
    EXPECT_EQ(dlg.IncAllBtn->text(), ">>");
    EXPECT_EQ(dlg.ExcludeBtn->text(), "<");
    EXPECT_EQ(dlg.ExAllBtn->text(), "<<");
    EXPECT_EQ(dlg.NewGroupFld->maxLength(), 15);
    // An empty name means a new group. ANN and BOB are available, there are no members, and the
    // predicate reports TEAM as taken.
    dlg.setGroup(QString(), GroupDialogLists{{"ANN", "BOB"}, {}}, [](const QString &n) { return n == "TEAM"; });
    showActive(&dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.NewGroupFld);
    // With no members the exclude buttons are disabled, and they are absent from the chain.
    EXPECT_EQ(tabChain(dlg.NewGroupFld),
              QStringList({"NewGroupFld", "AvailableUsersList", "IncludeBtn", "IncAllBtn", "MembersList", "OKBtn",
                           "CancelBtn"}));

    // Return in the name field submits. An empty name is refused with a message and the dialog
    // stays visible.
    QTest::keyClick(dlg.NewGroupFld, Qt::Key_Return);
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"You must enter a group name."});
    EXPECT_TRUE(dlg.isVisible());
    dlg.AvailableUsersList->setCurrentRow(0); // a double click selects the line it is on
    // A double-click includes the row under it. BOB then moves up to row 0, which stays current.
    emit dlg.AvailableUsersList->itemDoubleClicked(dlg.AvailableUsersList->item(0));
    EXPECT_EQ(itemsOf(dlg.MembersList), QStringList{"ANN"});
    EXPECT_EQ(dlg.AvailableUsersList->currentRow(), 0);
    dlg.IncludeBtn->click();
    EXPECT_EQ(itemsOf(dlg.MembersList), QStringList({"ANN", "BOB"}));
    // "team" is upper-cased to TEAM, which the predicate reports taken. Focus is set so Return
    // reaches the field, and it is refused with the duplicate-name message.
    QTest::keyClicks(dlg.NewGroupFld, "team");
    dlg.NewGroupFld->setFocus();
    QTest::keyClick(dlg.NewGroupFld, Qt::Key_Return);
    EXPECT_EQ(st.ui.texts().back(),
              "A group already exists with that name.  Choose another name, or edit that group instead.");
    EXPECT_TRUE(dlg.isVisible());
    // F1 records this dialog's help context, 1076.
    QTest::keyClick(dlg.NewGroupFld, Qt::Key_F1);
    EXPECT_EQ(st.ui.helpContexts, std::vector<int>{1076});
    // TEAM2 passes the predicate, so Return accepts the dialog.
    dlg.NewGroupFld->setText("TEAM2");
    QTest::keyClick(dlg.NewGroupFld, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    expectEveryControlShownAtMinimumSize(&dlg);
}
