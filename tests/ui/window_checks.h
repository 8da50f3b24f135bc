#pragma once
// What every window of ours is checked for, with the scripted Ui: the
// windows it shows modally answered by name, the keyboard as a user types
// it (tab order, mnemonics), and every control on screen, at the window's
// present size or its minimum size.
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
int press(QDialog *dlg, const char *button);

// Shows a window as the user meets it, active and ready for keys; false
// (and a failure) when it did not become active.
bool showActive(QWidget *w);

// The objectNames of the controls Tab visits from start, pressing Tab on
// whatever has the focus, until the focus comes back to start (at most
// limit presses). The window must be shown and active.
QStringList tabChain(QWidget *start, int limit = 60);

// Mnemonic letters used twice among the window's visible labels, buttons,
// check boxes and menu bar titles, each as "x: caption, caption". A caption
// in sharedWithMenus may share its letter with a menu title: the button
// takes the key (letButtonsTakeMnemonics).
QStringList duplicateMnemonics(QWidget *window, const QStringList &sharedWithMenus = {});

// What a user could not see of the window's visible controls at its
// present size: a named control not wholly inside its parent, a label,
// button, field or list leaving the window, a control of the client area
// without a size, two controls of one parent covering each other, a
// caption wider than its control. Empty when all is in sight.
QStringList controlsOutOfSight(QWidget *window);

// The window at its minimum size shows every control (controlsOutOfSight).
void expectEveryControlShownAtMinimumSize(QWidget *window);
