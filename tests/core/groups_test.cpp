// Groups: member files, the "groups.dat" conversion, the member list.
#include "directory/groups.h"

#include "support/directory_fixture.h"
#include "support/record_builder.h"

using namespace nv;

namespace {

// Collects the group names in their order in GroupsArr, so a test can check both which member
// files were found and how they were sorted.
QStringList groupNames(const UsersAndGroups &dir)
{
    QStringList out;
    for (const TGroupRec &g : dir.GroupsArr)
        out << g.GroupName;
    return out;
}

// The text expected when a member file exists and opens but cannot be read. It is distinct from
// the open-failure text, which names the file.
const QString kMembersInvalid = QStringLiteral("Error in LoadMembersArr(): Invalid Group file encountered.");

} // namespace

// The fill byte '\x55' pads the record. Decoding must ignore it, and encoding writes the default
// padding, so the re-encoded record equals groupRec built without a fill byte.
TEST(GroupRec, EncodesAndDecodesAtTheOffsets)
{
    const QByteArray rec = groupRec("SALES", "ANN~BOB~", '\x55');
    const TGroupRec g = decodeGroupRec(rec.constData());
    EXPECT_EQ(g.GroupName, "SALES");
    EXPECT_EQ(g.MemberList, "ANN~BOB~");
    EXPECT_EQ(encodeGroupRec(g), QByteArray(groupRec("SALES", "ANN~BOB~")));
    // Both fields are cut when encoded. The 17-character name keeps 16 characters, and the
    // 300-byte member list keeps its first 250.
    const QByteArray longList(300, 'x');
    const QByteArray cut = encodeGroupRec(TGroupRec{"ABCDEFGHIJKLMNOPQ", QString::fromLatin1(longList)});
    EXPECT_EQ(cut, QByteArray(groupRec("ABCDEFGHIJKLMNOP", longList.left(250))));
}

// A member name ends only at a '~'. Text after the last '~' is dropped, an empty list yields no
// names, and "~~" yields two empty names. A name longer than 16 characters keeps its first 16.
TEST(SplitMemberList, NamesEndAtEveryTilde)
{
    struct Case {
        const char *list;
        QStringList members;
    };
    const Case cases[] = {
        {"ANN~BOB~", {"ANN", "BOB"}},
        {"ANN~BOB", {"ANN"}}, // no final "~": the rest is dropped
        {"", {}},
        {"~~", {"", ""}},
        {"ABCDEFGHIJKLMNOPQRST~X~", {"ABCDEFGHIJKLMNOP", "X"}}, // 16 characters at most
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // The group name "G" plays no part; only MemberList is split.
        EXPECT_EQ(SplitMemberList(TGroupRec{"G", QString::fromLatin1(c.list)}), c.members) << c.list;
    }
}

// The name is cut to 16 characters before the "(g)" prefix is added, so a recipient text is at
// most 19 characters long.
TEST(GroupRecipient, GroupsAreOfferedAsGPrefixCutTo19)
{
    EXPECT_EQ(groupRecipientText("SALES"), "(g)SALES");
    EXPECT_EQ(groupRecipientText("ABCDEFGHIJKLMNOP"), "(g)ABCDEFGHIJKLMNOP");
    EXPECT_EQ(groupRecipientText("ABCDEFGHIJKLMNOPQ"), "(g)ABCDEFGHIJKLMNOP");
}

// --- LoadGroups -------------------------------------------------------------

using LoadGroupsTest = DirectoryTest;

// A ServerDir of "ERROR" means no network directory. The load still succeeds, and it empties any
// groups already held ("OLD") without reading SALES.nvg or showing a box.
TEST_F(LoadGroupsTest, NetworkDirectoryNotSetGivesNoGroups)
{
    put("SALES.nvg", memberFile({"ANN"}));
    ws.ServerDir = "ERROR";
    dir.GroupsArr = {TGroupRec{"OLD", ""}};
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_TRUE(dir.GroupsArr.empty());
    EXPECT_TRUE(ui.boxes.empty());
}

// Only ".nvg" files are groups. "admin" before "SALES" shows the sort ignores letter case. Members
// are not filled in by the load, so MemberList stays empty.
TEST_F(LoadGroupsTest, ListsMemberFilesSortedByName)
{
    put("SALES.nvg", memberFile({"ANN"}));
    put("admin.nvg", memberFile({"BOB"}));
    put("users.dat", QByteArray());
    put("notes.txt", QByteArray());
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_EQ(groupNames(dir), (QStringList{"admin", "SALES"}));
    EXPECT_EQ(dir.GroupsArr[0].MemberList, "");
    EXPECT_TRUE(ui.boxes.empty());
}

// Each name here is the file name without its final ".nvg". These files are empty, which still
// makes them groups.
TEST_F(LoadGroupsTest, OddFileNames)
{
    put("team.a.nvg", QByteArray());           // the part before the last full stop
    put("Upper.NVG", QByteArray());            // the search ignores letter case
    put("ABCDEFGHIJKLMNOPQRS.nvg", QByteArray()); // cut to 16
    put(".nvg", QByteArray());                 // no name: no group
    makeDir("FOLDER.nvg");                     // directories are no groups
    EXPECT_TRUE(LoadGroups(ws, dir));
    // The expected order is A..., team.a, Upper, again sorted without regard to case.
    EXPECT_EQ(groupNames(dir), (QStringList{"ABCDEFGHIJKLMNOP", "team.a", "Upper"}));
}

// The trailing "junk" is shorter than a record and is ignored. ADMIN's list lacks a final '~', so
// BOB is dropped and only ANN is written. The existing OLD.nvg is kept and listed with the
// converted groups.
TEST_F(LoadGroupsTest, ConvertsGroupsDatIntoMemberFilesAndDeletesIt)
{
    put("groups.dat", groupRec("SALES", "ZED~ANN~BOB~") + groupRec("ADMIN", "ANN~BOB") + "junk");
    put("OLD.nvg", memberFile({"X"}));
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_FALSE(has("groups.dat"));
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ZED", "ANN", "BOB"})); // members in stored order
    EXPECT_EQ(get("ADMIN.nvg"), memberFile({"ANN"}));
    EXPECT_EQ(groupNames(dir), (QStringList{"ADMIN", "OLD", "SALES"}));
    EXPECT_TRUE(ui.boxes.empty());
    // Read once per installation: a second load finds only the member files.
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_EQ(groupNames(dir), (QStringList{"ADMIN", "OLD", "SALES"}));
}

TEST_F(LoadGroupsTest, EmptyGroupsDatIsDeleted)
{
    put("groups.dat", QByteArray());
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_FALSE(has("groups.dat"));
    EXPECT_TRUE(dir.GroupsArr.empty());
}

// Three records cannot be written: "../EVIL", "A\\B" and the empty name. That gives exactly three
// Error boxes, the first one naming the "../EVIL.nvg" path. Only SALES becomes a group.
TEST_F(LoadGroupsTest, AGroupThatCanNeverBeWrittenIsReportedOnceAndGroupsDatRetired)
{
    // A name with a separator, or none at all, names no file: no member file
    // outside the directory, the others are written, and "groups.dat" is
    // kept as "groups.old", never read again, so a later edit of a member
    // file is not undone at the next load.
    const QByteArray dat =
        groupRec("SALES", "ANN~") + groupRec("../EVIL", "BOB~") + groupRec("A\\B", "CAT~") + groupRec("", "DAN~");
    put("groups.dat", dat);
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_FALSE(has("groups.dat"));
    // The retired copy keeps the original bytes unchanged.
    EXPECT_EQ(get("groups.old"), dat);
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ANN"}));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path("../EVIL.nvg")).absoluteFilePath()));
    EXPECT_FALSE(has("A\\B.nvg"));
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Error in NvCommon.WriteGroupFile(): Unable to write to group file: \"" +
                                    path("../EVIL.nvg") + "\".  Data was not saved.");
    EXPECT_EQ(groupNames(dir), QStringList{"SALES"});

    // After a member file has been edited, a second load must leave it as it is. This holds
    // because no groups.dat remains to be converted again.
    put("SALES.nvg", memberFile({"ANN", "BOB"})); // edited since
    ui.boxes.clear();
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ANN", "BOB"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LoadGroupsTest, GroupsDatIsKeptWhileAGroupFailsToBeWritten)
{
    // A write that fails for the file server's sake may work next time: the
    // groups stay in "groups.dat" until they are all safe.
    const QByteArray dat = groupRec("SALES", "ANN~");
    put("groups.dat", dat);
    // Every write whose path contains "SALES.nvg" fails. The load still returns true, reports one
    // box, and keeps groups.dat for a later try.
    files.failPathContaining = "SALES.nvg";
    EXPECT_TRUE(LoadGroups(ws, dir));
    EXPECT_EQ(get("groups.dat"), dat);
    EXPECT_FALSE(has("groups.old"));
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(LoadGroupsTest, GroupsDatThatCannotBeOpenedIsKept)
{
    const QByteArray dat = groupRec("SALES", "ANN~");
    put("groups.dat", dat);
    bool ok = true;
    {
        // The descriptor shortage lasts only for this block, so the checks after it can still open
        // files.
        NoFreeDescriptors full(files);
        ok = LoadGroups(ws, dir);
    }
    // Failing to open groups.dat makes the load return false. In that case no member file is
    // written, and groups.dat is left in place.
    EXPECT_FALSE(ok);
    EXPECT_EQ(get("groups.dat"), dat);
    EXPECT_FALSE(has("SALES.nvg"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Error in LoadGroups(): File access error on Groups.dat file");
}

// A read failure, as opposed to an open failure, is reported in a Plain box rather than an Error
// box. groups.dat is kept.
TEST_F(LoadGroupsTest, GroupsDatThatCannotBeReadIsReportedInAPlainBox)
{
    putUnreadable("groups.dat");
    EXPECT_FALSE(LoadGroups(ws, dir));
    EXPECT_TRUE(has("groups.dat"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(ui.boxes[0].text, "Error in LoadGroups(): Invalid Groups.dat file encountered.");
}

TEST_F(LoadGroupsTest, GroupsDatThatCannotBeDeletedStopsTheLoad)
{
    put("groups.dat", groupRec("SALES", "ANN~"));
    files.refuseUnlinkOf = "groups.dat";
    EXPECT_FALSE(LoadGroups(ws, dir));
    // The member files are written before groups.dat is deleted, so SALES.nvg exists even though
    // the load fails. Only the start of the message is checked, up to the ": " that the reason
    // follows.
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ANN"}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("Error in LoadGroups(): Unable to delete \"" + path("groups.dat") + "\": "));
}

// --- WriteGroupFile ---------------------------------------------------------

using WriteGroupFileTest = DirectoryTest;

TEST_F(WriteGroupFileTest, WritesOneMemberALineInListOrder)
{
        // Members are written in the given order, including an empty one. The entries() check
        // shows no other file is left in the directory.
        EXPECT_TRUE(WriteGroupFile(ws, "SALES", {"ZED", "ann", "", QStringLiteral("Zoë")}));
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ZED", "ann", "", "Zo\xEB"})); // Windows-1252 on disk
    EXPECT_EQ(entries(), QStringList{"SALES.nvg"});
    // A name is cut at its first NUL, so this call rewrites SALES.nvg.
    EXPECT_TRUE(WriteGroupFile(ws, QStringLiteral("SALES") + QChar(0) + "junk", {"ONE"})); // cut at NUL
    EXPECT_EQ(get("SALES.nvg"), memberFile({"ONE"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(WriteGroupFileTest, RewritesTheFileAsFoundIgnoringCase)
{
    // When a file matches the group name without regard to case, that file is rewritten under its
    // existing name. No second file with a lower-case extension appears.
    put("SALES.NVG", memberFile({"OLD"}));
        EXPECT_TRUE(WriteGroupFile(ws, "SALES", {"NEW"}));
    EXPECT_EQ(get("SALES.NVG"), memberFile({"NEW"}));
    EXPECT_FALSE(has("SALES.nvg"));
}

TEST_F(WriteGroupFileTest, FailureIsReportedAndChangesNothing)
{
    put("SALES.nvg", memberFile({"OLD1", "OLD2"}));
    // Every write from the first one on fails with EIO. The old contents must survive, and exactly
    // one Error box is shown.
    files.failWriteAt = 1;
    files.writeErrno = EIO;
    files.failAllWritesAfter = true;
    EXPECT_FALSE(WriteGroupFile(ws, "SALES", {"NEW"}));
    EXPECT_EQ(get("SALES.nvg"), memberFile({"OLD1", "OLD2"}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Error in NvCommon.WriteGroupFile(): Unable to write to group file: \"" +
                                    path("SALES.nvg") + "\".  Data was not saved.");
}

TEST_F(WriteGroupFileTest, RefusedRenameKeepsTheOldFileAndSaysSo)
{
    put("SALES.nvg", memberFile({"OLD1", "OLD2", "OLD3"}));
    // Even when the final rename is refused, the old file stays intact. The entries() check shows
    // that nothing but SALES.nvg is left behind.
    files.refuseRename = true;
    EXPECT_FALSE(WriteGroupFile(ws, "SALES", {"NEW"}));
    EXPECT_EQ(get("SALES.nvg"), memberFile({"OLD1", "OLD2", "OLD3"}));
    EXPECT_EQ(ui.texts(), (std::vector<QString>{"Error in NvCommon.WriteGroupFile(): Unable to write to group file: \"" +
                                                path("SALES.nvg") + "\".  Data was not saved."}));
    EXPECT_EQ(entries(), QStringList{"SALES.nvg"});
}

TEST_F(WriteGroupFileTest, NamesWithSeparatorsNeverBecomePaths)
{
    makeDir("sub");
    // Names holding '/' or '\\', names reaching the parent, and the empty name are each refused
    // with one Error box. Nothing is created, either in the directory or in "sub".
    for (const QString &name : {QStringLiteral("sub/G"), QStringLiteral("sub\\G"), QStringLiteral("../G"),
                                QString()}) {
        ui.clear();
        EXPECT_FALSE(WriteGroupFile(ws, name, {"X"})) << name.toStdString();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    }
    EXPECT_EQ(entries(), QStringList{"sub"});
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
}

// --- LoadMembersArr ---------------------------------------------------------

using LoadMembersTest = DirectoryTest;

TEST_F(LoadMembersTest, LoadsSortedMembers)
{
    // The members come back sorted without regard to case: ann, BOB, Carl.
    put("SALES.nvg", memberFile({"BOB", "ann", "Carl"}));
    EXPECT_EQ(LoadMembersArr(ws, "SALES"), (QStringList{"ann", "BOB", "Carl"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LoadMembersTest, LineShapes)
{
    struct Case {
        QByteArray file;
        QStringList members;
    };
    // These cases cover several line rules. A name ends at CR or LF, and the rest of that line is
    // skipped. Lines that are empty or hold only whitespace name no member. A final line without
    // an end still counts. Byte 0xEB decodes to 'ë'.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST\r\n", {"ABCDEFGHIJKLMNOP"}}, // 16 characters kept, rest skipped
        {"A\r\n\r\nB\r\n \r\n", {"A", "B"}},               // empty lines name no member
        {"B\nA", {"A", "B"}},                               // LF only, last line without end
        {"B\rjunk\r\nA\r\n", {"A", "B"}},                   // a name ends at CR
        {"", {}},
        {"\r\n", {}},
        {"\n\t\r\n", {}},
        {"Zo\xEB\r\n", {QStringLiteral("Zoë")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // G.nvg is overwritten for each case, so the cases never mix.
        put("G.nvg", c.file);
        EXPECT_EQ(LoadMembersArr(ws, "G"), c.members) << c.file.toStdString();
    }
}

TEST_F(LoadMembersTest, MissingFileIsAGroupWithoutMembers)
{
    // A missing file yields an empty list rather than no value, and no box is shown.
    EXPECT_EQ(LoadMembersArr(ws, "GONE"), QStringList());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LoadMembersTest, FindsTheFileIgnoringCase)
{
    put("Sales.NVG", memberFile({"ANN"}));
    EXPECT_TRUE(LoadGroups(ws, dir));
    ASSERT_EQ(dir.GroupsArr.size(), 1u);
    // The name comes from "Sales.NVG" by way of LoadGroups, and the lookup finds that same file
    // again despite the upper-case extension.
    EXPECT_EQ(LoadMembersArr(ws, dir.GroupsArr[0].GroupName), QStringList{"ANN"});
}

TEST_F(LoadMembersTest, NamesWithSeparatorsAreTreatedAsMissing)
{
    makeDir("sub");
    put("sub/G.nvg", memberFile({"ANN"}));
    // Even though "a\\b.nvg" exists on disk, the name "a\\b" is refused like the other names with
    // separators. Each call returns an empty list and shows no box.
    put("a\\b.nvg", memberFile({"BOB"})); // a legal file name here, but not a group name
    for (const QString &name : {QStringLiteral("sub/G"), QStringLiteral("a\\b"), QStringLiteral("../x")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(LoadMembersArr(ws, name), QStringList()) << name.toStdString();
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LoadMembersTest, FileThatCannotBeOpenedIsReported)
{
    put("SALES.nvg", memberFile({"ANN"}));
    std::optional<QStringList> members;
    {
        NoFreeDescriptors full(files);
        members = LoadMembersArr(ws, "SALES");
    }
    // An open failure yields no value. Its message names the file name alone, not its full path.
    EXPECT_FALSE(members);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Error in LoadMembersArr(): File access error on Group file: SALES.nvg");
}

TEST_F(LoadMembersTest, FileThatCannotBeReadIsReported)
{
    putUnreadable("SALES.nvg");
    // A read failure also yields no value, and it shows kMembersInvalid.
    EXPECT_FALSE(LoadMembersArr(ws, "SALES"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, kMembersInvalid);
}

TEST_F(LoadMembersTest, WrittenGroupLoadsBack)
{
    // The members are written in one order and read back sorted without regard to case.
    ASSERT_TRUE(WriteGroupFile(ws, "TEAM", {"bob", "Alice", "CARL"}));
    EXPECT_EQ(LoadMembersArr(ws, "TEAM"), (QStringList{"Alice", "bob", "CARL"}));
}

TEST_F(LoadMembersTest, GroupRecipientsAreFoundExactly)
{
    put("SALES.nvg", QByteArray());
    put("sales2.nvg", QByteArray());
    ASSERT_TRUE(LoadGroups(ws, dir));
    // The result is the index in GroupsArr, which is sorted, so SALES is 0 and sales2 is 1. A
    // match needs the "(g)" prefix and the exact letter case, and any other text gives -1.
    EXPECT_EQ(FindGroupRecipient(dir, "(g)SALES"), 0);
    EXPECT_EQ(FindGroupRecipient(dir, "(g)sales2"), 1);
    EXPECT_EQ(FindGroupRecipient(dir, "(g)sales"), -1);
    EXPECT_EQ(FindGroupRecipient(dir, "SALES"), -1);
}
