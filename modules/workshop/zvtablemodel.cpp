/*
 * Turns a map from machine uuid to name and per-file counts into table rows sorted by completion
 * rate, lowest first. The map is the source and m_lines the sorted result derived from it, so
 * changes go to the map first and the rows follow. A new map resets the model, a new name rebuilds
 * the rows, and a progress report moves just the one row, found by binary search. The last two
 * carry persistent indexes along, so selections stay with their machines.
 */
#include "zvtablemodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>

#include <algorithm>

#include "workshoprows.h"
#include "workshopplanstatistics.h"

namespace zvworkshop {

ZVTableModel::ZVTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

QString ZVTableModel::rateText(double rate)
{
    return percentDigits(rate) + QLatin1Char('%');
}

void ZVTableModel::initHeaders()
{
    // columnCount() is the length of this list, and the column cases in data() rely on this order.
    m_headers = QStringList{tr("设备名称"), tr("今日订单量"), tr("完成量"), tr("完成率")};
    emit headerDataChanged(Qt::Horizontal, 0, 3);
}

void ZVTableModel::setMacDatas(const QMap<QString, QVariantList>& map)
{
    beginResetModel();
    m_macMap = map;
    buildRows();
    endResetModel();
}

// An entry holds the name at 0 and the per-file (ordered, produced) pairs at 1. Files of (30, 30)
// and (20, 10) give 40 of 50, a rate of 80. With nothing ordered the rate is 0, which avoids a
// division by zero.
ZVTableModel::Line ZVTableModel::lineOf(const QString& uuid, const QVariantList& entry)
{
    const FileCounts counts = entry.value(1).value<FileCounts>();
    Line line;
    line.uuid = uuid;
    line.name = entry.value(0).toString();
    for (const QPair<int, int>& c : counts) {
        line.ordered += c.first;
        line.produced += c.second;
    }
    line.rate = line.ordered != 0 ? double(line.produced) * 100.0 / double(line.ordered) : 0.0;
    line.rateText = rateText(line.rate);
    return line;
}

// The uuid breaks ties, so no two machines compare equal and a binary search lands on exactly one
// row. Rates are compared unrounded, not as shown.
bool ZVTableModel::lineBefore(const Line& a, const Line& b)
{
    if (a.rate != b.rate)
        return a.rate < b.rate;
    return a.uuid < b.uuid;
}

// The result has to follow lineBefore()'s order, because updateMacProcess() searches it and
// replaceLine() moves rows within it.
void ZVTableModel::buildRows()
{
    m_lines.clear();
    m_lines.reserve(m_macMap.size());
    for (auto it = m_macMap.cbegin(); it != m_macMap.cend(); ++it)
        m_lines.append(lineOf(it.key(), it.value()));
    // The map walk gives uuid order; a stable sort by rate keeps it within a rate.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) { return a.rate < b.rate; });
}

// Rebuilds the rows; rows that moved keep their persistent indexes.
void ZVTableModel::rebuildKeepingIndexes()
{
    emit layoutAboutToBeChanged();
    // Read after the signal, since views may create persistent indexes in answer to it. The uuids
    // are noted before buildRows() replaces the rows they are looked up in.
    const QModelIndexList persistent = persistentIndexList();
    QStringList uuids;
    for (const QModelIndex& index : persistent)
        uuids.append(index.row() < m_lines.size() ? m_lines.at(index.row()).uuid : QString());
    buildRows();
    QHash<QString, int> rowOf;
    for (int r = 0; r < m_lines.size(); ++r)
        rowOf.insert(m_lines.at(r).uuid, r);
    QModelIndexList moved;
    for (int i = 0; i < persistent.size(); ++i) {
        const int row = rowOf.value(uuids.at(i), -1);
        // An index whose machine has no row any more becomes invalid.
        moved.append(row < 0 ? QModelIndex() : index(row, persistent.at(i).column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    // layoutChanged() tells of the order; the cell values may differ too.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, 0), index(m_lines.size() - 1, columnCount() - 1));
}

// Expects the rows in lineBefore()'s order, with the machine's old values still at from.
void ZVTableModel::replaceLine(int from, const Line& line)
{
    emit layoutAboutToBeChanged();
    // The others stay ordered: the line goes to its place among them and
    // those in between shift by one.
    auto first = m_lines.begin();
    int to = from;
    if (from > 0 && lineBefore(line, m_lines.at(from - 1))) {
        // With from 3 and a line that belongs at 1, the rotation brings row 3 to 1 and pushes rows
        // 1 and 2 down to 2 and 3.
        to = int(std::lower_bound(first, first + from, line, lineBefore) - first);
        std::rotate(first + to, first + from, first + from + 1);
    } else if (from + 1 < m_lines.size() && lineBefore(m_lines.at(from + 1), line)) {
        // The search still counts the slot being left, hence the -1: with from 1 and a line that
        // belongs after row 3, it finds 4, so to is 3 and rows 2 and 3 move up.
        to = int(std::lower_bound(first + from + 1, m_lines.end(), line, lineBefore) - first) - 1;
        std::rotate(first + from, first + from + 1, first + to + 1);
    }
    // The rotation carried the old values here; they are replaced last.
    m_lines[to] = line;
    if (from != to) {
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList moved;
        for (const QModelIndex& index : persistent) {
            int row = index.row();
            if (row == from)
                row = to;
            else if (from < to && row > from && row <= to)
                --row;
            else if (to < from && row >= to && row < from)
                ++row;
            moved.append(this->index(row, index.column()));
        }
        changePersistentIndexList(persistent, moved);
    }
    emit layoutChanged();
    emit dataChanged(index(qMin(from, to), 0), index(qMax(from, to), columnCount() - 1));
}

void ZVTableModel::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    // A report for an unknown machine, or for one whose entry is not exactly name and counts,
    // changes nothing.
    auto it = m_macMap.find(uuid);
    if (it == m_macMap.end() || it.value().size() != 2)
        return;
    // The line as it stands, found by its place in the order.
    const Line before = lineOf(it.key(), it.value());
    // Has to run before the counts change, as the row is still sorted by its old rate.
    const int from = int(std::lower_bound(m_lines.cbegin(), m_lines.cend(), before, lineBefore) - m_lines.cbegin());
    const bool found = from < m_lines.size() && m_lines.at(from).uuid == uuid;
    FileCounts counts = it.value().at(1).value<FileCounts>();
    for (const QVariant& v : values) {
        const QVariantList row = v.toList();
        const QString file = textAt(row, ProcessRow::File);
        // A file the machine has no counts for is skipped, so a report cannot add one.
        auto c = counts.find(file);
        if (c != counts.end())
            c.value().second = reportedPieces(row, c.value().second);
    }
    // The counts above are a copy taken out of the variant and take effect only once stored back.
    it.value()[1] = QVariant::fromValue(counts);
    // Only this machine's line changes: it moves to its place by rate, the
    // others keep their order.
    if (found)
        replaceLine(from, lineOf(it.key(), it.value()));
    else
        rebuildKeepingIndexes();
}

void ZVTableModel::updateMacName(const QString& uuid, const QString& name)
{
    auto it = m_macMap.find(uuid);
    if (it == m_macMap.end())
        return;
    if (it.value().isEmpty())
        it.value().append(name);
    else
        it.value()[0] = name;
    rebuildKeepingIndexes();
}

void ZVTableModel::getRowInfo(int row, QString& name, int& produced) const
{
    // Leaves both outputs untouched for a row out of range; isTopChanged() relies on that for its
    // defaults.
    if (row < 0 || row >= m_lines.size())
        return;
    name = m_lines.at(row).name;
    produced = saturated(m_lines.at(row).produced);
}

// Compares the first three rows, those with the lowest rates, with the ones remembered and stores
// what differs. A second call on the same data therefore returns false.
bool ZVTableModel::isTopChanged()
{
    bool changed = false;
    // A position without a row counts as an empty name with nothing
    // produced, so a day with fewer machines than before is a change.
    for (int i = 0; i < 3; ++i) {
        QString name;
        int produced = 0;
        getRowInfo(i, name, produced);
        if (m_top[i].first != name || m_top[i].second != produced) {
            m_top[i] = qMakePair(name, produced);
            changed = true;
        }
    }
    return changed;
}

int ZVTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: cells have no children.
    return parent.isValid() ? 0 : m_lines.size();
}

int ZVTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return QVariant();
    const Line& line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return line.name;
        case 1:
            return saturated(line.ordered);
        case 2:
            return saturated(line.produced);
        case 3:
            return line.rateText;
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        // Column 0 gives the uuid here, not an icon, so whatever draws the cell has to expect
        // text.
        return index.column() == 0 ? QVariant(line.uuid) : QVariant();
    case Qt::ForegroundRole:
        return QColor(Qt::white);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(m_fontSize);
        return font;
    }
    default:
        return QVariant();
    }
}

QVariant ZVTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::BackgroundRole)
        return QBrush(Qt::transparent, Qt::SolidPattern);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Horizontal sections leave within this block for all remaining roles, so the white foreground
    // below reaches only vertical ones.
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers.at(section);
        return QVariant();
    }
    // Row numbers start at 1: section 0 shows "1".
    if (role == Qt::DisplayRole)
        return QStringLiteral("%1").arg(section + 1);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::white);
    return QVariant();
}

} // namespace zvworkshop
