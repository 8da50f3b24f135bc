// The printed message for a look by eye: run under a display
// (xvfb-run build/norvane-print-shot OUTDIR). Writes printout.pdf (the
// report of a sample message, two pages) and preview.png (the print preview
// at its default size). pdftoppm -png -r 60 printout.pdf page turns the PDF
// into pictures.
#include "platform/ui.h"
#include "reading/msg_report.h"
#include "reading/qt_msg_report.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPdfWriter>
#include <QPixmap>

#include <cstdio>

namespace {

// Runs ten rounds of pending events so a window that was just shown can lay itself out and paint
// before it is grabbed; each round also handles events posted during the round before.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// Shows the preview, takes its picture and closes it.
class ShotUi : public nv::Ui {
public:
    explicit ShotUi(QString path) : m_path(std::move(path)) {}
    // Stays false until showModal writes the picture, and main folds it into the exit code.
    bool saved = false;

    // Every message box is written to stderr and answered No, so the run never waits for a person.
    nv::MsgAnswer message(nv::MsgKind, const QString &text, nv::MsgButtons) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return nv::MsgAnswer::No;
    }
    void beep(int) override {}
    void restoreApp() override {}
    void bringToFront() override {}
    void flash() override {}
    bool isMinimized() const override { return false; }
    void minimizeApp() override {}
    void help(int) override {}
    // Stands in for a modal loop: shows the dialog, lets it settle, grabs it to the path given at
    // construction and rejects it. A window that is not a QDialog is skipped, returns 0 and leaves
    // saved false.
    int showModal(QObject *window) override
    {
        auto *dlg = qobject_cast<QDialog *>(window);
        if (!dlg)
            return 0;
        dlg->show();
        settle();
        const QPixmap pm = dlg->grab();
        saved = pm.save(m_path);
        std::fprintf(stderr, "%s %s (%dx%d)\n", saved ? "wrote" : "FAILED", qPrintable(m_path), pm.width(),
                     pm.height());
        dlg->reject();
        return 0;
    }

private:
    QString m_path;
};

// Builds a message that tests the layout: a long recipient list that has to wrap, tab-separated
// columns, euro signs, a reference with no blanks to break at, and a body long enough to run past
// one page.
nv::MsgReport sample()
{
    nv::MsgReport r;
    r.toName = QStringLiteral("BOB;CAROL;DAVE;(g)SALES;(g)WAREHOUSE;EVELYN;FRANKLIN;GEORGINA;HAROLD;ISABELLA;"
                              "JONATHAN;KATHERINE;LEOPOLD;MARGARET;NATHANIEL;");
    r.fromName = QStringLiteral("ANN");
    r.recdDate = QStringLiteral("02/24/2008 09:05:00");
    r.body = {QStringLiteral("Hi Bob,"),
              QString(),
              QStringLiteral("The third-quarter figures from the Chicago office came in this morning. Sales are up "
                             "four per cent on last year, but the receiving dates on pages 12 to 14 are off by a "
                             "day, so please hold the report until Carol has checked them against the warehouse "
                             "log."),
              QString(),
              QStringLiteral("Item\tQty\tPrice"),
              QStringLiteral("Paper\t40\t3.10 \u20ac"),
              QStringLiteral("Toner\t2\t54.00 \u20ac"),
              QString(),
              QStringLiteral("A long reference without blanks: "
                             "ORD-2008-02-24-CHICAGO-0001-0002-0003-0004-0005-0006-0007-0008-0009-0010-0011-0012-0013-"
                             "0014-0015-0016-0017-0018-0019-0020-0021-0022-0023")};
    for (int i = 1; i <= 60; ++i)
        r.body.append(QStringLiteral("Line %1 of the attached list.").arg(i));
    r.body.append(QString());
    r.body.append(QStringLiteral("Ann"));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no argument the files go to the current directory; mkpath also creates any missing
    // parent directories.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const nv::MsgReport report = sample();

    const QString pdf = out + QStringLiteral("/printout.pdf");
    int pages = 0;
    {
        // The block ends the writer's life before the result is reported and the preview is
        // opened.
        QPdfWriter writer(pdf);
        // The return value is the page count, and 0 is taken as failure.
        pages = nv::renderMsgReport(writer, report);
    }
    std::fprintf(stderr, "%s %s (%d pages)\n", pages ? "wrote" : "FAILED", qPrintable(pdf), pages);

    ShotUi ui(out + QStringLiteral("/preview.png"));
    nv::PrintMsg(ui, nullptr, report);
    // Success needs both a non-zero page count and ui.saved, which only showModal sets.
    return pages && ui.saved ? 0 : 1;
}
