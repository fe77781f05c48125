// Drawing functions of the client's flat images. Colours: the blue of the
// program's accents (#0092FF), greys for idle buttons, red for closing.
#include "zvimagetable.h"
#include "zvoeeformulas.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <QFont>

namespace {

// Paints the client's icons with QPainter and lists them in one table of path, size, drawing
// function and alias flag. zvImageTable() builds the table on its first call; a caller then runs
// each row's function on a painter over an image of the row's size. The functions keep no state of
// their own, but pen and brush stay set on the painter from one shape to the next, so the order of
// the calls inside a function matters. Many shapes are laid out on a nominal grid and scaled from
// the width, while the window button marks have fixed pixel sizes.
const QColor kAccent(0x00, 0x92, 0xFF);
const QColor kIdle(0x36, 0x36, 0x36);
// Used by the date arrows; the hover pictures of the window buttons take kAccent or kClose
// instead.
const QColor kHover(0x1E, 0x90, 0xFF);
const QColor kPressed(0x00, 0x5C, 0xA8);
// Also the red of the cancel mark, the logout badge, the crossed-out screen and the delete can, so
// a change here reaches those pictures too.
const QColor kClose(0xE8, 0x11, 0x23);

// Round caps and joins let lines that are drawn one by one meet at a shared end point without a
// notch, as in chevron() and tick(). A cap reaches half the width past the end point, so a shape
// near the image edge needs that much room.
QPen strokePen(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws both diagonals of box from corner to corner. It changes the pen and leaves the brush
// alone, so a caller that draws a disc behind the cross has to fill the disc first.
void cross(QPainter& p, QRectF box, const QColor& colour, qreal width)
{
    p.setPen(strokePen(colour, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// The halves stay fractions: a side of 10 in a 45 x 22 image starts at x 17.5 and y 6.
QRectF centred(int w, int h, qreal side)
{
    return QRectF((w - side) / 2.0, (h - side) / 2.0, side, side);
}

// ---- window buttons

void drawClose(QPainter& p, int w, int h)
{
    cross(p, centred(w, h, 10), kIdle, 1.5);
}

// At 40 x 40 the cross box is 14.4 wide and its stroke 3.3, so the mark grows with the disc,
// unlike the fixed 10 pixel cross of drawClose().
void drawCloseHover(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kClose);
    // Inset by one pixel on each side so that the smoothed rim of the disc is not cut off at the
    // image edge.
    p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    cross(p, centred(w, h, w * 0.36), Qt::white, w / 12.0);
}

void drawMaximize(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kIdle, 1.5));
    // No brush is set here: a new painter has none, so the square stays an outline. On a painter
    // with a brush left over it would be filled.
    p.drawRect(centred(w, h, 10));
}

void drawMaximizeHover(QPainter& p, int w, int h)
{
    // Black at alpha 30 of 255, about 12 percent, over the whole image: the button darkens
    // whatever background lies behind it. The mark is drawn afterwards and keeps its full colour.
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 30));
    p.setPen(strokePen(kAccent, 1.5));
    p.drawRect(centred(w, h, 10));
}

void drawMinimize(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kIdle, 1.5));
    // In a 16 x 16 image this runs from (3, 8) to (13, 8), as long as the side of the maximize
    // square.
    p.drawLine(QPointF(w / 2.0 - 5, h / 2.0), QPointF(w / 2.0 + 5, h / 2.0));
}

void drawMinimizeHover(QPainter& p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(0, 0, 0, 30));
    p.setPen(strokePen(kAccent, 1.5));
    p.drawLine(QPointF(w / 2.0 - 5, h / 2.0), QPointF(w / 2.0 + 5, h / 2.0));
}

// Draws two overlapping squares as if the front one were opaque. The background has to stay
// transparent, so the hidden part of the back square is left out instead of being painted over.
void restoreShape(QPainter& p, int w, int h, const QColor& colour)
{
    // In a 16 x 16 image the back square spans (6, 2) to (14, 10) and the front one (3, 5) to (11,
    // 13).
    const QRectF back = centred(w, h, 8).translated(2, -2);
    const QRectF front = centred(w, h, 8).translated(-1, 1);
    p.setPen(strokePen(colour, 1.5));
    p.drawLine(back.topLeft(), back.topRight());
    p.drawLine(back.topRight(), back.bottomRight());
    // The left edge of the back square stops at the top of the front one, (6, 2) to (6, 5) at 16 x
    // 16, and its bottom edge at the front one's right side, (14, 10) to (11, 10). Both ends
    // follow from the two rectangles, so they still meet when the offsets change.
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
    // One unit is a 48th of the width and serves both axes, so the drawing fits a square image
    // only. The cloud spans 6 to 42 units across and 10 to 36 down, which leaves room around the
    // arrows.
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
    // Each arrow is a shaft and two barbs that start from the same tip, here (19, 22); the second
    // one has its tip at (29, 32).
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
    // m is the distance of the corner marks from the image edge, len the length of their arms,
    // both in pixels; they do not scale with the image.
    const qreal m = outward ? 2.5 : 1.5, len = outward ? 4.5 : 4.0;
    const QPointF c[4] = {{m, m}, {w - m, m}, {m, h - m}, {w - m, h - m}};
    // The signs point from each corner towards the middle of the image, in the order of c: top
    // left, top right, bottom left, bottom right.
    const int sx[4] = {1, -1, 1, -1}, sy[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        // outward: the corner sits at the edge; inward: it sits inside.
        const QPointF at = outward ? c[i] : c[i] + QPointF(sx[i] * len, sy[i] * len);
        // First corner at 16 x 16: outward, the mark sits at (2.5, 2.5) with arms to (7, 2.5) and
        // (2.5, 7). Inward, it moves from (1.5, 1.5) to (5.5, 5.5) and the arms run back to (1.5,
        // 5.5) and (5.5, 1.5), hence the reversed sign.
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
    // Laid out on 256 units, so the same code serves the 256 and 128 pixel rows and the smaller
    // disc in drawBanner().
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
    // Dash lengths count in pen widths: 1.6 times 10 units gives 16 on and 16 off. The round caps
    // add 5 units at each end of a dash, so 26 units show white with gaps of 6.
    dash.setDashPattern({1.6, 1.6});
    // Without this the open wave would be filled too, with the disc's gradient still set as the
    // brush.
    p.setBrush(Qt::NoBrush);
    p.setPen(dash);
    p.drawPath(wave);

    p.setPen(strokePen(Qt::white, 9 * s));
    p.drawLine(QPointF(150 * s, 48 * s), QPointF(150 * s, 150 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(150 * s, 58 * s), 9 * s, 9 * s);
    // The needle's eye is painted, not cut out. The gradient has the same coordinates as the
    // disc's, so the spot takes the colour the disc has at that place, and the logo stays opaque
    // there.
    p.setBrush(fill);
    p.drawEllipse(QPointF(150 * s, 58 * s), 3.5 * s, 3.5 * s);
    Q_UNUSED(h);
}

// ---- date and time fields

void drawCalendar(QPainter& p, int w, int h)
{
    // One unit is a 20th of the width, so at the row's 20 x 20 the numbers are pixels.
    const qreal s = w / 20.0;
    p.setPen(strokePen(kIdle, 1.4 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5 * s, 4 * s, 15 * s, 13.5 * s), 1.5 * s, 1.5 * s);
    p.drawLine(QPointF(2.5 * s, 8 * s), QPointF(17.5 * s, 8 * s));
    p.drawLine(QPointF(6.5 * s, 2 * s), QPointF(6.5 * s, 5.5 * s));
    p.drawLine(QPointF(13.5 * s, 2 * s), QPointF(13.5 * s, 5.5 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The day squares start at x 5, 9 and 13 and at y 10 and 13.5. The last one ends at (15.2,
    // 15.7), inside the frame that ends at 17.5 both ways.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF((5 + col * 4) * s, (10 + row * 3.5) * s, 2.2 * s, 2.2 * s));
    Q_UNUSED(h);
}

// The left and right forms mirror each other about the middle, 0.62 against 0.38 and 0.36 against
// 0.64. At 16 x 16 the left one runs from (9.92, 3.2) to its tip at (5.76, 8) and back to (9.92,
// 12.8), with a stroke 2 wide.
void chevron(QPainter& p, int w, int h, bool left, const QColor& colour)
{
    const qreal x0 = left ? w * 0.62 : w * 0.38, x1 = left ? w * 0.36 : w * 0.64;
    p.setPen(strokePen(colour, w / 8.0));
    p.drawLine(QPointF(x0, h * 0.2), QPointF(x1, h * 0.5));
    p.drawLine(QPointF(x1, h * 0.5), QPointF(x0, h * 0.8));
}

// The three states of an arrow differ in colour alone, so the arrow does not shift when a button
// changes its picture.
void drawLeft(QPainter& p, int w, int h) { chevron(p, w, h, true, kIdle); }
void drawLeftHover(QPainter& p, int w, int h) { chevron(p, w, h, true, kHover); }
void drawLeftPressed(QPainter& p, int w, int h) { chevron(p, w, h, true, kPressed); }
void drawRight(QPainter& p, int w, int h) { chevron(p, w, h, false, kIdle); }
void drawRightHover(QPainter& p, int w, int h) { chevron(p, w, h, false, kHover); }
void drawRightPressed(QPainter& p, int w, int h) { chevron(p, w, h, false, kPressed); }

// The drop-down arrow of the log pages' combo boxes: a blue triangle
// pointing down, 10 x 6 pixels in the middle of its 12 x 12 square.
void drawDownArrow(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 154, 224));
    // The triangle's size is fixed. In 12 x 12 its corners are (1, 3), (11, 3) and (6, 9); a
    // larger image only gets wider margins.
    const qreal top = (h - 6) / 2.0;
    const qreal left = (w - 10) / 2.0;
    p.drawPolygon(QPolygonF({QPointF(left, top), QPointF(left + 10, top), QPointF(w / 2.0, top + 6)}));
}

// ---- machine state balls (also the login dialog's server state dots), the banner

// The machine state balls: a shaded ball on a transparent square, light from
// the upper left. The login dialog shows the grey and green ones scaled down
// as its server state dots; the state panel draws all four at 160 x 160.
void stateBall(QPainter& p, int w, int h, const QColor& colour)
{
    const QRectF ball(w * 0.06, h * 0.06, w * 0.88, h * 0.88);
    // Centre and focal point are the same spot, up and left of the ball's middle. Past the
    // gradient's radius the last colour goes on, so the far lower right edge keeps the darkest
    // shade.
    QRadialGradient shade(w * 0.36, h * 0.32, w * 0.62, w * 0.36, h * 0.32);
    shade.setColorAt(0, colour.lighter(175));
    shade.setColorAt(0.45, colour);
    shade.setColorAt(1, colour.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(ball);
    // The highlight's gradient has its centre at that of the ellipse below, (0.38 w, 0.26 h), so
    // the two have to move together. The ellipse is flatter than the gradient's radius: at its top
    // and bottom, 0.16 of 0.26 out, alpha is still about 65 of 255, while at the sides it has
    // nearly faded out.
    QRadialGradient gloss(w * 0.38, h * 0.26, w * 0.26);
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QRectF(w * 0.16, h * 0.1, w * 0.44, h * 0.32));
}

void drawGray(QPainter& p, int w, int h) { stateBall(p, w, h, QColor(0xB4, 0xB8, 0xBE)); }
void drawBlue(QPainter& p, int w, int h) { stateBall(p, w, h, QColor(0x3A, 0x8D, 0xE8)); }
void drawGreen(QPainter& p, int w, int h) { stateBall(p, w, h, QColor(0x2E, 0xB8, 0x4B)); }
void drawRed(QPainter& p, int w, int h) { stateBall(p, w, h, QColor(0xE5, 0x39, 0x35)); }

// ---- group trees: the two other machine state balls, the check marks, the
// account and operator pictures and the remove button.

void drawCircle(QPainter& p, int w, int h)
{
    p.setPen(QPen(QColor(0xA0, 0xA4, 0xAB), w / 12.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(w * 0.12, h * 0.12, w * 0.76, h * 0.76));
}

// Takes the stroke width apart from the size because userBadge() draws the tick in a small badge
// but scales the stroke from the whole image. The tick starts from the painter's origin, so a
// caller must translate to put it elsewhere.
void tick(QPainter& p, int w, int h, const QColor& colour, qreal width)
{
    p.setPen(strokePen(colour, width));
    p.drawLine(QPointF(w * 0.28, h * 0.52), QPointF(w * 0.44, h * 0.68));
    p.drawLine(QPointF(w * 0.44, h * 0.68), QPointF(w * 0.72, h * 0.36));
}

void drawChecked(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0xB8, 0x4B));
    p.drawEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
    tick(p, w, h, Qt::white, w / 10.0);
}

// The same disc as in drawChecked(), so the two marks can replace each other in a tree without a
// jump.
void drawCancel(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kClose);
    p.drawEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
    cross(p, centred(w, h, w * 0.36), Qt::white, w / 10.0);
}

// A head and shoulders in the account blue.
void person(QPainter& p, const QRectF& box, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The width scales both axes, so box is taken as square; in a taller box the figure would stay
    // at the top.
    const qreal s = box.width();
    p.drawEllipse(QRectF(box.x() + s * 0.32, box.y() + s * 0.12, s * 0.36, s * 0.36));
    QPainterPath body;
    body.moveTo(box.x() + s * 0.14, box.y() + s * 0.92);
    // Both control points lie at 0.52, but the curve reaches only a quarter of 0.92 plus three
    // quarters of 0.52, which is 0.62. The head ends at 0.48, so a gap of 0.14 remains as the
    // neck.
    body.cubicTo(box.x() + s * 0.14, box.y() + s * 0.52, box.x() + s * 0.86, box.y() + s * 0.52,
                 box.x() + s * 0.86, box.y() + s * 0.92);
    body.closeSubpath();
    p.drawPath(body);
}

// Puts a round badge over the lower right of the figure: at 64 x 64 the figure's box is 55 wide
// and the badge 29.4, starting at 33.3. The badge comes last because it overlaps the shoulder.
void userBadge(QPainter& p, int w, int h, bool loggedOn)
{
    person(p, QRectF(0, 0, w * 0.86, h * 0.86), QColor(0x4A, 0x6F, 0xA5));
    const QRectF badge(w * 0.52, h * 0.52, w * 0.46, h * 0.46);
    p.setPen(Qt::NoPen);
    p.setBrush(loggedOn ? QColor(0x2E, 0xB8, 0x4B) : kClose);
    p.drawEllipse(badge);
    if (loggedOn) {
        p.save();
        // tick() works from the origin, so the origin moves to the badge's corner, and restore()
        // takes the shift back. The size is cut to whole pixels, 29.44 to 29, which moves the tick
        // by a fraction of a pixel.
        p.translate(badge.topLeft());
        tick(p, int(badge.width()), int(badge.height()), Qt::white, w / 16.0);
        p.restore();
    } else {
        // cross() takes a rectangle, so no shift is needed here. Taking 0.3 off each side leaves
        // the middle 0.4 of the badge, about 11.8 pixels at 64 x 64.
        cross(p, badge.adjusted(badge.width() * 0.3, badge.height() * 0.3, -badge.width() * 0.3,
                                -badge.height() * 0.3),
              Qt::white, w / 16.0);
    }
}

void drawUserLogon(QPainter& p, int w, int h) { userBadge(p, w, h, true); }
void drawUserLogout(QPainter& p, int w, int h) { userBadge(p, w, h, false); }

void drawOperatorUser(QPainter& p, int w, int h)
{
    p.setPen(QPen(QColor(0x00, 0x92, 0xFF), w / 20.0));
    p.setBrush(QColor(0xE3, 0xF2, 0xFD));
    p.drawEllipse(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92));
    p.save();
    QPainterPath clip;
    clip.addEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
    // The clip's radius of 0.44 w lies close to the ring's inner edge, 0.46 w less half the w / 20
    // stroke, or 0.435 w. The figure therefore cannot spill past the ring if its box is enlarged.
    // restore() lifts the clip.
    p.setClipPath(clip);
    person(p, QRectF(w * 0.14, h * 0.16, w * 0.72, h * 0.72), QColor(0x00, 0x6C, 0xC0));
    p.restore();
}

// The logo disc at the left, the product's word mark beside it.
void drawBanner(QPainter& p, int w, int h)
{
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    // For the 600 x 160 row this gives a disc of 136, placed at x 40 to 176 and y 12 to 148. The
    // height must be above 24, or no disc is left.
    const int side = h - 24;
    p.save();
    p.translate(40, 12);
    drawLogo(p, side, side);
    p.restore();
    // If this font is not installed, Qt picks another one, so the word mark depends on the machine
    // that draws the images.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Whole-number division: 160 * 34 / 100 gives 54 pixels.
    font.setPixelSize(h * 34 / 100);
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 110);
    p.setFont(font);
    p.setPen(kAccent);
    // Starts 20 pixels to the right of the disc, at x 196 for a height of 160, and ends 20 before
    // the right edge. With the text aligned to the bottom, the letters stand just above the dashed
    // line at 0.72 h.
    const QRectF text(60 + side, 0, w - side - 80, h * 0.62);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ZORVAN"));
    QPen dash = strokePen(QColor(0x51, 0x51, 0xE5), h / 40.0);
    // In pen widths again: with a pen of 4 pixels the dashes are 12 long and 8 apart, and the
    // round caps narrow the gaps to 4.
    dash.setDashPattern({3, 2});
    p.setPen(dash);
    p.drawLine(QPointF(62 + side, h * 0.72), QPointF(w - 40, h * 0.72));
}

// ---- the work area's tool buttons: one stroke colour, 48 px drawn for 24

void toolPen(QPainter& p, int w)
{
    // At 48 pixels the stroke is about 3.4 wide, so about 1.7 is left when the picture is shown at
    // 24. The empty brush keeps the shapes drawn after it as outlines.
    p.setPen(strokePen(kAccent, w / 14.0));
    p.setBrush(Qt::NoBrush);
}

void drawMachineIcon(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawLine(QPointF(8 * s, 40 * s), QPointF(42 * s, 40 * s));
    // Bar heights in units, drawn upwards from y 36: y grows downwards, so the tops are at 22, 10,
    // 16 and 4.
    const qreal bars[] = {14, 26, 20, 32};
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF((12 + i * 8) * s, 36 * s), QPointF((12 + i * 8) * s, (36 - bars[i]) * s));
    Q_UNUSED(h);
}

void drawLogQuery(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawRoundedRect(QRectF(8 * s, 6 * s, 24 * s, 32 * s), 3 * s, 3 * s);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(13 * s, (14 + i * 7) * s), QPointF(27 * s, (14 + i * 7) * s));
    p.drawEllipse(QPointF(33 * s, 33 * s), 7 * s, 7 * s);
    // The handle starts on the rim of the lens: (38, 38) lies 5 units right of and below the
    // centre, about 7.1 away, against a radius of 7.
    p.drawLine(QPointF(38 * s, 38 * s), QPointF(44 * s, 44 * s));
    Q_UNUSED(h);
}

// Uses the pen and brush the caller has set, so toolPen() must run first. Two icons share this
// outline and add their own sign on top.
void folder(QPainter& p, qreal s)
{
    QPainterPath path;
    path.moveTo(6 * s, 12 * s);
    path.lineTo(18 * s, 12 * s);
    path.lineTo(22 * s, 16 * s);
    path.lineTo(42 * s, 16 * s);
    path.lineTo(42 * s, 38 * s);
    path.lineTo(6 * s, 38 * s);
    path.closeSubpath();
    p.drawPath(path);
}

void drawFileManager(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    folder(p, s);
    p.drawLine(QPointF(6 * s, 22 * s), QPointF(42 * s, 22 * s));
    Q_UNUSED(h);
}

void drawFileForDownload(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    folder(p, s);
    // Out to several machines: three arrows fanning out.
    p.drawLine(QPointF(16 * s, 30 * s), QPointF(24 * s, 22 * s));
    p.drawLine(QPointF(24 * s, 22 * s), QPointF(32 * s, 30 * s));
    p.drawLine(QPointF(24 * s, 22 * s), QPointF(24 * s, 34 * s));
    Q_UNUSED(h);
}

// A screen on its stand; the remote page's mode buttons draw their sign
// inside it.
void screen(QPainter& p, qreal s)
{
    // The screen's middle is (24, 20); the signs of drawRemote() and drawRemoteClose() are centred
    // there and have to move with it.
    p.drawRoundedRect(QRectF(6 * s, 8 * s, 36 * s, 24 * s), 2 * s, 2 * s);
    // The post ends at 39 and the foot lies at 40; the width of the strokes closes that gap.
    p.drawLine(QPointF(24 * s, 32 * s), QPointF(24 * s, 39 * s));
    p.drawLine(QPointF(15 * s, 40 * s), QPointF(33 * s, 40 * s));
}

void drawRemote(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    screen(p, s);
    p.drawEllipse(QPointF(24 * s, 20 * s), 4 * s, 4 * s);
    Q_UNUSED(h);
}

// Operating the machine's screen: a pointer on it.
void drawRemoteControl(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    screen(p, s);
    QPainterPath pointer;
    pointer.moveTo(20 * s, 12 * s);
    pointer.lineTo(31 * s, 23 * s);
    pointer.lineTo(25.5 * s, 23.5 * s);
    pointer.lineTo(28.5 * s, 29 * s);
    pointer.lineTo(25.5 * s, 30.5 * s);
    pointer.lineTo(22.5 * s, 25 * s);
    pointer.lineTo(20 * s, 28 * s);
    pointer.closeSubpath();
    // The pointer is filled and outlined in the same colour. The pen is thinner than the screen's,
    // w / 24 instead of w / 14, because the outline widens the shape by half its width all round.
    p.setPen(strokePen(kAccent, w / 24.0));
    p.setBrush(kAccent);
    p.drawPath(pointer);
    Q_UNUSED(h);
}

// Leaving the machine's screen: the screen crossed out in red.
void drawRemoteClose(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    screen(p, s);
    cross(p, QRectF(19 * s, 15 * s, 10 * s, 10 * s), kClose, w / 14.0);
    Q_UNUSED(h);
}

// ---- transfer task buttons (flat glyphs on 24 x 24)

void drawTaskStart(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3C, 0xB3, 0x71));
    QPainterPath path;
    // At 24 x 24 the corners are (7.2, 4.8), (19.2, 12) and (7.2, 19.2).
    path.moveTo(w * 0.30, h * 0.20);
    path.lineTo(w * 0.80, h * 0.50);
    path.lineTo(w * 0.30, h * 0.80);
    path.closeSubpath();
    p.drawPath(path);
}

void drawTaskPause(QPainter& p, int w, int h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The bars lie evenly about the middle, 0.25 to 0.42 and 0.58 to 0.75 of the width. The corner
    // radius is in pixels and does not scale.
    p.drawRoundedRect(QRectF(w * 0.25, h * 0.20, w * 0.17, h * 0.60), 1.5, 1.5);
    p.drawRoundedRect(QRectF(w * 0.58, h * 0.20, w * 0.17, h * 0.60), 1.5, 1.5);
}

void drawTaskRepeat(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kAccent, w / 10.0));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(w * 0.22, h * 0.22, w * 0.56, h * 0.56);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 60 degrees and sweeps 300 to end at three o'clock, which leaves the upper right
    // open.
    p.drawArc(ring, 60 * 16, 300 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    QPainterPath head;
    // The head sits on the arc's start at 60 degrees, about (0.64 w, 0.26 h). A change of the
    // start angle or of the ring means moving these three points as well.
    head.moveTo(w * 0.58, h * 0.08);
    head.lineTo(w * 0.80, h * 0.24);
    head.lineTo(w * 0.55, h * 0.34);
    head.closeSubpath();
    p.drawPath(head);
}

void drawTaskDelete(QPainter& p, int w, int h)
{
    p.setPen(strokePen(kClose, w / 12.0));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(w * 0.20, h * 0.25), QPointF(w * 0.80, h * 0.25));
    // The short line is the handle above the lid; the body below starts at 0.32 h, which leaves
    // the lid apart from it.
    p.drawLine(QPointF(w * 0.40, h * 0.15), QPointF(w * 0.60, h * 0.15));
    p.drawRoundedRect(QRectF(w * 0.28, h * 0.32, w * 0.44, h * 0.54), 1.5, 1.5);
    p.drawLine(QPointF(w * 0.43, h * 0.45), QPointF(w * 0.43, h * 0.74));
    p.drawLine(QPointF(w * 0.57, h * 0.45), QPointF(w * 0.57, h * 0.74));
}

void drawPanel(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    // Four tiles of 16 units with a margin of 6 and a gap of 4, which adds up to 48. The stroke of
    // 3.4 takes up nearly all of the gap, so larger tiles or a thicker pen would make them run
    // together.
    p.drawRoundedRect(QRectF(6 * s, 6 * s, 16 * s, 16 * s), 2 * s, 2 * s);
    p.drawRoundedRect(QRectF(26 * s, 6 * s, 16 * s, 16 * s), 2 * s, 2 * s);
    p.drawRoundedRect(QRectF(6 * s, 26 * s, 16 * s, 16 * s), 2 * s, 2 * s);
    p.drawRoundedRect(QRectF(26 * s, 26 * s, 16 * s, 16 * s), 2 * s, 2 * s);
    Q_UNUSED(h);
}

void drawGroup(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawEllipse(QPointF(18 * s, 16 * s), 6 * s, 6 * s);
    // Half an ellipse, from three o'clock over the top to nine. The shoulders of both figures end
    // at y 36, the middle of their rectangles (26 + 10 and 28 + 8), and each pair is centred below
    // its head at x 18 and 33.
    p.drawArc(QRectF(6 * s, 26 * s, 24 * s, 20 * s), 0, 180 * 16);
    p.drawEllipse(QPointF(33 * s, 18 * s), 5 * s, 5 * s);
    p.drawArc(QRectF(24 * s, 28 * s, 18 * s, 16 * s), 0, 180 * 16);
    Q_UNUSED(h);
}

void drawOee(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawArc(QRectF(6 * s, 10 * s, 36 * s, 36 * s), 0, 180 * 16);
    // The needle starts at the centre of the dial's arc, (24, 28), and is about 14 units long, so
    // it ends inside the radius of 18.
    p.drawLine(QPointF(24 * s, 28 * s), QPointF(34 * s, 18 * s));
    p.drawLine(QPointF(6 * s, 38 * s), QPointF(42 * s, 38 * s));
    Q_UNUSED(h);
}

void drawPlanLogo(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawRoundedRect(QRectF(8 * s, 8 * s, 32 * s, 34 * s), 3 * s, 3 * s);
    // The clip lies 3 units above the sheet's top edge; the check mark and the line below it stay
    // inside the sheet.
    p.drawLine(QPointF(18 * s, 5 * s), QPointF(30 * s, 5 * s));
    p.drawLine(QPointF(14 * s, 20 * s), QPointF(18 * s, 24 * s));
    p.drawLine(QPointF(18 * s, 24 * s), QPointF(24 * s, 16 * s));
    p.drawLine(QPointF(14 * s, 32 * s), QPointF(34 * s, 32 * s));
    Q_UNUSED(h);
}

void drawPermission(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    QPainterPath shield;
    shield.moveTo(24 * s, 5 * s);
    shield.lineTo(40 * s, 11 * s);
    // The two curves mirror each other about x 24, with 40 against 8 and 34 against 14, the second
    // one running back upwards. A change to one needs the mirrored change in the other, or the
    // shield turns lopsided.
    shield.cubicTo(40 * s, 28 * s, 34 * s, 38 * s, 24 * s, 44 * s);
    shield.cubicTo(14 * s, 38 * s, 8 * s, 28 * s, 8 * s, 11 * s);
    shield.closeSubpath();
    p.drawPath(shield);
    p.drawLine(QPointF(17 * s, 24 * s), QPointF(22 * s, 29 * s));
    p.drawLine(QPointF(22 * s, 29 * s), QPointF(31 * s, 19 * s));
    Q_UNUSED(h);
}

void drawUpgrade(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawEllipse(QRectF(6 * s, 6 * s, 36 * s, 36 * s));
    p.drawLine(QPointF(24 * s, 34 * s), QPointF(24 * s, 14 * s));
    // Both barbs end at the shaft's tip, (24, 14), so the three lines have to move together.
    p.drawLine(QPointF(16 * s, 22 * s), QPointF(24 * s, 14 * s));
    p.drawLine(QPointF(32 * s, 22 * s), QPointF(24 * s, 14 * s));
    Q_UNUSED(h);
}

void drawLanguage(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    p.drawEllipse(QRectF(6 * s, 6 * s, 36 * s, 36 * s));
    p.drawEllipse(QRectF(16 * s, 6 * s, 16 * s, 36 * s));
    p.drawLine(QPointF(6 * s, 24 * s), QPointF(42 * s, 24 * s));
    // These parallels lie 9 units from the middle of a circle of radius 18, where it is about 15.6
    // wide to each side. Ending them at 9 and 39, 15 to each side, makes them meet the rim without
    // sticking out.
    p.drawLine(QPointF(9 * s, 15 * s), QPointF(39 * s, 15 * s));
    p.drawLine(QPointF(9 * s, 33 * s), QPointF(39 * s, 33 * s));
    Q_UNUSED(h);
}

void drawLogOff(QPainter& p, int w, int h)
{
    toolPen(p, w);
    const qreal s = w / 48.0;
    // Starts at 125 degrees and sweeps 290 to end at 415, which is 55. The gap of 70 degrees is
    // centred on the top, where the upright line passes through it.
    p.drawArc(QRectF(8 * s, 9 * s, 32 * s, 32 * s), 125 * 16, 290 * 16);
    p.drawLine(QPointF(24 * s, 5 * s), QPointF(24 * s, 22 * s));
    Q_UNUSED(h);
}

// The OEE table's two formulas, with the source texts.
void drawOeeFunction(QPainter& p, int w, int h)
{
    // This row takes its size from kZVOeeFormulaWidth and kZVOeeFormulaHeight, not from literal
    // numbers, so a change of those constants also resizes this picture.
    zvDrawOeeFormulas(p, w, h, zvOeeFormulaSourceTexts());
}

} // namespace

// The table is a local static, built on the first call, so the returned reference stays valid
// until the program ends. Each path must be unique, since a second row with the same path would
// overwrite the first one's file. A row with the last field true must end in a four-character
// extension, which the generator cuts off for the extra alias. Functions that scale from the width
// alone need a square size here.
const std::vector<ZVImageRow>& zvImageTable()
{
    static const std::vector<ZVImageRow> table = {
        {"images/onlyLogo.png", 256, 256, drawLogo, false},
        {"images/gray.png", 128, 128, drawGray, false},
        {"images/blue.png", 128, 128, drawBlue, false},
        {"images/green.png", 128, 128, drawGreen, false},
        {"images/red.png", 128, 128, drawRed, false},
        {"images/circle.png", 24, 24, drawCircle, false},
        {"images/checked.png", 24, 24, drawChecked, false},
        {"images/cancel.png", 24, 24, drawCancel, false},
        {"images/userlogon.png", 64, 64, drawUserLogon, false},
        {"images/userlogout.png", 64, 64, drawUserLogout, false},
        {"images/operatorUser.png", 452, 452, drawOperatorUser, false},
        {"images/logo.png", 600, 160, drawBanner, false},
        {"images/DKManager.png", 128, 128, drawLogo, false},
        {"images/machineIcon.png", 48, 48, drawMachineIcon, false},
        {"images/logQuery.png", 48, 48, drawLogQuery, false},
        {"images/fileManager.png", 48, 48, drawFileManager, false},
        {"images/fileForDownload.png", 48, 48, drawFileForDownload, false},
        {"images/remote.png", 48, 48, drawRemote, false},
        {"images/remoteControl.png", 48, 48, drawRemoteControl, false},
        {"images/remoteClose.png", 48, 48, drawRemoteClose, false},
        {"images/start.png", 24, 24, drawTaskStart, false},
        {"images/pause.png", 24, 24, drawTaskPause, false},
        {"images/repeat.png", 24, 24, drawTaskRepeat, false},
        {"images/delete.png", 24, 24, drawTaskDelete, false},
        {"images/panel.png", 48, 48, drawPanel, false},
        {"images/group.png", 48, 48, drawGroup, false},
        {"images/oee.png", 48, 48, drawOee, false},
        {"images/planLogo.png", 48, 48, drawPlanLogo, false},
        {"images/permission.png", 48, 48, drawPermission, false},
        {"images/upgrade.png", 48, 48, drawUpgrade, false},
        {"images/language.png", 48, 48, drawLanguage, false},
        {"images/LogOff.png", 48, 48, drawLogOff, false},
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
        {"images/oeefunction.png", kZVOeeFormulaWidth, kZVOeeFormulaHeight, drawOeeFunction, false},
        {"images/datetimeicon/left.png", 16, 16, drawLeft, false},
        {"images/datetimeicon/left_hover.png", 16, 16, drawLeftHover, false},
        {"images/datetimeicon/left_pressed.png", 16, 16, drawLeftPressed, false},
        {"images/datetimeicon/right.png", 16, 16, drawRight, false},
        {"images/datetimeicon/right_hover.png", 16, 16, drawRightHover, false},
        {"images/datetimeicon/right_pressed.png", 16, 16, drawRightPressed, false},
        {"images/down-arrow.png", 12, 12, drawDownArrow, true},
    };
    return table;
}
