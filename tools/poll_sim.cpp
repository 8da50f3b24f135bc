// One simulated workstation for scripts/bench-smb-poll: polls the queue of
// a network directory as the client's timer does, and prints for each poll
// how long it took in milliseconds and whether it listed the queue (1 or 0).
//
//   norvane-poll-sim NETWORK_DIR USER WARMUP_S SECONDS INTERVAL_MS watched|listing
//
// The first poll (a listing) comes at once and is not printed; the printed
// polls run from WARMUP_S on for SECONDS. "watched" keeps the last listing
// while the queue's time says nothing changed (the client's poll);
// "listing" lists the queue at every poll.
#include "mainwin/poll.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_ui.h"
#include "platform/workstation.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7 || (std::strcmp(argv[6], "watched") != 0 && std::strcmp(argv[6], "listing") != 0)) {
        std::fprintf(stderr, "usage: norvane-poll-sim NETWORK_DIR USER WARMUP_S SECONDS INTERVAL_MS watched|listing\n");
        return 2;
    }
    nv::NullUi ui;
    nv::Files files;
    nv::SystemClock clock;
    nv::SeededRandom random;
    nv::Workstation ws({ui, files, clock, random});
    ws.ServerDir = QString::fromLocal8Bit(argv[1]);
    ws.settings.UserName = QString::fromLocal8Bit(argv[2]);
    const auto warmup = std::chrono::seconds(std::atoi(argv[3]));
    const auto duration = std::chrono::seconds(std::atoi(argv[4]));
    const auto interval = std::chrono::milliseconds(std::atoi(argv[5]));
    const bool watched = std::strcmp(argv[6], "watched") == 0;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    nv::QueueWatch watch;
    auto poll = [&](bool print) {
        const qint64 listedBefore = watch.listedAtMs;
        const auto t0 = Clock::now();
        const nv::PollResult r = watched ? nv::CheckForMsgs(ws, false, watch) : nv::CheckForMsgs(ws, false);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (r.networkLost) {
            std::fprintf(stderr, "norvane-poll-sim: the queue directory is gone\n");
            std::exit(1);
        }
        if (print)
            std::printf("%.3f %d\n", ms, !watched || watch.listedAtMs != listedBefore ? 1 : 0);
    };
    poll(false);
    // Workstations do not poll in step: each starts at its own moment.
    const auto first = start + warmup + interval * random.below(1000) / 1000;
    const auto end = start + warmup + duration;
    for (auto next = first; next < end; next += interval) {
        std::this_thread::sleep_until(next);
        poll(true);
    }
    return 0;
}
