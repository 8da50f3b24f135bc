#include "platform/ini_profile.h"
#include "support/faulty_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// What one resize of the Message Inbox writes: 14 keys of its section, into a
// settings file that holds a few users' sections. Arg 0: one rewrite without
// a sync (as the windows write it); 1: one synced rewrite; 2: a synced rewrite
// per key (as before).
void BM_MessageInboxGeometryWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NORVANE.INI");
    QByteArray start = "[Settings]\r\nVersion=3.0\r\nUserName=ANN\r\n";
    for (const char *u : {"ANN", "BOB", "CAROL", "DAVE"})
        start += QByteArray("[User-") + u + "]\r\nServerDir=/srv/nv\r\nLocalDir=/home/x\r\nMsgTimer=10\r\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(start);
    f.close();
    FaultyFiles files;
    nv::IniProfile ini(files, path);
    QList<std::pair<QString, int>> keys;
    for (int i = 0; i < 14; ++i)
        keys.append({QStringLiteral("Key%1").arg(i), i});
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            ini.writeInts(QStringLiteral("frmMsgList"), keys, nv::Sync::Deferred);
            break;
        case 1:
            ini.writeInts(QStringLiteral("frmMsgList"), keys);
            break;
        default:
            for (const auto &[key, value] : keys)
                ini.writeInt(QStringLiteral("frmMsgList"), key, value);
        }
    }
}
BENCHMARK(BM_MessageInboxGeometryWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
