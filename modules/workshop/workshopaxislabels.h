// Which axis labels the dashboard's painted charts draw. On a short or
// narrow chart (a laptop screen, a large system font, display scaling) the
// grid steps get closer than a label is tall or wide, and drawing every
// label runs them into one another; these pick the ones that fit. Where
// every label fits, every label is drawn.
#pragma once

#include <QRectF>
#include <QVector>

namespace zvworkshop {
namespace axislabels {

// The smallest n such that labels `extent` tall, one every n-th grid step of
// `spacing`, do not touch; at most `most` (one label is then left).
int stride(double spacing, double extent, int most);

// Labels centred at `centres` (rising) with `widths`, taken left to right:
// one is shown when it starts at least `gap` after the last one shown ends.
// Empty labels (width 0) are never shown and never block another.
QVector<bool> shownAlong(const QVector<double>& centres, const QVector<double>& widths, double gap);

// Where each of a row of point labels goes: 0 at its own place (`first`),
// 1 at its other place (`second`, the other side of its point), -1 left
// out when neither is free: inside `room` (clear of the axis and its
// marks) and clear of every label already placed. The labels are placed
// from the last one back, and the newest point keeps its figures at its
// own place even where no place is free. Labels that run into nothing keep
// their own place. Labels side by side keep `gap` pixels between them, or
// their figures read as one.
QVector<int> placedApart(const QVector<QRectF>& first, const QVector<QRectF>& second, const QRectF& room,
                         double gap);

} // namespace axislabels
} // namespace zvworkshop
