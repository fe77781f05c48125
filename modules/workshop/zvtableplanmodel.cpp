/*
 * Groups the stored plan rows by the chosen keys, sums their pieces and serves the result as table
 * rows. buildRows fills m_groups in group order; from then on a shown row is reached through
 * m_order, and m_rowOfGroup gives the way back. Sorting therefore moves numbers in m_order and
 * leaves the groups where they are. A report writes into the plan rows first, then passes each
 * row's difference to its group through m_groupOfPlanRow. New keys take two calls: setGroupKeys
 * stores them, applyGroupKeys builds headers and rows from them.
 */
#include "zvtableplanmodel.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

#include "workshopplanstatistics.h"
#include "workshoprows.h"

namespace zvworkshop {

namespace {

// A key's value plus one is its layout code when it is the only key; buildRows takes that one off
// again to get the key back.
enum Key { NoKey = -1, OrderKey = 0, FileKey = 1, MachineKey = 2 };

int fieldOf(int key)
{
    switch (key) {
    case OrderKey:
        return PlanRow::Order;
    case FileKey:
        return PlanRow::File;
    default:
        return PlanRow::MacName;
    }
}

// The keys in display order for a code of two or three keys.
const int kCodeKeys[7][3] = {
    {NoKey, NoKey, NoKey},
    {OrderKey, FileKey, MachineKey},
    {OrderKey, MachineKey, FileKey},
    {FileKey, OrderKey, MachineKey},
    {FileKey, MachineKey, OrderKey},
    {MachineKey, OrderKey, FileKey},
    {MachineKey, FileKey, OrderKey},
};

// Nothing ordered gives a rate of 0 instead of a division by zero. 2 produced of 3 ordered gives
// 66.666..., which data() rounds for display only; sorting uses the full value.
double rateOf(qint64 ordered, qint64 produced)
{
    return ordered != 0 ? double(produced) * 100.0 / double(ordered) : 0.0;
}

} // namespace

ZVTablePlanModel::ZVTablePlanModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QString ZVTablePlanModel::orderKey()
{
    return tr("订单计划");
}

QString ZVTablePlanModel::fileKey()
{
    return tr("文件");
}

QString ZVTablePlanModel::machineKey()
{
    return tr("设备");
}

// A third key is not looked at, since the first two already settle the layout: file then machine
// gives 4, whether or not the order key follows. Text that matches no key in first or second
// place, or the same key twice there, gives 0, and buildRows then shows no rows.
int ZVTablePlanModel::keyOrderCode(const QStringList& keys)
{
    auto keyOf = [](const QString& text) {
        if (text == orderKey())
            return int(OrderKey);
        if (text == fileKey())
            return int(FileKey);
        if (text == machineKey())
            return int(MachineKey);
        return int(NoKey);
    };
    if (keys.isEmpty() || keys.size() > 3)
        return 0;
    const int first = keyOf(keys.at(0));
    if (first == NoKey)
        return 0;
    if (keys.size() == 1)
        return first + 1;
    const int second = keyOf(keys.at(1));
    if (second == NoKey || second == first)
        return 0;
    for (int code = 1; code <= 6; ++code)
        if (kCodeKeys[code][0] == first && kCodeKeys[code][1] == second)
            return code;
    return 0;
}

// Only stores the keys. Rows and headers stay as they are, so until the next build m_groupKeys can
// differ from m_builtKeys, which updateMacProcess checks for.
void ZVTablePlanModel::setGroupKeys(const QStringList& keys)
{
    m_groupKeys = keys;
}

void ZVTablePlanModel::applyGroupKeys()
{
    m_headers = m_groupKeys;
    m_headers << tr("订单数") << tr("完成量") << tr("完成率");
    emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
    beginResetModel();
    // A column number means something else under other keys, so the remembered sort is dropped and
    // the rows start in group order.
    m_sortColumn = -1;
    buildRows();
    endResetModel();
}

void ZVTablePlanModel::setPlanDatas(const QVariantList& planRows)
{
    beginResetModel();
    m_sortColumn = -1;
    m_planRows = planRows;
    // The machine index holds places in the old plan rows; kept, it would send reports to the
    // wrong rows.
    m_machineRowsKnown = false;
    buildRows();
    endResetModel();
}

// Columns follow the row's own key count: with two keys, 0 and 1 are keys, 2 is ordered, 3
// produced, 4 the rate and 5 the uuid.
QVariant ZVTablePlanModel::valueAt(const DisplayRow& row, int column)
{
    if (column < row.keyCount)
        return row.keys[column];
    switch (column - row.keyCount) {
    case 0:
        return saturated(row.ordered);
    case 1:
        return saturated(row.produced);
    case 2:
        return row.rate;
    case 3:
        return row.hasUuid ? QVariant(row.uuid) : QVariant();
    default:
        return QVariant();
    }
}

QVariantList ZVTablePlanModel::displayRows() const
{
    QVariantList out;
    for (int r = 0; r < m_order.size(); ++r) {
        const DisplayRow& row = rowAt(r);
        QVariantList list;
        const int columns = row.keyCount + (row.hasUuid ? 4 : 3);
        for (int c = 0; c < columns; ++c)
            list.append(valueAt(row, c));
        out.append(QVariant(list));
    }
    return out;
}

// Changes m_order and its inverse together, so the two cannot drift apart. Each entry must be a
// valid group place; a group missing from the order keeps -1 as its row. The order {2, 0, 1} gives
// m_rowOfGroup {1, 2, 0}.
void ZVTablePlanModel::setOrder(const QVector<int>& order)
{
    m_order = order;
    m_rowOfGroup = QVector<int>(m_groups.size(), -1);
    for (int r = 0; r < m_order.size(); ++r)
        m_rowOfGroup[m_order.at(r)] = r;
}

// Builds the groups from m_planRows and m_groupKeys and leaves them in plain group order. It sends
// no signals: callers must wrap it in a model reset or a layout change.
void ZVTablePlanModel::buildRows()
{
    m_spans.clear();
    m_groups.clear();
    m_builtKeys = m_groupKeys;
    m_groupOfPlanRow = QVector<int>(m_planRows.size(), -1);
    const int code = keyOrderCode(m_groupKeys);
    // Without a usable key list there are no groups, and each plan row keeps -1, so a later report
    // finds no group to pass its change to.
    if (code == 0) {
        setOrder({});
        return;
    }
    const int keyCount = m_groupKeys.size();

    if (keyCount == 3) {
        m_groups.reserve(m_planRows.size());
        for (const QVariant& v : m_planRows) {
            const QVariantList row = v.toList();
            DisplayRow out;
            out.keyCount = 3;
            for (int k = 0; k < 3; ++k)
                out.keys[k] = textAt(row, fieldOf(kCodeKeys[code][k]));
            out.ordered = intAt(row, PlanRow::Ordered);
            out.produced = intAt(row, PlanRow::Produced);
            out.rate = rateOf(out.ordered, out.produced);
            out.uuid = textAt(row, PlanRow::Uuid);
            out.hasUuid = true;
            out.built = m_groups.size();
            // With three keys each plan row is a row of its own, never merged, so group place and
            // plan row number are the same. It has to be set before the append changes the size.
            m_groupOfPlanRow[m_groups.size()] = m_groups.size();
            m_groups.append(out);
        }
    } else {
        // One key: groups in order of first appearance. Two keys: first
        // values in order of appearance, and under each its second values
        // in order of appearance with it.
        const int firstField = keyCount == 1 ? fieldOf(code - 1) : fieldOf(kCodeKeys[code][0]);
        const int secondField = keyCount == 1 ? -1 : fieldOf(kCodeKeys[code][1]);
        const bool keepUuid = keyCount == 2 || code - 1 == MachineKey;
        QStringList firsts;
        QHash<QString, QVector<int>> groupsOfFirst; // first value -> indexes into found, in order
        QHash<QPair<QString, QString>, int> index;
        QVector<DisplayRow> found;
        for (int p = 0; p < m_planRows.size(); ++p) {
            const QVariantList row = m_planRows.at(p).toList();
            const QString a = textAt(row, firstField);
            const QString b = secondField < 0 ? QString() : textAt(row, secondField);
            const QPair<QString, QString> key(a, b);
            auto it = index.find(key);
            if (it == index.end()) {
                DisplayRow out;
                out.keyCount = keyCount;
                out.keys[0] = a;
                out.keys[1] = b;
                out.uuid = textAt(row, PlanRow::Uuid);
                out.hasUuid = keepUuid;
                // The place is taken before the append below, so it is the one the new group is
                // about to get.
                it = index.insert(key, found.size());
                // Must be asked before the operator[] below, which creates the entry for a and
                // would make the value look known already.
                if (!groupsOfFirst.contains(a))
                    firsts.append(a);
                groupsOfFirst[a].append(found.size());
                found.append(out);
            }
            DisplayRow& group = found[it.value()];
            group.ordered += intAt(row, PlanRow::Ordered);
            group.produced += intAt(row, PlanRow::Produced);
            m_groupOfPlanRow[p] = it.value(); // a place in found for now
        }
        // Translates places in found into final group places. Plan rows (A,x), (B,x), (A,y) are
        // found as 0, 1, 2 but come out as (A,x), (A,y), (B,x), so this becomes {0, 2, 1}.
        QVector<int> builtOfFound(found.size(), -1);
        m_groups.reserve(found.size());
        for (const QString& a : firsts)
            for (int i : groupsOfFirst.value(a)) {
                DisplayRow& r = found[i];
                // The rate is worked out once here, after the sums are complete.
                r.rate = rateOf(r.ordered, r.produced);
                r.built = m_groups.size();
                builtOfFound[i] = r.built;
                m_groups.append(r);
            }
        // Each plan row was given a place in found by the loop above, so at() stays in range.
        for (int& g : m_groupOfPlanRow)
            g = builtOfFound.at(g);
    }
    QVector<int> order(m_groups.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    setOrder(order);
}

// Ends in one of four ways: a full rebuild when the keys have changed, no signal when no group's
// pieces changed, a layout change when rows move, or dataChanged for just the touched rows.
void ZVTablePlanModel::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    if (!m_machineRowsKnown) {
        m_machineRows = machineRowIndex(m_planRows);
        m_machineRowsKnown = true;
    }
    const QVector<int> rows = m_machineRows.value(uuid);
    // Must be read before the plan rows are updated below; the loop further down compares against
    // it, entry k belonging to rows.at(k).
    const QVector<int> before = producedOfRows(m_planRows, rows);
    takeRecordsAsCounted(m_planRows, rows, values);
    // Credited as on the dashboard, so both show the same pieces per order.
    creditMacProcess(m_planRows, rows, values);
    // Rows built with other keys than those set now are built anew, with
    // the report's pieces in them.
    if (m_builtKeys != m_groupKeys) {
        rebuildKeepingOrder();
        return;
    }
    // The groups stay what they are (a report changes produced pieces
    // only): the machine's rows pass their change on to their groups, so
    // a report costs the rows it touches, and rows keep their identity,
    // the picks and the sort order on them.
    QVector<int> changed;
    for (int k = 0; k < rows.size(); ++k) {
        const int after = intAt(m_planRows.at(rows.at(k)).toList(), PlanRow::Produced);
        const int group = m_groupOfPlanRow.value(rows.at(k), -1);
        if (after == before.at(k) || group < 0)
            continue;
        DisplayRow& row = m_groups[group];
        // Only the difference is added, so the group's other plan rows need not be read: a group
        // at 10 whose row goes from 3 to 5 ends at 12. Several rows of one group add up.
        row.produced += qint64(after) - before.at(k);
        row.rate = rateOf(row.ordered, row.produced);
        // A group is listed once even when several of its rows changed; resortChanged would
        // otherwise insert it more than once.
        if (!changed.contains(group))
            changed.append(group);
    }
    if (changed.isEmpty())
        return;
    if (m_sortColumn >= 0 && resortChanged(changed))
        return; // announced as a layout change
    const int last = columnCount() - 1;
    for (int group : qAsConst(changed)) {
        const int row = m_rowOfGroup.at(group);
        emit dataChanged(index(row, 0), index(row, last));
    }
}

// Expects m_groups to hold the new figures while m_order still shows the old order. On false
// nothing was announced, and the caller has to send dataChanged itself.
bool ZVTablePlanModel::resortChanged(const QVector<int>& changed)
{
    const int keyCount = m_builtKeys.size();
    // Keys and ordered pieces do not change with a report: sorted on them,
    // the rows stay where they are.
    if (m_sortColumn != keyCount + 1 && m_sortColumn != keyCount + 2)
        return false;
    const bool byRate = m_sortColumn == keyCount + 2;
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    auto value = [this, byRate](int group) {
        const DisplayRow& r = m_groups.at(group);
        // Compares the same capped figure that valueAt gives sortRows, so a report and a header
        // click order the rows alike.
        return byRate ? r.rate : double(saturated(r.produced));
    };
    // The rows shown are sorted on the column, equal values in the order
    // shown; a stable sort from that order puts every row by its value,
    // then by its place before: the unchanged rows keep their order and
    // each changed row goes in by that rule.
    struct Place {
        int group;
        int shown;
        double value;
    };
    // Shown places are unique, so no two entries compare equal and the plain std::sort below gives
    // a definite result.
    auto before = [ascending](const Place& a, const Place& b) {
        if (a.value != b.value)
            return ascending ? a.value < b.value : b.value < a.value;
        return a.shown < b.shown;
    };
    QVector<Place> moved;
    for (int group : changed)
        moved.append(Place{group, m_rowOfGroup.at(group), value(group)});
    std::sort(moved.begin(), moved.end(), before);
    // Merges the sorted changed rows into the unchanged ones in a single pass. With rates 10, 20,
    // 30 for A, B, C ascending and A now at 25, B stays, A goes in before C, and the order is B,
    // A, C.
    QVector<int> order;
    order.reserve(m_order.size());
    int next = 0;
    for (int r = 0; r < m_order.size(); ++r) {
        const int group = m_order.at(r);
        if (changed.contains(group))
            continue;
        const Place stay{group, r, value(group)};
        while (next < moved.size() && before(moved.at(next), stay))
            order.append(moved.at(next++).group);
        order.append(group);
    }
    while (next < moved.size())
        order.append(moved.at(next++).group);
    if (order == m_order)
        return false;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because views and proxies may create persistent indexes while
    // handling it, and those must be moved too.
    const QModelIndexList from = persistentIndexList();
    QVector<int> groupOf;
    // Row numbers are about to change meaning, so each index is remembered by its group place and
    // looked up again after setOrder.
    for (const QModelIndex& index : from)
        groupOf.append(index.row() < m_order.size() ? m_order.at(index.row()) : -1);
    setOrder(order);
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        const int row = groupOf.at(i) < 0 ? -1 : m_rowOfGroup.at(groupOf.at(i));
        to.append(row < 0 ? QModelIndex() : index(row, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void ZVTablePlanModel::rebuildKeepingOrder()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QVector<int> builtOf;
    for (const QModelIndex& index : from)
        builtOf.append(index.row() < m_order.size() ? m_order.at(index.row()) : -1);
    // A copy is needed, as buildRows replaces m_order with group order.
    const QVector<int> shownOrder = m_order; // the group place of each row as shown now
    buildRows();
    // Back into the order shown before, then sorted again: a header click
    // sorts from the order shown, so sorting from group order here would
    // swap rows of equal value.
    restoreOrder(shownOrder);
    if (m_sortColumn >= 0)
        sortRows(m_sortColumn, m_sortOrder);
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        const int built = builtOf.at(i);
        // An index whose group place no longer exists becomes invalid instead of pointing at some
        // other row.
        const int row = built < 0 || built >= m_rowOfGroup.size() ? -1 : m_rowOfGroup.at(built);
        to.append(row < 0 ? QModelIndex() : index(row, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The figures may differ as well as the places, so all cells are announced. With no rows there
    // is no valid corner index to send.
    if (!m_order.isEmpty())
        emit dataChanged(index(0, 0), index(m_order.size() - 1, columnCount() - 1));
}

// The result holds each present group exactly once, whatever the input: places out of range or
// repeated are skipped. The order {2, 0, 5} with four groups gives {2, 0, 1, 3}.
void ZVTablePlanModel::restoreOrder(const QVector<int>& shownOrder)
{
    QVector<int> restored;
    restored.reserve(m_groups.size());
    QVector<bool> taken(m_groups.size(), false);
    for (int built : shownOrder) {
        if (built < 0 || built >= m_groups.size() || taken.at(built))
            continue;
        taken[built] = true;
        restored.append(built);
    }
    // Rows the earlier order did not hold go last, in group order.
    for (int built = 0; built < m_groups.size(); ++built)
        if (!taken.at(built))
            restored.append(built);
    setOrder(restored);
}

void ZVTablePlanModel::clearSpans()
{
    m_spans.clear();
}

// Group keys and headers are kept, so the columns stay while the rows go.
void ZVTablePlanModel::clearDatas()
{
    beginResetModel();
    m_sortColumn = -1;
    m_spans.clear();
    m_planRows.clear();
    m_machineRowsKnown = false;
    buildRows();
    endResetModel();
}

int ZVTablePlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_order.size();
}

int ZVTablePlanModel::columnCount(const QModelIndex& parent) const
{
    // A table has no children.
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVTablePlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size() || index.column() >= m_headers.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // The number itself stays in the row; only the last column, the rate, is turned into text
        // here.
        const QVariant value = valueAt(rowAt(index.row()), index.column());
        // Two decimals, as the day table and the notices print a rate.
        if (index.column() == m_headers.size() - 1)
            return percentDigits(value.toDouble()) + QLatin1Char('%');
        return value;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(12);
        return font;
    }
    default:
        return QVariant();
    }
}

QVariant ZVTablePlanModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::BackgroundRole)
        return QBrush(Qt::transparent, Qt::SolidPattern);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
    return QStringLiteral("%1").arg(section + 1);
}

// Sends no signals and does not record the column; sort() and rebuildKeepingOrder do the
// announcing. Entry i of the result is the old row now shown at i.
QVector<int> ZVTablePlanModel::sortRows(int column, Qt::SortOrder order)
{
    // The last three headers are figures, compared as numbers; the columns before them are keys,
    // compared as text.
    const int firstCount = m_headers.size() - 3;
    const bool asText = column < firstCount;
    auto less = [column, asText](const DisplayRow& a, const DisplayRow& b) {
        if (asText)
            return a.keys[column] < b.keys[column];
        return valueAt(a, column).toDouble() < valueAt(b, column).toDouble();
    };
    QVector<int> permutation(m_order.size());
    for (int i = 0; i < permutation.size(); ++i)
        permutation[i] = i;
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // shown order both ways. rowAt reads m_order, which must stay untouched until the sort is
    // done.
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(rowAt(a), rowAt(b)) : less(rowAt(b), rowAt(a));
    });
    QVector<int> sorted;
    sorted.reserve(m_order.size());
    for (int i : permutation)
        sorted.append(m_order.at(i));
    setOrder(sorted);
    return permutation;
}

void ZVTablePlanModel::sort(int column, Qt::SortOrder order)
{
    m_spans.clear();
    if (m_order.isEmpty() || column < 0 || column >= m_headers.size())
        return;
    // Remembered so that later reports can keep the rows sorted on this column.
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QVector<int> permutation = sortRows(column, order);
    // Inverts the permutation, since an index knows its old row and needs the new one: {2, 0, 1}
    // becomes {1, 2, 0}.
    QVector<int> newRowOf(permutation.size());
    for (int i = 0; i < permutation.size(); ++i)
        newRowOf[permutation.at(i)] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    // The loop variable hides the index() method, hence the this-> below.
    for (const QModelIndex& index : from)
        to.append(this->index(newRowOf.value(index.row()), index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace zvworkshop
