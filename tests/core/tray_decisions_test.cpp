// What the tray icon says, decided without a window: the tooltip, the
// notification of arrivals, the menu, and the quiet look at the queue.
#include "mainwin/tray.h"
#include "support/cli_runner.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nv;

namespace {

TEST(TrayDecisions, TheTooltipNamesTheUserAndTheCount)
{
    // The tooltip puts the user after the product name and a dash, then the waiting count with a
    // singular form for 1 and No messages for 0; an empty user drops the dash part.
    EXPECT_EQ(trayToolTip("ANN", 0), "Norvane - ANN\nNo messages waiting");
    EXPECT_EQ(trayToolTip("ANN", 1), "Norvane - ANN\n1 message waiting");
    EXPECT_EQ(trayToolTip("ANN", 12), "Norvane - ANN\n12 messages waiting");
    EXPECT_EQ(trayToolTip("", 0), "Norvane\nNo messages waiting");
}

TEST(TrayDecisions, ArrivalsAreToldOnlyWhileTheWindowIsAway)
{
    const QueueNote plain{"ANN.m01", "BOB", "Lunch?", false};
    const QueueNote urgent{"ANN.m02", "CAROL", "Call the bank", true};
    const QueueNote unread{"ANN.m03", "", "", false};
    // The second argument tells whether the window is away; with it false, or with no arrivals, no
    // notice is shown.
    EXPECT_FALSE(arrivalNotice({plain}, false).show);
    EXPECT_FALSE(arrivalNotice({}, true).show);

    const TrayNotice one = arrivalNotice({unread}, true);
    EXPECT_TRUE(one.show);
    // With one arrival the title names the sender, here someone because the sender is empty, and
    // the body is its empty first line.
    EXPECT_EQ(one.title, "Message from someone");
    EXPECT_EQ(one.body, "");

    const TrayNotice many = arrivalNotice({plain, urgent, unread, plain, plain}, true);
    EXPECT_EQ(many.title, "5 new messages");
    // Five arrivals: the title gives the count, the body lists the first three as sender and first
    // line, urgent ones prefixed Urgent, and sums up the other two as and 2 more; one urgent note
    // makes the whole notice urgent.
    EXPECT_EQ(many.body, "BOB: Lunch?\nUrgent: CAROL: Call the bank\nsomeone: \nand 2 more");
    EXPECT_TRUE(many.urgent);
}

TEST(TrayDecisions, TheMenuFollowsThePrivilegeAndAnOpenWindow)
{
    // Levels 0 and 1 may create messages, level 2 and an unknown level may not; inbox and exit are
    // offered at every level tried, and an open window takes all three items away.
    const struct {
        const char *level;
        bool windowOpen, inbox, create, exit;
    } cases[] = {
        {"0", false, true, true, true},  {"1", false, true, true, true}, {"2", false, true, false, true},
        {"x", false, true, false, true}, {"0", true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.windowOpen ? " open" : ""));
        const TrayMenu m = trayMenuFor(c.level, c.windowOpen);
        EXPECT_EQ(m.inbox, c.inbox);
        EXPECT_EQ(m.create, c.create);
        EXPECT_EQ(m.exit, c.exit);
    }
}

TEST(TrayDecisions, TheLookAtTheQueueReadsOnlyNewFilesAndChangesNothing)
{
    QTemporaryDir tmp;
    const QString net = tmp.filePath("net");
    QDir().mkpath(net + "/queue");
    // Writes the body to a file and sends it with the command-line tool, so the queue files have
    // the same form as real ones; a nonzero exit fails the test.
    const auto send = [&](const char *to, const QByteArray &body, bool urgent) {
        QFile f(tmp.filePath("body"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        f.close();
        QStringList args{"send", "--server", net, "--from", "BOB", "--to", to, "--body-file", tmp.filePath("body")};
        if (urgent)
            args << "--urgent";
        ASSERT_EQ(runCli(args).rc, 0);
    };
    send("ANN", "first\nsecond line", false);
    send("ANN", "  Call the bank  \r\nnow", true);
    send("CAROL", "not ANN's", false);
    // A five-byte file under ANN's next queue name, too short to be a whole message.
    QFile broken(net + "/queue/ANN.m03");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("short");
    broken.close();
    // Listing taken before the look, compared afterwards to show nothing was filed, renamed or
    // deleted.
    const QStringList before = QDir(net + "/queue").entryList(QDir::Files, QDir::Name);

    Station st(net, tmp.filePath("local"), "ANN");
    st.ws.settings.UseInbox = true; // the poll would file what it reads; this look does not
    // ANN.m01 is passed as already known, so it is listed in files but not reported as arrived,
    // and CAROL's message is not listed at all.
    const QueueLook look = lookAtQueue(st.ws, {"ANN.m01"});
    EXPECT_EQ(look.files, (QStringList{"ANN.m01", "ANN.m02", "ANN.m03"}));
    ASSERT_EQ(look.arrived.size(), 2);
    EXPECT_EQ(look.arrived[0].file, "ANN.m02");
    EXPECT_EQ(look.arrived[0].from, "BOB");
    // The first line is cut at the CR LF and trimmed of its surrounding spaces.
    EXPECT_EQ(look.arrived[0].firstLine, "Call the bank");
    EXPECT_TRUE(look.arrived[0].urgent);
    EXPECT_EQ(look.arrived[1].file, "ANN.m03");
    // The short file is still reported, with an empty sender, and no message box is raised for it.
    EXPECT_EQ(look.arrived[1].from, "");
    EXPECT_TRUE(st.ui.boxes.empty());
    EXPECT_EQ(QDir(net + "/queue").entryList(QDir::Files, QDir::Name), before);
    // The look never creates the local folder.
    EXPECT_FALSE(QDir(tmp.filePath("local")).exists());
}

} // namespace
