// Resolver decoders under arbitrary commands of one family:
// Machines, file prices, plans and workshop plan orders.
#include "fuzz_resolver.h"

FUZZ_RESOLVER_FAMILY({0x0021, 0x0021}, {0x0030, 0x0033}, {0x0230, 0x0230}, {0x0402, 0x0404}, {0x0406, 0x040a},
    {0x0807, 0x080d}, {0x1020, 0x1029})
