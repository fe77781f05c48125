/*
 * Shows a frameless translucent pop-up whose soft shadow is painted beneath the styled panel. The
 * constructor makes the window see-through and gives it its style sheet. At each paint the shadow
 * image is cut into nine slices and stretched to the menu's size, then QMenu paints its own
 * content over it.
 */
#include "zvcustommenu.h"

#include <QImage>
#include <QPainter>

namespace zvoee {

ZVCustomMenu::ZVCustomMenu(QWidget* parent)
    : QMenu(parent)
    , m_styleSheet(QStringLiteral(
          "QMenu {margin:10px; border:1px solid rgb(255,255,255);background:#ffffff;padding:4px;color:#000;"
          "font-size:14px;border-radius:8px;}QMenu::item{background:transparent;border:none;padding-left:34px; "
          "max-width:86px;max-height:34px;min-width:136px;min-height:34px;border-radius:6px;}"
          "QMenu::item:selected{background:rgb(127,127,127);}QMenu::item:pressed{background:rgb(127, 127, 127);}"))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // The 10px margin and the rounded corners of the style sheet lie outside the panel; without
    // this the shadow there would sit on an opaque rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(m_styleSheet);
}

ZVCustomMenu::~ZVCustomMenu() = default;

QPixmap ZVCustomMenu::ninePatchPixmap(const QString& path, int cw, int ch, int w, int h)
{
    const QImage image(path);
    const int pw = image.width();
    const int ph = image.height();
    // A size of 0 or less gives a null pixmap, which is returned before a painter is opened on it.
    // The fill comes before the check so that an unreadable image yields a fully transparent
    // result, not undefined pixels.
    QPixmap out(qMax(w, 0), qMax(h, 0));
    out.fill(Qt::transparent);
    if (out.isNull() || image.isNull())
        return out;

    const int ew = pw - 2 * cw; // edge slices of the source
    const int eh = ph - 2 * ch;
    // For a 200 x 150 result with 10 x 10 corners the edges are 180 and 130 long. A result smaller
    // than two corners gets 0 here: scaled() then returns a null image, which draws nothing, and
    // the corners overlap.
    const int tw = qMax(w - 2 * cw, 0); // edge slices of the result
    const int th = qMax(h - 2 * ch, 0);
    auto cut = [&](int x, int y, int sw, int sh) { return image.copy(x, y, sw, sh); };
    auto scaled = [](const QImage& slice, int sw, int sh) {
        return sw > 0 && sh > 0 ? slice.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation) : QImage();
    };

    QPainter p(&out);
    p.drawImage(0, 0, cut(0, 0, cw, ch));
    p.drawImage(w - cw, 0, cut(pw - cw, 0, cw, ch));
    p.drawImage(0, h - ch, cut(0, ph - ch, cw, ch));
    p.drawImage(w - cw, h - ch, cut(pw - cw, ph - ch, cw, ch));
    p.drawImage(cw, 0, scaled(cut(cw, 0, ew, ch), tw, ch));
    p.drawImage(cw, h - ch, scaled(cut(cw, ph - ch, ew, ch), tw, ch));
    p.drawImage(0, ch, scaled(cut(0, ch, cw, eh), cw, th));
    p.drawImage(w - cw, ch, scaled(cut(pw - cw, ch, cw, eh), cw, th));
    p.drawImage(cw, ch, scaled(cut(cw, ch, ew, eh), tw, th));
    return out;
}

void ZVCustomMenu::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QMenu::paintEvent opens its own: a widget takes
        // one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Built m_shadowWidth taller than the menu, then squeezed into its rectangle: at height
        // 100 a 110-pixel pixmap shrinks to 100.
        const QPixmap shadow = ninePatchPixmap(QStringLiteral(":/image/shadow_10px.png"), m_shadowWidth,
            m_shadowWidth, width(), height() + m_shadowWidth);
        painter.drawPixmap(QRect(0, 0, width(), height()), shadow);
    }
    QMenu::paintEvent(event);
}

} // namespace zvoee
