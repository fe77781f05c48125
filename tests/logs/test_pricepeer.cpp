// The price window against the LAN test peer, logged in as the
// administrator: the seeded price list, additions, changes and deletions
// with their answers, an import that the peer only sees when the file is
// sound (and sees whole however many names it holds), and the statistics
// of today's seeded production.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QLocale>

#include <cstdio>

#include "dklogpricetable.h"
#include "lanpeer.h"
#include "peer_fixture.h"
#include "pricetesting.h"
#include "qdealcenter.h"
#include "turnwatch.h"
#include "zvpricestats.h"
#include "zvprotocolresolver.h"

using namespace pricetest;

namespace {

constexpr quint16 kLoadPrices = 0x0807;
constexpr quint16 kAddPrice = 0x0808;
constexpr quint16 kImportPrices = 0x080d;

// The shipped seed on a peer of its own, with the administrator logged in.
struct AdminSession {
    LanPeerSeed seed = peertest::loadSeed();
    peertest::PeerOnFreePort peer{seed};
    QDealCenter* center = QDealCenter::instance();
    bool start()
    {
        if (!peer.start())
            return false;
        peertest::login(center, QStringLiteral("admin"), QStringLiteral("Adm1n-peer"));
        return QTest::qWaitFor([&] { return center->isLoggedIn() && !center->macMap.isEmpty(); }, 10000);
    }
};

// The price window on such a session, its requests forwarded to the peer
// and its boxes recorded, with the seeded list loaded.
struct WindowOnPeer {
    AdminSession session;
    PriceServices services;
    BoxSeam seam;
    DKLogPriceTable w;
    QTableWidget* list = w.findChild<QTableWidget*>(QStringLiteral("tableWidget_priceTable"));

    bool start()
    {
        services.forward = true;
        if (!session.start())
            return false;
        w.loadCfg();
        return QTest::qWaitFor([&] { return list->rowCount() == session.seed.priceFiles.size(); }, 10000);
    }
    void click(const char* name) { w.findChild<QAbstractButton*>(QLatin1String(name))->click(); }
};

// Sheets that are not price lists, made by openpyxl or (office) by
// LibreOffice into dir: each is refused with its reason and never reaches
// the peer. Empty when the maker ran, else why not.
QString expectForeignSheetsRefused(const QString& dir, bool office)
{
    const QStringList kinds{"headerless", "foobar", "swapped"};
    QProcess p;
    p.start(QStringLiteral(LOGS_PYTHON), QStringList{QStringLiteral(PRICE_FIXTURES)}
                                             + (office ? QStringList{QStringLiteral("--office")} : QStringList())
                                             + QStringList{dir} + kinds);
    if (!p.waitForFinished(300000))
        return QStringLiteral("the fixture script did not finish");
    if (p.exitCode() == 77)
        return office ? QStringLiteral("soffice (libreoffice-calc-nogui) is not installed")
                      : QStringLiteral("python3-openpyxl is not installed");
    if (p.exitCode() != 0)
        return QStringLiteral("the fixture script failed: ") + QString::fromUtf8(p.readAllStandardError());

    WindowOnPeer on;
    EXPECT_TRUE(on.start());
    for (const QString& kind : kinds) {
        SCOPED_TRACE(kind.toStdString());
        on.seam.boxes.clear();
        on.services.openAnswer = dir + QLatin1Char('/') + kind + QStringLiteral(".xlsx");
        on.click("importFilePrice");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !on.seam.boxes.isEmpty(); }, 30000));
        EXPECT_EQ(on.seam.boxes, QStringList{QStringLiteral("失败/文件无法导入\n第 1 行不是工价表的表头\n表头应依次为：款式、单价")});
    }
    EXPECT_EQ(on.services.requests(), QStringList{QStringLiteral("load prices")});
    EXPECT_EQ(on.session.peer.peer()->log().entries(kImportPrices).size(), 0);
    EXPECT_TRUE(peertest::logout(on.session.center, on.session.peer.peer()));
    return QString();
}

} // namespace

// Price answers that this client did not ask for change nothing: an
// import answer of 30 000 names, an addition, a modification and a
// deletion. The network client drops them before they reach the window.
TEST(PricesAgainstPeer, AnUnaskedAnswerChangesNothing)
{
    WindowOnPeer on;
    ASSERT_TRUE(on.start());
    const LanPeerSeed& seed = on.session.seed;
    peertest::PeerOnFreePort& peer = on.session.peer;
    QDealCenter* center = on.session.center;
    PriceServices& services = on.services;
    BoxSeam& seam = on.seam;
    DKLogPriceTable& w = on.w;
    QTableWidget* list = on.list;
    const QStringList before = rowsOf(list);
    QSignalSpy imports(center, &QDealCenter::sAddFilePricesResult);
    QSignalSpy adds(center, &QDealCenter::sAddFilePriceResult);
    QSignalSpy updates(center, &QDealCenter::sUpdateFilePriceResult);
    QSignalSpy deletions(center, &QDealCenter::sDeleteFilePriceResult);
    QSignalSpy marker(center, &QDealCenter::sQueryFilePriceResult);

    QMap<QString, double> hostile;
    for (int i = 0; i < 30000; ++i)
        hostile.insert(QStringLiteral("H%1").arg(i, 5, 10, QLatin1Char('0')), 1.0);
    hostile.insert(seed.priceFiles.first(), 999.0);
    const QMap<QString, double> small{{seed.priceFiles.first(), 998.0}, {QStringLiteral("H-small"), 1.0}};
    ASSERT_EQ(peer.peer()->runScript([&](ZVProtocolResolver& r) {
        r.lanAddFilePricesResult(true, small);
        r.lanAddFilePricesResult(true, hostile);
        r.lanAddFilePriceResult(true, QStringLiteral("Unasked"), QStringLiteral("3"));
        r.lanUpdateFilePriceResult(true, seed.priceFiles.first(), QStringLiteral("Renamed"), QStringLiteral("9"));
        r.lanDeleteFilePriceResult(true, {seed.priceFiles.at(1)});
        // Passed on to the window whoever asked: once it is there, the
        // answers before it have been read.
        r.lanQueryFilePriceResult(QStringLiteral("marker"));
    }), 1);
    ASSERT_TRUE(marker.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.size() + adds.size() + updates.size() + deletions.size(), 0);
    EXPECT_FALSE(w.importApplying());
    EXPECT_EQ(rowsOf(list), before);
    EXPECT_TRUE(seam.boxes.isEmpty()) << qPrintable(seam.boxes.join(QLatin1Char(',')));

    // An answer asked for afterwards is taken.
    services.answerDialog(QStringLiteral("后来款"), QStringLiteral("2"));
    w.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seam.boxes.contains(QStringLiteral("提示/新增成功")); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(list), before + QStringList{QStringLiteral("后来款|2")});
    EXPECT_FALSE(w.prices().contains(QStringLiteral("H00000")));
    EXPECT_FALSE(w.prices().contains(QStringLiteral("H-small")));
    EXPECT_FALSE(w.prices().contains(QStringLiteral("Unasked")));
    EXPECT_EQ(w.prices().value(seed.priceFiles.first()), seed.prices.value(seed.priceFiles.first()));
    EXPECT_EQ(seam.boxes, QStringList{QStringLiteral("提示/新增成功")});
    EXPECT_TRUE(peertest::logout(center, peer.peer()));
}

// Imports of more names than a 16-bit count holds when read signed (40 000)
// or at all (70 000) reach the peer whole, in as many requests as the count
// needs, and the message gives the number taken. An addition asked for
// meanwhile is answered while the import goes into the list: no turn of
// the GUI thread holds it for over 50 ms of its processor time more than
// an empty timer loop's longest turn in the same run.
TEST(PricesAgainstPeer, LargeImportsArriveWhole)
{
    WindowOnPeer on;
    ASSERT_TRUE(on.start());
    peertest::PeerOnFreePort& peer = on.session.peer;
    LanPeerLog& log = peer.peer()->log();
    PriceServices& services = on.services;
    BoxSeam& seam = on.seam;
    DKLogPriceTable& w = on.w;
    QTableWidget* list = on.list;

    QTemporaryDir dir;
    const struct {
        int names;
        int requests;
    } cases[] = {{40000, 1}, {70000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(c.names));
        ASSERT_TRUE(writePriceList(path, c.names));
        w.resetTable();
        w.loadCfg();
        const int listed = peer.peer()->data().priceFiles.size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount() == listed; }, 10000));
        const int sent = log.entries(kImportPrices).size();
        seam.boxes.clear();
        services.openAnswer = path;
        services.answerDialog(QStringLiteral("加%1").arg(c.names), QStringLiteral("2"));
        w.findChild<QAbstractButton*>(QStringLiteral("importFilePrice"))->click();
        // The file is read on a worker; the import goes out when it is.
        ASSERT_TRUE(QTest::qWaitFor([&] { return services.imported.size() == c.names; }, 30000));
        logtest::TurnWatch watch;
        watch.run([&] { return seam.boxes.size() == 2 && !w.importApplying(); }, 60000,
                  [&] { w.findChild<QAbstractButton*>(QStringLiteral("btnAdd"))->click(); });
        ASSERT_TRUE(watch.finished) << qPrintable(seam.boxes.join(QLatin1Char(',')));
        EXPECT_EQ(seam.boxes, (QStringList{QStringLiteral("提示/导入成功\n已导入 %1 个工价").arg(c.names),
                                           QStringLiteral("提示/新增成功")}));
        EXPECT_EQ(log.entries(kImportPrices).size(), sent + c.requests);
        const LanPeerSeed kept = peer.peer()->data();
        EXPECT_EQ(kept.prices.value(QStringLiteral("N00000")), 0.5);
        EXPECT_EQ(kept.prices.value(QStringLiteral("N%1").arg(c.names - 1, 5, 10, QLatin1Char('0'))),
                  0.5 + (c.names - 1) % 7);
        EXPECT_EQ(list->rowCount(), kept.priceFiles.size());
        EXPECT_EQ(rowsOf(list).last(), QStringLiteral("加%1|2").arg(c.names));
        logtest::expectShortTurns(watch, c.names == 40000 ? "40000 names" : "70000 names");
    }
    EXPECT_TRUE(peertest::logout(on.session.center, peer.peer()));
}

// An answer of 65 535 names, the most a count holds, is read as that many.
TEST(PricesAgainstPeer, AnAnswerOfTheMostNamesACountHoldsIsReadWhole)
{
    AdminSession session;
    ASSERT_TRUE(session.start());
    QSignalSpy answers(session.center, &QDealCenter::sAddFilePricesResult);
    QMap<QString, double> prices;
    for (int i = 0; i < 65535; ++i)
        prices.insert(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')), 1.5);
    session.center->addFilePrices(QString(), prices);
    ASSERT_TRUE(answers.wait(30000));
    EXPECT_TRUE(answers.at(0).at(0).toBool());
    using Prices = QMap<QString, double>;
    EXPECT_EQ(answers.at(0).at(1).value<Prices>().size(), 65535);
    EXPECT_EQ(session.peer.peer()->log().entries(kImportPrices).size(), 1);
    EXPECT_EQ(session.peer.peer()->data().prices.value(QStringLiteral("M65534")), 1.5);
    EXPECT_TRUE(peertest::logout(session.center, session.peer.peer()));
}

// Sheets that are not price lists, as openpyxl writes them: a list
// without a header, a header of other words, and the list's columns
// swapped.
TEST(PricesAgainstPeer, ForeignSheetsAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    if (const QString skip = expectForeignSheetsRefused(dir.path(), false); !skip.isEmpty())
        GTEST_SKIP() << qPrintable(skip);
}

// The same sheets as LibreOffice writes them.
TEST(PriceSheetsInOffice, ForeignSheetsAreRefusedWithTheirReason)
{
    QTemporaryDir dir;
    if (const QString skip = expectForeignSheetsRefused(dir.path(), true); !skip.isEmpty())
        GTEST_SKIP() << qPrintable(skip);
}

TEST(PricesAgainstPeer, ListImportAndStatistics)
{
    WindowOnPeer on;
    ASSERT_GE(on.session.seed.priceFiles.size(), 3);
    ASSERT_TRUE(on.start());
    const LanPeerSeed& seed = on.session.seed;
    peertest::PeerOnFreePort& peer = on.session.peer;
    QDealCenter* center = on.session.center;
    LanPeerLog& log = peer.peer()->log();
    PriceServices& services = on.services;
    BoxSeam& seam = on.seam;
    DKLogPriceTable& w = on.w;
    QTableWidget* list = on.list;
    auto* stats = w.findChild<QTableWidget*>(QStringLiteral("tableWidget_filePriceTable"));
    auto click = [&](const char* name) { on.click(name); };
    auto waitBox = [&](const QString& box) {
        return QTest::qWaitFor([&] { return seam.boxes.contains(box); }, 10000);
    };
    auto select = [&](const QString& name) {
        list->clearSelection();
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0)->text() == name)
                list->selectRow(r);
    };

    // The seeded list, once.
    QStringList seeded;
    for (const QString& f : seed.priceFiles)
        seeded << f + QLatin1Char('|') + QString::number(seed.prices.value(f), 'g', 6);
    EXPECT_EQ(rowsOf(list), seeded);
    w.loadCfg();

    // Add: 12.50 as answered; a known name or an empty price is refused here.
    services.answerDialog(QStringLiteral("新款A"), QStringLiteral("12.50"));
    click("btnAdd");
    ASSERT_TRUE(waitBox(QStringLiteral("提示/新增成功")));
    EXPECT_EQ(rowsOf(list).last(), QStringLiteral("新款A|12.50"));
    services.answerDialog(seed.priceFiles.first(), QStringLiteral("1"));
    click("btnAdd");
    services.answerDialog(QStringLiteral("新款B"), QString());
    click("btnAdd");
    EXPECT_EQ(seam.boxes.mid(1), (QStringList{"提示/该款式已存在工价", "提示/工价无效"}));

    // Modify the second style: name and price.
    const QString second = seed.priceFiles.at(1);
    select(second);
    services.answerDialog(QStringLiteral("改名款"), QStringLiteral("7.25"));
    click("btnModify");
    ASSERT_TRUE(waitBox(QStringLiteral("提示/修改成功")));
    EXPECT_EQ(rowsOf(list).at(1), QStringLiteral("改名款|7.25"));
    EXPECT_EQ(peer.peer()->data().prices.value(QStringLiteral("改名款")), 7.25);
    EXPECT_FALSE(peer.peer()->data().prices.contains(second));

    // Delete the third: the list is rebuilt from the prices.
    const QString third = seed.priceFiles.at(2);
    select(third);
    seam.answer = 0;
    click("btnDel");
    ASSERT_TRUE(waitBox(QStringLiteral("提示/删除成功")));
    EXPECT_EQ(rowsOf(list).size(), seed.priceFiles.size());
    EXPECT_EQ(rowsOf(list).last(), QStringLiteral("新款A|12.5"));
    EXPECT_FALSE(peer.peer()->data().prices.contains(third));

    EXPECT_EQ(log.entries(kLoadPrices).size(), 1);
    EXPECT_EQ(log.entries(kAddPrice).size(), 1);

    // The server keeps a price as six significant digits: a typed price it
    // would keep as another value is refused with what it would become;
    // one it keeps reaches it and comes back as typed.
    seam.boxes.clear();
    services.answerDialog(QStringLiteral("精度款"), QStringLiteral("12345.67"));
    click("btnAdd");
    EXPECT_EQ(seam.boxes,
              QStringList{"提示/工价 12345.67 无法按原值保存：工价最多保存 6 位有效数字，会变成 12345.7"});
    EXPECT_EQ(log.entries(kAddPrice).size(), 1);
    services.answerDialog(QStringLiteral("精度款"), QStringLiteral("1234.56"));
    click("btnAdd");
    ASSERT_TRUE(waitBox(QStringLiteral("提示/新增成功")));
    EXPECT_EQ(peer.peer()->data().prices.value(QStringLiteral("精度款")), 1234.56);

    // Today's statistics, styles only: the grand total is every run of today
    // at its style's listed price. (Before the import half, which needs
    // openpyxl.)
    w.loadFilePriceCfg(QString(), QString(), true, false, false, QString(), QString());
    const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("yyyy-MM-dd"));
    click("btnMultiQuery");
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.busy == 0; }, 10000));
    const LanPeerSeed now = peer.peer()->data();
    double total = 0;
    QSet<QString> styles;
    for (const LanPeerProduction& run : now.production) {
        if (run.date != today)
            continue;
        total += run.count * zvUnitPrice(w.prices(), run.fileName);
        styles.insert(run.fileName);
    }
    ASSERT_FALSE(styles.isEmpty());
    EXPECT_EQ(stats->rowCount(), styles.size());
    EXPECT_NEAR(stats->item(0, 3)->data(Qt::UserRole).toDouble(), total, 1e-6);

    // Refused files never reach the peer; a sound one does, once.
    static QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral(LOGS_PYTHON),
            {QStringLiteral(PRICE_FIXTURES), dir.path(), "bomb", "dtd", "binary", "many", "duplicate", "digits"});
    ASSERT_TRUE(p.waitForFinished(120000));
    if (p.exitCode() == 77) {
        EXPECT_TRUE(peertest::logout(center, peer.peer()));
        GTEST_SKIP() << "python3-openpyxl is not installed: the import half needs the price lists it makes";
    }
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    for (const char* kind : {"bomb", "dtd", "binary", "many"}) {
        SCOPED_TRACE(kind);
        seam.boxes.clear();
        services.openAnswer = dir.filePath(QString::fromLatin1(kind) + ".xlsx");
        click("importFilePrice");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seam.boxes.isEmpty(); }, 30000));
        EXPECT_TRUE(seam.boxes.first().startsWith("失败/文件无法导入\n")) << qPrintable(seam.boxes.first());
    }
    services.openAnswer = dir.filePath("duplicate.xlsx");
    click("importFilePrice");
    ASSERT_TRUE(waitBox(QStringLiteral("提示/导入成功\n已导入 4 个工价")));
    EXPECT_EQ(log.entries(kImportPrices).size(), 1);
    EXPECT_EQ(peer.peer()->data().prices.value(QStringLiteral("1001")), 4.0);
    EXPECT_EQ(peer.peer()->data().prices.value(QStringLiteral("A")), 1.5);

    // 999999.99 would be kept as 1e+06: that row stays out, named with
    // its reason; 1234.56 and 0.85 go in and come back unchanged.
    seam.boxes.clear();
    services.openAnswer = dir.filePath("digits.xlsx");
    click("importFilePrice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seam.boxes.isEmpty(); }, 10000));
    EXPECT_EQ(seam.boxes.first(), QStringLiteral("提示/导入成功\n已导入 3 个工价\n1 行的工价无效，已跳过（第 8 行）\n"
                                                 "3 行的工价超过 6 位有效数字，无法按原值保存，已跳过（第 4, 5, 6 行）"));
    ASSERT_EQ(log.entries(kImportPrices).size(), 2);
    const QMap<QString, double> kept = peer.peer()->data().prices;
    EXPECT_EQ(kept.value(QStringLiteral("keep1")), 1234.56);
    EXPECT_EQ(kept.value(QStringLiteral("keep2")), 0.85);
    for (const char* cut : {"cut1", "cut2", "cut3", "big"})
        EXPECT_FALSE(kept.contains(QString::fromLatin1(cut))) << cut;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.importApplying(); }, 10000));
    w.resetTable();
    w.loadCfg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(list).contains(QStringLiteral("keep2|0.85")); }, 10000));
    EXPECT_TRUE(rowsOf(list).contains(QStringLiteral("keep1|1234.56")));
    EXPECT_TRUE(rowsOf(list).contains(QStringLiteral("精度款|1234.56")));

    w.hide();
    EXPECT_TRUE(peertest::logout(center, peer.peer()));
}
