// norvane-cli watch: the messages waiting for a user, each printed once as
// it appears in the queue, until SIGINT or SIGTERM. It only reads: the
// user's client still finds every message where it was.
#include "app/cli/cli.h"
#include "app/cli/cli_context.h"
#include "app/cli/commands.h"
#include "app/cli/message_json.h"

#include <QDateTime>
#include <QHash>

#include <csignal>
#include <ctime>

namespace nv::cli {

namespace {

const QString kQueueGone = QStringLiteral("norvane-cli: %1: the queue directory is gone; watch stopped");

// Looks at the queue once a second: inotify says nothing of a file written
// by another workstation on a network share.
constexpr int kPollMs = 1000;
constexpr int kSliceMs = 50;

volatile std::sig_atomic_t g_stop = 0;
void onStopSignal(int) { g_stop = 1; }

// SIGINT and SIGTERM end the watch at its next look; the handlers that were
// there before come back when it ends.
class StopSignals {
public:
    StopSignals()
    {
        g_stop = 0;
        struct sigaction sa = {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &m_oldInt);
        sigaction(SIGTERM, &sa, &m_oldTerm);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

void sleepSlice()
{
    const timespec ts{0, kSliceMs * 1000000L};
    nanosleep(&ts, nullptr); // a signal cuts it short
}

// A queue file is one message while its name and its modification time
// stay; a name taken again by a later message has a new time.
using Seen = QHash<QString, qint64>;

// Prints the files of user that were not there at the last look. False when
// the queue directory is gone.
bool lookOnce(CliContext &cli, const QString &queue, const QString &user, Seen &seen, FILE *out)
{
    Workstation &ws = cli.ws;
    if (!ws.files.isDir(queue))
        return false;
    Seen now;
    for (const QString &name : ws.files.listPrefix(queue, user, QStringLiteral(".m*")).names) {
        const auto modified = ws.files.lastModified(Files::join(queue, name));
        if (!modified)
            continue; // taken by the user's client since the listing
        const qint64 stamp = modified->toMSecsSinceEpoch();
        now.insert(name, stamp);
        if (seen.value(name, -1) == stamp)
            continue;
        // A file that cannot be read is reported once and not again.
        const auto e = readQueueEntry(ws, name);
        if (!e)
            continue;
        JsonLine line;
        line.str("file", name);
        addMessageFields(line, *e, ws.files, queue);
        printLine(out, line.text());
        std::fflush(out);
    }
    seen = std::move(now);
    return true;
}

int runWatch(const Options &opts, FILE *out, FILE *err)
{
    CliContext cli(err);
    const QString user = opts.value(QStringLiteral("--user"));
    const QString queue = openUserQueue(cli, opts);
    if (queue.isEmpty())
        return cli.exitCode();

    const StopSignals stopSignals;
    Seen seen;
    while (!g_stop) {
        if (!lookOnce(cli, queue, user, seen, out)) {
            printLine(err, kQueueGone.arg(queue));
            return ExitFailure;
        }
        for (int waited = 0; waited < kPollMs && !g_stop; waited += kSliceMs)
            sleepSlice();
    }
    return ExitOk;
}

} // namespace

CommandSpec watchCommand()
{
    return {QStringLiteral("watch"), {QStringLiteral("--server"), QStringLiteral("--user")}, {},
            {QStringLiteral("--server"), QStringLiteral("--user")}, &runWatch};
}

} // namespace nv::cli
