// The bar chart's scale, the machine-state page, the docks and the window's
// title band.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTranslator>

#include <climits>

#include "page_walk.h"
#include "workshop_testing.h"
#include "zvdocktitlebar.h"
#include "zvdockwidget.h"
#include "zvitempixmaptext.h"
#include "zvmacstatepage.h"
#include "zvworkshophorizontalbarchart.h"
#include "zvworkshopmanagepage.h"

using namespace zvworkshop;
using namespace workshoptest;

namespace {

// The chart drawn with these rows at 600 x 400 over black.
QImage renderedChart(const QVariantList& rows)
{
    ZVWorkshopHorizontalBarChart chart;
    chart.resize(600, 400);
    chart.setData(rows);
    QImage img(chart.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    chart.render(&img);
    return img;
}

} // namespace

TEST(WorkshopBarChartTest, ScaleMaximumAndTicks)
{
    const struct {
        bool rows;
        qint64 total;
        qint64 maximum;
        const char* lastTick;
    } cases[] = {
        {false, 0, 1, "0"},  {true, 0, 1, "0"},       {true, -1, 1, "0"},       {true, -500, 1, "0"},       {true, 10, 11, "10"},     {true, 57, 67, "60"},
        {true, 100, 110, "110"}, {true, 101, 201, "200"}, {true, 250, 350, "350"}, {true, 1001, 2001, "2000"},
        {true, qint64(INT_MAX), qint64(INT_MAX) + 1000000000, "3147483640"},
        {true, qint64(INT_MAX) * 5000, qint64(INT_MAX) * 5000 + 10000000000000LL, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const qint64 m = ZVWorkshopHorizontalBarChart::scaleMaximum(c.rows, c.total);
        EXPECT_EQ(m, c.maximum);
        const QStringList ticks = ZVWorkshopHorizontalBarChart::tickLabels(m);
        ASSERT_EQ(ticks.size(), 10);
        if (c.lastTick) {
            EXPECT_EQ(ticks.last(), QString::fromLatin1(c.lastTick));
        }
    }
    EXPECT_EQ(ZVWorkshopHorizontalBarChart::tickLabels(1), QStringList(QVector<QString>(10, "0").toList()));
}

TEST(WorkshopBarChartTest, PaintsEveryShapeOfData)
{
    const QVariantList cases[] = {
        {},
        {QVariantList{"A", 5, 9}},
        {QVariantList{"A", INT_MAX, INT_MAX}, QVariantList{"B", INT_MAX, 0}},
    };
    for (const QVariantList& rows : cases) {
        ZVWorkshopHorizontalBarChart chart;
        chart.resize(600, 400);
        chart.setData(rows);
        QImage img(chart.size(), QImage::Format_ARGB32);
        chart.render(&img);
        EXPECT_EQ(chart.data(), rows);
    }
}

// An order name wider than the chart must not push the bars out of it:
// every order's bar stays in view, the long name is shortened instead.
// Each order's two figures, the ordered one beside its bar and the produced
// one in the gap under it, stay clearly apart, also where the dock is as
// short as on a 1366 x 768 dashboard and where many orders share it.
TEST(WorkshopBarChartTest, FiguresOfARowStayApart)
{
    const struct {
        QSize size;
        int orders;
    } cases[] = {{{380, 290}, 3}, {{380, 290}, 5}, {{560, 420}, 3}, {{560, 420}, 8}};
    for (const auto& c : cases) {
        QVariantList rows;
        for (int i = 0; i < c.orders; ++i)
            rows << QVariant(QVariantList{QStringLiteral("今日订单%1").arg(i + 1), 180 + i, 120 + i});
        ZVWorkshopHorizontalBarChart chart;
        chart.resize(c.size);
        chart.setData(rows);
        chart.show();
        const QList<pagewalk::Text> texts = pagewalk::windowTexts(&chart);
        for (int i = 0; i < c.orders; ++i) {
            const auto find = [&](int value) {
                for (const pagewalk::Text& t : texts)
                    if (t.text == QString::number(value))
                        return t.rect;
                return QRectF();
            };
            const QRectF ordered = find(180 + i);
            const QRectF produced = find(120 + i);
            ASSERT_FALSE(ordered.isNull() || produced.isNull()) << c.orders << " orders, row " << i;
            EXPECT_GE(produced.top() - ordered.bottom(), 4.0)
                << c.size.width() << "x" << c.size.height() << ", " << c.orders << " orders, row " << i;
        }
    }
}

TEST(WorkshopBarChartTest, LongOrderNameLeavesTheBarsInView)
{
    const QString longName = QStringLiteral("订单") + QString(300, QChar(0x7EBF));
    const QImage img =
        renderedChart({QVariantList{longName, 50, 0}, QVariantList{QStringLiteral("短"), 50, 0}});
    // The dark full bars, one per row.
    const QRgb fullBar = qRgb(0x16, 0x5C, 0x9A);
    int barRows = 0;
    bool inBar = false;
    for (int y = 0; y < img.height(); ++y) {
        bool found = false;
        for (int x = 0; x < img.width() && !found; ++x)
            found = (img.pixel(x, y) & 0xFFFFFF) == (fullBar & 0xFFFFFF);
        if (found && !inBar)
            ++barRows;
        inBar = found;
    }
    EXPECT_EQ(barRows, 2);
}

// Counts from a server of another version: negative ones, a sum of -1
// (the scale would be 0) and a produced count far above the scale. No bar
// grows to the left of the axis, over the order names.
TEST(WorkshopBarChartTest, CountsOutOfRangeDrawNoBarLeftOfTheAxis)
{
    const QVariantList cases[] = {
        {QVariantList{"A", -1, 0}},
        {QVariantList{"A", -40, -7}, QVariantList{"B", 3, 2}},
        {QVariantList{"A", 1, 50000000}},
        {QVariantList{"A", 1, INT_MAX}, QVariantList{"B", 0, INT_MAX}},
    };
    const QRgb bars[] = {qRgb(0x16, 0x5C, 0x9A), qRgb(0x2D, 0xC6, 0xFF)};
    for (const QVariantList& rows : cases) {
        const QImage img = renderedChart(rows);
        int leftOfAxis = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < 10; ++x)
                for (QRgb bar : bars)
                    leftOfAxis += (img.pixel(x, y) & 0xFFFFFF) == (bar & 0xFFFFFF);
        EXPECT_EQ(leftOfAxis, 0) << rows.first().toList().value(1).toInt();
    }
}

TEST(WorkshopMacStatePageTest, CountsAndLayoutSwitch)
{
    ZVMacStatePage page;
    EXPECT_EQ(page.onlineItem()->text(), QStringLiteral("在线 0"));
    EXPECT_EQ(page.workItem()->text(), QStringLiteral("工作 0"));
    EXPECT_EQ(page.abnormalItem()->text(), QStringLiteral("异常 0"));
    EXPECT_EQ(page.offlineItem()->text(), QStringLiteral("离线 0"));
    EXPECT_FALSE(page.onlineItem()->pixmap().isNull());
    EXPECT_EQ(page.abnormalItem()->textColor(), QColor(0xDF, 0x4A, 0x5F));
    page.setOnlineCount(3);
    page.setWorkCount(12);
    page.setAbnormalCount(0);
    page.setOfflineCount(7);
    EXPECT_EQ(page.onlineItem()->text(), QStringLiteral("在线 3"));
    EXPECT_EQ(page.workItem()->text(), QStringLiteral("工作 12"));
    EXPECT_EQ(page.abnormalItem()->text(), QStringLiteral("异常 0"));
    EXPECT_EQ(page.offlineItem()->text(), QStringLiteral("离线 7"));

    const struct {
        int height;
        bool singleRow;
    } steps[] = {{299, true}, {300, false}, {600, false}, {299, true}, {250, true}};
    page.show();
    for (const auto& s : steps) {
        page.resize(800, s.height);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(page.isSingleRow(), s.singleRow) << s.height;
    }
}

TEST(WorkshopMacStatePageTest, ItemWithoutPictureDrawsItsText)
{
    ZVItemPixmapText item;
    item.resize(120, 120);
    item.setText(QStringLiteral("在线 1"));
    QImage img(item.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    item.render(&img);
    bool drawn = false;
    for (int y = 90; y < 120 && !drawn; ++y)
        for (int x = 0; x < 120 && !drawn; ++x)
            drawn = img.pixelColor(x, y) != QColor(Qt::black);
    EXPECT_TRUE(drawn);
}

// The medal pictures keep their own size where the item has room, and are
// scaled down into its width and upper three quarters where it is narrow
// or short, clear of the name and count below.
TEST(WorkshopMacStatePageTest, PictureKeepsItsSizeOrShrinksAboveTheText)
{
    const struct {
        QSize picture, item;
        QRect expected;
    } cases[] = {
        {{130, 180}, {160, 400}, {15, 60, 130, 180}},   // room: own size, centred
        {{130, 180}, {160, 240}, {15, 0, 130, 180}},    // exactly fits
        {{130, 180}, {160, 160}, {37, 0, 86, 120}},     // short: scaled to 120 high
        {{200, 200}, {160, 400}, {0, 70, 160, 160}},    // narrow: scaled to the width
        {{200, 100}, {160, 120}, {0, 5, 160, 80}},      // narrow and short: the width decides
    };
    for (const auto& c : cases) {
        const QRect r = ZVItemPixmapText::pictureRect(c.picture, c.item);
        EXPECT_EQ(r, c.expected) << c.item.width() << "x" << c.item.height();
        EXPECT_LE(r.bottom() + 1, 3 * c.item.height() / 4);
    }
}

// In its dock, as narrow as on a 1366 x 768 dashboard or wider, the state
// page keeps its icons and counts inside the frame the dock draws, in
// Chinese and in the longer English words.
TEST(WorkshopMacStatePageTest, IconsAndCountsInsideTheDockFrame)
{
    QTranslator english;
#ifdef ZV_WORKSHOP_LANGRC
    ASSERT_TRUE(english.load(QStringLiteral("en.qm"), QStringLiteral(ZV_WORKSHOP_LANGRC)));
#endif
    struct Uninstall {
        QTranslator* t;
        ~Uninstall() { QCoreApplication::removeTranslator(t); }
    } uninstall{&english};
    const struct {
        bool english;
        int width;
    } cases[] = {{false, 400}, {false, 415}, {false, 560}, {false, 900},
                 {true, 400},  {true, 415},  {true, 560},  {true, 900}};
    for (const auto& c : cases) {
        const int width = c.width;
        SCOPED_TRACE(c.english ? "English" : "Chinese");
        if (c.english)
            QCoreApplication::installTranslator(&english);
        QWidget host;
        auto* dock = new ZVDockWidget(&host);
        auto* page = new ZVMacStatePage;
        page->setMinimumSize(0, 190);
        page->setMaximumSize(16777215, 250);
        dock->setWidget(page);
        page->setOnlineCount(12);
        page->setWorkCount(30);
        page->setAbnormalCount(4);
        page->setOfflineCount(16);
        host.resize(width, 450);
        dock->resize(width, 450);
        host.show();
        QCoreApplication::sendPostedEvents();
        // The frame's 4-pixel line runs along x = margin at each side.
        const double left = dock->titleBar()->margin() + 2;
        const double right = width - dock->titleBar()->margin() - 2;
        int counts = 0;
        for (const pagewalk::Text& t : pagewalk::windowTexts(&host)) {
            if (!t.owner.contains(QLatin1String("ZVItemPixmapText")))
                continue;
            ++counts;
            EXPECT_GE(t.rect.left(), left) << width << " " << t.text.toStdString();
            EXPECT_LE(t.rect.right(), right) << width << " " << t.text.toStdString();
        }
        EXPECT_EQ(counts, 4) << width;
        const QStringList overlaps = pagewalk::overlapping(pagewalk::windowTexts(&host));
        EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(QLatin1Char('\n')).toStdString();
        if (c.english) {
            EXPECT_EQ(page->workItem()->text(), QStringLiteral("Working 30"));
        }
        // One size for all four, whatever the length of their words.
        for (ZVItemPixmapText* item : page->findChildren<ZVItemPixmapText*>())
            EXPECT_EQ(item->shownFont().pointSize(), page->onlineItem()->shownFont().pointSize())
                << width << " " << item->text().toStdString();
        for (ZVItemPixmapText* item : page->findChildren<ZVItemPixmapText*>()) {
            const QRect picture = ZVItemPixmapText::pictureRect(QPixmap(QStringLiteral(":/image/gray.png")).size(),
                                                                item->size())
                                      .translated(item->mapTo(&host, QPoint(0, 0)));
            EXPECT_GE(picture.left(), left) << width;
            EXPECT_LE(picture.right(), right) << width;
        }
    }
}

TEST(WorkshopDockTest, TitleBarAndSwallowedMenu)
{
    QWidget host;
    ZVDockWidget dock(&host);
    ASSERT_NE(dock.titleBar(), nullptr);
    EXPECT_EQ(dock.titleBarWidget(), dock.titleBar());
    EXPECT_GE(dock.titleBar()->minimumHeight(), 150);
    // The contents start under the title area.
    dock.setWidget(new QWidget);
    dock.resize(400, 400);
    host.resize(400, 400);
    host.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(dock.widget()->geometry().top(), dock.titleBar()->sizeHint().height());
    EXPECT_GE(dock.titleBar()->sizeHint().height(), 2 * dock.titleBar()->margin() + 20);
    dock.setTitle(QStringLiteral("订单进度"));
    EXPECT_EQ(dock.titleBar()->title(), QStringLiteral("订单进度"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("订单进度"));
    EXPECT_TRUE(dock.testAttribute(Qt::WA_TranslucentBackground));

    // Without a filter, a right click stops at the dock.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    event.ignore();
    QCoreApplication::sendEvent(&dock, &event);
    EXPECT_TRUE(event.isAccepted());
}

TEST(WorkshopWindowTest, TitleBandFollowsTheHeight)
{
    const struct {
        int height;
        int band;
    } cases[] = {{600, 98}, {979, 98}, {980, 98}, {1080, 108}, {2160, 216}};
    for (const auto& c : cases)
        EXPECT_EQ(ZVWorkshopManagePage::titleHeightFor(c.height), c.band) << c.height;
    ZVWorkshopManagePage page;
    page.resize(1920, 1080);
    page.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(page.titleHeight(), 108);
    EXPECT_EQ(page.layout()->contentsMargins().top(), 108);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("车间管理看板"));
}

TEST(WorkshopWindowTest, DayRolloverIsReportedOnce)
{
    const struct {
        const char* zone;
        const char* from;
        const char* to;
        int emissions;
    } cases[] = {
        {"UTC", "2024-05-07T23:59:59Z", "2024-05-08T00:00:00Z", 1},
        {"UTC", "2024-05-08T10:00:00Z", "2024-05-07T10:00:00Z", 1},
        {"Europe/Berlin", "2024-03-31T00:30:00Z", "2024-03-31T01:30:00Z", 0},  // 01:30 CET -> 03:30 CEST
        {"Europe/Berlin", "2024-10-27T00:30:00Z", "2024-10-27T01:30:00Z", 0},  // 02:30 CEST -> 02:30 CET
        {"Europe/Berlin", "2024-05-07T21:59:59Z", "2024-05-07T22:00:00Z", 1},  // local midnight
    };
    const QByteArray savedTz = qgetenv("TZ");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.from);
        qputenv("TZ", c.zone);
        tzset();
        PinnedClock clock(QDateTime::fromString(QString::fromLatin1(c.from), Qt::ISODate));
        ZVWorkshopManagePage page;
        QSignalSpy spy(&page, &ZVWorkshopManagePage::sUpdateDateInit);
        page.tick();
        EXPECT_EQ(spy.count(), 0);
        clock.set(QDateTime::fromString(QString::fromLatin1(c.to), Qt::ISODate));
        page.tick();
        page.tick();
        EXPECT_EQ(spy.count(), c.emissions);
    }
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}
