// Frameless windows: the border hit test, maximise/restore, dragging a
// maximised window, the size clamp, and which windows may resize.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "zvcustomtitle.h"
#include "zvframelesscore.h"
#include "zvframelessdialog.h"
#include "zvframelesshittest.h"
#include "zvframelesswidget.h"

namespace {

const char* edgeName(ZVHitEdge e)
{
    switch (e) {
    case ZVHitEdge::None: return "none";
    case ZVHitEdge::Left: return "left";
    case ZVHitEdge::Right: return "right";
    case ZVHitEdge::Top: return "top";
    case ZVHitEdge::TopLeft: return "top-left";
    case ZVHitEdge::TopRight: return "top-right";
    case ZVHitEdge::Bottom: return "bottom";
    case ZVHitEdge::BottomLeft: return "bottom-left";
    case ZVHitEdge::BottomRight: return "bottom-right";
    }
    return "?";
}

// Shows the window at 100,100, 400 x 300, with `bar` as its title bar
// across the top; false when it was never exposed.
bool showWithTitleBar(ZVFramelessWidget& window, QWidget& bar, int barWidth)
{
    bar.setGeometry(0, 0, barWidth, 40);
    window.setTitleBarButtons(&bar, nullptr, nullptr, nullptr);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Presses the left button at `local` and moves the pointer by `by` with the
// button held; returns where the pointer ended, on the screen.
QPoint pressAndDrag(QWidget& window, const QPoint& local, const QPoint& by)
{
    const QPoint global = window.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    return global + by;
}

} // namespace

// One screen: W x H = 800 x 600, B = 6. Two screens: the doubled values the
// hit test gets there, 1600 x 1200 and B = 12.
TEST(FramelessHitTest, BordersCornersAndTheInside)
{
    struct Case {
        int x, y, W, H, B;
        ZVHitEdge edge;
    } const cases[] = {
        {3, 3, 800, 600, 6, ZVHitEdge::TopLeft},
        {0, 0, 800, 600, 6, ZVHitEdge::TopLeft},
        {797, 3, 800, 600, 6, ZVHitEdge::TopRight},
        {797, 0, 800, 600, 6, ZVHitEdge::Right},  // y = 0 is not inside the top-right test
        {3, 597, 800, 600, 6, ZVHitEdge::BottomLeft},
        {797, 597, 800, 600, 6, ZVHitEdge::BottomRight},
        {3, 300, 800, 600, 6, ZVHitEdge::Left},
        {0, 597, 800, 600, 6, ZVHitEdge::Left},  // x = 0 is not inside the bottom-left test
        {797, 300, 800, 600, 6, ZVHitEdge::Right},
        {400, 3, 800, 600, 6, ZVHitEdge::Top},
        {400, 597, 800, 600, 6, ZVHitEdge::Bottom},
        {400, 20, 800, 600, 6, ZVHitEdge::None},  // the title bar's middle
        {400, 300, 800, 600, 6, ZVHitEdge::None},
        {6, 6, 800, 600, 6, ZVHitEdge::None},
        {794, 300, 800, 600, 6, ZVHitEdge::None},
        {800, 300, 800, 600, 6, ZVHitEdge::None},  // just outside
        {800, 3, 800, 600, 6, ZVHitEdge::Top},
        {10, 10, 1600, 1200, 12, ZVHitEdge::TopLeft},
        {1590, 10, 1600, 1200, 12, ZVHitEdge::TopRight},
        {1590, 1190, 1600, 1200, 12, ZVHitEdge::BottomRight},
        {10, 1190, 1600, 1200, 12, ZVHitEdge::BottomLeft},
        {800, 1190, 1600, 1200, 12, ZVHitEdge::Bottom},
        {800, 10, 1600, 1200, 12, ZVHitEdge::Top},
        {800, 600, 1600, 1200, 12, ZVHitEdge::None},
        // A window narrower than two borders: left wins in the shared band.
        {5, 50, 10, 100, 6, ZVHitEdge::Left},
        {5, 97, 10, 100, 6, ZVHitEdge::BottomLeft},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(edgeName(zvFramelessHitTest(c.x, c.y, c.W, c.H, c.B)), edgeName(c.edge))
            << "(" << c.x << ", " << c.y << ") in " << c.W << " x " << c.H << " B " << c.B;
}

TEST(FramelessHitTest, EdgesAndCursors)
{
    EXPECT_EQ(zvHitEdges(ZVHitEdge::TopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(zvHitEdges(ZVHitEdge::BottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(zvHitEdges(ZVHitEdge::None), Qt::Edges());
    EXPECT_EQ(zvHitCursor(ZVHitEdge::Left), Qt::SizeHorCursor);
    EXPECT_EQ(zvHitCursor(ZVHitEdge::Bottom), Qt::SizeVerCursor);
    EXPECT_EQ(zvHitCursor(ZVHitEdge::TopLeft), Qt::SizeFDiagCursor);
    EXPECT_EQ(zvHitCursor(ZVHitEdge::BottomLeft), Qt::SizeBDiagCursor);
    EXPECT_EQ(zvHitCursor(ZVHitEdge::None), Qt::ArrowCursor);
}

// Which windows may resize at their borders.
TEST(FramelessWindowTest, OnlyResizableNormalTopLevelWindowsResize)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    window.resize(400, 300);
    const QPoint corner(3, 3);
    EXPECT_EQ(window.frameless().resizeEdgeAt(corner), int(ZVHitEdge::TopLeft));
    window.setResizable(false);
    EXPECT_EQ(window.frameless().resizeEdgeAt(corner), int(ZVHitEdge::None));
    window.setResizable(true);

    QWidget host;
    ZVFramelessWidget child(&host);
    child.resize(400, 300);
    EXPECT_EQ(child.frameless().resizeEdgeAt(corner), int(ZVHitEdge::None));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.onClickMaxRestore();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.frameless().resizeEdgeAt(corner), int(ZVHitEdge::None));
}

TEST(FramelessWindowTest, HoverShowsTheResizeCursor)
{
    ZVFramelessDialog window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(397, 150));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(&window, QPoint(200, 150));
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST(FramelessWindowTest, MaximiseAndRestoreSwapTheButtonLook)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    ZVCustomTitle title(nullptr);
    title.setParent(&window);
    window.setTitleBarButtons(&title, title.closeButton(), title.maximizeButton(), title.minimizeButton());
    window.setGeometry(100, 100, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(title.maximizeButton()->toolTip(), QStringLiteral("最大化"));
    title.maximizeButton()->click();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(title.maximizeButton()->toolTip(), QStringLiteral("还原"));
    EXPECT_EQ(window.frameless().normalGeometry(), QRect(100, 100, 400, 300));
    title.maximizeButton()->click();
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.geometry(), QRect(100, 100, 400, 300));
    EXPECT_EQ(title.maximizeButton()->toolTip(), QStringLiteral("最大化"));
    title.closeButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(FramelessWindowTest, DoubleClickNeedsMaximiseAndMinimiseButtons)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    QWidget bar(&window);
    bar.setGeometry(0, 0, 400, 40);
    QPushButton max(&bar), min(&bar);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setTitleBarButtons(&bar, nullptr, nullptr, nullptr);
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
    EXPECT_FALSE(window.isMaximized());
    // With both buttons, a double-click in the title bar band maximises;
    // one below it does nothing.
    window.setTitleBarButtons(&bar, nullptr, &max, &min);
    QMouseEvent below(QEvent::MouseButtonDblClick, QPointF(200, 200), QPointF(300, 300), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &below);
    EXPECT_FALSE(window.isMaximized());
    QMouseEvent inBar(QEvent::MouseButtonDblClick, QPointF(200, 20), QPointF(300, 120), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &inBar);
    EXPECT_TRUE(window.isMaximized());
    // A double-click ends with the button let go; held, it would turn the
    // next test's hover into a drag.
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
}

// Dragging the title bar of a maximised window restores it with its saved
// size, under the cursor at the same relative horizontal place.
TEST(FramelessWindowTest, DraggingAMaximisedWindowRestoresItUnderTheCursor)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    QWidget bar(&window);
    ASSERT_TRUE(showWithTitleBar(window, bar, 800));
    window.onClickMaxRestore();
    ASSERT_TRUE(window.isMaximized());
    const int maxWidth = window.width();
    const QPoint local(maxWidth / 2, 10);
    const QPoint global = window.mapToGlobal(local);
    const QPoint movedGlobal = pressAndDrag(window, local, QPoint(0, 30));
    EXPECT_TRUE(window.frameless().isDragging());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.size(), QSize(400, 300));
    const int expectedLeft = movedGlobal.x() + 100 - int(100 + 400.0 * local.x() / maxWidth);
    EXPECT_EQ(window.geometry().left(), expectedLeft);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    EXPECT_FALSE(window.frameless().isDragging());
}

// Where the compositor alone places windows (Wayland), a move() of our own
// is ignored: the title-bar drag is handed to the compositor there, and
// only there.
TEST(FramelessWindowTest, OnlyWaylandHandsTheTitleBarDragToTheCompositor)
{
    struct Case {
        const char* platform;
        bool placedBySystem;
    } const cases[] = {
        {"wayland", true},         {"wayland-egl", true}, {"wayland-xcomposite-glx", true},
        {"xcb", false},            {"windows", false},    {"offscreen", false},
        {"minimal", false},        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvWindowsPlacedBySystem(QString::fromLatin1(c.platform)), c.placedBySystem) << c.platform;

    // Here (offscreen) the window still moves itself under the cursor.
    ZVFramelessWidget window;
    QWidget bar(&window);
    ASSERT_TRUE(showWithTitleBar(window, bar, 400));
    EXPECT_FALSE(zvStartSystemMove(&window));
    EXPECT_FALSE(zvStartSystemMove(&bar)); // not a window
    const QPoint before = window.geometry().topLeft();
    pressAndDrag(window, QPoint(200, 10), QPoint(25, 15));
    EXPECT_EQ(window.geometry().topLeft(), before + QPoint(25, 15));
    EXPECT_TRUE(window.frameless().isDragging());
}

namespace {

int g_compositorMoves = 0;

bool compositorTakesTheDrag(QWidget*)
{
    ++g_compositorMoves;
    return true;
}

} // namespace

// Once the compositor has the drag, the window moves nothing itself, not even
// a maximised one, and the next press starts a fresh drag without a jump.
TEST(FramelessWindowTest, ADragTheCompositorTookMovesNothingAndEnds)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    QWidget bar(&window);
    ASSERT_TRUE(showWithTitleBar(window, bar, 800));
    g_compositorMoves = 0;
    const ZVSystemMove real = zvSetSystemMove(compositorTakesTheDrag);
    struct Restore {
        ZVSystemMove move;
        ~Restore() { zvSetSystemMove(move); }
    } restore{real};

    const QPoint before = window.geometry().topLeft();
    const QPoint end = pressAndDrag(window, QPoint(200, 10), QPoint(25, 15));
    EXPECT_EQ(g_compositorMoves, 1);
    EXPECT_EQ(window.geometry().topLeft(), before);
    EXPECT_FALSE(window.frameless().isDragging());
    QMouseEvent more(QEvent::MouseMove, QPoint(240, 40), end + QPoint(15, 15), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &more);
    EXPECT_EQ(g_compositorMoves, 1) << "handed over once per press";
    EXPECT_EQ(window.geometry().topLeft(), before);

    window.onClickMaxRestore();
    ASSERT_TRUE(window.isMaximized());
    pressAndDrag(window, QPoint(300, 10), QPoint(0, 30));
    EXPECT_EQ(g_compositorMoves, 2);
    EXPECT_TRUE(window.isMaximized()) << "the compositor restores it, not us";
    window.onClickMaxRestore();
    ASSERT_FALSE(window.isMaximized());

    // Where the window moves itself again, a new press drags from where it is.
    zvSetSystemMove(nullptr);
    const QPoint now = window.geometry().topLeft();
    pressAndDrag(window, QPoint(100, 10), QPoint(-20, 10));
    EXPECT_EQ(window.geometry().topLeft(), now + QPoint(-20, 10));
}

TEST(FramelessWindowTest, ResizeBeyondTheScreenClampsToTheAvailableArea)
{
    ZVFramelessWidget window;
    window.setMinimumSize(200, 150);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QScreen* screen = QGuiApplication::screens().first();
    window.resize(screen->geometry().width() + 100, 300);
    const QRect available = screen->availableGeometry();
    EXPECT_EQ(window.geometry(), QRect(0, 0, available.width() - 30, available.height() - 30));
}

TEST(FramelessWindowTest, CustomTitleMakesItsParentFrameless)
{
    QWidget window;
    ZVCustomTitle title(&window);
    EXPECT_EQ(window.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    title.setMinimizeVisible(false);
    EXPECT_FALSE(title.minimizeButton()->isVisibleTo(&title));
    EXPECT_TRUE(title.closeButton()->isVisibleTo(&title));
    EXPECT_EQ(title.closeButton()->size(), QSize(45, 22));
}
