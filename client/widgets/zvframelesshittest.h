// Which border of a frameless window a point is on, so a press there can
// resize it. Plain function of the point (x, y) relative to the window,
// the window's size W x H and the border width B.
#ifndef ZVFRAMELESSHITTEST_H
#define ZVFRAMELESSHITTEST_H

#include <Qt>

// The values are the Windows hit-test codes, kept so that both platforms'
// tables read the same.
enum class ZVHitEdge {
    None = 0,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

ZVHitEdge zvFramelessHitTest(int x, int y, int W, int H, int B);
// The edges a system resize starts from; empty for None.
Qt::Edges zvHitEdges(ZVHitEdge edge);
// The resize cursor shown while hovering the edge; Qt::ArrowCursor for None.
Qt::CursorShape zvHitCursor(ZVHitEdge edge);

#endif
