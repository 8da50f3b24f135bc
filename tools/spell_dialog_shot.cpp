// Pictures of the spell checker's window for a look by eye: run under a
// display (xvfb-run build/norvane-spell-shot OUTDIR). Writes spell-default.png,
// spell-minimum.png and spell-screen.png (the window beside its text field).
#include "compose/spell_check_dialog.h"
#include "platform/files.h"
#include "platform/qt_ui.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

// Writes the picture and logs "wrote" or "FAILED" with its size. It returns the result so that
// main can fold every picture into one exit code.
bool save(const QPixmap &pm, const QString &path)
{
    const bool ok = pm.save(path);
    std::fprintf(stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), pm.width(), pm.height());
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);

    // Spell-check settings go to a temporary directory that is removed when it goes out of scope,
    // so the run uses none of the user's own settings.
    QTemporaryDir settings;
    nv::Files files;
    nv::QtUi ui;
    nv::SpellContext ctx(files, settings.path());

    QWidget window;
    window.setWindowTitle(QStringLiteral("Norvane - Create Message"));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QPlainTextEdit(&window);
    layout->addWidget(field);
    field->setPlainText(QStringLiteral("Hi Bob,\n\nI saw teh report from the Chicago office yesterday. The numbers "
                                       "for the third quarter look good, but the recieve dates on page XIV are off "
                                       "by a day.\n\nAnn (Zzxqvbj project)"));
    // A fixed size and position keep the pictures the same from one run to the next.
    window.resize(452, 350);
    window.move(20, 20);
    window.show();
    ui.setMainWindow(&window);
    settle();

    // If no dialog comes back, nothing is written and the run fails with 1.
    nv::TSpellCheckDialog *dlg = nv::runSpellCheck(&window, field, ctx, ui);
    if (!dlg)
        return 1;
    settle();
    bool ok = save(dlg->grab(), out + QStringLiteral("/spell-default.png"));
    // grabWindow(0) takes the whole screen, so the dialog appears beside the text field; this
    // picture is skipped when there is no primary screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        ok = save(screen->grabWindow(0), out + QStringLiteral("/spell-screen.png")) && ok;
    dlg->resize(dlg->minimumSizeHint());
    settle();
    // save comes before "&& ok", so every picture is still attempted after an earlier one fails.
    ok = save(dlg->grab(), out + QStringLiteral("/spell-minimum.png")) && ok;
    // On to the word without suggestions: replace "teh", ignore "recieve".
    dlg->resize(460, 320);
    dlg->ReplaceBtnClick();
    dlg->IgnoreBtnClick();
    settle();
    ok = save(dlg->grab(), out + QStringLiteral("/spell-nosuggestions.png")) && ok;
    // Closes the dialog before the program exits.
    dlg->CancelBtnClick();
    return ok ? 0 : 1;
}
