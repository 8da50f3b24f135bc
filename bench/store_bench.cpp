/*
 * Benchmarks the message store helpers: encoding and decoding one info record, choosing a queue
 * file name when 98 of BOB's slots are taken, and counting the characters of a long text that fall
 * outside Windows-1252. The last is run beside a floor that checks each character against a table
 * built before timing.
 */
#include "platform/codec.h"
#include "platform/files.h"
#include "store/msg_info_rec.h"
#include "store/naming.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>
#include <benchmark/benchmark.h>

namespace {

nv::TMsgInfoRec benchRec()
{
    nv::TMsgInfoRec r;
    r.FromUser = "ANN";
    r.ToUser = "BOB";
    r.SentAt = "2008/02/24 09:05:00";
    r.Urgent = 1;
    r.TextFileName = "12345678.tms";
    // Ten repeats give 30 To names, so the record carries a long name list.
    r.ToNames = QString("bob;(g)SALES;carl;").repeated(10);
    r.CcNames = "dora;";
    return r;
}

void BM_EncodeMsgInfoRec(benchmark::State &state)
{
    const nv::TMsgInfoRec r = benchRec();
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::encodeMsgInfoRec(r));
}
BENCHMARK(BM_EncodeMsgInfoRec);

void BM_DecodeMsgInfoRec(benchmark::State &state)
{
    const QByteArray bytes = nv::encodeMsgInfoRec(benchRec());
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::decodeMsgInfoRec(bytes, 0));
}
BENCHMARK(BM_DecodeMsgInfoRec);

// The worst queue that still has room: 98 waiting messages.
void BM_QueueFileName98Present(benchmark::State &state)
{
    QTemporaryDir dir;
    // Each open creates an empty file with BOB's queue info name for slot n, and the file is
    // closed when f leaves scope.
    for (int n = 1; n <= 98; ++n) {
        QFile f(dir.filePath(nv::queueInfoName("BOB", n)));
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot create the queue files");
            return;
        }
    }
    nv::Files files;
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::QueueFileName(files, dir.path(), "BOB"));
}
BENCHMARK(BM_QueueFileName98Present);

// A long message text checked for characters the files cannot hold before a
// send: 1 MB that all fits, and the same with one that does not near its
// start. The floor: one table look-up per character.
QString longText(bool oneOutside)
{
    // Twenty QChars repeated 40,000 times make 800,000 QChars.
    QString text = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f aus K\xc3\xb6ln \xe2\x82\xac 12, ").repeated(40000);
    if (oneOutside)
        text.insert(10, QChar(0x2192));
    return text;
}

void BM_CharsOutsideWindows1252(benchmark::State &state)
{
    const QString text = longText(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(nv::charsOutsideWindows1252(text));
    // Each QChar is two bytes, so 800,000 characters count as 1,600,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_CharsOutsideWindows1252)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CharsOutsideWindows1252Floor(benchmark::State &state)
{
    const QString text = longText(state.range(0) != 0);
    std::vector<bool> held(0x10000);
    for (char32_t c = 0; c < 0x10000; ++c)
        held[c] = !QChar::isSurrogate(c) && (c == u'?' || nv::toAnsiChar(QChar(c)) != '?');
    for (auto _ : state) {
        qsizetype outside = 0;
        for (const QChar c : text)
            outside += held[c.unicode()] ? 0 : 1;
        benchmark::DoNotOptimize(outside);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_CharsOutsideWindows1252Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
