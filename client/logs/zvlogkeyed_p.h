// The grouping shared by the abnormal and alarm models (merge mode): one
// row per group of records with equal values of the chosen keys (1 to 3
// key numbers, distinct, each 1..3), kept in order of first appearance;
// with two keys sorted by the first key, with three by the first and the
// second (stable: equal rows keep that order); then merged cells of the
// leading keys, children before their parent. Each group keeps its own row
// index, so records are never matched to rows by their texts.
#ifndef ZVLOGKEYED_P_H
#define ZVLOGKEYED_P_H

#include <QHash>
#include <QList>
#include <QVector>

#include <algorithm>

#include "mergedcell.h"
#include "zvlogmergewalk_p.h"
#include "zvlogsort_p.h"

namespace zvlog {

// The group mode of two or three keys, by the first two: 1 (1,2) 2 (1,3)
// 3 (2,1) 4 (2,3) 5 (3,1) 6 (3,2); one key: its number; else 0.
inline int keyedGroupMode(bool merge, const QList<int>& keys)
{
    if (!merge)
        return 0;
    for (int k : keys)
        if (k < 1 || k > 3)
            return 0;
    if (keys.size() == 1)
        return keys[0];
    if (keys.size() < 2 || keys.size() > 3 || keys[0] == keys[1])
        return 0;
    static const int code[4][4] = {{0, 0, 0, 0}, {0, 0, 1, 2}, {0, 3, 0, 4}, {0, 5, 6, 0}};
    return code[keys[0]][keys[1]];
}

// RecordKey(rec, key) and RowKey(row, key) give a key's text; NewRow(rec,
// keyCount) makes a group's row from its first record; Add(row, rec) adds a
// record to it.
template <typename Row, typename Records, typename RecordKey, typename RowKey, typename NewRow, typename Add>
void groupKeyed(const QList<int>& keys, const Records& infos, RecordKey recordKey, RowKey rowKey, NewRow newRow,
                Add add, QVector<Row>* rows, MergedCellList* cells)
{
    const int k = keys.size();
    if (keyedGroupMode(true, keys) == 0)
        return;
    QHash<QString, int> groups;
    groups.reserve(infos.size());
    QString hashKey;
    for (const auto& rec : infos) {
        hashKey.clear();
        for (int key : keys)
            appendKeyPart(hashKey, recordKey(rec, key));
        auto it = groups.find(hashKey);
        if (it == groups.end()) {
            it = groups.insert(hashKey, rows->size());
            rows->append(newRow(rec, k));
        }
        add((*rows)[it.value()], rec);
    }
    if (k < 2)
        return;
    const int k1 = keys[0], k2 = keys[1];
    std::stable_sort(rows->begin(), rows->end(), [&](const Row& a, const Row& b) {
        if (const int d = cmpText(rowKey(a, k1), rowKey(b, k1)))
            return d < 0;
        return k == 3 && cmpText(rowKey(a, k2), rowKey(b, k2)) < 0;
    });
    // Levels: the first key (column 0) and, with three keys, the second
    // (column 1) within it.
    const int levels = k == 3 ? 2 : 1;
    walkMergedGroups(
        rows->size(), levels,
        [&](int level, int a, int b) {
            const int key = keys[level];
            return rowKey((*rows)[a], key) == rowKey((*rows)[b], key);
        },
        [&](int level, int first, int count) { cells->append(MergedCell{first, level, count, 1}); });
}

} // namespace zvlog

#endif
