// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every machine name and figure of the table whole
// (columns past a narrow table scroll into view, they are not cut), every
// column title whole, no text items over each other, no text of the other
// language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include "dashboard_check.h"
#include "oee_test_rows.h"
#include "zvdockwidget.h"
#include "zvoeemainpage.h"
#include "zvoeepage.h"
#include "zvoeepiepage.h"
#include "zvoeepievaluechart.h"
#include "zvoeetablepage.h"
#include "zvoeevaluebarchart.h"
#include "zvtreemodel.h"
#include "zvtreeview.h"

using namespace zvoee;

namespace {

// A workshop like the demo's: five lines of machines in three halls, with
// figures from 0.00% to past 100%.
QList<QVariant> workshopRows(QStringList* data)
{
    const struct {
        const char* lv1;
        const char* lv2;
        const char* prefix;
        int machines;
    } lines[] = {{"一车间", "A线", "A", 5}, {"一车间", "B线", "B", 5}, {"二车间", "C线", "C", 4},
        {"二车间", "D线", "D", 4}, {"样品间", "打样组", "S", 2}};
    QList<QVariant> rows;
    for (const auto& l : lines) {
        *data << QString::fromUtf8(l.lv1) << QString::fromUtf8(l.lv2);
        for (int m = 1; m <= l.machines; ++m) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(l.prefix)).arg(m, 2, 10, QLatin1Char('0'));
            *data << name;
            const int run = m == 4 ? 0 : 28800;
            rows << oeetest::row(name, QString::fromUtf8(l.lv1), QString::fromUtf8(l.lv2), run, 30, 100 + 37 * m,
                3600.0 * (m + 3), 600.0 * m, 480);
        }
    }
    return rows;
}

} // namespace

#ifdef ZV_OEE_LANGRC
TEST(OeeDashboardCheck, WholeAndInOneLanguageAtBothSizes)
{
    QStringList data{QStringLiteral("抛线"), QStringLiteral("换线调试")};
    const QList<QVariant> rows = workshopRows(&data);
    const QList<QVariant> stops{oeetest::entry(QStringLiteral("一车间"), {{QStringLiteral("抛线"), 720.0}}),
        oeetest::entry(QStringLiteral("二车间"), {{QStringLiteral("换线调试"), 600.0}})};
    for (const bool english : {false, true}) {
        QTranslator translator;
        if (english) {
            ASSERT_TRUE(translator.load(QStringLiteral("en.qm"), QStringLiteral(ZV_OEE_LANGRC)));
            QCoreApplication::installTranslator(&translator);
        }
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2x%3").arg(english ? "en" : "zh").arg(size.width()).arg(size.height()).toStdString());
            ZVOEEPage window;
            window.resize(size);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            window.updatePlanOutStopItems({QStringLiteral("抛线"), QStringLiteral("换线调试")});
            window.queryDateOEEDataResult(5, rows, stops, stops);
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();

            const QList<dashboardcheck::TextItem> items = dashboardcheck::textItems(&window);
            ASSERT_GE(items.size(), 6 * 10);
            EXPECT_EQ(dashboardcheck::elided(items).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(dashboardcheck::overlapping(items).join(QLatin1Char('\n')).toStdString(), "");

            // The painted texts: column titles, dock titles, gauge captions.
            const ZVOEEMainPage::Form& ui = window.mainPage()->form();
            const ZVTreeViewWidget* table = ui.dockWidgetContents_table->treeWidget();
            const QFontMetrics titles(oeeFontOfSize(table->header()->font(), table->headerFontSize()));
            QStringList texts = dashboardcheck::textsOf(items);
            texts << window.windowTitle();
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
                texts << title;
                EXPECT_GE(table->header()->sectionSize(c) - 10, titles.horizontalAdvance(title)) << title.toStdString();
            }
            for (ZVDockWidget* dock : {ui.dockWidget_table, ui.dockWidget_oee, ui.dockWidget_time, ui.dockWidget_planOutStop})
                texts << dock->windowTitle();
            for (int i = 0; i < 4; ++i)
                texts << ui.dockWidgetContents_oee->chart(i)->title();
            EXPECT_EQ(dashboardcheck::otherLanguage(texts, english, data).join(QLatin1Char('|')).toStdString(), "");
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
    }
}
#endif
