#include "reading/qt_msg_report.h"

#include "platform/files.h"
#include "reading/msg_report.h"
#include "reading/read_msg.h"
#include "support/pdf_text.h"
#include "support/qt_print.h"
#include "support/scripted_ui.h"

#include <QAction>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace nv;

namespace {

// The report's design in points from the page's top left corner.
constexpr double kLeft = 12.7 * kPointsPerMm;                  // the left margin
constexpr double kTop = 12.7 * kPointsPerMm;                   // the top margin
constexpr double kValueLeft = (12.7 + 21.7) * kPointsPerMm;    // where the values start
constexpr double kValueRight = (12.7 + 21.7 + 164.3) * kPointsPerMm;
constexpr double kBodyTop = (12.7 + 34.7) * kPointsPerMm;      // under the title band
constexpr double kBodyRight = (12.7 + 186.0) * kPointsPerMm;
constexpr double kPageBottom = (279.4 - 12.7) * kPointsPerMm;
// pdftotext places a word by its glyphs' advance boxes; the rest is rounding.
constexpr double kTolerance = 1.0;

class MsgReportPrintTest : public ::testing::Test {
protected:
    static MsgReport sample()
    {
        MsgReport r;
        r.toName = "BOB;";
        r.fromName = "ANN";
        r.recdDate = "02/24/2008 09:05:00";
        r.body = {"Hello Bob", "Second line"};
        return r;
    }

    // Renders r into a PDF file of Qt's PDF printer; its page count in pages.
    QString render(const MsgReport &r, int *pages = nullptr)
    {
        const QString pdf = tmp.filePath(QStringLiteral("report%1.pdf").arg(++m_count));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const int n = renderMsgReport(printer, r);
        if (pages)
            *pages = n;
        return pdf;
    }

    // The words of a page, failing the test when the tool cannot run.
    static std::vector<PdfWord> words(const QString &pdf, int page)
    {
        auto w = pdfPageWords(pdf, page);
        EXPECT_TRUE(toolError().isEmpty()) << toolError().toStdString();
        return w;
    }

    // The line of words that starts with caption, caption left out.
    static std::vector<PdfWord> valueAfter(const std::vector<PdfWord> &all, const QString &caption)
    {
        const PdfWord *c = findWord(all, caption);
        EXPECT_NE(c, nullptr) << caption.toStdString();
        if (!c)
            return {};
        std::vector<PdfWord> line = wordsOnLine(all, c->yMin);
        std::erase_if(line, [&](const PdfWord &w) { return w.xMin < c->xMax; });
        return line;
    }

    QTemporaryDir tmp;

private:
    int m_count = 0;
};

TEST_F(MsgReportPrintTest, LetterPageWithTitleHeaderAndBodyWhereTheDesignPutsThem)
{
    int pages = 0;
    const QString pdf = render(sample(), &pages);
    EXPECT_EQ(pages, 1);
    const PdfInfo info = pdfInfo(pdf);
    ASSERT_TRUE(toolError().isEmpty()) << toolError().toStdString();
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 612, 0.5);  // Letter, portrait
    EXPECT_NEAR(info.height, 792, 0.5);

    const auto all = words(pdf, 1);
    // Reading order: title, rule, the three lines, rule, body.
    const QString text = joinWords(all);
    EXPECT_TRUE(QRegularExpression("^Norvane Message _+ To: BOB; From: ANN Received: 02/24/2008 09:05:00 _+ "
                                   "Hello Bob Second line$")
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    const PdfWord *title = findWord(all, "Norvane");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->xMin, kLeft, kTolerance);
    EXPECT_NEAR(title->yMin, kTop, 3.0); // the top of the line, above the glyphs
    for (const char *caption : {"To:", "From:", "Received:"}) {
        SCOPED_TRACE(caption);
        const PdfWord *c = findWord(all, caption);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->xMin, kLeft, kTolerance);
        const auto value = valueAfter(all, caption);
        ASSERT_FALSE(value.empty());
        EXPECT_NEAR(value.front().xMin, kValueLeft, kTolerance);
    }
    const PdfWord *hello = findWord(all, "Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_NEAR(hello->xMin, kLeft, kTolerance);
    EXPECT_GE(hello->yMin, kBodyTop - kTolerance);
    EXPECT_LE(hello->yMin, kBodyTop + 4.0);
    // Two rules, under the title and under the three lines, across the
    // band (cut at its edge: 100 underscores are a little wider).
    const PdfWord *to = findWord(all, "To:"), *received = findWord(all, "Received:");
    std::vector<PdfWord> rules;
    std::copy_if(all.begin(), all.end(), std::back_inserter(rules),
                 [](const PdfWord &w) { return w.text.startsWith('_'); });
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_GT(rules[0].yMax, title->yMax);
    EXPECT_LT(rules[0].yMax, to->yMin);
    EXPECT_GT(rules[1].yMax, received->yMax);
    EXPECT_LT(rules[1].yMax, hello->yMin);
    for (const PdfWord &w : rules) {
        EXPECT_LE(w.text.size(), 100);
        EXPECT_NEAR(w.xMin, kLeft, kTolerance);
        EXPECT_LE(w.xMax, 612 - kLeft + kTolerance);
        EXPECT_GT(w.xMax, 612 - kLeft - 7.0); // within an underscore of the edge
    }
}

TEST_F(MsgReportPrintTest, ReportFontIsArialOrItsMetricTwin)
{
    const QStringList fonts = pdfFonts(render(sample()));
    ASSERT_TRUE(toolError().isEmpty()) << toolError().toStdString();
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &f : fonts) {
        SCOPED_TRACE(f.toStdString());
        const QString face = f.section('+', -1); // after the subset tag
        EXPECT_TRUE(face.startsWith("Arial") || face.startsWith("LiberationSans"))
            << "Arial's metrics are missing: install fonts-liberation (scripts/setup)";
    }
}

TEST_F(MsgReportPrintTest, LongBodyGoesOnOverPagesWithTheTitleOnlyOnTheFirst)
{
    MsgReport r = sample();
    r.body.clear();
    for (int i = 1; i <= 200; ++i)
        r.body.append(QStringLiteral("Line %1 of the body").arg(i, 3, 10, QLatin1Char('0')));
    int pages = 0;
    const QString pdf = render(r, &pages);
    EXPECT_GE(pages, 4); // about 54 lines under the title, 62 on a page
    EXPECT_EQ(pdfInfo(pdf).pages, pages);

    QStringList printed;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const auto all = words(pdf, page);
        const QString text = pdfPageText(pdf, page);
        EXPECT_EQ(text.contains("Norvane Message"), page == 1);
        EXPECT_EQ(text.contains("Received:"), page == 1);
        EXPECT_EQ(text.contains("___"), page == 1);
        double firstTop = -1;
        for (const PdfWord &w : all) {
            if (w.text != "Line")
                continue;
            if (firstTop < 0)
                firstTop = w.yMin;
            EXPECT_LE(w.yMax, kPageBottom + kTolerance);
        }
        ASSERT_GE(firstTop, 0) << "a page without body";
        EXPECT_NEAR(firstTop, page == 1 ? kBodyTop : kTop, 4.0);
        for (const QString &line : text.split('\n'))
            if (line.startsWith("Line "))
                printed.append(line.trimmed());
    }
    // Every line once, in order, none lost at a page break.
    EXPECT_EQ(printed, r.body);
}

TEST_F(MsgReportPrintTest, BodyWrapsAtWordsWithinItsBand)
{
    MsgReport r = sample();
    QStringList sentence;
    for (int i = 1; i <= 60; ++i)
        sentence.append(QStringLiteral("word%1").arg(i));
    const QString longWord = QString(150, QLatin1Char('x')); // wider than the band: broken anywhere
    r.body = {sentence.join(' '), longWord, "Item\tQty\tPrice", "End"};
    const QString pdf = render(r);
    const auto all = words(pdf, 1);

    QStringList wordsSeen;
    QString xs;
    double lastTop = 0;
    int lines = 0;
    for (const PdfWord &w : all) {
        if (w.yMin < kBodyTop - kTolerance)
            continue;
        EXPECT_LE(w.xMax, kBodyRight + kTolerance) << w.text.toStdString();
        if (w.yMin > lastTop + kTolerance) {
            ++lines;
            lastTop = w.yMin;
            EXPECT_NEAR(w.xMin, kLeft, kTolerance) << w.text.toStdString(); // left-aligned
        }
        if (w.text.startsWith("word"))
            wordsSeen.append(w.text);
        else if (w.text.startsWith('x'))
            xs += w.text;
    }
    EXPECT_EQ(wordsSeen, sentence); // no word split or lost
    EXPECT_EQ(xs, longWord);
    EXPECT_GE(lines, 2 + 2 + 1 + 1);
    // A line with tabs stays one line, its columns a tab stop apart.
    const PdfWord *item = findWord(all, "Item");
    ASSERT_NE(item, nullptr);
    const auto row = wordsOnLine(all, item->yMin);
    ASSERT_EQ(joinWords(row), QString("Item Qty Price"));
    EXPECT_GT(row[1].xMin, row[0].xMax + 10.0);
    EXPECT_NEAR(row[2].xMin - row[1].xMin, row[1].xMin - row[0].xMin, kTolerance);
}

TEST_F(MsgReportPrintTest, ToListLongerThanItsLabelIsCutNotWrapped)
{
    // Names of all lengths, so that the edge falls inside one.
    QString to;
    for (int i = 0; to.size() < 255; ++i)
        to += QString(3 + i % 9, QChar('A' + i % 26)) + ';';
    MsgReport longTo = sample();
    longTo.toName = to.left(255);
    const auto shortWords = words(render(sample()), 1);
    const auto all = words(render(longTo), 1);

    const auto value = valueAfter(all, "To:");
    ASSERT_FALSE(value.empty());
    const QString printed = joinWords(value);
    EXPECT_TRUE(longTo.toName.startsWith(printed)) << printed.toStdString();
    EXPECT_LT(printed.size(), longTo.toName.size());
    EXPECT_LE(value.back().xMax, kValueRight + kTolerance);
    EXPECT_GT(value.back().xMax, kValueRight - 10.0) << "cut before the label's edge"; // a wide letter
    // Nothing of it on a second line: From and the rest stay where they were.
    for (const char *word : {"From:", "Received:", "Hello"}) {
        SCOPED_TRACE(word);
        const PdfWord *now = findWord(all, word), *before = findWord(shortWords, word);
        ASSERT_TRUE(now && before);
        EXPECT_NEAR(now->yMin, before->yMin, 0.1);
    }
    EXPECT_EQ(all.size(), shortWords.size()) << "words of the list elsewhere on the page";
}

TEST_F(MsgReportPrintTest, MessageWithoutItsTextFilePrintsHeaderAndEmptyBody)
{
    Files files;
    ScriptedUi ui;
    ReadMsgContent shown;
    shown.SentFrom = "ANN";
    shown.SentOn = "02/24/2008 09:05:00";
    shown.ToList = "BOB;";
    shown.InMessage = {"Only in the window"};
    shown.MsgTextPath = tmp.filePath("4242.tms"); // gone
    const QString pdf = render(BuildMsgReport(files, ui, shown));
    EXPECT_TRUE(ui.boxes.empty());
    const QString text = joinWords(words(pdf, 1));
    EXPECT_TRUE(QRegularExpression("^Norvane Message _+ To: BOB; From: ANN Received: 02/24/2008 09:05:00 _+$")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

TEST_F(MsgReportPrintTest, PrintMsgOpensThePreviewOfTheReportAndReturnsWhenItCloses)
{
    MsgReport r = sample();
    for (int i = 0; i < 100; ++i)
        r.body.append(QStringLiteral("More %1").arg(i));
    int expectedPages = 0;
    render(r, &expectedPages);

    ScriptedUi ui;
    bool seen = false;
    ui.onModal = [&](QObject *window) {
        seen = true;
        auto *dlg = qobject_cast<QPrintPreviewDialog *>(window);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return 0;
        EXPECT_EQ(dlg->printer()->pageLayout(), msgReportPageLayout());
        // Its print command is there; turning the page and page setup, which
        // the report's own paper overrides, are not.
        QStringList shown;
        for (const QAction *a : dlg->findChildren<QAction *>())
            if (a->isVisible() && a->isEnabled() && !a->text().isEmpty())
                shown.append(a->text());
        EXPECT_TRUE(shown.contains("Print")) << shown.join(", ").toStdString();
        for (const char *gone : {"Portrait", "Landscape", "Page setup"})
            EXPECT_FALSE(shown.contains(gone)) << gone;
        auto *view = dlg->findChild<QPrintPreviewWidget *>();
        EXPECT_NE(view, nullptr);
        if (view) {
            view->updatePreview();
            EXPECT_EQ(view->pageCount(), expectedPages);
            EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
        }
        return 0;
    };
    PrintMsg(ui, nullptr, r);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ui.modalShown, std::vector<QString>({"PrintPreview"}));
}

} // namespace
