// The busy indicator: its turn and logo reveal, how it may be closed, and
// that its animation ends with every modal run.
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QTimer>

#include <thread>

#include "widget_testing.h"
#include "zvprogressbar.h"

namespace {

// Rows of the working logo image in which some logo pixel is opaque.
int opaqueRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) == 255) {
                ++rows;
                break;
            }
    }
    return rows;
}

int logoRows()
{
    return opaqueRows(QImage(QStringLiteral(":/image/images/onlyLogo.png")).convertToFormat(QImage::Format_ARGB32));
}

} // namespace

TEST(BusyIndicatorTest, OneTurnRevealsTheLogoFromTopToBottom)
{
    ZVProgressBar bar;
    EXPECT_EQ(bar.size(), QSize(400, 400));
    EXPECT_TRUE(bar.testAttribute(Qt::WA_TranslucentBackground));
    const int height = bar.logoImage().height();
    ASSERT_GT(height, 0);
    EXPECT_EQ(opaqueRows(bar.logoImage()), 0);
    struct Step {
        int ticks;
        int angle;
        int revealed;
    } const steps[] = {
        {1, 10, height / 36},
        {17, 180, height / 2},  // 18 ticks
        {18, 360, height},      // 36 ticks
        {1, 0, 0},              // the 37th tick starts again
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.ticks; ++i)
            bar.tick();
        EXPECT_EQ(bar.angle(), s.angle);
        EXPECT_EQ(bar.revealedRows(), s.revealed) << s.angle;
    }
    // Half a turn: the logo's rows in the upper half are opaque, none below.
    for (int i = 0; i < 18; ++i)
        bar.tick();
    const QImage& image = bar.logoImage();
    EXPECT_EQ(opaqueRows(image.copy(0, height / 2, image.width(), height - height / 2)), 0);
    EXPECT_GT(opaqueRows(image.copy(0, 0, image.width(), height / 2)), 0);
    // Hidden pixels keep their colour.
    const QImage source = QImage(QStringLiteral(":/image/images/onlyLogo.png")).convertToFormat(QImage::Format_ARGB32);
    const QPoint below(height / 2, height * 3 / 4);
    ASSERT_NE(source.pixel(below), 0u);
    EXPECT_EQ(image.pixel(below) & 0xFFFFFFu, source.pixel(below) & 0xFFFFFFu);
    EXPECT_EQ(qAlpha(image.pixel(below)), 0);
    EXPECT_GT(logoRows(), 0);
}

TEST(BusyIndicatorTest, StopEndsTheRunWithOneAndStartWhileRunningDoesNotNest)
{
    ZVProgressBar bar;
    int nested = 0;
    QTimer::singleShot(0, &bar, [&] {
        EXPECT_TRUE(bar.isAnimating());
        nested = bar.start();
        bar.stop();
    });
    EXPECT_EQ(bar.start(), 1);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(bar.execResult, 1);
    EXPECT_FALSE(bar.isAnimating());
    // stop and cancel on a hidden window do nothing.
    bar.stop();
    bar.cancel();
    EXPECT_EQ(bar.execResult, 1);
}

// The ways a user may end the run, by the closable flag: the close icon
// square (window pixels 320..359 across, 0..39 down) and Escape.
TEST(BusyIndicatorTest, CloseIconAndEscapeFollowTheClosableFlag)
{
    struct Case {
        bool closable;
        const char* how;
        QPoint click;  // or Escape when null
        bool ends;
    } const cases[] = {
        {true, "icon top-left", QPoint(320, 0), true},
        {true, "icon bottom-right", QPoint(359, 39), true},
        {true, "beside the icon", QPoint(319, 20), false},
        {true, "escape", QPoint(), true},
        {false, "icon", QPoint(330, 10), false},
        {false, "escape", QPoint(), false},
    };
    for (const Case& c : cases) {
        ZVProgressBar bar;
        bar.setStaticLogo(c.closable);
        bool endedByUser = false;
        QTimer::singleShot(0, &bar, [&] {
            if (c.click.isNull())
                QTest::keyClick(&bar, Qt::Key_Escape);
            else
                QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, c.click);
            endedByUser = !bar.isVisible();
            if (!endedByUser)
                bar.stop();
        });
        const int result = bar.start();
        EXPECT_EQ(endedByUser, c.ends) << c.how << " closable " << c.closable;
        EXPECT_EQ(result, c.ends ? 0 : 1) << c.how;
        // Whatever ended the run, no timer ticks on behind the hidden window.
        EXPECT_FALSE(bar.isAnimating()) << c.how;
    }
}

TEST(BusyIndicatorTest, RunGoesThroughTheSeam)
{
    widgettest::AnsweringSeam seam;
    seam.onBusy = [](QDialog*) { return 0; };
    ZVProgressBar bar;
    EXPECT_EQ(bar.start(), 0);
    EXPECT_EQ(bar.execResult, 0);
    EXPECT_FALSE(bar.isAnimating());
}

TEST(BusyIndicatorTest, InstanceIsOneAndBelongsToTheGuiThread)
{
    ZVProgressBar* first = ZVProgressBar::instance();
    ZVProgressBar* fromWorker = nullptr;
    std::thread worker([&] { fromWorker = ZVProgressBar::instance(); });
    worker.join();
    EXPECT_EQ(first, fromWorker);
    EXPECT_EQ(first->thread(), qApp->thread());
}

TEST(BusyIndicatorDeathTest, FirstInstanceOffTheGuiThreadFailsAnAssertion)
{
    EXPECT_DEATH(
        {
            std::thread worker([] { ZVProgressBar::instance(); });
            worker.join();
        },
        "assertion failed");
}
