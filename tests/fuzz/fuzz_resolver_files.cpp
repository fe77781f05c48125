// Resolver decoders under arbitrary commands of one family:
// Machine files, file transfer and remote screen.
#include "fuzz_resolver.h"

FUZZ_RESOLVER_FAMILY({0x0500, 0x0512}, {0x0601, 0x0606})
