/*
 * Tests the store helpers in two groups: MoveAFile, run against a scratch directory with a
 * scripted UI that records every message box, and pure string helpers for base names, date
 * layouts, NUL cuts, space trimming, bare file names and file-name checks. Each move case writes
 * files with plain QFile, calls the helper through nv::Files, then reads back both the files and
 * the recorded boxes. Because get turns an unopenable file into "<missing>", a file's absence
 * compares as an ordinary value.
 */
#include "store/helpers.h"

#include "platform/files.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nv;

namespace {

// Test-side file access; the code under test goes through nv::Files.
void put(const QString &path, const QByteArray &data)
{
    // Parents are created first so a put into a nested path succeeds; a failed open is recorded as
    // a fatal failure and returns from put without writing.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray get(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as "<missing>", so a comparison against expected contents
    // fails visibly instead of matching empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class MoveAFileTest : public ::testing::Test {
protected:
    QString path(const QString &rel) const { return tmp.filePath(rel); }
    // Each case gets its own directory, and path() resolves names inside it.
    QTemporaryDir tmp;
    Files files;
    // Records every box MoveAFile shows, so cases check the count, kind, buttons and exact text.
    ScriptedUi ui;
};

} // namespace

TEST_F(MoveAFileTest, MovesTheFile)
{
    put(path("a.tms"), "body\r\n");
    EXPECT_TRUE(MoveAFile(ui, files, path("a.tms"), path("b.tms")));
    EXPECT_FALSE(QFile::exists(path("a.tms")));
    EXPECT_EQ(get(path("b.tms")), "body\r\n");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MoveAFileTest, CreatesMissingParentDirectories)
{
    put(path("a.tms"), "text");
    const QString dest = path("X/Y/Z.TMS");
    // Both X and X/Y must exist afterwards, so the whole missing chain of parents is created, not
    // just the last one.
    EXPECT_TRUE(MoveAFile(ui, files, path("a.tms"), dest));
    EXPECT_TRUE(QFileInfo(path("X")).isDir());
    EXPECT_TRUE(QFileInfo(path("X/Y")).isDir());
    EXPECT_EQ(get(dest), "text");
    EXPECT_FALSE(QFile::exists(path("a.tms")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MoveAFileTest, ExistingDestinationLeavesBothFiles)
{
    put(path("a.tms"), "new");
    put(path("b.tms"), "old");
    // A false return with no box: an existing destination is neither overwritten nor reported
    // here.
    EXPECT_FALSE(MoveAFile(ui, files, path("a.tms"), path("b.tms")));
    EXPECT_EQ(get(path("a.tms")), "new");
    EXPECT_EQ(get(path("b.tms")), "old");
    EXPECT_TRUE(ui.boxes.empty()); // the caller reports it
}

TEST_F(MoveAFileTest, OntoItselfKeepsTheFile)
{
    put(path("a.tms"), "keep");
    // Source and destination are the same path; the move is refused and the contents survive.
    EXPECT_FALSE(MoveAFile(ui, files, path("a.tms"), path("a.tms")));
    EXPECT_EQ(get(path("a.tms")), "keep");
}

TEST_F(MoveAFileTest, MissingSourceIsReportedInAPlainBox)
{
    const QString src = path("gone.tms");
    EXPECT_FALSE(MoveAFile(ui, files, src, path("b.tms")));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes[0].text, "Error in MoveAFile(): file '" + src + "' does not exist.");
    EXPECT_FALSE(QFile::exists(path("b.tms")));
}

TEST_F(MoveAFileTest, DestinationWithoutDirectoryIsReportedInAPlainBox)
{
    put(path("a.tms"), "stay");
    // "b.tms" has no directory part, so it is refused with a box before the source is touched.
    EXPECT_FALSE(MoveAFile(ui, files, path("a.tms"), "b.tms"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Plain);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(ui.boxes[0].text, "Error in MoveAFile(): invalid TO file encountered: 'b.tms'.");
    EXPECT_EQ(get(path("a.tms")), "stay");
}

TEST_F(MoveAFileTest, UnwritableDestinationKeepsTheSource)
{
    put(path("a.tms"), "stay");
    put(path("plain"), "a file, not a directory");
    // "plain" is a regular file, so plain/sub cannot be created; the move fails quietly and the
    // source stays.
    EXPECT_FALSE(MoveAFile(ui, files, path("a.tms"), path("plain/sub/b.tms")));
    EXPECT_EQ(get(path("a.tms")), "stay");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(FileBaseName, Cases)
{
    struct Case {
        QString in, out;
    };
    // The base is the text after the last slash, backslash or drive colon and before the last dot;
    // no dot there gives empty. Trace of the 80-character window: 79 n's then ".ext" has its dot
    // at index 79, inside the window, giving 79 n's; with 80 n's the dot falls at index 80,
    // outside, so there is no dot and the result is empty; 78 n's then ".x.ext" keeps "…nn.x",
    // whose last dot gives 78 n's.
    const Case cases[] = {
        {"\\\\SRV\\SHARE\\SALES.nvg", "SALES"},
        {"README", ""},
        {"NOTES.MBX", "NOTES"},
        {"A.B.C", "A.B"},
        {"C:NOTES.MBX", "NOTES"},
        {"/srv/norvane/SALES.nvg", "SALES"},
        {"dir.d/README", ""},
        {"trailing.", "trailing"},
        {".hidden", ""},
        {"", ""},
        {QString("ab.c") + QChar(0) + "x.y", "ab"},
        // Only the first 80 characters of the name count.
        {QString(79, 'n') + ".ext", QString(79, 'n')},
        {QString(80, 'n') + ".ext", ""},
        {QString(78, 'n') + ".x.ext", QString(78, 'n')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(FileBaseName(c.in), c.out) << c.in.toStdString();
    }
}

TEST(DateLayouts, Cases)
{
    EXPECT_EQ(DateYmdToMdy("2001/04/20"), "04/20/2001");
    EXPECT_EQ(DateMdyToYmd("04/20/2001"), "2001/04/20");
    // Unchecked: positions beyond the end contribute nothing.
    EXPECT_EQ(DateYmdToMdy("2001/04"), "04//2001");
    EXPECT_EQ(DateMdyToYmd("04/20"), "/04/20");
    EXPECT_EQ(DateYmdToMdy(""), "//");
    // Fields are read from fixed positions, so anything after the tenth character, such as a time,
    // is dropped.
    EXPECT_EQ(DateYmdToMdy("2001/04/20 10:00"), "04/20/2001");
}

TEST(CutAtNul, Cases)
{
    // Only the text before the first NUL is kept; a leading NUL gives empty.
    EXPECT_EQ(CutAtNul(QString("ab") + QChar(0) + "cd" + QChar(0)), "ab");
    EXPECT_EQ(CutAtNul(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(CutAtNul("plain"), "plain");
    EXPECT_EQ(CutAtNul(""), "");
}

TEST(TrimSpaces, Cases)
{
    EXPECT_EQ(TrimSpaces("   ab  "), "ab");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
    EXPECT_EQ(TrimSpaces(" a b "), "a b");
    // Only the plain space is trimmed, and only at the ends; tabs, no-break spaces and inner
    // spaces stay.
    EXPECT_EQ(TrimSpaces("\tab\t "), "\tab\t");
    EXPECT_EQ(TrimSpaces(QString::fromUtf8("\u00a0ab")), QString::fromUtf8("\u00a0ab"));
}

TEST(BareFileName, NamesFromRecordsNeverLeaveTheDirectory)
{
    struct Case {
        QString stored, bare;
    };
    // The NUL cut comes before the separator split, so "12.tms" followed by a NUL and a path
    // yields "12.tms"; "." and ".." become empty, while "..." is an ordinary name.
    const Case cases[] = {
        {"12345678.tms", "12345678.tms"},
        {"C:\\old\\mailbox\\4711.tms", "4711.tms"},
        {"/srv/old/mailbox/4711.tms", "4711.tms"},
        {"..\\..\\etc\\passwd", "passwd"},
        {"../../x.tms", "x.tms"},
        {"dir\\", ""},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a\\..", ""},
        {"a/.", ""},
        {QString("..") + QChar(0) + "junk", ""},
        {QString("12.tms") + QChar(0) + "/../../x", "12.tms"},
        {"...", "..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(bareFileName(c.stored), c.bare) << c.stored.toStdString();
    }
}

TEST(UsableAsFileName, OneRuleForNamesThatBecomeFileNames)
{
    struct Case {
        QString name;
        bool usable;
    };
    const Case cases[] = {
        {"ANN", true},
        {"_iRECEPT", true},
        {"A.B", true},
        {"...", true},
        {QString::fromUtf8("Zoë"), true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"../ANN", false},
        {QString("A") + QChar(0) + "B", false},
        {"A*", false}, // a directory search would take it as a wildcard: ANN's and Admin's files
        {"AN?", false},
        {"*", false},
        {QString::fromUtf8("\xe2\x9c\x93"), false}, // a tick: the records would hold "?"
        {QString::fromUtf8("Bj\xc3\xb6rn \xe2\x82\xac"), true}, // ö and the euro sign are in the code page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(usableAsFileName(c.name), c.usable);
        // The refusal text is empty exactly when the name is usable, so one call serves as both
        // the test and the message.
        EXPECT_EQ(fileNameRefusal(c.name).isEmpty(), c.usable);
    }
}

TEST(FileNameRefusal, SaysWhyInOneText)
{
    // A character that occurs twice is listed once, in order of its first appearance.
    EXPECT_EQ(fileNameRefusal(QString::fromUtf8("ok\xe2\x9c\x93\xf0\x9f\x98\x80\xe2\x9c\x93")),
              QString::fromUtf8("The name \"ok\xe2\x9c\x93\xf0\x9f\x98\x80\xe2\x9c\x93\" cannot contain these characters: "
                                "\"\xe2\x9c\x93\", \"\xf0\x9f\x98\x80\""));
    // A name broken by the general rule gets the fixed list of forbidden characters and names
    // instead.
    EXPECT_EQ(fileNameRefusal("A*"),
              "The name \"A*\" cannot contain \"/\", \"\\\", \"*\" or \"?\", and cannot be \".\" or \"..\".");
}
