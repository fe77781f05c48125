// The merged-cell walk shared by the grouped log models. The rows are
// already sorted by the level values (level 0 outermost). Each run of equal
// values of levels 0..L is one group of level L; groups close deepest first,
// which visits them depth first in ascending order, children before their
// parent. `close(level, firstRow, rowCount)` is called for runs of two or
// more rows. Linear in rows × levels.
#ifndef ZVLOGMERGEWALK_P_H
#define ZVLOGMERGEWALK_P_H

#include <QVector>

#include <functional>

namespace zvlog {

// sameAt(level, a, b): whether rows a and b share the value of that level.
inline void walkMergedGroups(int rowCount, int levels, const std::function<bool(int, int, int)>& sameAt,
                             const std::function<void(int, int, int)>& close)
{
    if (levels <= 0 || rowCount <= 0)
        return;
    QVector<int> start(levels, 0);
    for (int i = 1; i <= rowCount; ++i) {
        int d = levels; // first level whose value differs
        if (i == rowCount) {
            d = 0;
        } else {
            for (int l = 0; l < levels; ++l)
                if (!sameAt(l, i - 1, i)) {
                    d = l;
                    break;
                }
        }
        for (int l = levels - 1; l >= d; --l) {
            if (i - start[l] >= 2)
                close(l, start[l], i - start[l]);
            start[l] = i;
        }
    }
}

} // namespace zvlog

#endif
