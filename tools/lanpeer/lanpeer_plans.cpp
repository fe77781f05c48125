// Machine plans and workshop plan orders. A plan is keyed by date, machine
// and file, an order by date and name. Adding, changing and deleting have
// no reply; a request the peer refuses (unknown machine, bad date, negative
// count, notify percentage above 100, missing plan) changes nothing. A
// plan's produced count comes from the seeded production records, an
// order's from the machine's runs (see madeOnOrders).
//
// The start-up rows of plans are today's.
// A workshop start-up row carries the order's notify percentage in its
// fifth column; the workshop start-up holds today's orders only, and its
// last column holds the machine's production records of that file today
// (run start "yyyy-MM-dd HH:mm:ss" -> pieces). When one machine has several
// of today's orders for one file, the records are shared out oldest first,
// each order taking until it reaches its count, as the dashboard credits
// them.
#include "lanpeer_p.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace {

constexpr int kMaxPlans = 10000; // plans, and orders, the peer keeps at most

bool validCount(int count)
{
    return count >= 0;
}

bool validNotify(int notify)
{
    return notify >= 0 && notify <= 100;
}

int produced(const LanPeerSeed& data, const QString& uuid, const QString& date, const QString& fileName)
{
    int sum = 0;
    for (const LanPeerProduction& p : data.production)
        if (p.uuid == uuid && p.date == date && p.fileName == fileName)
            sum += p.count;
    return sum;
}

// A machine's runs of one file on one day: start -> pieces.
QMap<QString, int> runRecords(const LanPeerSeed& data, const QString& uuid, const QString& date,
    const QString& fileName)
{
    QMap<QString, int> out;
    for (const LanPeerRun& r : data.runs)
        if (r.uuid == uuid && r.fileName == fileName && r.start.startsWith(date))
            out[r.start] += r.pieces;
    return out;
}

QList<QVariant> planRows(LanPeerSession& s, const QString& date)
{
    const LanPeerSeed& data = s.peer->data;
    QList<QVariant> rows;
    for (const LanPeerPlan& p : data.plans) {
        const mac_info* m = s.peer->machine(p.uuid);
        if (p.date == date && m)
            rows.append(QVariant(QVariantList{p.uuid, m->macName, p.fileName, p.count,
                produced(data, p.uuid, p.date, p.fileName), p.notify}));
    }
    return rows;
}

LanPeerPlan* findPlan(LanPeerSeed& data, const QString& date, const QString& uuid, const QString& fileName)
{
    for (LanPeerPlan& p : data.plans)
        if (p.date == date && p.uuid == uuid && p.fileName == fileName)
            return &p;
    return nullptr;
}

LanPeerOrder* findOrder(LanPeerSeed& data, const QString& date, const QString& name)
{
    for (LanPeerOrder& o : data.orders)
        if (o.date == date && o.name == name)
            return &o;
    return nullptr;
}

bool validMachineCounts(LanPeerSession& s, const QMap<QString, int>& counts)
{
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!s.peer->machine(it.key()) || !validCount(it.value()))
            return false;
    return true;
}

void onInitPlan(LanPeerSession& s)
{
    QStringList dates;
    for (const LanPeerPlan& p : s.peer->data.plans)
        if (!dates.contains(p.date))
            dates.append(p.date);
    std::sort(dates.begin(), dates.end());
    s.resolver().lanInitPlanResponse(dates, planRows(s, lanpeerclock::todayText()));
}

// One plan per machine of the map; a plan that exists takes the new count.
void onAddPlan(LanPeerSession& s, const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount,
    int notifyNum)
{
    LanPeerSeed& data = s.peer->data;
    if (!LanPeerSeed::validDate(date) || fileName.isEmpty() || !validNotify(notifyNum)
        || !validMachineCounts(s, mapMacCount) || data.plans.size() + mapMacCount.size() > kMaxPlans)
        return;
    for (auto it = mapMacCount.cbegin(); it != mapMacCount.cend(); ++it) {
        if (LanPeerPlan* known = findPlan(data, date, it.key(), fileName)) {
            known->count = it.value();
            known->notify = notifyNum;
        } else {
            data.plans.append(LanPeerPlan{date, it.key(), fileName, it.value(), notifyNum});
        }
    }
}

void onEditPlan(LanPeerSession& s, const QString& date, const QString& uuid, const QString& fileName, int count,
    int notifyNum)
{
    LanPeerPlan* p = findPlan(s.peer->data, date, uuid, fileName);
    if (p && validCount(count) && validNotify(notifyNum)) {
        p->count = count;
        p->notify = notifyNum;
    }
}

void onDelPlan(LanPeerSession& s, const QString& date, const QString& uuid, const QString& fileName)
{
    QList<LanPeerPlan>& plans = s.peer->data.plans;
    plans.erase(std::remove_if(plans.begin(), plans.end(),
                    [&](const LanPeerPlan& p) { return p.date == date && p.uuid == uuid && p.fileName == fileName; }),
        plans.end());
}

void onGetDatePlan(LanPeerSession& s, const QString& date)
{
    s.resolver().lanGetDatePlanResponse(date, planRows(s, date));
}

// What each machine of a day's orders has made: one entry per order and
// machine, in order. A machine's runs of the order's file count; when one
// machine has several orders of that day for one file, its runs are shared
// out oldest first, each order taking until it reaches its count, as the
// dashboard credits them. A lone order of a machine counts its runs or its
// production records of that file, whichever sum is larger.
struct OrderMade {
    const LanPeerOrder* order;
    QString uuid;
    int count;
    QMap<QString, int> taken; // run start -> pieces
};

QVector<OrderMade> madeOnOrders(const LanPeerSeed& data, const QString& date)
{
    // Records not yet taken by an earlier order, per machine and file.
    QMap<QPair<QString, QString>, QMap<QString, int>> left;
    QMap<QPair<QString, QString>, int> rowsOf;
    for (const LanPeerOrder& o : data.orders)
        if (o.date == date)
            for (auto it = o.counts.cbegin(); it != o.counts.cend(); ++it)
                ++rowsOf[qMakePair(it.key(), o.fileName)];
    QVector<OrderMade> out;
    for (const LanPeerOrder& o : data.orders) {
        if (o.date != date)
            continue;
        for (auto it = o.counts.cbegin(); it != o.counts.cend(); ++it) {
            const QPair<QString, QString> key(it.key(), o.fileName);
            if (!left.contains(key))
                left.insert(key, runRecords(data, it.key(), date, o.fileName));
            QMap<QString, int>& pool = left[key];
            QMap<QString, int> taken;
            int count = 0;
            if (rowsOf.value(key) == 1) {
                taken = pool;
                for (int pieces : qAsConst(pool))
                    count += pieces;
                // A finished piece adds a run and a production record: the
                // larger of the two sums only grows, where switching from
                // the records to the runs at the first run would fall.
                count = qMax(count, produced(data, it.key(), date, o.fileName));
                pool.clear();
            } else {
                while (count < it.value() && !pool.isEmpty()) {
                    taken.insert(pool.firstKey(), pool.first());
                    count += pool.first();
                    pool.erase(pool.begin());
                }
            }
            out.append(OrderMade{&o, it.key(), count, taken});
        }
    }
    return out;
}

// Today's orders, one row per machine.
void onInitWorkshopData(LanPeerSession& s)
{
    const QString today = lanpeerclock::todayText();
    QList<QVariant> rows;
    for (const OrderMade& m : madeOnOrders(s.peer->data, today)) {
        const LanPeerOrder& o = *m.order;
        rows.append(QVariant(QVariantList{o.name, o.date, m.uuid, o.fileName, o.notify, o.counts.value(m.uuid),
            m.count, QVariant::fromValue(m.taken)}));
    }
    s.resolver().lanInitWorkshopDataResponse(rows);
}

// A day's orders, counted as the start-up counts today's, so the page's
// figures agree whichever way the day came.
void onWorkshopQueryPlan(LanPeerSession& s, const QString& date)
{
    QList<QVariant> rows;
    for (const OrderMade& m : madeOnOrders(s.peer->data, date))
        // Machine uuid first, then the order's name: the client joins each
        // row with its machine by column 0.
        rows.append(QVariant(QVariantList{m.uuid, m.order->name, m.order->fileName, m.order->counts.value(m.uuid),
            m.count}));
    s.resolver().lanWorkshopQueryPlanResult(date, rows);
}

// An order's name is unique on its date.
void onWorkshopAddPlan(LanPeerSession& s, const QString& date, const QString& planName, const QString& fileName,
    const QMap<QString, int>& mapMacCount, int notifyNum)
{
    LanPeerSeed& data = s.peer->data;
    if (!LanPeerSeed::validDate(date) || planName.isEmpty() || fileName.isEmpty() || !validNotify(notifyNum)
        || !validMachineCounts(s, mapMacCount) || findOrder(data, date, planName) || data.orders.size() >= kMaxPlans)
        return;
    data.orders.append(LanPeerOrder{date, planName, fileName, notifyNum, mapMacCount});
}

void onWorkshopEditPlan(LanPeerSession& s, const QString& date, const QString& oldPlanName, const QString& newPlanName,
    const QString& oldFileName, const QString& newFileName, const QMap<QString, int>& mapMacCount, int notifyNum)
{
    LanPeerSeed& data = s.peer->data;
    LanPeerOrder* o = findOrder(data, date, oldPlanName);
    if (!o || o->fileName != oldFileName || newPlanName.isEmpty() || newFileName.isEmpty() || !validNotify(notifyNum)
        || !validMachineCounts(s, mapMacCount) || (newPlanName != oldPlanName && findOrder(data, date, newPlanName)))
        return;
    *o = LanPeerOrder{date, newPlanName, newFileName, notifyNum, mapMacCount};
}

void onWorkshopDelPlan(LanPeerSession& s, const QString& date, const QString& planName)
{
    QList<LanPeerOrder>& orders = s.peer->data.orders;
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                     [&](const LanPeerOrder& o) { return o.date == date && o.name == planName; }),
        orders.end());
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanInitPlanCB, 0x1020, 0, &onInitPlan),
    LANPEER_ROUTE(setLanAddPlanCB, 0x1021, 0, &onAddPlan),
    LANPEER_ROUTE(setLanEditPlanCB, 0x1022, 0, &onEditPlan),
    LANPEER_ROUTE(setLanDelPlanCB, 0x1023, 0, &onDelPlan),
    LANPEER_ROUTE(setLanGetDatePlanCB, 0x1024, 0, &onGetDatePlan),
    LANPEER_ROUTE(setLanInitWorkshopDataCB, 0x1025, 0, &onInitWorkshopData),
    LANPEER_ROUTE(setLanWorkshopQueryPlanCB, 0x1026, 0, &onWorkshopQueryPlan),
    LANPEER_ROUTE(setLanWorkshopAddPlanCB, 0x1027, 0, &onWorkshopAddPlan),
    LANPEER_ROUTE(setLanWorkshopEditPlanCB, 0x1028, 0, &onWorkshopEditPlan),
    LANPEER_ROUTE(setLanWorkshopDelPlanCB, 0x1029, 0, &onWorkshopDelPlan),
};

} // namespace

lanpeer::RouteTable lanpeer::planRoutes()
{
    return tableOf(kRoutes);
}
