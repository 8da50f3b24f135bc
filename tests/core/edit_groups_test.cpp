/*
 * Checks the group editor's list helpers and its file-backed add, edit and delete operations,
 * using a fixture office with four users, one of them in lower case. The list helpers move names
 * between an available list and a member list and return the row to select next. CheckGroupDialog
 * returns the first message that blocks OK. AddGroup, EditGroup and DeleteGroup write or remove a
 * group's .nvg member file and keep st.dir.GroupsArr matching the files on disk, reporting
 * failures through st.ui.
 */
#include "admin/edit_groups.h"

#include "directory/groups.h"
#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "support/office_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class EditGroupsTest : public OfficeFixture {
protected:
    // Users are loaded here, before any group file exists, so tests that write groups must call
    // loadGroups afterwards for GroupsArr to see them.
    EditGroupsTest()
    {
        writeUsers({{"ANN"}, {"BOB"}, {"carl"}, {"DAVE"}});
        LoadUsers(st.ws, st.dir);
    }
    void loadGroups() { ASSERT_TRUE(LoadGroups(st.ws, st.dir)); }
    // Keeps GroupsArr order, so a comparison checks both the sort and which groups were kept.
    QStringList groupNames() const
    {
        QStringList out;
        for (const TGroupRec &g : st.dir.GroupsArr)
            out << g.GroupName;
        return out;
    }
};

} // namespace

TEST(GroupDialog, MovesBetweenTheLists)
{
    // Selecting BOB and ANN (in that list order) and ">" brings ANN, then BOB.
    QStringList available = {"BOB", "ANN", "CARL"};
    QStringList members;
    // The result is the row to select in the source list after the move: 0 here, because CARL is
    // the only row left.
    EXPECT_EQ(MoveSelected(available, members, {1, 0}, false), 0);
    EXPECT_EQ(members, QStringList({"ANN", "BOB"}));
    EXPECT_EQ(available, QStringList{"CARL"});

    // Back again, the available list keeps its name order.
    available = {"ANN", "DAVE"};
    members = {"carl", "BOB"};
    // With true, moved names are merged into the destination by name, so BOB lands between ANN and
    // DAVE.
    EXPECT_EQ(MoveSelected(members, available, {1}, true), 0);
    EXPECT_EQ(available, QStringList({"ANN", "BOB", "DAVE"}));
    EXPECT_EQ(MoveSelected(members, available, {0}, true), -1); // nothing left to select
    // The merge ignores letter case: carl falls between BOB and DAVE.
    EXPECT_EQ(available, QStringList({"ANN", "BOB", "carl", "DAVE"}));

    // MoveAll leaves the source empty, so it also returns -1.
    EXPECT_EQ(MoveAll(available, members, false), -1);
    EXPECT_EQ(members, QStringList({"ANN", "BOB", "carl", "DAVE"}));
    EXPECT_TRUE(available.isEmpty());
    EXPECT_EQ(MoveSelected(available, members, {}, false), -1);

    // SetItemIndex keeps a row within 0..count-1: -1 of 3 becomes 0, 5 of 3 becomes 2, and an
    // empty list gives -1.
    EXPECT_EQ(SetItemIndex(-1, 3), 0);
    EXPECT_EQ(SetItemIndex(5, 3), 2);
    EXPECT_EQ(SetItemIndex(0, 0), -1);
    // "sales team 2008x" has 16 characters, so only the final x is cut.
    EXPECT_EQ(NewGroupName("sales team 2008x"), "SALES TEAM 2008"); // upper case, 15 at most
}

TEST(GroupDialog, OkNeedsANameAndAMember)
{
    // The third argument says whether the name is already taken. An empty result means OK may go
    // ahead.
    EXPECT_EQ(CheckGroupDialog("", {"ANN"}, false), "You must enter a group name.");
    EXPECT_EQ(CheckGroupDialog("SALES", {}, false), "You must select at least one member for your group.");
    EXPECT_EQ(CheckGroupDialog("SALES", {"ANN"}, false), "");
    EXPECT_EQ(CheckGroupDialog("SALES", {"ANN"}, true),
              "A group already exists with that name.  Choose another name, or edit that group instead.");
    EXPECT_EQ(CheckGroupDialog("A/B", {"ANN"}, false),
              "A group name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".");
    // A disallowed character is quoted back in the message, unlike the fixed message for path
    // characters.
    EXPECT_EQ(CheckGroupDialog("\u2603", {"ANN"}, false), "A group name cannot contain these characters: \"\u2603\"");
}

TEST_F(EditGroupsTest, TheDialogShowsTheMembersThatAreUsers)
{
    writeGroup("SALES", {"DAVE", "ANN", "GONE"});
    EXPECT_EQ(NewGroupLists(st.dir), (GroupDialogLists{{"ANN", "BOB", "carl", "DAVE"}, {}}));
    // GONE is not a user, so it is dropped. The members are shown in name order, and every other
    // user is available.
    EXPECT_EQ(FillGroupDialog(st.ws, st.dir, "SALES"), (GroupDialogLists{{"BOB", "carl"}, {"ANN", "DAVE"}}));

    // An unreadable member file is reported once, and the dialog falls back to the lists for a new
    // group.
    st.files.unreadable = {"SALES.nvg"};
    EXPECT_EQ(FillGroupDialog(st.ws, st.dir, "SALES"), NewGroupLists(st.dir));
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error in LoadMembersArr(): Invalid Group file encountered."});
}

TEST_F(EditGroupsTest, AddingWritesTheMemberFileAndSortsTheList)
{
    writeGroup("SALES", {"ANN"});
    loadGroups();
    EXPECT_EQ(AddGroup(st.ws, st.dir, "ADMIN", {"BOB", "ANN"}), 0);
    EXPECT_EQ(groupNames(), QStringList({"ADMIN", "SALES"}));
    // The file keeps the members in the order given, one per CRLF line, while the group list
    // itself is sorted.
    EXPECT_EQ(get(inNet("ADMIN.nvg")), "BOB\r\nANN\r\n");

    // Another group's name, in any letter case, would write over its members.
    EXPECT_EQ(AddGroup(st.ws, st.dir, "SALES", {"DAVE"}), -1);
    EXPECT_EQ(st.ui.texts().back(),
              "A group already exists with that name.  Choose another name, or edit that group instead.");
    EXPECT_EQ(get(inNet("SALES.nvg")), "ANN\r\n");
    // staff is not in GroupsArr, so the name check must look at the files on disk and ignore
    // letter case.
    writeGroup("staff", {"carl"}); // made by another workstation meanwhile
    EXPECT_EQ(AddGroup(st.ws, st.dir, "STAFF", {"DAVE"}), -1);
    EXPECT_EQ(get(inNet("staff.nvg")), "carl\r\n");

    st.ui.clear();
    // Writing the new member file fails, so the group is not listed and exactly one error is
    // shown.
    st.files.failPathContaining = "TEAM.nvg";
    EXPECT_EQ(AddGroup(st.ws, st.dir, "TEAM", {"DAVE"}), -1);
    EXPECT_EQ(groupNames(), QStringList({"ADMIN", "SALES"})); // the list shows what the files hold
    EXPECT_EQ(st.ui.texts().size(), 1u);
}

TEST_F(EditGroupsTest, RenamingLeavesOnlyTheNewMemberFile)
{
    writeGroup("SALES", {"ANN"});
    writeGroup("ZOO", {"BOB"});
    loadGroups();
    // Row 0 is SALES. The rename writes SALES2.nvg before SALES.nvg goes, and the list stays
    // sorted.
    EXPECT_TRUE(EditGroup(st.ws, st.dir, 0, "SALES2", {"ANN", "carl"}));
    EXPECT_EQ(groupNames(), QStringList({"SALES2", "ZOO"}));
    EXPECT_FALSE(exists(inNet("SALES.nvg")));
    EXPECT_EQ(get(inNet("SALES2.nvg")), "ANN\r\ncarl\r\n");

    // Not into another group's name: its members would be lost.
    EXPECT_FALSE(EditGroup(st.ws, st.dir, 0, "ZOO", {"DAVE"}));
    // The rename is refused before anything is written.
    EXPECT_EQ(get(inNet("ZOO.nvg")), "BOB\r\n");
    EXPECT_EQ(groupNames(), QStringList({"SALES2", "ZOO"}));
}

TEST_F(EditGroupsTest, ARenameThatCannotWriteKeepsTheGroup)
{
    writeGroup("SALES", {"ANN"});
    loadGroups();
    // The new file cannot be written, so the old file is not removed and the list keeps SALES.
    st.files.failPathContaining = "SALES2.nvg";
    EXPECT_FALSE(EditGroup(st.ws, st.dir, 0, "SALES2", {"BOB"}));
    EXPECT_EQ(get(inNet("SALES.nvg")), "ANN\r\n"); // never without its member file
    EXPECT_EQ(groupNames(), QStringList{"SALES"});
    EXPECT_EQ(st.ui.texts().size(), 1u);
}

TEST_F(EditGroupsTest, ANameInOtherLetterCaseIsTheSameFile)
{
    writeGroup("admin", {"ANN"});
    loadGroups();
    ASSERT_EQ(groupNames(), QStringList{"admin"});
    // The dialog shows it in upper case; OK writes the group's own file, never deletes it.
    EXPECT_FALSE(GroupNameTaken(st.ws, st.dir, "ADMIN", 0));
    // GroupNameTaken is given the edited group's own row, so its own name in another case is not
    // taken. The edit then rewrites that same file.
    EXPECT_TRUE(EditGroup(st.ws, st.dir, 0, "ADMIN", {"ANN", "BOB"}));
    // Only the listed name takes the dialog's upper case. The file keeps its lower-case name.
    EXPECT_EQ(names(netDir(), "*.nvg"), QStringList{"admin.nvg"});
    EXPECT_EQ(get(inNet("admin.nvg")), "ANN\r\nBOB\r\n");
    EXPECT_EQ(groupNames(), QStringList{"ADMIN"});
}

TEST_F(EditGroupsTest, DeletingAsksFirst)
{
    writeGroup("SALES", {"ANN"});
    writeGroup("TEAM", {"BOB"});
    loadGroups();
    // A No answer leaves both the file and the list. The question is asked in one warning box that
    // names the group.
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_FALSE(DeleteGroup(st.ws, st.dir, 1).deleted);
    EXPECT_TRUE(exists(inNet("TEAM.nvg")));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text, "Are you sure you want to delete the TEAM group?");
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);

    st.ui.queueAnswer(MsgAnswer::Yes);
    // Deleting the last of two rows selects the new last row, 0.
    const DeleteGroupResult last = DeleteGroup(st.ws, st.dir, 1);
    EXPECT_TRUE(last.deleted);
    EXPECT_EQ(last.select, 0);
    EXPECT_FALSE(exists(inNet("TEAM.nvg")));

    // When the file cannot be removed, the group stays listed, and the error names the full path.
    st.files.failUnlinkContaining = "SALES.nvg";
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(DeleteGroup(st.ws, st.dir, 0).deleted);
    EXPECT_EQ(st.ui.texts().back(),
              "Error in EditGroupsForm: Unable to delete group file: \"" + inNet("SALES.nvg") + "\".");
    EXPECT_EQ(groupNames(), QStringList{"SALES"});

    st.files.failUnlinkContaining.clear();
    st.ui.queueAnswer(MsgAnswer::Yes);
    const DeleteGroupResult only = DeleteGroup(st.ws, st.dir, 0);
    EXPECT_TRUE(only.deleted);
    EXPECT_EQ(only.select, -1);
    EXPECT_TRUE(st.dir.GroupsArr.empty());
}
