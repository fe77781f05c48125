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
    m_text = text;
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
    m_fontSize = points;
    update();
}

void ZVItemPixmapText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    if (!m_pixmap.isNull()) {
        const int q = 3 * h / 4;
        const int pw = m_pixmap.width();
        const int ph = m_pixmap.height();
        p.drawPixmap(QRect(w / 2 - pw / 2, q / 2 - ph / 2, pw, ph), m_pixmap);
    }
    QFont font = this->font();
    font.setPointSize(int(m_fontSize));
    p.setFont(font);
    p.setPen(m_textColor);
    const int tw = QFontMetrics(font).horizontalAdvance(m_text);
    p.drawText(QRect((w - tw) / 2, 3 * h / 4, tw, h / 4), Qt::AlignCenter, m_text);
}

} // namespace zvworkshop
