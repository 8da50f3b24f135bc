#pragma once
// Keyboard rules every window of ours keeps.
#include <QChar>
#include <QString>

class QWidget;

namespace nv {

class Ui;

// F1 anywhere in window opens the help page of context.
void addHelpKey(QWidget *window, Ui &ui, int context);

// Where a button of window and a title of its menu bar share a mnemonic
// ("&Edit"), Alt and the letter press the button; the menu stays reachable
// with F10 and the arrow keys. Without this the two take turns and the
// key seems to do nothing.
void letButtonsTakeMnemonics(QWidget *window);

// The mnemonic letter of a caption ("E&xit" gives 'x'), lower case; a null
// character when it has none ("&&" is a plain "&").
QChar mnemonicOf(const QString &caption);

} // namespace nv
