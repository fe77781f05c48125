// The generated images: every row of the table is compiled in at its size,
// under the names the widgets and style sheets use.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "zvresources.h"

TEST(ResourcesTest, EveryNamedImageLoadsAtItsSize)
{
    zvInitResources();
    struct Case {
        const char* path;
        int width, height;
    } const cases[] = {
        {":/image/images/onlyLogo.png", 256, 256},
        {":/image/images/close.png", 16, 16},
        {":/image/images/close_hover.png", 40, 40},
        {":/image/images/close_hover", 40, 40},
        {":/image/images/maximize.png", 16, 16},
        {":/image/images/maximize_hover", 45, 22},
        {":/image/images/minimize.png", 16, 16},
        {":/image/images/minimize_hover", 45, 22},
        {":/image/images/restore.png", 16, 16},
        {":/image/images/restore_hover", 45, 22},
        {":/image/images/cloudSync_48.png", 48, 48},
        {":/image/images/fullscreen.png", 16, 16},
        {":/image/images/cancelfullscreen.png", 16, 16},
        // The dock title's spelling, without the slash after the colon.
        {":image/images/fullscreen.png", 16, 16},
        {":image/images/cancelfullscreen.png", 16, 16},
        {":/image/images/datetimeicon/calendar.png", 20, 20},
        {":/image/images/datetimeicon/left.png", 16, 16},
        {":/image/images/datetimeicon/left_hover.png", 16, 16},
        {":/image/images/datetimeicon/left_pressed.png", 16, 16},
        {":/image/images/datetimeicon/right.png", 16, 16},
        {":/image/images/datetimeicon/right_hover.png", 16, 16},
        {":/image/images/datetimeicon/right_pressed.png", 16, 16},
        // The machine state balls of the state panel.
        {":/image/images/gray.png", 128, 128},
        {":/image/images/blue.png", 128, 128},
        {":/image/images/green.png", 128, 128},
        {":/image/images/red.png", 128, 128},
    };
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        EXPECT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.path;
    }
    // The logo has a transparent background, which the busy indicator needs.
    const QImage logo(QStringLiteral(":/image/images/onlyLogo.png"));
    EXPECT_EQ(logo.pixel(0, 0), 0u);
    EXPECT_NE(qAlpha(logo.pixel(128, 128)), 0);
}

// The log pages' combo arrow (named without ".png" by their style sheet): a
// blue triangle, 10 pixels wide at its top and 6 high, centred on a
// transparent 12 x 12 square.
TEST(ResourcesTest, ComboArrowIsACentredBlueTriangle)
{
    zvInitResources();
    const QImage arrow =
        QImage(QStringLiteral(":/image/images/down-arrow")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(arrow.size(), QSize(12, 12));
    int left = 12, right = -1, top = 12, bottom = -1;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (qAlpha(arrow.pixel(x, y)) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    EXPECT_EQ(right - left + 1, 10);
    EXPECT_EQ(bottom - top + 1, 6);
    EXPECT_EQ(left, 11 - right);
    EXPECT_EQ(top, 11 - bottom);
    // The widest row is the top one: the triangle points down.
    const auto widthOf = [&arrow](int y) {
        int n = 0;
        for (int x = 0; x < 12; ++x)
            n += qAlpha(arrow.pixel(x, y)) >= 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(widthOf(top), widthOf(bottom - 1));
    const QRgb inside = arrow.pixel(5, top + 1);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_EQ(QColor(inside), QColor(25, 154, 224));
}
