// Sums of values a peer sends as 32-bit fields: two of them near the int
// range's ends would wrap to the opposite sign, so they are added wide and
// held at the range where the receiver keeps an int.
#ifndef ZVCLAMP_H
#define ZVCLAMP_H

#include <QtGlobal>

#include <climits>

namespace zvclamp {

inline int clampToInt(qint64 v)
{
    return int(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
}

inline int saturatingAdd(qint64 a, qint64 b)
{
    return clampToInt(a + b);
}

} // namespace zvclamp

#endif
