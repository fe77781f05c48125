/*
 * Defines the logging category; by default only warnings and worse get through.
 */
#include "planlog.h"

namespace zvplan {
Q_LOGGING_CATEGORY(planLog, "zvplan.module", QtWarningMsg)
}
