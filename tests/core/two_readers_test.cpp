// One user signed in at two workstations, both working through the same
// queue while eight real norvane-cli senders keep writing to it. Each
// workstation acts on a list it built a moment ago, so its rows go stale:
// the other one files the message, and a new message takes the number.
// Nothing may be lost, and nothing filed twice.
#include "reading/new_msgs.h"
#include "reading/read_msg.h"
#include "store/msg_info_rec.h"
#include "support/process_runner.h"
#include "support/test_share.h"
#include "support/workstation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

#include <sys/wait.h>

using namespace nv;

namespace {

const QString kCli = QStringLiteral(NV_CLI_PATH);
// What a sender says when 99 messages wait; it then tries again.
const QByteArray kQueueFull = "Error in NvCommon.SendMsgToUser(): The message queue of \"BOB\" is full.  "
                              "Data was not saved.";

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<TMsgInfoRec> records(const QString &path)
{
    std::vector<TMsgInfoRec> out;
    const QByteArray file = get(path);
    for (qsizetype off = 0; off + kMsgInfoRecSize <= file.size(); off += kMsgInfoRecSize)
        out.push_back(decodeMsgInfoRec(file.constData() + off));
    return out;
}

struct Reader {
    Reader(const QString &net, const QString &local, unsigned seed) : st(net, local, QStringLiteral("BOB")), rng(seed)
    {
        QDir().mkpath(local + QStringLiteral("/mailbox"));
        ComputeFolderBases(st.ws);
        st.ws.settings.UseDeletedBox = true;
    }
    Station st;
    std::mt19937 rng;
    ReportedOnce reported;
};

} // namespace

TEST(TwoReaders, OneUserAtTwoWorkstationsLosesNothingAndFilesNothingTwice)
{
    constexpr int kSenders = 8;
    constexpr int kPerSender = 40;
    QTemporaryDir tmp;
    QTemporaryDir share = testShareRoot();
    const QString net = share.filePath(QStringLiteral("net"));
    const QString queue = net + QStringLiteral("/queue");
    QDir().mkpath(queue);
    Reader a(net, tmp.filePath(QStringLiteral("a")), 1);
    Reader b(net, tmp.filePath(QStringLiteral("b")), 2);

    // A full queue (99 waiting) turns a sender away: it tries again. The
    // readers outpace the senders, so that is rare.
    const QString loop = QStringLiteral(
        "i=1; while [ $i -le %1 ]; do t=0; "
        "until printf 'sender %s message %s\\n' \"$1\" \"$i\" | \"$2\" send --server \"$3\" --from \"S$1\" --to BOB; "
        "do t=$((t+1)); [ $t -gt 400 ] && exit 1; sleep 0.02; done; i=$((i+1)); done")
                             .arg(kPerSender);
    std::vector<pid_t> senders;
    for (int s = 0; s < kSenders; ++s) {
        const pid_t pid = spawnProcess(QStringLiteral("/bin/sh"), {"-c", loop, "sh", QString::number(s), kCli, net},
                                       QString(), QString(), tmp.filePath(QStringLiteral("s%1.err").arg(s)));
        ASSERT_GT(pid, 0);
        senders.push_back(pid);
    }

    // What is done with a row, as a person at either screen may do it.
    int staleActions = 0;
    QHash<QString, QSet<QString>> textsByNumber; // info file name -> the text files it named over time
    const auto act = [&](Reader &r, const NewMsgRow &row) {
        if (!row.item.InReadInbox) {
            textsByNumber[row.item.InfoFileName].insert(row.item.TextFileName);
            if (!new_msgs::StillQueued(r.st.ws, row.item))
                ++staleActions;
        }
        Workstation &ws = r.st.ws;
        switch (r.rng() % 6) {
        case 0: // "&Mark As Read" of the list
            new_msgs::MarkAsRead(ws, row, &r.reported);
            break;
        case 1: // "&Delete" of the list, Yes
            new_msgs::DeleteMsg(ws, row, &r.reported);
            break;
        case 2: { // read, then "&Mark As Read" in the read window
            const auto shown = new_msgs::ContentForRow(ws, row);
            if (!shown || row.item.InReadInbox)
                break;
            if (read_msg::WriteMsgToFolder(ws, ws.InboxBase, *shown) == FolderWrite::Written)
                new_msgs::FinishReading(ws, row, ReadOutcome{ReadOutcome::Left::MarkedAsRead, false}, &r.reported);
            break;
        }
        case 3: // read, then "&Delete" in the read window
            new_msgs::FinishReading(ws, row, ReadOutcome{ReadOutcome::Left::Deleted, false}, &r.reported);
            break;
        default: // read, then "Keep As &New" or "E&xit": it stays where it is
            new_msgs::FinishReading(ws, row, ReadOutcome{ReadOutcome::Left::KeepAsNew, false}, &r.reported);
            break;
        }
    };

    const auto waiting = [&] { return !QDir(queue).entryList({QStringLiteral("BOB.m*")}, QDir::Files).isEmpty(); };
    size_t running = senders.size();
    QElapsedTimer clock;
    clock.start();
    while ((running > 0 || waiting()) && clock.elapsed() < 240000) {
        // Both lists are taken first; then each screen works through its
        // own, from opposite ends, while the other changes the queue.
        const std::vector<NewMsgRow> listA = new_msgs::BuildMsgList(a.st.ws);
        const std::vector<NewMsgRow> listB = new_msgs::BuildMsgList(b.st.ws);
        const size_t n = std::max(listA.size(), listB.size());
        for (size_t i = 0; i < n; ++i) {
            if (i < listA.size())
                act(a, listA[i]);
            if (i < listB.size())
                act(b, listB[listB.size() - 1 - i]);
        }
        for (pid_t &pid : senders) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = -1;
                --running;
            }
        }
    }
    ASSERT_EQ(running, 0u) << "the senders did not finish";
    ASSERT_FALSE(waiting()) << "the queue was not drained";
    for (int s = 0; s < kSenders; ++s)
        for (const QByteArray &line : get(tmp.filePath(QStringLiteral("s%1.err").arg(s))).split('\n'))
            EXPECT_TRUE(line.isEmpty() || line == kQueueFull) << "sender " << s << ": " << line.toStdString();

    // The lists went stale as the test means them to.
    EXPECT_GT(staleActions, 0);
    int reused = 0;
    for (const QSet<QString> &texts : textsByNumber)
        reused += texts.size() > 1 ? 1 : 0;
    EXPECT_GT(reused, 0) << "no info file name was taken by a new message";

    // Every message is in exactly one folder of one workstation, whole.
    QHash<QByteArray, int> filed;
    int total = 0;
    for (Reader *r : {&a, &b}) {
        const QString mailbox = r->st.ws.mailboxDir();
        for (const QString &folder : {QStringLiteral("_iBOB.mbx"), QStringLiteral("_dBOB.mbx")}) {
            for (const TMsgInfoRec &rec : records(mailbox + QLatin1Char('/') + folder)) {
                ++total;
                EXPECT_FALSE(rec.TextFileName.isEmpty()) << "filed without its text";
                ++filed[get(mailbox + QLatin1Char('/') + rec.TextFileName)];
            }
        }
    }
    int lost = 0, twice = 0;
    for (int s = 0; s < kSenders; ++s)
        for (int i = 1; i <= kPerSender; ++i) {
            const int n = filed.value(QStringLiteral("sender %1 message %2\r\n").arg(s).arg(i).toLatin1());
            lost += n == 0 ? 1 : 0;
            twice += n > 1 ? 1 : 0;
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(total, kSenders * kPerSender);
    EXPECT_EQ(QDir(queue).entryList(QDir::Files | QDir::Hidden), QStringList()) << "nothing left in the queue";
    for (Reader *r : {&a, &b})
        for (const auto &box : r->st.ui.boxes)
            ADD_FAILURE() << "a box was shown: " << box.text.toStdString();
}
