/*
 * Keyboard helpers for our windows: an F1 action that opens help for a context, a parser for a
 * caption's mnemonic letter, and an event filter that lets Alt plus a button's letter press that
 * button. The filter first accepts the ShortcutOverride, so the menu bar never sees the key, then
 * clicks the matching button on the KeyPress that follows. Buttons are matched by running
 * mnemonicOf on their captions.
 */
#include "platform/qt_keyboard.h"

#include "platform/ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace nv {

namespace {

class ButtonMnemonics : public QObject {
public:
    explicit ButtonMnemonics(QWidget *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched != m_window || (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress))
            return false;
        auto *key = static_cast<QKeyEvent *>(e);
        // Only Alt on its own counts: Alt with Shift or Ctrl, or a key that yields no text, goes
        // on unhandled.
        if (key->modifiers() != Qt::AltModifier || key->text().isEmpty())
            return false;
        QAbstractButton *button = buttonFor(key->text().at(0).toLower());
        if (!button)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept(); // the key comes as a key press, not as the menu bar's shortcut
            return true;
        }
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }

private:
    // Returns the first visible, enabled button whose top-level window is this one, so a button
    // inside another top-level child window is skipped; returns null when no button carries the
    // letter.
    QAbstractButton *buttonFor(QChar letter) const
    {
        for (QAbstractButton *b : m_window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && b->window() == m_window && mnemonicOf(b->text()) == letter)
                return b;
        return nullptr;
    }

    QWidget *m_window;
};

} // namespace

QChar mnemonicOf(const QString &caption)
{
    // Stops at the first single '&' that has a character after it, and '&&' is stepped over:
    // "A&&B&c" gives 'c', and a trailing '&' gives a null character.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return QChar();
}

void addHelpKey(QWidget *window, Ui &ui, int context)
{
    auto *help = new QAction(window);
    help->setObjectName(QStringLiteral("HelpKey"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    // The lambda holds ui by reference, so ui must outlive the window; the window is the
    // connection's context.
    QObject::connect(help, &QAction::triggered, window, [&ui, context] { ui.help(context); });
    window->addAction(help);
}

// The filter is parented to the window and is deleted with it.
void letButtonsTakeMnemonics(QWidget *window) { window->installEventFilter(new ButtonMnemonics(window)); }

} // namespace nv
