// The dashboard as a user sees it, in Chinese and in English, on a 1366x768
// and a 1920x1080 screen: every text it paints whole (machine names,
// figures, column titles, gauge captions and chart labels; columns past a
// narrow table scroll into view, they are not cut), no texts over each
// other, no text of the other language.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "oee_test_rows.h"
#include "page_walk.h"
#include "zvoeepage.h"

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

#if defined(ZV_OEE_LANGRC) && defined(ZV_CLIENT_EN_TS)
TEST(OeeDashboardCheck, WholeAndInOneLanguageAtBothSizes)
{
    QStringList data{QStringLiteral("抛线"), QStringLiteral("换线调试")};
    const QList<QVariant> rows = workshopRows(&data);
    const QList<QVariant> stops{oeetest::entry(QStringLiteral("一车间"), {{QStringLiteral("抛线"), 720.0}}),
        oeetest::entry(QStringLiteral("二车间"), {{QStringLiteral("换线调试"), 600.0}})};
    const auto open = [&](const QSize& size) {
        auto window = std::make_unique<ZVOEEPage>();
        EXPECT_TRUE(pagewalk::showAt(*window, size));
        window->updatePlanOutStopItems({QStringLiteral("抛线"), QStringLiteral("换线调试")});
        window->queryDateOEEDataResult(5, rows, stops, stops);
        return std::unique_ptr<QWidget>(std::move(window));
    };
    const QStringList faults = pagewalk::inBothLanguagesAndSizes(QStringLiteral(ZV_OEE_LANGRC),
        QStringLiteral(ZV_CLIENT_EN_TS), QSet<QString>(data.begin(), data.end()), open);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
#endif
