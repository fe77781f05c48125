// The benchmarks' watch on the GUI thread against planted turns: a turn of
// 80 ms before the first paint, in the painting turn after the paint
// itself, and between the paint and the filled page must each show in the
// figures the benchmarks print (bench_login and others use this code).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "zv_bench_gui.h"

namespace {

constexpr int kPlantedMs = 80;

// A planted turn: the thread kept busy, as a slow handler keeps it.
void keepBusy(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
    }
}

class PlantedPage : public QWidget
{
public:
    int busyInPaintMs = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (busyInPaintMs > 0)
            keepBusy(busyInPaintMs);
        busyInPaintMs = 0;
    }
};

} // namespace

TEST(BenchTurns, APlantedTurnShowsWhereItRan)
{
    enum Where { BeforePaint, InPaintingTurn, BeforeFilled };
    const struct {
        Where where;
        const char* what;
    } cases[] = {
        {BeforePaint, "a turn before the first paint"},
        {InPaintingTurn, "the painting turn, after the paint began"},
        {BeforeFilled, "a turn between the paint and the filled page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlantedPage page;
        page.resize(200, 100);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        bool filled = false;
        bool paintedOnce = false;
        const zvbench::TurnsToPaint turns = zvbench::measureTurnsToPaint(
            &page,
            [&] {
                if (c.where == BeforePaint)
                    keepBusy(kPlantedMs);
                if (c.where == InPaintingTurn)
                    page.busyInPaintMs = kPlantedMs;
                page.update();
                // The page fills a few turns after its first paint.
                QTimer::singleShot(20, [&] {
                    if (c.where == BeforeFilled)
                        keepBusy(kPlantedMs);
                    filled = true;
                });
            },
            [&] { return filled; }, 10000, [&] { paintedOnce = true; });
        EXPECT_TRUE(paintedOnce);
        ASSERT_GE(turns.paintMs, 0);
        ASSERT_GE(turns.filledMs, turns.paintMs);
        if (c.where != BeforeFilled) {
            EXPECT_GE(turns.longestToPaintMs, kPlantedMs);
        }
        EXPECT_GE(turns.longestToFilledMs, kPlantedMs);
        EXPECT_GE(turns.longestToFilledMs, turns.longestToPaintMs);
    }
    // The idle loop's baseline holds no sleep of the watch's own.
    EXPECT_LT(zvbench::idleLongestTurnMs(100), kPlantedMs);
}
