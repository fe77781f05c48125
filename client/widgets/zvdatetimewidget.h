// ZVDateTimeWidget: the calendar pop-up of the date-time field: one month as
// 42 day cells, month and year picker pages, "今日", hour and minute wheels
// in date-time mode, "取消" and "确定". It keeps a date-time of its own:
// what the grid marks as selected and what confirm emits.
#ifndef ZVDATETIMEWIDGET_H
#define ZVDATETIMEWIDGET_H

#include <QDateTime>
#include <QList>
#include <QVariant>

#include "zvframelesswidget.h"

namespace Ui {
class ZVDateTimeWidget;
}

class ZVDayButton;
class ZVTimeScrollWidget;

class ZVDateTimeWidget : public ZVFramelessWidget
{
    Q_OBJECT

public:
    explicit ZVDateTimeWidget(QWidget* parent = nullptr);
    ~ZVDateTimeWidget() override;

    // An invalid value is ignored: the kept date-time stays as it was.
    void setDateTime(const QDateTime& dateTime);
    // Replaces the date part only; an invalid date is ignored.
    void setDate(const QDate& date);
    void setTimeVisible(bool visible);
    // Whether the pop-up is in date-time mode (its time part is not hidden).
    bool isTimeVisible() const;
    QDateTime dateTime() const { return m_dateTime; }

    // The shown month and year (the header buttons' data).
    int shownMonth() const;
    int shownYear() const;
    // Shows month/year of the kept date-time with `day` selected; a day
    // beyond the month's end selects its last day.
    void updateDays(int day);
    void showPreviousMonth();
    void showNextMonth();
    void showToday();
    void showMonthPage();
    void showYearPage();
    // The cells in grid order.
    QList<ZVDayButton*> dayButtons() const;
    QList<ZVDayButton*> monthButtons() const;
    QList<ZVDayButton*> yearButtons() const;
    // The confirm text for the kept value in the current mode.
    QString confirmText() const;
    // The page shown: 0 calendar, 1 years, 2 months.
    int currentPage() const;

    static QString styleSheetText();

signals:
    void sCancel();
    void sDateTime(const QString& dateTime);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setShownMonth(int month);
    void setShownYear(int year);
    void stepMonth(int delta);
    void dayClicked();
    void monthCellClicked();
    void yearCellClicked();
    void setNavigationVisible(bool visible, QWidget* except);

    Ui::ZVDateTimeWidget* ui;
    QList<QVariant> m_dayButtons;
    QList<QVariant> m_yearButtons;
    QList<QVariant> m_monthButtons;
    QDateTime m_dateTime;
};

#endif
