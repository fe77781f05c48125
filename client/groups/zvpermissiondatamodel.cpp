// The permission table's rows. A query reply may name a machine and account
// twice; the last one wins. Rows are kept sorted by the first column so that
// a merged cell covers adjacent rows.
#include "zvpermissiondatamodel.h"

#include <QFont>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// The list must never be empty: colourIndex takes a text's number modulo its size.
const QList<QColor> kRowColours = {QColor(0xff, 0x80, 0x80), QColor(0xff, 0xff, 0x80), QColor(0x80, 0xff, 0x80),
                                   QColor(0x80, 0xff, 0xff), QColor(0x00, 0x80, 0xff), QColor(0xff, 0x80, 0x40),
                                   QColor(0x80, 0x80, 0xff), QColor(0x29, 0x79, 0xff), QColor(0x00, 0xb0, 0xff),
                                   QColor(0x00, 0xe5, 0xff)};

} // namespace

ZVPermissionDataModel::ZVPermissionDataModel(QObject* parent)
    : QAbstractTableModel(parent)
    , colors(kRowColours)
{
}

ZVPermissionDataModel::~ZVPermissionDataModel() = default;

int ZVPermissionDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : showRows.size();
}

int ZVPermissionDataModel::columnCount(const QModelIndex& parent) const
{
    // A table: rows have no children, hence no columns under them.
    return parent.isValid() ? 0 : headers.size();
}

QString ZVPermissionDataModel::firstColumnText(const mac_user_power& row) const
{
    return userFirst ? row.user : row.macName;
}

// Rows of a single machine would all share one colour if coloured by machine name, so there the
// account decides. With several machines the first column's text decides, which gives every row
// under one merged cell the same colour.
QString ZVPermissionDataModel::colouringText(const mac_user_power& row) const
{
    return singleMachine ? row.user : firstColumnText(row);
}

// Distinct colouring texts are numbered in order of first appearance, so rows A, A, B, A get 0, 0,
// 1, 0. The numbers are kept per row until the rows or a flag change.
int ZVPermissionDataModel::colourIndex(int row) const
{
    // The two flags are public fields with no setter to drop the cache, so the values it was built
    // with are compared here. Changes to the rows clear m_colourValid instead.
    if (!m_colourValid || m_colourSingle != singleMachine || m_colourUserFirst != userFirst) {
        m_colourSingle = singleMachine;
        m_colourUserFirst = userFirst;
        QHash<QString, int> firstSeen;
        m_colourOf.resize(showRows.size());
        for (int r = 0; r < showRows.size(); ++r) {
            const QString text = colouringText(showRows.at(r));
            auto it = firstSeen.constFind(text);
            // The size is read before the insert takes place, so the first text gets 0, the next
            // new one 1.
            if (it == firstSeen.constEnd())
                it = firstSeen.insert(text, firstSeen.size());
            m_colourOf[r] = it.value();
        }
        m_colourValid = true;
    }
    // An eleventh distinct text has number 10 and takes colour 0 again.
    return m_colourOf.value(row) % colors.size();
}

QVariant ZVPermissionDataModel::data(const QModelIndex& index, int role) const
{
    // headers stays empty until updateHeaders has run, so before that no cell yields any data.
    if (!index.isValid() || index.model() != this || index.row() >= showRows.size()
        || index.column() >= headers.size())
        return QVariant();
    const mac_user_power& r = showRows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == accountColumn())
            return r.user;
        if (column == machineColumn())
            return r.macName;
        // The rights column has no text; its content is fetched through PowerRole.
        return QVariant();
    case Qt::FontRole: {
        QFont font;
        font.setPointSize(12);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return colors.at(colourIndex(index.row()));
    case Qt::ForegroundRole:
        // The row colours are light under any desktop scheme: dark text on
        // them, or a dark scheme's light text vanishes.
        return QColor(Qt::black);
    // Answered on every column, unlike the uuid, which only the machine column gives.
    case PowerRole:
        return int(r.power.toUInt());
    case UuidRole:
        return column == machineColumn() ? QVariant(r.uuid) : QVariant();
    default:
        return QVariant();
    }
}

QVariant ZVPermissionDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // Row numbers shown to the user start at 1, so section 0 reads "1".
    if (orientation == Qt::Vertical)
        return QStringLiteral("%1").arg(section + 1);
    if (section >= 0 && section < headers.size())
        return headers.at(section);
    return QVariant();
}

void ZVPermissionDataModel::sort(int column, Qt::SortOrder order)
{
    // With several machines, ordering by another column could scatter equal first-column texts and
    // break up the merged cells.
    if (!singleMachine && column != 0)
        return;
    spans.clear();
    if (showRows.isEmpty() || column < 0 || column >= columnCount())
        return;

    // Must be emitted before showRows changes, so that views can record their state against the
    // old row numbers.
    emit layoutAboutToBeChanged(QList<QPersistentModelIndex>(), QAbstractItemModel::VerticalSortHint);
    // order_ maps new row to old row, and newRowOf is its inverse. Rows C, A, B sorted ascending
    // give order_ 1, 2, 0 and newRowOf 2, 0, 1.
    QVector<int> order_(showRows.size());
    std::iota(order_.begin(), order_.end(), 0);
    // The rights column has no key: every row compares equal, so the rows
    // keep their order.
    if (column != 2) {
        const bool byUser = column == accountColumn();
        auto key = [&](int r) -> const QString& { return byUser ? showRows.at(r).user : showRows.at(r).macName; };
        // Descending swaps the operands rather than reversing the result, so rows with equal keys
        // keep their relative order in both directions.
        if (order == Qt::AscendingOrder)
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return key(a) < key(b); });
        else
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return key(b) < key(a); });
    }
    QList<mac_user_power> sorted;
    sorted.reserve(showRows.size());
    QVector<int> newRowOf(showRows.size());
    for (int i = 0; i < order_.size(); ++i) {
        sorted.append(showRows.at(order_.at(i)));
        newRowOf[order_.at(i)] = i;
    }
    showRows = sorted;
    // Cached colours are stored by row number, which now means a different row.
    m_colourValid = false;

    // Persistent indexes still hold old row numbers; each is moved through newRowOf and keeps its
    // column.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(index.isValid() ? createIndex(newRowOf.value(index.row()), index.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    // The spans are rebuilt before layoutChanged goes out, so a listener that reads them finds the
    // new order.
    updateSpans();
    emit layoutChanged(QList<QPersistentModelIndex>(), QAbstractItemModel::VerticalSortHint);
}

// Cells read userFirst at each request, but the titles are stored. After the flag changes this
// must run, as refresh does, or titles and cells disagree about which column is which.
void ZVPermissionDataModel::updateHeaders()
{
    headers = userFirst ? QStringList{tr("用户"), tr("设备"), tr("权限")}
                        : QStringList{tr("设备"), tr("用户"), tr("权限")};
    emit headerDataChanged(Qt::Horizontal, 0, 2);
}

void ZVPermissionDataModel::refresh()
{
    // The column count may change from 0 to 3: headers go inside the reset.
    beginResetModel();
    updateHeaders();
    // Rebuilding from allRows restores the default order; an order set through sort is lost.
    updateShowRows();
    endResetModel();
}

void ZVPermissionDataModel::setPowerList(const MacUserPowerList& rows)
{
    beginResetModel();
    allRows = rows;
    updateShowRows();
    endResetModel();
}

// Matches by uuid, so another machine with the same name keeps its rows.
void ZVPermissionDataModel::removeMacRows(const QString& uuid)
{
    beginResetModel();
    allRows.erase(std::remove_if(allRows.begin(), allRows.end(),
                                 [&](const mac_user_power& row) { return row.uuid == uuid; }),
                  allRows.end());
    updateShowRows();
    endResetModel();
}

// Only allRows changes here. The shown rows, spans and colours stay consistent with each other
// until the refresh. An empty map leaves the machine with no rows.
void ZVPermissionDataModel::updateMacPower(const QString& uuid, const QString& macName, const MapUserPower& powers)
{
    allRows.erase(std::remove_if(allRows.begin(), allRows.end(),
                                 [&](const mac_user_power& row) { return row.uuid == uuid; }),
                  allRows.end());
    for (auto it = powers.cbegin(); it != powers.cend(); ++it)
        allRows.append(mac_user_power{uuid, macName, it.key(), it.value()});
}

// The headers are kept, so an emptied table still shows its columns.
void ZVPermissionDataModel::clear()
{
    beginResetModel();
    allRows.clear();
    spans.clear();
    showRows.clear();
    m_colourValid = false;
    endResetModel();
}

void ZVPermissionDataModel::clearSpans()
{
    spans.clear();
}

// Derives showRows from allRows in two steps, removing duplicates and then sorting. It emits
// nothing itself, so it has to run inside a model reset, as its callers here do.
void ZVPermissionDataModel::updateShowRows()
{
    showRows.clear();
    spans.clear();
    m_colourValid = false;
    QHash<QPair<QString, QString>, int> rowOf;
    rowOf.reserve(allRows.size());
    for (const mac_user_power& row : allRows) {
        // The key is uuid and account, not the name: two machines with one name keep separate
        // rows, although their first-column cells can still merge because spans compare text.
        const QPair<QString, QString> key(row.uuid, row.user);
        const auto it = rowOf.constFind(key);
        if (it != rowOf.constEnd()) {
            // The later row takes over the earlier one's place. For (m1, a), (m1, b), (m1, a) the
            // third overwrites row 0 and two rows remain.
            showRows[it.value()] = row;
        } else {
            rowOf.insert(key, showRows.size());
            showRows.append(row);
        }
    }
    // The first column is the main key, which makes equal texts adjacent for the spans; the other
    // column orders the rows inside each merged cell.
    if (userFirst) {
        std::stable_sort(showRows.begin(), showRows.end(), [](const mac_user_power& a, const mac_user_power& b) {
            return a.user < b.user || (a.user == b.user && a.macName < b.macName);
        });
    } else {
        std::stable_sort(showRows.begin(), showRows.end(), [](const mac_user_power& a, const mac_user_power& b) {
            return a.macName < b.macName || (a.macName == b.macName && a.user < b.user);
        });
    }
    updateSpans();
}

// Reads showRows as it stands, so it must follow every reordering. First-column texts A, A, B, C,
// C, C give a span of 2 at row 0 and one of 3 at row 3.
void ZVPermissionDataModel::updateSpans()
{
    // A merged cell covers a run of adjacent rows with one first-column
    // text; rows of one text kept apart (a sort on another column) are not
    // merged over the rows between them.
    spans.clear();
    int first = 0;
    while (first < showRows.size()) {
        const QString key = firstColumnText(showRows.at(first));
        int next = first + 1;
        while (next < showRows.size() && firstColumnText(showRows.at(next)) == key)
            ++next;
        // A run of one row is an ordinary cell and gets no entry.
        if (next - first > 1)
            spans.append(SpanInfo{first, 0, next - first, 1});
        first = next;
    }
}
