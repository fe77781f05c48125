/*
 * Picks labels by plain geometry on sizes the caller has measured; nothing is drawn and no state
 * outlives a call. The stride comes from a formula, while the other two functions place labels
 * greedily in one pass.
 */
#include "workshopaxislabels.h"

#include <cmath>
#include <limits>

namespace zvworkshop {
namespace axislabels {

int stride(double spacing, double extent, int most)
{
    if (most < 1)
        return 1;
    if (spacing <= 0.0)
        return most;
    // The small subtraction keeps rounding noise in an exact fit from costing a step: extent 24 at
    // spacing 8 gives 3, at spacing 10 also 3.
    const double need = std::ceil(extent / spacing - 1e-9);
    if (need <= 1.0)
        return 1;
    // Compared as a double, so a huge quotient from a tiny spacing never reaches the int cast.
    return need >= most ? most : int(need);
}

QVector<bool> shownAlong(const QVector<double>& centres, const QVector<double>& widths, double gap)
{
    QVector<bool> shown(centres.size(), false);
    double lastEnd = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < centres.size() && i < widths.size(); ++i) {
        const double w = widths.at(i);
        if (w <= 0.0)
            continue;
        const double start = centres.at(i) - w / 2;
        if (start < lastEnd + gap)
            continue;
        shown[i] = true;
        lastEnd = start + w;
    }
    return shown;
}

QVector<int> placedApart(const QVector<QRectF>& first, const QVector<QRectF>& second, const QRectF& room,
                         double gap)
{
    QVector<int> where(first.size(), -1);
    QVector<QRectF> placed;
    auto isFree = [&placed, &room, gap](const QRectF& box) {
        if (!room.contains(box))
            return false;
        // Only the sides grow, so the gap applies horizontally.
        const QRectF near = box.adjusted(-gap, 0, gap, 0);
        for (const QRectF& other : qAsConst(placed))
            if (near.intersects(other))
                return false;
        return true;
    };
    for (int i = first.size() - 1; i >= 0; --i) {
        if (isFree(first.at(i))) {
            where[i] = 0;
            placed.append(first.at(i));
        } else if (i < second.size() && isFree(second.at(i))) {
            where[i] = 1;
            placed.append(second.at(i));
        } else if (i == first.size() - 1) {
            where[i] = 0;
            // Recorded although not free, so that older labels still keep clear of it.
            placed.append(first.at(i));
        }
    }
    return where;
}

} // namespace axislabels
} // namespace zvworkshop
