#include "zvtableplanmodel.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QLocale>

#include <algorithm>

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

struct Group {
    qint64 ordered = 0;
    qint64 produced = 0;
    QString uuid;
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
    buildRows();
    endResetModel();
}

void ZVTablePlanModel::setPlanDatas(const QVariantList& planRows)
{
    beginResetModel();
    m_planRows = planRows;
    buildRows();
    endResetModel();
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
        for (const QVariant& v : m_planRows) {
            const QVariantList row = v.toList();
            const qint64 ordered = intAt(row, PlanRow::Ordered);
            const qint64 produced = intAt(row, PlanRow::Produced);
            QVariantList out;
            for (int k = 0; k < 3; ++k)
                out.append(textAt(row, fieldOf(kCodeKeys[code][k])));
            out << saturated(ordered) << saturated(produced) << rateOf(ordered, produced)
                << textAt(row, PlanRow::Uuid);
            m_rows.append(QVariant(out));
        }
        return;
    }

    if (keyCount == 1) {
        const int key = code - 1;
        QStringList order;
        QHash<QString, Group> groups;
        for (const QVariant& v : m_planRows) {
            const QVariantList row = v.toList();
            const QString value = textAt(row, fieldOf(key));
            auto it = groups.find(value);
            if (it == groups.end()) {
                order.append(value);
                it = groups.insert(value, Group{0, 0, textAt(row, PlanRow::Uuid)});
            }
            it->ordered += intAt(row, PlanRow::Ordered);
            it->produced += intAt(row, PlanRow::Produced);
        }
        for (const QString& value : order) {
            const Group& g = groups[value];
            QVariantList out{value, saturated(g.ordered), saturated(g.produced), rateOf(g.ordered, g.produced)};
            if (key == MachineKey)
                out.append(g.uuid);
            m_rows.append(QVariant(out));
        }
        return;
    }

    // Two keys: first values in order of appearance, and under each its
    // second values in order of appearance with it.
    const int firstField = fieldOf(kCodeKeys[code][0]);
    const int secondField = fieldOf(kCodeKeys[code][1]);
    QStringList firsts;
    QHash<QString, QStringList> seconds;
    QHash<QPair<QString, QString>, Group> groups;
    for (const QVariant& v : m_planRows) {
        const QVariantList row = v.toList();
        const QString a = textAt(row, firstField);
        const QString b = textAt(row, secondField);
        if (!seconds.contains(a))
            firsts.append(a);
        QStringList& list = seconds[a];
        const QPair<QString, QString> key(a, b);
        auto it = groups.find(key);
        if (it == groups.end()) {
            list.append(b);
            it = groups.insert(key, Group{0, 0, textAt(row, PlanRow::Uuid)});
        }
        it->ordered += intAt(row, PlanRow::Ordered);
        it->produced += intAt(row, PlanRow::Produced);
    }
    for (const QString& a : firsts) {
        for (const QString& b : seconds.value(a)) {
            const Group& g = groups[qMakePair(a, b)];
            m_rows.append(QVariant(QVariantList{a, b, saturated(g.ordered), saturated(g.produced),
                                                rateOf(g.ordered, g.produced), g.uuid}));
        }
    }
}

void ZVTablePlanModel::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    beginResetModel();
    for (const QVariant& v : values) {
        const QVariantList report = v.toList();
        const QString file = textAt(report, 0);
        const int pieces = intAt(report, 2);
        for (int i = 0; i < m_planRows.size(); ++i) {
            QVariantList row = m_planRows.at(i).toList();
            if (textAt(row, PlanRow::Uuid) == uuid && textAt(row, PlanRow::File) == file) {
                while (row.size() <= PlanRow::Produced)
                    row.append(QVariant());
                row[PlanRow::Produced] = pieces;
                m_planRows[i] = QVariant(row);
                break;
            }
        }
    }
    buildRows();
    endResetModel();
}

void ZVTablePlanModel::clearSpans()
{
    m_spans.clear();
}

void ZVTablePlanModel::clearDatas()
{
    beginResetModel();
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
        const QVariant value = m_rows.at(index.row()).toList().value(index.column());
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

void ZVTablePlanModel::sort(int column, Qt::SortOrder order)
{
    m_spans.clear();
    if (m_rows.isEmpty() || column < 0 || column >= m_headers.size())
        return;
    const int firstCount = m_headers.size() - 3;
    const bool asText = column < firstCount;
    auto less = [column, asText](const QVariant& a, const QVariant& b) {
        const QVariant va = a.toList().value(column);
        const QVariant vb = b.toList().value(column);
        return asText ? va.toString() < vb.toString() : va.toDouble() < vb.toDouble();
    };

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> permutation(m_rows.size());
    for (int i = 0; i < permutation.size(); ++i)
        permutation[i] = i;
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(m_rows.at(a), m_rows.at(b)) : less(m_rows.at(b), m_rows.at(a));
    });
    QVariantList sorted;
    QVector<int> newRowOf(m_rows.size());
    for (int i = 0; i < permutation.size(); ++i) {
        sorted.append(m_rows.at(permutation.at(i)));
        newRowOf[permutation.at(i)] = i;
    }
    m_rows = sorted;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& index : from)
        to.append(this->index(newRowOf.value(index.row()), index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace zvworkshop
