/*
 * Drives LoginUser against a fixed directory of four users, with the dialog replaced by a lambda
 * that plays back queued answers and records each name list shown and the user selected. The
 * fixture starts as ANN with privilege 1 and computes the folder bases from that name. Tests can
 * then check which settings, current user index and bases a login changes or leaves alone.
 * MainCaption is checked for its length limit.
 */
#include "mainwin/login.h"

#include "directory/users_and_groups.h"
#include "platform/ui.h"
#include "support/workstation.h"

#include <gtest/gtest.h>

#include <deque>

using namespace nv;

namespace {

class LoginTest : public ::testing::Test {
protected:
    LoginTest()
    {
        st.ws.settings.UserName = "ANN";
        st.ws.settings.Privilege = "1";
        ComputeFolderBases(st.ws);
        // Sorted: Admin, ANN, BOB, Reception.
        st.dir.UsersArr = {user("Admin", "0", "Secret", "Y"), user("ANN", "1", "", "N"), user("BOB", "2", "pw", "Y"),
                           user("Reception", "1", "", "N")};
    }
    // Builds a directory entry; ask is the UsePassword flag, "Y" or "N".
    static TUserRec user(const char *name, const char *level, const char *password, const char *ask)
    {
        TUserRec u;
        u.UserName = name;
        u.Privilege = level;
        u.Password = password;
        u.UsePassword = ask;
        return u;
    }

    // The person at the dialog: answers in turn; nothing left means Cancel.
    LoginResult login(int index)
    {
        // Each time the dialog is shown, the lambda records the names and the selection, then
        // answers with the next queued reply, or with nothing, which LoginUser takes as Cancel.
        return LoginUser(st.ws, st.dir, index, [this](const QStringList &names, int selected) {
            shownNames = names;
            shownSelected.push_back(selected);
            if (answers.empty())
                return std::optional<LoginAnswer>();
            const LoginAnswer a = answers.front();
            answers.pop_front();
            return std::optional<LoginAnswer>(a);
        });
    }

    Station st;
    std::deque<LoginAnswer> answers;
    QStringList shownNames;
    std::vector<int> shownSelected;
};

} // namespace

TEST_F(LoginTest, AUserWithoutAPasswordIsSignedInWithoutTheDialog)
{
    st.ws.settings.Privilege = "x"; // as start-up left it
    // ANN asks for no password, so index 1 is signed in directly and the dialog never shows.
    EXPECT_EQ(login(1), LoginResult::Remembered);
    EXPECT_TRUE(shownSelected.empty());
    EXPECT_EQ(st.dir.CurUserIdx, 1);
    EXPECT_EQ(st.ws.settings.Privilege, "x"); // nothing else changes on this path
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(LoginTest, TheDialogSignsInTheUserWhosePasswordMatches)
{
    // The first reply differs from "Secret" only by letter case and is refused with one Invalid
    // Login box; the second signs Admin in.
    answers = {{0, "secret"}, {0, "Secret"}};
    EXPECT_EQ(login(0), LoginResult::SignedIn);
    EXPECT_EQ(shownNames, QStringList({"Admin", "ANN", "BOB", "Reception"}));
    EXPECT_EQ(shownSelected, (std::vector<int>{0, 0}));
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{"Invalid Login"})); // letter case counts
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(st.ws.settings.UserName, "Admin");
    EXPECT_EQ(st.ws.settings.Password, "Secret");
    EXPECT_EQ(st.ws.settings.Privilege, "0");
    EXPECT_EQ(st.dir.CurUserIdx, 0);
    // The folder bases are recomputed from the new user's name.
    EXPECT_EQ(st.ws.OutboxBase, "_oAdmin");
    EXPECT_EQ(st.ws.InboxBase, "_iAdmin");
    EXPECT_EQ(st.ws.DeletedBase, "_dAdmin");
}

TEST_F(LoginTest, WrongAnswersAskAgainWithTheSameUserChosen)
{
    struct Case {
        LoginAnswer answer;
        bool accepted;
    };
    const Case cases[] = {
        {{2, "PW"}, false},                  // letter case
        {{2, "pw" + QString(15, 'x')}, false}, // 17 characters never match a stored password
        {{2, ""}, false},
        {{-1, "pw"}, false},                 // OK with no user chosen
        {{3, "anything"}, true},             // a user who needs no password, any password
    };
    // Four refusals and then an accepted reply; each refusal adds one Invalid Login box.
    for (const Case &c : cases)
        answers.push_back(c.answer);
    EXPECT_EQ(login(2), LoginResult::SignedIn);
    EXPECT_EQ(shownSelected, (std::vector<int>{2, 2, 2, 2, 2})); // the index again, not the last choice
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>(4, "Invalid Login")));
    EXPECT_EQ(st.ws.settings.UserName, "Reception");
    EXPECT_EQ(st.ws.settings.Password, "anything");
}

TEST_F(LoginTest, CancelChangesNothing)
{
    answers = {{2, "wrong"}};
    // Index -1 gives one wrong reply, and the then empty queue cancels.
    EXPECT_EQ(login(-1), LoginResult::Cancelled);
    EXPECT_EQ(shownSelected, (std::vector<int>{-1, -1})); // a remembered user not in the file: none chosen
    EXPECT_EQ(st.ws.settings.UserName, "ANN");
    EXPECT_EQ(st.ws.settings.Privilege, "1");
    EXPECT_EQ(st.dir.CurUserIdx, -1);
    EXPECT_EQ(st.ws.OutboxBase, "_oANN");
}

TEST_F(LoginTest, TheCaptionNamesTheUserInAtMost28Characters)
{
    EXPECT_EQ(MainCaption("ANN"), "Norvane - ANN");
    EXPECT_EQ(MainCaption("ABCDEFGHIJKLMNOP"), "Norvane - ABCDEFGHIJKLMNOP");
    // The caption stops at 28 characters: "Norvane - " takes 10, leaving 18 of the 19-letter name,
    // while a 16-letter name fits in 26.
    EXPECT_EQ(MainCaption("ABCDEFGHIJKLMNOPQRS"), "Norvane - ABCDEFGHIJKLMNOPQR");
}
