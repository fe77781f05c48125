// Resolver decoders under arbitrary commands of one family:
// Login, groups, users and operators, machine rights.
#include "fuzz_resolver.h"

FUZZ_RESOLVER_FAMILY({0x0000, 0x0000}, {0x0002, 0x0002}, {0x0010, 0x0020}, {0x0035, 0x0039}, {0x1010, 0x1014})
