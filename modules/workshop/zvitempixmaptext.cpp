#include "zvitempixmaptext.h"

#include <QFontMetrics>
#include <QPainter>

namespace zvworkshop {

ZVItemPixmapText::ZVItemPixmapText(QWidget* parent)
    : QWidget(parent)
{
}

void ZVItemPixmapText::setText(const QString& text)
{
    // The state counts are set again every second, mostly unchanged.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ZVItemPixmapText::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void ZVItemPixmapText::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void ZVItemPixmapText::setFontSize(double points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    updateGeometry();
    update();
}

QFont ZVItemPixmapText::textFont() const
{
    QFont f = font();
    f.setPointSize(int(m_fontSize));
    return f;
}

QFont ZVItemPixmapText::shownFont() const
{
    // Longer words (English on a laptop screen) take a smaller size rather
    // than run into the next count or over the dock's frame.
    QFont f = textFont();
    while (f.pointSize() > kSmallestPointSize && QFontMetrics(f).horizontalAdvance(m_text) > width())
        f.setPointSize(f.pointSize() - 1);
    return f;
}

QSize ZVItemPixmapText::minimumSizeHint() const
{
    // The picture may shrink and overlap its neighbours; the text may come
    // down to the smallest size, no further, or a narrow dashboard squeezes
    // the counts into one another.
    QFont f = textFont();
    f.setPointSize(qMin(f.pointSize(), kSmallestPointSize));
    const QFontMetrics fm(f);
    return QSize(fm.horizontalAdvance(m_text), fm.height());
}

QRect ZVItemPixmapText::pictureRect(const QSize& picture, const QSize& item)
{
    const int w = item.width();
    const int q = 3 * item.height() / 4;
    // A picture keeps its own size where it fits, else it is scaled down
    // into the upper three quarters and the item's width: next to the
    // frame of a narrow dock a wider one would run over the frame.
    QSize shown = picture;
    if ((shown.height() > q || shown.width() > w) && q > 0 && w > 0)
        shown = picture.scaled(QSize(w, q), Qt::KeepAspectRatio);
    return QRect(w / 2 - shown.width() / 2, q / 2 - shown.height() / 2, shown.width(), shown.height());
}

void ZVItemPixmapText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    if (!m_pixmap.isNull())
        p.drawPixmap(pictureRect(m_pixmap.size(), size()), m_pixmap);
    const QFont font = shownFont();
    p.setFont(font);
    p.setPen(m_textColor);
    const int tw = QFontMetrics(font).horizontalAdvance(m_text);
    p.drawText(QRect((w - tw) / 2, 3 * h / 4, tw, h / 4), Qt::AlignCenter, m_text);
}

} // namespace zvworkshop
