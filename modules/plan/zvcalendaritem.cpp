/*
 * Paints one day cell and turns mouse events into signals carrying its date. Setters compare first
 * and ask for a repaint through repaintCell only when a value changed, while hover and mouse
 * handlers call update directly. The cell does not select itself: a press emits clicked, and the
 * selection changes only when someone calls setSelect. paintEvent reads all of this state and
 * sizes everything from the current width and height.
 */
#include "zvcalendaritem.h"

#include <QLocale>
#include <QPainter>

namespace zvplan {

ZVCalendarItem::ZVCalendarItem(QWidget* parent)
    : QWidget(parent)
{
    // The day type crosses queued connections and signal spies.
    qRegisterMetaType<ZVCalendarItem::DayType>("zvplan::ZVCalendarItem::DayType");
}

QSize ZVCalendarItem::sizeHint() const
{
    return QSize(100, 100);
}

QSize ZVCalendarItem::minimumSizeHint() const
{
    return QSize(20, 20);
}

// Counts the request before passing it on. Qt may merge several update() calls into one paint, so
// the count can exceed the number of paints.
void ZVCalendarItem::repaintCell()
{
    ++m_updates;
    update();
}

// Shared by the colour setters; member is the field to change. Writing the same colour again, as a
// reapplied style sheet does, costs no repaint.
void ZVCalendarItem::setColor(QColor& member, const QColor& value)
{
    if (member == value)
        return;
    member = value;
    repaintCell();
}

void ZVCalendarItem::setSelect(bool v)
{
    if (select == v)
        return;
    select = v;
    repaintCell();
}

void ZVCalendarItem::setDate(QDate v)
{
    if (m_date == v)
        return;
    m_date = v;
    repaintCell();
}

void ZVCalendarItem::setHasPlan(bool v)
{
    if (m_hasPlan == v)
        return;
    m_hasPlan = v;
    repaintCell();
}

void ZVCalendarItem::setDayType(ZVCalendarItem::DayType v)
{
    if (m_dayType == v)
        return;
    m_dayType = v;
    repaintCell();
}

void ZVCalendarItem::setBorderColor(QColor c) { setColor(m_borderColor, c); }
void ZVCalendarItem::setWeekColor(QColor c) { setColor(m_weekColor, c); }
void ZVCalendarItem::setCurrentTextColor(QColor c) { setColor(m_currentTextColor, c); }
void ZVCalendarItem::setOtherTextColor(QColor c) { setColor(m_otherTextColor, c); }
void ZVCalendarItem::setSelectTextColor(QColor c) { setColor(m_selectTextColor, c); }
void ZVCalendarItem::setHoverTextColor(QColor c) { setColor(m_hoverTextColor, c); }
void ZVCalendarItem::setCurrentBgColor(QColor c) { setColor(m_currentBgColor, c); }
void ZVCalendarItem::setOtherBgColor(QColor c) { setColor(m_otherBgColor, c); }
void ZVCalendarItem::setSelectBgColor(QColor c) { setColor(m_selectBgColor, c); }
void ZVCalendarItem::setHoverBgColor(QColor c) { setColor(m_hoverBgColor, c); }

// Emits on press, not on release. The signal takes the date by value, so a slot may give this cell
// another date while it runs.
void ZVCalendarItem::mousePressEvent(QMouseEvent*)
{
    emit clicked(m_date, m_dayType);
    update();
}

void ZVCalendarItem::mouseReleaseEvent(QMouseEvent*)
{
    update();
}

// Does not call the base handler, which would treat the second press as another mousePressEvent; a
// double click therefore emits clicked once. The C locale keeps the digits ASCII.
void ZVCalendarItem::mouseDoubleClickEvent(QMouseEvent*)
{
    emit sDoubleClicked(QLocale::c().toString(m_date, QStringLiteral("yyyy-MM-dd")));
}

void ZVCalendarItem::enterEvent(QEvent*)
{
    hover = true;
    update();
}

void ZVCalendarItem::leaveEvent(QEvent*)
{
    hover = false;
    update();
}

// A centred circle 3 pixels short of the nearer edges. A 100 x 100 cell gives r = 47 and the
// rectangle (3, 3, 94, 94).
QRect ZVCalendarItem::discRect(int w, int h)
{
    const int r = std::min(w, h) / 2 - 3;
    return QRect(w / 2 - r, h / 2 - r, 2 * r, 2 * r);
}

// Sits in the upper left. A 100 x 100 cell gives r = 6 and (14, 19, 12, 12); below 15 pixels on
// the shorter side r is 0 and the dot vanishes.
QRect ZVCalendarItem::planMarkRect(int w, int h)
{
    const int r = std::min(w, h) / 15;
    return QRect(w / 5 - r, h / 4 - r, 2 * r, 2 * r);
}

int ZVCalendarItem::dayPixelSize(int w, int h)
{
    // QFont::setPixelSize needs a value above 0, hence the lower bound of 1 for a collapsed cell.
    return std::max(1, std::min(w, h) / 2);
}

void ZVCalendarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const int w = width();
    const int h = height();
    const bool other = m_dayType == DayType_MonthPre || m_dayType == DayType_MonthNext;

    painter.setBrush(other ? m_otherBgColor : m_currentBgColor);
    painter.setPen(QPen(m_borderColor, 1));
    painter.drawRect(0, 0, w, h);

    // Drawn after the background and before the number, so the text stays on top. Selection wins
    // over hover when both hold.
    if (select || hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(select ? m_selectBgColor : m_hoverBgColor);
        painter.drawEllipse(discRect(w, h));
    }

    // The day type picks the base colour, then selection or hover overrides it, so a selected
    // weekend day is drawn in the selection colour.
    QColor text = m_currentTextColor;
    if (other)
        text = m_otherTextColor;
    else if (m_dayType == DayType_WeekEnd)
        text = m_weekColor;
    if (select)
        text = m_selectTextColor;
    else if (hover)
        text = m_hoverTextColor;
    QFont font;
    font.setPixelSize(dayPixelSize(w, h));
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(m_date.day()));

    if (m_hasPlan) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(135, 206, 250));
        painter.drawEllipse(planMarkRect(w, h));
    }
}

} // namespace zvplan
