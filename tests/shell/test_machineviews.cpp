// The machine views in the running program: the day page of the machine
// picked in the tree (both views, the date stepped back and forth), and the
// statistics window of 统计面板, against the LAN test peer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QGraphicsLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>

#include "dkchartviewitem.h"
#include "dkmachinepage.h"
#include "mainwindow.h"
#include "shell_testing.h"
#include "zvlotshowmodule.h"
#include "zvmacdatapage.h"
#include "zvmacpage.h"
#include "zvcharttooltips.h"
#include "zvmacpanelpage.h"
#include "zvmacprocessabnareachart.h"
#include "zvstatisticpage.h"

using namespace shelltest;

namespace {

const QString kA01 = QStringLiteral("3f6c2a10-7d41-4e0b-9a52-000000000001");

QString text(const QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

// What the day page shows cut: the page wider than the room its parent
// gives it (its right part is then clipped, with the widget that asks for
// the width named), or a visible button or label narrower than its text
// (a wrapped label: lower than its lines).
QStringList cutDayPageTexts(QWidget* page)
{
    QStringList found;
    QWidget* parent = page->parentWidget();
    if (parent && page->geometry().right() > parent->contentsRect().right())
        found << QStringLiteral("page: %1 wide, room %2").arg(page->width()).arg(parent->contentsRect().width());
    const int room = page->width();
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page))
            continue;
        if (w->minimumSizeHint().width() > room && w->layout())
            found << QStringLiteral("%1 asks for %2 of %3").arg(w->objectName()).arg(w->minimumSizeHint().width()).arg(room);
        const QFontMetrics fm = w->fontMetrics();
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (fm.horizontalAdvance(button->text()) > button->contentsRect().width())
                found << QStringLiteral("%1: \"%2\" in %3").arg(w->objectName(), button->text()).arg(button->width());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
                continue;
            const QRect r = label->contentsRect();
            const QRect need = fm.boundingRect(r, int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                               label->text());
            if (need.width() > r.width() || need.height() > r.height())
                found << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                             .arg(w->objectName(), label->text())
                             .arg(need.width())
                             .arg(need.height())
                             .arg(r.width())
                             .arg(r.height());
        }
    }
    return found;
}

// What the processing/abnormal chart shows badly: a label over another
// label or over a column, a label outside the chart (the chart may be
// wider than its view and scroll: that is not cut), or a shortened name
// (names past about twenty-two characters are shortened on purpose).
QStringList areaChartClashes(ZVMacProcessAbnAreaChart* view)
{
    QStringList found;
    QtCharts::QChart* chart = view->chart();
    struct Box {
        QRectF rect;
        QString what;
        bool longName = false;
    };
    const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
    QList<Box> labels, columns;
    for (int c = 0; c < 4; ++c) {
        const SeriesData& s = view->column(c);
        auto add = [&](const ZVChartToolTips* tip, const char* kind, bool longName = false) {
            if (tip && tip->isVisible() && !tip->text().isEmpty())
                labels.append({tip->mapRectToScene(tip->textRect()),
                               QStringLiteral("%1 %2 \"%3\"").arg(kind).arg(c).arg(tip->text()), longName});
        };
        add(s.totalTip, "total");
        add(s.nameTip, "name");
        for (auto it = s.bucketMap.cbegin(); it != s.bucketMap.cend(); ++it) {
            const SeriesBucket* b = it.value();
            add(b->tip, "key", metrics.horizontalAdvance(it.key()) > 22 * metrics.averageCharWidth());
            const QtCharts::QLineSeries* edge = b->upperSeries;
            if (edge->count() == 4) {
                const QRectF r = QRectF(chart->mapToPosition(edge->at(1), b->areaSeries),
                                        chart->mapToPosition(edge->at(3), b->areaSeries))
                                     .normalized()
                                     .intersected(chart->plotArea());
                columns.append({chart->mapRectToScene(r), QStringLiteral("column %1").arg(c)});
            }
        }
    }
    const QRectF scene = view->sceneRect();
    for (int i = 0; i < labels.size(); ++i) {
        const Box& l = labels.at(i);
        if (!scene.contains(l.rect))
            found << l.what + QStringLiteral(" outside the chart");
        if (l.what.contains(QChar(0x2026)) && !l.longName)
            found << l.what + QStringLiteral(" shortened");
        for (int j = i + 1; j < labels.size(); ++j)
            if (l.rect.intersects(labels.at(j).rect))
                found << l.what + QStringLiteral(" over ") + labels.at(j).what;
        for (const Box& column : qAsConst(columns))
            if (l.rect.intersects(column.rect))
                found << l.what + QStringLiteral(" over ") + column.what;
    }
    return found;
}

} // namespace

TEST(MachineViews, DayPageOfThePickedMachineAndTheStatisticsWindow)
{
    RecordingSeam seam;
    peertest::PeerOnFreePort peer;
    ASSERT_TRUE(peer.start());
    MainWindow window;
    window.resize(1600, 1000);
    ASSERT_TRUE(loginAndWait(window, QStringLiteral("admin"), QStringLiteral("Adm1n-peer")));
    ZVloTShowModule* area = window.workArea();
    ASSERT_EQ(area->currentPage(), ZVloTShowModule::PageMacData);
    ZVMacPage* day = area->macDataPage()->page();

    // Picking A-01 in the tree shows its day.
    area->currentItemChanged(kA01, QStringLiteral("A-01"), 2, QStringLiteral("一车间"), QStringLiteral("A线"));
    ASSERT_TRUE(waitUntil([&] {
        return text(day, "label_totalProcess") == "240" && text(day, "label_planRate") == "240%(240/100)"
            && text(day, "label_runTime") == "09:35:00";
    })) << text(day, "label_totalProcess").toStdString();
    EXPECT_EQ(text(day, "label_macName"), "A-01");
    EXPECT_EQ(text(day, "label_processTime"), "04:30:00");
    saveScreenshot(&window, QStringLiteral("daypage-style1"));

    // Yesterday, then back to today.
    day->findChild<QPushButton*>("btn_previous")->click();
    // Yesterday's two runs: 40 pieces of T1001, 50 of T1002.
    ASSERT_TRUE(waitUntil([&] { return text(day, "label_totalProcess") == "90"; }));
    day->findChild<QPushButton*>("btn_curDate")->click();
    ASSERT_TRUE(waitUntil([&] { return text(day, "label_totalProcess") == "240"; }));

    day->findChild<QPushButton*>("btn_style2")->click();
    saveScreenshot(&window, QStringLiteral("daypage-style2"));
    day->findChild<QPushButton*>("btn_style1")->click();

    // 统计面板 opens the statistics window with the seed's counters.
    QTest::mouseClick(area->button(QStringLiteral("toolBtn_panelPage")), Qt::LeftButton);
    ZVStatisticPage* statistics = area->statisticPage();
    ASSERT_TRUE(statistics);
    EXPECT_TRUE(statistics->isVisible());
    ASSERT_TRUE(waitUntil([&] { return text(statistics, "label_mac_total") == "20"; }));
    EXPECT_EQ(text(statistics, "label_mac_online"), "15");
    EXPECT_EQ(text(statistics, "label_process_total"), "730"); // the seed's runs of today
    saveScreenshot(statistics, QStringLiteral("statistics"));

    // A language switch keeps the day's counters.
    area->switchLanguage(2);
    EXPECT_EQ(text(day, "label_totalProcess"), "240");
    EXPECT_EQ(statistics->windowTitle(), QStringLiteral("Machine statistics panel"));
    statistics->close();

    // In English, the longer language, the day page fits its area at
    // 1600 pixels in both views, and none of its texts is cut.
    for (const char* view : {"btn_style1", "btn_style2"}) {
        day->findChild<QPushButton*>(view)->click();
        // The view's layout settles in later turns, later still on a
        // loaded machine; a text that stays cut is still reported.
        waitUntil([&] { return cutDayPageTexts(day).isEmpty(); });
        const QStringList cut = cutDayPageTexts(day);
        EXPECT_TRUE(cut.isEmpty()) << view << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
    day->findChild<QPushButton*>("btn_style1")->click();

    // Both languages at each usual screen width: the chart of the day's
    // columns keeps its labels whole and clear of each other and of the
    // columns (scrolling sideways where the page is narrow); pictures when
    // they are asked for.
    auto* columns = day->findChild<ZVMacProcessAbnAreaChart*>("cv_processAbn");
    ASSERT_TRUE(columns);
    for (int lang : {2, 0}) {
        area->switchLanguage(lang);
        for (const QSize& size : {QSize(1366, 740), QSize(1600, 1000), QSize(1920, 1000)}) {
            window.resize(size);
            const QString name = QStringLiteral("daypage-%1-%2").arg(lang == 2 ? "en" : "zh").arg(size.width());
            // Laid out for this width: the view and its chart keep their
            // sizes from one look to the next, the chart's layout done.
            QSize lastView;
            QSizeF lastChart;
            ASSERT_TRUE(waitUntil([&] {
                QtCharts::QChart* chart = columns->chart();
                const bool same = columns->size() == lastView && chart->size() == lastChart;
                lastView = columns->size();
                lastChart = chart->size();
                return same && chart->layout() && chart->layout()->isActivated();
            })) << name.toStdString();
            const QStringList clashes = areaChartClashes(columns);
            EXPECT_TRUE(clashes.isEmpty()) << name.toStdString() << ":\n"
                                           << clashes.join(QLatin1Char('\n')).toStdString();
            saveScreenshot(&window, name);
            day->findChild<QPushButton*>("btn_style2")->click();
            // The statistics pies' legends hold their entries whole.
            auto* statistics = day->findChild<DKMachinePage*>();
            ASSERT_TRUE(statistics);
            for (DKChartViewItem* pie : {statistics->countChart(), statistics->timeChart()}) {
                QtCharts::QLegend* legend = pie->chart()->legend();
                const QFontMetricsF metrics(legend->font());
                ASSERT_TRUE(waitUntil([&] {
                    double widest = 0;
                    for (int i = 0; i < pie->pieSliceCount(); ++i)
                        widest = qMax(widest, metrics.horizontalAdvance(pie->pieSliceLabel(i)));
                    // Room for the marker and margins too, or the entries
                    // are shortened (a switch to English made them longer).
                    return legend->isVisible() && legend->size().width() >= qMin(widest + 40, 280.0);
                })) << name.toStdString() << " legend " << legend->size().width();
            }
            saveScreenshot(&window, name + QStringLiteral("-view2"));
            day->findChild<QPushButton*>("btn_style1")->click();
        }
    }
    window.resize(1600, 1000);
    area->switchLanguage(0);
}
