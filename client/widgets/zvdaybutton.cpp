/*
 * Maps a cell's style code and week type to the text of its "type" property, then polishes the
 * button again because a changed property alone does not re-run style sheet selectors.
 */
#include "zvdaybutton.h"

#include <QStyle>

ZVDayButton::ZVDayButton(QWidget* parent)
    : QPushButton(parent)
{
}

ZVDayButton::ZVDayButton(int id, QWidget* parent)
    : QPushButton(parent)
    , m_id(id)
{
}

// Later tests replace earlier ones: the order is the meaning.
QString ZVDayButton::typeForCode(int code, int weekType)
{
    QString type;
    if (code & 1)
        type = QStringLiteral("no-current-month-day");
    if (code & 2)
        type = (weekType & 1) ? QStringLiteral("weekend") : QStringLiteral("workday");
    if ((code & 3) == 3)
        type = QStringLiteral("current-day");
    if ((code & 4) || (code & 10) == 10)
        type = QStringLiteral("select-day");
    // Code 11 passes each test above and still ends as "workday", even in a weekend column; code
    // 10 stays "select-day".
    if ((code & 11) == 11)
        type = QStringLiteral("workday");
    return type;
}

void ZVDayButton::setDayType(int code)
{
    m_dayType = code;
    setProperty("type", typeForCode(code, m_weekType));
    style()->unpolish(this);
    style()->polish(this);
}
