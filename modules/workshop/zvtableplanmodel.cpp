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
    m_sortColumn = -1;
    buildRows();
    endResetModel();
}

void ZVTablePlanModel::setPlanDatas(const QVariantList& planRows)
{
    beginResetModel();
    m_sortColumn = -1;
    m_planRows = planRows;
    buildRows();
    endResetModel();
}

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
    for (const DisplayRow& row : m_rows) {
        QVariantList list;
        const int columns = row.keyCount + (row.hasUuid ? 4 : 3);
        for (int c = 0; c < columns; ++c)
            list.append(valueAt(row, c));
        out.append(QVariant(list));
    }
    return out;
}

void ZVTablePlanModel::buildRows()
{
    m_spans.clear();
    m_rows.clear();
    const int code = keyOrderCode(m_groupKeys);
    if (code == 0)
        return;
    const int keyCount = m_groupKeys.size();

    if (keyCount == 3) {
        m_rows.reserve(m_planRows.size());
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
            out.built = m_rows.size();
            m_rows.append(out);
        }
        return;
    }

    // One key: groups in order of first appearance. Two keys: first values
    // in order of appearance, and under each its second values in order of
    // appearance with it.
    const int firstField = keyCount == 1 ? fieldOf(code - 1) : fieldOf(kCodeKeys[code][0]);
    const int secondField = keyCount == 1 ? -1 : fieldOf(kCodeKeys[code][1]);
    const bool keepUuid = keyCount == 2 || code - 1 == MachineKey;
    QStringList firsts;
    QHash<QString, QVector<int>> groupsOfFirst; // first value -> indexes into m_rows, in order
    QHash<QPair<QString, QString>, int> index;
    for (const QVariant& v : m_planRows) {
        const QVariantList row = v.toList();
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
            it = index.insert(key, m_rows.size());
            if (!groupsOfFirst.contains(a))
                firsts.append(a);
            groupsOfFirst[a].append(m_rows.size());
            m_rows.append(out);
        }
        DisplayRow& group = m_rows[it.value()];
        group.ordered += intAt(row, PlanRow::Ordered);
        group.produced += intAt(row, PlanRow::Produced);
    }
    QVector<DisplayRow> ordered;
    ordered.reserve(m_rows.size());
    for (const QString& a : firsts)
        for (int i : groupsOfFirst.value(a)) {
            DisplayRow& r = m_rows[i];
            r.rate = rateOf(r.ordered, r.produced);
            r.built = ordered.size();
            ordered.append(r);
        }
    m_rows = ordered;
}

void ZVTablePlanModel::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    // The groups stay what they are (a report changes produced pieces
    // only): rows keep their identity, the picks and the sort order on
    // them stay.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QVector<int> builtOf;
    for (const QModelIndex& index : from)
        builtOf.append(index.row() < m_rows.size() ? m_rows.at(index.row()).built : -1);
    QVector<int> shownOrder; // the group place of each row as shown now
    shownOrder.reserve(m_rows.size());
    for (const DisplayRow& row : m_rows)
        shownOrder.append(row.built);
    markRecordsOfUnknownRows(uuid, values);
    // Credited as on the dashboard, so both show the same pieces per order.
    creditMacProcess(m_planRows, uuid, values);
    buildRows();
    // Back into the order shown before the report, then sorted again: a
    // header click sorts from the order shown, so sorting from group order
    // here would swap rows of equal value with every report.
    restoreOrder(shownOrder);
    if (m_sortColumn >= 0)
        sortRows(m_sortColumn, m_sortOrder);
    const QHash<int, int> rowOfBuilt = rowsByBuilt();
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        const int row = rowOfBuilt.value(builtOf.at(i), -1);
        to.append(row < 0 ? QModelIndex() : index(row, from.at(i).column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, columnCount() - 1));
}

void ZVTablePlanModel::markRecordsOfUnknownRows(const QString& uuid, const QVariantList& values)
{
    for (const QVariant& v : values) {
        const QVariantList report = v.toList();
        const QString file = textAt(report, ProcessRow::File);
        const RecordMap records = recordsAt(report, ProcessRow::Records);
        // A report without records says nothing of what the figures count.
        if (records.isEmpty())
            continue;
        QVector<int> rows;
        bool recordsKnown = false;
        for (int i = 0; i < m_planRows.size(); ++i) {
            const QVariantList row = m_planRows.at(i).toList();
            if (textAt(row, PlanRow::Uuid) != uuid || textAt(row, PlanRow::File) != file)
                continue;
            rows.append(i);
            recordsKnown = recordsKnown || row.value(PlanRow::Records).isValid();
        }
        // Several orders of one file on a machine share the report's records.
        // Rows of a date query come without the records credited to them
        // (unless the dashboard knew the orders), while their produced pieces
        // count what the server had credited: with no account of any of
        // them, the records of the first report are taken as counted, and
        // only later records are shared out.
        if (rows.size() < 2 || recordsKnown)
            continue;
        QVariantList first = paddedPlanRow(m_planRows.at(rows.first()));
        first[PlanRow::Records] = QVariant::fromValue(records);
        m_planRows[rows.first()] = QVariant(first);
    }
}

QHash<int, int> ZVTablePlanModel::rowsByBuilt() const
{
    QHash<int, int> rowOfBuilt;
    for (int r = 0; r < m_rows.size(); ++r)
        rowOfBuilt.insert(m_rows.at(r).built, r);
    return rowOfBuilt;
}

void ZVTablePlanModel::restoreOrder(const QVector<int>& shownOrder)
{
    const QHash<int, int> rowOfBuilt = rowsByBuilt();
    QVector<DisplayRow> restored;
    restored.reserve(m_rows.size());
    QVector<bool> taken(m_rows.size(), false);
    for (int built : shownOrder) {
        const int r = rowOfBuilt.value(built, -1);
        if (r < 0 || taken.at(r))
            continue;
        taken[r] = true;
        restored.append(m_rows.at(r));
    }
    // Rows the earlier order did not hold go last, in group order.
    for (int r = 0; r < m_rows.size(); ++r)
        if (!taken.at(r))
            restored.append(m_rows.at(r));
    m_rows = restored;
}

void ZVTablePlanModel::clearSpans()
{
    m_spans.clear();
}

void ZVTablePlanModel::clearDatas()
{
    beginResetModel();
    m_sortColumn = -1;
    m_rows.clear();
    m_spans.clear();
    m_planRows.clear();
    endResetModel();
}

int ZVTablePlanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVTablePlanModel::columnCount(const QModelIndex& parent) const
{
    // A table has no children.
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVTablePlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_headers.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = valueAt(m_rows.at(index.row()), index.column());
        if (index.column() == m_headers.size() - 1)
            return QStringLiteral("%1%").arg(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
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

QVector<int> ZVTablePlanModel::sortRows(int column, Qt::SortOrder order)
{
    const int firstCount = m_headers.size() - 3;
    const bool asText = column < firstCount;
    auto less = [column, asText](const DisplayRow& a, const DisplayRow& b) {
        if (asText)
            return a.keys[column] < b.keys[column];
        return valueAt(a, column).toDouble() < valueAt(b, column).toDouble();
    };
    QVector<int> permutation(m_rows.size());
    for (int i = 0; i < permutation.size(); ++i)
        permutation[i] = i;
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(m_rows.at(a), m_rows.at(b)) : less(m_rows.at(b), m_rows.at(a));
    });
    QVector<DisplayRow> sorted;
    sorted.reserve(m_rows.size());
    for (int i : permutation)
        sorted.append(m_rows.at(i));
    m_rows = sorted;
    return permutation;
}

void ZVTablePlanModel::sort(int column, Qt::SortOrder order)
{
    m_spans.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QVector<int> permutation = sortRows(column, order);
    QVector<int> newRowOf(permutation.size());
    for (int i = 0; i < permutation.size(); ++i)
        newRowOf[permutation.at(i)] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from)
        to.append(this->index(newRowOf.value(index.row()), index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace zvworkshop
