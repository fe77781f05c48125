// The host's byte string: only placeholder filling lives here.
#include "zvs_string.h"

namespace zvs {

String& String::arg(const QByteArray& x)
{
    const int p = indexOf('%');
    if (p >= 0)
        replace(p, 1, x);
    return *this;
}

} // namespace zvs
