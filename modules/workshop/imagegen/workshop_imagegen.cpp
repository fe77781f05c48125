// Draws the dashboard's pictures at build time: the title band ornament
// (1920 x 98, thin lines along the band, transparent in the middle where
// the title shows through) and the four machine-state discs.
//   workshop_imagegen <output folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

bool drawBanner(const QString& path)
{
    QImage img(1920, 98, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line(0x35, 0xC2, 0xFF);
    // Left and right wings: a base line that bends up towards the middle
    // gap, with a shorter echo line above it and small end marks.
    for (int side = 0; side < 2; ++side) {
        p.save();
        if (side == 1) {
            p.translate(1920, 0);
            p.scale(-1, 1);
        }
        QPainterPath base;
        base.moveTo(0, 90);
        base.lineTo(560, 90);
        base.lineTo(600, 60);
        base.lineTo(700, 60);
        p.setPen(QPen(line, 2));
        p.drawPath(base);
        QColor faint = line;
        faint.setAlpha(110);
        p.setPen(QPen(faint, 1));
        p.drawLine(QPointF(40, 82), QPointF(540, 82));
        for (int i = 0; i < 6; ++i)
            p.fillRect(QRectF(620 + i * 12, 52, 6, 3), line);
        p.restore();
    }
    // A glow under the gap.
    QLinearGradient glow(700, 0, 1220, 0);
    glow.setColorAt(0.0, QColor(0x35, 0xC2, 0xFF, 0));
    glow.setColorAt(0.5, QColor(0x35, 0xC2, 0xFF, 160));
    glow.setColorAt(1.0, QColor(0x35, 0xC2, 0xFF, 0));
    p.fillRect(QRectF(700, 94, 520, 2), glow);
    p.end();
    return img.save(path);
}

bool drawDisc(const QString& path, const QColor& colour)
{
    const int size = 96;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor halo = colour;
    halo.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
    p.setPen(QPen(colour, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 10, size - 20, size - 20));
    QRadialGradient core(size / 2.0, size / 2.0, size / 3.0);
    core.setColorAt(0.0, colour.lighter(140));
    core.setColorAt(1.0, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(core);
    p.drawEllipse(QRectF(22, 22, size - 44, size - 44));
    p.end();
    return img.save(path);
}

// A podium medal, 200 x 200: a ribbon, a disc in the place's colour with a
// ring and the place's number.
bool drawMedal(const QString& path, int place, const QColor& colour)
{
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2D, 0x6C, 0xDF));
    QPolygonF left(QVector<QPointF>{{60, 0}, {95, 0}, {120, 80}, {90, 90}});
    QPolygonF right(QVector<QPointF>{{140, 0}, {105, 0}, {80, 80}, {110, 90}});
    p.drawPolygon(left);
    p.setBrush(QColor(0x1B, 0x4F, 0xB0));
    p.drawPolygon(right);
    QRadialGradient body(85, 105, 80);
    body.setColorAt(0, colour.lighter(150));
    body.setColorAt(1, colour);
    p.setBrush(body);
    p.drawEllipse(QPointF(100, 125), 68, 68);
    p.setPen(QPen(colour.darker(130), 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(100, 125), 52, 52);
    QFont f;
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(48, 73, 104, 104), Qt::AlignCenter, QString::number(place));
    p.end();
    return img.save(path);
}

// The combo box arrow of the plan-order page: a white chevron, 16 x 16.
bool drawDownArrow(const QString& path)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x33, 0x33, 0x33), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF(QVector<QPointF>{{3.5, 6}, {8, 10.5}, {12.5, 6}}));
    p.end();
    return img.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: workshop_imagegen <output folder>\n");
        return 2;
    }
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    // The medals' numbers need fonts, which need the application.
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    bool ok = drawBanner(out.filePath(QStringLiteral("top.png")));
    const struct {
        const char* name;
        QColor colour;
    } discs[] = {
        {"blue.png", QColor(0x0C, 0xCA, 0xF4)},
        {"green.png", QColor(0x31, 0xE7, 0x9C)},
        {"red.png", QColor(0xDF, 0x4A, 0x5F)},
        {"gray.png", QColor(0xC8, 0xC8, 0xC8)},
    };
    for (const auto& d : discs)
        ok = drawDisc(out.filePath(QString::fromLatin1(d.name)), d.colour) && ok;
    ok = drawMedal(out.filePath(QStringLiteral("first.png")), 1, QColor(0xF2, 0xB5, 0x1B)) && ok;
    ok = drawMedal(out.filePath(QStringLiteral("second.png")), 2, QColor(0xA9, 0xB4, 0xC2)) && ok;
    ok = drawMedal(out.filePath(QStringLiteral("third.png")), 3, QColor(0xC9, 0x7B, 0x3C)) && ok;
    ok = drawDownArrow(out.filePath(QStringLiteral("down-arrow.png"))) && ok;
    return ok ? 0 : 1;
}
