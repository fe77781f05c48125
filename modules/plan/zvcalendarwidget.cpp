/*
 * Shows a month as 42 day cells in six rows, with a date field and buttons for stepping by month
 * or year. m_date is the one shared state: it is both the selected day and the month on display.
 * Most changes set it and call initDate, which refills the cells and ends in dayChanged, where the
 * selection is marked and the signals go out; a click within the shown month goes to dayChanged
 * directly. The date field is written with its signals blocked, so that an update from here does
 * not come back as user input.
 */
#include "zvcalendarwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include "zvdatetimeedit.h"

namespace zvplan {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Both ends are included.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

} // namespace

ZVCalendarWidget::ZVCalendarWidget(QWidget* parent)
    : QWidget(parent)
    , m_date(QDate::currentDate())
{
    // The order matters: initDate indexes the 42 cells that initWidget creates. Its signals go out
    // during construction, before a caller can have connected to them.
    initWidget();
    initStyle();
    initDate();
}

ZVCalendarWidget::~ZVCalendarWidget() = default;

QSize ZVCalendarWidget::sizeHint() const
{
    return QSize(600, 500);
}

QSize ZVCalendarWidget::minimumSizeHint() const
{
    return QSize(200, 150);
}

// Widgets are created without a parent and get one when their layout is attached or when they are
// added to it. The style sheet selects the grid's frame by the object name "widgetBody", so that
// name must match the rule in initStyle.
void ZVCalendarWidget::initWidget()
{
    setObjectName(QStringLiteral("ZVCalendarWidget"));
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("widgetTop"));
    top->setMinimumHeight(35);
    auto makeButton = [](const char* name, QSizePolicy::Policy h, const QString& text) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(35);
        b->setSizePolicy(h, QSizePolicy::Expanding);
        b->setText(text);
        return b;
    };
    const QString back = QStringLiteral("←");
    const QString forward = QStringLiteral("→");
    QToolButton* prevYear = makeButton("btnPrevYear", QSizePolicy::Minimum, back);
    QToolButton* prevMonth = makeButton("btnPrevMonth", QSizePolicy::Preferred, back);
    QToolButton* nextMonth = makeButton("btnNextMonth", QSizePolicy::Preferred, forward);
    QToolButton* nextYear = makeButton("btnNextYear", QSizePolicy::Minimum, forward);

    dateTimeEdit = new ZVDateTimeEdit(nullptr);
    dateTimeEdit->setBlackBorder();
    connect(dateTimeEdit, &ZVDateTimeEdit::sDateTimeChanged, this, &ZVCalendarWidget::dateFieldChanged);
    dateTimeEdit->setTimeVisible(false);
    {
        // The field is already connected to dateFieldChanged, which must not run while the grid
        // has no cells.
        const QSignalBlocker block(dateTimeEdit);
        dateTimeEdit->setDate(QDate::currentDate());
    }
    auto* spacer1 = new QWidget;
    spacer1->setFixedWidth(5);
    auto* spacer2 = new QWidget;
    spacer2->setFixedWidth(5);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 9);
    topLayout->addWidget(prevYear);
    topLayout->addWidget(prevMonth);
    topLayout->addWidget(spacer1);
    topLayout->addWidget(dateTimeEdit);
    topLayout->addWidget(spacer2);
    topLayout->addWidget(nextMonth);
    topLayout->addWidget(nextYear);

    auto* week = new QWidget;
    week->setObjectName(QStringLiteral("widgetWeek"));
    week->setMinimumHeight(30);
    auto* weekLayout = new QHBoxLayout(week);
    weekLayout->setContentsMargins(0, 0, 0, 0);
    weekLayout->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        weekLayout->addWidget(label);
        weekLabels.append(label);
    }
    // The labels have no text until now, so this has to come after the loop that creates them.
    retranslate();

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("widgetBody"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Cell i sits in row i / 7 and column i % 7: cell 16 is in row 2, column 2. Items are appended
    // in the same order, and the index arithmetic in initDate and dayChanged depends on it. Column
    // 0 is Sunday.
    for (int i = 0; i < 42; ++i) {
        auto* cell = new ZVCalendarItem;
        grid->addWidget(cell, i / 7, i % 7);
        connect(cell, &ZVCalendarItem::clicked, this, &ZVCalendarWidget::itemClicked);
        items.append(cell);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(week);
    // The stretch factor gives the grid any extra height, while the top row and weekday row keep
    // theirs.
    layout->addWidget(body, 1);

    connect(prevYear, &QToolButton::clicked, this, &ZVCalendarWidget::showPreviousYear);
    connect(nextYear, &QToolButton::clicked, this, &ZVCalendarWidget::showNextYear);
    connect(prevMonth, &QToolButton::clicked, this, &ZVCalendarWidget::showPreviousMonth);
    connect(nextMonth, &QToolButton::clicked, this, &ZVCalendarWidget::showNextMonth);
}

// The cells are namespaced, and Qt's style sheets write a namespaced class
// with "--" for "::": the bare class name would select nothing.
void ZVCalendarWidget::initStyle()
{
    // Template for one colour rule: %1 is the cell's property name and %2 the colour. Each rule
    // ends up calling the matching setter of every cell.
    const QString cell = QStringLiteral("zvplan--ZVCalendarItem{qproperty-%1:%2;}");
    QStringList rules;
    rules << QStringLiteral("QLabel{background:%1;color:%2;}").arg(weekBgColor.name(), weekTextColor.name())
          << QStringLiteral("QWidget#widgetBody{border:1px solid %1;}").arg(borderColor.name())
          << QStringLiteral("QToolButton{padding:0px; background:none;border:none;border-radius:5px;}")
          << QStringLiteral("QToolButton:hover{background:#16A085;color:#FFFFFF;}")
          << QStringLiteral("QPushButton{background:#16A085;color:#FFFFFF;border-radius:5px;}")
          << cell.arg(QStringLiteral("borderColor"), borderColor.name())
          << cell.arg(QStringLiteral("weekColor"), weekColor.name())
          << cell.arg(QStringLiteral("currentTextColor"), currentTextColor.name())
          << cell.arg(QStringLiteral("otherTextColor"), otherTextColor.name())
          << cell.arg(QStringLiteral("selectTextColor"), selectTextColor.name())
          << cell.arg(QStringLiteral("hoverTextColor"), hoverTextColor.name())
          << cell.arg(QStringLiteral("currentBgColor"), currentBgColor.name())
          << cell.arg(QStringLiteral("otherBgColor"), otherBgColor.name())
          << cell.arg(QStringLiteral("selectBgColor"), selectBgColor.name())
          << cell.arg(QStringLiteral("hoverBgColor"), hoverBgColor.name());
    // Replaces the whole sheet, so every rule has to be in the list each time. The sheet also
    // reaches the child widgets, which is how the cells get their colours.
    setStyleSheet(rules.join(QString()));
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool ZVCalendarWidget::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int ZVCalendarWidget::daysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    // Covers the four 30-day months, and also any number outside 1 to 12; callers pass a real
    // month.
    default:
        return 30;
    }
}

// Days of the year that precede the month's first day. March 2024 gives 59 + 1 = 60. January and
// numbers outside 1 to 12 give 0, which also keeps the table index in range.
int ZVCalendarWidget::daysBeforeMonth(int year, int month)
{
    static const int before[] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 2 || month > 12)
        return 0;
    return before[month] + (month > 2 && isLeapYear(year) ? 1 : 0);
}

// Weekday of the month's first day, 0 for Sunday to 6 for Saturday. The first term is the weekday
// of 1 January. For March 2024: 2024 + 505 - 20 + 5 = 2514, which leaves 1 (a Monday), and (1 +
// 60) % 7 = 5, a Friday.
int ZVCalendarWidget::firstWeekday(int year, int month)
{
    const int y = year - 1;
    return ((year + y / 4 - y / 100 + y / 400) % 7 + daysBeforeMonth(year, month)) % 7;
}

// Refills all cells from m_date, then selects its day. Because it ends in dayChanged, every call
// emits clicked and selectionChanged, also when only the plan dates changed.
void ZVCalendarWidget::initDate()
{
    const int Y = m_date.year();
    const int M = m_date.month();
    if (dateTimeEdit) {
        const QSignalBlocker block(dateTimeEdit);
        dateTimeEdit->setDate(m_date);
    }
    const int w = firstWeekday(Y, M);
    const int n = daysInMonth(Y, M);
    // L is the number of leading cells taken by the previous month. A month that starts on Sunday
    // gets a full row of them, so the previous month can always be reached by a click. L + n is at
    // most 38, so the next month always has cells too.
    const int L = w > 0 ? w : 7;
    // January borrows from December of the year before; December runs on into January of the next.
    const int PY = M == 1 ? Y - 1 : Y;
    const int PM = M == 1 ? 12 : M - 1;
    const int p = daysInMonth(PY, PM);
    const int NY = M == 12 ? Y + 1 : Y;
    const int NM = M == 12 ? 1 : M + 1;
    for (int i = 0; i < 42; ++i) {
        QDate d;
        ZVCalendarItem::DayType type;
        if (i < L) {
            // March 2024 has L = 5 and p = 29, so cell 0 is 29 - 5 + 1 = 25 February, cell 5 is 1
            // March and cell 36 is 1 April.
            d = QDate(PY, PM, p - L + 1 + i);
            type = ZVCalendarItem::DayType_MonthPre;
        } else if (i >= L + n) {
            d = QDate(NY, NM, i - (L + n) + 1);
            type = ZVCalendarItem::DayType_MonthNext;
        } else {
            d = QDate(Y, M, i - L + 1);
            // Columns 0 and 6 are Sunday and Saturday.
            type = (i % 7 == 0 || i % 7 == 6) ? ZVCalendarItem::DayType_WeekEnd : ZVCalendarItem::DayType_MonthCurrent;
        }
        ZVCalendarItem* cell = items.at(i);
        cell->setDate(d);
        // Plan days are matched as text, so entries of planDates must be "yyyy-MM-dd" with ASCII
        // digits; the C locale keeps this side the same.
        cell->setHasPlan(planDates.contains(QLocale::c().toString(d, kDateFormat)));
        cell->setDayType(type);
    }
    dayChanged(m_date);
}

// Marks the date's cell and announces it without refilling the grid, so the date must lie in the
// month the cells already show.
void ZVCalendarWidget::dayChanged(QDate date)
{
    const int w = firstWeekday(date.year(), date.month());
    // The same offset as L in initDate: 15 March 2024 gives 5 + 15 - 1 = 19, and 1 September 2024,
    // a Sunday, gives 1 + 6 = 7. Changing one formula means changing the other.
    const int index = w != 0 ? w + date.day() - 1 : date.day() + 6;
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setSelect(i == index);
    if (dateTimeEdit) {
        // Without the block the field could report this date back to dateFieldChanged.
        const QSignalBlocker block(dateTimeEdit);
        dateTimeEdit->setDate(date);
    }
    emit clicked(date);
    emit selectionChanged();
}

// Moves to the date, or to the first of the month when that month lacks the day: 31 March stepped
// back gives 1 February. If year and month are no valid pair either, nothing changes and no signal
// goes out.
void ZVCalendarWidget::applyDate(int year, int month, int day)
{
    if (QDate::isValid(year, month, day))
        m_date = QDate(year, month, day);
    else if (QDate::isValid(year, month, 1))
        m_date = QDate(year, month, 1);
    else
        return;
    initDate();
}

void ZVCalendarWidget::showPreviousYear()
{
    const int y = m_date.year();
    const int m = m_date.month();
    // The bounds apply to the year being left, so the year reached is 1901 to 2099. 2100 is
    // included so that a date set there by setDate, which has no year limit, can step back into
    // the range.
    if (inRange(y, 1902, 2100) && inRange(m, 1, 12))
        applyDate(y - 1, m, m_date.day());
}

void ZVCalendarWidget::showNextYear()
{
    const int y = m_date.year();
    const int m = m_date.month();
    // Mirror of the step back: starting from 1900 to 2098, the year reached is again 1901 to 2099.
    if (inRange(y, 1900, 2098) && inRange(m, 1, 12))
        applyDate(y + 1, m, m_date.day());
}

void ZVCalendarWidget::showPreviousMonth()
{
    const int y = m_date.year();
    const int m = m_date.month();
    // January crosses into the year before and so uses the year step's bounds; the other months
    // stay within their year. January 1901 therefore cannot go further back.
    if (m == 1) {
        if (inRange(y, 1902, 2100))
            applyDate(y - 1, 12, m_date.day());
    } else if (inRange(m, 2, 12) && inRange(y, 1901, 2099)) {
        applyDate(y, m - 1, m_date.day());
    }
}

void ZVCalendarWidget::showNextMonth()
{
    const int y = m_date.year();
    const int m = m_date.month();
    // December crosses into the next year, so December 2099 is the last month reachable this way.
    if (m == 12) {
        if (inRange(y, 1900, 2098))
            applyDate(y + 1, 1, m_date.day());
    } else if (inRange(m, 1, 11) && inRange(y, 1901, 2099)) {
        applyDate(y, m + 1, m_date.day());
    }
}

// The day is not checked here: 30 February 2023 passes and applyDate turns it into 1 February
// 2023.
void ZVCalendarWidget::dateChanged(int year, int month, int day)
{
    if (inRange(year, 1901, 2099) && inRange(month, 1, 12))
        applyDate(year, month, day);
}

void ZVCalendarWidget::yearChanged(const QString& text)
{
    // toInt gives 0 for text that is no number, which the range check then refuses.
    const int y = text.toInt(nullptr, 10);
    if (inRange(y, 1901, 2099) && inRange(m_date.month(), 1, 12))
        applyDate(y, m_date.month(), m_date.day());
}

void ZVCalendarWidget::monthChanged(const QString& text)
{
    // As in yearChanged, unreadable text becomes 0 and is refused; the selected day is kept where
    // the new month has it.
    const int m = text.toInt(nullptr, 10);
    if (inRange(m_date.year(), 1901, 2099) && inRange(m, 1, 12))
        applyDate(m_date.year(), m, m_date.day());
}

// A neighbouring month's cell selects its own date, through the same range
// check as the month buttons; a refused step leaves the selection alone.
void ZVCalendarWidget::itemClicked(QDate date, ZVCalendarItem::DayType dayType)
{
    switch (dayType) {
    case ZVCalendarItem::DayType_MonthPre: {
        const int y = m_date.year();
        const int m = m_date.month();
        // m_date still holds the shown month here, so the check is made from the month being left,
        // as in showPreviousMonth.
        const bool allowed = m == 1 ? inRange(y, 1902, 2100) : inRange(y, 1901, 2099);
        if (allowed && date.isValid()) {
            m_date = date;
            // The clicked day is in another month, so the whole grid has to be refilled.
            initDate();
        }
        break;
    }
    case ZVCalendarItem::DayType_MonthNext: {
        const int y = m_date.year();
        const int m = m_date.month();
        const bool allowed = m == 12 ? inRange(y, 1900, 2098) : inRange(y, 1901, 2099);
        if (allowed && date.isValid()) {
            m_date = date;
            initDate();
        }
        break;
    }
    default:
        // A day of the shown month needs only a new selection. Clicking the day already selected
        // emits the signals again.
        m_date = date;
        dayChanged(m_date);
        break;
    }
}

// Accepts any valid date, with no limit on the year. An invalid date or the current one changes
// nothing and emits nothing.
void ZVCalendarWidget::setDate(QDate date)
{
    if (date == m_date || !date.isValid())
        return;
    m_date = date;
    initDate();
}

void ZVCalendarWidget::showToday()
{
    // Unlike setDate, this refreshes and emits even when today is already selected.
    m_date = QDate::currentDate();
    initDate();
    dayChanged(m_date);
}

// The field's text is its own pop-up's "yyyy-MM-dd"; anything else is ignored.
void ZVCalendarWidget::dateFieldChanged(const QString& text)
{
    const QDate d = QDate::fromString(text, kDateFormat);
    if (d.isValid() && d != m_date) {
        m_date = d;
        initDate();
    }
}

// The cells are not touched here; the new colour reaches them through the rebuilt style sheet.
void ZVCalendarWidget::setColor(QColor& member, const QColor& value)
{
    if (member == value)
        return;
    member = value;
    initStyle();
}

void ZVCalendarWidget::setWeekTextColor(QColor c) { setColor(weekTextColor, c); }
void ZVCalendarWidget::setWeekBgColor(QColor c) { setColor(weekBgColor, c); }
void ZVCalendarWidget::setBorderColor(QColor c) { setColor(borderColor, c); }
void ZVCalendarWidget::setWeekColor(QColor c) { setColor(weekColor, c); }
void ZVCalendarWidget::setCurrentTextColor(QColor c) { setColor(currentTextColor, c); }
void ZVCalendarWidget::setOtherTextColor(QColor c) { setColor(otherTextColor, c); }
void ZVCalendarWidget::setSelectTextColor(QColor c) { setColor(selectTextColor, c); }
void ZVCalendarWidget::setHoverTextColor(QColor c) { setColor(hoverTextColor, c); }
void ZVCalendarWidget::setCurrentBgColor(QColor c) { setColor(currentBgColor, c); }
void ZVCalendarWidget::setOtherBgColor(QColor c) { setColor(otherBgColor, c); }
void ZVCalendarWidget::setSelectBgColor(QColor c) { setColor(selectBgColor, c); }
void ZVCalendarWidget::setHoverBgColor(QColor c) { setColor(hoverBgColor, c); }

// Replaces the whole list. The refresh also sends the selection signals for the unchanged date.
void ZVCalendarWidget::setPlanDates(const QStringList& dates)
{
    planDates = dates;
    initDate();
}

// A date already listed is ignored, without a refresh or signals.
void ZVCalendarWidget::addPlanDate(const QString& date)
{
    if (planDates.contains(date))
        return;
    planDates.append(date);
    initDate();
}

void ZVCalendarWidget::removePlanDate(const QString& date)
{
    if (!planDates.contains(date))
        return;
    // Removes every copy, since setPlanDates can bring in duplicates.
    planDates.removeAll(date);
    initDate();
}

void ZVCalendarWidget::retranslate()
{
    // Sunday comes first, to match column 0 and firstWeekday's 0. QT_TR_NOOP only marks the text
    // for translation; tr() below looks it up at each call, so calling this again picks up a new
    // language.
    const char* names[] = {
        QT_TR_NOOP("日"), QT_TR_NOOP("一"), QT_TR_NOOP("二"), QT_TR_NOOP("三"),
        QT_TR_NOOP("四"), QT_TR_NOOP("五"), QT_TR_NOOP("六")};
    for (int i = 0; i < weekLabels.size() && i < 7; ++i)
        weekLabels.at(i)->setText(tr(names[i]));
}

} // namespace zvplan
