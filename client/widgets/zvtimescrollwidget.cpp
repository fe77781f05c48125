/*
 * A column of numbers turned by dragging or by the mouse wheel. Both set m_offset, a distance in
 * pixels, and ask for a repaint; paintEvent turns the offset into steps of m_value through
 * stepMotion, asks for another paint after a step, then draws and emits sValueChanged. So a turn
 * changes the value only when the widget is painted.
 */
#include "zvtimescrollwidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

bool ZVTimeScrollWidget::stepMotion(Motion* m, int h, int min, int max, int step)
{
    bool stepped = false;
    // With h = 40, an offset of 45 at value 10 and step 1 gives value 9 and offset 5. pressY moves
    // along by h, so a drag still going on measures from the new place. The h > 0 test keeps a
    // widget without height from stepping at every paint.
    if (h > 0 && m->offset >= h && m->value > min) {
        m->value -= step;
        m->pressY += h;
        m->offset -= h;
        stepped = true;
    } else if (h > 0 && m->offset <= -h && m->value < max) {
        m->value += step;
        m->pressY -= h;
        m->offset += h;
        stepped = true;
    }
    // At either end a part of a step is dropped, so the number rests there until the offset
    // reaches a whole h.
    if (m->value == max || m->value == min)
        m->offset = 0;
    return stepped;
}

int ZVTimeScrollWidget::snapOffset(int offset, int h, int half)
{
    // With h = 40 and half = 20, an offset of 25 snaps to 40, which the next paint takes as a
    // step, and 19 goes back to 0.
    if (offset >= 0)
        return offset >= half ? h : 0;
    return offset <= -half ? -h : 0;
}

QString ZVTimeScrollWidget::valueText(int value)
{
    return value <= 9 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

ZVTimeScrollWidget::ZVTimeScrollWidget(QWidget* parent)
    : QWidget(parent)
{
    if (parent)
        setFixedSize(parent->size());
}

void ZVTimeScrollWidget::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    m_value = qBound(min, m_value, max);
}

void ZVTimeScrollWidget::setValue(int value)
{
    m_value = value;
    update();
}

void ZVTimeScrollWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressY = qRound(event->localPos().y());
}

void ZVTimeScrollWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int y = qRound(event->localPos().y());
    if (m_value == m_min && (y >= m_pressY || m_min == m_max))
        return;
    if (m_value == m_max && y <= m_pressY)
        return;
    const int h = itemHeight();
    m_offset = qBound(-h, y - m_pressY, h);
    update();
}

void ZVTimeScrollWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_offset = snapOffset(m_offset, itemHeight(), height() / (2 * m_count));
    update();
}

void ZVTimeScrollWidget::wheelEvent(QWheelEvent* event)
{
    // Touchpads and fine wheels send parts of a notch; they add up until a
    // whole notch is reached instead of each being cut to nothing. Notches
    // add to a move still pending, bounded by the length of the range.
    m_wheelRest += event->angleDelta().y();
    // One notch is 120 in Qt's angle units: three events of 50 make one notch and leave 30.
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    if (notches == 0)
        return;
    const int span = m_max - m_min;
    const int steps = qBound(-span, m_offset / qMax(1, itemHeight()) + notches, span);
    m_offset = steps * itemHeight();
    update();
}

void ZVTimeScrollWidget::paintEvent(QPaintEvent*)
{
    if (m_min == m_max)
        return;
    Motion motion{m_value, m_offset, m_pressY};
    if (stepMotion(&motion, itemHeight(), m_min, m_max, m_step))
        update();  // at most one step per paint; the next paint takes the next
    m_value = motion.value;
    m_offset = motion.offset;
    m_pressY = motion.pressY;

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPen line(QColor(0x00, 0x92, 0xFF), 1);
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    const int fifth = height() / 5;
    painter.drawLine(0, 2 * fifth, width(), 2 * fifth);
    painter.drawLine(0, 3 * fifth, width(), 3 * fifth);

    const int h = itemHeight();
    drawNumber(painter, m_value, m_offset, 15);
    for (int i = 1; i <= m_count / 2; ++i) {
        // Numbers outside the range are left out, so the column does not run round from max to
        // min.
        if (m_value - i * m_step >= m_min)
            drawNumber(painter, m_value - i * m_step, m_offset - i * h, 15 - 2 * i);
        if (m_value + i * m_step <= m_max)
            drawNumber(painter, m_value + i * m_step, m_offset + i * h, 15 - 2 * i);
    }
    // Sent at each paint that gets here, changed or not, so a receiver must bear repeats.
    emit sValueChanged(m_value);
}

void ZVTimeScrollWidget::drawNumber(QPainter& painter, int value, int offset, int pointSize)
{
    QFont font(QStringLiteral("Helvetica"), pointSize);
    painter.setFont(font);
    // Offset 0 means exactly in the middle, so a number is dark only while it rests there.
    painter.setPen(QColor(offset == 0 ? QStringLiteral("#363636") : QStringLiteral("#8A8A8A")));
    painter.setBrush(Qt::NoBrush);
    const int lineHeight = QFontMetrics(font).height();
    painter.drawText(QRect(0, height() / 2 + offset - lineHeight / 2, width(), lineHeight), Qt::AlignCenter,
                     valueText(value));
}

void fitWheelCaption(QLabel* caption)
{
    // Applies the style first, so that sizeHint measures with the final font.
    caption->ensurePolished();
    caption->setFixedWidth(qMax(30, caption->sizeHint().width()));
}
