// The state panel, its tile delegate and the tile widget.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QLocale>

#include "dktableitemmodel.h"
#include "dktablepanelitemdelegate.h"
#include "paint_counter.h"
#include "qdealcenter.h"
#include "zvmacclock.h"
#include "zvmacpanelitem.h"
#include "zvmacpanelpage.h"
#include "zvresources.h"
#include "zvstatisticpage.h"

namespace {

QPixmap ball(const QColor& colour)
{
    QPixmap p(128, 128);
    p.fill(colour);
    return p;
}

QString labelText(const QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

// The dispatcher's model, emptied again when the test ends.
struct ModelTiles {
    DKTableItemModel& model = QDealCenter::instance()->macTableModel;
    ModelTiles() { model.clearTiles(); }
    ~ModelTiles()
    {
        model.clearTiles();
        model.panelWidth = 0;
    }
};

} // namespace

TEST(PanelDelegate, PaintsBallCountAndNameOfTheTileOfItsCell)
{
    DKTableItemModel model;
    model.panelWidth = 400; // two columns
    model.addTile("a", "A-01", 0, 5);
    model.addTile("b", "B-01", 2, -3);
    model.addTile("c", "C-01", 7, 9); // a state without a picture
    DKTablePanelItemDelegate delegate;
    const QColor colours[] = {Qt::gray, Qt::blue, Qt::green, Qt::red};
    for (const QColor& c : colours)
        delegate.statePixmaps.append(ball(c));

    QImage image(200, 220, QImage::Format_ARGB32);
    auto paintCell = [&](int row, int column) {
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 220);
        delegate.paint(&painter, option, model.index(row, column));
    };

    // No model yet: nothing at all.
    paintCell(0, 0);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));

    delegate.tableModel = &model;
    paintCell(0, 0);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::gray)); // the ball, scaled to 160
    EXPECT_EQ(image.pixelColor(155, 155), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(170, 100), QColor(Qt::white)); // right of the ball
    paintCell(0, 1);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::green));
    // The third tile has no ball, but its count and name are drawn.
    paintCell(1, 0);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
    bool inked = false;
    for (int y = 50; y < 110 && !inked; ++y)
        for (int x = 50; x < 110 && !inked; ++x)
            inked = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    // The tail of the last row stays blank.
    paintCell(1, 1);
    for (int y = 0; y < 220; y += 10)
        for (int x = 0; x < 200; x += 10)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(200, 220));
}

TEST(PanelDelegate, BallsOfTheResourcesHaveTheirStateColourInTheMiddle)
{
    zvInitResources();
    DKTableItemModel model;
    const int states[] = {0, 1, 2, 3};
    for (int s : states)
        model.addTile(QString::number(s), QString::number(s), s, 0);
    DKTablePanelItemDelegate delegate;
    for (const char* name : {"gray", "blue", "green", "red"})
        delegate.statePixmaps.append(QPixmap(QStringLiteral(":/image/images/%1.png").arg(QLatin1String(name))));
    delegate.tableModel = &model;
    QColor seen[4];
    for (int s : states) {
        QImage image(200, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 220);
        delegate.paint(&painter, option, model.index(0, s));
        painter.end();
        seen[s] = image.pixelColor(80, 130); // inside the ball, below the count
    }
    EXPECT_LT(seen[0].hsvSaturation(), 60);                       // grey
    EXPECT_GT(seen[1].blue(), seen[1].red() + 60);                // blue
    EXPECT_GT(seen[2].green(), seen[2].red() + 60);               // green
    EXPECT_GT(seen[3].red(), seen[3].green() + 60);               // red
}

TEST(PanelPage, TickWritesTheCountersOfTheModel)
{
    ModelTiles tiles;
    ZVMacPanelPage panel;
    EXPECT_EQ(labelText(panel, "label_date"), QLocale::c().toString(zvmacclock::today(), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(labelText(panel, "label_mac_total"), "0");

    // States 0..3 and their outputs; state 3 counts as online, not working.
    const struct {
        int state, count;
    } machines[] = {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {2, 5}, {1, 0}};
    int n = 0;
    for (const auto& m : machines)
        tiles.model.addTile(QString::number(n), QStringLiteral("M%1").arg(n), m.state, m.count), ++n;
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_mac_total"), "6");
    EXPECT_EQ(labelText(panel, "label_mac_online"), "5");
    EXPECT_EQ(labelText(panel, "label_mac_work"), "2");
    EXPECT_EQ(labelText(panel, "label_mac_wait"), "3");
    EXPECT_EQ(labelText(panel, "label_mac_offline"), "1");
    EXPECT_EQ(labelText(panel, "label_process_total"), "65");

    // A retranslation puts the form's texts back: one tick restores the date,
    // the next the counters.
    panel.retranslate();
    EXPECT_EQ(labelText(panel, "label_date"), "TextLabel");
    EXPECT_EQ(labelText(panel, "label_mac_total"), "0");
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_date"), QLocale::c().toString(zvmacclock::today(), QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(labelText(panel, "label_mac_total"), "0");
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_mac_total"), "6");

    // After midnight the first tick only changes the date.
    tiles.model.addTile("late", "Late", 2, 1);
    const QDate tomorrow = QDate::currentDate().addDays(1);
    zvmacclock::setToday([tomorrow] { return tomorrow; });
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_date"), QLocale::c().toString(tomorrow, QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(labelText(panel, "label_mac_total"), "6");
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_mac_total"), "7");
    zvmacclock::setToday(nullptr);
}

TEST(PanelPage, GridFollowsWidthAndNewMachinesGetFullSizeCells)
{
    ModelTiles tiles;
    ZVMacPanelPage panel;
    panel.resize(1000, 700);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* table = panel.findChild<QTableView*>("table");
    ASSERT_TRUE(table);
    EXPECT_EQ(tiles.model.panelWidth, 1000);
    EXPECT_EQ(tiles.model.columnCount(), 5);

    // A machine added while the panel is open shows at once, in a full cell.
    for (int i = 0; i < 7; ++i)
        tiles.model.addTile(QString::number(i), QStringLiteral("M%1").arg(i), 1, i);
    EXPECT_EQ(tiles.model.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(table->rowHeight(r), 220);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(table->columnWidth(c), 200);

    // Narrower than a cell: no columns, but every machine is counted.
    tiles.model.panelWidth = 150;
    tiles.model.resetModel();
    EXPECT_EQ(tiles.model.columnCount(), 0);
    EXPECT_EQ(tiles.model.rowCount(), 0);
    panel.updateMacStateText();
    EXPECT_EQ(labelText(panel, "label_mac_total"), "7");
}

// The statistics window stays open on a screen all day and the panel ticks
// twice a second. The model announces every tile it changes, so a tick
// with nothing changed repaints no tile; a changed tile repaints without
// waiting for the tick.
TEST(PanelPage, TickWithNothingChangedRepaintsNoTile)
{
    ModelTiles tiles;
    ZVMacPanelPage panel;
    panel.resize(1000, 700);
    for (int i = 0; i < 12; ++i)
        tiles.model.addTile(QString::number(i), QStringLiteral("M%1").arg(i), i % 4, i);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.updateMacStateText();
    PaintCounter paints(&panel);
    PaintCounter::settle();
    paints.reset();
    panel.updateMacStateText();
    PaintCounter::settle();
    QWidget* tileView = panel.findChild<QTableView*>("table")->viewport();
    EXPECT_EQ(paints.paintedWidgets.count(tileView), 0);
    EXPECT_EQ(labelText(panel, "label_mac_work"), "3");

    tiles.model.tile(QStringLiteral("1"))->workState = 2;
    tiles.model.tileChanged(QStringLiteral("1"));
    PaintCounter::settle();
    EXPECT_GE(paints.paintedWidgets.count(tileView), 1);
}

TEST(PanelPage, PanelsShareOneTimerThatKeepsRunning)
{
    ZVMacPanelPage first;
    QTimer* timer = ZVMacPanelPage::sharedTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    {
        ZVMacPanelPage second;
        EXPECT_EQ(ZVMacPanelPage::sharedTimer(), timer);
    }
    EXPECT_TRUE(timer->isActive());
    first.hidePanel();
    EXPECT_TRUE(first.isHidden());
}

TEST(StatisticPage, HoldsOnePanelAndFollowsTheLanguageInItsTitle)
{
    ZVStatisticPage page;
    EXPECT_EQ(page.windowTitle(), QStringLiteral("设备统计面板"));
    EXPECT_EQ(page.size(), QSize(867, 701));
    ASSERT_TRUE(page.panel());
    EXPECT_EQ(page.panel()->objectName(), "page_style2");
    page.show();
    page.hidePanel();
    EXPECT_TRUE(page.panel()->isHidden());
    page.retranslate();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("设备统计面板"));
}

TEST(MacPanelItem, StylesStateColoursAndCountOnThePicture)
{
    ZVMacPanelItem item("u1");
    EXPECT_EQ(item.uuid, "u1");
    auto* stack = item.findChild<QStackedWidget*>("stackedWidget");
    ASSERT_TRUE(stack);
    item.setTileStyle(3);
    EXPECT_EQ(stack->currentIndex(), 1);
    item.setTileStyle(-1);
    EXPECT_EQ(stack->currentIndex(), 1);
    item.setTileStyle(-2);
    EXPECT_EQ(stack->currentIndex(), 0);

    const struct {
        int state;
        const char* colour;
    } colours[] = {{0, "rgb(240,235,238)"}, {1, "rgb(68,199,255)"}, {2, "rgb(87,255,115)"},
                   {3, "rgb(255,96,106)"},  {5, "rgb(240,235,238)"}};
    auto* page2 = item.findChild<QWidget*>("page_style2");
    for (const auto& c : colours) {
        item.setWorkState(c.state, QPixmap());
        EXPECT_EQ(page2->styleSheet(), QStringLiteral("background-color:%1;").arg(QLatin1String(c.colour)));
    }

    // Before a picture the count only reaches the style-1 label.
    item.setProcessCount(7);
    EXPECT_EQ(labelText(item, "label_processTotal"), "7");
    auto* state = item.findChild<QLabel*>("label_state");
    EXPECT_TRUE(state->pixmap(Qt::ReturnByValue).isNull());

    // A new picture carries the count; the stored picture stays clean.
    item.setWorkState(2, ball(Qt::white));
    const QImage shown = state->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    bool inked = false;
    for (int y = 0; y < shown.height() && !inked; ++y)
        for (int x = 0; x < shown.width() && !inked; ++x)
            inked = shown.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(inked);
    EXPECT_EQ(item.statePixmap.toImage().pixelColor(64, 64), QColor(Qt::white));
}

TEST(MacPanelItem, NamesFitIntoTwoLines)
{
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const QString ten(10, QLatin1Char('A'));
    const int width = metrics.horizontalAdvance(ten);

    // Fits on one line.
    EXPECT_EQ(ZVMacPanelItem::elidedLines(metrics, width + 50, ten), QStringList{ten});
    // Two lines' worth: both lines, split where the width is reached.
    const QString twenty(20, QLatin1Char('A'));
    const QStringList two = ZVMacPanelItem::elidedLines(metrics, width, twenty);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.join(QString()), twenty);
    EXPECT_GE(metrics.horizontalAdvance(two.first()), width);
    // Five lines' worth: the first line and "..." with the end.
    const QString fifty = QString(40, QLatin1Char('A')) + QStringLiteral("abcdefghij");
    const QStringList five = ZVMacPanelItem::elidedLines(metrics, width, fifty);
    ASSERT_EQ(five.size(), 2);
    EXPECT_TRUE(fifty.startsWith(five.first()));
    EXPECT_TRUE(five.last().startsWith(QStringLiteral("...")));
    EXPECT_TRUE(fifty.endsWith(five.last().mid(3)));
    EXPECT_LT(metrics.horizontalAdvance(five.last()), width);
    // No width: the first line is empty.
    EXPECT_EQ(ZVMacPanelItem::elidedLines(metrics, 0, ten).value(0), QString());
    EXPECT_EQ(ZVMacPanelItem::elidedLines(metrics, -5, ten).value(0), QString());

    ZVMacPanelItem item("u");
    item.setMacName(fifty, width);
    EXPECT_EQ(item.macName, fifty);
    EXPECT_TRUE(labelText(item, "label_macName_2").contains(QStringLiteral("\n...")));
}
