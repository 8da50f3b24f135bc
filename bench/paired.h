#pragma once
// A benchmark runs the floor beside the program: the cheapest safe way to do
// the same file work, written plainly against the system calls. Every
// iteration runs both, taking turns at going first, so that whatever else
// the machine does falls on both alike. The benchmark's time is the
// program's; the counters give the floor's time and the ratio program /
// floor of each pair (median, smallest and largest), and, where the disk
// tells them, the flushes each side made. The medians (ms, floor_ms, ratio)
// are the figures to read on a busy machine; the mean time is not.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace bench {

// Flush requests completed by the disk that holds path, from its block
// statistics (the 16th field, Linux 5.5 on); -1 where there is no disk
// (tmpfs) or the kernel does not count them.
inline long long diskFlushes(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || major(st.st_dev) == 0)
        return -1;
    const QByteArray stat =
        "/sys/dev/block/" + QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev)) + "/stat";
    FILE *f = std::fopen(stat.constData(), "r");
    if (!f)
        return -1;
    long long v[17] = {};
    int n = 0;
    while (n < 17 && std::fscanf(f, "%lld", &v[n]) == 1)
        ++n;
    std::fclose(f);
    return n >= 16 ? v[15] : -1;
}

// One fixture per size, made on first use and kept for every run.
template <class T>
T &fixtureOf(int size)
{
    static std::map<int, std::unique_ptr<T>> made;
    auto &f = made[size];
    if (!f)
        f = std::make_unique<T>(size);
    return *f;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct PairedOptions {
    QString flushesOn; // a path on the disk whose flushes are counted; "" none
};

// prepare() runs untimed before every run of either side and brings back
// the starting state; program() and floor() return false when they fail,
// which ends the benchmark with an error.
template <class Prepare, class Program, class Floor>
void runPaired(benchmark::State &state, Prepare &&prepare, Program &&program, Floor &&floor,
               const PairedOptions &opts = {})
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> prog, flr, ratios;
    long long progFlushes = LLONG_MAX, floorFlushes = LLONG_MAX;
    bool floorFirst = false;
    auto timed = [&](auto &&fn, double &seconds, long long &flushes) {
        prepare();
        const long long before = opts.flushesOn.isEmpty() ? -1 : diskFlushes(opts.flushesOn);
        const auto t0 = Clock::now();
        const bool ok = fn();
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const long long after = before < 0 ? -1 : diskFlushes(opts.flushesOn);
        // Other writers on the disk only add flushes: the least seen is ours.
        if (before >= 0 && after >= 0)
            flushes = std::min(flushes, after - before);
        return ok;
    };
    for (auto _ : state) {
        double tp = 0, tf = 0;
        bool ok;
        if (floorFirst)
            ok = timed(floor, tf, floorFlushes) && timed(program, tp, progFlushes);
        else
            ok = timed(program, tp, progFlushes) && timed(floor, tf, floorFlushes);
        floorFirst = !floorFirst;
        if (!ok) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(tp);
        prog.push_back(tp);
        flr.push_back(tf);
        ratios.push_back(tf > 0 ? tp / tf : 0);
    }
    if (ratios.empty())
        return;
    state.counters["ms"] = median(prog) * 1e3;
    state.counters["floor_ms"] = median(flr) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    if (progFlushes != LLONG_MAX)
        state.counters["flushes"] = double(progFlushes);
    if (floorFlushes != LLONG_MAX)
        state.counters["floor_flushes"] = double(floorFlushes);
}

} // namespace bench
