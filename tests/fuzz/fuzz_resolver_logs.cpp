// Resolver decoders under arbitrary commands of one family:
// Log queries, statistics and machine days, App queries.
#include "fuzz_resolver.h"

FUZZ_RESOLVER_FAMILY({0x0700, 0x0710}, {0x0801, 0x0804})
