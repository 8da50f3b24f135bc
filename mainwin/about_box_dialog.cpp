/*
 * Builds the About dialog in one grid layout: a picture painted in code, the program title in a
 * larger bold font, a Version row, and an OK button that accepts the dialog. The version text is
 * not known at construction and is filled in later through setVersionText. The layout's fixed-size
 * constraint keeps the dialog exactly as large as its contents.
 */
#include "mainwin/about_box_dialog.h"

#include "platform/message_texts.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace nv {

namespace {

// Drawn at the screen's scale, so that it stays sharp on a scaled screen.
QPixmap aboutPicture(qreal scale)
{
    // The pixmap has 64×scale device pixels but paints as 64×64 logical pixels once its ratio is
    // set. At scale 1.5 that is 96×96 device pixels.
    QPixmap pm(qRound(64 * scale), qRound(64 * scale));
    pm.setDevicePixelRatio(scale);
    // The new pixmap's contents are undefined, so it is cleared to transparent before the rounded
    // rectangle is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(4, 12, 56, 40, 6, 6);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(8, 16, 32, 36);
    p.drawLine(32, 36, 56, 16);
    return pm;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto *grid = new QGridLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(aboutPicture(qApp->devicePixelRatio()));
    // The picture spans rows 0 and 1 of column 0, beside the title and version rows.
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);

    auto *product = new QLabel(message_texts::AppTitle, this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont f = product->font();
    // The title font is 1.6 times the label's default point size.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    product->setFont(f);
    grid->addWidget(product, 0, 1, 1, 2);

    auto *label = new QLabel(QStringLiteral("Version"), this);
    label->setObjectName(QStringLiteral("Version"));
    grid->addWidget(label, 1, 1);
    VersionField = new QLabel(this);
    VersionField->setObjectName(QStringLiteral("VersionField"));
    grid->addWidget(VersionField, 1, 2);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    grid->addWidget(ok, 2, 0, 1, 3, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog cannot be resized and takes the layout's size hint.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// VersionField is made in the constructor, so this may be called at any time after construction.
void TAboutBox::setVersionText(const QString &text) { VersionField->setText(text); }

} // namespace nv
