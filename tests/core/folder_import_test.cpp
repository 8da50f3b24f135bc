/*
 * Checks importing a message export file into a message folder. ParseExportFile splits the text
 * into a version and records, ImportedRecord turns one record into a folder record, and
 * ImportFolder writes the folder and its text files into the mailbox before removing the export
 * file. OfferImports asks about each export file, and about overwriting an existing folder, then
 * imports. RefreshFolders calls it through a hook before listing folders. Each failure is reported
 * in an error box and leaves the export file as it was.
 */
#include "mainwin/folder_import.h"

#include "reading/read_msg.h"
#include "store/folders.h"
#include "support/office_fixture.h"

#include <gtest/gtest.h>

using namespace nv;

namespace {

class FolderImportTest : public OfficeFixture {
protected:
    // Runs as BOB, so _oBOB names this user's Outbox file.
    FolderImportTest() : OfficeFixture(QStringLiteral("BOB")) {}

    // Two records; the second text spread over three lines.
    static QByteArray salesExport()
    {
        // Each record is a header line of from~to~time~urgency~ followed by a text section. The
        // section holds part A, "~", part B and a closing "~", and it may span lines.
        return "1.5\r\n"
               "ANN~BOB~2008/02/24 09:05:00~1~\r\n"
               "Hello Bob~ see you~\r\n"
               "CAROL~BOB~2008/02/25 10:00:00~12~\r\n"
               "First line\r\n"
               "second line\r\n"
               "last~ and more~\r\n";
    }
    // Text files are read as Latin-1 bytes.
    QString textOf(const TMsgInfoRec &r) const { return QString::fromLatin1(get(inMailbox(r.TextFileName))); }
};

const QString kWrongVersion =
    QStringLiteral("Message importing is currently only available for version 1.5 message export files.");

} // namespace

TEST(ExportFile, RecordsAndTheirFields)
{
    const QByteArray twenty = "ABCDEFGHIJKLMNOPQRST";
    // The header's fifth field, "ignored", is dropped. In the text line "A~B~C~", only the first
    // two parts are kept.
    const ExportFile f = ParseExportFile("1.5\n" + twenty + "~TO~2008/01/01 00:00:00~x7~ignored\n"
                                         "A~B~C~\n"
                                         "NOSEPS\n"
                                         "runs to the end\nof the file");
    EXPECT_EQ(f.version, "1.5");
    ASSERT_EQ(f.records.size(), 2u);
    const ExportRecord &a = f.records[0];
    EXPECT_EQ(a.fromUser, "ABCDEFGHIJKLMNOP"); // 16
    EXPECT_EQ(a.toUser, "TO");
    EXPECT_EQ(a.sentAt, "2008/01/01 00:00:00");
    EXPECT_EQ(a.urgent, 7); // the last character counts
    EXPECT_EQ(a.textA, "A");
    EXPECT_EQ(a.textB, "B");
    const ExportRecord &b = f.records[1];
    EXPECT_EQ(b.fromUser, ""); // a header without its separators stores nothing
    EXPECT_EQ(b.urgent, 0);
    EXPECT_EQ(b.textA, "runs to the end\r\nof the file"); // the end of the file ends the section

    EXPECT_EQ(ParseExportFile("1.5\r\n").records.size(), 0u);
    EXPECT_EQ(ParseExportFile("1.50000000000000000000000\r\n").version, "1.500000000000000000"); // 20 kept
    // Only the last character of the urgency counts: "1" gives 1, "12" gives 2, and "1x" gives 0.
    const ExportFile urgency = ParseExportFile("1.5\r\nA~B~C~1~\r\nx~\r\nA~B~C~12~\r\nx~\r\nA~B~C~1x~\r\nx~\r\n");
    ASSERT_EQ(urgency.records.size(), 3u);
    EXPECT_EQ(urgency.records[0].urgent, 1);
    EXPECT_EQ(urgency.records[1].urgent, 2);
    EXPECT_EQ(urgency.records[2].urgent, 0);
}

TEST(ExportFile, LimitsOfLinesPartsAndTheSection)
{
    const QByteArray longLine(300, 'a');
    // A single text line of 300 a's, "~", 300 a's and "~", to show how long lines are cut.
    const ExportFile f = ParseExportFile("1.5\r\nA~B~C~1~\r\n" + longLine + "~" + longLine + "~\r\n");
    ASSERT_EQ(f.records.size(), 1u);
    // The line keeps 255 characters (no "~" left in it): part A takes 254 of them.
    EXPECT_EQ(f.records[0].textA.size(), 254);
    EXPECT_EQ(f.records[0].textB, QString());
    const TMsgInfoRec rec = ImportedRecord(f.records[0]);
    // The names list is the to-user followed by "^$". Receipt is always 0 for an imported record.
    EXPECT_EQ(rec.ToNames, "B^$");
    EXPECT_EQ(rec.Urgent, 1);
    EXPECT_EQ(rec.Receipt, 0);
}

TEST_F(FolderImportTest, AnExportFileBecomesAFolderAndGoes)
{
    put(inMailbox("SALES.exp"), salesExport());
    // The folder takes the export file's base name, becomes LastFolder, and the export file is
    // removed without any box.
    const auto folder = ImportFolder(st.ws, inMailbox("SALES.exp"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, "SALES");
    EXPECT_EQ(st.ws.settings.LastFolder, "SALES");
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_FALSE(exists(inMailbox("SALES.exp")));

    const auto recs = records(inMailbox("SALES.mbx"));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].FromUser, "ANN");
    EXPECT_EQ(recs[0].ToUser, "BOB");
    // The folder stores the caret form of the names list, but reading it back gives the semicolon
    // form below.
    EXPECT_EQ(recs[0].ToNames, "BOB^$");
    EXPECT_EQ(recs[0].SentAt, "2008/02/24 09:05:00");
    EXPECT_EQ(recs[0].Urgent, 1);
    // Parts A and B are joined without their "~" separators.
    EXPECT_EQ(textOf(recs[0]), "Hello Bob see you");
    EXPECT_EQ(recs[1].Urgent, 2);
    EXPECT_EQ(textOf(recs[1]), "First line\r\nsecond line\r\nlast and more"); // the line breaks stay

    // Read from the folder, the list of names shows as any other.
    FolderMsgs shown = LoadFolder(st.ws, "SALES");
    const auto content = read_msg::ContentFromFolderRecord(st.ws, shown, 1);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->ToList, "BOB;");
}

TEST_F(FolderImportTest, AFileOfOnlyItsVersionGivesAnEmptyFolder)
{
    // A file with nothing but a 1.5 version line still creates an empty folder file and is
    // removed.
    put(inMailbox("EMPTY.exp"), "1.5\r\n");
    EXPECT_EQ(ImportFolder(st.ws, inMailbox("EMPTY.exp")), std::optional<QString>("EMPTY"));
    EXPECT_EQ(get(inMailbox("EMPTY.mbx")), QByteArray());
    EXPECT_FALSE(exists(inMailbox("EMPTY.exp")));
}

TEST_F(FolderImportTest, FilesThatCannotBeImportedAreKeptWhole)
{
    // BOB already has an Outbox, which the refused imports must leave as it is.
    writeFolder("_oBOB.mbx", {"sent\r\n"});
    const struct {
        const char *file;
        QByteArray bytes;
        QString box;
    } cases[] = {
        {"OLD.exp", "2.8\r\nANN~BOB~2008/02/24 09:05:00~1~\r\nHi~~\r\n", kWrongVersion},
        {"BARE.exp", "2.8\r\n", kWrongVersion}, // no record, and still not a 1.5 file
        {"NOTHING.exp", "", kWrongVersion},
        {"Outbox.exp", salesExport(), {}},
        {"_oBOB.exp", salesExport(), {}},
    };
    // Each case must leave its export file byte for byte, show exactly one error box, and create
    // no folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        st.ui.clear();
        const QString path = inMailbox(QString::fromLatin1(c.file));
        put(path, c.bytes);
        EXPECT_FALSE(ImportFolder(st.ws, path));
        // An empty expected text means the name refusal, which includes the full path.
        const QString box = c.box.isEmpty() ? "Error encountered in NvMainForm.ImportFolder(): The file \"" + path +
                                                  "\" cannot be imported: its name cannot be the name of a message "
                                                  "folder.  The file was kept."
                                            : c.box;
        EXPECT_EQ(st.ui.texts(), std::vector<QString>{box});
        EXPECT_EQ(st.ui.boxes.at(0).kind, MsgKind::Error);
        EXPECT_EQ(get(path), c.bytes);
    }
    EXPECT_EQ(names(mailboxDir(), "*.mbx"), QStringList{"_oBOB.mbx"});
    EXPECT_EQ(records(inMailbox("_oBOB.mbx")).size(), 1u);
    // The one text file is the Outbox's own, so no refused import wrote a text file.
    EXPECT_EQ(names(mailboxDir(), "*.tms"), QStringList{"1.tms"});

    st.ui.clear();
    // Opening the export file fails, which is reported as being unable to open the folder.
    st.files.failOpenContaining = "LOCKED.exp";
    put(inMailbox("LOCKED.exp"), salesExport());
    EXPECT_FALSE(ImportFolder(st.ws, inMailbox("LOCKED.exp")));
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{"Error encountered in NvMainForm.ImportFolder(): Unable to open "
                                                  "folder: \"" + inMailbox("LOCKED.exp") + "\"."});
}

TEST_F(FolderImportTest, AFolderThatCannotBeWrittenKeepsTheExportFile)
{
    put(inMailbox("SALES.exp"), salesExport());
    // The folder file cannot be written, so the export file stays and the text files already made
    // are removed.
    st.files.failPathContaining = "SALES.mbx";
    EXPECT_FALSE(ImportFolder(st.ws, inMailbox("SALES.exp")));
    EXPECT_EQ(get(inMailbox("SALES.exp")), salesExport());
    EXPECT_FALSE(exists(inMailbox("SALES.mbx")));
    EXPECT_TRUE(names(mailboxDir(), "*.tms").isEmpty()); // no text file left behind
    EXPECT_EQ(st.ui.texts().size(), 1u);
}

TEST_F(FolderImportTest, ATextFileThatCannotBeWrittenIsSaidAndTheMessageStillComes)
{
    put(inMailbox("SALES.exp"), salesExport());
    st.files.failPathContaining = ".tms"; // every text file of the import, until the folder's save
    // Text file failures are reported, but the import still succeeds with both records.
    EXPECT_TRUE(ImportFolder(st.ws, inMailbox("SALES.exp")));
    const std::vector<QString> shown = st.ui.texts();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith("Error encountered in NvMainForm.ImportLoadVer15(): Unable to open message "
                                    "text file: \"" + mailboxDir() + "/"));
    EXPECT_TRUE(shown[0].endsWith("\".  Data was not saved."));
    EXPECT_EQ(records(inMailbox("SALES.mbx")).size(), 2u);
}

TEST_F(FolderImportTest, EachExportFileIsOfferedOnceAndAFolderReplacedOnlyAfterAsking)
{
    // A and B hold one record each, while C holds only its version line. B and C already have
    // folders.
    put(inMailbox("A.exp"), "1.5\r\nANN~BOB~2008/02/24 09:05:00~1~\r\nfrom A~~\r\n");
    put(inMailbox("B.exp"), "1.5\r\nANN~BOB~2008/02/24 09:05:00~1~\r\nfrom B~~\r\n");
    put(inMailbox("C.exp"), "1.5\r\n");
    writeFolder("B.mbx", {"old B\r\n"}, 50);
    writeFolder("C.mbx", {"old C\r\n"}, 60);
    // Answers are consumed in order: import A; import B, then decline the overwrite; import C,
    // then decline the overwrite.
    for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Yes, MsgAnswer::No})
        st.ui.queueAnswer(a);
    // Import of A; B's import, asked about its folder, declined; C's, declined.
    st.ws.settings.LastFolder = "C";
    const FolderRefresh r = RefreshFolders(st.ws, shown, [&](const QStringList &files) { OfferImports(st.ws, files); });
    EXPECT_EQ(st.ui.texts(), (std::vector<QString>{
                                 "An exported message folder file named A.EXP was found.  Would you like to import it now?",
                                 "An exported message folder file named B.EXP was found.  Would you like to import it now?",
                                 "A message folder already exists with the same name.  Overwrite it?",
                                 "An exported message folder file named C.EXP was found.  Would you like to import it now?",
                                 "A message folder already exists with the same name.  Overwrite it?",
                             }));
    EXPECT_TRUE(st.ui.answers.empty());
    // Declined files still appear in the folder list, because B.mbx and C.mbx exist.
    EXPECT_EQ(r.names, QStringList({"A", "B", "C"}));
    EXPECT_EQ(st.ws.settings.LastFolder, "A"); // the folder imported is shown
    EXPECT_EQ(shown.Msgs.size(), 1u);
    // Only the imported file is removed. The other two stay to be offered again.
    EXPECT_EQ(names(mailboxDir(), "*.exp"), QStringList({"B.exp", "C.exp"}));
    EXPECT_EQ(records(inMailbox("B.mbx")).size(), 1u);

    // The first export file of a scan names the folder in the question.
    EXPECT_EQ(OverwriteQuestion("B", true), "A message folder named \"B\" already exists.  Overwrite it?");
}

TEST_F(FolderImportTest, AFileAnEarlierImportTookIsNotTriedAgain)
{
    put(inMailbox("A.exp"), "1.5\r\n");
    put(inMailbox("B.exp"), "1.5\r\n");
    // Between the listing and the offer, B went (another copy of the program imported it).
    QFile::remove(inMailbox("B.exp"));
    // B is gone by the time it is offered, so it gets no question, and only A is imported.
    st.ui.queueAnswer(MsgAnswer::Yes);
    EXPECT_EQ(OfferImports(st.ws, {"A.exp", "B.exp"}), QStringList{"A"});
    EXPECT_EQ(st.ui.texts(), std::vector<QString>{
                                 "An exported message folder file named A.EXP was found.  Would you like to import it now?"});
}
