/*
 * Keeps its own value and maximum beside those of QProgressBar, so that paintEvent can work out
 * the filled width and lay a gradient over the chunk drawn by the style sheet. The two setters
 * write both copies; a direct call to setValue or setRange moves the base bar but not the overlay.
 */
#include "zvprogressbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

ZVProgressBar::ZVProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setStyleSheet(QStringLiteral("QProgressBar{height:20px;border-radius:10px;}"
                                 "QProgressBar::chunk{border-radius:10px;background-color:#05B8CC;}"));
}

void ZVProgressBar::setProgressValue(int value)
{
    m_value = value;
    setValue(value);
}

void ZVProgressBar::setProgressRange(int maximum)
{
    m_maximum = maximum;
    setRange(0, maximum);
}

void ZVProgressBar::paintEvent(QPaintEvent* event)
{
    QProgressBar::paintEvent(event);
    // A maximum of 0 would divide by zero below.
    if (m_value == 0 || m_maximum <= 0)
        return;
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    // For example, 25 of 100 in a 400 pixel wide rectangle gives 100.
    const double fill = double(m_value) / double(m_maximum) * r.width();
    QLinearGradient gradient(0, 0, fill, r.height());
    gradient.setColorAt(0, QColor(QRgb(QStringLiteral("72edf2").toUInt(nullptr, 16))));
    gradient.setColorAt(1, QColor(QRgb(QStringLiteral("5151e5").toUInt(nullptr, 16))));
    QPainter p(this);
    p.setBrush(gradient);
    p.setOpacity(0.3);
    p.drawRoundedRect(QRectF(r.left(), r.top() + 0.8, int(fill), r.height() - 2.8), 10, 10, Qt::AbsoluteSize);
}
