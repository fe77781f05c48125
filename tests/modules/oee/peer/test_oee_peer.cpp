// The dashboard fed by the test peer as the client's adapter feeds it: the
// live answer fills every dock with the peer's figures, a chosen period
// leaves as a query of that period and stays through a live refresh.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "../oee_test_menu.h"
#include "lanpeer.h"
#include "lanpeerseed.h"
#include "oeeclock.h"
#include "oeefigures.h"
#include "oeerows.h"
#include "qdealcenter.h"
#include "zvdbsqlite.h"
#include "zvoeemainpage.h"
#include "zvoeemodule.h"
#include "zvoeepage.h"
#include "zvoeepiepage.h"
#include "zvoeepievaluechart.h"
#include "zvoeetablepage.h"
#include "zvoeetimebarchart.h"
#include "zvtreemodel.h"
#include "zvtreeview.h"

using namespace zvoee;

namespace {

const QDate kMonday(2024, 5, 6);

// The dashboard's today: the period chosen below (Monday and Tuesday) ends
// today, as the period dialog takes no day to come.
QDateTime tuesdayMorning()
{
    return QDateTime(kMonday.addDays(1), QTime(10, 0));
}

void queryCB(const QDate& begin, const QDate& end, int type)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryDateOEEData", Qt::QueuedConnection,
        Q_ARG(QString, QString()), Q_ARG(QDate, begin), Q_ARG(QDate, end), Q_ARG(int, type));
}

ZVOEEPage* windowOf()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ZVOEEPage*>(w))
            return p;
    return nullptr;
}

// The machine node of a row: level 1, level 2, machine by name.
QModelIndex machineIndex(const QAbstractItemModel& m, const OeeDataRow& row)
{
    auto child = [&](const QModelIndex& parent, const QString& name) {
        for (int r = 0; r < m.rowCount(parent); ++r)
            if (m.index(r, 0, parent).data().toString() == name)
                return m.index(r, 0, parent);
        return QModelIndex();
    };
    return child(child(child(QModelIndex(), row.lv1Name), row.lv2Name), row.macName);
}

QString percent(double v)
{
    return QString::number(v, 'f', 2) + QLatin1Char('%');
}

} // namespace

TEST(OeeModuleWithPeer, LiveFiguresHistoryAndRefresh)
{
    setOeeClock(&tuesdayMorning);
    LanPeerSeed seed;
    QString error;
    ASSERT_TRUE(LanPeerSeed::load(LanPeerSeed::defaultPath(), &seed, &error)) << error.toStdString();
    ZVDBSqlite::instance();
    LanPeerThread peer(seed);
    ASSERT_TRUE(peer.peer()->listen(0));
    qputenv("ZV_LAN_PORT", QByteArray::number(peer.peer()->port()));

    QDealCenter* dealer = QDealCenter::instance();
    // The answer is emitted on the network thread; a spy would record it
    // there while this thread reads its list. It is taken here instead.
    QObject here;
    QList<bool> logins;
    QObject::connect(dealer, &QDealCenter::sLoginResult, &here, [&](bool ok) { logins.append(ok); });
    QMetaObject::invokeMethod(dealer, "login", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("127.0.0.1")),
        Q_ARG(QString, QStringLiteral("admin")), Q_ARG(QString, QStringLiteral("Adm1n-peer")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logins.isEmpty(); }, 10000));
    ASSERT_TRUE(logins.first());

    // As the client's adapter does on its first show.
    ZVOEEModule module;
    module.setQueryDateOEEDataCB(&queryCB);
    QList<QVariantList> answers;
    QObject::connect(dealer, &QDealCenter::sQueryDateOEEDataResult, &module,
        [&](int type, const QVariantList& rows, const QVariantList& cur, const QVariantList& his) {
            answers.append({type, rows, cur, his});
            module.queryDateOEEDataResult(type, rows, cur, his);
        });
    queryCB(kMonday, kMonday, 5);
    module.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 10000));
    ZVOEEPage* window = windowOf();
    ASSERT_NE(window, nullptr);
    const ZVOEEMainPage::Form& ui = window->mainPage()->form();

    // Every machine's cells are its figures; the pies those of all rows.
    const QVariantList rows = answers.first().at(1).toList();
    ASSERT_EQ(rows.size(), seed.machines.size());
    const ZVTreeModel& model = *ui.dockWidgetContents_table->treeWidget()->model();
    for (const QVariant& v : rows) {
        const OeeDataRow row = OeeDataRow::fromVariant(v);
        SCOPED_TRACE(row.macName.toStdString());
        const QModelIndex mac = machineIndex(model, row);
        ASSERT_TRUE(mac.isValid());
        OeeSums sums;
        sums.add(row);
        const OeeFigures f = oeeFigures(sums, 100.0);
        EXPECT_EQ(mac.siblingAtColumn(1).data().toInt(), int(row.produced));
        EXPECT_EQ(mac.siblingAtColumn(2).data().toString(), percent(f.oee));
        EXPECT_EQ(mac.siblingAtColumn(3).data().toString(), percent(f.availability));
        EXPECT_EQ(mac.siblingAtColumn(4).data().toString(), percent(f.performance));
    }
    const OeeFigures all = oeeFigures(oeeSumsOf(rows), 100.0);
    EXPECT_EQ(ui.dockWidgetContents_oee->chart(0)->value(), all.oee);
    EXPECT_GT(all.oee, 0.0);
    EXPECT_FALSE(ui.dockWidgetContents_time->groups().isEmpty());

    // A chosen period on the table dock leaves as a query of that period.
    peer.peer()->log().clear();
    {
        oeetest::DialogAnswers period;
        period.end = kMonday.addDays(1);
        period.begin = kMonday;
        oeetest::BuiltMenu(*window->mainPage()).choose(QStringLiteral("设备数据"), QStringLiteral("历史数据"));
    }
    LanPeerRequest request;
    ASSERT_TRUE(peer.peer()->log().waitForMethod(0x041a, 5000, &request));
    ASSERT_EQ(request.args.size(), 3);
    EXPECT_EQ(request.args.at(0).toDate(), kMonday);
    EXPECT_EQ(request.args.at(1).toDate(), kMonday.addDays(1));
    EXPECT_EQ(request.args.at(2).toInt(), 1);
    EXPECT_EQ(ui.dockWidgetContents_table->label()->text(), QStringLiteral("2024-05-06 —— 2024-05-07"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    const QString a01 = QStringLiteral("A-01");
    const OeeDataRow a01Period = OeeDataRow::fromVariant(answers.at(1).at(1).toList().first());
    ASSERT_EQ(a01Period.macName, a01);
    EXPECT_EQ(machineIndex(model, a01Period).siblingAtColumn(1).data().toInt(), 132); // two days

    // A live refresh replaces the pies, not the table in its period.
    module.updateData();
    window->mainPage()->refreshTick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }, 10000));
    EXPECT_EQ(answers.at(2).at(0).toInt(), 5);
    EXPECT_EQ(machineIndex(model, a01Period).siblingAtColumn(1).data().toInt(), 132);
    EXPECT_TRUE(ui.dockWidgetContents_table->isPeriodShown());

    QMetaObject::invokeMethod(dealer, "cancelLogin");
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.peer()->connections().isEmpty(); }, 5000));
    qunsetenv("ZV_LAN_PORT");
    QMetaObject::invokeMethod(ZVDBSqlite::instance(), [] {}, Qt::BlockingQueuedConnection);
    setOeeClock(nullptr);
}
