/*
 * Tests the folder picker's scan, add and delete against a fixture mailbox, as seen by the user
 * the fixture is built for. ScanPickFolders builds the list the picker shows. AddFolder and
 * DeleteFolder take that same list by reference and change it in place, so each test scans first
 * and then checks both the list and the files left in the mailbox. Messages are recorded by st.ui,
 * and any answers DeleteFolder asks for are queued on it beforehand. Switches on st.files make
 * creating, removing or reading chosen paths fail.
 */
#include "folders/pick_folders.h"

#include "support/office_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class PickFoldersTest : public OfficeFixture {
protected:
    // The user name decides which special files count as the user's own: a prefix followed by
    // another name is another user's and is not shown.
    PickFoldersTest() : OfficeFixture(QStringLiteral("JOHN")) {}
};

// The refusal text for a name that is already taken, compared with the one box st.ui records.
const QString kExists = QStringLiteral("A folder already exists with that name.");

} // namespace

TEST_F(PickFoldersTest, ListsTheUsersOwnSpecialFoldersAndOrdinaryOnesInByteOrder)
{
    // The user's own read-messages file is not shown, the user's outbox and deleted files appear
    // as "Outbox" and "Deleted", and another user's file is left out.
    for (const char *f : {"_IJOHN.mbx", "_oJOHN.mbx", "_DJOHN.mbx", "_OMARY.mbx", "WORK.mbx", "ARCHIVE.mbx"})
        put(inMailbox(QString::fromLatin1(f)), {});
    // Byte order compares first letters 'A' < 'D' < 'O' < 'W', so "ARCHIVE", "Deleted", "Outbox",
    // "WORK" follows, whatever the case of the rest.
    EXPECT_EQ(ScanPickFolders(st.ws), QStringList({"ARCHIVE", "Deleted", "Outbox", "WORK"}));

    // No limit of 20, and no name cut where it is held.
    for (int i = 0; i < 25; ++i)
        put(inMailbox(QStringLiteral("F%1.mbx").arg(i, 2, 10, QLatin1Char('0'))), {});
    put(inMailbox("AVERYLONGFOLDERNAME.mbx"), {});
    const QStringList all = ScanPickFolders(st.ws);
    // Four from the first step, 25 numbered ones and the long name: 30 in all.
    EXPECT_EQ(all.size(), 4 + 25 + 1);
    EXPECT_TRUE(all.contains("AVERYLONGFOLDERNAME"));
}

TEST_F(PickFoldersTest, AddingAFolder)
{
    put(inMailbox("WORK.mbx"), "old bytes");
    put(inMailbox("archive.mbx"), "kept"); // the file server takes ARCHIVE for it
    // Each row gives the typed text, the expected status, the upper-cased name returned, the one
    // box shown (empty when none), and the file expected to be created. "OUTBOX" and "DELETED" are
    // ordinary names and are added, because only the prefixed files are the user's own. "ARCHIVE"
    // is refused because the existing archive.mbx takes that name on the server.
    const struct {
        const char *typed;
        AddFolderResult::Status status;
        const char *name;
        QString box;
        const char *file; // created empty, or nullptr
    } cases[] = {
        {"", AddFolderResult::Status::Nothing, "", {}, nullptr},
        {"notes", AddFolderResult::Status::Added, "NOTES", {}, "NOTES.mbx"},
        {"work", AddFolderResult::Status::Refused, "WORK", kExists, nullptr},
        {"ARCHIVE", AddFolderResult::Status::Refused, "ARCHIVE", kExists, nullptr},
        {"OUTBOX", AddFolderResult::Status::Added, "OUTBOX", {}, "OUTBOX.mbx"},
        {"deleted", AddFolderResult::Status::Added, "DELETED", {}, "DELETED.mbx"},
        {"a/b", AddFolderResult::Status::Refused, "A/B",
         "A folder name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".", nullptr},
        {"..", AddFolderResult::Status::Refused, "..",
         "A folder name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".", nullptr},
        {"w*", AddFolderResult::Status::Refused, "W*",
         "A folder name cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".", nullptr},
        {"caf\u00e9\u2713", AddFolderResult::Status::Refused, "CAF\u00c9\u2713",
         "A folder name cannot contain these characters: \"\u2713\"", nullptr},
        {"_ojohn", AddFolderResult::Status::Refused, "_OJOHN",
         "A folder name cannot begin with \"_I\", \"_O\" or \"_D\": those names are kept for each user's read "
         "messages, Outbox and Deleted folder.",
         nullptr},
        {"_iwork", AddFolderResult::Status::Refused, "_IWORK",
         "A folder name cannot begin with \"_I\", \"_O\" or \"_D\": those names are kept for each user's read "
         "messages, Outbox and Deleted folder.",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes from the previous case are cleared, so the check below sees only this case's
        // message.
        st.ui.clear();
        // The list is rescanned each time, so folders added by earlier cases are already in
        // `before` and a second add of the same name would be refused.
        QStringList listed = ScanPickFolders(st.ws);
        const QStringList before = listed;
        const AddFolderResult r = AddFolder(st.ws, listed, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.name, QString::fromUtf8(c.name));
        EXPECT_EQ(st.ui.texts(), c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
        if (c.file) {
            // The new folder file exists and holds no bytes.
            EXPECT_EQ(get(inMailbox(c.file)), QByteArray());
            EXPECT_EQ(listed, before + QStringList{c.name}); // appended, not sorted in
        } else {
            // A refused or empty name leaves the list exactly as it was.
            EXPECT_EQ(listed, before);
        }
    }
    // Nothing was written over, and the user's own folders were never touched.
    EXPECT_EQ(get(inMailbox("WORK.mbx")), "old bytes");
    EXPECT_EQ(get(inMailbox("archive.mbx")), "kept");
    // The reserved-prefix rows were refused after upper-casing, so neither of the user's own files
    // was created.
    EXPECT_FALSE(exists(inMailbox("_oJOHN.mbx")));
    EXPECT_FALSE(exists(inMailbox("_dJOHN.mbx")));
}

TEST_F(PickFoldersTest, AFolderFileThatCannotBeCreatedIsReportedAndListedTillTheNextShowing)
{
    // Any write to a path containing NOTES.mbx fails. AddFolder then reports Unwritten and still
    // appends the name, so the picker shows it until the next scan drops it.
    st.files.failPathContaining = "NOTES.mbx";
    QStringList listed;
    const AddFolderResult r = AddFolder(st.ws, listed, "notes");
    EXPECT_EQ(r.status, AddFolderResult::Status::Unwritten);
    EXPECT_EQ(listed, QStringList{"NOTES"});
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error encountered in AddFolder(): Unable to write to mailbox folder \"" +
                                                  inMailbox("NOTES") + ".mbx\".  Data was not saved."});
    EXPECT_FALSE(exists(inMailbox("NOTES.mbx")));
}

TEST_F(PickFoldersTest, DeletingAFolderTakesItsMessagesWithIt)
{
    // The texts become numbered .tms files from the given start, as the checks below show: 1.tms
    // and 2.tms for WORK, 10.tms for KEEP.
    writeFolder("WORK.mbx", {"one\r\n", "two\r\n"}, 1);
    writeFolder("KEEP.mbx", {"kept\r\n"}, 10);
    QFile::remove(inMailbox("2.tms")); // a record whose text file is already gone
    QStringList listed = ScanPickFolders(st.ws);

    // A No answer cancels: DeleteFolder returns false and the folder file stays.
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_FALSE(DeleteFolder(st.ws, listed, "WORK"));
    EXPECT_TRUE(exists(inMailbox("WORK.mbx")));

    st.ui.clear();
    st.ui.queueAnswer(MsgAnswer::Yes);
    // After Yes, WORK.mbx and the text file its records still name are removed; the record whose
    // text file is already gone does not make the delete fail.
    EXPECT_TRUE(DeleteFolder(st.ws, listed, "WORK"));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].text, "Are you sure you want to delete the WORK folder?");
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Information);
    EXPECT_EQ(listed, QStringList{"KEEP"});
    EXPECT_EQ(names(mailboxDir()), QStringList({"10.tms", "KEEP.mbx"}));

    st.ui.clear();
    // An empty name is refused with a message before any question is asked.
    EXPECT_FALSE(DeleteFolder(st.ws, listed, QString()));
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"You must select a folder first."});
}

TEST_F(PickFoldersTest, OnlyTheExactNamesDeleteTheUsersOwnFolders)
{
    writeFolder("_oJOHN.mbx", {"sent\r\n"}, 1);
    writeFolder("_dJOHN.mbx", {"binned\r\n"}, 2);
    writeFolder("OUTBOX.mbx", {"ordinary\r\n"}, 3);
    writeFolder("DELETED.mbx", {"ordinary too\r\n"}, 4);
    QStringList listed = ScanPickFolders(st.ws);
    // Byte order puts "DELETED" before "Deleted" because 'E' (0x45) comes before 'e' (0x65) at the
    // second letter; the same holds for "OUTBOX" and "Outbox".
    ASSERT_EQ(listed, QStringList({"DELETED", "Deleted", "OUTBOX", "Outbox"}));

    for (const char *ordinary : {"OUTBOX", "DELETED"}) {
        st.ui.queueAnswer(MsgAnswer::Yes);
        EXPECT_TRUE(DeleteFolder(st.ws, listed, ordinary));
    }
    // Deleting the ordinary folders took 3.tms and 4.tms and left the user's own files and their
    // texts.
    EXPECT_EQ(names(mailboxDir()), QStringList({"1.tms", "2.tms", "_dJOHN.mbx", "_oJOHN.mbx"}));

    st.ui.queueAnswer(MsgAnswer::Yes);
    // Only the display name "Outbox" reaches the user's own outbox file, and its 1.tms goes with
    // it.
    EXPECT_TRUE(DeleteFolder(st.ws, listed, "Outbox"));
    EXPECT_EQ(names(mailboxDir()), QStringList({"2.tms", "_dJOHN.mbx"}));
    EXPECT_EQ(listed, QStringList{"Deleted"});
}

TEST_F(PickFoldersTest, AFolderThatCannotBeDeletedKeepsItsMessages)
{
    writeFolder("WORK.mbx", {"one\r\n"}, 1);
    QStringList listed = ScanPickFolders(st.ws);
    // Removing WORK.mbx fails, so DeleteFolder shows an Error box, keeps the texts its records
    // name, and keeps the name in the list.
    st.files.failUnlinkContaining = "WORK.mbx";
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(DeleteFolder(st.ws, listed, "WORK"));
    EXPECT_EQ(st.ui.texts().back(),
              "Error encountered in DeleteFolder(): Unable to delete mailbox folder \"" + inMailbox("WORK.mbx") + "\".");
    EXPECT_EQ(st.ui.boxes.back().kind, MsgKind::Error);
    EXPECT_TRUE(exists(inMailbox("1.tms"))); // the record still names it
    EXPECT_EQ(listed, QStringList{"WORK"});
}

TEST_F(PickFoldersTest, AFolderThatCannotBeReadIsStillDeletedWithoutTouchingTextFiles)
{
    writeFolder("WORK.mbx", {"one\r\n"}, 1);
    QStringList listed = ScanPickFolders(st.ws);
    // With the folder file unreadable its records cannot be known, so the folder file is still
    // removed but 1.tms is left on disk.
    st.files.unreadable = {"WORK.mbx"};
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(DeleteFolder(st.ws, listed, "WORK"));
    EXPECT_FALSE(exists(inMailbox("WORK.mbx")));
    EXPECT_TRUE(exists(inMailbox("1.tms")));
}
