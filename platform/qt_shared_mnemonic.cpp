#include "platform/qt_shared_mnemonic.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QShortcutEvent>

namespace nv {

namespace {

// Sits in front of the menu bar: the shortcut of the shared key, which the
// menu bar alone now holds, goes to the button.
class ButtonFirst : public QObject {
public:
    ButtonFirst(QMenuBar *bar, QAbstractButton *button) : QObject(bar), m_button(button)
    {
        m_key = QKeySequence::mnemonic(button->text());
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Shortcut || !m_button)
            return QObject::eventFilter(watched, e);
        const auto *se = static_cast<QShortcutEvent *>(e);
        if (se->key() != m_key || !m_button->isVisibleTo(m_button->window()) || !m_button->isEnabled())
            return QObject::eventFilter(watched, e);
        m_button->animateClick();
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
    QKeySequence m_key;
};

} // namespace

void giveMnemonicToButton(QMenuBar *menuBar, QAbstractButton *button)
{
    // The button lets go of its own mnemonic, so that the key is no longer
    // ambiguous (an ambiguous key only moves the focus about); its caption
    // keeps the underline.
    button->setShortcut(QKeySequence());
    menuBar->installEventFilter(new ButtonFirst(menuBar, button));
}

void openMenusWithF10(QWidget *window, QMenuBar *menuBar)
{
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, menuBar, [menuBar] {
        for (QAction *a : menuBar->actions())
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                menuBar->setActiveAction(a);
                return;
            }
    });
}

} // namespace nv
