/* Lua numbers into native integers. */
#ifndef ZVS_NUMBER_P_H
#define ZVS_NUMBER_P_H

#include <limits>

namespace zvs {

/* Truncation toward zero into T's range: NaN gives 0 and values beyond the
 * range (infinities included) saturate instead of being undefined, so that
 * keeping low bits afterwards is well defined too. */
template <class T>
T saturate(double d)
{
    if (d != d)
        return 0;
    if (d >= (double)std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    if (d <= (double)std::numeric_limits<T>::lowest())
        return std::numeric_limits<T>::lowest();
    return (T)d;
}

} // namespace zvs

#endif
