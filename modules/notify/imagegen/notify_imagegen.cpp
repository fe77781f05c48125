// Draws the pop-up notices' pictures at build time: the logo (a blue disc
// with a white stitch wave and a needle) at 500 and 128 pixels, and the
// close-button pictures (a white cross alone, and on a light and a darker
// red disc).
//   notify_imagegen <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

QPen roundPen(const QColor& c, qreal w)
{
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

bool drawLogo(const QString& path, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 256.0;
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, QColor(0x2F, 0x9C, 0xF0));
    fill.setColorAt(1, QColor(0x3A, 0x4F, 0xD8));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(8 * s, 8 * s, size - 16 * s, size - 16 * s));
    QPainterPath wave;
    wave.moveTo(44 * s, 160 * s);
    wave.cubicTo(90 * s, 100 * s, 140 * s, 220 * s, 212 * s, 140 * s);
    QPen dash = roundPen(Qt::white, 10 * s);
    dash.setDashPattern({1.6, 1.6});
    p.setBrush(Qt::NoBrush);
    p.setPen(dash);
    p.drawPath(wave);
    p.setPen(roundPen(Qt::white, 9 * s));
    p.drawLine(QPointF(128 * s, 44 * s), QPointF(128 * s, 160 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(128 * s, 56 * s), 10 * s, 10 * s);
    p.setBrush(fill);
    p.drawEllipse(QPointF(128 * s, 56 * s), 4 * s, 4 * s);
    p.end();
    return img.save(path);
}

// 20 x 30: an optional disc of 18 pixels in the middle, a white cross on it.
bool drawClose(const QString& path, const QColor& disc)
{
    QImage img(20, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(10, 15);
    if (disc.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(c, 9, 9);
    }
    p.setPen(roundPen(disc.isValid() ? QColor(Qt::white) : QColor(0x99, 0x99, 0x99), 1.8));
    p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
    p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
    p.end();
    return img.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: notify_imagegen <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
        return 1;
    const bool ok = drawLogo(dir.filePath("logo_500_500.png"), 500) && drawLogo(dir.filePath("logo_128_128.png"), 128)
                    && drawClose(dir.filePath("btn_delete_nor.png"), QColor())
                    && drawClose(dir.filePath("btn_delete_hov.png"), QColor(245, 108, 108))
                    && drawClose(dir.filePath("btn_delete_pre.png"), QColor(232, 75, 75));
    return ok ? 0 : 1;
}
