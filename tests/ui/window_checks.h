#pragma once
// Keyboard and layout checks a window test makes on a real window: where
// Tab goes, which letters the mnemonics take, and which controls a size
// hides. The window must be shown and active for tabChain.
#include <QString>
#include <QStringList>

class QWidget;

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

// Shows w and makes it the active window.
bool showActive(QWidget *w);
