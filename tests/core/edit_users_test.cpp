/*
 * Checks the user editor. It covers adding, editing and deleting entries of UsersArr in memory,
 * converting between a stored TUserRec and the dialog's NewUserValues, validating dialog input,
 * and writing the edited list to users.dat. Only the fixture test touches files. The others work
 * on a bare UsersAndGroups, so a Cancel amounts to loading the file again.
 */
#include "admin/edit_users.h"

#include "directory/users.h"
#include "directory/users_and_groups.h"
#include "support/office_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

// Builds a record as the file stores it: the privilege as text and UsePassword as a one-letter
// flag.
TUserRec user(const char *name, const char *level = "1", const char *use = "N", const char *password = "")
{
    TUserRec u;
    u.UserName = name;
    u.Privilege = level;
    u.UsePassword = use;
    u.Password = password;
    return u;
}

// pw2 defaults to pw1, so a case has matching passwords unless it names a second one.
NewUserValues values(const char *name, int level, bool use, const char *pw1 = "", const char *pw2 = nullptr)
{
    NewUserValues v;
    v.name = name;
    v.privilege = level;
    v.usePassword = use;
    v.password1 = pw1;
    v.password2 = pw2 ? pw2 : pw1;
    return v;
}

class EditUsersTest : public OfficeFixture {};

} // namespace

TEST(EditUsers, AddingSortsAndSelectsTheNewUser)
{
    UsersAndGroups dir;
    dir.UsersArr = {user("ANN"), user("carl"), user("XAVIER")};
    // AddUser returns the new user's row after sorting. ZED follows XAVIER, so it lands at 3.
    const int at = AddUser(dir, values("ZED", 2, false));
    ASSERT_EQ(at, 3);
    const TUserRec &zed = dir.UsersArr[3];
    EXPECT_EQ(zed.Privilege, "2");
    EXPECT_EQ(zed.UsePassword, "N");
    EXPECT_EQ(zed.Version, "3.0");
    // A list line pads the name to 17 columns: "ZED" plus 14 spaces, then the privilege.
    EXPECT_EQ(UserListLine(zed), "ZED" + QString(14, ' ') + "2");
    // ANN < Bob < carl shows that the sort ignores letter case.
    EXPECT_EQ(AddUser(dir, values("Bob", 0, true, "secret")), 1); // sorted in
    EXPECT_EQ(dir.UsersArr[1].UsePassword, "Y");
    EXPECT_EQ(dir.UsersArr[1].Password, "secret");
    // An empty name is refused with -1 and nothing is added, leaving five users.
    EXPECT_EQ(AddUser(dir, values("", 1, false)), -1);
    EXPECT_EQ(dir.UsersArr.size(), 5u);

    // A 16-character name still gets one space, so the privilege starts at column 18.
    EXPECT_EQ(UserListLine(user("SIXTEENCHARSNAME", "0")), "SIXTEENCHARSNAME 0"); // one space at least
    EXPECT_EQ(FillUsersListBox(dir).first(), "ANN" + QString(14, ' ') + "1");
}

TEST(EditUsers, TheDialogShowsAStoredUserAsItReads)
{
    // An empty UsePassword counts as no password, and it is saved back as "N".
    const NewUserValues v = UserDialogValues(user("ANN", "0", "", "pw"));
    EXPECT_FALSE(v.usePassword); // only "Y" ticks the box
    EXPECT_EQ(v.password1, "pw");
    EXPECT_EQ(v.password2, "pw");
    EXPECT_EQ(v.privilege, 0);
    EXPECT_EQ(UserFromDialog(v).UsePassword, "N");
    EXPECT_TRUE(UserDialogValues(user("ANN", "1", "Y")).usePassword);
    // Privilege "7" is out of range and is shown as 2.
    EXPECT_EQ(UserDialogValues(user("ANN", "7")).privilege, 2); // anything else counts as read only
    EXPECT_EQ(NewUserDefaults(), values("", 1, false));
    // The password "0123456789abcdef" is exactly 16 characters. The XYZ after it is dropped.
    EXPECT_EQ(UserFromDialog(values("ABCDEFGHIJKLMNOPQRS", 1, false, "0123456789abcdefXYZ")).Password,
              "0123456789abcdef"); // cut to 16
}

TEST(EditUsers, EditingKeepsThePlaceAndDeletingSelectsANeighbour)
{
    UsersAndGroups dir;
    dir.UsersArr = {user("ANN"), user("BOB"), user("CAROL")};
    // An edit writes over the row in place, even when the new name would sort elsewhere.
    EXPECT_TRUE(EditUser(dir, 0, values("ZOE", 2, true, "x")));
    EXPECT_EQ(dir.UsersArr[0].UserName, "ZOE"); // not sorted away
    EXPECT_EQ(dir.UsersArr[0].UsePassword, "Y");
    // An empty name is refused, and the row keeps BOB. Row 3 is past the end of three users.
    EXPECT_FALSE(EditUser(dir, 1, values("", 1, false)));
    EXPECT_EQ(dir.UsersArr[1].UserName, "BOB");
    EXPECT_FALSE(EditUser(dir, 3, values("X", 1, false)));

    // The result is the row to select next, or -1 once the list is empty.
    EXPECT_EQ(DeleteUser(dir, 2), 1); // the last line: the new last one
    EXPECT_EQ(DeleteUser(dir, 0), 0); // the same place
    EXPECT_EQ(DeleteUser(dir, 0), -1); // none left
    EXPECT_TRUE(dir.UsersArr.empty());
    EXPECT_EQ(DeleteUser(dir, 0), 0);
}

TEST(EditUsers, TheDialogRefusesWhatCannotBeSaved)
{
    using Field = NewUserProblem::Field;
    // The second case shows that mismatched passwords are reported even when the name is empty. An
    // empty name with no password raises no problem here, because AddUser refuses it instead.
    const struct {
        NewUserValues v;
        Field focus;
        QString message;
    } cases[] = {
        {values("ANN", 1, true, "secret", "Secret"), Field::Password1,
         "The passwords entered do not match.  Please try again."},
        {values("", 1, true, "a", "b"), Field::Password1, "The passwords entered do not match.  Please try again."},
        {values("", 1, false), Field::None, {}},
        {values("ANN", 1, false), Field::None, {}},
        {values("A/B", 1, false), Field::UserName,
         "A user name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\"."},
        {values("A*", 1, false), Field::UserName,
         "A user name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\"."},
        {values("..", 1, false), Field::UserName,
         "A user name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\"."},
        {values("J\u00f6rg\u2603\u2603", 1, false), Field::UserName, "A user name cannot contain these characters: \"\u2603\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.v.name.toStdString());
        // focus names the field to put the cursor in. Field::None with an empty message means the
        // values can be saved.
        const NewUserProblem p = CheckNewUser(c.v);
        EXPECT_EQ(p.focus, c.focus);
        EXPECT_EQ(p.message, c.message);
    }
}

TEST_F(EditUsersTest, OkWritesTheListAsEditedAndCancelLeavesTheFileAlone)
{
    writeUsers({{"ANN"}, {"BOB", "0"}});
    ASSERT_EQ(LoadUsers(st.ws, st.dir), UsersLoad::Loaded);
    // These edits stay in memory only. Loading again discards them without writing users.dat.
    AddUser(st.dir, values("ZED", 2, false));
    DeleteUser(st.dir, 0);
    const QByteArray before = get(inNet("users.dat"));
    ASSERT_EQ(LoadUsers(st.ws, st.dir), UsersLoad::Loaded); // as the main window does after Cancel
    EXPECT_EQ(get(inNet("users.dat")), before);
    EXPECT_EQ(st.dir.UsersArr.size(), 2u);

    AddUser(st.dir, values("ZED", 2, false));
    DeleteUser(st.dir, 0);
    // Saving writes the list as edited: ANN is gone and ZED follows BOB, each with four fields.
    ASSERT_TRUE(EditUsersSaveUsers(st.ws, st.dir));
    const auto file = usersFile();
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0], (std::vector<QByteArray>{"BOB", "0", "", "N"}));
    EXPECT_EQ(file[1], (std::vector<QByteArray>{"ZED", "2", "", "N"}));
}
