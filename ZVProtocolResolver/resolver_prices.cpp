// File prices: 0x0807 to 0x080d. Single prices travel as the caller's text,
// price maps as doubles with six significant digits. Every list is counted
// in an unsigned 16-bit field: a price map longer than that goes out as
// several messages, any other list that long is not sent at all, so that no
// count ever wraps.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"
#include "resolver_lists_p.h"

using namespace zvres;

namespace {

// The rows of a price query: each element a QStringList sent as strlist.
struct PriceRows;

} // namespace

namespace zvres {

// Exchanges file prices: loading, adding, updating, deleting and querying them, singly or as maps.
// The resolver methods check or slice their lists before handing them to a shape, since the codecs
// write the count without checking it. On arrival kRows picks the decoder by method id and flag,
// and the decoder calls the callback stored by the matching setter. A caller that sends a large
// price map must expect several messages, and the other side gets one callback for each of them.
template <>
struct Codec<PriceRows> {
    using type = QList<QVariant>;
    static type read(PayloadReader& r, ListRule rule)
    {
        // The inner list of a row is read under the same count and end rule as the list of rows.
        return readRows(r, rule, [](PayloadReader& in, ListRule inner) { return in.strList(inner); });
    }
    static void write(PayloadWriter& w, const type& rows)
    {
        // Callers check the size first: the count must not wrap.
        w.count(rows.size());
        // A row that cannot convert to a string list is written as an empty list rather than
        // skipped, so the number of rows still matches the count above.
        for (const QVariant& row : rows)
            w.strList(row.toStringList());
    }
};

} // namespace zvres

namespace {

constexpr ushort kLoadFilePrice = 0x0807;
constexpr ushort kAddFilePrice = 0x0808;
constexpr ushort kUpdateFilePrice = 0x0809;
constexpr ushort kDeleteFilePrice = 0x080a;
constexpr ushort kQueryFilePriceInfo = 0x080b;
constexpr ushort kQueryFilePrice = 0x080c;
constexpr ushort kAddFilePrices = 0x080d;

using PriceMap = QMap<QString, double>;

constexpr int kMaxCount = ZVProtocolResolver::kMaxPricesPerMessage;

// The limit itself still fits; one more does not. Callers that get false send nothing and report
// nothing, as they return void.
bool fits(int count)
{
    return count <= kMaxCount;
}

// Sends a price map in slices of at most kMaxCount names, in key order;
// an empty map as one message.
template <typename Send>
void sendSliced(const PriceMap& prices, Send send)
{
    // This branch also covers the empty map, which the loop below would never send. The map goes
    // out as it is, without being rebuilt.
    if (prices.size() <= kMaxCount) {
        send(prices);
        return;
    }
    PriceMap slice;
    for (auto it = prices.cbegin(); it != prices.cend(); ++it) {
        // The map is walked in ascending key order, so each new key belongs at the end and the
        // hint spares a search.
        slice.insert(slice.cend(), it.key(), it.value());
        // Sending as soon as the slice is full keeps its count within the limit; clearing it then
        // starts the next slice.
        if (slice.size() == kMaxCount) {
            send(slice);
            slice.clear();
        }
    }
    // Sends the remainder. When the size is an exact multiple of the limit, the last full slice
    // has already gone and no empty message follows.
    if (!slice.isEmpty())
        send(slice);
}

using LoadPrices = Plain<UnsignedAnyLeft>;
using LoadPricesReply = Plain<UnsignedAnyLeft, QStringList, PriceMap>;
using AddPrice = Plain<UnsignedAnyLeft, QString, QString>;
using AddPriceReply = ResultLast<UnsignedAnyLeft, QString, QString>;
using UpdatePrice = Plain<UnsignedAnyLeft, QString, QString, QString>;
using UpdatePriceReply = ResultLast<UnsignedAnyLeft, QString, QString, QString>;
using DeletePrices = Plain<UnsignedAnyLeft, QStringList>;
using DeletePricesReply = ResultLast<UnsignedAnyLeft, QStringList>;
using PriceInfoPush = Plain<UnsignedAnyLeft, QString, PriceRows>;
using QueryPrices = Plain<UnsignedAnyLeft, QString, QString, QString, QStringList>;
using QueryPricesEnd = Plain<UnsignedAnyLeft, QString>;
using AddPrices = Plain<UnsignedAnyLeft, PriceMap>;
using AddPricesReply = ResultLast<UnsignedAnyLeft, PriceMap>;

// Most replies here carry the request's fields back with a result. The rows of a price query
// instead arrive as 0x080b with flag 0, so that method is routed as a request although it brings
// data.
const MessageRow kRows[] = {
    requestReply(kLoadFilePrice, &LoadPrices::handle, &LoadPricesReply::handle),
    requestReply(kAddFilePrice, &AddPrice::handle, &AddPriceReply::handle),
    requestReply(kUpdateFilePrice, &UpdatePrice::handle, &UpdatePriceReply::handle),
    requestReply(kDeleteFilePrice, &DeletePrices::handle, &DeletePricesReply::handle),
    requestOnly(kQueryFilePriceInfo, &PriceInfoPush::handle),
    requestReply(kQueryFilePrice, &QueryPrices::handle, &QueryPricesEnd::handle),
    requestReply(kAddFilePrices, &AddPrices::handle, &AddPricesReply::handle),
};

} // namespace

MessageTable zvres::priceMessages()
{
    return tableOf(kRows);
}

// Gives the number of messages sendSliced() produces for that many prices, so both must change
// together.
int ZVProtocolResolver::priceMessagesFor(int prices)
{
    // Division rounded up: a limit of L gives 1 for L prices, 2 for L + 1 and 3 for 2L + 1. Zero
    // is caught by the first branch, because the formula would give 0 while an empty map is still
    // sent once.
    return prices <= kMaxPricesPerMessage ? 1 : (prices + kMaxPricesPerMessage - 1) / kMaxPricesPerMessage;
}

void ZVProtocolResolver::lanLoadFilePrice()
{
    d->send<LoadPrices>(0, kLoadFilePrice);
}

void ZVProtocolResolver::setLanLoadFilePriceCB(LoadPrices::Fn cb)
{
    d->setCallback(kLoadFilePrice, Slot::Request, cb);
}

void ZVProtocolResolver::lanLoadFilePriceResult(const QStringList& files, const PriceMap& mapFilePrice)
{
    // Files and prices share one message and are not sliced, so if either is too long the whole
    // reply is withheld.
    if (fits(files.size()) && fits(mapFilePrice.size()))
        d->send<LoadPricesReply>(1, kLoadFilePrice, files, mapFilePrice);
}

void ZVProtocolResolver::setLanLoadFilePriceResultCB(LoadPricesReply::Fn cb)
{
    d->setCallback(kLoadFilePrice, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddFilePrice(const QString& file, const QString& price)
{
    d->send<AddPrice>(0, kAddFilePrice, file, price);
}

void ZVProtocolResolver::setLanAddFilePriceCB(AddPrice::Fn cb)
{
    d->setCallback(kAddFilePrice, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddFilePriceResult(bool result, const QString& file, const QString& price)
{
    // The result is passed last because the shape encodes in wire order; the callback receives it
    // first, before file and price.
    d->send<AddPriceReply>(1, kAddFilePrice, file, price, result);
}

void ZVProtocolResolver::setLanAddFilePriceResultCB(AddPriceReply::Fn cb)
{
    d->setCallback(kAddFilePrice, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateFilePrice(const QString& oldFile, const QString& newFile, const QString& price)
{
    d->send<UpdatePrice>(0, kUpdateFilePrice, oldFile, newFile, price);
}

void ZVProtocolResolver::setLanUpdateFilePriceCB(UpdatePrice::Fn cb)
{
    d->setCallback(kUpdateFilePrice, Slot::Request, cb);
}

void ZVProtocolResolver::lanUpdateFilePriceResult(bool result, const QString& oldFile, const QString& newFile,
    const QString& price)
{
    d->send<UpdatePriceReply>(1, kUpdateFilePrice, oldFile, newFile, price, result);
}

void ZVProtocolResolver::setLanUpdateFilePriceResultCB(UpdatePriceReply::Fn cb)
{
    d->setCallback(kUpdateFilePrice, Slot::Result, cb);
}

void ZVProtocolResolver::lanDeleteFilePrice(const QStringList& files)
{
    if (fits(files.size()))
        d->send<DeletePrices>(0, kDeleteFilePrice, files);
}

void ZVProtocolResolver::setLanDeleteFilePriceCB(DeletePrices::Fn cb)
{
    d->setCallback(kDeleteFilePrice, Slot::Request, cb);
}

void ZVProtocolResolver::lanDeleteFilePriceResult(bool result, const QStringList& files)
{
    if (fits(files.size()))
        d->send<DeletePricesReply>(1, kDeleteFilePrice, files, result);
}

void ZVProtocolResolver::setLanDeleteFilePriceResultCB(DeletePricesReply::Fn cb)
{
    d->setCallback(kDeleteFilePrice, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryFilePriceInfo(const QString& timeStamp, const QList<QVariant>& processInfos)
{
    // This is the size check that the PriceRows codec relies on.
    if (fits(processInfos.size()))
        d->send<PriceInfoPush>(0, kQueryFilePriceInfo, timeStamp, processInfos);
}

void ZVProtocolResolver::setLanQueryFilePriceInfoCB(PriceInfoPush::Fn cb)
{
    d->setCallback(kQueryFilePriceInfo, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryFilePrice(const QString& timeStamp, const QString& begin, const QString& end,
    const QStringList& uuids)
{
    if (fits(uuids.size()))
        d->send<QueryPrices>(0, kQueryFilePrice, timeStamp, begin, end, uuids);
}

void ZVProtocolResolver::setLanQueryFilePriceCB(QueryPrices::Fn cb)
{
    d->setCallback(kQueryFilePrice, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryFilePriceResult(const QString& timeStamp)
{
    // Carries no prices, only the timeStamp, which is the one field shared by the query, the
    // pushed rows and this reply.
    d->send<QueryPricesEnd>(1, kQueryFilePrice, timeStamp);
}

void ZVProtocolResolver::setLanQueryFilePriceResultCB(QueryPricesEnd::Fn cb)
{
    d->setCallback(kQueryFilePrice, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddFilePrices(const PriceMap& mapFilePrice)
{
    // Each slice is a complete message of its own, with nothing in it that marks it as part of a
    // larger map.
    sendSliced(mapFilePrice, [this](const PriceMap& slice) { d->send<AddPrices>(0, kAddFilePrices, slice); });
}

void ZVProtocolResolver::setLanAddFilePricesCB(AddPrices::Fn cb)
{
    d->setCallback(kAddFilePrices, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddFilePricesResult(bool result, const PriceMap& mapFilePrice)
{
    // Every slice repeats the same result, so the callback may run several times for one call,
    // each time with a different part of the map.
    sendSliced(mapFilePrice,
               [this, result](const PriceMap& slice) { d->send<AddPricesReply>(1, kAddFilePrices, slice, result); });
}

void ZVProtocolResolver::setLanAddFilePricesResultCB(AddPricesReply::Fn cb)
{
    d->setCallback(kAddFilePrices, Slot::Result, cb);
}
