// Resolver decoders under arbitrary commands of one family:
// OEE settings (stop items, work times) and OEE figures.
#include "fuzz_resolver.h"

FUZZ_RESOLVER_FAMILY({0x0410, 0x041a})
