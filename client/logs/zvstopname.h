// The name a log page gives a machine stop. The server sends an abnormal
// stop's reason as its Chinese text; the machine day page names the same
// stops from its own table in the UI's language. A text of that table is
// shown as the day page shows it, so each stop has one name in each
// language; any other text (a stop item the workshop named itself) is
// shown as it came. Safe on any thread.
#ifndef ZVSTOPNAME_H
#define ZVSTOPNAME_H

#include <QString>

namespace zvlog {

QString stopName(const QString& serverText);

} // namespace zvlog

#endif
