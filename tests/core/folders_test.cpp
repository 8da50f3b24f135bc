/*
 * Checks the message folder store. It covers how display names map to folder files, how folders
 * are listed and sorted, and how a folder file of the current or an older record layout is read,
 * converted and shown newest first with a preview of each text. It also covers how saving,
 * appending, moving to the Deleted folder and clearing the Outbox rewrite files. Records are fixed
 * blocks of kMsgInfoRecSize bytes. The fixture's shown object holds the loaded folder; load fills
 * it, and the save and delete calls rewrite from it. st.files simulates failing reads, writes and
 * renames, and st.ui records and answers message boxes.
 */
#include "store/folders.h"

#include "store/legacy_formats.h"
#include "support/mailbox_fixture.h"
#include "support/record_builder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <sys/stat.h>

using namespace nv;

namespace {

using Texts = std::vector<QString>;

// Builds the fields of a current-layout record addressed to BOB, with the names list in its
// semicolon form.
MsgInfo28 msg(const QByteArray &from, const QByteArray &sentAt, const QByteArray &textFile = QByteArray())
{
    MsgInfo28 f;
    f.fromUser = from;
    f.toUser = "BOB";
    f.sentAt = sentAt;
    f.textFileName = textFile;
    f.toNames = "BOB;";
    return f;
}

// Encodes one record to its fixed-size bytes, so a folder file is built by concatenating calls.
QByteArray rec(const QByteArray &from, const QByteArray &sentAt, const QByteArray &textFile = QByteArray())
{
    return msgInfo28(msg(from, sentAt, textFile)).bytes();
}

// A 2.0 record carries its text inline in two pieces, which conversion joins into one text file.
MsgInfo20 old20(const QByteArray &from, const QByteArray &sentAt, const QByteArray &t1, const QByteArray &t2)
{
    MsgInfo20 f;
    f.fromUser = from;
    f.toUser = "BOB";
    f.sentAt = sentAt;
    f.text1 = t1;
    f.text2 = t2;
    return f;
}

// The oldest layout carries a single inline text, which conversion moves whole into a text file.
MsgInfo15 old15(const QByteArray &from, const QByteArray &sentAt, const QByteArray &text)
{
    MsgInfo15 f;
    f.fromUser = from;
    f.toUser = "BOB";
    f.sentAt = sentAt;
    f.text = text;
    return f;
}

// A 2.6 record names a text file, which may include a path, and uses the caret form of the names
// list.
MsgInfo26 old26(const QByteArray &from, const QByteArray &sentAt, const QByteArray &textFile)
{
    MsgInfo26 f;
    f.fromUser = from;
    f.toUser = "BOB";
    f.sentAt = sentAt;
    f.receipt = 1;
    f.textFileName = textFile;
    f.toNames = "ANN^BOB^$";
    return f;
}

// A trailing piece shorter than a record is skipped, because the loop needs a whole record after
// off.
std::vector<TMsgInfoRec> recordsOf(const QByteArray &file)
{
    std::vector<TMsgInfoRec> out;
    for (qsizetype off = 0; off + kMsgInfoRecSize <= file.size(); off += kMsgInfoRecSize)
        out.push_back(decodeMsgInfoRec(file.constData() + off));
    return out;
}

QStringList fromUsers(const std::vector<TMsgInfoRec> &recs)
{
    QStringList out;
    for (const TMsgInfoRec &r : recs)
        out.append(r.FromUser);
    return out;
}

class FoldersTest : public MailboxFixture {
protected:
    // LoadFolderMsgs takes the folder name from settings.LastFolder, so the name is stored there
    // first.
    FolderLoadResult load(const QString &folder)
    {
        st.ws.settings.LastFolder = folder;
        return LoadFolderMsgs(st.ws, shown);
    }
    QStringList textFiles() const { return names(mailboxDir(), "*.tms"); }
    QString deletedFolder() const { return inMailbox("_dBOB.mbx"); }
    // The write count restarts here. For example, failWrites(2) lets the next write through and
    // fails the second; with failAllWritesAfter, every later write fails with errno err too.
    void failWrites(int from, int err = ENOSPC)
    {
        st.files.writes = 0;
        st.files.failWriteAt = from;
        st.files.failAllWritesAfter = true;
        st.files.writeErrno = err;
    }
};

// Runs as RECEPTION, whose own special files are named _oRECEPT and _dRECEPT.
class FoldersOfReception : public MailboxFixture {
protected:
    FoldersOfReception() : MailboxFixture("RECEPTION") {}
};

} // namespace

// ---- names

TEST_F(FoldersTest, OnlyTheExactDisplayNamesStandForTheUsersFiles)
{
    // Only the exact strings Outbox and Deleted map to the user's _o and _d files. Other casings,
    // and Inbox, keep their own names.
    const struct {
        const char *display, *base;
    } cases[] = {
        {"Outbox", "_oBOB"},  {"Deleted", "_dBOB"}, {"OUTBOX", "OUTBOX"}, {"DELETED", "DELETED"},
        {"outbox", "outbox"}, {"Inbox", "Inbox"},   {"WORK", "WORK"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(FolderBaseName(st.ws, c.display), c.base) << c.display;
    }
}

TEST_F(FoldersTest, HowFolderFilesAreListed)
{
    // File names are matched without letter case. Another user's files, _i files, Outbox.mbx,
    // Deleted.mbx and an empty base name are not listed, so the names Outbox and Deleted only ever
    // mean the user's own files.
    const struct {
        const char *file;
        const char *shown; // nullptr: not listed
    } cases[] = {
        {"_oBOB.mbx", "Outbox"},
        {"_OBOB.MBX", "Outbox"},
        {"_dBOB.mbx", "Deleted"},
        {"_oANN.mbx", nullptr},
        {"_dBOBBY.mbx", nullptr},
        {"_iBOB.mbx", nullptr},
        {"_IANN.mbx", nullptr},
        {"DELETED.mbx", "DELETED"},
        {"OUTBOX.mbx", "OUTBOX"},
        {"Outbox.mbx", nullptr},
        {"Deleted.mbx", nullptr},
        {"WORK.mbx", "WORK"},
        {"ARCHIVE2008.mbx", "ARCHIVE2008"},
        {"A.B.mbx", "A.B"},
        {".mbx", nullptr},
        {"notes.txt", nullptr},
        {"Inbox.mbx", "Inbox"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto shown = FolderDisplayName(st.ws, c.file);
        if (c.shown)
            EXPECT_EQ(shown.value_or("<none>"), c.shown) << c.file;
        else
            EXPECT_FALSE(shown) << c.file;
    }
}

TEST_F(FoldersOfReception, ListShowsOwnSpecialFoldersInByteOrder)
{
    // Of these, only _oRECEPT, _dRECEPT, Inbox, work and ARCHIVE are folders. The .exp and .tms
    // files and the _i files are not.
    for (const char *f : {"_oRECEPT.mbx", "_oSHIPPIN.mbx", "_iRECEPT.mbx", "_iSHIPPIN.mbx", "_dRECEPT.mbx", "Inbox.mbx",
                          "work.mbx", "ARCHIVE.mbx", "notes.exp", "1234.tms"})
        put(inMailbox(f), QByteArray());
    QStringList folderNames = ScanFolders(st.ws);
    SortFolders(folderNames);
    // Byte order puts every upper-case initial before lower case, so work comes last.
    EXPECT_EQ(folderNames, (QStringList{"ARCHIVE", "Deleted", "Inbox", "Outbox", "work"}));
}

TEST_F(FoldersTest, TheListHasNoLimit)
{
    // Creates F00 to F24, and all 25 are listed.
    for (int i = 0; i < 25; ++i)
        put(inMailbox(QStringLiteral("F%1.mbx").arg(i, 2, 10, QLatin1Char('0'))), QByteArray());
    EXPECT_EQ(ScanFolders(st.ws).size(), 25);
}

TEST_F(FoldersTest, FolderNamesSortByTheirWindows1252Codes)
{
    // "€" is 0x80 and "É" 0xC9 in the code page, the other way round in UTF-16.
    QStringList folderNames = {QString::fromUtf8("Émile"), QString::fromUtf8("€uro"), "Zeta", "abc", "ABC"};
    // Upper-case letters sort below lower case, and both sort below the code page's high
    // characters.
    SortFolders(folderNames);
    EXPECT_EQ(folderNames,
              (QStringList{"ABC", "Zeta", "abc", QString::fromUtf8("€uro"), QString::fromUtf8("Émile")}));
}

TEST_F(FoldersTest, ExportFilesAreOfferedBeforeTheFoldersAreListed)
{
    put(inMailbox("SALES.EXP"), "1.5\r\n");
    put(inMailbox("WORK.mbx"), QByteArray());
    QStringList offered;
    // The hook gets the export file names before the directory is listed, so a folder it creates
    // is in the same result.
    const QStringList folderNames = ScanFolders(st.ws, [&](const QStringList &files) {
        offered = files;
        put(inMailbox("SALES.mbx"), QByteArray()); // as an import would
    });
    EXPECT_EQ(offered, QStringList{"SALES.EXP"});
    EXPECT_TRUE(folderNames.contains("SALES"));

    offered.clear();
    QFile::remove(inMailbox("SALES.EXP"));
    ScanFolders(st.ws, [&](const QStringList &files) { offered = files; });
    EXPECT_TRUE(offered.isEmpty()); // nothing to offer: the hook is not called
}

TEST_F(FoldersTest, RefreshSelectsAndLoads)
{
    put(inMailbox("WORK.mbx"), rec("ANN", "2008/01/01 10:00:00"));
    put(inMailbox("ARCHIVE.mbx"), rec("CARL", "2008/01/01 10:00:00") + rec("DORA", "2008/01/02 10:00:00"));

    st.ws.settings.LastFolder.clear();
    // An empty LastFolder selects the first name in order and stores that name.
    FolderRefresh r = RefreshFolders(st.ws, shown);
    EXPECT_EQ(r.names, (QStringList{"ARCHIVE", "WORK"}));
    EXPECT_EQ(r.selected, 0);
    EXPECT_EQ(st.ws.settings.LastFolder, "ARCHIVE");
    EXPECT_EQ(shown.Msgs.size(), 2u);
    EXPECT_EQ(r.load.commandsEnabled, true);

    st.ws.settings.LastFolder = "WORK";
    r = RefreshFolders(st.ws, shown);
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(fromUsers(shown.Msgs), QStringList{"ANN"});

    // A folder that is not listed gives selection -1, empties the shown list and disables
    // commands.
    st.ws.settings.LastFolder = "GONE";
    r = RefreshFolders(st.ws, shown);
    EXPECT_EQ(r.selected, -1);
    EXPECT_TRUE(shown.Msgs.empty());
    EXPECT_EQ(r.load.commandsEnabled, false);
}

// ---- loading

TEST_F(FoldersTest, LoadShowsNewestFirstWithTheFirstLineOfEachText)
{
    put(inMailbox("1.tms"), QByteArray(200, 'x') + "\r\nsecond line");
    put(inMailbox("2.tms"), "Short\r\n");
    // The three times sort to CARL, DORA, ANN. DORA's text file does not exist, so her preview is
    // empty and no box is shown.
    put(inMailbox("WORK.mbx"),
        rec("ANN", "2008/02/24 09:05:00", "1.tms") + rec("CARL", "2008/12/01 17:30:00", "C:\\OLD\\2.tms")
            + rec("DORA", "2008/06/01 08:00:00", "gone.tms"));
    const FolderLoadResult r = load("WORK");
    EXPECT_EQ(r.commandsEnabled, true);
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"CARL", "DORA", "ANN"}));
    // A preview is the first line, cut to 80 characters: 1.tms has 200 x's before its line break.
    EXPECT_EQ(shown.MsgTexts, (QStringList{"Short", "", QString(80, QLatin1Char('x'))}));
    EXPECT_EQ(shown.Msgs[0].TextFileName, "2.tms"); // only the file-name part is kept
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersTest, LoadReadsTheFolderFileOnceAndOfEachTextOnlyItsPreview)
{
    const QByteArray longText = QByteArray(100, 'y') + "\r\n" + QByteArray(50000, 'z');
    put(inMailbox("1.tms"), longText);
    put(inMailbox("2.tms"), "Short\r\n");
    const QByteArray folder = rec("ANN", "2008/02/24 09:05:00", "1.tms") + rec("CARL", "2008/12/01 17:30:00", "2.tms");
    put(inMailbox("WORK.mbx"), folder);
    // watch makes st.files count opens of these paths.
    for (const char *f : {"/WORK.mbx", "/1.tms", "/2.tms"})
        st.files.watch(f);
    st.files.resetCounts();
    load("WORK");
    EXPECT_EQ(shown.MsgTexts, (QStringList{"Short", QString(80, QLatin1Char('y'))}));
    for (const char *f : {"/WORK.mbx", "/1.tms", "/2.tms"})
        EXPECT_EQ(st.files.opensOf(f), 1) << f;
    EXPECT_EQ(st.files.reads, 3) << "each file in one read";
    // 1.tms holds 50102 bytes but is read only up to kMsgTextPreviewLen plus one byte. 2.tms is 7
    // bytes and is read whole.
    EXPECT_EQ(st.files.bytesRead, folder.size() + kMsgTextPreviewLen + 1 + 7) << "no more of a text than its preview";
}

TEST_F(FoldersTest, LoadOfNothingToShow)
{
    // No name, a missing file and an empty file all show nothing and disable commands, with no
    // box.
    EXPECT_EQ(load("").commandsEnabled, false);
    EXPECT_EQ(load("MISSING").commandsEnabled, false);
    put(inMailbox("EMPTY.mbx"), QByteArray());
    EXPECT_EQ(load("EMPTY").commandsEnabled, false);
    EXPECT_TRUE(shown.Msgs.empty());
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersTest, LoadReportsWhatItCannotRead)
{
    // An unset LocalDir makes commandsEnabled empty rather than false, and shows a plain box.
    st.ws.LocalDir = kNotSet;
    EXPECT_EQ(load("WORK").commandsEnabled, std::nullopt);
    EXPECT_EQ(st.ui.texts(), Texts{"The Local Directory setting has not been designated."});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);

    st.ws.LocalDir = tmp.filePath("local");
    st.ui.clear();
    // A directory where the folder file should be is reported as an access error.
    QDir().mkpath(inMailbox("WORK.mbx"));
    EXPECT_EQ(load("WORK").commandsEnabled, std::nullopt);
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(st.ui.boxes[0].text, "Error 0028: File access error on message file");
}

TEST_F(FoldersTest, AFolderThatFailsToReadIsReportedAndNeverWrittenOver)
{
    const QByteArray work = rec("ANN", "2008/02/24 09:05:00", "1.tms") + rec("BOB", "2008/02/25 09:05:00", "2.tms");
    put(inMailbox("WORK.mbx"), work);
    // The file exists but cannot be read, so nothing is loaded and the save below is refused.
    st.files.unreadable.append(QFile::encodeName(inMailbox("WORK.mbx")));
    EXPECT_EQ(load("WORK").commandsEnabled, std::nullopt);
    EXPECT_EQ(st.ui.texts(), Texts{"Error 0028: File access error on message file"});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    EXPECT_TRUE(shown.Msgs.empty());
    // What could not be read is not saved over: its records would be lost.
    EXPECT_FALSE(SaveFolderMsgs(st.ws, shown));
    st.files.unreadable.clear();
    EXPECT_EQ(get(inMailbox("WORK.mbx")), work);
}

TEST_F(FoldersTest, SpecialNamesMapExactlyWhenLoadingAndSaving)
{
    // Deleted maps to _dBOB and DELETED to its own file, each holding a different sender.
    put(inMailbox("_dBOB.mbx"), rec("SPECIAL", "2008/01/01 10:00:00"));
    put(inMailbox("DELETED.mbx"), rec("ORDINARY", "2008/01/01 10:00:00"));
    put(inMailbox("_oBOB.mbx"), rec("SENT", "2008/01/01 10:00:00"));
    const QByteArray outbox = get(inMailbox("_oBOB.mbx"));

    load("Deleted");
    EXPECT_EQ(fromUsers(shown.Msgs), QStringList{"SPECIAL"});
    load("DELETED");
    EXPECT_EQ(fromUsers(shown.Msgs), QStringList{"ORDINARY"});

    // Saving an ordinary folder named OUTBOX never touches the Outbox.
    load("OUTBOX");
    // A record is added to the ordinary OUTBOX folder, together with its preview, before saving.
    shown.Msgs.push_back(decodeMsgInfoRec(rec("NEW", "2008/01/02 10:00:00", "9.tms").constData()));
    shown.MsgTexts.append("");
    ASSERT_TRUE(SaveFolderMsgs(st.ws, shown));
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("OUTBOX.mbx")))), QStringList{"NEW"});
    EXPECT_EQ(get(inMailbox("_oBOB.mbx")), outbox);
}

TEST_F(FoldersTest, AFileThatFitsNoLayoutShowsEmptyAndKeepsItsBytes)
{
    // No layout reads these bytes, so the folder shows empty and LastFolder is cleared.
    const QByteArray garbage(1000, '\xff');
    put(inMailbox("ODD.mbx"), garbage);
    EXPECT_EQ(load("ODD").commandsEnabled, false);
    EXPECT_EQ(st.ui.texts(), Texts{"Error 0004: Invalid message file encountered."});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_FALSE(shown.writable()); // nothing is saved over it
    EXPECT_EQ(st.ws.settings.LastFolder, ""); // nor is it shown again
    EXPECT_FALSE(SaveFolderMsgs(st.ws, shown));
    EXPECT_EQ(get(inMailbox("ODD.mbx")), garbage);
}

TEST_F(FoldersTest, AFolderCutInARecordShowsItsWholeRecords)
{
    // The third record is cut to 300 bytes. The two whole records are shown newest first, with an
    // error box.
    const QByteArray file = rec("ANN", "2008/01/01 10:00:00") + rec("CARL", "2008/01/02 10:00:00")
        + rec("DORA", "2008/01/03 10:00:00").left(300);
    put(inMailbox("WORK.mbx"), file);
    EXPECT_EQ(load("WORK").commandsEnabled, true);
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"CARL", "ANN"}));
    EXPECT_EQ(st.ui.texts(), Texts{"Error 0004: Invalid message file encountered."});
    EXPECT_EQ(get(inMailbox("WORK.mbx")), file); // not rewritten by loading
}

TEST_F(FoldersTest, AFolderReadOnlyInPartIsNeverWrittenOver)
{
    // Two whole records, then 420 bytes of an older client's record that no
    // layout reads: the folder is shown, but a delete must not rewrite the
    // file without them.
    put(inMailbox("1.tms"), "first\r\n");
    put(inMailbox("2.tms"), "second\r\n");
    const QByteArray file = rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00", "2.tms")
        + msgInfo26(old26("DORA", "2007/01/01 10:00:00", "3.tms")).bytes().left(420);
    put(inMailbox("WORK.mbx"), file);
    // The partial record leaves the folder readable but not writable.
    EXPECT_EQ(load("WORK").commandsEnabled, true);
    ASSERT_EQ(fromUsers(shown.Msgs), (QStringList{"CARL", "ANN"}));
    EXPECT_FALSE(shown.writable());
    const QString readOnly = "Error encountered in NvMainForm.SaveFolderMsgs(): The folder file \"" +
                             inMailbox("WORK.mbx") +
                             "\" could not be read whole, so nothing in it can be changed.  "
                             "Save the messages you need into another folder.";
    for (const bool useDeleted : {true, false}) {
        SCOPED_TRACE(useDeleted);
        st.ui.clear();
        st.ws.settings.UseDeletedBox = useDeleted;
        // The refusal comes before anything moves to the Deleted folder and before any text file
        // is removed.
        EXPECT_FALSE(DeleteFolderMsg(st.ws, shown, 0, false));
        EXPECT_EQ(st.ui.texts(), Texts{readOnly});
        EXPECT_EQ(get(inMailbox("WORK.mbx")), file);
        EXPECT_FALSE(exists(deletedFolder()));
        EXPECT_EQ(textFiles(), (QStringList{"1.tms", "2.tms"}));
        EXPECT_EQ(shown.Msgs.size(), 2u);
    }
    EXPECT_EQ(st.ws.settings.LastFolder, "WORK"); // it can still be read
}

TEST_F(FoldersTest, TwoSixFolderIsConvertedAndRewrittenAtOnce)
{
    put(inMailbox("4711.TMS"), "Old text\r\n");
    // The first record's text file name carries a path and upper case, and the file is found by
    // its name part. The second record has no text file.
    put(inMailbox("OLD.mbx"),
        msgInfo26(old26("ANN", "2001/04/20 10:00:00", "C:\\OLD\\MAILBOX\\4711.TMS")).bytes()
            + msgInfo26(old26("CARL", "2001/04/21 10:00:00", "")).bytes());
    EXPECT_EQ(load("OLD").commandsEnabled, true);
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"CARL", "ANN"}));
    EXPECT_EQ(shown.MsgTexts[1], "Old text");

    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("OLD.mbx")));
    // Loading rewrote the folder at once in the current layout, as two whole records.
    ASSERT_EQ(get(inMailbox("OLD.mbx")).size(), 2 * kMsgInfoRecSize);
    EXPECT_EQ(onDisk[0].Version, "2.8");
    EXPECT_EQ(onDisk[0].TextFileName, "4711.TMS");
    EXPECT_EQ(onDisk[0].Receipt, 1);
    // The 2.6 caret list ANN^BOB^$ is stored as ANN;BOB;.
    EXPECT_EQ(onDisk[0].ToNames, "ANN;BOB;");
    // The record without a text file got one.
    ASSERT_FALSE(onDisk[1].TextFileName.isEmpty());
    EXPECT_TRUE(exists(inMailbox(onDisk[1].TextFileName)));
    // shown.Msgs[0] is CARL, the newer record, and it is the one given a new text file.
    EXPECT_EQ(shown.Msgs[0].TextFileName, onDisk[1].TextFileName);
    EXPECT_EQ(shown.Msgs[0].Version, "2.8");
}

TEST_F(FoldersTest, OldestFolderGetsOneTextFilePerRecordWithTheWholeText)
{
    const QByteArray longText = QByteArray(120, 'L') + "\r\n" + QByteArray(100, 'M');
    put(inMailbox("OLD.mbx"),
        msgInfo15(old15("ANN", "1999/01/01 10:00:00", "one")).bytes()
            + msgInfo15(old15("CARL", "1999/01/02 10:00:00", longText)).bytes()
            + msgInfo15(old15("DORA", "1999/01/03 10:00:00", "three")).bytes());
    // Shown newest first, while the rewritten file keeps its order: ANN, CARL, DORA.
    load("OLD");
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"DORA", "CARL", "ANN"}));
    EXPECT_EQ(shown.MsgTexts, (QStringList{"three", QString(80, QLatin1Char('L')), "one"}));

    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("OLD.mbx")));
    ASSERT_EQ(get(inMailbox("OLD.mbx")).size(), 3 * kMsgInfoRecSize);
    EXPECT_EQ(textFiles().size(), 3);
    EXPECT_EQ(get(inMailbox(onDisk[0].TextFileName)), "one");
    EXPECT_EQ(get(inMailbox(onDisk[1].TextFileName)), longText); // not only its first 80 characters
    for (const TMsgInfoRec &r : onDisk) {
        SCOPED_TRACE(r.FromUser.toStdString());
        EXPECT_EQ(r.Version, "2.8");
    }
}

TEST_F(FoldersTest, TwoNoughtTextFileHoldsBothPieces)
{
    const QByteArray t1(250, 'a'), t2(250, 'b');
    put(inMailbox("OLD.mbx"), msgInfo20(old20("ANN", "2000/01/01 10:00:00", t1, t2)).bytes());
    load("OLD");
    ASSERT_EQ(shown.Msgs.size(), 1u);
    // A converted 2.0 names list stays a bare name.
    EXPECT_EQ(shown.Msgs[0].ToNames, "BOB");
    EXPECT_EQ(get(inMailbox(shown.Msgs[0].TextFileName)), t1 + t2);
}

TEST_F(FoldersTest, AConversionThatCannotWriteLeavesTheOldFile)
{
    const QByteArray old = msgInfo20(old20("ANN", "2000/01/01 10:00:00", "a", "b")).bytes()
        + msgInfo20(old20("CARL", "2000/01/02 10:00:00", "c", "d")).bytes();
    put(inMailbox("OLD.mbx"), old);

    // The second text file fails: the first goes again, the folder stays old.
    failWrites(2);
    // The first text file is written, then the second fails.
    load("OLD");
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error encountered in NvMainForm.SaveFolderMsgs(): Unable to write to message text file: \"" + mailboxDir()
        + "/"));
    EXPECT_TRUE(st.ui.boxes[0].text.endsWith(".tms\".  Data was not saved."));
    EXPECT_EQ(get(inMailbox("OLD.mbx")), old);
    EXPECT_TRUE(textFiles().isEmpty());
    EXPECT_EQ(st.ws.settings.LastFolder, ""); // no later save from the previews
    EXPECT_EQ(shown.Msgs.size(), 2u);         // still shown

    // The folder file itself fails: the text files written go again.
    st.ui.clear();
    // Both text files are written, and the folder file fails as the third write.
    failWrites(3);
    load("OLD");
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in NvMainForm.SaveFolderMsgs(): Unable to write to message file: \""
                    + inMailbox("OLD.mbx") + "\".  Data was not saved."});
    EXPECT_EQ(get(inMailbox("OLD.mbx")), old);
    EXPECT_TRUE(textFiles().isEmpty());
}

TEST_F(FoldersTest, FolderFileFoundWhenOnlyItsLetterCaseDiffers)
{
    // A share ignores case; a local disk may not.
    put(inMailbox("_OBOB.MBX"), rec("SENT", "2008/01/01 10:00:00", "ABC.TMS"));
    // The record names ABC.TMS, while the file on disk is abc.tms.
    put(inMailbox("abc.tms"), "sent text\r\n");
    load("Outbox");
    EXPECT_EQ(fromUsers(shown.Msgs), QStringList{"SENT"});
    EXPECT_EQ(shown.MsgTexts, QStringList{"sent text"});
    // The same for a preview read when its row shows.
    EXPECT_EQ(ReadMsgPreview(st.ws, shown.Msgs.at(0)), "sent text");
}

TEST_F(FoldersTest, LoadMsgText)
{
    put(inMailbox("a.tms"), QByteArray(200, 'z'));
    put(inMailbox("b.tms"), "one\rtwo");
    put(inMailbox("c.tms"), QByteArray("caf\xe9 \x80\r\n"));
    EXPECT_EQ(LoadMsgText(st.ws, inMailbox("a.tms")), QString(80, QLatin1Char('z')));
    // A lone CR ends the first line just as CRLF does.
    EXPECT_EQ(LoadMsgText(st.ws, inMailbox("b.tms")), "one");
    // Bytes are read as Windows-1252, so E9 gives é and 80 gives the euro sign.
    EXPECT_EQ(LoadMsgText(st.ws, inMailbox("c.tms")), QString::fromUtf8("café €"));
    // A missing text file gives an empty preview with no box.
    EXPECT_EQ(LoadMsgText(st.ws, inMailbox("none.tms")), "");
    EXPECT_TRUE(st.ui.boxes.empty());

    // A directory in place of the text file gives an empty preview and an error box.
    QDir().mkpath(inMailbox("d.tms"));
    EXPECT_EQ(LoadMsgText(st.ws, inMailbox("d.tms")), "");
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in NvMainForm.LoadMsgText(): Unable to open mailbox: \"" + inMailbox("d.tms")
                    + "\"."});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
}

// ---- order

TEST(FolderOrder, NewestFirstAndEqualTimesKeepTheirOrderInTheFile)
{
    // Where the older clients' exchange sort would have swapped equal times.
    EXPECT_EQ(NewestFirstOrder({"2008/01/01 10:00:00", "2008/01/02 10:00:00", "2008/01/02 10:00:00"}),
              (std::vector<int>{1, 2, 0}));
    // A fixed seed makes the 300 rounds the same on every run.
    std::mt19937 gen(7);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int n = int(gen() % 12);
        // Up to 11 keys spread over one to four days, so equal times are common.
        const int distinct = 1 + int(gen() % 4);
        std::vector<QByteArray> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back("2008/01/0" + QByteArray::number(1 + int(gen() % unsigned(distinct))) + " 10:00:00");
        const std::vector<int> order = NewestFirstOrder(keys);
        // Sorting the order must give 0..n-1, so each record appears exactly once.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted.size(), keys.size());
        for (size_t k = 0; k < sorted.size(); ++k)
            ASSERT_EQ(sorted[k], int(k)) << "every record once";
        for (size_t k = 1; k < order.size(); ++k) {
            const QByteArray &prev = keys[size_t(order[k - 1])], &cur = keys[size_t(order[k])];
            EXPECT_GE(prev, cur) << "newest first at " << k;
            if (prev == cur) {
                EXPECT_LT(order[k - 1], order[k]) << "equal times in file order at " << k;
            }
        }
    }
    // A shorter time that is a prefix of a longer one counts as older, a
    // zero byte included; times longer than any record holds sort alike.
    EXPECT_EQ(NewestFirstOrder({"2008/01/01", "2008/01/01 10:00:00"}), (std::vector<int>{1, 0}));
    // The five-byte time ending in a zero byte beats its four-byte prefix. The two equal four-byte
    // times keep file order.
    EXPECT_EQ(NewestFirstOrder({QByteArray("2008", 4), QByteArray("2008\0", 5), QByteArray("2008", 4)}),
              (std::vector<int>{1, 0, 2}));
    const QByteArray longer(30, '9');
    // longer plus "0" has longer as its prefix, so it is newest. Then comes longer, then both 2008
    // times in file order.
    EXPECT_EQ(NewestFirstOrder({"2008", longer, longer + "0", "2008"}), (std::vector<int>{2, 1, 0, 3}));
}

// ---- saving and removing

TEST_F(FoldersTest, SaveGivesEveryRecordWithoutTextFileOne)
{
    // CARL has no text file and, being newer, is shown first.
    put(inMailbox("WORK.mbx"), rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00"));
    put(inMailbox("1.tms"), "kept\r\n");
    load("WORK");
    ASSERT_EQ(shown.Msgs[0].TextFileName, "");
    shown.MsgTexts[0] = "From the list";
    ASSERT_TRUE(SaveFolderMsgs(st.ws, shown));

    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("WORK.mbx")));
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].FromUser, "CARL"); // written in display order
    EXPECT_EQ(get(inMailbox(onDisk[0].TextFileName)), "From the list");
    // The shown record takes the new text file name as well.
    EXPECT_EQ(shown.Msgs[0].TextFileName, onDisk[0].TextFileName);
    EXPECT_EQ(onDisk[1].TextFileName, "1.tms");
}

TEST_F(FoldersTest, SaveReportsAndKeepsTheOldFolder)
{
    // Nothing has been loaded, so there is no folder to write.
    EXPECT_FALSE(SaveFolderMsgs(st.ws, shown)); // no folder: nothing to write

    const QByteArray old = rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00");
    put(inMailbox("WORK.mbx"), old);
    load("WORK");

    st.ws.LocalDir = kNotSet;
    EXPECT_FALSE(SaveFolderMsgs(st.ws, shown));
    EXPECT_EQ(st.ui.texts(), Texts{"No Saved Message Folder has been designated."});
    st.ws.LocalDir = tmp.filePath("local");

    // The text file fails: reported, the record is written without one.
    st.ui.clear();
    shown.MsgTexts[0] = "From the list";
    // Only the first write fails, and that is the new text file, so the folder file is still
    // written.
    failWrites(1, EIO);
    st.files.failAllWritesAfter = false;
    ASSERT_TRUE(SaveFolderMsgs(st.ws, shown));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error encountered in NvMainForm.SaveFolderMsgs(): Unable to write to message text file: \""));
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Plain);
    // The record stays without a text file rather than naming one that was not written.
    EXPECT_EQ(shown.Msgs[0].TextFileName, "");

    // The folder file fails on a full disk: the old one stays whole, and the
    // text file made for it goes again.
    st.ui.clear();
    const QByteArray before = get(inMailbox("WORK.mbx"));
    // The text file is write 1 and succeeds. The folder file is write 2 and fails.
    failWrites(2, ENOSPC);
    shown.Msgs.pop_back();
    EXPECT_FALSE(SaveFolderMsgs(st.ws, shown));
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in NvMainForm.SaveFolderMsgs(): Unable to write to message file: \""
                    + inMailbox("WORK.mbx") + "\".  Data was not saved."});
    EXPECT_EQ(get(inMailbox("WORK.mbx")), before);
    EXPECT_TRUE(textFiles().isEmpty());
    EXPECT_EQ(shown.Msgs[0].TextFileName, "");
    EXPECT_EQ(names(mailboxDir(), "~*"), QStringList()); // no temporary file left
}

TEST_F(FoldersTest, AMessageIsFoundAgainByItsTextFile)
{
    // The two ANN records share sender and time and differ only in their text files.
    put(inMailbox("WORK.mbx"), rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("ANN", "2008/01/01 10:00:00", "2.tms")
                                   + rec("CARL", "2008/01/02 10:00:00"));
    load("WORK");
    // A path in the searched record's text file name does not stop the match.
    const TMsgInfoRec second = decodeMsgInfoRec(rec("ANN", "2008/01/01 10:00:00", "C:\\OLD\\2.tms").constData());
    const TMsgInfoRec withoutText = decodeMsgInfoRec(rec("CARL", "2008/01/02 10:00:00").constData());
    EXPECT_EQ(shown.Msgs[size_t(FindFolderMsg(shown, second))].TextFileName, "2.tms");
    EXPECT_EQ(shown.Msgs[size_t(FindFolderMsg(shown, withoutText))].FromUser, "CARL");
    // The same sender and time with an unknown text file finds nothing.
    EXPECT_EQ(FindFolderMsg(shown, decodeMsgInfoRec(rec("ANN", "2008/01/01 10:00:00", "3.tms").constData())), -1);
}

TEST_F(FoldersTest, RemoveMsgRewritesWithoutTheEntry)
{
    put(inMailbox("WORK.mbx"),
        rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00", "2.tms")
            + rec("DORA", "2008/01/03 10:00:00", "3.tms"));
    load("WORK");
    // Row 1 is CARL in display order, and the rewrite keeps display order.
    ASSERT_TRUE(RemoveMsg(st.ws, shown, 1));
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"DORA", "ANN"}));
    EXPECT_EQ(shown.MsgTexts.size(), 2);
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("WORK.mbx")))), (QStringList{"DORA", "ANN"}));
    // Rows past the end, and negative rows, are refused.
    EXPECT_FALSE(RemoveMsg(st.ws, shown, 2));
    EXPECT_FALSE(RemoveMsg(st.ws, shown, -1));
}

// ---- appending

TEST_F(FoldersTest, WriteMsgToFolderAppendsACopyWithTheSameTextFile)
{
    put(inMailbox("WORK.mbx"), rec("ANN", "2008/01/01 10:00:00", "1.tms"));
    load("WORK");
    // The first call creates ARCHIVE.mbx, and the second appends the same bytes.
    ASSERT_TRUE(WriteMsgToFolder(st.ws, "ARCHIVE", shown, 0)); // created
    ASSERT_TRUE(WriteMsgToFolder(st.ws, "ARCHIVE", shown, 0)); // appended
    const QByteArray archive = get(inMailbox("ARCHIVE.mbx"));
    ASSERT_EQ(archive.size(), 2 * kMsgInfoRecSize);
    EXPECT_EQ(archive.left(kMsgInfoRecSize), archive.mid(kMsgInfoRecSize));
    EXPECT_EQ(recordsOf(archive)[0].TextFileName, "1.tms");

    // Target names map as they do on loading: Deleted to _dBOB.mbx, and DELETED to its own file.
    ASSERT_TRUE(WriteMsgToFolder(st.ws, "Deleted", shown, 0));
    ASSERT_TRUE(WriteMsgToFolder(st.ws, "DELETED", shown, 0));
    EXPECT_EQ(get(inMailbox("_dBOB.mbx")).size(), kMsgInfoRecSize);
    EXPECT_EQ(get(inMailbox("DELETED.mbx")).size(), kMsgInfoRecSize);
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersTest, WriteMsgToFolderConvertsAnOlderTargetFirst)
{
    put(inMailbox("WORK.mbx"), rec("NEW", "2008/01/01 10:00:00", "1.tms"));
    put(inMailbox("OLD.mbx"),
        msgInfo20(old20("ANN", "2000/01/01 10:00:00", "inline ", "text")).bytes()
            + msgInfo20(old20("CARL", "2000/01/02 10:00:00", "more", "")).bytes());
    load("WORK");
    // The 2.0 target is converted before the append, so its inline texts become text files and its
    // records keep their order.
    ASSERT_TRUE(WriteMsgToFolder(st.ws, "OLD", shown, 0));

    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("OLD.mbx")));
    ASSERT_EQ(get(inMailbox("OLD.mbx")).size(), 3 * kMsgInfoRecSize);
    EXPECT_EQ(fromUsers(onDisk), (QStringList{"ANN", "CARL", "NEW"}));
    EXPECT_EQ(get(inMailbox(onDisk[0].TextFileName)), "inline text");
    EXPECT_EQ(get(inMailbox(onDisk[1].TextFileName)), "more");
    EXPECT_EQ(onDisk[2].TextFileName, "1.tms");
}

TEST_F(FoldersTest, WriteMsgToFolderReportsAndLeavesTheTargetAsItWas)
{
    put(inMailbox("WORK.mbx"), rec("NEW", "2008/01/01 10:00:00", "1.tms"));
    load("WORK");

    // An empty folder name and an unset LocalDir are each refused with an error box.
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "", shown, 0));
    st.ws.LocalDir = kNotSet;
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "ARCHIVE", shown, 0));
    st.ws.LocalDir = tmp.filePath("local");
    EXPECT_EQ(st.ui.texts(),
              (Texts{"Error in NvMainForm.WriteMsgToFolder(): Folder name was not specified.",
                     "Error in NvMainForm.WriteMsgToFolder(): The Local working directory has not been designated."}));
    for (const ShownBox &b : st.ui.boxes) {
        SCOPED_TRACE(b.text.toStdString());
        EXPECT_EQ(b.kind, MsgKind::Error);
    }

    // A target no layout reads is not appended to.
    st.ui.clear();
    const QByteArray garbage(1000, '\xff');
    put(inMailbox("ODD.mbx"), garbage);
    // The unreadable target is reported as impossible to open and is left byte for byte.
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "ODD", shown, 0));
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in NvMainForm.WriteMsgToFolder(): Unable to open folder: \""
                    + inMailbox("ODD.mbx") + "\"."});
    EXPECT_EQ(get(inMailbox("ODD.mbx")), garbage);

    // A write that fails leaves the old folder whole.
    st.ui.clear();
    const QByteArray archive = rec("ANN", "2007/01/01 10:00:00", "7.tms");
    put(inMailbox("ARCHIVE.mbx"), archive);
    // The first write, the new folder file, fails.
    failWrites(1, EIO);
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "ARCHIVE", shown, 0));
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error in NvMainForm.WriteMsgToFolder(): Unable to write to message info file: \""
                    + inMailbox("ARCHIVE.mbx") + "\".  Data was not saved."});
    EXPECT_EQ(get(inMailbox("ARCHIVE.mbx")), archive);

    // So does an older target whose conversion cannot be written, and the
    // text files the conversion made go again.
    st.ui.clear();
    const QByteArray old = msgInfo20(old20("ANN", "2000/01/01 10:00:00", "a", "b")).bytes();
    put(inMailbox("OLD.mbx"), old);
    // The conversion of OLD writes one text file, then the folder file fails as the second write.
    failWrites(2, ENOSPC);
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "OLD", shown, 0));
    EXPECT_EQ(get(inMailbox("OLD.mbx")), old);
    EXPECT_TRUE(textFiles().isEmpty());
    // This time the conversion's own text file fails.
    failWrites(1, ENOSPC);
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "OLD", shown, 0));
    EXPECT_EQ(get(inMailbox("OLD.mbx")), old);
    EXPECT_EQ(st.ui.texts().size(), 2u);
}

TEST_F(FoldersTest, AppendWhereTheServerRefusesTheRenameKeepsTheFolderAndSaysSo)
{
    put(inMailbox("WORK.mbx"), rec("NEW", "2008/01/01 10:00:00", "1.tms"));
    put(inMailbox("ARCHIVE.mbx"), rec("ANN", "2007/01/01 10:00:00", "7.tms"));
    load("WORK");
    st.files.refuseRename = true; // another client holds the file open
    // The refused rename is reported as a write failure, the old record stays, and no temporary
    // file is left.
    EXPECT_FALSE(WriteMsgToFolder(st.ws, "ARCHIVE", shown, 0));
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("ARCHIVE.mbx")))), QStringList{"ANN"});
    EXPECT_EQ(st.ui.texts(), Texts{"Error in NvMainForm.WriteMsgToFolder(): Unable to write to message info file: \"" +
                                   inMailbox("ARCHIVE.mbx") + "\".  Data was not saved."});
    EXPECT_EQ(names(mailboxDir(), "~*"), QStringList());
}

TEST_F(FoldersTest, WriteToInboxFilesTheQueuedMessageWithACopyOfItsText)
{
    put(inQueue("77.tms"), "Hello\r\nthere");
    put(inMailbox("Inbox.mbx"), rec("OLDER", "2007/01/01 10:00:00", "1.tms"));
    TMsgInfoRec CurrentQueueMsg = decodeMsgInfoRec(rec("ANN", "2008/02/24 09:05:00", "77.tms").constData());
    CurrentQueueMsg.Receipt = 1;
    // The copy keeps Receipt and gets its own text file in the mailbox, while the queue file
    // stays.
    ASSERT_TRUE(WriteToInbox(st.ws, CurrentQueueMsg));
    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("Inbox.mbx")));
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[1].FromUser, "ANN");
    EXPECT_EQ(onDisk[1].Receipt, 1);
    EXPECT_EQ(get(inMailbox(onDisk[1].TextFileName)), "Hello\r\nthere");
    EXPECT_EQ(get(inQueue("77.tms")), "Hello\r\nthere");

    // Without a queue text file the copy gets an empty one.
    CurrentQueueMsg.SentAt = "2008/02/25 09:05:00";
    CurrentQueueMsg.TextFileName = "gone.tms";
    // A missing queue text file gives the copy an empty text file and no box.
    ASSERT_TRUE(WriteToInbox(st.ws, CurrentQueueMsg));
    EXPECT_EQ(get(inMailbox(recordsOf(get(inMailbox("Inbox.mbx")))[2].TextFileName)), "");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersTest, WriteToInboxKnowsAMessageByItsTextFileNotItsContent)
{
    // Two messages from one sender in the same second: both get their copy,
    // each once however often the poll meets them.
    put(inQueue("100.tms"), "Backup started\r\n");
    put(inQueue("200.tms"), "Backup FAILED\r\n");
    const TMsgInfoRec started = decodeMsgInfoRec(rec("SERVER", "2008/02/24 02:00:00", "100.tms").constData());
    const TMsgInfoRec failed = decodeMsgInfoRec(rec("SERVER", "2008/02/24 02:00:00", "200.tms").constData());
    // Three polls of each message add only two records.
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(WriteToInbox(st.ws, started));
        ASSERT_TRUE(WriteToInbox(st.ws, failed));
    }
    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("Inbox.mbx")));
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(get(inMailbox(onDisk[0].TextFileName)), "Backup started\r\n");
    EXPECT_EQ(get(inMailbox(onDisk[1].TextFileName)), "Backup FAILED\r\n");

    // A name already taken in the mailbox gives the copy a fresh one, and
    // the copy is still known again.
    put(inMailbox("300.tms"), "another message's text");
    // The queue file has the same name as a different text file already in the mailbox.
    put(inQueue("300.tms"), "Disk full\r\n");
    const TMsgInfoRec full = decodeMsgInfoRec(rec("SERVER", "2008/02/24 02:00:00", "300.tms").constData());
    for (int poll = 0; poll < 2; ++poll)
        ASSERT_TRUE(WriteToInbox(st.ws, full));
    const std::vector<TMsgInfoRec> after = recordsOf(get(inMailbox("Inbox.mbx")));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NE(after[2].TextFileName, "300.tms");
    EXPECT_EQ(get(inMailbox(after[2].TextFileName)), "Disk full\r\n");
    // Two polls add one record, and the mailbox's own 300.tms is left untouched.
    EXPECT_EQ(get(inMailbox("300.tms")), "another message's text");
    EXPECT_TRUE(st.ui.boxes.empty());
}

TEST_F(FoldersTest, WriteToInboxFailures)
{
    TMsgInfoRec CurrentQueueMsg = decodeMsgInfoRec(rec("ANN", "2008/02/24 09:05:00", "77.tms").constData());
    put(inQueue("77.tms"), "text");

    // A directory named Inbox.mbx cannot be opened as the folder.
    QDir().mkpath(inMailbox("Inbox.mbx"));
    EXPECT_FALSE(WriteToInbox(st.ws, CurrentQueueMsg));
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in NvMainForm.WriteToInbox(): Unable to open mailbox: \""
                    + inMailbox("Inbox.mbx") + "\"."});
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Error);
    QDir().rmdir(inMailbox("Inbox.mbx"));

    // The text file fails: reported, the record is still filed.
    st.ui.clear();
    // Only the first write, the copy of the text, fails.
    failWrites(1, EIO);
    st.files.failAllWritesAfter = false;
    ASSERT_TRUE(WriteToInbox(st.ws, CurrentQueueMsg));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_TRUE(st.ui.boxes[0].text.startsWith(
        "Error encountered in WriteToInbox(): Unable to write to message text file: \"" + mailboxDir() + "/"));
    EXPECT_TRUE(st.ui.boxes[0].text.endsWith("\".  Data was not saved."));
    EXPECT_EQ(recordsOf(get(inMailbox("Inbox.mbx")))[0].TextFileName, "");

    // The folder file fails: reported, the old Inbox stays and the new text
    // file goes again.
    st.ui.clear();
    const QByteArray before = get(inMailbox("Inbox.mbx"));
    CurrentQueueMsg.SentAt = "2008/02/25 09:05:00";
    // The text copy is write 1 and succeeds. The Inbox file is write 2 and fails.
    failWrites(2, ENOSPC);
    EXPECT_FALSE(WriteToInbox(st.ws, CurrentQueueMsg));
    EXPECT_EQ(st.ui.texts(),
              Texts{"Error encountered in WriteToInbox(): Unable to write to message info file: \""
                    + inMailbox("Inbox.mbx") + "\".  Data was not saved."});
    EXPECT_EQ(get(inMailbox("Inbox.mbx")), before);
    EXPECT_TRUE(textFiles().isEmpty());
}

TEST_F(FoldersTest, WriteToInboxConvertsAnOlderInbox)
{
    put(inMailbox("Inbox.mbx"), msgInfo15(old15("ANN", "1999/01/01 10:00:00", "old")).bytes());
    TMsgInfoRec CurrentQueueMsg = decodeMsgInfoRec(rec("CARL", "2008/02/24 09:05:00").constData());
    // The queued record has no text file, so the third argument supplies its text. The one-record
    // 1.5 Inbox is converted first.
    ASSERT_TRUE(WriteToInbox(st.ws, CurrentQueueMsg, "inline"));
    const std::vector<TMsgInfoRec> onDisk = recordsOf(get(inMailbox("Inbox.mbx")));
    ASSERT_EQ(get(inMailbox("Inbox.mbx")).size(), 2 * kMsgInfoRecSize);
    EXPECT_EQ(get(inMailbox(onDisk[0].TextFileName)), "old");
    EXPECT_EQ(get(inMailbox(onDisk[1].TextFileName)), "inline");
}

// ---- clearing the Outbox and deleting

TEST_F(FoldersTest, ClearOutBoxDeletesTheOutboxAndItsTextsOnly)
{
    // The second record's text file name climbs out of the mailbox, and the third names a folder
    // file.
    put(inMailbox("_oBOB.mbx"),
        rec("BOB", "2008/01/01 10:00:00", "1.tms") + rec("BOB", "2008/01/02 10:00:00", "..\\..\\keep.tms")
            + rec("BOB", "2008/01/03 10:00:00", "Inbox.mbx"));
    put(inMailbox("Inbox.mbx"), QByteArray());
    put(inMailbox("OUTBOX.mbx"), rec("BOB", "2008/01/03 10:00:00", "3.tms"));
    for (const char *t : {"1.tms", "keep.tms", "3.tms"})
        put(inMailbox(t), "x");
    put(tmp.filePath("keep.tms"), "outside");

    // The question is a yes/no warning, and No leaves the Outbox in place.
    st.ui.queueAnswer(MsgAnswer::No);
    EXPECT_FALSE(ClearOutBox(st.ws));
    EXPECT_TRUE(exists(inMailbox("_oBOB.mbx")));
    ASSERT_EQ(st.ui.boxes.size(), 1u);
    EXPECT_EQ(st.ui.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(st.ui.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(st.ui.boxes[0].text, "Delete all messages from your OUTBOX?");

    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_TRUE(ClearOutBox(st.ws));
    EXPECT_FALSE(exists(inMailbox("_oBOB.mbx")));
    // Text files are removed by their name part, inside the mailbox only. OUTBOX.mbx is another
    // folder and keeps 3.tms.
    EXPECT_EQ(textFiles(), QStringList{"3.tms"}); // keep.tms in the mailbox was the record's
    EXPECT_TRUE(exists(inMailbox("OUTBOX.mbx")));
    EXPECT_TRUE(exists(inMailbox("Inbox.mbx"))); // a damaged record never takes a folder with it
    EXPECT_EQ(get(tmp.filePath("keep.tms")), "outside");

    st.ui.queueAnswer(MsgAnswer::Yes);
    // With no Outbox file, a Yes still returns true.
    EXPECT_TRUE(ClearOutBox(st.ws)); // nothing left to clear

    st.ui.clear();
    // An Outbox path that is a directory cannot be opened and is reported.
    QDir().mkpath(inMailbox("_oBOB.mbx"));
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(ClearOutBox(st.ws));
    EXPECT_EQ(st.ui.texts().back(),
              "Error encountered in NvMainForm.ClearOutBox(): Unable to open mailbox: \"" + inMailbox("_oBOB.mbx")
                  + "\".");
}

TEST_F(FoldersTest, DeleteMovesIntoTheDeletedFolderWithItsTextFile)
{
    put(inMailbox("WORK.mbx"),
        rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00", "2.tms"));
    put(inMailbox("1.tms"), "one");
    put(inMailbox("2.tms"), "two");
    load("WORK");
    // Row 0 is CARL, the newer record. It moves with its text file name, and the text file itself
    // stays.
    ASSERT_TRUE(DeleteFolderMsg(st.ws, shown, 0, false));
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("WORK.mbx")))), QStringList{"ANN"});
    const std::vector<TMsgInfoRec> deleted = recordsOf(get(inMailbox("_dBOB.mbx")));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].FromUser, "CARL");
    EXPECT_EQ(deleted[0].TextFileName, "2.tms");
    EXPECT_TRUE(exists(inMailbox("2.tms")));

    // An ordinary folder named DELETED moves into the Deleted folder as well.
    put(inMailbox("DELETED.mbx"), rec("DORA", "2008/01/03 10:00:00", "3.tms"));
    load("DELETED");
    ASSERT_TRUE(DeleteFolderMsg(st.ws, shown, 0, false));
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("_dBOB.mbx")))), (QStringList{"CARL", "DORA"}));
}

TEST_F(FoldersTest, DeleteForGoodRemovesTheTextFile)
{
    // Deleting inside the Deleted folder, with UseDeletedBox off, or with the last argument true
    // removes the record and its text file without making a Deleted copy.
    const struct {
        const char *folder;
        bool useDeletedBox, msgSaved;
    } cases[] = {{"Deleted", true, false}, {"WORK", false, false}, {"WORK", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        QFile::remove(inMailbox("_dBOB.mbx"));
        const QString base = FolderBaseName(st.ws, c.folder);
        put(inMailbox(base + ".mbx"), rec("ANN", "2008/01/01 10:00:00", "1.tms"));
        put(inMailbox("1.tms"), "one");
        st.ws.settings.UseDeletedBox = c.useDeletedBox;
        load(c.folder);
        ASSERT_TRUE(DeleteFolderMsg(st.ws, shown, 0, c.msgSaved)) << c.folder;
        EXPECT_EQ(get(inMailbox(base + ".mbx")), QByteArray()) << c.folder;
        EXPECT_FALSE(exists(inMailbox("1.tms"))) << c.folder;
        if (base != "_dBOB") {
            EXPECT_FALSE(exists(inMailbox("_dBOB.mbx"))) << c.folder;
        }
    }
}

TEST_F(FoldersTest, DeleteKeepsTheMessageWhenItsDeletedCopyFails)
{
    put(inMailbox("WORK.mbx"),
        rec("ANN", "2008/01/01 10:00:00", "1.tms") + rec("CARL", "2008/01/02 10:00:00", "2.tms"));
    put(inMailbox("2.tms"), "two");
    // The Deleted folder cannot take the copy, so the delete stops before the source is rewritten.
    put(inMailbox("_dBOB.mbx"), QByteArray(1000, '\xff')); // unreadable Deleted folder
    load("WORK");
    EXPECT_FALSE(DeleteFolderMsg(st.ws, shown, 0, false));
    EXPECT_EQ(shown.Msgs.size(), 2u);
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("WORK.mbx")))), (QStringList{"ANN", "CARL"}));
    EXPECT_TRUE(exists(inMailbox("2.tms")));
    EXPECT_EQ(st.ui.texts().size(), 1u);

    // Nor is a text file deleted when the folder cannot be rewritten.
    st.ws.settings.UseDeletedBox = false;
    // This time the source rewrite fails, so its text file must stay, because the record is still
    // on disk.
    failWrites(1, ENOSPC);
    EXPECT_FALSE(DeleteFolderMsg(st.ws, shown, 0, false));
    EXPECT_TRUE(exists(inMailbox("2.tms")));
    EXPECT_EQ(fromUsers(recordsOf(get(inMailbox("WORK.mbx")))), (QStringList{"ANN", "CARL"}));
    EXPECT_EQ(fromUsers(shown.Msgs), (QStringList{"CARL", "ANN"})); // still listed as it is on disk
}

// ---- reading without writing

TEST_F(FoldersTest, ReadFolderConvertsInMemoryAndWritesNothing)
{
    const QByteArray old = msgInfo20(old20("ANN", "2000/01/01 10:00:00", QByteArray(250, 'a'), "tail\r\nmore")).bytes()
        + msgInfo20(old20("CARL", "2000/01/02 10:00:00", "second", "")).bytes();
    put(inMailbox("OLD.mbx"), old);
    const QStringList before = names(mailboxDir());

    // ReadFolder returns records in file order with their own layout version and inline text,
    // converting only in memory.
    const FolderRead read = ReadFolder(st.ws, "OLD");
    ASSERT_EQ(read.status, FolderRead::Status::Read);
    EXPECT_EQ(read.parse, FolderParse::Converted);
    ASSERT_EQ(read.msgs.size(), 2u);
    EXPECT_EQ(read.msgs[0].rec.FromUser, "ANN"); // file order
    EXPECT_EQ(read.msgs[0].rec.Version, "2.0");
    EXPECT_EQ(read.msgs[0].inlineText, QString(250, QLatin1Char('a')) + "tail\r\nmore");
    EXPECT_EQ(read.previews, (QStringList{QString(80, QLatin1Char('a')), "second"}));
    EXPECT_EQ(get(inMailbox("OLD.mbx")), old);
    EXPECT_EQ(names(mailboxDir()), before);
    EXPECT_TRUE(st.ui.boxes.empty());
}

// A folder file of the current layout is read and decoded a piece at a time
// (whole records, about a megabyte), never whole beside its records; every
// other file is parsed whole. Either way the records, the layout and the
// boxes are those of the whole-file parse.
TEST_F(FoldersTest, AFolderReadInPiecesGivesWhatTheWholeFileParses)
{
    constexpr int kPiece = 1125; // records in a piece
    // Builds n records starting at index from. Sent times are spread over i*7919 mod 5000 minutes,
    // so i=1 is 2919 minutes after midnight on 2008/01/01.
    const auto many = [](int n, int from = 0) {
        QByteArray out;
        for (int i = from; i < from + n; ++i) {
            MsgInfo28 m = msg(i % 3 ? "ANN" : "CARL", "2008/01/01 10:00:00", QByteArray::number(i) + ".tms");
            m.sentAt = QDateTime(QDate(2008, 1, 1), QTime(0, 0)).addSecs(qint64(i * 7919 % 5000) * 60)
                           .toString(u"yyyy/MM/dd hh:mm:ss").toLatin1();
            out += msgInfo28(m).bytes();
        }
        return out;
    };
    const QByteArray three = many(3);
    const struct {
        const char *what;
        QByteArray file;
        // Only a whole file of the current layout is read in pieces. Any other content falls back
        // to a whole-file parse.
        bool inPieces; // read a piece at a time, never whole
    } cases[] = {
        {"current", three, true},
        {"exactly one piece", many(kPiece), true},
        {"one piece and a record", many(kPiece + 1), true},
        {"exactly two pieces", many(2 * kPiece), true},
        {"not a multiple of the record size", many(kPiece) + three.left(100), false},
        {"a damaged record in the middle", many(kPiece) + QByteArray(932, '\x7f') + three, false},
        {"a 2.6 record after a piece", many(kPiece) + msgInfo26(old26("DORA", "2007/01/01 10:00:00", "3.tms")).bytes(),
         false},
        {"2.6", msgInfo26(old26("DORA", "2007/01/01 10:00:00", "C:\\OLD\\3.tms")).bytes(), false},
        {"2.0", msgInfo20(old20("ANN", "2000/01/01 10:00:00", "one", "two")).bytes(), false},
        {"oldest", msgInfo15(old15("ANN", "1999/01/01 10:00:00", "old")).bytes(), false},
        {"fits no layout", QByteArray(1000, '\xff'), false},
    };
    const QString work = inMailbox("WORK.mbx");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put(work, c.file);
        // The whole-file parse is the reference that each piecewise read must match.
        const FolderParse whole = parseFolderFile(c.file);
        st.ui.clear();
        st.files.resetCounts();
        const FolderRead read = ReadFolder(st.ws, "WORK", FolderPreviews::Skip);
        if (whole.status == FolderParse::Invalid) {
            EXPECT_EQ(read.status, FolderRead::Status::Invalid);
        } else {
            EXPECT_EQ(read.status, FolderRead::Status::Read);
            EXPECT_EQ(read.parse, whole.status);
        }
        ASSERT_EQ(read.msgs.size(), whole.msgs.size());
        for (size_t i = 0; i < whole.msgs.size(); ++i) {
            EXPECT_EQ(read.msgs[i].rec, whole.msgs[i].rec) << i;
            EXPECT_EQ(read.msgs[i].inlineText, whole.msgs[i].inlineText) << i;
        }
        // Salvaged and Invalid parses show error 0004, and the others show no box.
        const bool reported = whole.status == FolderParse::Invalid || whole.status == FolderParse::Salvaged;
        EXPECT_EQ(st.ui.texts(), reported ? Texts{"Error 0004: Invalid message file encountered."} : Texts{});
        if (c.inPieces) {
            EXPECT_EQ(read.parse, FolderParse::Current);
            EXPECT_EQ(st.files.bytesRead, c.file.size()) << "read once";
            // No single read is larger than a piece of whole records.
            EXPECT_LE(st.files.largestRead, kPiece * kMsgInfoRecSize);
        }
        EXPECT_EQ(get(work), c.file);
    }

    // Shown newest first, as the whole file was.
    put(work, many(2 * kPiece + 5));
    // The file is two full pieces plus five records, so the newest-first order must hold across
    // piece edges.
    load("WORK");
    const FolderParse whole = parseFolderFile(get(work));
    std::vector<QByteArray> times;
    for (const ConvertedMsg &m : whole.msgs)
        times.push_back(m.rec.SentAt.toLatin1());
    const std::vector<int> order = NewestFirstOrder(times);
    ASSERT_EQ(shown.Msgs.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(shown.Msgs[k], whole.msgs[size_t(order[k])].rec) << k;
    EXPECT_EQ(shown.MsgTexts.size(), qsizetype(order.size()));
}

TEST_F(FoldersTest, AFolderThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    const QString secret = tmp.filePath("secret.mbx");
    put(secret, rec("ANN", "2008/01/01 10:00:00"));
    // A FIFO, a symlink to a valid folder outside the mailbox, and a directory.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inMailbox("FIFO.mbx")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(secret, inMailbox("LINK.mbx")));
    QDir().mkpath(inMailbox("DIR.mbx"));
    for (const char *folder : {"FIFO", "LINK", "DIR"}) {
        SCOPED_TRACE(folder);
        st.ui.clear();
        st.files.resetCounts();
        EXPECT_EQ(load(folder).commandsEnabled, std::nullopt);
        EXPECT_EQ(st.ui.texts(), Texts{"Error 0028: File access error on message file"});
        EXPECT_TRUE(shown.Msgs.empty());
        // Nothing is read from any of them, so opening the FIFO cannot block.
        EXPECT_EQ(st.files.bytesRead, 0);
    }
}

TEST_F(FoldersTest, ReadFolderTagsAndErrors)
{
    put(inMailbox("5.tms"), "first line\r\n");
    put(inMailbox("V26.mbx"), msgInfo26(old26("ANN", "2001/01/01 10:00:00", "C:\\X\\5.tms")).bytes());
    put(inMailbox("ODD.mbx"), QByteArray(1000, '\xff'));
    // One whole record followed by ten zero bytes.
    put(inMailbox("CUT.mbx"), rec("ANN", "2008/01/01 10:00:00") + QByteArray(10, '\0'));
    QDir().mkpath(inMailbox("DIR.mbx"));

    // A missing folder reads as empty with no box. A partial tail still yields its whole record,
    // with error 0004.
    const struct {
        const char *folder;
        FolderRead::Status status;
        size_t records;
        const char *box; // nullptr: none
    } cases[] = {
        {"V26", FolderRead::Status::Read, 1, nullptr},
        {"MISSING", FolderRead::Status::Read, 0, nullptr},
        {"ODD", FolderRead::Status::Invalid, 0, "Error 0004: Invalid message file encountered."},
        {"CUT", FolderRead::Status::Read, 1, "Error 0004: Invalid message file encountered."},
        {"DIR", FolderRead::Status::Unavailable, 0, "Error 0028: File access error on message file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        st.ui.clear();
        const FolderRead read = ReadFolder(st.ws, c.folder);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.msgs.size(), c.records);
        EXPECT_EQ(st.ui.texts(), c.box ? Texts{c.box} : Texts{});
    }

    const FolderRead v26 = ReadFolder(st.ws, "V26");
    ASSERT_EQ(v26.msgs.size(), 1u);
    // The version stays 2.6 in memory, and the path is reduced to 5.tms, which supplies the
    // preview.
    EXPECT_EQ(v26.msgs[0].rec.Version, "2.6");
    EXPECT_EQ(v26.msgs[0].rec.TextFileName, "5.tms");
    EXPECT_EQ(v26.previews, QStringList{"first line"});
}
