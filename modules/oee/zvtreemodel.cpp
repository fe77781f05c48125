// The tree is rebuilt on the GUI thread inside a model reset, so views and
// proxies never hold indexes into nodes of an earlier load.
#include "zvtreemodel.h"

#include <QHash>
#include <QPair>

#include "oeerows.h"
#include "zvtreeitem.h"

namespace zvoee {

namespace {

// Finds or makes the child. The name is set before appendChild, which uses it as the key for later
// lookups; the colour applies only to a new node.
ZVTreeItem* childOf(ZVTreeItem* parent, const QString& name, int kind, const QColor& color)
{
    ZVTreeItem* node = parent->childByName(name);
    if (!node) {
        node = new ZVTreeItem(parent);
        node->setName(name);
        node->setKind(kind);
        node->setColor(color);
        parent->appendChild(node);
    }
    return node;
}

} // namespace

// The root keeps its default kind and is not shown as a row. It lives as long as the model; a load
// replaces only what is below it.
ZVTreeModel::ZVTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , m_headers(headerTexts())
    , m_root(new ZVTreeItem)
{
}

// The order has to match the columns in data().
QStringList ZVTreeModel::headerTexts()
{
    return {tr("设备名"), tr("产量(件)"), QStringLiteral("OEE"), tr("设备可用率"), tr("设备性能效率"), tr("品质通过率")};
}

// For use after a language change: the texts are fetched again, since m_headers holds them already
// translated.
void ZVTreeModel::retranslate()
{
    m_headers = headerTexts();
    emit headerDataChanged(Qt::Horizontal, 0, int(m_headers.size()) - 1);
}

ZVTreeModel::~ZVTreeModel()
{
    delete m_root;
}

// The pointer is the one that index() and parent() stored. An invalid index stands for the root,
// which lets the top level go through the same code as the others.
ZVTreeItem* ZVTreeModel::itemFromIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<ZVTreeItem*>(index.internalPointer()) : m_root;
}

// Values are set, not added: if two rows have the same uuid in the same level-2 group, the later
// row's values replace the earlier ones.
void ZVTreeModel::load(const QList<QVariant>& rows, double quality)
{
    // An answer without rows (a period without records, the last machine
    // removed) empties the table as it empties the charts: keeping the
    // earlier tree would show machines and figures the answer no longer has.
    if (rows.isEmpty() && m_root->childCount() == 0)
        return;
    beginResetModel();
    // This deletes the nodes that existing indexes point to, so it must come after
    // beginResetModel.
    m_root->clearChildren();
    const double base = m_fontSize;
    // Machines go by their uuid: two machines may share a name, and
    // folding them by name would drop one and its figures from the group.
    QHash<QPair<const ZVTreeItem*, QString>, ZVTreeItem*> machineOf;
    for (const QVariant& v : rows) {
        const OeeDataRow row = OeeDataRow::fromVariant(v);
        ZVTreeItem* lv1 = childOf(m_root, row.lv1Name, ZVTreeItem::Level1, QColor(Qt::green));
        lv1->setFontSize(base);
        ZVTreeItem* lv2 = childOf(lv1, row.lv2Name, ZVTreeItem::Level2, QColor(Qt::green));
        lv2->setFontSize(base);
        ZVTreeItem* mac = nullptr;
        if (row.uuid.isEmpty()) {
            mac = childOf(lv2, row.macName, ZVTreeItem::Machine, QColor(Qt::white));
        } else {
            // Looking up an unknown key inserts a null pointer, and the reference lets the new
            // node be stored in that place. The group is part of the key, so the same uuid in two
            // groups gives two nodes.
            ZVTreeItem*& known = machineOf[qMakePair(static_cast<const ZVTreeItem*>(lv2), row.uuid)];
            if (!known) {
                known = new ZVTreeItem(lv2);
                known->setName(row.macName);
                // Must come before the value setters below, which ignore a node that is not a
                // machine.
                known->setKind(ZVTreeItem::Machine);
                known->setColor(QColor(Qt::white));
                lv2->appendChild(known);
            }
            mac = known;
        }
        mac->setFontSize(base - 2.0);
        mac->setRunningSeconds(row.runningSeconds);
        // Clamped while still a double, because casting a value outside the range of int is
        // undefined. The fraction is cut: 12.7 becomes 12.
        mac->setProduced(int(qBound(-2147483648.0, row.produced, 2147483647.0)));
        mac->setProcessingSeconds(row.processingSeconds);
        mac->setPlannedMinutes(row.plannedMinutes);
        mac->setPlannedStopMinutes(row.plannedStopMinutes);
        mac->setUnplannedStopSeconds(row.unplannedStopSeconds);
        mac->setQuality(quality);
    }
    endResetModel();
}

// The size is kept for the next load as well. Machines are 2 points smaller than the groups, as in
// load, so both places have to change together.
void ZVTreeModel::setFontSize(double size)
{
    m_fontSize = size;
    m_root->setFontSize(size);
    for (int i = 0; i < m_root->childCount(); ++i) {
        ZVTreeItem* lv1 = m_root->child(i);
        lv1->setFontSize(size);
        for (int j = 0; j < lv1->childCount(); ++j) {
            ZVTreeItem* lv2 = lv1->child(j);
            lv2->setFontSize(size);
            for (int k = 0; k < lv2->childCount(); ++k)
                lv2->child(k)->setFontSize(size - 2.0);
        }
    }
    // Without rows there is no valid first or last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 5), {Qt::FontRole});
}

// hasIndex checks row and column against rowCount and columnCount, so the child lookup gets a row
// within range.
QModelIndex ZVTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ZVTreeItem* child = itemFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

// Top-level nodes answer with an invalid index, since the root has none of its own. Parents are
// given in column 0, the only column with children.
QModelIndex ZVTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    ZVTreeItem* parentItem = itemFromIndex(index)->parentItem();
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return createIndex(parentItem->row(), 0, parentItem);
}

int ZVTreeModel::rowCount(const QModelIndex& parent) const
{
    // An invalid parent has column -1, so it passes this test and yields the number of top-level
    // rows.
    if (parent.column() > 0)
        return 0;
    return itemFromIndex(parent)->childCount();
}

int ZVTreeModel::columnCount(const QModelIndex&) const
{
    // Tied to the header texts, to the cases in data() and to the last column named in
    // setFontSize.
    return 6;
}

QString ZVTreeModel::percentText(double value)
{
    return QString::number(value, 'f', 2) + QLatin1Char('%');
}

// Cells are asked for often while painting, so the percentages come from texts the item keeps, not
// from a new calculation each time.
QVariant ZVTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ZVTreeItem* item = itemFromIndex(index);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return item->name();
        case 1:
            return item->produced();
        case 2:
        case 3:
        case 4:
        case 5:
            // Columns 2 to 5 map to texts 0 to 3, so column 3 shows text 1, the availability.
            return item->percentText(index.column() - 2);
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        if (index.column() == 0)
            return QVariant(uint(Qt::AlignLeft | Qt::AlignVCenter));
        return int(Qt::AlignCenter);
    case Qt::FontRole:
        return item->font();
    case Qt::ForegroundRole:
        return item->color();
    default:
        return QVariant();
    }
}

// Vertical headers, other roles and sections out of range get an empty value.
QVariant ZVTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tooltip shows a title the header had to shorten.
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && orientation == Qt::Horizontal && section >= 0
        && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

} // namespace zvoee
