// Draws the installer's flat pictures into installer/images/. Run by hand
// after changing a drawing: zv_installer_images <images folder>.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

const QColor blue(32, 142, 250), deep(18, 52, 110), cyan(5, 184, 204), white(255, 255, 255);

// Runs draw on a transparent canvas of the given size and writes the result; the ending of name
// selects the file format. False when the file can't be written, for instance because dir does not
// exist: it is not created here.
bool save(const QString& dir, const QString& name, const QSize& size, const std::function<void(QPainter&, QRectF)>& draw)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter must let go of the image before it is saved.
    p.end();
    return img.save(dir + "/" + name);
}

// Both radii come from the width, so the circles stay round in any format. At 724 x 420 the upper
// one has its centre at (615, 84) and radius 217, and the picture's edge cuts it. The positions
// assume that r starts at (0, 0). The painter is left without a pen and with a faint white brush,
// so what is drawn next must set its own.
void backdrop(QPainter& p, const QRectF& r, const QColor& a, const QColor& b)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(r, g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawEllipse(QPointF(r.width() * 0.85, r.height() * 0.2), r.width() * 0.3, r.width() * 0.3);
    p.drawEllipse(QPointF(r.width() * 0.1, r.height() * 0.95), r.width() * 0.25, r.width() * 0.25);
}

// A sewing head on a table: the product's emblem.
void machine(QPainter& p, const QPointF& c, double s, const QColor& color)
{
    // All measures are multiples of s around c: the emblem reaches 1.3 s to either side, 0.6 s up
    // and 0.82 s down. With s = 70 it is 182 px wide and about 99 px high.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath arm;
    arm.addRoundedRect(QRectF(c.x() - s, c.y() - s * 0.6, s * 2, s * 0.45), s * 0.1, s * 0.1);
    arm.addRoundedRect(QRectF(c.x() + s * 0.55, c.y() - s * 0.6, s * 0.45, s * 1.2), s * 0.1, s * 0.1);
    arm.addRect(QRectF(c.x() - s * 0.85, c.y() - s * 0.2, s * 0.12, s * 0.45));
    p.drawPath(arm.simplified());
    // The table's top lies exactly where the column ends, at c.y + 0.6 s, so a translucent colour
    // is not laid on twice there.
    p.drawRoundedRect(QRectF(c.x() - s * 1.3, c.y() + s * 0.6, s * 2.6, s * 0.22), s * 0.05, s * 0.05);
}

// The size is in pixels, not points, so the text keeps its proportion to the picture at any screen
// resolution.
void title(QPainter& p, const QRectF& r, const QString& text, double px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(true);
    p.setFont(f);
    p.setPen(white);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is made, which reads it; the tool then runs
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    // The save call stands right of &=, which does not short-circuit: after a failure the
    // remaining pictures are still drawn, and the exit code is 1.
    ok &= save(dir, "logoTopAnimation.png", {724, 420}, [](QPainter& p, QRectF r) {
        QPainterPath clip;
        clip.addRoundedRect(r, 36, 36);
        // Set before the backdrop, so that the corners outside the 36 px rounding stay
        // transparent.
        p.setClipPath(clip);
        backdrop(p, r, blue, deep);
        machine(p, QPointF(r.width() / 2, r.height() * 0.38), 70, white);
        title(p, QRectF(0, r.height() * 0.66, r.width(), 60), QStringLiteral("ZVIoT"), 48);
    });
    ok &= save(dir, "logoBGM3.png", {718, 507}, [](QPainter& p, QRectF r) {
        backdrop(p, r, QColor(64, 160, 250), deep);
        machine(p, QPointF(r.width() / 2, r.height() * 0.45), 80, QColor(255, 255, 255, 210));
        p.setPen(QPen(QColor(255, 255, 255, 60), 2));
        for (int i = 0; i < 8; ++i)
            p.drawLine(QPointF(0, r.height() * (0.1 + i * 0.12)), QPointF(r.width(), r.height() * (0.02 + i * 0.12)));
    });
    const struct {
        const char* name;
        QColor tone;
        std::function<void(QPainter&, QRectF)> motif;
    } slides[] = {
        {"oee.png", cyan, [](QPainter& p, QRectF r) {
             p.setPen(QPen(white, 24, Qt::SolidLine, Qt::FlatCap));
             // Qt counts arcs in sixteenths of a degree, and negative spans run clockwise: this
             // one goes from twelve o'clock through three quarters to nine o'clock.
             p.drawArc(QRectF(r.center() - QPointF(120, 120), QSizeF(240, 240)), 90 * 16, -270 * 16);
         }},
        {"remote.png", blue, [](QPainter& p, QRectF r) {
             p.setPen(QPen(white, 10));
             // Without this the backdrop's brush would tint the inside of the frame.
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(r.center() - QPointF(170, 110), QSizeF(340, 200)), 12, 12);
             p.drawLine(r.center() + QPointF(-60, 140), r.center() + QPointF(60, 140));
         }},
        {"statistic.png", QColor(80, 90, 220), [](QPainter& p, QRectF r) {
             p.setPen(Qt::NoPen);
             p.setBrush(white);
             for (int i = 0; i < 5; ++i)
                 p.drawRect(QRectF(r.center().x() - 150 + i * 64, r.center().y() + 120 - (i + 1) * 40, 40, (i + 1) * 40));
         }},
        {"log.png", QColor(40, 120, 160), [](QPainter& p, QRectF r) {
             p.setPen(QPen(white, 12, Qt::SolidLine, Qt::RoundCap));
             for (int i = 0; i < 5; ++i)
                 p.drawLine(r.center() + QPointF(-140, -100 + i * 50), r.center() + QPointF(i % 2 ? 80 : 140, -100 + i * 50));
         }},
    };
    for (const auto& s : slides)
        ok &= save(dir, s.name, {878, 556}, [&](QPainter& p, QRectF r) {
            backdrop(p, r, s.tone, deep);
            s.motif(p, r);
        });
    ok &= save(dir, "DKServer.ico", {32, 32}, [](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
        machine(p, r.center(), 9, white);
    });
    const auto glyph = [](bool closeGlyph, bool hover) {
        // Captured by value: the returned function outlives this call's parameters.
        return [=](QPainter& p, QRectF r) {
            if (hover) {
                p.setPen(Qt::NoPen);
                p.setBrush(closeGlyph ? QColor(232, 17, 35) : QColor(255, 255, 255, 70));
                p.drawRect(r);
            }
            p.setPen(QPen(white, 2));
            const QPointF c = r.center();
            if (closeGlyph) {
                p.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
                p.drawLine(c + QPointF(-6, 6), c + QPointF(6, -6));
            } else {
                p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
            }
        };
    };
    ok &= save(dir, "minimize.png", {30, 30}, glyph(false, false));
    ok &= save(dir, "minimize_hover.png", {30, 30}, glyph(false, true));
    ok &= save(dir, "close.png", {30, 30}, glyph(true, false));
    ok &= save(dir, "close_hover.png", {30, 30}, glyph(true, true));
    // The points are fixed for a 12 x 12 canvas, so another size needs new ones.
    ok &= save(dir, "down-arrow.png", {12, 12}, [](QPainter& p, QRectF) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        p.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(11, 3), QPointF(6, 9)}));
    });
    return ok ? 0 : 1;
}
