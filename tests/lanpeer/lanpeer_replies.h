// Helpers for the tests of the peer's message families: the replies to one
// request, and the seeded machines by name.
#ifndef LANPEER_REPLIES_H
#define LANPEER_REPLIES_H

#include <functional>

#include "lanpeer_client.h"
#include "lanpeerseed.h"

// Sends a request, then a price-list request, and returns what came before
// the price list: the peer answers in order, so that is exactly what the
// request brought (nothing for a request without a reply). Maps of counts
// or minutes held in QVariants come as QVariantMaps. With `from` set, what
// the client recorded from that index on comes first: pushes that reached
// it while the test waited on another client. A request whose answer takes
// the peer long (a large seed) gives a longer wait.
QList<ClientCall> repliesTo(TestClient& client, const std::function<void(ZVProtocolResolver&)>& send, int from = -1,
                            int timeoutMs = TestClient::kWaitMs);

// The uuid of a seeded machine by its name.
QString uuidOf(const LanPeerSeed& seed, const char* macName);

// The 16 zero bytes that stand for "no digest".
QByteArray noDigest();

#endif
