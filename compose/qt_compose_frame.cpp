/*
 * Provides the base dialog of the composing windows: a menu bar above a client widget, the window
 * size read from and written to the settings file, and the Enter and Ctrl+Del key handling. The
 * constructor builds the menus and applies the stored size while m_creating is set. A subclass
 * then builds its controls and calls finishCreation, which sets the text field, clears m_creating
 * and runs the first applyLayout. From then on every resize to a new size places the frame again,
 * calls applyLayout with the outer size and stores that size. The Edit menu's actions use m_text,
 * so they need finishCreation to have run.
 */
#include "compose/qt_compose_frame.h"

#include "compose/compose_texts.h"
#include "compose/spell_check_dialog.h"
#include "mainwin/main_texts.h"
#include "platform/ini_profile.h"
#include "platform/qt_keyboard.h"
#include "platform/qt_widgets.h"
#include "platform/ui.h"
#include "platform/workstation.h"
#include "reading/reading_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QToolButton>

namespace nv {

namespace ctexts = compose_texts;
namespace rtexts = reading_texts;

ComposeFrame::ComposeFrame(Workstation &ws, SpellContext &spell, const Setup &setup, QWidget *parent)
    : QDialog(parent), m_ws(ws), m_spell(spell), m_iniSection(setup.iniSection)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(setup.caption);
    setSizeGripEnabled(true);
    addHelpKey(this, ws.ui, setup.helpContext);
    buildMenus(setup);
    // Made before the stored size is applied, since layoutFrame places it on every resize.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));

    IniProfile ini(ws.files, ws.iniPath);
    // The stored values are outer sizes, and the defaults apply when the section lacks them;
    // resizeOuter takes off the frame.
    resizeOuter(ini.readInt(m_iniSection, QStringLiteral("Width"), setup.defaultWidth),
                ini.readInt(m_iniSection, QStringLiteral("Height"), setup.defaultHeight));
}

void ComposeFrame::buildMenus(const Setup &setup)
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // Kept inside the dialog rather than native, so layoutFrame can place it at the top of the
    // window.
    m_menuBar->setNativeMenuBar(false);
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = m_menuBar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Each action is also added to the dialog itself with WindowShortcut context, so its key works
    // from any control in this window.
    auto add = [this](QMenu *m, const char *name, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        return a;
    };
    QMenu *file = menu("File1", texts::FileMenu);
    Exit1 = add(file, "Exit1", texts::ExitCaption);
    QMenu *edit = menu("Edit1", rtexts::EditMenu);
    Cut1 = add(edit, "Cut1", rtexts::CutCaption, QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = add(edit, "Copy1", rtexts::CopyCaption, QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = add(edit, "Paste1", rtexts::PasteCaption, QKeySequence(Qt::CTRL | Qt::Key_V));
    Delete1 = add(edit, "Delete1", texts::DeleteCaption, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    SelectAll1 = add(edit, "SelectAll1", rtexts::SelectAllCaption);
    QMenu *message = menu("Message1", texts::MessageMenu);
    Send1 = add(message, "Send1", ctexts::SendCaption);
    ClearText1 = add(message, "ClearText1", ctexts::ClearTextCaption);
    QMenu *tools = menu("Tools1", setup.toolsMenu);
    SpellChecker1 = add(tools, "SpellChecker1", setup.spellItem, QKeySequence(Qt::CTRL | Qt::Key_F10));
    QMenu *help = menu("Help1", texts::HelpMenu);
    Help2 = add(help, "Help2", texts::HelpCaption);
    About1 = add(help, "About1", texts::AboutCaption);

    connect(Exit1, &QAction::triggered, this, &QDialog::reject);
    connect(Cut1, &QAction::triggered, this, [this] { m_text->cut(); });
    connect(Copy1, &QAction::triggered, this, [this] { m_text->copy(); });
    connect(Paste1, &QAction::triggered, this, [this] { m_text->paste(); });
    // The whole text, not only the selection.
    connect(Delete1, &QAction::triggered, this, &ComposeFrame::ClearText);
    connect(SelectAll1, &QAction::triggered, this, [this] { m_text->selectAll(); });
    connect(Send1, &QAction::triggered, this, [this] { sendAction(); });
    connect(ClearText1, &QAction::triggered, this, &ComposeFrame::ClearText);
    connect(SpellChecker1, &QAction::triggered, this, &ComposeFrame::SpellCheck);
    connect(Help2, &QAction::triggered, this, [this] { m_ws.ui.plain(ctexts::FunctionUnavailable); });
    // With no handler set, About does nothing.
    connect(About1, &QAction::triggered, this, [this] {
        if (m_about)
            m_about();
    });
}

void ComposeFrame::finishCreation(QPlainTextEdit *text, QSize minimumClient)
{
    m_text = text;
    // Ctrl+Del clears the whole text: the field must not take it as
    // "delete the rest of the word".
    m_text->installEventFilter(this);
    // The client minimum plus the menu bar's height, in the dialog's own size without the frame.
    setMinimumSize(minimumClient + QSize(0, m_menuBar->sizeHint().height()));
    m_creating = false;
    // m_lastSize takes the current size, so the stored size arriving again at the first show is
    // neither laid out nor written a second time.
    m_lastSize = size();
    layoutFrame();
    const QSize outer = outerSize();
    applyLayout(outer.width(), outer.height());
    // Centred on the primary screen's free area; with no screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void ComposeFrame::ClearText()
{
    // An edit of its own, so that Undo brings the text back.
    QTextCursor c(m_text->document());
    // Selecting the whole document and removing it through a cursor makes the change an ordinary
    // undoable edit.
    c.select(QTextCursor::Document);
    c.removeSelectedText();
}

void ComposeFrame::SpellCheck() { runSpellCheck(this, m_text, m_spell, m_ws.ui); }

// The fixed frame allowance is added: a 450 x 416 dialog reports 458 x 447.
QSize ComposeFrame::outerSize() const { return QSize(width() + kFrameWidth, height() + kFrameHeight); }

// Never below 1 x 1: a stored 5 x 20 gives resize(1, 1).
void ComposeFrame::resizeOuter(int w, int h) { resize(std::max(w - kFrameWidth, 1), std::max(h - kFrameHeight, 1)); }

void ComposeFrame::layoutFrame()
{
    const int mh = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), mh);
    // The client widget gets the full width and the whole height below the menu.
    m_client->setGeometry(0, mh, width(), height() - mh);
}

void ComposeFrame::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    layoutFrame();
    // Not while the stored size is applied, and once per size: the size
    // applied at creation comes again with the first show.
    if (m_creating || size() == m_lastSize)
        return;
    m_lastSize = size();
    const QSize outer = outerSize();
    applyLayout(outer.width(), outer.height());
    IniProfile ini(m_ws.files, m_ws.iniPath);
    // The outer size is stored, the same measure the constructor reads back.
    ini.writeInts(m_iniSection, {{QStringLiteral("Height"), outer.height()}, {QStringLiteral("Width"), outer.width()}},
                  Sync::Deferred);
}

void ComposeFrame::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        // Enter with any modifier but the keypad's, such as Ctrl+Enter, is passed to QDialog
        // unchanged.
        if (e->modifiers() & ~Qt::KeypadModifier)
            break;
        // A button pressed with Enter does what it says; anywhere else
        // (the text keeps its Enter) Enter sends.
        if (auto *b = qobject_cast<QAbstractButton *>(focusWidget()))
            b->click();
        else
            sendAction();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool ComposeFrame::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_text && e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Stopping the override event keeps the text field from claiming Ctrl+Del, so the key
        // reaches Delete1's shortcut.
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier)
            return true; // left to Edit > Delete
    }
    return QDialog::eventFilter(watched, e);
}

QToolButton *composeButton(QWidget *parent, const char *name, bool send)
{
    // send picks the Send caption and icon, otherwise Cancel's; both buttons are 70 x 44 with
    // 22-pixel icons.
    const QIcon icon = send ? glyphIcon(QStringLiteral("\u2709"), QColor(0x1f, 0x5f, 0xa8), 22)
                            : glyphIcon(QStringLiteral("\u2716"), QColor(0xb0, 0x2a, 0x2a), 22);
    QToolButton *b = pictureButton(parent, QString::fromLatin1(name),
                                   send ? compose_texts::SendCaption : compose_texts::CancelCaption, icon,
                                   QSize(70, 44), 22);
    // Clicked, it takes the focus: a name just chosen in a list counts.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace nv
