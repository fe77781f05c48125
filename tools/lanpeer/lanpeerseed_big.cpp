// The big workshop: one opt-in data set with everything large at once, for
// checking that every page of the client stays responsive at a real
// workshop's size.
#include "lanpeerseed.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QLocale>

LanPeerSeed LanPeerSeed::bigWorkshop(const LanPeerSeed& base)
{
    constexpr int kLv1 = 4;
    constexpr int kLv2PerLv1 = 5;
    constexpr int kFolderFiles = 5000;
    constexpr int kOperators = 500;
    constexpr int kOrders = 300;
    constexpr int kMachinesPerOrder = 4;

    // 50000 records of each log kind put the generated logs on exactly
    // 500 machines (kBigLogRecords / 100), a month of them.
    LanPeerSeed seed = logScale(base, kBigLogRecords);

    const QStringList lv1Names =
        seed.addGroupGrid(QStringLiteral("大车间%1"), QStringLiteral("%1组"), kLv1, kLv2PerLv1);
    for (int i = 0; i < seed.machines.size(); ++i)
        seed.placeInGroupGrid(lv1Names, kLv2PerLv1, i, &seed.machines[i].lv1Name, &seed.machines[i].lv2Name);

    // The first machine's work folder holds a large pattern library.
    const QString first = seed.machines.first().uuid;
    for (int k = 0; k < kFolderFiles; ++k) {
        const QString path = QStringLiteral("/Work/P%1.xsd").arg(k, 5, 10, QLatin1Char('0'));
        seed.machineFiles[first].insert(path, QByteArray("pattern ") + QByteArray::number(k));
    }

    for (int k = 0; k < kOperators; ++k) {
        operator_user op;
        op.user = QStringLiteral("bigop%1").arg(k, 3, 10, QLatin1Char('0'));
        op.name = QStringLiteral("操作员%1").arg(k + 1, 3, 10, QLatin1Char('0'));
        op.password = QStringLiteral("pw%1").arg(k);
        op.lv1Name = lv1Names.at(k % kLv1);
        op.lv2Name = seed.groups.value(op.lv1Name).at((k / kLv1) % kLv2PerLv1);
        op.isLogin = k % 3 != 0;
        op.isLimitLogin = k % 7 == 0;
        seed.operators << op;
    }

    // Orders of today and the days before: a third today, the rest spread
    // over the month, each on a few machines.
    const QDate today = lanpeerclock::today();
    const int n = seed.machines.size();
    for (int o = 0; o < kOrders; ++o) {
        LanPeerOrder order;
        order.date = QLocale::c().toString(today.addDays(o % 3 == 0 ? 0 : -(o % 30)), QStringLiteral("yyyy-MM-dd"));
        order.name = QStringLiteral("大订单%1").arg(o, 3, 10, QLatin1Char('0'));
        order.fileName = QStringLiteral("F%1.dst").arg(o % 200, 3, 10, QLatin1Char('0'));
        order.notify = (o % 5) * 20;
        for (int j = 0; j < kMachinesPerOrder; ++j)
            order.counts.insert(seed.machines.at((o * 17 + j * 131) % n).uuid, 50 + (o + j) % 100);
        seed.orders << order;
    }
    return seed;
}
