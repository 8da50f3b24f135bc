#include "reading/qt_msg_report.h"

#include "platform/ui.h"
#include "reading/msg_report.h"
#include "reading/reading_texts.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace nv {

namespace rtexts = reading_texts;

namespace {

// The report's design, in millimetres from the top left corner of the
// printable area (inside the margins).
constexpr qreal kMargin = 12.7;
constexpr qreal kTitleBandHeight = 34.7;
constexpr qreal kRule1Top = 4.8;
constexpr qreal kToTop = 10.6;
constexpr qreal kFromTop = 15.4;
constexpr qreal kRecdTop = 20.2;
constexpr qreal kRule2Top = 23.0;
constexpr qreal kValueLeft = 21.7;
constexpr qreal kValueWidth = 164.3;
constexpr qreal kBodyWidth = 186.0;
constexpr int kRuleLength = 100;

QFont reportFont(qreal pointSize, bool bold = false)
{
    // Arial, or the metric-compatible face fontconfig puts in its place.
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// Control characters have no business on a one-line label.
QString oneLine(QString s)
{
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return s;
}

class Page {
public:
    explicit Page(QPagedPaintDevice &device)
        : m_device(device), m_pxPerMmX(device.logicalDpiX() / 25.4), m_pxPerMmY(device.logicalDpiY() / 25.4),
          m_widthMm(device.pageLayout().paintRect(QPageLayout::Millimeter).width())
    {
    }

    // Device units of a length in millimetres, across and down.
    qreal x(qreal mm) const { return mm * m_pxPerMmX; }
    qreal y(qreal mm) const { return mm * m_pxPerMmY; }
    // The width of a band: the page inside its margins.
    qreal widthMm() const { return m_widthMm; }
    QPaintDevice *device() const { return &m_device; }

private:
    QPagedPaintDevice &m_device;
    qreal m_pxPerMmX, m_pxPerMmY, m_widthMm;
};

// A label one line high and width wide: the text is cut after the last
// character that fits, never wrapped.
void drawLabel(QPainter &p, const Page &page, const QFont &font, qreal leftMm, qreal topMm, qreal widthMm,
               const QString &text)
{
    QTextLayout layout(oneLine(text), font, page.device());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(page.x(widthMm));
        first.setPosition(QPointF(0, 0));
    }
    layout.endLayout(); // the rest of the text gets no line: it is cut
    if (first.isValid())
        first.draw(&p, QPointF(page.x(leftMm), page.y(topMm)));
}

void drawTitleBand(QPainter &p, const Page &page, const MsgReport &r)
{
    const QFont title = reportFont(14, true);
    const QFont plain = reportFont(10);
    const QFont caption = reportFont(10, true);
    const qreal bandWidth = page.widthMm();
    const QString rule(kRuleLength, QLatin1Char('_'));

    drawLabel(p, page, title, 0, 0, bandWidth, rtexts::ReportTitle);
    drawLabel(p, page, plain, 0, kRule1Top, bandWidth, rule);
    const struct {
        qreal top;
        const QString &caption;
        const QString &value;
    } rows[] = {
        {kToTop, rtexts::ToLabel, r.toName},
        {kFromTop, rtexts::FromLabel, r.fromName},
        {kRecdTop, rtexts::ReceivedLabel, r.recdDate},
    };
    for (const auto &row : rows) {
        drawLabel(p, page, caption, 0, row.top, kValueLeft, row.caption);
        drawLabel(p, page, plain, kValueLeft, row.top, kValueWidth, row.value);
    }
    drawLabel(p, page, plain, 0, kRule2Top, bandWidth, rule);
}

} // namespace

QPageLayout msgReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
}

int renderMsgReport(QPagedPaintDevice &device, const MsgReport &report)
{
    device.setPageLayout(msgReportPageLayout());
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const Page page(device);
    int pages = 1;
    drawTitleBand(p, page, report);

    // The detail band grows with its text; a line that does not fit on the
    // page goes to the top of the next.
    const QFont font = reportFont(10);
    const QFontMetricsF fm(font, &device);
    const qreal pitch = fm.lineSpacing();
    const qreal bottom = device.height();
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    opt.setAlignment(Qt::AlignLeft);
    // Tabs every eight average characters. Qt scales the distance from
    // screen units to the device's, so it is measured on the screen.
    opt.setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());
    qreal top = page.y(kTitleBandHeight);
    std::vector<QTextLine> lines;
    for (const QString &text : report.body) {
        QTextLayout layout(text, font, &device);
        layout.setTextOption(opt);
        layout.beginLayout();
        lines.clear();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(page.x(kBodyWidth));
            line.setPosition(QPointF(0, 0));
            lines.push_back(line);
        }
        layout.endLayout();
        const size_t count = std::max<size_t>(lines.size(), 1); // an empty line takes its height too
        for (size_t i = 0; i < count; ++i) {
            if (top + pitch > bottom && top > 0) {
                device.newPage();
                ++pages;
                top = 0;
            }
            if (i < lines.size())
                lines[i].draw(&p, QPointF(0, top));
            top += pitch;
        }
    }
    p.end();
    return pages;
}

void PrintMsg(Ui &ui, QWidget *parent, const MsgReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(msgReportPageLayout());
    printer.setCopyCount(1);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { renderMsgReport(*target, report); });
    // The report has its own paper: turning or setting up the page would
    // change nothing.
    for (QAction *a : preview.findChildren<QAction *>()) {
        if (a->text() == QLatin1String("Portrait") && a->actionGroup()) {
            for (QAction *turn : a->actionGroup()->actions())
                turn->setVisible(false);
        } else if (a->text() == QLatin1String("Page setup")) {
            a->setVisible(false);
        }
    }
    // The preview opens at 100 %, wide enough for the page; neither fitting
    // button shows as pressed.
    if (auto *view = preview.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
    }
    for (const char *name : {"fitWidthAction", "fitPageAction"}) {
        if (auto *fit = preview.findChild<QAction *>(QLatin1String(name))) {
            if (fit->actionGroup())
                fit->actionGroup()->setExclusive(false);
            fit->setChecked(false);
        }
    }
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        const QRectF page = msgReportPageLayout().fullRectPoints();
        const int pageWidth = qRound(page.width() / 72.0 * screen->logicalDotsPerInchX());
        const int pageHeight = qRound(page.height() / 72.0 * screen->logicalDotsPerInchY());
        const QSize size = preview.sizeHint().expandedTo(QSize(pageWidth + 128, pageHeight * 3 / 4));
        preview.resize(size.boundedTo(room.size() * 9 / 10));
    }
    ui.showModal(&preview);
}

} // namespace nv
