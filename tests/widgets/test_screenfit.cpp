// Windows placed on the screen they open on: the frame stands whole in the
// screen's available area (the price window opened 15 px below a laptop
// screen and with its right border past a desktop one, placed by the
// window manager), in the middle of it, and a window larger than the room
// keeps its title bar in reach.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "screenfit.h"

TEST(ScreenFit, CentredFrameStandsInTheAvailableArea)
{
    const struct {
        QRect available;
        QSize size;
        QSize frame;
        QRect expected;
    } cases[] = {
        // The price window with openbox's frame, on a laptop and a desktop.
        {QRect(0, 0, 1366, 768), QSize(936, 604), QSize(2, 21), QRect(214, 71, 938, 625)},
        {QRect(0, 0, 1920, 1080), QSize(936, 604), QSize(2, 21), QRect(491, 227, 938, 625)},
        // A screen with a panel at its top, and a second screen to the right.
        {QRect(0, 32, 1366, 736), QSize(936, 604), QSize(2, 21), QRect(214, 87, 938, 625)},
        {QRect(1920, 0, 1366, 768), QSize(936, 604), QSize(2, 21), QRect(2134, 71, 938, 625)},
        // Exactly the room, and more than it: from the top-left corner.
        {QRect(0, 0, 800, 600), QSize(784, 560), QSize(16, 40), QRect(0, 0, 800, 600)},
        {QRect(0, 0, 800, 600), QSize(936, 604), QSize(2, 21), QRect(0, 0, 938, 625)},
    };
    for (const auto& c : cases) {
        const QRect placed = screenfit::centredFrame(c.available, c.size, c.frame);
        EXPECT_EQ(placed, c.expected) << c.available.width() << "x" << c.available.height() << " at "
                                      << c.available.x() << "," << c.available.y();
        if (c.size.width() + c.frame.width() <= c.available.width()
            && c.size.height() + c.frame.height() <= c.available.height()) {
            EXPECT_TRUE(c.available.contains(placed));
        }
    }
}

// Placed, a window is bounded by its screen and stands in it; moved
// elsewhere on the screen by the user and shown again, it stays there.
TEST(ScreenFit, PlacedWindowStandsInItsScreenAndKeepsTheUsersPlace)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    QWidget window;
    window.resize(available.width() + 300, available.height() / 2);
    screenfit::placeWithin(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    window.hide();
    window.move(available.topLeft() + QPoint(5, 7));
    screenfit::placeWithin(&window);
    EXPECT_EQ(window.pos(), available.topLeft() + QPoint(5, 7));
}
