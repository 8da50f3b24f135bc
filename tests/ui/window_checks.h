#pragma once
// What every window of ours is checked for, with the scripted Ui: the
// windows it shows modally answered by name, the keyboard as a user types
// it, mnemonics, tab order, and every control on screen at the window's
// minimum size. The window must be shown and active for tabChain.
#include "platform/qt_keyboard.h"
#include "support/scripted_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

// Answers the windows the code under test shows modally, by object name, in
// the order they come; a window nobody expected fails the test.
class ModalScript {
public:
    using Step = std::function<int(QDialog *)>;
    explicit ModalScript(ScriptedUi &ui)
    {
        ui.onModal = [this](QObject *w) {
            auto &queue = m_steps[w->objectName()];
            if (queue.empty()) {
                ADD_FAILURE() << "window shown that nobody expected: " << w->objectName().toStdString();
                return 0;
            }
            Step step = std::move(queue.front());
            queue.pop_front();
            auto *dlg = qobject_cast<QDialog *>(w);
            return dlg ? step(dlg) : 0;
        };
    }
    ModalScript &on(const QString &window, Step step)
    {
        m_steps[window].push_back(std::move(step));
        return *this;
    }
    bool done() const
    {
        for (const auto &[name, queue] : m_steps)
            if (!queue.empty())
                return false;
        return true;
    }

private:
    std::map<QString, std::deque<Step>> m_steps;
};

// Presses a button of a dialog shown by the script and returns the result
// it was closed with (0 when it stayed open).
inline int press(QDialog *dlg, const char *button)
{
    dlg->setResult(0);
    auto *b = dlg->findChild<QAbstractButton *>(QString::fromLatin1(button));
    EXPECT_NE(b, nullptr) << button;
    if (b)
        b->click();
    return dlg->result();
}

// Shows a window as the user meets it, active and ready for keys; false
// (and a failure) when it did not become active.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    const bool active = QTest::qWaitForWindowActive(w);
    EXPECT_TRUE(active) << w->objectName().toStdString();
    return active;
}

// The objectNames of the controls Tab visits from start, pressing Tab on
// whatever has the focus, until the focus comes back to start (at most
// limit presses).
QStringList tabChain(QWidget *start, int limit = 60);

// Mnemonic letters used twice among the window's visible labels, buttons,
// check boxes and menu bar titles, each as "x: caption, caption".
QStringList duplicateMnemonics(QWidget *window);

// The objectNames of the visible controls not wholly inside their parent
// (or the window's client area), at the window's present size.
QStringList controlsOutOfSight(QWidget *window);

// The names of the controls Tab visits, from the first, once round.
inline QStringList tabOrder(QWidget *first)
{
    QStringList order;
    QWidget *at = first;
    do {
        order << at->objectName();
        do
            at = at->nextInFocusChain();
        while (at != first && (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisible() || !at->isEnabled()));
    } while (at != first && order.size() < 100);
    return order;
}

// Every mnemonic of the window's buttons, check boxes, labels and menu
// titles is used once, but for a button that shares one with a menu title
// and takes the key (letButtonsTakeMnemonics).
inline void expectUniqueMnemonics(QWidget *window, const QStringList &sharedWithMenus = {})
{
    std::map<QChar, QString> seen;
    auto add = [&](const QString &caption) {
        const QChar m = nv::mnemonicOf(caption);
        if (m.isNull())
            return;
        auto [it, fresh] = seen.emplace(m, caption);
        if (!fresh && !(sharedWithMenus.contains(caption) || sharedWithMenus.contains(it->second)))
            ADD_FAILURE() << "mnemonic clash: " << it->second.toStdString() << " and " << caption.toStdString();
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->window() == window && b->isVisible())
            add(b->text());
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->window() == window && l->isVisible() && l->buddy())
            add(l->text());
    if (auto *bar = window->findChild<QMenuBar *>())
        for (QAction *a : bar->actions())
            add(a->text());
}

// At the window's minimum size every visible control lies wholly inside
// it, and none covers another.
inline void expectEveryControlShownAtMinimumSize(QWidget *window)
{
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
    QApplication::processEvents();
    const QRect room = window->rect();
    std::vector<std::pair<QString, QRect>> placed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || w->parentWidget() != window || qobject_cast<QMenuBar *>(w))
            continue;
        const QRect r = w->geometry();
        EXPECT_TRUE(room.contains(r)) << w->objectName().toStdString() << " is cut off";
        EXPECT_GT(r.width(), 0) << w->objectName().toStdString();
        EXPECT_GT(r.height(), 0) << w->objectName().toStdString();
        for (const auto &[name, other] : placed)
            EXPECT_FALSE(other.intersects(r)) << name.toStdString() << " covers " << w->objectName().toStdString();
        placed.emplace_back(w->objectName(), r);
    }
}
