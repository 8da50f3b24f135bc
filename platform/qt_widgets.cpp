/*
 * Builders for controls named through named(), and for the picture buttons. glyphIcon renders a
 * font symbol into one icon that holds a pixmap for each screen scale, and pictureButton shows
 * such an icon above its caption.
 */
#include "platform/qt_widgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace nv {

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *l = named(new QLabel(text, parent), name);
    // With a null buddy the label gets none, and its mnemonic moves no focus.
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QAction *menuItem(QMenu *menu, const char *name, const QString &caption)
{
    return named(menu->addAction(caption), name);
}

QIcon glyphIcon(const QString &glyph, const QColor &color, int size)
{
    // Drawn for each common screen scale, so that a scaled screen gets a
    // picture drawn at its own pixels rather than a small one enlarged.
    QIcon icon;
    // Each pixmap is size*scale pixels with that device pixel ratio, so it still lays out at size
    // logical pixels: size 28 at 1.25 gives a 35x35 pixmap.
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        QPixmap pm(qRound(size * scale), qRound(size * scale));
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = QApplication::font();
        // The symbol takes 6/7 of the box with integer division: size 28 gives a 24-pixel font.
        f.setPixelSize(size * 6 / 7);
        p.setFont(f);
        p.setPen(color);
        // The rect is in logical pixels, and the device pixel ratio makes the painter cover the
        // whole pixmap.
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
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
    // The default 85 by 52 is applied with resize, not as a fixed-size constraint.
    b->resize(size);
    return b;
}

} // namespace nv
