#pragma once
// Small helpers of the windows: a control named as it is documented, and
// the picture buttons (a picture above the caption, drawn from a symbol of
// the desktop font).
#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

class QToolButton;
class QWidget;

namespace nv {

// w, with its objectName set to the documented name.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QIcon glyphIcon(const QString &glyph, const QColor &color, int size = 28);

// A button named name with the caption and the picture above it.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &icon,
                           const QSize &size = QSize(85, 52), int iconSize = 28);

} // namespace nv
