/*
 * Times printing one long message to a PDF file. A 1,000-line text file is written once before
 * timing. Each iteration then builds the report from that file with BuildMsgReport and renders it
 * through a new high-resolution PDF printer. The benchmark reports the page count from the last
 * pass.
 */
#include "bench_gui.h"
#include "platform/files.h"
#include "reading/msg_report.h"
#include "reading/qt_msg_report.h"
#include "reading/read_msg.h"
#include "support/scripted_ui.h"

#include "bench_gui.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The printout of a 1,000-line message to PDF: its text file read, the
// report built and rendered over its pages (about 17).
void BM_PrintMsgToPdf(benchmark::State &state)
{
    needGui();
    QTemporaryDir tmp;
    const QString textPath = tmp.filePath("1234.tms");
    {
        QByteArray text;
        for (int i = 1; i <= 1000; ++i)
            text += "Line " + QByteArray::number(i) +
                    " of a long message, with enough words in it to look like the text people write.\r\n";
        QFile f(textPath);
        // A short write is treated like a failed open, so the benchmark never times a truncated
        // text.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
            state.SkipWithError("cannot write the text file");
            return;
        }
    }
    nv::Files files;
    ScriptedUi ui;
    nv::ReadMsgContent shown;
    shown.SentFrom = "ANN";
    shown.SentOn = "02/24/2008 09:05:00";
    shown.ToList = "BOB;CAROL;";
    shown.MsgTextPath = textPath;
    const QString pdf = tmp.filePath("report.pdf");
    int pages = 0;
    for (auto _ : state) {
        const nv::MsgReport report = nv::BuildMsgReport(files, ui, shown);
        // The printer is made inside the loop, so its setup is timed along with each render.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        pages = nv::renderMsgReport(printer, report);
    }
    // Zero pages, or any box shown while building, fails the run.
    if (pages == 0 || !ui.boxes.empty())
        state.SkipWithError("the report was not printed");
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintMsgToPdf)->Unit(benchmark::kMillisecond);

} // namespace
