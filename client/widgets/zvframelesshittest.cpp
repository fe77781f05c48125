/*
 * Sorts a point into a border or corner of a frameless window, then turns the answer into what Qt
 * needs: edge flags to start a resize and a cursor to show. zvFramelessHitTest looks at the
 * corners first and settles the right side itself; what is left goes to plainBorder, which knows
 * left, top and bottom. The functions keep no state.
 */
#include "zvframelesshittest.h"

namespace {

// The plain borders, once the corners are decided.
ZVHitEdge plainBorder(int x, int y, int H, int B)
{
    if (0 <= x && x < B)
        return ZVHitEdge::Left;
    if (0 <= y && y < B)
        return ZVHitEdge::Top;
    if (H - B < y && y < H)
        return ZVHitEdge::Bottom;
    return ZVHitEdge::None;
}

} // namespace

// The order of the tests matters for windows narrower than two borders and
// for points just outside the window; it is the order the Windows build used.
ZVHitEdge zvFramelessHitTest(int x, int y, int W, int H, int B)
{
    if (0 <= x && x < B && 0 <= y && y < B)
        return ZVHitEdge::TopLeft;
    if (x > W - B && 0 < y && y < B && x < W)
        return ZVHitEdge::TopRight;
    const bool bottomBand = H - B < y && y < H;
    if (x > W - B) {
        // Reached only when the left and right bands overlap, and then left wins: with W = 8 and B
        // = 5, x = 4 is past W - B = 3 and still below B.
        if (0 < x && x < B) {
            if (bottomBand)
                return ZVHitEdge::BottomLeft;
            if (x >= W)
                return plainBorder(x, y, H, B);
            return ZVHitEdge::Left;
        }
        // Past the right edge no right side is reported, but plainBorder can still answer Top or
        // Bottom, since those tests do not look at x.
        if (x >= W)
            return plainBorder(x, y, H, B);
        if (bottomBand)
            return ZVHitEdge::BottomRight;
        if (0 <= x && x < B)
            return ZVHitEdge::Left;
        return ZVHitEdge::Right;
    }
    if (0 < x && x < B && bottomBand)
        return ZVHitEdge::BottomLeft;
    return plainBorder(x, y, H, B);
}

Qt::Edges zvHitEdges(ZVHitEdge edge)
{
    switch (edge) {
    case ZVHitEdge::Left: return Qt::LeftEdge;
    case ZVHitEdge::Right: return Qt::RightEdge;
    case ZVHitEdge::Top: return Qt::TopEdge;
    case ZVHitEdge::Bottom: return Qt::BottomEdge;
    case ZVHitEdge::TopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case ZVHitEdge::TopRight: return Qt::TopEdge | Qt::RightEdge;
    case ZVHitEdge::BottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case ZVHitEdge::BottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case ZVHitEdge::None: break;
    }
    return {};
}

Qt::CursorShape zvHitCursor(ZVHitEdge edge)
{
    switch (edge) {
    case ZVHitEdge::Left:
    case ZVHitEdge::Right: return Qt::SizeHorCursor;
    case ZVHitEdge::Top:
    case ZVHitEdge::Bottom: return Qt::SizeVerCursor;
    // One diagonal cursor serves two opposite corners, as both are dragged along the same
    // diagonal.
    case ZVHitEdge::TopLeft:
    case ZVHitEdge::BottomRight: return Qt::SizeFDiagCursor;
    case ZVHitEdge::TopRight:
    case ZVHitEdge::BottomLeft: return Qt::SizeBDiagCursor;
    case ZVHitEdge::None: break;
    }
    return Qt::ArrowCursor;
}
