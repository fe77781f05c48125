// Small builders of OEE records for the tests.
#pragma once

#include <QString>
#include <QStringList>

#include "dealtypes.h"

namespace oeetest {

// processing: file times in seconds; stops: (name, seconds) in order;
// planned: (name, minutes).
inline oee_mac_data record(const QList<double>& processing, const QList<QPair<QString, int>>& stops = {},
                           const QList<QPair<QString, double>>& planned = {}, int runSeconds = 0)
{
    oee_mac_data r;
    int i = 0;
    for (double seconds : processing) {
        oee_process_data p;
        p.processTime = seconds;
        r.processDatas.insert(QStringLiteral("F%1.dst").arg(i++), p);
    }
    for (const auto& stop : stops)
        r.planOutShuts.append(oee_plan_out_shut_value{stop.first, stop.second});
    for (const auto& item : planned)
        r.planShuts.insert(item.first, item.second);
    r.runTime = runSeconds;
    return r;
}

} // namespace oeetest
