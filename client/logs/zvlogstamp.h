// The one source of log query stamps in the process: local time as
// "yyyyMMddHHmmss", never equal to or earlier than the stamp it gave last
// (max(now, last + 1 s)), so two queries started within one second cannot
// share a stamp and take each other's replies. GUI thread and others alike
// (guarded).
#ifndef ZVLOGSTAMP_H
#define ZVLOGSTAMP_H

#include <QDateTime>
#include <QString>

#include <functional>

namespace ZVLogStamp {

QString next();
// The clock next() reads; a test pins it. An empty function restores the
// system clock. Also forgets the last stamp.
void setClock(std::function<QDateTime()> clock);

} // namespace ZVLogStamp

#endif
