// Draws the dashboard's images into a folder: the title banner, the menu's
// shadow and the four gauge discs. Run it by hand after changing a picture
// (oeeimagegen <folder>) and commit the PNG files it writes.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Alpha of the shadow by distance from the edge; 128 from 24 pixels in.
const int kShadowAlpha[24] = {0, 0, 1, 2, 4, 6, 10, 15, 21, 29, 38, 48, 59, 69, 80, 90, 99, 107, 113, 118, 122, 124,
    126, 127};

int shadowAlpha(double d)
{
    if (d < 0)
        return 0;
    const int i = int(d);
    return i >= 24 ? 128 : kShadowAlpha[i];
}

// Black, with the alpha profile along the edges; in the corners the
// distance is measured from the corner circle, so they fade further.
QImage shadow(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int dx = qMin(x, w - 1 - x);
            const int dy = qMin(y, h - 1 - y);
            double d;
            if (dx < 24 && dy < 24)
                d = 24 - std::hypot(24 - dx, 24 - dy);
            else
                d = qMin(dx, dy);
            img.setPixel(x, y, qRgba(0, 0, 0, shadowAlpha(d)));
        }
    }
    return img;
}

// A flat banner: two wings of cyan lines at the sides, a thin base line,
// and a clear middle where the title stands.
QImage banner()
{
    const int w = 1920, h = 126;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cyan(2, 217, 253);
    for (int side = 0; side < 2; ++side) {
        p.save();
        if (side == 1) {
            p.translate(w, 0);
            p.scale(-1, 1);
        }
        QLinearGradient fade(0, 0, 660, 0);
        fade.setColorAt(0.0, QColor(2, 217, 253, 40));
        fade.setColorAt(1.0, QColor(2, 217, 253, 200));
        QPainterPath wing;
        wing.moveTo(0, 96);
        wing.lineTo(560, 96);
        wing.lineTo(620, 118);
        wing.lineTo(700, 118);
        p.setPen(QPen(QBrush(fade), 3));
        p.drawPath(wing);
        p.setPen(QPen(QColor(2, 217, 253, 90), 1));
        p.drawLine(QPointF(0, 104), QPointF(540, 104));
        for (int i = 0; i < 6; ++i) {
            const double x = 600 - i * 18;
            QPainterPath tick;
            tick.moveTo(x, 100);
            tick.lineTo(x + 10, 100);
            tick.lineTo(x + 18, 110);
            tick.lineTo(x + 8, 110);
            tick.closeSubpath();
            p.fillPath(tick, QColor(2, 217, 253, 60 + i * 25));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(cyan);
        p.drawEllipse(QPointF(700, 118), 3, 3);
        p.restore();
    }
    QLinearGradient base(0, 0, w, 0);
    base.setColorAt(0.0, QColor(2, 217, 253, 0));
    base.setColorAt(0.5, QColor(2, 217, 253, 180));
    base.setColorAt(1.0, QColor(2, 217, 253, 0));
    p.setPen(QPen(QBrush(base), 2));
    p.drawLine(QPointF(700, 124), QPointF(1220, 124));
    return img;
}

// A glowing disc with faint concentric rings in one hue.
QImage disc(const QColor& hue)
{
    QImage img(200, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(100, 100, 99);
    QColor c = hue;
    c.setAlpha(20);
    glow.setColorAt(0.0, c);
    c.setAlpha(70);
    glow.setColorAt(0.78, c);
    c.setAlpha(150);
    glow.setColorAt(0.92, c);
    c.setAlpha(0);
    glow.setColorAt(1.0, c);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(100, 100), 99, 99);
    p.setBrush(Qt::NoBrush);
    for (int r = 30; r <= 90; r += 15) {
        QColor ring = hue;
        ring.setAlpha(50);
        p.setPen(QPen(ring, 1.2));
        p.drawEllipse(QPointF(100, 100), r, r);
    }
    QColor rim = hue.lighter(130);
    rim.setAlpha(200);
    p.setPen(QPen(rim, 2));
    p.drawEllipse(QPointF(100, 100), 78, 78);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: oeeimagegen <folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        QImage image;
    } images[] = {
        {"oeetop.png", banner()},
        {"shadow_10px.png", shadow(411, 208)},
        {"bgBluePie.png", disc(QColor(77, 206, 247))},
        {"bgGreenPie.png", disc(QColor(88, 239, 206))},
        {"bgRedPie.png", disc(QColor(252, 145, 139))},
        {"bgPurplePie.png", disc(QColor(175, 116, 210))},
    };
    for (const auto& i : images) {
        if (!i.image.save(dir.filePath(QLatin1String(i.name)), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", i.name);
            return 1;
        }
    }
    return 0;
}
