/*
 * Serves the OEE table to a view: one row per machine, with columns that grow when a stop group is
 * shown item by item. initTableData() keeps a full copy of the machines and records;
 * filterValidData() derives the shown rows from it, and updateHeaders() the columns. Figures are
 * computed on the first read of a row and cached until the next model reset, so changes to
 * records, rows or settings have to run between beginResetModel() and endResetModel(). The header
 * list, cell() and columnKeys() share one column order: four fixed columns, planned stops,
 * unplanned stops, four rates.
 */
#include "oeetableviewmodel.h"

#include <QSet>

#include "oeefigures.h"

namespace {

const int kAlignCentre = int(Qt::AlignHCenter | Qt::AlignVCenter);

// Keeps the first of repeated entries: A, B, A gives A, B. Without it a machine listed twice would
// have two rows.
QStringList uniqueInOrder(const QStringList& list)
{
    QStringList out;
    out.reserve(list.size());
    QSet<QString> seen;
    seen.reserve(list.size());
    for (const QString& s : list) {
        if (!seen.contains(s)) {
            seen.insert(s);
            out.append(s);
        }
    }
    return out;
}

} // namespace

OEETableViewModel::OEETableViewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    updateHeaders();
    // Every change of records, rows or columns is a reset: the figures kept
    // per row go with it, before and after, so nothing read in between
    // outlives the change.
    auto forget = [this] { rowCache.clear(); };
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
}

OEETableViewModel::~OEETableViewModel() = default;

int OEETableViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : macUuids.size();
}

int OEETableViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : headers.size();
}

// The empty record is static because a reference to it is returned. It stands in for a row out of
// range and for a machine that has no record.
const oee_mac_data& OEETableViewModel::record(int row) const
{
    static const oee_mac_data empty;
    if (row < 0 || row >= macUuids.size())
        return empty;
    auto it = tableData.macDatas.constFind(macUuids.at(row));
    return it == tableData.macDatas.cend() ? empty : it.value();
}

QVariant OEETableViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return kAlignCentre;
    case Qt::UserRole + 1:
        return index.column() == 0 ? QVariant(macUuids.at(index.row())) : QVariant();
    default:
        return QVariant();
    }
}

// Returns a reference into the cache, valid until the next reset. It has to be called with a row
// inside macUuids.
const OEETableViewModel::RowFigures& OEETableViewModel::rowFigures(int row) const
{
    // A reset leaves the cache empty, so the first read after it makes one fresh entry for each
    // row.
    if (rowCache.size() != macUuids.size())
        rowCache = QVector<RowFigures>(macUuids.size());
    RowFigures& r = rowCache[row];
    if (r.ready)
        return r;
    // A pointer into tableData or to the static empty record. It holds because tableData changes
    // only inside a reset, which clears the cache.
    r.record = &record(row);
    // All unplanned items are passed, shown singly or not, so switching the detail does not alter
    // the inputs.
    r.figures = oeefigures::compute(*r.record, tableData.workInterval, planOutShutItemNames.size(), qualityRate);
    if (planShutDetail) {
        r.planShuts.resize(planShutItemNames.size());
        // The item name is both the header and the key into the record; a machine without that
        // item reads 0.
        for (int i = 0; i < planShutItemNames.size(); ++i)
            r.planShuts[i] = r.record->planShuts.value(planShutItemNames.at(i), 0.0);
    }
    r.ready = true;
    return r;
}

QVariant OEETableViewModel::cell(int row, int column) const
{
    using namespace oeefigures;
    const QString& uuid = macUuids.at(row);
    const RowFigures& cached = rowFigures(row);
    const oee_mac_data& rec = *cached.record;
    const Figures& f = cached.figures;
    const int n = planShutDetail ? planShutItemNames.size() : 0;
    const int m = planOutShutItemNames.size();
    const int mShown = planOutShutDetail ? m : 0;

    switch (column) {
    case 0:
        return macUuidNames.value(uuid, uuid);
    case 1:
        return tableData.workInterval;
    case 2:
        return rec.runTime / 60.0;
    default:
        break;
    }
    if (column == 3)
        return minutesText(f.processMinutes);
    // From here c is the position within the remaining groups; each group that does not match
    // takes its width off. With two planned and three unplanned items shown, column 9 gives c = 5,
    // then 3 past the planned items, 2 past their total, and so the third unplanned item.
    int c = column - 4;
    if (c < n)
        return fixedText(cached.planShuts.at(c));
    c -= n;
    if (c == 0)
        return minutesText(f.planShutMinutes);
    c -= 1;
    if (c < mShown)
        return minutesText(planOutShutSeconds(rec, c) / 60.0);
    // In the same table column 14 is left with 4 here, the last rate.
    c -= mShown;
    switch (c) {
    case 0:
        return minutesText(f.planOutShutMinutes);
    case 1:
        return percentText(f.availability);
    case 2:
        return percentText(f.performance);
    case 3:
        return percentText(f.quality);
    case 4:
        return percentText(f.oee);
    // Reached when setHeaders() has given more headers than the groups have columns.
    default:
        return QVariant();
    }
}

QVariant OEETableViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        // Long titles ("计划上班时间(分钟)") wrap instead of being cut in
        // evenly spread columns.
        return orientation == Qt::Horizontal ? kAlignCentre | int(Qt::TextWordWrap) : kAlignCentre;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    if (section >= 0 && section < headers.size())
        return headers.at(section);
    return QStringLiteral("Col %1").arg(section + 1);
}

// The text lasts until updateHeaders() next rebuilds the list. The role is ignored.
bool OEETableViewModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return false;
    headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

// The rows are the loaded machines: rows are neither made nor dropped from
// outside, which would leave the view counting rows the model does not have.
bool OEETableViewModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

bool OEETableViewModel::removeRows(int, int, const QModelIndex&)
{
    return false;
}

void OEETableViewModel::initTableData(double qualityRate_, const QStringList& macUuids_,
                                      const QMap<QString, QString>& macUuidNames_, const oee_date_data& data,
                                      const QStringList& planOutShutItemNames_, bool validData_,
                                      bool planShutDetail_, bool planOutShutDetail_)
{
    beginResetModel();
    allMacUuids = uniqueInOrder(macUuids_);
    allTableData = data;
    tableData = data;
    macUuids = allMacUuids;
    macUuidNames = macUuidNames_;
    planShutItemNames.clear();
    planOutShutItemNames = planOutShutItemNames_;
    validData = validData_;
    // Needs validData set before it, and has to come before the item names are collected: machines
    // filtered out must not add columns.
    filterValidData();
    planShutDetail = planShutDetail_;
    qualityRate = qualityRate_;
    planOutShutDetail = planOutShutDetail_;
    for (const QString& uuid : qAsConst(macUuids)) {
        auto it = tableData.macDatas.constFind(uuid);
        if (it == tableData.macDatas.cend())
            continue;
        // Columns come in order of first appearance, machine by machine; an item that two machines
        // share gets one column.
        for (auto item = it->planShuts.cbegin(); item != it->planShuts.cend(); ++item) {
            if (!planShutItemNames.contains(item.key()))
                planShutItemNames.append(item.key());
        }
    }
    updateHeaders();
    endResetModel();
}

// The machine list, names and item columns stay; the filter is run again, so a machine can appear
// or drop out when validData is set.
void OEETableViewModel::updateTableData(const oee_date_data& data)
{
    beginResetModel();
    allTableData = data;
    tableData = data;
    filterValidData();
    endResetModel();
}

// Columns and headers stay, so the view shows an empty table.
void OEETableViewModel::clearTableData()
{
    beginResetModel();
    tableData = oee_date_data();
    macUuids.clear();
    endResetModel();
}

void OEETableViewModel::setPlanShutDetail(bool detail)
{
    beginResetModel();
    planShutDetail = detail;
    updateHeaders();
    endResetModel();
}

void OEETableViewModel::setPlanOutShutDetail(bool detail)
{
    beginResetModel();
    planOutShutDetail = detail;
    updateHeaders();
    endResetModel();
}

// Rows hidden earlier return, as filterValidData() starts from the full copy.
void OEETableViewModel::setValidData(bool valid)
{
    beginResetModel();
    validData = valid;
    tableData = allTableData;
    filterValidData();
    endResetModel();
}

void OEETableViewModel::renamePlanShutItem(const QString& oldName, const QString& newName)
{
    beginResetModel();
    const int i = planShutItemNames.indexOf(oldName);
    if (i >= 0)
        planShutItemNames[i] = newName;
    updateHeaders();
    endResetModel();
}

void OEETableViewModel::renamePlanOutShutItems(const QStringList& oldNames, const QStringList& newNames)
{
    beginResetModel();
    // Every column is renamed from the names as they were: one edit may
    // swap two names or give one item another's old name, and a column
    // renamed earlier in the same pass must not be taken for that other.
    // Items the server lists under one name are told apart by their turn:
    // the second old one of a name renames the second column of that name.
    QStringList renamed = planOutShutItemNames;
    // For example, columns A, B, A with old names A, B, A and new names A, B, C: at i = 2 the
    // search first finds column 0, then steps on once for the earlier A to column 2, which becomes
    // C.
    for (int i = 0; i < oldNames.size() && i < newNames.size(); ++i) {
        const QString& name = oldNames.at(i);
        int at = planOutShutItemNames.indexOf(name);
        for (int before = 0; before < i && at >= 0; ++before) {
            if (oldNames.at(before) == name)
                at = planOutShutItemNames.indexOf(name, at + 1);
        }
        // A shorter new list leaves the rest of the names as they were.
        if (at >= 0)
            renamed[at] = newNames.at(i);
    }
    planOutShutItemNames = renamed;
    updateHeaders();
    endResetModel();
}

void OEETableViewModel::removePlanShutItems(const QStringList& names)
{
    beginResetModel();
    for (const QString& name : names)
        planShutItemNames.removeAll(name);
    updateHeaders();
    endResetModel();
}

void OEETableViewModel::setHeaders(const QStringList& headers_)
{
    beginResetModel();
    headers = headers_;
    endResetModel();
}

void OEETableViewModel::retranslateHeaders()
{
    // The same columns under new names: a reset would drop the user's
    // selection and current cell for a change of words.
    const int columns = headers.size();
    updateHeaders();
    Q_ASSERT(headers.size() == columns);
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

void OEETableViewModel::getTableData(QStringList& headers_, QMap<QString, QString>& macUuidNames_,
                                     QStringList& macUuids_, oee_date_data& tableData_, bool& planShutDetail_,
                                     bool& planOutShutDetail_, QStringList& planShutItemNames_,
                                     QStringList& planOutShutItemNames_, double& qualityRate_) const
{
    headers_ = headers;
    macUuidNames_ = macUuidNames;
    macUuids_ = macUuids;
    tableData_ = tableData;
    planShutDetail_ = planShutDetail;
    planOutShutDetail_ = planOutShutDetail;
    planShutItemNames_ = planShutItemNames;
    planOutShutItemNames_ = planOutShutItemNames;
    qualityRate_ = qualityRate;
}

// Names for the columns that do not depend on the display language, unlike the headers. The
// prefixes keep a planned and an unplanned item of the same name apart, and the order has to
// follow updateHeaders().
QStringList OEETableViewModel::columnKeys() const
{
    QStringList keys;
    for (int i = 0; i < 4; ++i)
        keys << QStringLiteral("fixed:%1").arg(i);
    // A group's total is one column, alone or behind its items.
    if (planShutDetail && !planShutItemNames.isEmpty()) {
        for (const QString& name : planShutItemNames)
            keys << QStringLiteral("plan:item:") + name;
    }
    keys << QStringLiteral("plan:total");
    if (planOutShutDetail && !planOutShutItemNames.isEmpty()) {
        for (const QString& name : planOutShutItemNames)
            keys << QStringLiteral("out:item:") + name;
    }
    keys << QStringLiteral("out:total");
    for (int i = 0; i < 4; ++i)
        keys << QStringLiteral("rate:%1").arg(i);
    if (keys.size() != headers.size()) {
        // Headers set from outside: only their positions are known.
        keys.clear();
        for (int i = 0; i < headers.size(); ++i)
            keys << QStringLiteral("column:%1").arg(i);
    }
    return keys;
}

// A group set to show its items but having none falls back to its one total column, so the count
// matches cell(), where n or mShown is then 0.
void OEETableViewModel::updateHeaders()
{
    headers.clear();
    headers << tr("设备") << tr("计划上班时间(分钟)") << tr("实际运行时间(分钟)") << tr("实际加工用时(分钟)");
    if (planShutDetail && !planShutItemNames.isEmpty())
        headers << planShutItemNames << tr("总计");
    else
        headers << tr("计划停机时间");
    if (planOutShutDetail && !planOutShutItemNames.isEmpty())
        headers << planOutShutItemNames << tr("总计");
    else
        headers << tr("非计划停机时间");
    headers << tr("设备可用率") << tr("设备性能效率") << tr("品质通过率") << QStringLiteral("OEE");
}

// Callers keep it inside a reset. With validData set, a machine stays when it has a record and
// isIdle() is false for it; a machine without a record is dropped as well.
void OEETableViewModel::filterValidData()
{
    // Always from the full copy, so records that came back by an update
    // never outnumber the rows.
    macUuids = allMacUuids;
    tableData = allTableData;
    if (!validData)
        return;
    QStringList kept;
    // The loop runs over the uuid list, so removing from the record map cannot disturb it.
    for (const QString& uuid : qAsConst(macUuids)) {
        auto it = tableData.macDatas.constFind(uuid);
        if (it != tableData.macDatas.cend() && !oeefigures::isIdle(it.value()))
            kept.append(uuid);
        else
            tableData.macDatas.remove(uuid);
    }
    macUuids = kept;
}
