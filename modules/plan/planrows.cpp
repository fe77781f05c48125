#include "planrows.h"

#include <cmath>

namespace zvplan {

bool readPlanRow(const QVariant& v, PlanRowView* out)
{
    // Rows are read several times per push: a list is read in place, other
    // types through a converted copy.
    QVariantList copy;
    const QVariantList* list = nullptr;
    if (v.userType() == QMetaType::QVariantList) {
        list = static_cast<const QVariantList*>(v.constData());
    } else {
        if (!v.canConvert<QVariantList>())
            return false;
        copy = v.toList();
        list = &copy;
    }
    const QVariantList& l = *list;
    if (l.size() != 6)
        return false;
    out->uuid = l.at(0).toString();
    out->macName = l.at(1).toString();
    out->fileName = l.at(2).toString();
    out->planned = l.at(3).toInt();
    out->produced = l.at(4).toInt();
    out->notify = l.at(5).toInt();
    return true;
}

int clampedInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

double percentOf(double produced, double planned)
{
    return planned > 0 ? produced * 100.0 / planned : 0.0;
}

QString percentDigits(double percent)
{
    const QString text = QString::number(percent, 'f', 2);
    // Rounding must not show a plan as done while pieces are missing
    // (19999 of 20000 is 99.995 %).
    if (percent < 100.0 && text == QLatin1String("100.00"))
        return QStringLiteral("99.99");
    return text;
}

} // namespace zvplan
