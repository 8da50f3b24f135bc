/*
 * Pixel tests for DrawCellText, drawing into small RGB images that start out light green so any
 * change can be seen. Each check either compares the result with a reference drawn with plain
 * QPainter calls or finds the bounds of the dark pixels. Together they fix the rules: margins of a
 * quarter of the width of "Mi", the text line centred vertically, the whole cell filled with the
 * painter's background brush, nothing drawn outside the cell, nothing at all for an unknown
 * alignment, and the painter's clip and pen left as they were.
 */
#include "store/qt_draw_cell_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

using namespace nv;

namespace {

// Its qGray value is (150*11 + 255*16 + 150*5)/32 = 202, well above the ink threshold of 128.
const QColor kOutside(150, 255, 150); // the image around the cell (light: not ink)
const QColor kBackground(Qt::white); // the painter's background brush
// right() is 139 and bottom() is 31, the last column and row inside the cell.
const QRect kCell(20, 6, 120, 26);

// A fixed font, size and hinting keep the reference and the tested drawing the same pixel for
// pixel.
QFont testFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void setUpPainter(QPainter &p)
{
    p.setFont(testFont());
    p.setPen(Qt::black);
    p.setBackground(QBrush(kBackground));
}

QImage canvas()
{
    QImage img(180, 40, QImage::Format_RGB32);
    img.fill(kOutside);
    return img;
}

QImage drawCell(const QRect &cell, const QString &text, int alignment)
{
    QImage img = canvas();
    QPainter p(&img);
    setUpPainter(p);
    DrawCellText(p, cell, text, alignment);
    return img;
}

bool isInk(QRgb c) { return qGray(c) < 128; }

// Left starts above right, so any() stays false until at least one ink pixel is found.
struct Ink {
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    bool any() const { return left <= right; }
};

Ink inkOf(const QImage &img)
{
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (isInk(img.pixel(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// Every pixel outside the cell is untouched.
void expectOutsideUntouched(const QImage &img, const QRect &cell)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            SCOPED_TRACE(x);
            if (!cell.contains(x, y)) {
                ASSERT_EQ(QColor(img.pixel(x, y)), kOutside) << x << "," << y;
            }
        }
}

struct Metrics {
    int h, m, w, ascent;
};

Metrics metricsFor(const QString &text)
{
    QImage img = canvas();
    QPainter p(&img);
    setUpPainter(p);
    const QFontMetrics fm = p.fontMetrics();
    // m is the margin, a quarter of the advance of "Mi" rounded down, and w is the advance of the
    // text itself.
    return {fm.height(), fm.horizontalAdvance(QStringLiteral("Mi")) / 4, fm.horizontalAdvance(text), fm.ascent()};
}

// The text drawn plainly at (x, text line top), clipped to the cell, on the
// cell's background.
QImage reference(const QRect &cell, const QString &text, int x, int top)
{
    QImage img = canvas();
    QPainter p(&img);
    setUpPainter(p);
    // The cell is filled before the clip is set, and the baseline is placed at top plus ascent, so
    // the reference's line box starts at top.
    p.fillRect(cell, kBackground);
    p.setClipRect(cell);
    p.drawText(QPoint(x, top + p.fontMetrics().ascent()), text);
    return img;
}

} // namespace

TEST(DrawCellText, PlacesTheTextByAlignment)
{
    const QString text = QStringLiteral("HHH 42");
    const Metrics mt = metricsFor(text);
    ASSERT_GT(mt.m, 0);
    // With integer halving a line height of 17 would give top = 6 + (26 - 17) / 2 = 10.
    const int top = kCell.top() + (kCell.height() - mt.h) / 2;
    // 20 + 120 = 140, one column past the cell.
    const int right = kCell.left() + kCell.width();
    struct Case {
        int alignment;
        int x;
    };
    const Case cases[] = {
        {CellLeft, kCell.left() + mt.m},
        {CellRight, right - mt.m - mt.w},
        {CellCentre, kCell.left() + (kCell.width() - mt.w) / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alignment);
        const QImage img = drawCell(kCell, text, c.alignment);
        // Exact image equality requires the cell fill and the text position to match the plain
        // drawing.
        EXPECT_EQ(img, reference(kCell, text, c.x, top));
        expectOutsideUntouched(img, kCell);
    }
}

TEST(DrawCellText, InkLandsWhereTheAlignmentSays)
{
    const QString text = QStringLiteral("HHH");
    const Metrics mt = metricsFor(text);
    const int right = kCell.left() + kCell.width(); // one past the last column

    const Ink left = inkOf(drawCell(kCell, text, CellLeft));
    ASSERT_TRUE(left.any());
    // A quarter of "Mi" inside the cell, give or take the glyph's bearing.
    EXPECT_GE(left.left, kCell.left() + mt.m);
    // Up to 3 pixels are allowed for the side bearing of H.
    EXPECT_LE(left.left, kCell.left() + mt.m + 3);

    const Ink r = inkOf(drawCell(kCell, text, CellRight));
    EXPECT_LE(r.right, right - mt.m - 1);
    EXPECT_GE(r.right, right - mt.m - 4);

    // Centred without margin: the ink is as far from both cell edges.
    const Ink c = inkOf(drawCell(kCell, text, CellCentre));
    const int fromLeft = c.left - kCell.left();
    // right - 1 is column 139, the last column inside the cell, so the two gaps are measured
    // alike.
    const int fromRight = right - 1 - c.right;
    EXPECT_LE(std::abs(fromLeft - fromRight), 2) << fromLeft << " vs " << fromRight;

    // Vertically the text line is centred in the cell.
    const std::pair<const char *, Ink> inks[] = {{"left", left}, {"right", r}, {"centre", c}};
    for (const auto &[how, ink] : inks) {
        SCOPED_TRACE(how);
        EXPECT_GT(ink.top, kCell.top());
        EXPECT_LT(ink.bottom, kCell.bottom());
        const int above = ink.top - kCell.top();
        const int below = kCell.bottom() - ink.bottom;
        // Vertical centring is only checked to within half a line, since ink height is not line
        // height.
        EXPECT_LE(std::abs(above - below), mt.h / 2) << above << " vs " << below;
    }
}

TEST(DrawCellText, FillsTheWholeCellWithTheBackground)
{
    QImage img = canvas();
    {
        QPainter p(&img);
        setUpPainter(p);
        p.setBackground(QBrush(Qt::red));
        DrawCellText(p, kCell, QString(), CellLeft);
    }
    // The loops include right() and bottom(), so the cell's edge rows and columns must be filled
    // too.
    for (int y = kCell.top(); y <= kCell.bottom(); ++y)
        for (int x = kCell.left(); x <= kCell.right(); ++x) {
            SCOPED_TRACE(x);
            ASSERT_EQ(QColor(img.pixel(x, y)), QColor(Qt::red)) << x << "," << y;
        }
    expectOutsideUntouched(img, kCell);
}

TEST(DrawCellText, TextNeverLeavesTheCell)
{
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // A line of W's far wider than 40 pixels, in a cell only 8 pixels high, must still leave some
    // ink while not one pixel outside changes.
    const QRect narrow(30, 10, 40, 8); // lower than one text line, too
    for (int alignment : {CellLeft, CellRight, CellCentre}) {
        SCOPED_TRACE(alignment);
        const QImage img = drawCell(narrow, longText, alignment);
        expectOutsideUntouched(img, narrow);
        EXPECT_TRUE(inkOf(img).any());
    }
}

TEST(DrawCellText, OtherAlignmentsDrawNothing)
{
    const QImage untouched = canvas();
    for (int alignment : {-1, 3, 100}) {
        SCOPED_TRACE(alignment);
        // Equality with the untouched canvas means that an unknown alignment does not even fill
        // the background.
        EXPECT_EQ(drawCell(kCell, QStringLiteral("text"), alignment), untouched) << alignment;
    }
}

TEST(DrawCellText, LeavesThePainterAsItWas)
{
    QImage img = canvas();
    QPainter p(&img);
    setUpPainter(p);
    const QRect clip(0, 0, 100, 30);
    p.setClipRect(clip);
    // kCell runs to x = 139, past this clip, so the cell fill would reach columns 100 and beyond
    // unless the outer clip still applies inside the call.
    DrawCellText(p, kCell, QStringLiteral("x"), CellLeft);
    EXPECT_TRUE(p.hasClipping());
    EXPECT_EQ(p.clipBoundingRect().toRect(), clip);
    EXPECT_EQ(p.pen().color(), QColor(Qt::black));
    // The outer clip still holds: nothing was drawn beyond x = 99.
    p.end();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 100; x < img.width(); ++x) {
            SCOPED_TRACE(x);
            ASSERT_EQ(QColor(img.pixel(x, y)), kOutside) << x << "," << y;
        }
}
