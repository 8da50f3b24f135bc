#include "platform/qt_widgets.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace nv {

QIcon glyphIcon(const QString &glyph, const QColor &color, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = QApplication::font();
    f.setPixelSize(size * 6 / 7);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

QToolButton *pictureButton(QWidget *parent, const QString &name, const QString &caption, const QIcon &icon,
                           const QSize &size, int iconSize)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(false);
    b->resize(size);
    return b;
}

} // namespace nv
