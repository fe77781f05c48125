// Small helpers shared by the day page and its charts: sums of peer values
// that saturate instead of wrapping, the texts of times and durations, peer
// times read without a time zone, and a pause of a chart's animations.
#ifndef ZVMACCHARTSUPPORT_H
#define ZVMACCHARTSUPPORT_H

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QColor>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>

#include <climits>

#include "zvclamp.h"

namespace zvmac {

using zvclamp::clampToInt;
using zvclamp::saturatingAdd;

// A peer time "yyyy-MM-dd HH:mm:ss" as a wall-clock time without a zone:
// the charts only order, subtract and print these. Qt's format parser and
// local time both look the time zone up on every call, which a day of
// thousands of records cannot afford, and local time could shift a time
// that falls in a daylight-saving gap. Invalid text gives an invalid value.
inline QDateTime wallTime(const QString& text)
{
    if (text.size() != 19)
        return QDateTime();
    // Digits at fixed places, separators between them.
    auto number = [&](int from, int digits, bool* ok) {
        int v = 0;
        for (int i = from; i < from + digits; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                *ok = false;
            v = v * 10 + (c.unicode() - '0');
        }
        return v;
    };
    bool ok = text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-') && text.at(10) == QLatin1Char(' ')
              && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':');
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime time(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    if (!ok || !date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

// 00:00:00 plus seconds as a time of day: 24 hours or more wrap round.
inline QString timeOfDay(qint64 seconds)
{
    const qint64 s = ((seconds % 86400) + 86400) % 86400;
    return QLocale::c().toString(QTime(0, 0).addSecs(int(s)), QStringLiteral("HH:mm:ss"));
}

// A run time: up to 23:59:59 as a time of day, "24:00:00" for a whole day,
// and beyond it the remainder with the whole days: format "%1(+%2)".
inline QString runTimeText(qint64 seconds, const QString& overDayFormat)
{
    if (seconds < 86400)
        return timeOfDay(seconds);
    if (seconds == 86400)
        return QStringLiteral("24:00:00");
    return overDayFormat.arg(timeOfDay(seconds)).arg(seconds / 86400);
}

// The day page's charts hide their own background and sit on the page's, as
// do the labels they place themselves, which take the page's text colour.
// The chart's title, legend, axis and bar texts follow the same colour:
// the theme's dark texts would vanish on a dark desktop scheme.
inline void followPageText(QtCharts::QChart* chart, const QColor& text)
{
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QtCharts::QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
    }
    for (QtCharts::QAbstractSeries* series : chart->series())
        if (auto* bars = qobject_cast<QtCharts::QAbstractBarSeries*>(series))
            for (QtCharts::QBarSet* set : bars->barSets())
                set->setLabelColor(text);
}

// Turns a chart's animations off for a scope. Loads of many values would
// otherwise animate every change, and a series taken out while its
// animation is still to start would leave the animation a dangling series.
//
// Charts holding a pie are left as they are: every switch of the options
// gives a pie series a new animation driver, which then makes a new
// animation for each slice, owned by the slice and never freed while the
// slice lives. Pies that keep their slices all day would grow on every
// redraw, so their refills animate instead. Their animations belong to the
// pie's items and go with them, so taking a pie series out is safe.
class AnimationPause
{
public:
    explicit AnimationPause(QtCharts::QChart* chart)
        : m_chart(holdsPie(chart) ? nullptr : chart)
        , m_options(chart->animationOptions())
    {
        if (m_chart)
            m_chart->setAnimationOptions(QtCharts::QChart::NoAnimation);
    }
    ~AnimationPause()
    {
        if (m_chart)
            m_chart->setAnimationOptions(m_options);
    }
    AnimationPause(const AnimationPause&) = delete;
    AnimationPause& operator=(const AnimationPause&) = delete;

private:
    static bool holdsPie(const QtCharts::QChart* chart)
    {
        for (const QtCharts::QAbstractSeries* series : chart->series())
            if (series->type() == QtCharts::QAbstractSeries::SeriesTypePie)
                return true;
        return false;
    }

    QtCharts::QChart* m_chart;
    QtCharts::QChart::AnimationOptions m_options;
};

} // namespace zvmac

#endif
