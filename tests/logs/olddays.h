// Days as the log pages of earlier versions kept them in the settings:
// formatted in the user's own locale, so under an Arabic or Persian locale
// with that locale's digits. Users who upgrade keep such texts until the
// page saves its days again.
#ifndef OLDDAYS_H
#define OLDDAYS_H

#include <QDate>
#include <QString>
#include <QTime>

namespace logtest {

// Locales whose digits are not ASCII ones.
constexpr const char* kOtherDigitLocales[] = {"ar_EG.UTF-8", "fa_IR.UTF-8"};

// A day under the current system locale, as those versions wrote it.
inline QString oldDayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date-time field's reading: the field's own text (the minute in the
// locale's digits) with ":00" appended in ASCII.
inline QString oldReadingText(const QDate& day, const QTime& minute)
{
    return oldDayText(day) + QLatin1Char(' ') + minute.toString(QStringLiteral("HH:mm")) + QStringLiteral(":00");
}

} // namespace logtest

#endif
