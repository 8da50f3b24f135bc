#pragma once
// Reads a PDF back through poppler's command-line tools (pdftotext, pdfinfo,
// pdffonts): the text of a page, its words with their boxes, the page count
// and size. Positions are in points from the page's top left corner.
#include <QString>
#include <QStringList>

#include <vector>

struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0; // of the first page, in points
};

constexpr double kPointsPerMm = 72.0 / 25.4;

// Empty (pages 0) when the tool cannot be run; the reason goes to toolError.
PdfInfo pdfInfo(const QString &pdf);
// The text of one page (1-based), as pdftotext reads it in reading order.
QString pdfPageText(const QString &pdf, int page);
// The words of one page with their boxes, in reading order.
std::vector<PdfWord> pdfPageWords(const QString &pdf, int page);
// The names of the fonts the file uses.
QStringList pdfFonts(const QString &pdf);

// The words of one text line: those whose top lies within tolerance of y.
std::vector<PdfWord> wordsOnLine(const std::vector<PdfWord> &words, double y, double tolerance = 1.0);
// The first word with this text, or nullptr.
const PdfWord *findWord(const std::vector<PdfWord> &words, const QString &text);
// The words' texts joined by blanks.
QString joinWords(const std::vector<PdfWord> &words);

// Why the last call could not run its tool ("" when it could).
QString toolError();
