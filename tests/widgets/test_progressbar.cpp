// The progress dialog: its sweep, its keys, its modal run and where it sits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "dkprogressbar.h"
#include "tooltip_text.h"
#include "widget_testing.h"

namespace {

// Drives the progress dialog from inside its own modal run and compares its child widgets, found
// by object name, with what the run should leave behind. start() and execRun() do not return until
// the run ends, so a test either queues a zero-delay timer first, which fires once the dialog's
// event loop turns, or sets a seam handler that takes the place of that loop. A run ended by
// stop() gives 1 and a cancelled one 0. The placement tests call the free geometry functions
// directly and need no dialog.
QString labelText(DKProgressBar& bar, const char* name)
{
    return bar.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

TEST(ProgressBarTest, SweepsInStepsOfFiveAndStartsAgain)
{
    DKProgressBar bar;
    QProgressBar* progress = bar.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value(), 0);
    EXPECT_FALSE(progress->isTextVisible());
    QList<int> shown;
    // Twenty calls climb from 5 to 100, the twenty-first shows 0 and the twenty-second 5, so the
    // loop covers the wrap and the first step after it. scrollState() is called by hand, which
    // keeps the count independent of any timer.
    for (int i = 0; i < 22; ++i) {
        bar.scrollState();
        shown.append(progress->value());
    }
    QList<int> expected;
    for (int v = 5; v <= 100; v += 5)
        expected.append(v);
    expected << 0 << 5;
    EXPECT_EQ(shown, expected);
}

TEST(ProgressBarTest, ChunkStyleHasOneHundredEqualStops)
{
    const QString style = DKProgressBar::chunkStyle();
    // Stops run from 0 to 0.99 in hundredths, which makes 100. The leading comma is part of the
    // match, so the gradient's own coordinates are not counted.
    EXPECT_EQ(style.count(QStringLiteral(",stop:")), 100);
    EXPECT_TRUE(style.contains(QStringLiteral(",stop:0 rgb(49,136,232),stop:0.01 rgb(49,136,232)")));
    EXPECT_TRUE(style.endsWith(QStringLiteral(",stop:0.99 rgb(49,136,232));}")));
}

// Keys against a shown dialog: swallowed while the cancel button is hidden,
// Escape cancels (result 0) while it is shown, and the animation stops with
// whatever ends the run.
TEST(ProgressBarTest, KeysFollowTheCancelButton)
{
    struct Case {
        bool cancelVisible;
        Qt::Key key;
        bool closes;
    } const cases[] = {
        {false, Qt::Key_Return, false}, {false, Qt::Key_Enter, false}, {false, Qt::Key_Escape, false},
        {true, Qt::Key_Escape, true},
    };
    for (const Case& c : cases) {
        DKProgressBar bar;
        bar.setCancelVisible(c.cancelVisible);
        // Differs from both results the cases expect, 0 and 1.
        int result = -2;
        bool stillOpenAfterKey = false;
        // Must be queued before execRun(), which blocks: the timer fires inside the modal loop,
        // when the dialog is already shown.
        QTimer::singleShot(0, &bar, [&] {
            QTest::keyClick(&bar, c.key);
            // keyClick() delivers the key synchronously, so visibility right after it tells
            // whether that key closed the dialog.
            stillOpenAfterKey = bar.isVisible();
            // A swallowed key leaves the run going. Without this stop() execRun() would never
            // return, and it is also what makes the result 1 in those cases.
            if (stillOpenAfterKey)
                bar.stop();
        });
        result = bar.execRun();
        EXPECT_EQ(!stillOpenAfterKey, c.closes) << c.key;
        EXPECT_EQ(result, c.closes ? 0 : 1) << c.key;
        EXPECT_FALSE(bar.isAnimating()) << c.key;
    }
}

TEST(ProgressBarTest, CancelEndsTheRunWithZeroAndALaterStopChangesNothing)
{
    DKProgressBar bar;
    QTimer::singleShot(0, &bar, [&] {
        EXPECT_TRUE(bar.isAnimating());
        bar.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    // Returns after the queued click has ended the run, so the checks below see the finished
    // state.
    bar.start(QStringLiteral("标题"), QStringLiteral("内容"), nullptr);
    EXPECT_EQ(bar.result(), 0);
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_FALSE(bar.isVisible());
    // Work that finishes just after the user cancelled still calls stop(); that must neither show
    // the dialog again nor restart the animation.
    bar.stop();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_EQ(labelText(bar, "label_title"), QStringLiteral("标题"));
    EXPECT_EQ(labelText(bar, "label_content"), QStringLiteral("内容"));
}

TEST(ProgressBarTest, StartWhileRunningReplacesTextsAndKeepsTheRun)
{
    DKProgressBar bar;
    int nestedReturned = 0;
    QTimer::singleShot(0, &bar, [&] {
        // With a run already going, start() has to return at once. If it opened a second modal
        // loop, the lines after it would wait for a stop() that comes later in this same handler,
        // and the test would hang.
        bar.start(QStringLiteral("二"), QStringLiteral("第二"), nullptr);
        ++nestedReturned;
        EXPECT_TRUE(bar.isVisible());
        EXPECT_EQ(labelText(bar, "label_title"), QStringLiteral("二"));
        // Ends the outer run, whose start() then returns with result 1.
        bar.stop();
    });
    bar.start(QStringLiteral("一"), QStringLiteral("第一"), nullptr);
    EXPECT_EQ(nestedReturned, 1);
    EXPECT_EQ(bar.result(), 1);
}

TEST(ProgressBarTest, RunGoesThroughTheSeam)
{
    widgettest::AnsweringSeam seam;
    int runs = 0;
    // The handler is called in place of the modal loop, so nothing here has to close the dialog.
    // The animation must already be going when it is called and be stopped once start() returns.
    seam.onProgress = [&](QDialog* dialog) {
        ++runs;
        EXPECT_TRUE(static_cast<DKProgressBar*>(dialog)->isAnimating());
        return 0;
    };
    DKProgressBar bar;
    bar.start(QStringLiteral("t"), QString(), nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bar.isAnimating());
}

// Centred in screen coordinates: the parent's own rectangle mapped to the
// screen, or the screen's geometry with its origin.
TEST(ProgressBarTest, CentresOnTheParentOrTheScreen)
{
    QWidget outer;
    outer.setGeometry(100, 80, 800, 600);
    QWidget inner(&outer);
    inner.setGeometry(50, 40, 400, 300);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    // Read after the window is exposed, because a window manager may have moved it from the place
    // asked for.
    const QPoint innerOrigin = inner.mapToGlobal(QPoint(0, 0));
    // Across, (400 - 360) / 2 = 20; down, (300 - 63) / 2 = 118 in whole pixels.
    EXPECT_EQ(zvCentredPosition(QSize(360, 63), &inner, nullptr),
              QPoint(innerOrigin.x() + 20, innerOrigin.y() + (300 - 63) / 2));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(zvCentredPosition(QSize(360, 63), nullptr, nullptr),
              QPoint(screen.x() + (screen.width() - 360) / 2, screen.y() + (screen.height() - 63) / 2));
}

// Without a parent the busy dialog goes to the monitor of the window the
// user works in, not to the primary one.
TEST(ProgressBarTest, ParentlessCentresOnTheMonitorOfTheActiveWindow)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1366, 768);
    const QRect above(0, -1080, 1920, 1080);
    // Equal to none of the three monitors, so a returned fallback cannot pass for a real match.
    const QRect fallback(0, 0, 1, 1);
    const QList<QRect> screens{left, right, above};
    const struct {
        const char* what;
        QRect window;
        QRect screen;
    } cases[] = {
        {"on the right", {2000, 100, 1200, 600}, right},
        {"across two, centre on the left", {1000, 100, 1200, 600}, left},
        {"above", {100, -900, 800, 600}, above},
        {"no window", {}, fallback},
        {"on no monitor", {4000, 2000, 100, 100}, fallback},
    };
    // The window's centre decides. The one across two monitors has its centre at x = 1600, left of
    // the border at 1920, although it reaches to about 2200; the one above has its centre at y =
    // -600.
    for (const auto& c : cases)
        EXPECT_EQ(zvScreenOfWindow(screens, c.window, fallback), c.screen) << c.what;
}

// A machine's long file name as the content line: the dialog stays within
// the screen, cancel button included, and shows the name shortened in the
// middle, whole in its tooltip, markup and all. A short one is shown as it
// is.
TEST(ProgressBarTest, LongContentKeepsTheDialogOnTheScreen)
{
    widgettest::AnsweringSeam seam;
    QRect shown, cancel;
    seam.onProgress = [&](QDialog* dialog) {
        // Shown and its events processed before measuring, so that the layout has settled for the
        // new text.
        dialog->show();
        QApplication::processEvents();
        shown = dialog->frameGeometry();
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        // A button's own geometry is relative to its parent; mapped to the screen it can be
        // compared with the available area.
        cancel = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        dialog->hide();
        return 1;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString filler(120, QLatin1Char('x'));
    DKProgressBar bar;
    // The same dialog is reused for all the names. Those with tags or a bare less-than sign would
    // lose characters if a label or tooltip took them as rich text.
    for (const QString& longName : {filler + QStringLiteral("_end.dat"), QStringLiteral("<b>%1</b>_end.dat").arg(filler),
                                    QStringLiteral("<img src='file:///etc/passwd'>%1_end.dat").arg(filler),
                                    QStringLiteral("x < y & z %1_end.dat").arg(filler)}) {
        SCOPED_TRACE(longName.toStdString());
        bar.start(QStringLiteral("重命名文件"), longName, nullptr);
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << " " << shown.width();
        EXPECT_TRUE(screen.contains(cancel));
        const QString text = labelText(bar, "label_content");
        EXPECT_LT(text.size(), longName.size());
        EXPECT_TRUE(text.endsWith(QStringLiteral("_end.dat"))) << text.toStdString();
        // The tooltip has to read as the raw name, tags included, since the label no longer shows
        // it whole.
        EXPECT_EQ(shownTooltipText(bar.findChild<QLabel*>(QStringLiteral("label_content"))->toolTip()), longName);
    }

    // Follows the long names on purpose: a short one must also clear the tooltip they left.
    bar.start(QStringLiteral("重命名文件"), QStringLiteral("a.dat"), nullptr);
    EXPECT_EQ(labelText(bar, "label_content"), QStringLiteral("a.dat"));
    EXPECT_TRUE(bar.findChild<QLabel*>(QStringLiteral("label_content"))->toolTip().isEmpty());
    EXPECT_TRUE(screen.contains(shown));
}
