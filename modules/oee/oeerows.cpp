// Readers of the positional rows and the display settings list.
#include "oeerows.h"

#include <cmath>

namespace zvoee {

namespace {

// Ordered as the OeeSetting enum, which indexes it; an entry added to one must go at the same
// place in the other.
const struct {
    const char* key;
    double value;
} kSettings[OeeSettingCount] = {
    {"topTitleFontSize", 35},
    {"dateTimeFontSize", 18},
    {"dateTimeLocPos", 0},
    {"titleFontSize", 20},
    {"tableHeaderViewFontSize", 12},
    {"tableDataFontSize", 12},
    {"tableLegendFontSize", 9},
    {"tableTitleFontSize", 12},
    {"tableMinimumWidth", 300},
    {"oeeValueFontSize", 24},
    {"oeeValueTitleFontSize", 24},
    {"oeeValueMinimumWidth", 300},
    {"oeeTimeLegendFontSize", 9},
    {"oeeTimeTitleFontSize", 15},
    {"oeeTimeMinimumWidth", 300},
    {"oeePlanOutStopLegendFontSize", 9},
    {"oeePlanOutStopTitleFontSize", 16},
    {"oeePlanOutStopTipsValueFontSize", 9},
    {"oeePlanOutStopMinimumWidth", 300},
};

// Past the end this gives an invalid variant, which converts to an empty string or 0. Only the
// upper end is checked, so the index must not be negative.
QVariant at(const QList<QVariant>& list, int i)
{
    return i < list.size() ? list.at(i) : QVariant();
}

// A time or a count that is no finite number reads as 0, as one that does
// not convert does: summed in, a single such field would turn the figures
// of its group and of the whole workshop into "nan%".
double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

double numberAt(const QList<QVariant>& list, int i)
{
    return finiteOrZero(at(list, i).toDouble());
}

int wholeAt(const QList<QVariant>& list, int i)
{
    const QVariant v = at(list, i);
    const int type = v.userType();
    // Converting a NaN or an infinity to an integer has no defined result, so these are caught
    // while still floating point.
    if ((type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(v.toDouble()))
        return 0;
    return v.toInt();
}

} // namespace

const char* oeeSettingKey(int index)
{
    return index >= 0 && index < OeeSettingCount ? kSettings[index].key : "";
}

// Fields are read purely by position, in the order toVariant writes them. A variant that holds no
// list gives an empty row.
OeeDataRow OeeDataRow::fromVariant(const QVariant& row)
{
    const QList<QVariant> f = row.toList();
    OeeDataRow r;
    r.uuid = at(f, 0).toString();
    r.macName = at(f, 1).toString();
    r.lv1Name = at(f, 2).toString();
    r.lv2Name = at(f, 3).toString();
    r.runningSeconds = wholeAt(f, 4);
    r.plannedStopMinutes = numberAt(f, 5);
    r.produced = numberAt(f, 6);
    r.processingSeconds = numberAt(f, 7);
    r.unplannedStopSeconds = numberAt(f, 8);
    r.plannedMinutes = numberAt(f, 9);
    return r;
}

QVariant OeeDataRow::toVariant() const
{
    return QVariant(QList<QVariant>{uuid, macName, lv1Name, lv2Name, runningSeconds, plannedStopMinutes, produced,
        processingSeconds, unplannedStopSeconds, plannedMinutes});
}

OeePlanOutStopEntry OeePlanOutStopEntry::fromVariant(const QVariant& entry)
{
    const QList<QVariant> f = entry.toList();
    OeePlanOutStopEntry e;
    e.label = at(f, 0).toString();
    const QVariant map = at(f, 1);
    // Two shapes are accepted: the typed map that toVariant writes, and a variant map whose values
    // are converted one by one. In both, a value that is not finite becomes 0 while its reason
    // stays in the map.
    if (map.userType() == qMetaTypeId<QMap<QString, double>>()) {
        e.seconds = map.value<QMap<QString, double>>();
        for (double& seconds : e.seconds)
            seconds = finiteOrZero(seconds);
    } else if (map.canConvert<QVariantMap>()) {
        const QVariantMap m = map.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            e.seconds.insert(it.key(), finiteOrZero(it.value().toDouble()));
    }
    return e;
}

QVariant OeePlanOutStopEntry::toVariant() const
{
    return QVariant(QList<QVariant>{label, QVariant::fromValue(seconds)});
}

OeeDisplaySettings::OeeDisplaySettings()
{
    for (int i = 0; i < OeeSettingCount; ++i)
        m_values[i] = kSettings[i].value;
}

// The defaults are filled in first and then overwritten entry by entry. For example, the list {5,
// 18} leaves the title size at 35, since 5 is below the minimum of 6, takes 18 for the second
// setting and keeps the other defaults. A NaN font size fails the comparison and also keeps its
// default; positions and widths are taken unchecked.
OeeDisplaySettings::OeeDisplaySettings(const QList<QVariant>& values)
    : OeeDisplaySettings()
{
    for (int i = 0; i < OeeSettingCount && i < values.size(); ++i) {
        const double v = values.at(i).toDouble();
        if (!isOeeFontSizeSetting(i) || v >= kOeeSmallestFontSize)
            m_values[i] = v;
    }
}

// Lists the exceptions, so a new setting counts as a font size, with the minimum that brings,
// unless it is added here.
bool isOeeFontSizeSetting(int index)
{
    switch (index) {
    case DateTimeLocPos:
    case TableMinimumWidth:
    case OeeValueMinimumWidth:
    case OeeTimeMinimumWidth:
    case OeePlanOutStopMinimumWidth:
        return false;
    default:
        return index >= 0 && index < OeeSettingCount;
    }
}

double OeeDisplaySettings::value(int index) const
{
    return index >= 0 && index < OeeSettingCount ? m_values[index] : 0.0;
}

int OeeDisplaySettings::whole(int index) const
{
    const double v = std::trunc(value(index));
    if (!std::isfinite(v))
        return 0;
    // The bounds come before the cast because casting a double outside the range of int is
    // undefined. So 12.9 gives 12, -3.7 gives -3 and 1e12 gives 2147483647.
    return int(qBound(-2147483648.0, v, 2147483647.0));
}

} // namespace zvoee
