/*
 * Checks that BuildMsgReport takes the header from the read window's content and the body from the
 * message text file on disk, not from the window's memo. Text files are written to a temporary
 * directory and read through FaultyFiles, so a read error can be forced, and ScriptedUi collects
 * the boxes shown. A missing text file gives an empty body without a word. A path that is not a
 * plain readable file gives one Error box naming it, and the header still prints.
 */
#include "reading/msg_report.h"

#include "reading/read_msg.h"
#include "support/faulty_files.h"
#include "support/scripted_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace nv;

namespace {

class MsgReportTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return tmp.filePath(QString::fromLatin1(name)); }
    static void put(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        // ASSERT in a void helper only returns from the helper, so a failed write is reported but
        // the test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
    }
    // What the read window shows: its memo holds another text than the file,
    // so a report that takes the memo is caught.
    static ReadMsgContent shown(const QString &textPath)
    {
        ReadMsgContent c;
        c.SentFrom = "ANN";
        c.SentOn = "02/24/2008 09:05:00";
        c.urgent = true;
        c.ToList = "BOB;";
        c.CcList = "DAVE;";
        c.BccList = "EVE;";
        c.InMessage = {"What the window shows"};
        c.MsgTextPath = textPath;
        return c;
    }
    static void expectHeader(const MsgReport &r)
    {
        EXPECT_EQ(r.toName, "BOB;");
        EXPECT_EQ(r.fromName, "ANN");
        EXPECT_EQ(r.recdDate, "02/24/2008 09:05:00");
    }

    QTemporaryDir tmp;
    FaultyFiles files;
    ScriptedUi ui;
};

TEST_F(MsgReportTest, HeaderFromTheWindowAndBodyFromTheTextFile)
{
    // Windows-1252 bytes, lines ended as older clients and editors end them.
    put(path("1234.tms"), "Hello Bob\r\nSecond line\r\n\r\nToner: 54 \x80\nlast\rline");
    const MsgReport r = BuildMsgReport(files, ui, shown(path("1234.tms")));
    expectHeader(r);
    EXPECT_EQ(r.body, QStringList({"Hello Bob", "Second line", "", QString::fromUtf8("Toner: 54 \u20ac"), "last",
                                   "line"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MsgReportTest, NoTextFilePrintsTheHeaderAndAnEmptyBodyWithoutAWord)
{
    // A message printed first, so that nothing of its body carries over.
    put(path("1000.tms"), "The first message\r\n");
    ASSERT_EQ(BuildMsgReport(files, ui, shown(path("1000.tms"))).body, QStringList({"The first message"}));

    put(path("1001.tms"), "Deleted before printing\r\n");
    // Written and then removed, so the path once existed but no longer does.
    ASSERT_TRUE(QFile::remove(path("1001.tms")));
    const struct {
        const char *what;
        QString textPath;
    } rows[] = {
        {"a message without a text file", QString()},
        {"its text file deleted since it was shown", path("1001.tms")},
        {"the folder of its text file gone", path("gone/1002.tms")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ui.clear();
        const MsgReport r = BuildMsgReport(files, ui, shown(row.textPath));
        expectHeader(r);
        // The join makes a failure show any lines that got into the body.
        EXPECT_TRUE(r.body.isEmpty()) << r.body.join('|').toStdString();
        EXPECT_TRUE(ui.boxes.empty());
    }
}

TEST_F(MsgReportTest, UnreadableTextFileIsReportedAndTheHeaderStillPrints)
{
    put(path("secret.txt"), "Not for the printer\r\n");
    const struct {
        const char *what;
        std::function<void(const QString &)> make;
    } rows[] = {
        {"a folder in its place", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a symlink to another file, not followed",
         [&](const QString &p) { ASSERT_TRUE(QFile::link(path("secret.txt"), p)); }},
        {"a named pipe, not waited on",
         [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); }},
        {"a read error",
         [&](const QString &p) {
             put(p, "Hello\r\n");
             // The path is added to files.unreadable, the case this row calls a read error.
             files.unreadable.append(QFile::encodeName(p));
         }},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets its own name, 2000.tms, 2001.tms and on, so no row meets what an earlier
        // one made.
        const QString textPath = tmp.filePath(QStringLiteral("%1.tms").arg(2000 + n++));
        row.make(textPath);
        ui.clear();
        const MsgReport r = BuildMsgReport(files, ui, shown(textPath));
        expectHeader(r);
        EXPECT_TRUE(r.body.isEmpty()) << r.body.join('|').toStdString();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
        // The message quotes the full path.
        EXPECT_EQ(ui.boxes[0].text,
                  "Error in ReadMsgForm.PrintMsg(): Unable to open message text file: \"" + textPath + "\".");
    }
}

} // namespace
