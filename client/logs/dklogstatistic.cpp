/*
 * Counts pieces into three nested maps at once and flattens one of them into table rows. Each
 * added triple is stored under three key orders, and the totals of the two upper levels grow with
 * the leaf, so the layout reads sums instead of computing them. The usual path is to add an answer
 * or single records, pick a tree by basis and lay it out. Totals and the leaf count are not
 * recomputed from the maps, so changes have to go through add and clear.
 */
#include "dklogstatistic.h"

#include <algorithm>

namespace {

// True when the leaf is new.
bool addTo(MapMainItem& tree, const QString& k1, const QString& k2, const QString& k3, int n)
{
    MainItem& main = tree[k1];
    SubItem& sub = main.subItems[k2];
    const auto leaf = sub.counts.find(k3);
    // Newness is read from the key and not from the number, so a count of 0 still makes a leaf and
    // later a row.
    const bool added = leaf == sub.counts.end();
    if (added)
        sub.counts.insert(k3, n);
    else
        *leaf += n;
    sub.total += n;
    main.total += n;
    return added;
}

} // namespace

void DKLogStatisticTrees::clear()
{
    fileFirst.clear();
    machineFirst.clear();
    operatorFirst.clear();
    leaves = 0;
}

void DKLogStatisticTrees::add(const QString& m, const QString& f, const QString& o, int n)
{
    addTo(machineFirst, m, o, f, n);
    // Each tree holds a given triple exactly once, so counting new leaves in one tree serves all
    // three. Adding 3 and then 4 pieces of the same triple leaves one leaf with 7.
    leaves += addTo(fileFirst, f, o, m, n) ? 1 : 0;
    addTo(operatorFirst, o, f, m, n);
}

void DKLogStatisticTrees::addAnswer(const MapQueryStatistic& answer)
{
    for (const QString& key : answer.keys) {
        const auto it = answer.statistics.constFind(key);
        if (it == answer.statistics.constEnd())
            continue;
        // The key only finds the entry; the machine name in the trees is the entry's macName.
        for (const zv_statistic_item& item : it->items)
            add(it->macName, item.fileName, item.operatorName, item.count);
    }
}

// The pointer leads into this object, so it shows later additions and must not outlive it.
const MapMainItem* DKLogStatisticTrees::forBasis(int basis) const
{
    switch (basis) {
    case 0:
        return &fileFirst;
    case 1:
        return &machineFirst;
    case 2:
        return &operatorFirst;
    default:
        return nullptr;
    }
}

namespace DKLogStatistic {

const QVector<QColor>& groupColors()
{
    static const QVector<QColor> colors{
        QColor(0xFF, 0x80, 0x80), QColor(0xFB, 0xCF, 0x6C), QColor(0x91, 0xCC, 0x75), QColor(0x80, 0xFF, 0xFF),
        QColor(0x00, 0x80, 0xFF), QColor(0xFF, 0x80, 0xC0), QColor(0xFF, 0x80, 0xFF), QColor(0xFF, 0x00, 0x00),
        QColor(0x80, 0x80, 0xC0), QColor(0xFF, 0x00, 0xFF), QColor(0xFF, 0x80, 0x40), QColor(0x80, 0x80, 0xFF),
        QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0)};
    return colors;
}

DKLogRows layout(const MapMainItem& tree, const QVector<QColor>& colors)
{
    constexpr int kColumns = 9;
    constexpr quint32 kGroupCells = (1u << 0) | (1u << 1) | (1u << 8);
    constexpr quint32 kBlockCells = (1u << 2) | (1u << 3) | (1u << 7);
    DKLogRows out;
    int group = 0;
    for (auto k1 = tree.cbegin(); k1 != tree.cend(); ++k1) {
        // Skipped before the counter moves, so such a key uses up neither a group number nor a
        // colour.
        if (k1->subItems.isEmpty())
            continue;
        ++group;
        // Groups count from 1, so with 14 colours group 1 takes the second and group 14 the first.
        const QColor fill = colors.isEmpty() ? QColor() : colors.at(group % colors.size());
        const int start1 = out.rows.size();
        int block = 0;
        for (auto k2 = k1->subItems.cbegin(); k2 != k1->subItems.cend(); ++k2) {
            if (k2->counts.isEmpty())
                continue;
            ++block;
            const int start2 = out.rows.size();
            int number = 0;
            for (auto k3 = k2->counts.cbegin(); k3 != k2->counts.cend(); ++k3) {
                DKLogRow row;
                row.texts.resize(kColumns);
                row.texts[4] = QString::number(++number);
                row.texts[5] = k3.key();
                row.texts[6] = QString::number(k3.value());
                row.fill = fill;
                // Until its first row is known every group and block cell
                // is one a span covers.
                row.unwritten = kGroupCells | kBlockCells;
                out.rows.append(row);
            }
            // Taken only after the block's rows are in, because an append can move the vector's
            // storage and leave a reference dangling.
            DKLogRow& first = out.rows[start2];
            first.texts[2] = QString::number(block);
            first.texts[3] = k2.key();
            first.texts[7] = QString::number(k2->total);
            // In a block of three rows starting at row 5, row 5 gets its bits cleared while rows 6
            // and 7 keep theirs under the spans {5, column, 3}.
            first.unwritten &= ~kBlockCells;
            const int n = out.rows.size() - start2;
            if (n > 1)
                for (int c : {2, 3, 7})
                    out.spans.append(DKLogSpan{start2, c, n});
        }
        // Reached when no second-level key had counts, which add never produces; without this exit
        // the access below would run past the last row.
        if (out.rows.size() == start1)
            continue;
        DKLogRow& first = out.rows[start1];
        first.texts[0] = QString::number(group);
        first.texts[1] = k1.key();
        first.texts[8] = QString::number(k1->total);
        // This row also opens the group's first block, whose bits are already cleared, so all nine
        // of its cells end up written.
        first.unwritten &= ~kGroupCells;
        const int n = out.rows.size() - start1;
        if (n > 1)
            for (int c : {0, 1, 8})
                out.spans.append(DKLogSpan{start1, c, n});
    }
    // Block spans come before their group's; order all by first row.
    std::stable_sort(out.spans.begin(), out.spans.end(),
                     [](const DKLogSpan& a, const DKLogSpan& b) { return a.row < b.row; });
    return out;
}

} // namespace DKLogStatistic
