// The numbers behind the colour dialog's painted areas and fields, as
// plain functions: the paint and mouse code calls them, and tests can check
// them without a widget. HSV and RGB are QColor's: whole degrees (-1 for a
// grey) and 0-255 components.
#ifndef COLOURMATH_H
#define COLOURMATH_H

#include <QColor>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>

namespace zvplan {

struct ColourRgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const ColourRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct ColourHsv {
    int h = 0;
    int s = 0;
    int v = 0;
    bool operator==(const ColourHsv& o) const { return h == o.h && s == o.s && v == o.v; }
};

// Hex text of a colour, lower case, two digits per component, no "#":
// (255, 0, 128) gives "ff0080".
QString colourHexText(int r, int g, int b);
// The typed hex text read by its length: 1-2 digits are blue, 3 digits
// are doubled (f80 is ff8800), 4 and 5 leave the top digits 0, 6 are
// rrggbb; an empty text and 7 to 12 characters give black.
ColourRgb parseColourHexText(const QString& text);
// The text padded to six digits the way it parses (f80 -> ff8800,
// 80ff -> 0080ff); six or more characters stay as they are.
QString normalisedColourHexText(const QString& text);
// What the hex field lets through: up to six groups of an optional digit
// and an optional lower-case letter a-f.
QString colourHexPattern();

ColourHsv colourHsvOf(int r, int g, int b);
// Hue -1 is a grey and 360 wraps to 0, as QColor takes them.
ColourRgb colourRgbOf(int h, int s, int v);
QColor colourFromHsv(int h, int s, int v);

// The hue strip: 256 pixels of hue from y 7 (360) down to y 263 (0), the
// marker triangle in the 9 pixels right of the 25-pixel-wide strip.
namespace huestrip {
constexpr int kLength = 256;
constexpr int kWidth = 25;
constexpr int kMargin = 7;
// Marker place 0 (bottom) to 1 (top) for a pointer row.
double fractionAt(int y);
// The hue a place reports: 360 * fraction, cut toward zero.
int hueOf(double fraction);
double fractionOfHue(int hue);
// The marker's offset from the top of the strip, 0 to 256.
int markerOffset(double fraction);
// The marker triangle for a widget width.
QPolygon marker(int offset, int width);
} // namespace huestrip

// The saturation-value square: saturation along x, value up y.
namespace svsquare {
constexpr int kSize = 256;
// Pointer position to (saturation, value), each held within 0-255.
QPair<int, int> svAt(const QPointF& pos);
// White over dark colours (value up to 128), black over light ones.
QColor markerColour(int value);
QRectF markerRect(int saturation, int value);
} // namespace svsquare

// The alpha strip: 256 pixels from x 7 (0) to x 263 (255).
namespace alphastrip {
constexpr int kHeight = 25;
constexpr int kLength = 256;
constexpr int kMargin = 7;
int alphaAt(int x);
// The marker triangle under the strip for a widget height.
QPolygon marker(int alpha, int height);
} // namespace alphastrip

// The preview's halves: current colour left, new colour right (an odd
// width leaves the last column to the frame's background).
QPair<QRect, QRect> previewHalves(int width, int height);

} // namespace zvplan

#endif
