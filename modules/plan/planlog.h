// The plan module's debug lines go to one logging category, so a host can
// switch them on ("zvplan.module.debug=true") without seeing everyone's.
#ifndef PLANLOG_H
#define PLANLOG_H

#include <QLoggingCategory>

namespace zvplan {
Q_DECLARE_LOGGING_CATEGORY(planLog)
}

#endif
