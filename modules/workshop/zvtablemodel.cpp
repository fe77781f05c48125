#include "zvtablemodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

#include "workshoprows.h"
#include "workshopplanstatistics.h"

namespace zvworkshop {

namespace {
struct Line {
    QString uuid;
    QString name;
    qint64 ordered;
    qint64 produced;
    double rate;
};
} // namespace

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

void ZVTableModel::buildRows()
{
    QVector<Line> lines;
    lines.reserve(m_macMap.size());
    for (auto it = m_macMap.cbegin(); it != m_macMap.cend(); ++it) {
        const QVariantList& entry = it.value();
        const FileCounts counts = entry.value(1).value<FileCounts>();
        qint64 ordered = 0;
        qint64 produced = 0;
        for (const QPair<int, int>& c : counts) {
            ordered += c.first;
            produced += c.second;
        }
        const double rate = ordered != 0 ? double(produced) * 100.0 / double(ordered) : 0.0;
        lines.append(Line{it.key(), entry.value(0).toString(), ordered, produced, rate});
    }
    // The map walk gives uuid order; a stable sort by rate keeps it within a rate.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.rate < b.rate; });
    m_rows.clear();
    for (const Line& l : lines)
        m_rows.append(QVariant(QVariantList{
            l.uuid, QVariant(QVariantList{l.name, saturated(l.ordered), saturated(l.produced), rateText(l.rate)})}));
}

// Rebuilds the rows; rows that moved keep their persistent indexes.
void ZVTableModel::rebuildKeepingIndexes()
{
    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QStringList uuids;
    for (const QModelIndex& index : persistent)
        uuids.append(m_rows.value(index.row()).toList().value(0).toString());
    buildRows();
    QHash<QString, int> rowOf;
    for (int r = 0; r < m_rows.size(); ++r)
        rowOf.insert(m_rows.at(r).toList().value(0).toString(), r);
    QModelIndexList moved;
    for (int i = 0; i < persistent.size(); ++i) {
        const int row = rowOf.value(uuids.at(i), -1);
        moved.append(row < 0 ? QModelIndex() : index(row, persistent.at(i).column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, columnCount() - 1));
}

void ZVTableModel::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    auto it = m_macMap.find(uuid);
    if (it == m_macMap.end() || it.value().size() != 2)
        return;
    FileCounts counts = it.value().at(1).value<FileCounts>();
    for (const QVariant& v : values) {
        const QVariantList row = v.toList();
        const QString file = textAt(row, ProcessRow::File);
        auto c = counts.find(file);
        if (c != counts.end())
            c.value().second = reportedPieces(row, c.value().second);
    }
    it.value()[1] = QVariant::fromValue(counts);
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
    if (row < 0 || row >= m_rows.size())
        return;
    const QVariantList inner = m_rows.at(row).toList().value(1).toList();
    name = inner.value(0).toString();
    produced = inner.value(2).toInt();
}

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
    return parent.isValid() ? 0 : m_rows.size();
}

int ZVTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant ZVTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QVariantList row = m_rows.at(index.row()).toList();
    switch (role) {
    case Qt::DisplayRole:
        return row.value(1).toList().value(index.column());
    case Qt::DecorationRole:
        return index.column() == 0 ? row.value(0) : QVariant();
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
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
            return m_headers.at(section);
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return QStringLiteral("%1").arg(section + 1);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::white);
    return QVariant();
}

} // namespace zvworkshop
