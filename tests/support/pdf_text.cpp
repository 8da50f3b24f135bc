/*
 * Wraps poppler's pdfinfo, pdftotext and pdffonts. Each public reader runs its tool through
 * runTool, which clears g_error and sets it when the tool is missing or does not exit with 0, then
 * parses the captured standard output with regular expressions or by splitting lines. A failed run
 * gives empty output, so the parsers fall back to their defaults (zero pages, empty text, no
 * words, no fonts), and toolError reports why. wordsOnLine, findWord and joinWords only filter and
 * join PdfWord lists and run no tool.
 */
#include "support/pdf_text.h"

#include "support/process_runner.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

namespace {

// Holds the outcome of the most recent runTool only, since each run clears it first.
QString g_error;

// Runs one of poppler's tools; its standard output, or nothing with g_error set.
QByteArray runTool(const QString &tool, const QStringList &args)
{
    // Cleared first, so toolError gives "" after a successful call even when an earlier call
    // failed.
    g_error.clear();
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        g_error = tool + QStringLiteral(" not found: install poppler-utils (scripts/setup)");
        return {};
    }
    const ProcessRun run = runProcess(program, args);
    // A tool killed by a signal has exited false, so it counts as failed just like a non-zero exit
    // code; err holds whatever it wrote to standard error.
    if (!run.exit.exited || run.exit.code != 0) {
        g_error = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(run.err);
        return {};
    }
    return run.out;
}

QString unescapeXml(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // &amp; goes last so that "&amp;lt;" becomes "&lt;" and is not turned into "<" as well.
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

} // namespace

QString toolError() { return g_error; }

PdfInfo pdfInfo(const QString &pdf)
{
    PdfInfo info;
    const QString out = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    // MultilineOption lets ^ match at the start of each line of pdfinfo's report; a line "Pages:
    // 3" gives 3.
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                           .match(out);
    // For a line "Page size:      595.276 x 841.89 pts (A4)" the captures give width 595.276 and
    // height 841.89.
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

QString pdfPageText(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    // -f and -l set to the same number keep output to that one page; "-" sends the text to
    // standard output, where runTool collects it.
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")}));
}

std::vector<PdfWord> pdfPageWords(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    // -bbox makes pdftotext write HTML with one <word> element per word, carrying its box.
    const QString html = QString::fromUtf8(runTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")}));
    // Compiled once; the captures come in the order xMin, yMin, xMax, yMax, text, and are placed
    // in the matching PdfWord fields below.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({unescapeXml(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                       m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
}

QStringList pdfFonts(const QString &pdf)
{
    // Two heading lines, then one font a line, its name first.
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'));
    QStringList out;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // SectionSkipEmpty takes the first run of non-blank characters, so leading spaces give no
        // empty name; blank lines, such as the one after the final newline, yield "" and are
        // skipped.
        const QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

std::vector<PdfWord> wordsOnLine(const std::vector<PdfWord> &words, double y, double tolerance)
{
    std::vector<PdfWord> out;
    for (const PdfWord &w : words)
        if (std::fabs(w.yMin - y) <= tolerance)
            out.push_back(w);
    return out;
}

const PdfWord *findWord(const std::vector<PdfWord> &words, const QString &text)
{
    // The pointer points into words, so it is valid only while that vector lives unchanged.
    for (const PdfWord &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString joinWords(const std::vector<PdfWord> &words)
{
    QStringList texts;
    for (const PdfWord &w : words)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}
