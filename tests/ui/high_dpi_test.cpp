// Pictures drawn by the program stay sharp on a scaled screen: a glyph icon
// has a picture drawn at the screen's own pixels for each common scale.
#include "platform/qt_widgets.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

TEST(HighDpi, GlyphIconsAreDrawnAtEachCommonScale)
{
    const QIcon icon = nv::glyphIcon(QStringLiteral("\u270E"), Qt::blue, 28);
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const QPixmap pm = icon.pixmap(QSize(28, 28), scale);
        EXPECT_EQ(pm.size(), QSize(qRound(28 * scale), qRound(28 * scale)));
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), scale);
        // The glyph fills the picture at that scale, not a corner of it.
        const QImage img = pm.toImage();
        int right = 0, bottom = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(right, img.width() / 2);
        EXPECT_GT(bottom, img.height() / 2);
    }
}
