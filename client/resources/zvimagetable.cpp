// Drawing functions of the client's flat images. Colours: the blue of the
// program's accents (#0092FF), greys for idle buttons, red for closing.
#include "zvimagetable.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

const QColor kAccent(0x00, 0x92, 0xFF);
const QColor kIdle(0x36, 0x36, 0x36);
const QColor kHover(0x1E, 0x90, 0xFF);
const QColor kPressed(0x00, 0x5C, 0xA8);
const QColor kClose(0xE8, 0x11, 0x23);

QPen strokePen(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void cross(QPainter& p, QRectF box, const QColor& colour, qreal width)
{
    p.setPen(strokePen(colour, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

QRectF centred(int w, int h, qreal side)
{
    return QRectF((w - side) / 2.0, (h - side) / 2.0, side, side);
}

// ---- window buttons

void drawClose(QPainter& p, int w, int h)
{
    cross(p, centred(w, h, 10), kIdle, 1.5);
}

void drawCloseHover(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kClose);
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    cross(p, centred(w, h, w * 0.36), Qt::white, w / 12.0);
}

void drawMaximize(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kIdle, 1.5));
    p.drawRect(centred(w, h, 10));
}

void drawMaximizeHover(QPainter& p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 30));
    p.setPen(strokePen(kAccent, 1.5));
    p.drawRect(centred(w, h, 10));
}

void drawMinimize(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kIdle, 1.5));
    p.drawLine(QPointF(w / 2.0 - 5, h / 2.0), QPointF(w / 2.0 + 5, h / 2.0));
}

void drawMinimizeHover(QPainter& p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 30));
    p.setPen(strokePen(kAccent, 1.5));
    p.drawLine(QPointF(w / 2.0 - 5, h / 2.0), QPointF(w / 2.0 + 5, h / 2.0));
}

void restoreShape(QPainter& p, int w, int h, const QColor& colour)
{
    const QRectF back = centred(w, h, 8).translated(2, -2);
    const QRectF front = centred(w, h, 8).translated(-1, 1);
    p.setPen(strokePen(colour, 1.5));
    p.drawLine(back.topLeft(), back.topRight());
    p.drawLine(back.topRight(), back.bottomRight());
    p.drawLine(back.topLeft(), QPointF(back.left(), front.top()));
    p.drawLine(back.bottomRight(), QPointF(front.right(), back.bottom()));
    p.drawRect(front);
}

void drawRestore(QPainter& p, int w, int h)
{
    restoreShape(p, w, h, kIdle);
}

void drawRestoreHover(QPainter& p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 30));
    restoreShape(p, w, h, kAccent);
}

void drawCloudSync(QPainter& p, int w, int h)
{
    const qreal s = w / 48.0;
    QPainterPath cloud;
    cloud.addEllipse(QRectF(6 * s, 18 * s, 18 * s, 18 * s));
    cloud.addEllipse(QRectF(14 * s, 10 * s, 22 * s, 22 * s));
    cloud.addEllipse(QRectF(26 * s, 18 * s, 16 * s, 16 * s));
    cloud.addRect(QRectF(15 * s, 26 * s, 19 * s, 10 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(cloud.simplified());
    // Two arrows turning round: up on the left, down on the right.
    p.setPen(strokePen(Qt::white, 2.5 * s));
    p.drawLine(QPointF(19 * s, 32 * s), QPointF(19 * s, 22 * s));
    p.drawLine(QPointF(19 * s, 22 * s), QPointF(16 * s, 25 * s));
    p.drawLine(QPointF(19 * s, 22 * s), QPointF(22 * s, 25 * s));
    p.drawLine(QPointF(29 * s, 22 * s), QPointF(29 * s, 32 * s));
    p.drawLine(QPointF(29 * s, 32 * s), QPointF(26 * s, 29 * s));
    p.drawLine(QPointF(29 * s, 32 * s), QPointF(32 * s, 29 * s));
    Q_UNUSED(h);
}

// ---- full-screen toggles of the dock title: four corner marks pointing out
// (full screen) or in (back to the dock).

void corners(QPainter& p, int w, int h, bool outward)
{
    p.setPen(strokePen(kIdle, 1.5));
    const qreal m = outward ? 2.5 : 1.5, len = outward ? 4.5 : 4.0;
    const QPointF c[4] = {{m, m}, {w - m, m}, {m, h - m}, {w - m, h - m}};
    const int sx[4] = {1, -1, 1, -1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        // outward: the corner sits at the edge; inward: it sits inside.
        const QPointF at = outward ? c[i] : c[i] + QPointF(sx[i] * len, sy[i] * len);
        const qreal dx = outward ? sx[i] * len : -sx[i] * len;
        const qreal dy = outward ? sy[i] * len : -sy[i] * len;
        p.drawLine(at, at + QPointF(dx, 0));
        p.drawLine(at, at + QPointF(0, dy));
    }
}

void drawFullScreen(QPainter& p, int w, int h)
{
    corners(p, w, h, true);
}

void drawCancelFullScreen(QPainter& p, int w, int h)
{
    corners(p, w, h, false);
}

// ---- the product logo: a blue disc with a white stitch line (a row of
// dashes along a wave) and a needle. Transparent outside the disc, so the busy
// indicator can tell logo pixels from empty ones.

void drawLogo(QPainter& p, int w, int h)
{
    const qreal s = w / 256.0;
    QLinearGradient fill(0, 0, w, h);
    fill.setColorAt(0, QColor(0x3B, 0xB6, 0xFE));
    fill.setColorAt(1, QColor(0x51, 0x51, 0xE5));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(8 * s, 8 * s, w - 16 * s, h - 16 * s));

    QPainterPath wave;
    wave.moveTo(48 * s, 150 * s);
    wave.cubicTo(90 * s, 90 * s, 130 * s, 210 * s, 208 * s, 130 * s);
    QPen dash = strokePen(Qt::white, 10 * s);
    dash.setDashPattern({1.6, 1.6});
    p.setBrush(Qt::NoBrush);
    p.setPen(dash);
    p.drawPath(wave);

    p.setPen(strokePen(Qt::white, 9 * s));
    p.drawLine(QPointF(150 * s, 48 * s), QPointF(150 * s, 150 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(150 * s, 58 * s), 9 * s, 9 * s);
    p.setBrush(fill);
    p.drawEllipse(QPointF(150 * s, 58 * s), 3.5 * s, 3.5 * s);
    Q_UNUSED(h);
}

// ---- date and time fields

void drawCalendar(QPainter& p, int w, int h)
{
    const qreal s = w / 20.0;
    p.setPen(strokePen(kIdle, 1.4 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5 * s, 4 * s, 15 * s, 13.5 * s), 1.5 * s, 1.5 * s);
    p.drawLine(QPointF(2.5 * s, 8 * s), QPointF(17.5 * s, 8 * s));
    p.drawLine(QPointF(6.5 * s, 2 * s), QPointF(6.5 * s, 5.5 * s));
    p.drawLine(QPointF(13.5 * s, 2 * s), QPointF(13.5 * s, 5.5 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF((5 + col * 4) * s, (10 + row * 3.5) * s, 2.2 * s, 2.2 * s));
    Q_UNUSED(h);
}

void chevron(QPainter& p, int w, int h, bool left, const QColor& colour)
{
    const qreal x0 = left ? w * 0.62 : w * 0.38, x1 = left ? w * 0.36 : w * 0.64;
    p.setPen(strokePen(colour, w / 8.0));
    p.drawLine(QPointF(x0, h * 0.2), QPointF(x1, h * 0.5));
    p.drawLine(QPointF(x1, h * 0.5), QPointF(x0, h * 0.8));
}

void drawLeft(QPainter& p, int w, int h) { chevron(p, w, h, true, kIdle); }
void drawLeftHover(QPainter& p, int w, int h) { chevron(p, w, h, true, kHover); }
void drawLeftPressed(QPainter& p, int w, int h) { chevron(p, w, h, true, kPressed); }
void drawRight(QPainter& p, int w, int h) { chevron(p, w, h, false, kIdle); }
void drawRightHover(QPainter& p, int w, int h) { chevron(p, w, h, false, kHover); }
void drawRightPressed(QPainter& p, int w, int h) { chevron(p, w, h, false, kPressed); }

} // namespace

const std::vector<ZVImageRow>& zvImageTable()
{
    static const std::vector<ZVImageRow> table = {
        {"images/onlyLogo.png", 256, 256, drawLogo, false},
        {"images/close.png", 16, 16, drawClose, false},
        {"images/close_hover.png", 40, 40, drawCloseHover, true},
        {"images/maximize.png", 16, 16, drawMaximize, false},
        {"images/maximize_hover.png", 45, 22, drawMaximizeHover, true},
        {"images/minimize.png", 16, 16, drawMinimize, false},
        {"images/minimize_hover.png", 45, 22, drawMinimizeHover, true},
        {"images/restore.png", 16, 16, drawRestore, false},
        {"images/restore_hover.png", 45, 22, drawRestoreHover, true},
        {"images/cloudSync_48.png", 48, 48, drawCloudSync, false},
        {"images/fullscreen.png", 16, 16, drawFullScreen, false},
        {"images/cancelfullscreen.png", 16, 16, drawCancelFullScreen, false},
        {"images/datetimeicon/calendar.png", 20, 20, drawCalendar, false},
        {"images/datetimeicon/left.png", 16, 16, drawLeft, false},
        {"images/datetimeicon/left_hover.png", 16, 16, drawLeftHover, false},
        {"images/datetimeicon/left_pressed.png", 16, 16, drawLeftPressed, false},
        {"images/datetimeicon/right.png", 16, 16, drawRight, false},
        {"images/datetimeicon/right_hover.png", 16, 16, drawRightHover, false},
        {"images/datetimeicon/right_pressed.png", 16, 16, drawRightPressed, false},
    };
    return table;
}
