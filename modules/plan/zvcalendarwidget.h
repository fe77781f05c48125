// ZVCalendarWidget: the month calendar at the top of the plan window: 42
// day cells under a Sunday-first week header and a navigation bar with
// year and month buttons around a date field. It holds one selected date,
// marks the days that have plans and emits clicked(date) whenever the
// selection is applied.
#ifndef ZVCALENDARWIDGET_H
#define ZVCALENDARWIDGET_H

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

#include "zvcalendaritem.h"

// Forward declarations are enough here because the class holds only pointers to these types.
// ZVDateTimeEdit is declared outside zvplan on purpose of scope: moved into the namespace, the
// line would name a different type. ZVCalendarItem needs its full header, as a slot below uses its
// nested DayType.
class QLabel;
class ZVDateTimeEdit;

namespace zvplan {

// The date property names no NOTIFY signal, so code that follows the date has to connect to the
// signals below.
class ZVCalendarWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate)

public:
    explicit ZVCalendarWidget(QWidget* parent = nullptr);
    ~ZVCalendarWidget() override;

    QDate date() const { return m_date; }
    // A plain public list: writing to it directly runs no code of the widget, unlike a call to the
    // three methods below.
    QStringList planDates;

    void setPlanDates(const QStringList& dates);
    void addPlanDate(const QString& date);
    void removePlanDate(const QString& date);
    void retranslate();

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
    static int daysBeforeMonth(int year, int month);
    static int firstWeekday(int year, int month);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The reference is to the widget's own list, so it must not outlive the widget. The const
    // covers the list, not the cells it points to.
    const QList<ZVCalendarItem*>& cells() const { return items; }
    const QList<QLabel*>& weekHeader() const { return weekLabels; }
    ZVDateTimeEdit* dateField() const { return dateTimeEdit; }

signals:
    void clicked(QDate date);
    void selectionChanged();

public slots:
    void initWidget();
    void initStyle();
    void initDate();
    void yearChanged(const QString& text);
    void monthChanged(const QString& text);
    // The enum is written with its namespace because moc records parameter types as text, and
    // string-based connections compare that text.
    void itemClicked(QDate date, zvplan::ZVCalendarItem::DayType dayType);
    void dayChanged(QDate date);
    void dateChanged(int year, int month, int day);
    void setDate(QDate date);
    void showPreviousYear();
    void showNextYear();
    void showPreviousMonth();
    void showNextMonth();
    void showToday();
    void setWeekTextColor(QColor c);
    void setWeekBgColor(QColor c);
    void setBorderColor(QColor c);
    void setWeekColor(QColor c);
    void setCurrentTextColor(QColor c);
    void setOtherTextColor(QColor c);
    void setSelectTextColor(QColor c);
    void setHoverTextColor(QColor c);
    void setCurrentBgColor(QColor c);
    void setOtherBgColor(QColor c);
    void setSelectBgColor(QColor c);
    void setHoverBgColor(QColor c);

private:
    void applyDate(int year, int month, int day);
    void setColor(QColor& member, const QColor& value);
    // Declared outside the slots sections, so a SLOT() string cannot find it; connect it by member
    // pointer from inside the class.
    void dateFieldChanged(const QString& text);

    QList<QLabel*> weekLabels;
    QList<ZVCalendarItem*> items;
    QDate m_date;
    QColor weekTextColor{255, 255, 255};
    QColor weekBgColor{22, 160, 134};
    QColor borderColor{180, 180, 180};
    QColor weekColor{255, 0, 0};
    QColor currentTextColor{0, 0, 0};
    QColor otherTextColor{200, 200, 200};
    QColor selectTextColor{255, 255, 255};
    QColor hoverTextColor{250, 250, 250};
    QColor currentBgColor{255, 255, 255};
    QColor otherBgColor{240, 240, 240};
    QColor selectBgColor{208, 47, 18};
    QColor hoverBgColor{204, 183, 180};
    // Null until assigned, and dateField() hands it out unchecked.
    ZVDateTimeEdit* dateTimeEdit = nullptr;
};

} // namespace zvplan

#endif
