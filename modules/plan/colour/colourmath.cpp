/*
 * Converts colours between hex text, RGB and HSV, and maps pointer positions on the strips and the
 * square to values and those values to marker shapes. The functions keep no state. Those that take
 * a pointer position clamp it, so a drag past the edge gives the end value, while the marker
 * functions rely on values already in range.
 */
#include "colourmath.h"

#include <QtGlobal>

#include <algorithm>

namespace zvplan {

namespace {

// Text that isn't hex counts as 0 for its own component only, so "zz80ff" still keeps its green
// and blue.
int hexValue(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

// The width of 2 pads but doesn't cut: 5 becomes "05", while 256 would give "100" and a text too
// long.
QString colourHexText(int r, int g, int b)
{
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toLower();
}

ColourRgb parseColourHexText(const QString& t)
{
    ColourRgb c;
    switch (t.size()) {
    case 1:
    case 2:
        c.b = hexValue(t);
        break;
    case 3:
        c.r = hexValue(QString(2, t.at(0)));
        c.g = hexValue(QString(2, t.at(1)));
        c.b = hexValue(QString(2, t.at(2)));
        break;
    case 4:
        c.g = hexValue(t.mid(0, 2));
        c.b = hexValue(t.mid(2, 2));
        break;
    // The single leading digit is red: "12345" reads as 01, 23, 45, the same as its padded form
    // "012345".
    case 5:
        c.r = hexValue(t.mid(0, 1));
        c.g = hexValue(t.mid(1, 2));
        c.b = hexValue(t.mid(3, 2));
        break;
    case 6:
        c.r = hexValue(t.mid(0, 2));
        c.g = hexValue(t.mid(2, 2));
        c.b = hexValue(t.mid(4, 2));
        break;
    default:
        break; // empty, or 7 to 12 characters: black
    }
    return c;
}

QString normalisedColourHexText(const QString& t)
{
    switch (t.size()) {
    case 0:
        return QStringLiteral("000000");
    case 3: {
        QString out;
        for (QChar ch : t)
            out += QString(2, ch);
        return out;
    }
    case 1:
    case 2:
    case 4:
    case 5:
        return QString(6 - t.size(), QLatin1Char('0')) + t;
    default:
        return t;
    }
}

// A group may hold both a digit and a letter, so "1a2b3c4d5e6f" passes with 12 characters; that is
// why longer texts than six reach the parser.
QString colourHexPattern()
{
    return QStringLiteral("(\\d?[a-f]?){0,6}");
}

ColourHsv colourHsvOf(int r, int g, int b)
{
    const QColor c(r, g, b);
    return {c.hue(), c.saturation(), c.value()};
}

QColor colourFromHsv(int h, int s, int v)
{
    QColor c;
    c.setHsv(h, s, v, 255);
    return c;
}

ColourRgb colourRgbOf(int h, int s, int v)
{
    const QColor c = colourFromHsv(h, s, v);
    return {c.red(), c.green(), c.blue()};
}

namespace huestrip {

// Row 135 lies 128 pixels below the margin and gives 0.5, which hueOf turns into 180.
double fractionAt(int y)
{
    const double f = 1.0 - double(y - kMargin) / double(kLength);
    if (f > 1.0)
        return 1.0;
    if (f <= 0.0)
        return 0.0;
    return f;
}

int hueOf(double fraction)
{
    return int(360.0 * fraction);
}

double fractionOfHue(int hue)
{
    return hue / 360.0;
}

int markerOffset(double fraction)
{
    return int(kLength - fraction * kLength);
}

// The tip lies kMargin below the offset, which undoes the margin taken off in fractionAt: row 135
// gives offset 128 and a tip at 135 again.
QPolygon marker(int offset, int width)
{
    return QPolygon({QPoint(kWidth, kMargin + offset), QPoint(width, offset), QPoint(width, offset + 13)});
}

} // namespace huestrip

namespace svsquare {

QPair<int, int> svAt(const QPointF& pos)
{
    const int s = std::clamp(qRound(pos.x()), 0, 255);
    const int v = std::clamp(255 - qRound(pos.y()), 0, 255);
    return qMakePair(s, v);
}

QColor markerColour(int value)
{
    return value < 129 ? QColor(Qt::white) : QColor(Qt::black);
}

// A box of 12 centred on the point, with y turned over because value grows upward.
QRectF markerRect(int saturation, int value)
{
    return QRectF(saturation - 6, (255 - value) - 6, 12, 12);
}

} // namespace svsquare

namespace alphastrip {

// At x 135 the ratio is 0.5 and the result 127, cut from 127.5.
int alphaAt(int x)
{
    const double r = double(x - kMargin) / double(kLength);
    if (r > 1.0)
        return 255;
    if (r > 0.0)
        return int(r * 255);
    return 0;
}

QPolygon marker(int alpha, int height)
{
    return QPolygon({QPoint(kMargin + alpha, kHeight), QPoint(alpha, height), QPoint(alpha + 13, height)});
}

} // namespace alphastrip

QPair<QRect, QRect> previewHalves(int width, int height)
{
    const int half = width / 2;
    return qMakePair(QRect(0, 0, half, height), QRect(half, 0, half, height));
}

} // namespace zvplan
