// File prices and the price query over the seeded production records.
#include "lanpeer_p.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Rows per query push; a long answer goes out in several pushes.
constexpr int kRowsPerPush = 100;

// The client takes digits with an optional fractional part; so does the peer.
bool validPrice(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return form.match(text).hasMatch();
}

void onLoadFilePrice(LanPeerSession& s)
{
    s.resolver().lanLoadFilePriceResult(s.peer->data.priceFiles, s.peer->data.prices);
}

void onAddFilePrice(LanPeerSession& s, const QString& file, const QString& price)
{
    LanPeerSeed& data = s.peer->data;
    const bool ok = !s.refusing && !file.isEmpty() && !data.prices.contains(file) && validPrice(price);
    if (ok) {
        data.priceFiles.append(file);
        data.prices.insert(file, price.toDouble());
    }
    s.resolver().lanAddFilePriceResult(ok, file, price);
}

void onUpdateFilePrice(LanPeerSession& s, const QString& oldFile, const QString& newFile, const QString& price)
{
    LanPeerSeed& data = s.peer->data;
    const bool ok = !s.refusing && data.prices.contains(oldFile) && !newFile.isEmpty()
        && (newFile == oldFile || !data.prices.contains(newFile)) && validPrice(price);
    if (ok) {
        data.prices.remove(oldFile);
        data.prices.insert(newFile, price.toDouble());
        data.priceFiles.replace(data.priceFiles.indexOf(oldFile), newFile);
    }
    s.resolver().lanUpdateFilePriceResult(ok, oldFile, newFile, price);
}

// All files or none.
void onDeleteFilePrice(LanPeerSession& s, const QStringList& files)
{
    LanPeerSeed& data = s.peer->data;
    const bool ok = !s.refusing
        && std::all_of(files.cbegin(), files.cend(), [&](const QString& f) { return data.prices.contains(f); });
    if (ok) {
        for (const QString& f : files) {
            data.prices.remove(f);
            data.priceFiles.removeAll(f);
        }
    }
    s.resolver().lanDeleteFilePriceResult(ok, files);
}

// Rows [date, file, operator, pieces] of the chosen machines within the
// dates (compared as "yyyy-MM-dd"; a time after the date is ignored), then
// the end reply.
void onQueryFilePrice(LanPeerSession& s, const QString& timeStamp, const QString& begin, const QString& end,
    const QStringList& uuids)
{
    const QString from = begin.left(10);
    const QString to = end.left(10);
    QList<QVariant> rows;
    for (const LanPeerProduction& run : s.peer->data.production) {
        if (!uuids.contains(run.uuid) || run.date < from || run.date > to)
            continue;
        rows.append(QStringList{run.date, run.fileName, run.operatorName, QString::number(run.count)});
    }
    for (int i = 0; i < rows.size(); i += kRowsPerPush)
        s.resolver().lanQueryFilePriceInfo(timeStamp, rows.mid(i, kRowsPerPush));
    s.resolver().lanQueryFilePriceResult(timeStamp);
}

// All prices or none; a new file joins the end of the list.
void onAddFilePrices(LanPeerSession& s, const QMap<QString, double>& mapFilePrice)
{
    LanPeerSeed& data = s.peer->data;
    bool ok = !s.refusing;
    for (auto it = mapFilePrice.cbegin(); it != mapFilePrice.cend(); ++it)
        if (it.key().isEmpty() || !std::isfinite(it.value()) || it.value() < 0.0)
            ok = false;
    if (ok) {
        for (auto it = mapFilePrice.cbegin(); it != mapFilePrice.cend(); ++it) {
            if (!data.prices.contains(it.key()))
                data.priceFiles.append(it.key());
            data.prices.insert(it.key(), it.value());
        }
    }
    s.resolver().lanAddFilePricesResult(ok, mapFilePrice);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanLoadFilePriceCB, 0x0807, 0, &onLoadFilePrice),
    LANPEER_ROUTE(setLanAddFilePriceCB, 0x0808, 0, &onAddFilePrice),
    LANPEER_ROUTE(setLanUpdateFilePriceCB, 0x0809, 0, &onUpdateFilePrice),
    LANPEER_ROUTE(setLanDeleteFilePriceCB, 0x080a, 0, &onDeleteFilePrice),
    LANPEER_ROUTE(setLanQueryFilePriceCB, 0x080c, 0, &onQueryFilePrice),
    LANPEER_ROUTE(setLanAddFilePricesCB, 0x080d, 0, &onAddFilePrices),
};

} // namespace

lanpeer::RouteTable lanpeer::priceRoutes()
{
    return tableOf(kRoutes);
}
