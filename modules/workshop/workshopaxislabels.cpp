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
    const double need = std::ceil(extent / spacing - 1e-9);
    if (need <= 1.0)
        return 1;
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

} // namespace axislabels
} // namespace zvworkshop
