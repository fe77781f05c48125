// ZVCalendarItem: one painted day cell of the month calendar: day number,
// day type, selection and hover discs, and a dot when the day has plans.
// Its colours are properties that the calendar's style sheet writes.
#ifndef ZVCALENDARITEM_H
#define ZVCALENDARITEM_H

#include <QColor>
#include <QDate>
#include <QRect>
#include <QWidget>

namespace zvplan {

// The state is set from outside through the setters; only hover is kept by the cell itself, from
// enter and leave events. The calendar's style sheet writes the colours as "qproperty-<name>", so
// a renamed property also needs its rule changed there.
class ZVCalendarItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool select READ isSelect WRITE setSelect)
    Q_PROPERTY(QDate date READ date WRITE setDate)
    Q_PROPERTY(bool hasPlan READ hasPlan WRITE setHasPlan)
    Q_PROPERTY(DayType dayType READ dayType WRITE setDayType)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor weekColor READ weekColor WRITE setWeekColor)
    Q_PROPERTY(QColor currentTextColor READ currentTextColor WRITE setCurrentTextColor)
    Q_PROPERTY(QColor otherTextColor READ otherTextColor WRITE setOtherTextColor)
    Q_PROPERTY(QColor selectTextColor READ selectTextColor WRITE setSelectTextColor)
    Q_PROPERTY(QColor hoverTextColor READ hoverTextColor WRITE setHoverTextColor)
    Q_PROPERTY(QColor currentBgColor READ currentBgColor WRITE setCurrentBgColor)
    Q_PROPERTY(QColor otherBgColor READ otherBgColor WRITE setOtherBgColor)
    Q_PROPERTY(QColor selectBgColor READ selectBgColor WRITE setSelectBgColor)
    Q_PROPERTY(QColor hoverBgColor READ hoverBgColor WRITE setHoverBgColor)

public:
    // Says which month a cell belongs to relative to the one shown. The calendar gives
    // DayType_WeekEnd only to days of the shown month; a neighbouring month's Saturday stays
    // MonthPre or MonthNext and is painted in the other-month colours.
    enum DayType { DayType_MonthPre = 0, DayType_MonthNext = 1, DayType_MonthCurrent = 2, DayType_WeekEnd = 3 };
    // Lets the meta-object system convert the values to and from their names.
    Q_ENUM(DayType)

    explicit ZVCalendarItem(QWidget* parent = nullptr);

    bool isSelect() const { return select; }
    QDate date() const { return m_date; }
    bool hasPlan() const { return m_hasPlan; }
    DayType dayType() const { return m_dayType; }
    // Not a property, since it only follows the mouse.
    bool isHover() const { return hover; }
    QColor borderColor() const { return m_borderColor; }
    QColor weekColor() const { return m_weekColor; }
    QColor currentTextColor() const { return m_currentTextColor; }
    QColor otherTextColor() const { return m_otherTextColor; }
    QColor selectTextColor() const { return m_selectTextColor; }
    QColor hoverTextColor() const { return m_hoverTextColor; }
    QColor currentBgColor() const { return m_currentBgColor; }
    QColor otherBgColor() const { return m_otherBgColor; }
    QColor selectBgColor() const { return m_selectBgColor; }
    QColor hoverBgColor() const { return m_hoverBgColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Geometry of a w x h cell.
    static QRect discRect(int w, int h);
    // The plan dot's bounding rectangle.
    static QRect planMarkRect(int w, int h);
    // Half the shorter side, at least 1.
    static int dayPixelSize(int w, int h);
    // How many repaints were asked for (tests check that same values don't).
    int updateCount() const { return m_updates; }

signals:
    // The type is written with its full namespace because moc compares signatures as text, and a
    // queued connection looks the type up by that registered name.
    void clicked(QDate date, zvplan::ZVCalendarItem::DayType dayType);
    // Carries the date as "yyyy-MM-dd" text, unlike clicked.
    void sDoubleClicked(QString date);

public slots:
    // Setting the value already held does nothing, here and in the setters below, so the calendar
    // can write all its cells on each refresh and repaint only those that changed.
    void setSelect(bool select);
    void setDate(QDate date);
    void setHasPlan(bool hasPlan);
    void setDayType(zvplan::ZVCalendarItem::DayType dayType);
    void setBorderColor(QColor borderColor);
    void setWeekColor(QColor weekColor);
    void setCurrentTextColor(QColor currentTextColor);
    void setOtherTextColor(QColor otherTextColor);
    void setSelectTextColor(QColor selectTextColor);
    void setHoverTextColor(QColor hoverTextColor);
    void setCurrentBgColor(QColor currentBgColor);
    void setOtherBgColor(QColor otherBgColor);
    void setSelectBgColor(QColor selectBgColor);
    void setHoverBgColor(QColor hoverBgColor);

protected:
    // The mouse handlers replace the base versions without calling them.
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void enterEvent(QEvent*) override;
    void leaveEvent(QEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    // For changes made through setters; hover changes call update() directly and are not counted.
    void repaintCell();
    void setColor(QColor& member, const QColor& value);

    // True between an enter and a leave event.
    bool hover = false;
    bool m_hasPlan = false;
    bool select = false;
    // Null until the first setDate.
    QDate m_date;
    DayType m_dayType = DayType_MonthCurrent;
    // These colours hold until a setter or the style sheet replaces them.
    QColor m_borderColor{180, 180, 180};
    QColor m_weekColor{255, 0, 0};
    QColor m_currentTextColor{0, 0, 0};
    QColor m_otherTextColor{200, 200, 200};
    QColor m_selectTextColor{255, 255, 255};
    QColor m_hoverTextColor{250, 250, 250};
    QColor m_currentBgColor{255, 255, 255};
    QColor m_otherBgColor{240, 240, 240};
    QColor m_selectBgColor{208, 47, 18};
    QColor m_hoverBgColor{204, 183, 180};
    // Only grows; never reset.
    int m_updates = 0;
};

} // namespace zvplan

#endif
