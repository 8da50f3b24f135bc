// The users file and the users list: the record, the loader with every
// branch, the two writers, the name order.
#include "directory/name_order.h"
#include "directory/user_rec.h"
#include "directory/users.h"

#include "support/directory_fixture.h"
#include "support/record_builder.h"

using namespace nv;

namespace {

// The error shown when users.dat exists but cannot be opened.
const QString kUsersAccess = QStringLiteral("Error in LoadUsers(): File access error on User file");
// The Warning with Yes/No buttons asked when the file cannot be read.
const QString kConvertNow = QStringLiteral(
    "Your Norvane User file must be converted to the new format before you can continue.  Convert it now?");

// Builds one current-layout record with the version tag "3.0". Privilege, password and flag
// default so that tests only spell out what they check.
QByteArray user(const QByteArray &name, const QByteArray &privilege = "1", const QByteArray &password = "pw",
                const QByteArray &use = "Y")
{
    return userRec30({"3.0", name, privilege, password, use});
}

// User names in list order, for comparing whole lists.
QStringList names(const UsersAndGroups &dir)
{
    QStringList out;
    for (const TUserRec &u : dir.UsersArr)
        out << u.UserName;
    return out;
}

} // namespace

// --- The record -------------------------------------------------------------

TEST(UserRec, DecodesEveryFieldAtItsOffset)
{
    // Round trip through every field. The same bytes must also pass the exact "3.0" tag check.
    const QByteArray rec = userRec30({"3.0", "Alice", "0", "Secret", "N"}, '\x7f');
    const TUserRec u = decodeUserRec(rec.constData());
    EXPECT_EQ(u.Version, "3.0");
    EXPECT_EQ(u.UserName, "Alice");
    EXPECT_EQ(u.Privilege, "0");
    EXPECT_EQ(u.Password, "Secret");
    EXPECT_EQ(u.UsePassword, "N");
    EXPECT_TRUE(hasCurrentUserVersion(rec.constData()));
}

TEST(UserRec, EncodesTheRecordByteForByte)
{
    const TUserRec u{"3.0", "Alice", "0", "Secret", "N"};
    EXPECT_EQ(encodeUserRec(u), QByteArray(userRec30({"3.0", "Alice", "0", "Secret", "N"})));
}

TEST(UserRec, CutsToTheFieldsAndAlwaysWritesTheCurrentTag)
{
    // Overlong input: the name goes from 20 to 16 characters, privilege from 3 to 2, password from
    // 18 to 16, and the flag from 3 to 1. The tag "2.8" is replaced by "3.0".
    const TUserRec u{"2.8", "ABCDEFGHIJKLMNOPQRST", "123", "passwordpassword!!", "YES"};
    const QByteArray bytes = encodeUserRec(u);
    ASSERT_EQ(bytes.size(), kUserRecSize);
    EXPECT_EQ(bytes, QByteArray(userRec30({"3.0", "ABCDEFGHIJKLMNOP", "12", "passwordpassword", "Y"})));
    // fittedUserRec applies the same cuts without encoding, so it agrees with what a save and
    // reload would give.
    EXPECT_EQ(fittedUserRec(u), (TUserRec{"3.0", "ABCDEFGHIJKLMNOP", "12", "passwordpassword", "Y"}));
}

TEST(UserRec, LengthBytesAboveTheFieldAreClampedAndSpareBytesIgnored)
{
    RecordBuilder b(45, 'x');
    // 45 bytes of 'x'. The name's length byte says 200 but reads 16 characters, "Bob" plus filler.
    // Privilege length 9 reads 2 bytes, and flag length 255 reads 1.
    b.str(0, "3.0").strWithLength(6, 200, "Bob").strWithLength(23, 9, "2").str(26, "").strWithLength(43, 255, "Y");
    const TUserRec u = decodeUserRec(b.bytes().constData());
    EXPECT_EQ(u.UserName, "Bobxxxxxxxxxxxxx"); // 16 characters, no more
    EXPECT_EQ(u.Privilege, "2x");
    EXPECT_EQ(u.Password, "");
    EXPECT_EQ(u.UsePassword, "Y");
}

TEST(UserRec, VersionTagMustBeExactlyThreeCharacters)
{
    // A 4-character tag with a trailing space, a 2-character tag and a different 3-character tag
    // are all rejected.
    EXPECT_FALSE(hasCurrentUserVersion(userRec30({"3.0 ", "a", "1", "", "Y"}).bytes().constData()));
    EXPECT_FALSE(hasCurrentUserVersion(userRec30({"3.", "a", "1", "", "Y"}).bytes().constData()));
    EXPECT_FALSE(hasCurrentUserVersion(userRec30({"2.8", "a", "1", "", "Y"}).bytes().constData()));
}

TEST(UserRec, PrivilegeLevelsAndPasswordFlag)
{
    // Only the exact strings "0" and "1" map to Admin and Standard. Anything else, including "00",
    // " 1" and the empty string, is ReadOnly.
    EXPECT_EQ(privilegeLevel("0"), PrivilegeLevel::Admin);
    EXPECT_EQ(privilegeLevel("1"), PrivilegeLevel::Standard);
    for (const char *other : {"2", "", "3", "00", " 1", "A"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(privilegeLevel(QString::fromLatin1(other)), PrivilegeLevel::ReadOnly) << other;
    }
    // Only an exact "N" turns the password off. An empty flag, a lower-case "n" or any other value
    // still requires one.
    EXPECT_FALSE(passwordRequired(TUserRec{"3.0", "a", "1", "", "N"}));
    for (const char *other : {"Y", "", "n", "X"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(passwordRequired(TUserRec{"3.0", "a", "1", "", QString::fromLatin1(other)})) << other;
    }
}

// --- The name order ---------------------------------------------------------

TEST(NameOrder, UpperCasesAsciiThenComparesWindows1252Codes)
{
    struct Case {
        QString a, b;
        int sign;
    };
    // Each row gives the expected sign of CompareNames(a, b). Example: "a" is upper-cased to 0x41
    // and so comes before '_' 0x5F.
    const Case cases[] = {
        {"Alice", "bob", -1},
        {"bob", "BOB", 0},
        {"bob", "CARL", -1},
        {"ab", "abc", -1},                     // a prefix first
        {"", "a", -1},
        {"a", "_", -1},                        // 'A' 0x41 before '_' 0x5F, though 'a' 0x61 is after it
        {"[", "z", 1},                         // '[' 0x5B after 'Z' 0x5A
        {QStringLiteral("€"), "z", 1},         // 0x80 after ASCII
        {QStringLiteral("€"), QStringLiteral("é"), -1},  // 0x80 before 0xE9 (not U+20AC after U+00E9)
        {QStringLiteral("Ÿ"), QStringLiteral("\u00A0"), -1}, // 0x9F before 0xA0
        {QStringLiteral("Œ"), QStringLiteral("Ž"), -1},  // 0x8C before 0x8E
        {QStringLiteral("é"), QStringLiteral("É"), 1},   // only ASCII letters are folded
        {QStringLiteral("ä"), "B", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString());
        // Each pair is also compared in reverse, so the order must be antisymmetric.
        const int r = CompareNames(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
        const int back = CompareNames(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}

TEST(NameOrder, SortKeepsNamesEqualUnderTheRuleInTheirOrder)
{
    // "bob", "BOB" and "Bob" are equal under the rule and must keep their input order. This means
    // the sort is stable.
    std::vector<QString> v = {"bob", "Alice", "BOB", "alice", QStringLiteral("€uro"), "Bob"};
    sortByName(v, [](const QString &s) { return s; });
    EXPECT_EQ(v, (std::vector<QString>{"Alice", "alice", "bob", "BOB", "Bob", QStringLiteral("€uro")}));
}

// --- LoadUsers ----------------------------------------------------------------

using LoadUsersTest = DirectoryTest;

TEST_F(LoadUsersTest, NetworkDirectoryNotSetMeansNoUsers)
{
    // "ERROR" and an empty ServerDir both mean that no network directory is set. The old list is
    // cleared, the flag is set and no box appears.
    for (const QString &server : {QStringLiteral("ERROR"), QString()}) {
        SCOPED_TRACE(server.toStdString());
        ws.ServerDir = server;
        dir.NoUsersFlag = false;
        dir.UsersArr.push_back(TUserRec{});
        EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
        EXPECT_TRUE(dir.NoUsersFlag);
        EXPECT_TRUE(dir.UsersArr.empty());
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(LoadUsersTest, MissingFileMeansNoUsers)
{
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_TRUE(dir.NoUsersFlag);
    EXPECT_TRUE(dir.UsersArr.empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(has("users.dat")); // nothing created
}

TEST_F(LoadUsersTest, FilesWithoutAWholeRecordLoadEmpty)
{
    // None of these sizes holds a whole 45-byte record. 17 and 37 are the older record sizes, but
    // they are not converted, because the older-layout check needs a whole record.
    for (int size : {0, 1, 17, 37, 44}) {
        SCOPED_TRACE(size);
        put("users.dat", QByteArray(user("Alice")).left(size));
        dir.NoUsersFlag = false;
        EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded) << size;
        EXPECT_TRUE(dir.NoUsersFlag) << size;
        EXPECT_TRUE(dir.UsersArr.empty()) << size;
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(get("users.dat").size(), 44); // never converted nor rewritten
}

TEST_F(LoadUsersTest, TrailingPartialRecordIsIgnored)
{
    // Two 45-byte records plus one stray byte.
    put("users.dat", user("Alice") + user("Bob") + "Z"); // 91 bytes
    dir.NoUsersFlag = true;
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_FALSE(dir.NoUsersFlag);
    EXPECT_EQ(names(dir), (QStringList{"Alice", "Bob"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LoadUsersTest, SortsTheListAndFindsTheCurrentUserExactly)
{
    // CARL's empty flag is loaded as empty, not filled in.
    put("users.dat", user("bob", "2", "b", "Y") + user("Alice", "0", "a", "N") + user("CARL", "1", "c", ""));
    ws.settings.UserName = "CARL";
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(names(dir), (QStringList{"Alice", "bob", "CARL"}));
    EXPECT_EQ(dir.UsersArr[0], (TUserRec{"3.0", "Alice", "0", "a", "N"}));
    EXPECT_EQ(dir.UsersArr[2].UsePassword, "");
    EXPECT_EQ(dir.CurUserIdx, 2); // found anew: the old index means nothing after a reload

    // The user name match is exact, so "carl" finds nothing. FindUser is case-sensitive in the
    // same way.
    ws.settings.UserName = "carl";
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(dir.CurUserIdx, -1);
    EXPECT_EQ(FindUser(dir, "bob"), 1);
    EXPECT_EQ(FindUser(dir, "Bob"), -1);
}

TEST_F(LoadUsersTest, SetCurrentUserTakesThePrivilegeOfTheFoundUser)
{
    put("users.dat", user("Alice", "0") + user("bob", "2"));
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    ws.settings.UserName = "bob";
    ws.settings.Privilege = "0";
    // A found user's privilege replaces the stored one; "2" overrides "0".
    SetCurrentUser(ws, dir);
    EXPECT_EQ(dir.CurUserIdx, 1);
    EXPECT_EQ(ws.settings.Privilege, "2");
    ws.settings.UserName = "nobody";
    SetCurrentUser(ws, dir);
    EXPECT_EQ(dir.CurUserIdx, -1);
    EXPECT_EQ(ws.settings.Privilege, "2"); // unchanged
}

TEST_F(LoadUsersTest, ReplacesTheWholeList)
{
    put("users.dat", user("Alice") + user("Bob"));
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    put("users.dat", user("Zed"));
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(names(dir), QStringList{"Zed"});
    // An empty file after a full one clears the list and sets NoUsersFlag.
    put("users.dat", QByteArray());
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_TRUE(dir.UsersArr.empty());
    EXPECT_TRUE(dir.NoUsersFlag);
}

TEST_F(LoadUsersTest, ADamagedLaterRecordOfACurrentFileIsKeptNotConverted)
{
    // A current file is recognised by its tags; one damaged tag does not
    // make it an older file (converting it would garble every user).
    const QByteArray bytes = user("Alice") + userRec30({"2.8", "Bob", "1", "b", "Y"}) + user("Carl");
    put("users.dat", bytes);
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(names(dir), (QStringList{"Alice", "Bob", "Carl"}));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(get("users.dat"), bytes);
    EXPECT_FALSE(has("users28.dat"));
}

TEST_F(LoadUsersTest, FileThatCannotBeOpenedIsReported)
{
    put("users.dat", user("Alice"));
    dir.UsersArr.push_back(TUserRec{});
    bool ok = true;
    {
        // While `full` is alive, no file can be opened. The list is cleared and exactly one error
        // is shown.
        NoFreeDescriptors full(files);
        ok = LoadUsers(ws, dir) == UsersLoad::Loaded;
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(dir.UsersArr.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, kUsersAccess);
}

TEST_F(LoadUsersTest, UnreadableFileAsksToConvertAndNoStopsTheProgram)
{
    putUnreadable("users.dat");
    // A No answer returns Declined without converting.
    ui.queueAnswer(MsgAnswer::No);
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Declined);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].text, kConvertNow);
    // In this path the list keeps one empty entry and NoUsersFlag stays false.
    ASSERT_EQ(dir.UsersArr.size(), 1u); // the failed entry stays
    EXPECT_EQ(dir.UsersArr[0].UserName, "");
    EXPECT_FALSE(dir.NoUsersFlag);
    EXPECT_FALSE(has("newusers.dat"));
}

TEST_F(LoadUsersTest, UnreadableFileConversionThatFailsIsNotStartedAgain)
{
    putUnreadable("users.dat");
    // A Yes with an unreadable file makes both converters fail. The result is Failed and an empty
    // list.
    ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Failed);
    EXPECT_TRUE(dir.UsersArr.empty());
    // Asked once; both layouts tried, each reports its own failure.
    EXPECT_EQ(ui.texts(), (std::vector<QString>{kConvertNow, "Error 0041: Unable to convert ver. 2.8 User file.",
                                                "Error 0021: Unable to convert User file."}));
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[2].kind, MsgKind::Error);
}

TEST_F(LoadUsersTest, FileNameIsFoundIgnoringLetterCaseAndSavedBackThere)
{
    // The file is found under an upper-case name, and the save writes back to that same name
    // rather than creating users.dat.
    put("USERS.DAT", user("Alice"));
    EXPECT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    EXPECT_EQ(names(dir), QStringList{"Alice"});
    dir.UsersArr.push_back(TUserRec{"3.0", "Bob", "1", "", "N"});
    EXPECT_TRUE(EditUsersSaveUsers(ws, dir));
    EXPECT_EQ(get("USERS.DAT"), user("Alice") + user("Bob", "1", "", "N"));
    EXPECT_FALSE(has("users.dat"));
}

TEST(OlderUsersLayout, RecognisedByTheAbsenceOfCurrentTags)
{
    const QByteArray cur = userRec30({"3.0", "Alice", "1", "", "Y"});
    // True only when the bytes hold at least one whole 45-byte record and no record carries the
    // "3.0" tag. Two 2.8 records are 74 bytes, enough for one whole record.
    EXPECT_FALSE(isOlderUsersLayout(QByteArray()));
    EXPECT_FALSE(isOlderUsersLayout(userRec28("Bob", "1", "pw")));          // no whole record
    EXPECT_FALSE(isOlderUsersLayout(cur));
    EXPECT_FALSE(isOlderUsersLayout(cur + userRec30({"2.8", "x", "", "", ""})));
    EXPECT_FALSE(isOlderUsersLayout(userRec30({"", "x", "", "", ""}) + cur));
    EXPECT_TRUE(isOlderUsersLayout(userRec28("Bob", "1", "pw") + userRec28("Carl", "2", "pw")));
    EXPECT_TRUE(isOlderUsersLayout(userRec01("A") + userRec01("B") + userRec01("C")));
    EXPECT_TRUE(isOlderUsersLayout(userRec30({"2.8", "x", "", "", ""})));
}

TEST_F(LoadUsersTest, OlderLayoutCheckForTheCommandLineReadsTheFileOnly)
{
    // The variant that takes a workstation reads the file through its ServerDir. It changes
    // nothing and shows no box, and "ERROR" gives false.
    EXPECT_FALSE(isOlderUsersLayout(ws)); // no file
    const QByteArray old = userRec28("Bob", "1", "pw") + userRec28("Carl", "2", "pw");
    put("users.dat", old);
    EXPECT_TRUE(isOlderUsersLayout(ws));
    EXPECT_EQ(get("users.dat"), old);
    EXPECT_TRUE(ui.boxes.empty());
    ws.ServerDir = "ERROR";
    EXPECT_FALSE(isOlderUsersLayout(ws));
}

// --- SaveUsers ----------------------------------------------------------------

using SaveUsersTest = DirectoryTest;

TEST_F(SaveUsersTest, BothCopiesWriteTheListInOrder)
{
    // The second record has an empty version. It is still saved with "3.0", because encoding
    // always writes the current tag.
    dir.UsersArr = {TUserRec{"3.0", "Zed", "2", "z", "N"}, TUserRec{"", "Alice", "0", "a", "Y"}};
    EXPECT_TRUE(SettingsSaveUsers(ws, dir));
    const QByteArray expected = user("Zed", "2", "z", "N") + user("Alice", "0", "a", "Y");
    EXPECT_EQ(get("users.dat"), expected);
    // The second writer overwrites whatever users.dat holds.
    put("users.dat", "old");
    EXPECT_TRUE(EditUsersSaveUsers(ws, dir));
    EXPECT_EQ(get("users.dat"), expected);
    EXPECT_TRUE(ui.boxes.empty());
    // Both writers leave only users.dat, with no temporary file.
    EXPECT_EQ(entries(), QStringList{"users.dat"}); // no temporary file left
}

TEST_F(SaveUsersTest, SavedListLoadsBack)
{
    dir.UsersArr = {TUserRec{"3.0", "bob", "1", "Pw", "Y"}, TUserRec{"3.0", "Alice", "0", "", "N"}};
    ASSERT_TRUE(EditUsersSaveUsers(ws, dir));
    const auto saved = dir.UsersArr;
    ASSERT_EQ(LoadUsers(ws, dir), UsersLoad::Loaded);
    // The reload sorts the list, so "Alice" comes before "bob".
    EXPECT_EQ(dir.UsersArr, (std::vector<TUserRec>{saved[1], saved[0]}));
}

TEST_F(SaveUsersTest, FailedWriteKeepsTheOldFileAndReportsInEachCopysWords)
{
    const QByteArray old = user("Alice");
    put("users.dat", old);
    dir.UsersArr = {TUserRec{"3.0", "Bob", "1", "", "Y"}};
    // With failAllWritesAfter set, every write from the first one on fails. Each writer then
    // reports in its own words and kind: Plain for the settings copy, Error for the edit copy.
    files.failWriteAt = 1;
    files.writeErrno = ENOSPC;
    files.failAllWritesAfter = true;
    EXPECT_FALSE(SettingsSaveUsers(ws, dir));
    EXPECT_FALSE(EditUsersSaveUsers(ws, dir));
    EXPECT_EQ(get("users.dat"), old);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(ui.boxes[0].text, "Error encountered in SaveUsers(): Unable to open the \"users.dat\" file for writing.  "
                                "Changes were not saved.");
    EXPECT_EQ(ui.boxes[1].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[1].text, "Error in EditUser.SaveUsers(): Unable to write to user file: \"" + path("users.dat") +
                                    "\".  Data was not saved.");
    EXPECT_EQ(dir.UsersArr.size(), 1u); // the list survives
    EXPECT_EQ(entries(), QStringList{"users.dat"});
}

TEST_F(SaveUsersTest, RefusedRenameKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = user("Alice") + user("Bob") + user("Carl");
    put("users.dat", old);
    dir.UsersArr = {TUserRec{"3.0", "Zed", "1", "", "Y"}};
    // The final rename is refused. Together with the failing write below, neither path may damage
    // the old file.
    files.refuseRename = true;
    // A write that would have failed after truncating the old file.
    files.failWriteAt = 2;
    EXPECT_FALSE(EditUsersSaveUsers(ws, dir));
    EXPECT_EQ(get("users.dat"), old);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Error in EditUser.SaveUsers(): Unable to write to user file: \"" + path("users.dat") +
                                    "\".  Data was not saved.");
    EXPECT_EQ(entries(), QStringList{"users.dat"});
}

TEST_F(SaveUsersTest, NoNetworkDirectoryWritesNothing)
{
    ws.ServerDir = "ERROR";
    dir.UsersArr = {TUserRec{"3.0", "Zed", "1", "", "Y"}};
    // With no network directory, both writers return false. The edit writer's message names the
    // path "ERROR/users.dat" as built, and no file is written there.
    EXPECT_FALSE(SettingsSaveUsers(ws, dir));
    EXPECT_FALSE(EditUsersSaveUsers(ws, dir));
    EXPECT_FALSE(QFileInfo::exists("ERROR/users.dat"));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text,
              "Error in EditUser.SaveUsers(): Unable to write to user file: \"ERROR/users.dat\".  Data was not saved.");
}
