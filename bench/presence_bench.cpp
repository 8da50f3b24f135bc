#include "mainwin/presence.h"
#include "support/workstation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The presence test over every user of a 500-user office, half of them stamped.
void BM_UserLoggedIn500(benchmark::State &state)
{
    QTemporaryDir dir;
    Station st(dir.path(), dir.path(), "ANN");
    st.clock.set(QDateTime::currentDateTime());
    QDir().mkpath(dir.filePath("activity"));
    QStringList users;
    for (int i = 0; i < 500; ++i) {
        users << QStringLiteral("USER%1").arg(i);
        if (i % 2 == 0) {
            QFile f(dir.filePath(QStringLiteral("activity/USER%1.dat").arg(i)));
            f.open(QIODevice::WriteOnly);
            f.write("XX");
        }
    }
    for (auto _ : state) {
        int in = 0;
        for (const QString &u : users)
            in += nv::UserLoggedIn(st.ws, u) ? 1 : 0;
        benchmark::DoNotOptimize(in);
    }
}
BENCHMARK(BM_UserLoggedIn500)->Unit(benchmark::kMillisecond);

// One presence stamp of a file that is there: its time moves on, nothing is written.
void BM_StampActivityFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Station st(dir.path(), dir.path(), "ANN");
    nv::StampActivityFile(st.ws);
    for (auto _ : state)
        nv::StampActivityFile(st.ws);
}
BENCHMARK(BM_StampActivityFile)->Unit(benchmark::kMicrosecond);

} // namespace
