#pragma once
// Small helpers of the windows: a control named as it is documented, and
// the picture buttons (a picture above the caption, drawn from a symbol of
// the desktop font).
#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace nv {

// w, with its objectName set to the documented name.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A push button that never becomes the default button by having the focus:
// Enter goes on to the window's own default button.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption);

// A label; its mnemonic takes the focus to buddy.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy = nullptr);

// An item of a menu.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption);

QIcon glyphIcon(const QString &glyph, const QColor &color, int size = 28);

// A button named name with the caption and the picture above it.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &icon,
                           const QSize &size = QSize(85, 52), int iconSize = 28);

} // namespace nv
