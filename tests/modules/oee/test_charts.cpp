// The unplanned-stop chart and the dashboard's chrome: dock title bar,
// shadow image, nine-patch menu background.
#include <gtest/gtest.h>

#include <limits>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "oee_test_rows.h"
#include "local_zone.h"
#include "oeerows.h"
#include "system_locale.h"
#include "zvcustommenu.h"
#include "zvdockwidget.h"
#include "zvoeedateperioddlg.h"
#include "zvoeedocktitlebar.h"
#include "zvoeefontsizesettingpage.h"
#include "zvoeeplanoutstopbarchart.h"

using namespace zvoee;
using oeetest::entry;

TEST(OeePlanOutStopChart, ShownReasonsColoursAndLegendRows)
{
    ZVOEEPlanOutStopBarChart chart;
    EXPECT_EQ(chart.shownItems().size(), 10);
    EXPECT_EQ(chart.legendRows(), (QList<int>{5, 5}));
    chart.setItems({"A", " ", "B"});
    EXPECT_EQ(chart.shownItems(), (QStringList{"A", "B"}));
    EXPECT_EQ(chart.colorOf(1), QColor(164, 64, 223)); // B takes the second colour
    EXPECT_EQ(chart.legendRows(), QList<int>{2});
    chart.setItems({"1", "2", "3", "4", "5", "6", "7"});
    EXPECT_EQ(chart.legendRows(), (QList<int>{3, 4}));
    chart.setItems({"1", "2", "3"});
    EXPECT_EQ(chart.legendRows(), QList<int>{3});
    chart.setItems({"1", "2", "3", "4", "5"});
    EXPECT_EQ(chart.legendRows(), QList<int>{5}); // five still fit on one row
    chart.setItems({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(chart.legendRows(), (QList<int>{3, 3}));
    // Past ten reasons the colours repeat.
    EXPECT_EQ(chart.colorOf(10), chart.colorOf(0));
    EXPECT_EQ(chart.colorOf(13), chart.colorOf(3));
}

// A reason named longer than the chart is wide must not take the legend
// out of view: each reason keeps its colour key inside the chart.
TEST(OeePlanOutStopChart, LongReasonNameKeepsTheLegendInView)
{
    const QString longName = QStringLiteral("断线") + QString(300, QChar(0x7EBF));
    const struct {
        QStringList items;
    } cases[] = {
        {{longName, QStringLiteral("换梭")}},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), longName, QStringLiteral("5"),
             QStringLiteral("6")}},
    };
    for (const auto& c : cases) {
        ZVOEEPlanOutStopBarChart chart;
        chart.resize(900, 500);
        chart.setItems(c.items);
        QImage img(chart.size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        chart.render(&img);
        // Without data no bar is drawn: a key's colour can only come from
        // its legend swatch.
        for (int k = 0; k < c.items.size(); ++k) {
            const QRgb key = chart.colorOf(k).rgb();
            bool seen = false;
            for (int y = 0; y < img.height() && !seen; ++y)
                for (int x = 0; x < img.width() && !seen; ++x)
                    seen = img.pixel(x, y) == key;
            EXPECT_TRUE(seen) << "reason " << k << " of " << c.items.size();
        }
    }
}

TEST(OeePlanOutStopChart, HeightsAndTexts)
{
    EXPECT_EQ(ZVOEEPlanOutStopBarChart::valueText(5400), QStringLiteral("90.00"));
    EXPECT_EQ(ZVOEEPlanOutStopBarChart::barHeight(5400, 5400, 250), 250.0);
    EXPECT_EQ(ZVOEEPlanOutStopBarChart::barHeight(2700, 5400, 250), 125.0);
    EXPECT_EQ(ZVOEEPlanOutStopBarChart::barHeight(0, 0, 250), 0.0);
    EXPECT_EQ(ZVOEEPlanOutStopBarChart::valueText(0), QStringLiteral("0.00"));
}

// A damaged entry must not draw a today bar down into yesterday's half (or
// the reverse): a negative or non-numeric time has no bar, and the other
// bars keep their heights.
TEST(OeePlanOutStopChart, NegativeOrNonNumericTimesHaveNoBar)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double seconds, largest, height;
    } cases[] = {{-600, 5400, 0}, {-5400, 0, 0}, {nan, 5400, 0}, {5400, nan, 0}, {inf, inf, 0}, {2700, inf, 0},
        {2700, 5400, 125}, {600, -600, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZVOEEPlanOutStopBarChart::barHeight(c.seconds, c.largest, 250), c.height) << c.seconds << " " << c.largest;
}

// Every reason stopped for half an hour on four machines, so the figures
// ("30.00") are as wide as they get at one height. On the dashboard at its
// smallest the bars are narrower than a figure: the figures take a smaller
// font, and none is written over another. A wide chart keeps the set size
// and every figure.
TEST(OeePlanOutStopChart, FiguresAboveNarrowBarsNeverCoverOneAnother)
{
    ZVOEEPlanOutStopBarChart chart;
    QMap<QString, double> stops;
    for (const QString& item : chart.shownItems())
        stops.insert(item, 1800);
    QList<QVariant> entries;
    for (const char* name : {"A-01", "A-02", "A-03", "B-01"})
        entries << entry(name, stops);
    chart.setData(entries, entries);
    const double setSize = chart.figureFont(QSize(1800, 500)).pointSizeF();

    const struct {
        QSize size;
        bool wide;
    } cases[] = {{{1800, 500}, true}, {{600, 300}, false}, {{450, 280}, false}, {{300, 250}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.size.width()).arg(c.size.height()).toStdString());
        const QVector<ZVOEEPlanOutStopBarChart::Bar> bars = chart.bars(c.size);
        ASSERT_EQ(bars.size(), 2 * entries.size() * chart.shownItems().size());
        int written = 0;
        for (int i = 0; i < bars.size(); ++i) {
            if (bars.at(i).figureBox.isEmpty())
                continue;
            ++written;
            EXPECT_EQ(bars.at(i).figure, QStringLiteral("30.00"));
            for (int j = i + 1; j < bars.size(); ++j)
                EXPECT_FALSE(bars.at(i).figureBox.intersects(bars.at(j).figureBox)) << i << " and " << j;
        }
        if (c.wide) {
            EXPECT_EQ(written, bars.size());
            EXPECT_EQ(chart.figureFont(c.size).pointSizeF(), setSize);
        } else {
            EXPECT_GT(written, 0);
            EXPECT_LT(chart.figureFont(c.size).pointSizeF(), setSize);
        }
    }
}

// A dock dragged to its least height, or a large title font, leaves the
// chart no room between its labels and the band: bars run into the band
// and the other period upside down unless they are held at no height.
TEST(OeePlanOutStopChart, ShortChartDrawsNoBarUpsideDown)
{
    ZVOEEPlanOutStopBarChart chart;
    chart.setData({entry("A-01", {{"抛线", 600}, {"跳针", 1200}})}, {entry("A-01", {{"抛线", 900}})});
    for (int height : {400, 240, 220, 200, 150, 60}) {
        for (const ZVOEEPlanOutStopBarChart::Bar& bar : chart.bars(QSize(600, height)))
            EXPECT_GE(bar.rect.height(), 0.0) << height;
    }
    // Room enough: the longest stop still fills its half.
    const QVector<ZVOEEPlanOutStopBarChart::Bar> tall = chart.bars(QSize(600, 400));
    EXPECT_GT(tall.at(2).rect.height(), 50.0);
}

TEST(OeePlanOutStopChart, HistoryModeKeepsTheLowerHalf)
{
    ZVOEEPlanOutStopBarChart chart;
    chart.resize(800, 500);
    chart.setData({entry("c1", {{"抛线", 60}})}, {entry("h1", {{"抛线", 30}})});
    EXPECT_EQ(chart.lowerLabel(), QStringLiteral("昨天（单位：min）"));
    chart.setPeriod(true, QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"));
    EXPECT_EQ(chart.lowerLabel(), QStringLiteral("2024-05-01 —— 2024-05-02（单位：min）"));
    chart.setData({entry("c2", {})}, {entry("h2", {})});
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(chart.current().at(0)).label, QStringLiteral("c2"));
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(chart.history().at(0)).label, QStringLiteral("h1"));
    chart.setPeriod(false, QString(), QString());
    chart.setData({entry("c3", {})}, {entry("h3", {})});
    EXPECT_EQ(OeePlanOutStopEntry::fromVariant(chart.history().at(0)).label, QStringLiteral("h3"));

    // Painting odd shapes: history only, all zeros, a narrow widget.
    const QList<QList<QVariant>> currents = {{}, {entry("z", {{"抛线", 0}})}, {entry("a", {{"x", 99}})}};
    for (const QList<QVariant>& current : currents) {
        chart.setData(current, {entry("h", {{"抛线", 600}}), entry("h2", {{"跳针", 60}})});
        EXPECT_FALSE(chart.grab().isNull());
    }
    chart.resize(30, 40);
    EXPECT_FALSE(chart.grab().isNull());
}

TEST(OeeChrome, DockTitleBarLabel)
{
    ZVDockWidget dock;
    ZVOEEDockTitleBar* bar = dock.titleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(dock.titleBarWidget(), bar);
    EXPECT_EQ(bar->objectName(), QStringLiteral("ZVOEEDockTitleBar"));
    bar->resize(400, 80);
    const QPolygonF empty = bar->labelPolygon();
    EXPECT_EQ(empty.at(0).x(), 70.0);
    EXPECT_EQ(empty.at(3).x(), 180.0);
    EXPECT_EQ(empty.at(1).y(), 10.0);
    EXPECT_EQ(empty.at(4).y(), 70.0);

    dock.setTitle(QStringLiteral("设备数据"));
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("设备数据"));
    EXPECT_EQ(bar->title(), QStringLiteral("设备数据"));
    const double narrow = bar->labelPolygon().at(3).x();
    dock.setTitleFontSize(30);
    EXPECT_EQ(dock.titleFontSize(), 30);
    EXPECT_GT(bar->labelPolygon().at(3).x(), narrow);
    dock.resize(400, 300);
    EXPECT_FALSE(dock.grab().isNull());
}

// A dock made as narrow as the dashboard lets it keeps its title inside the
// frame: the label ends before the frame's right corner, in a smaller font
// where it must; a dock wide enough keeps the title at its own size.
TEST(OeeChrome, DockTitleFitsANarrowDock)
{
    ZVDockWidget dock;
    ZVOEEDockTitleBar* bar = dock.titleBar();
    ASSERT_NE(bar, nullptr);
    dock.setTitle(QStringLiteral("非计划停机时间分布"));
    bar->resize(1200, 80);
    const double wideEnd = bar->labelPolygon().at(3).x();
    for (int width : {1200, 600, 290, 200}) {
        bar->resize(width, 80);
        const double m = bar->margin();
        const double r = (80 - 2 * m) / 2;
        const double end = bar->labelPolygon().at(3).x();
        EXPECT_LE(end, width - m - r) << width;
        if (width >= 600) {
            EXPECT_EQ(end, wideEnd) << width;
        }
        EXPECT_FALSE(bar->grab().isNull());
    }
}

TEST(OeeChrome, ShadowImageProfile)
{
    const QImage img(QStringLiteral(":/image/shadow_10px.png"));
    ASSERT_EQ(img.size(), QSize(411, 208));
    const int profile[24] = {0, 0, 1, 2, 4, 6, 10, 15, 21, 29, 38, 48, 59, 69, 80, 90, 99, 107, 113, 118, 122, 124, 126, 127};
    for (int d = 0; d < 30; ++d) {
        const int want = d < 24 ? profile[d] : 128;
        EXPECT_EQ(qAlpha(img.pixel(d, 104)), want) << "left " << d;
        EXPECT_EQ(qAlpha(img.pixel(410 - d, 104)), want) << "right " << d;
        EXPECT_EQ(qAlpha(img.pixel(205, d)), want) << "top " << d;
        EXPECT_EQ(qAlpha(img.pixel(205, 207 - d)), want) << "bottom " << d;
    }
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(img.pixel(x, y) & 0xffffff, 0u) << x << "," << y;
    // The corners fade further than the edges.
    EXPECT_LT(qAlpha(img.pixel(10, 10)), profile[10]);
}

TEST(OeeChrome, NinePatchKeepsCornersUnscaled)
{
    const QString path = QStringLiteral(":/image/shadow_10px.png");
    const QImage source(path);
    const QImage out = ZVCustomMenu::ninePatchPixmap(path, 10, 10, 200, 130).toImage();
    ASSERT_EQ(out.size(), QSize(200, 130));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(qAlpha(out.pixel(x, y)), qAlpha(source.pixel(x, y)));
            ASSERT_EQ(qAlpha(out.pixel(190 + x, 120 + y)), qAlpha(source.pixel(401 + x, 198 + y)));
        }
    // Edges keep the profile across them.
    EXPECT_EQ(qAlpha(out.pixel(100, 5)), qAlpha(source.pixel(205, 5)));
    EXPECT_TRUE(ZVCustomMenu::ninePatchPixmap(QStringLiteral(":/image/none.png"), 10, 10, 50, 50).toImage().pixel(25, 25) == 0u);
}

TEST(OeeDialogs, SizeAndPeriod)
{
    ZVOEEFontSizeSettingPage size;
    size.setValue(12);
    EXPECT_EQ(size.value(), 12);
    size.lineEdit()->clear();
    EXPECT_EQ(size.value(), 0);
    {
        // Read back as ASCII digits: under ar_EG the user's own digits are
        // refused as typed, not taken and then read as 0.
        SystemLocale arabic("ar_EG.UTF-8");
        ZVOEEFontSizeSettingPage other;
        other.lineEdit()->clear();
        QString typed = QString::fromUtf8("\u0665\u0660");
        int pos = typed.size();
        EXPECT_EQ(other.lineEdit()->validator()->validate(typed, pos), QValidator::Invalid);
        QTest::keyClicks(other.lineEdit(), "50");
        EXPECT_EQ(other.value(), 50);
    }
    EXPECT_EQ(size.minimumSize(), QSize(0, 0));

    ZVOEEDatePeriodDlg period;
    EXPECT_EQ(period.beginDate(), QDate::currentDate());
    EXPECT_EQ(period.endDate(), QDate::currentDate());
    period.setEndDate(QDate(2024, 5, 10));
    period.setBeginDate(QDate(2024, 5, 12));
    EXPECT_EQ(period.endDate(), QDate(2024, 5, 12));
    period.setEndDate(QDate(2024, 5, 1));
    EXPECT_EQ(period.beginDate(), QDate(2024, 5, 1));
    EXPECT_EQ(period.endDate(), QDate(2024, 5, 1));
    // Titled by what it asks for, and a day to come (which has only zeros
    // to show) cannot be chosen: each field, typed or picked from its
    // calendar, stops at today.
    EXPECT_EQ(period.windowTitle(), QStringLiteral("历史数据"));
    const QDate today = QDate::currentDate();
    period.setEndDate(today.addDays(3));
    EXPECT_EQ(period.endDate(), today);
    period.setBeginDate(today.addDays(1));
    EXPECT_EQ(period.beginDate(), today);
    for (QDateEdit* field : period.findChildren<QDateEdit*>()) {
        EXPECT_EQ(field->maximumDate(), today) << field->objectName().toStdString();
        ASSERT_NE(field->calendarWidget(), nullptr);
        EXPECT_EQ(field->calendarWidget()->maximumDate(), today) << field->objectName().toStdString();
    }

    // The buttons answer exec: "确定" accepts, "取消" rejects.
    period.okButton()->click();
    EXPECT_EQ(period.result(), QDialog::Accepted);
    period.cancelButton()->click();
    EXPECT_EQ(period.result(), QDialog::Rejected);
}

// The dialog made as narrow as it goes still shows both dates whole: the
// text field beside the calendar arrow holds the date's last digit.
TEST(OeeDialogs, NarrowestPeriodDialogShowsWholeDates)
{
    // A desktop font smaller than the dialog's own 12 points, as on most
    // desktops: the fields' room must follow the font they show.
    const QFont desktop = QApplication::font();
    QFont small = desktop;
    small.setPointSize(8);
    QApplication::setFont(small);
    ZVOEEDatePeriodDlg period;
    QApplication::setFont(desktop);
    period.setBeginDate(QDate(2026, 12, 28));
    period.setEndDate(QDate(2026, 12, 28));
    period.show();
    period.resize(1, 1);
    QCoreApplication::processEvents();
    const QList<QDateEdit*> edits = period.findChildren<QDateEdit*>();
    ASSERT_EQ(edits.size(), 2);
    for (QDateEdit* edit : edits) {
        const QLineEdit* field = edit->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        const QMargins margins = field->textMargins();
        const int room = field->width() - margins.left() - margins.right() - 4; // the field's own side padding
        EXPECT_GE(room, field->fontMetrics().horizontalAdvance(edit->text()))
            << edit->objectName().toStdString() << " " << field->width();
    }
    period.hide();
}

// Both date fields step by days, on the dialog as the user gets it: shown,
// with the begin field taking focus as the window comes up, and the end
// field never taking focus at all.
TEST(OeeDialogs, PeriodFieldsStepByDays)
{
    ZVOEEDatePeriodDlg period;
    period.setBeginDate(QDate(2024, 5, 10));
    period.setEndDate(QDate(2024, 5, 20));
    period.show();
    period.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&period));
    const struct {
        const char* name;
        bool focused;
        const char* stepped;
    } fields[] = {
        {"dateEdit_begin", true, "2024-05-11"},
        {"dateEdit_end", false, "2024-05-21"},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        auto* edit = period.findChild<QDateEdit*>(QLatin1String(field.name));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->hasFocus(), field.focused);
        EXPECT_EQ(edit->currentSection(), QDateTimeEdit::DaySection);
        QWheelEvent up(QPointF(5, 5), edit->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit, &up);
        EXPECT_EQ(edit->date().toString(Qt::ISODate), QLatin1String(field.stepped));
    }
    // Tab into the field still picks its first part, as in every form.
    auto* begin = period.findChild<QDateEdit*>(QStringLiteral("dateEdit_begin"));
    period.okButton()->setFocus(Qt::OtherFocusReason);
    begin->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(begin->currentSection(), QDateTimeEdit::YearSection);
    period.hide();
}

// A day without a local midnight (Beirut's clocks go forward at 00:00 on
// the last Sunday of March) can be a period's first or last day.
TEST(OeeDialogs, PeriodOverADayWithoutALocalMidnight)
{
    LocalZone zone("Asia/Beirut");
    ZVOEEDatePeriodDlg period;
    period.setBeginDate(QDate(2024, 3, 31));
    period.setEndDate(QDate(2024, 3, 31));
    EXPECT_EQ(period.beginDate(), QDate(2024, 3, 31));
    EXPECT_EQ(period.endDate(), QDate(2024, 3, 31));
}
