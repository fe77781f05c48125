#include "oeefigures.h"

#include <QLocale>

#include <cmath>

namespace oeefigures {

qint64 processSeconds(const oee_mac_data& record)
{
    // Wide: every file may carry a time up to the int range, so two of them
    // already pass it. Held where doubles still count whole seconds, so a
    // huge time cannot make a double no integer holds.
    constexpr double kExact = 9007199254740992.0; // 2^53
    qint64 total = 0;
    for (auto it = record.processDatas.cbegin(); it != record.processDatas.cend(); ++it)
        total = qint64(qBound(-kExact, double(total) + it->processTime, kExact));
    return total;
}

int planOutShutSeconds(const oee_mac_data& record, int k)
{
    return k >= 0 && k < record.planOutShuts.size() ? record.planOutShuts.at(k).value : 0;
}

Figures compute(const oee_mac_data& record, double workMinutes, int itemCount, double qualityRate)
{
    Figures f;
    f.processSeconds = processSeconds(record);
    f.processMinutes = f.processSeconds / 60.0;
    f.runMinutes = record.runTime / 60.0;
    for (auto it = record.planShuts.cbegin(); it != record.planShuts.cend(); ++it)
        f.planShutMinutes += it.value();
    qint64 unplanned = 0; // entries anywhere in the int range
    for (int k = 0; k < itemCount; ++k)
        unplanned += planOutShutSeconds(record, k);
    f.planOutShutMinutes = unplanned / 60.0;
    f.loading = workMinutes - f.planShutMinutes;
    f.operating = f.loading - f.planOutShutMinutes;
    if (f.operating > 0) {
        // Without loading time there is nothing to be available for; the
        // guard also keeps L = 0 from dividing.
        f.availability = f.loading > 0 ? f.operating * 100 / f.loading : 0.0;
        f.performance = f.processMinutes * 100 / f.operating;
    }
    f.quality = qualityRate;
    f.oee = f.performance * f.availability * f.quality / 10000.0;
    return f;
}

bool isIdle(const oee_mac_data& record)
{
    return processSeconds(record) == 0 && record.runTime == 0;
}

QString minutesText(double minutes)
{
    return minutes == 0 ? QStringLiteral("0") : fixedText(minutes);
}

QString fixedText(double value)
{
    return QString::number(value, 'f', 2);
}

QString percentText(double percent)
{
    return fixedText(percent) + QLatin1Char('%');
}

QString shortText(double value)
{
    return QString::number(value, 'g', 6);
}

QString clockText(double minutes)
{
    // Cut toward zero in doubles: no integer type holds every value a
    // server may send, and fmod of a whole number stays exact.
    const double seconds = std::trunc(minutes * 60);
    if (!std::isfinite(seconds))
        return QStringLiteral("--:--");
    // addSecs wraps around midnight in both directions.
    const int inDay = int(std::fmod(seconds, 86400));
    return QLocale::c().toString(QTime(0, 0).addSecs(inDay), QStringLiteral("HH:mm"));
}

QString durationText(double minutes)
{
    return QStringLiteral("%1(%2)").arg(clockText(minutes), shortText(minutes));
}

} // namespace oeefigures
