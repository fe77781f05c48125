// ZVDayButton: one cell of the calendar pop-up (a day, a month or a year)
// or one of its header buttons. Its style code picks the "type" property
// that the calendar's style sheet selects on.
#ifndef ZVDAYBUTTON_H
#define ZVDAYBUTTON_H

#include <QPushButton>
#include <QVariant>

class ZVDayButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int id READ id WRITE setId)
    Q_PROPERTY(QVariant data READ data WRITE setData)

public:
    explicit ZVDayButton(QWidget* parent = nullptr);
    ZVDayButton(int id, QWidget* parent);

    int id() const { return m_id; }
    void setId(int id) { m_id = id; }
    QVariant data() const { return m_data; }
    void setData(const QVariant& data) { m_data = data; }
    int dayType() const { return m_dayType; }
    int weekType() const { return m_weekType; }
    void setWeekType(int type) { m_weekType = type; }
    int monthType() const { return m_monthType; }
    void setMonthType(int type) { m_monthType = type; }

    // Stores the code, sets the "type" property it stands for and polishes
    // the button anew.
    void setDayType(int code);
    // The "type" text of a style code for a weekend (weekType & 1) or
    // workday column.
    static QString typeForCode(int code, int weekType);

private:
    int m_id = -1;
    QVariant m_data;
    int m_dayType = 3;
    int m_weekType = 2;
    int m_monthType = 3;
};

#endif
