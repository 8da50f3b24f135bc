#pragma once
// Where a button and a menu title of one window share a mnemonic ("&Message"
// and "&Minimize"), the key acts on the button while it is shown and
// enabled; the menu stays reachable with F10 and the arrows, and takes the
// key itself while the button is away. Both captions keep their underline.
class QAbstractButton;
class QMenuBar;

namespace nv {

void giveMnemonicToButton(QMenuBar *menuBar, QAbstractButton *button);

} // namespace nv
