// The colour dialog's numbers, without widgets: hex text, parsing and
// padding of typed text, the field's pattern, HSV and RGB through QColor,
// and the pointer and marker geometry of the strip, square, alpha strip
// and preview.
#include <gtest/gtest.h>

#include <QRegExpValidator>

#include "colourmath.h"

using namespace zvplan;

TEST(ColourMath, HexTextParseAndNormalise)
{
    EXPECT_EQ(colourHexText(255, 0, 128), "ff0080");
    EXPECT_EQ(colourHexText(10, 11, 12), "0a0b0c");
    EXPECT_EQ(colourHexText(0, 0, 0), "000000");

    // Three digits are doubled one by one, so f80 becomes ff8800 (255, 136, 0). The other short
    // texts get zeros on the left: 12345 becomes 012345, which is 1, 35, 69. Seven digits read as
    // black, yet normalising leaves the text as typed.
    const struct {
        const char* text;
        ColourRgb rgb;
        const char* normalised; // null: not checked
    } cases[] = {
        {"", {0, 0, 0}, "000000"},
        {"f", {0, 0, 15}, "00000f"},
        {"80", {0, 0, 128}, "000080"},
        {"f80", {255, 136, 0}, "ff8800"},
        {"80ff", {0, 128, 255}, "0080ff"},
        {"12345", {1, 35, 69}, "012345"},
        {"ff0080", {255, 0, 128}, "ff0080"},
        {"1a2b3c4", {0, 0, 0}, "1a2b3c4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ColourRgb got = parseColourHexText(QString::fromLatin1(c.text));
        EXPECT_EQ(got.r, c.rgb.r);
        EXPECT_EQ(got.g, c.rgb.g);
        EXPECT_EQ(got.b, c.rgb.b);
        const QString n = normalisedColourHexText(QString::fromLatin1(c.text));
        EXPECT_EQ(n, QString::fromLatin1(c.normalised));
        EXPECT_TRUE(parseColourHexText(n) == got); // padding keeps the colour
    }
}

TEST(ColourMath, FieldPattern)
{
    QRegExpValidator v(QRegExp(colourHexPattern(), Qt::CaseSensitive, QRegExp::RegExp));
    // The limit is not a plain length: twelve alternating digits and letters pass, while seven
    // letters are refused below.
    for (const char* ok : {"", "abcdef", "1a2b3c4d5e6f", "f80", "0"}) {
        QString s = QString::fromLatin1(ok);
        int pos = 0;
        EXPECT_EQ(v.validate(s, pos), QValidator::Acceptable) << ok;
    }
    // Invalid differs from Intermediate: a line edit drops a key that makes its text Invalid but
    // lets Intermediate text stand.
    for (const char* bad : {"FF0080", "g", "abcdefa", "1a2b3c4d5e6f7", "#ff"}) {
        QString s = QString::fromLatin1(bad);
        int pos = 0;
        EXPECT_EQ(v.validate(s, pos), QValidator::Invalid) << bad;
    }
}

TEST(ColourMath, HsvAndRgbThroughQColor)
{
    // Hues are cut to whole degrees: for (255, 0, 128) the hue is 360 - 60 * 128 / 255 = 329.88,
    // given as 329. Equal channels have no hue, which QColor marks with -1.
    const struct {
        ColourRgb rgb;
        ColourHsv hsv;
    } toHsv[] = {
        {{255, 0, 128}, {329, 255, 255}},
        {{128, 128, 128}, {-1, 0, 128}},
        {{0, 0, 0}, {-1, 0, 0}},
        {{255, 255, 255}, {-1, 0, 255}},
        {{255, 0, 1}, {359, 255, 255}},
        {{0, 128, 255}, {209, 255, 255}},
    };
    for (const auto& c : toHsv) {
        const ColourHsv got = colourHsvOf(c.rgb.r, c.rgb.g, c.rgb.b);
        EXPECT_TRUE(got == c.hsv) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b << " -> " << got.h << ","
                                  << got.s << "," << got.v;
    }
    // The way back is not exact: hue 329 gives blue 255 * 31 / 60 = 131.75, so 132, where the
    // colour that gave 329 above had 128.
    const struct {
        ColourHsv hsv;
        ColourRgb rgb;
    } toRgb[] = {
        {{329, 255, 255}, {255, 0, 132}},
        {{359, 255, 255}, {255, 0, 4}},
        {{360, 255, 255}, {255, 0, 0}},
        {{200, 0, 77}, {77, 77, 77}},
        {{200, 255, 0}, {0, 0, 0}},
        {{209, 255, 255}, {0, 132, 255}},
    };
    for (const auto& c : toRgb) {
        const ColourRgb got = colourRgbOf(c.hsv.h, c.hsv.s, c.hsv.v);
        EXPECT_TRUE(got == c.rgb) << c.hsv.h << " -> " << got.r << "," << got.g << "," << got.b;
    }
    // Hue 360 is hue 0, not an invalid colour.
    EXPECT_EQ(colourFromHsv(360, 255, 255).rgba(), colourFromHsv(0, 255, 255).rgba());
    EXPECT_EQ(colourFromHsv(360, 255, 255).alpha(), 255);
}

TEST(ColourMath, HueStrip)
{
    using namespace huestrip;
    // The figures fit a fraction of (263 - y) / 256, held between 0 and 1. At y 8 that is 255 /
    // 256, so hue 358.59 is cut to 358. A row is worth about 1.4 degrees, which is how 359 gets
    // skipped.
    const struct {
        int y;
        int hue;
        int offset;
    } rows[] = {{-40, 360, 0}, {0, 360, 0}, {7, 360, 0}, {8, 358, 1}, {135, 180, 128}, {262, 1, 255},
        {263, 0, 256}, {300, 0, 256}};
    for (const auto& r : rows) {
        const double f = fractionAt(r.y);
        EXPECT_EQ(hueOf(f), r.hue) << "y " << r.y;
        EXPECT_EQ(markerOffset(f), r.offset) << "y " << r.y;
    }
    // 359 is never reported.
    for (int y = -10; y < 280; ++y)
        EXPECT_NE(hueOf(fractionAt(y)), 359) << y;
    // A hue of 359 can still be set from outside: it lies 256 / 360 = 0.71 rows below the top, cut
    // to 0. A grey's -1 shares the bottom with hue 0.
    const struct {
        int hue;
        int offset;
    } hues[] = {{-1, 256}, {0, 256}, {180, 128}, {359, 0}, {360, 0}};
    for (const auto& h : hues)
        EXPECT_EQ(markerOffset(fractionOfHue(h.hue)), h.offset) << "hue " << h.hue;
    // The triangle's point touches the strip's right edge at the marked row.
    EXPECT_EQ(marker(0, 34), QPolygon({QPoint(25, 7), QPoint(34, 0), QPoint(34, 13)}));
}

TEST(ColourMath, SquareAlphaAndPreview)
{
    // Saturation is x and value is 255 - y, both rounded and held within 0 to 255: y 0.4 gives
    // 254.6, so 255.
    const struct {
        QPointF pos;
        int s;
        int v;
    } square[] = {{{300, -20}, 255, 255}, {{-5, 256}, 0, 0}, {{0, 0}, 0, 255}, {{127.5, 0.4}, 128, 255},
        {{255, 255}, 255, 0}};
    for (const auto& c : square) {
        const QPair<int, int> sv = svsquare::svAt(c.pos);
        EXPECT_EQ(sv.first, c.s) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(sv.second, c.v) << c.pos.x() << "," << c.pos.y();
    }
    EXPECT_EQ(svsquare::markerColour(128), QColor(Qt::white));
    EXPECT_EQ(svsquare::markerColour(129), QColor(Qt::black));
    EXPECT_EQ(svsquare::markerRect(10, 255), QRectF(4, -6, 12, 12));

    const struct {
        int x;
        int alpha;
    } alpha[] = {{-3, 0}, {7, 0}, {8, 0}, {135, 127}, {262, 254}, {263, 255}, {400, 255}};
    for (const auto& c : alpha)
        EXPECT_EQ(alphastrip::alphaAt(c.x), c.alpha) << c.x;
    // The marker for alpha 255 points at x 262, although the pointer there reports 254 and reaches
    // 255 at 263.
    EXPECT_EQ(alphastrip::marker(255, 34), QPolygon({QPoint(262, 25), QPoint(255, 34), QPoint(268, 34)}));

    const QPair<QRect, QRect> halves = previewHalves(166, 68);
    EXPECT_EQ(halves.first, QRect(0, 0, 83, 68));
    EXPECT_EQ(halves.second, QRect(83, 0, 83, 68));
    // 167 / 2 is 83 for both halves, and QRect::right() is left + width - 1, here 83 + 83 - 1.
    EXPECT_EQ(previewHalves(167, 68).second.right(), 165); // the odd column stays unfilled
}
