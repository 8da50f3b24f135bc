#pragma once
// The menu bar by keyboard. Where a button and a menu title of one window
// share a mnemonic ("&Message"
// and "&Minimize"), the key acts on the button while it is shown and
// enabled; the menu stays reachable with F10 and the arrows, and takes the
// key itself while the button is away. Both captions keep their underline.
class QAbstractButton;
class QMenuBar;
class QWidget;

namespace nv {

void giveMnemonicToButton(QMenuBar *menuBar, QAbstractButton *button);

// F10 opens the first menu of the window's menu bar; the arrows go on from
// there, Esc leaves.
void openMenusWithF10(QWidget *window, QMenuBar *menuBar);

} // namespace nv
