// The calendar pop-up. The grid is filled by updateDays from the shown month
// and year that the header buttons carry; navigation only changes those and
// the kept day, which is clamped to the month's length so the kept date
// stays valid (31 January, then February 2024, keeps 29 February).
#include "zvdatetimewidget.h"
#include "ui_zvdatetimewidget.h"

#include "zvdaybutton.h"
#include "zvtimescrollwidget.h"

#include <QLocale>
#include <QPalette>

namespace {

// The rules are joined with nothing between them, so each entry has to be complete up to its
// closing brace. The [type="..."] selectors match a property of the button, not its object name.
const char* const kStyleRules[] = {
    "QLabel#label_1,#label_2,#label_3,#label_4,#label_5,#label_min,#label_hour{font-size:12pt;background:transparent;"
    "color:#363636;}",
    "QLabel#label_6,#label_7{font-size:12pt;background:transparent;color:#FF3030;}",
    "QPushButton#btnMonth,#btnYear,#btnToday{background:transparent;font-size:12pt;color:#0092FF;}",
    "QPushButton#btnMonth:hover,#btnYear:hover,#btnToday:hover{color:rgba(255,0,0,0.6);}",
    "QPushButton#btnConfirm{background:transparent;color:#0092FF;font-size:11pt;padding-left:10px;padding-right:10px;"
    "padding-top:5px;padding-bottom:5px;}",
    "QPushButton#btnConfirm:hover{color:rgba(0,146,255,0.6);}",
    "QPushButton#btnCancel{background:transparent;color:#34445B;font-size:11pt;padding-left:5px;padding-right:5px;"
    "padding-top:5px;padding-bottom:5px;}",
    "QPushButton#btnCancel:hover{color:rgba(52, 68, 91, 0.6);}",
    "QPushButton[type=\"weekend\"]{border:1px solid #FF3030;border-radius:15px;background:transparent;font-size:12pt;"
    "color:#FF3030;}",
    "QPushButton[type=\"workday\"]{border:1px solid black;border-radius:15px;background:transparent;font-size:12pt;"
    "color:#363636;}",
    "QPushButton[type=\"no-current-month-day\"]{border:1px solid #8A8A8A;border-radius:15px;background:transparent;"
    "font-size:12pt;color:#8A8A8A;}",
    "QPushButton[type=\"no-current-month-day\"]:hover,QPushButton[type=\"select-day\"]:hover, "
    "QPushButton[type=\"workday\"]:hover,QPushButton[type=\"weekend\"]:hover,QPushButton[type=\"current-day\"]:hover{"
    "border:1px solid rgba(30, 144, 255, 0.8);background-color:rgba(30, 144, 255,0.8);}",
    "QPushButton[type=\"select-day\"]{background:#1E90FF;font-size:12pt;color:#FFFFFF;border:1px solid "
    "#1E90FF;border-radius:15px;}",
    "QPushButton[type=\"current-day\"]{background:#B0E0E6;font-size:12pt;color:#1E90FF;border:1px solid "
    "#B0E0E6;border-radius:15px;}",
    "QPushButton[type=\"today\"]{border:none;color:#0092FF;font-size:11pt;background:transparent;}",
    "QPushButton[type=\"today\"]:hover{color:rgba(0,146,255,0.6);}",
    "QDateTimeEdit{border:1px solid #363636;font: 12pt;border-radius:15px;background:transparent;}",
    "QPushButton[type=\"prev\"]{border-image:url(:/image/images/datetimeicon/left.png);qproperty-minimumSize:16px "
    "16px;qproperty-maximumSize:16px 16px;}",
    "QPushButton[type=\"prev\"]:hover{border-image:url(:/image/images/datetimeicon/left_hover.png);}",
    "QPushButton[type=\"prev\"]:pressed{border-image:url(:/image/images/datetimeicon/left_pressed.png);}",
    "QPushButton[type=\"next\"]{border-image:url(:/image/images/datetimeicon/right.png);qproperty-minimumSize:16px "
    "16px;qproperty-maximumSize:16px 16px;}",
    "QPushButton[type=\"next\"]:hover{border-image:url(:/image/images/datetimeicon/right_hover.png);}",
    "QPushButton[type=\"next\"]:pressed{border-image:url(:/image/images/datetimeicon/right_pressed.png);}",
    // A button with a transparent background and no border rule gets the
    // platform bevel, which this platform's style draws black: these four
    // are text only.
    "QPushButton#btnMonth,#btnYear,#btnConfirm,#btnCancel{border:none;}",
};

// The cells are held as untyped pointers in variants, as the form's users
// expect of these lists.
template <typename T>
QList<T*> cells(const QList<QVariant>& list)
{
    // The cast is unchecked: the list must hold pointers stored as exactly T*, since a void* made
    // from a base class pointer need not convert back correctly. The order of creation is kept,
    // and updateDays and showYearPage rely on it.
    QList<T*> out;
    for (const QVariant& v : list)
        out.append(static_cast<T*>(v.value<void*>()));
    return out;
}

} // namespace

QString ZVDateTimeWidget::styleSheetText()
{
    QString text;
    for (const char* rule : kStyleRules)
        text += QString::fromLatin1(rule);
    return text;
}

ZVDateTimeWidget::ZVDateTimeWidget(QWidget* parent)
    : ZVFramelessWidget(parent)
    , ui(new Ui::ZVDateTimeWidget)
{
    ui->setupUi(this);
    // The texts are dark grey by the style sheet: the pop-up stays light
    // under any desktop scheme, or a dark one leaves them on dark.
    setPalette(QPalette(QColor(0xef, 0xef, 0xef)));
    setStyleSheet(styleSheetText());

    // Three rows of four months; the cell's data carries the month that monthCellClicked reads.
    // For i = 5 the cell sits in row 1, column 1 and stands for month 6.
    for (int i = 0; i < 12; ++i) {
        auto* cell = new ZVDayButton(i + 1, ui->wdgMonths);
        cell->setFixedSize(60, 30);
        ui->gridLayoutMonths->addWidget(cell, i / 4, i % 4);
        cell->setData(i + 1);
        cell->setText(QString::number(i + 1));
        cell->setDayType(11);
        m_monthButtons.append(QVariant::fromValue(static_cast<void*>(cell)));
        connect(cell, &QPushButton::clicked, this, &ZVDateTimeWidget::monthCellClicked);
    }
    // Six weeks of seven days are enough for any month: at most 7 leading days and 31 of its own
    // make 38 of the 42 cells.
    for (int i = 0; i < 42; ++i) {
        auto* cell = new ZVDayButton(i + 1, ui->widget);
        cell->setFixedSize(30, 30);
        ui->gridLayout->addWidget(cell, i / 7, i % 7);
        const int column = i % 7;
        // Columns run from Sunday (0) to Saturday (6), which matches the lead computed in
        // updateDays; these two get the other week type.
        cell->setWeekType(column == 0 || column == 6 ? 1 : 2);
        cell->setDayType(2);
        m_dayButtons.append(QVariant::fromValue(static_cast<void*>(cell)));
        connect(cell, &QPushButton::clicked, this, &ZVDateTimeWidget::dayClicked);
    }
    // Must come before the year loop, which takes its middle year from it.
    m_dateTime = QDateTime::currentDateTime();
    for (int i = 0; i < 20; ++i) {
        auto* cell = new ZVDayButton(i + 1, ui->wdgYears);
        cell->setFixedSize(60, 30);
        ui->gridLayoutYears->addWidget(cell, i / 4, i % 4);
        // Covers ten years back to nine ahead, so 2014 to 2033 in 2024. showYearPage relabels the
        // cells around the shown year each time it opens.
        const int year = m_dateTime.date().year() + i - 10;
        cell->setData(year);
        cell->setText(QString::number(year));
        cell->setDayType(11);
        m_yearButtons.append(QVariant::fromValue(static_cast<void*>(cell)));
        connect(cell, &QPushButton::clicked, this, &ZVDateTimeWidget::yearCellClicked);
    }

    connect(ui->btnMonth, &QPushButton::clicked, this, &ZVDateTimeWidget::showMonthPage);
    connect(ui->btnYear, &QPushButton::clicked, this, &ZVDateTimeWidget::showYearPage);
    connect(ui->btnToday, &QPushButton::clicked, this, &ZVDateTimeWidget::showToday);
    // The text is put together at the click, so it holds the latest day and wheel values.
    connect(ui->btnConfirm, &QPushButton::clicked, this, [this] { emit sDateTime(confirmText()); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &ZVDateTimeWidget::sCancel);
    connect(ui->btnPrev, &QPushButton::clicked, this, &ZVDateTimeWidget::showPreviousMonth);
    connect(ui->btnNext, &QPushButton::clicked, this, &ZVDateTimeWidget::showNextMonth);

    // The wheels get their first values before their signals are connected, so the kept time is
    // set directly here.
    const QTime now = QTime::currentTime();
    ui->wdgHour->setRange(0, 23);
    ui->wdgHour->setValue(now.hour());
    ui->wdgMin->setRange(0, 59);
    ui->wdgMin->setValue(now.minute());
    m_dateTime.setTime(now);
    // A wheel replaces just its own part: with 14:25:10 kept, turning the hour to 9 gives
    // 09:25:10. Milliseconds are dropped.
    connect(ui->wdgHour, &ZVTimeScrollWidget::sValueChanged, this, [this](int h) {
        const QTime t = m_dateTime.time();
        m_dateTime.setTime(QTime(h, t.minute(), t.second(), 0));
    });
    connect(ui->wdgMin, &ZVTimeScrollWidget::sValueChanged, this, [this](int m) {
        const QTime t = m_dateTime.time();
        m_dateTime.setTime(QTime(t.hour(), m, t.second(), 0));
    });
    // Only the header is filled here; the day grid gets its numbers from updateDays, first called
    // when the widget is shown.
    setShownMonth(m_dateTime.date().month());
    setShownYear(m_dateTime.date().year());
}

ZVDateTimeWidget::~ZVDateTimeWidget()
{
    delete ui;
}

// Stores the value without touching the header, grid or wheels, which take it over at the next
// showEvent. An invalid date or time leaves the kept value as it was.
void ZVDateTimeWidget::setDateTime(const QDateTime& dateTime)
{
    // A reading in a daylight-saving gap is no valid local time, yet a
    // reading all the same.
    if (dateTime.date().isValid() && dateTime.time().isValid())
        m_dateTime = dateTime;
}

void ZVDateTimeWidget::setDate(const QDate& date)
{
    // The kept time of day stays, and as in setDateTime the display follows at the next showEvent.
    if (date.isValid())
        m_dateTime.setDate(date);
}

void ZVDateTimeWidget::setTimeVisible(bool visible)
{
    ui->widget_timeHeader->setVisible(visible);
    ui->wdgTime->setVisible(visible);
}

bool ZVDateTimeWidget::isTimeVisible() const
{
    // isVisibleTo answers for the moment this widget is shown, so the result is right even while
    // the pop-up is closed; isVisible would then be false.
    return ui->widget_timeHeader->isVisibleTo(this) && ui->wdgTime->isVisibleTo(this);
}

int ZVDateTimeWidget::shownMonth() const
{
    // The button's data is the only store of the shown month. It can differ from the month of
    // m_dateTime until updateDays brings them together.
    return ui->btnMonth->data().toInt();
}

int ZVDateTimeWidget::shownYear() const
{
    return ui->btnYear->data().toInt();
}

void ZVDateTimeWidget::setShownMonth(int month)
{
    ui->btnMonth->setData(month);
    ui->btnMonth->setText(QString::number(month));
}

void ZVDateTimeWidget::setShownYear(int year)
{
    ui->btnYear->setData(year);
    ui->btnYear->setText(QString::number(year));
}

QList<ZVDayButton*> ZVDateTimeWidget::dayButtons() const
{
    return cells<ZVDayButton>(m_dayButtons);
}

QList<ZVDayButton*> ZVDateTimeWidget::monthButtons() const
{
    return cells<ZVDayButton>(m_monthButtons);
}

QList<ZVDayButton*> ZVDateTimeWidget::yearButtons() const
{
    return cells<ZVDayButton>(m_yearButtons);
}

int ZVDateTimeWidget::currentPage() const
{
    return ui->stackedWidget->currentIndex();
}

// Fills the 42 cells for the month in the header, selects the given day and stores it in
// m_dateTime, so the header must be set before the call. February 2024 starts on a Thursday: lead
// is 4 and count 29, so cells 0-3 show 28-31 January, cells 4-32 the month itself and cells 33-41
// show 1-9 March.
void ZVDateTimeWidget::updateDays(int day)
{
    const int month = shownMonth(), year = shownYear();
    const QDate first(year, month, 1);
    // QDate has no year 0, so stepping back from January of year 1 ends here, with the grid and
    // the kept date unchanged.
    if (!first.isValid())
        return;
    const int lead = first.dayOfWeek();  // Monday 1 ... Sunday 7: the first row keeps at least one old day
    const int count = first.daysInMonth();
    // The leading days count up to this one. For September 2024, which starts on a Sunday, lead is
    // 7 and the whole first row shows 25-31 August.
    const int previousLast = first.addDays(-1).day();
    day = qBound(1, day, count);
    const QList<ZVDayButton*> grid = dayButtons();
    for (int i = 0; i < grid.size(); ++i) {
        ZVDayButton* cell = grid.at(i);
        int shown;
        if (i < lead) {
            shown = previousLast - lead + 1 + i;
            // Month type 1 is the previous month, 2 the next and 3 the shown one; dayClicked uses
            // it to tell which way to step.
            cell->setMonthType(1);
            cell->setDayType(1);
        } else if (i < lead + count) {
            shown = i - lead + 1;
            cell->setMonthType(3);
            // Day type 4 marks the selected day and 2 an ordinary one; days outside the month get
            // 1.
            cell->setDayType(shown == day ? 4 : 2);
        } else {
            shown = i - lead - count + 1;
            cell->setMonthType(2);
            cell->setDayType(1);
        }
        cell->setData(shown);
        cell->setText(QString::number(shown));
    }
    // Replaces the date and leaves the time as the wheels set it. This happens at once, before any
    // confirm.
    m_dateTime.setDate(QDate(year, month, day));
    const QDate today = QDate::currentDate();
    if (m_dateTime.date().month() == today.month() && m_dateTime.date().year() == today.year()) {
        for (ZVDayButton* cell : grid) {
            // The month type is tested because the same number can also appear among the
            // neighbouring days. A selected cell is skipped, so selection wins over the mark for
            // today.
            if (cell->monthType() == 3 && !(cell->dayType() & 4) && cell->data().toInt() == today.day()) {
                cell->setDayType(3);
                break;
            }
        }
    }
}

// Moves only the header, so callers follow it with updateDays. It carries over one year boundary,
// enough for steps of one: December 2024 plus 1 becomes January 2025.
void ZVDateTimeWidget::stepMonth(int delta)
{
    int month = shownMonth() + delta, year = shownYear();
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    setShownMonth(month);
    setShownYear(year);
}

void ZVDateTimeWidget::showPreviousMonth()
{
    stepMonth(-1);
    // The day passed is the one kept after earlier clamping, not the one first picked: 31 January
    // 2024 steps to 29 February and then to 29 March.
    updateDays(m_dateTime.date().day());
}

void ZVDateTimeWidget::showNextMonth()
{
    stepMonth(1);
    updateDays(m_dateTime.date().day());
}

void ZVDateTimeWidget::showToday()
{
    const QDate today = QDate::currentDate();
    setShownMonth(today.month());
    setShownYear(today.year());
    updateDays(today.day());
    // The kept time is set before the wheels because both wheel values are read back from it.
    // Nothing is emitted: today still has to be confirmed.
    m_dateTime.setTime(QTime::currentTime());
    ui->wdgHour->setValue(m_dateTime.time().hour());
    ui->wdgMin->setValue(m_dateTime.time().minute());
}

void ZVDateTimeWidget::setNavigationVisible(bool visible, QWidget* except)
{
    // The casts give the braced list a single element type, which the loop needs. The excepted
    // button keeps its present visibility, so the month or year being changed stays in view;
    // hiding wdgConfirm allows no confirm until a cell is picked.
    for (QWidget* w : {static_cast<QWidget*>(ui->btnMonth), static_cast<QWidget*>(ui->btnYear),
                       static_cast<QWidget*>(ui->btnPrev), static_cast<QWidget*>(ui->btnNext),
                       static_cast<QWidget*>(ui->btnToday), ui->wdgConfirm})
        if (w != except)
            w->setVisible(visible);
}

void ZVDateTimeWidget::showMonthPage()
{
    const int month = shownMonth();
    // Day type 10 marks the current choice and 11 the others, on this page and on the year page.
    for (ZVDayButton* cell : monthButtons())
        cell->setDayType(cell->data().toInt() == month ? 10 : 11);
    ui->stackedWidget->setCurrentWidget(ui->wdgMonths);
    setNavigationVisible(false, ui->btnMonth);
}

void ZVDateTimeWidget::showYearPage()
{
    const int year = shownYear();
    const QList<ZVDayButton*> years = yearButtons();
    for (int i = 0; i < years.size(); ++i) {
        // The shown year lands on the cell at index 10. Picking an outer year and opening the page
        // again moves the range, so years beyond the first twenty can be reached.
        const int shown = year - 10 + i;
        years.at(i)->setData(shown);
        years.at(i)->setText(QString::number(shown));
        years.at(i)->setDayType(shown == year ? 10 : 11);
    }
    ui->stackedWidget->setCurrentWidget(ui->wdgYears);
    setNavigationVisible(false, ui->btnYear);
}

void ZVDateTimeWidget::monthCellClicked()
{
    // sender() is null when the slot is called directly and not by a signal, hence the test.
    auto* cell = qobject_cast<ZVDayButton*>(sender());
    if (!cell)
        return;
    // The header changes first since updateDays reads the month from it; the kept day is then
    // fitted to that month.
    setShownMonth(cell->data().toInt());
    ui->stackedWidget->setCurrentWidget(ui->wdgCalendar);
    updateDays(m_dateTime.date().day());
    setNavigationVisible(true, nullptr);
}

void ZVDateTimeWidget::yearCellClicked()
{
    auto* cell = qobject_cast<ZVDayButton*>(sender());
    if (!cell)
        return;
    setShownYear(cell->data().toInt());
    ui->stackedWidget->setCurrentWidget(ui->wdgCalendar);
    // Clamping matters here too: with 29 February 2024 kept, picking 2023 gives 28 February.
    updateDays(m_dateTime.date().day());
    setNavigationVisible(true, nullptr);
}

void ZVDateTimeWidget::dayClicked()
{
    auto* cell = qobject_cast<ZVDayButton*>(sender());
    if (!cell)
        return;
    // A day of a neighbouring month first moves the header there, then is selected in it: the cell
    // showing 28 January in the February 2024 grid leads to January with 28 selected. The cell's
    // month type and number have to be read before updateDays rewrites the cell.
    if (cell->monthType() == 1)
        stepMonth(-1);
    else if (cell->monthType() == 2)
        stepMonth(1);
    updateDays(cell->data().toInt());
}

QString ZVDateTimeWidget::confirmText() const
{
    // Date and time apart: in a daylight-saving gap the whole value is no
    // valid local time and would format as an empty text.
    const QString date = QLocale::c().toString(m_dateTime.date(), QStringLiteral("yyyy-MM-dd"));
    // With the time part hidden the text is the date alone, the shorter of the two forms that
    // ZVDateTimeEdit::date() reads.
    if (!ui->wdgTime->isVisibleTo(this))
        return date;
    return date + QLatin1Char(' ') + QLocale::c().toString(m_dateTime.time(), QStringLiteral("HH:mm"));
}

void ZVDateTimeWidget::showEvent(QShowEvent* event)
{
    // Each showing starts on the calendar page with the navigation back, even if the pop-up was
    // closed on the month or year page.
    ui->stackedWidget->setCurrentWidget(ui->wdgCalendar);
    setNavigationVisible(true, nullptr);
    // Header and wheels are loaded from m_dateTime, which brings in values set while hidden. The
    // header has to precede updateDays, or the grid would be filled for the month shown before and
    // the kept date moved into it.
    setShownMonth(m_dateTime.date().month());
    setShownYear(m_dateTime.date().year());
    ui->wdgHour->setValue(m_dateTime.time().hour());
    ui->wdgMin->setValue(m_dateTime.time().minute());
    updateDays(m_dateTime.date().day());
    fitWheelCaption(ui->label_hour);
    fitWheelCaption(ui->label_min);
    ZVFramelessWidget::showEvent(event);
}
