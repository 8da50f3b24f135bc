#pragma once
// The picture buttons of the windows: a picture above the caption, the
// picture drawn from a symbol of the desktop font.
#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

class QToolButton;
class QWidget;

namespace nv {

QIcon glyphIcon(const QString &glyph, const QColor &color, int size = 28);

// A button named name with the caption and the picture above it.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &icon,
                           const QSize &size = QSize(85, 52), int iconSize = 28);

} // namespace nv
