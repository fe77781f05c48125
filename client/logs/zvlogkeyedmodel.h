// zvlog::KeyedLogModel: what the abnormal-stop and alarm models share. Both
// show detail rows (one per record) or, merged, one row per group of equal
// key values (key 1 is always the date) with merged cells; both keep their
// records, rebuild off the GUI thread when they are many (newest wins, one
// reset), and sort by one column with a stable sort.
//
// Derived (CRTP) supplies, as statics:
//   Built build(const Settings&, const Records&)
//   QStringList makeHeaders(const Settings&, QVector<Column>*)
//   QVariant cellValue(const Row&, const Column&, bool clocks)
//   int compareAt(const Column&, bool clocks, const Row&, const Row&)
// Layout supplies the Key and ColumnKind enums, Column {kind, key} and
// Settings {merge, keyOrder, ...}; the model inherits them, so callers keep
// writing Model::KeyDate, Model::Settings.
#ifndef ZVLOGKEYEDMODEL_H
#define ZVLOGKEYEDMODEL_H

#include <QFont>
#include <QStringList>
#include <QVector>

#include <algorithm>

#include "mergedcell.h"
#include "zvlogkeyed_p.h"
#include "zvlogtablemodel.h"

namespace zvlog {

template <typename Derived, typename Layout, typename Row, typename Records>
class KeyedLogModel : public ZVLogTableModel, public Layout
{
public:
    using Column = typename Layout::Column;
    using Settings = typename Layout::Settings;
    struct Built {
        QStringList headers;
        QVector<Column> columns;
        QVector<Row> rows;
        MergedCellList mergedCells;
    };

    explicit KeyedLogModel(QObject* parent = nullptr)
        : ZVLogTableModel(parent)
    {
        // A table shows its header row before the first query and after a
        // clear (a logout), not only once rows have come.
        m_headers = Derived::makeHeaders(m_settings, &m_columns);
    }

    void setMerge(bool merge) { m_settings.merge = merge; }
    void setKeyOrder(const QList<int>& keyOrder) { m_settings.keyOrder = keyOrder; }
    const Settings& settings() const { return m_settings; }

    int groupMode() const { return keyedGroupMode(m_settings.merge, m_settings.keyOrder); }

    // Headers from the current choices (emits headerDataChanged).
    void updateHeaders()
    {
        m_headers = Derived::makeHeaders(m_settings, &m_columns);
        if (!m_headers.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
    }
    // Headers, rows and merged cells, swapped in with one reset.
    void updateModel() { rebuild(true); }
    void clear()
    {
        cancelRebuild(); // a rebuild still running is dropped
        beginResetModel();
        // The old rows and records are freed on a worker; the reset itself
        // only announces an empty table.
        zvlog::releaseOffThread(&m_infos);
        zvlog::releaseOffThread(&m_mergedCells);
        zvlog::releaseOffThread(&m_rows);
        endResetModel();
    }

    const QStringList& headers() const { return m_headers; }
    const QVector<Column>& columns() const { return m_columns; }
    const QVector<Row>& rows() const { return m_rows; }
    const MergedCellList& mergedCells() const { return m_mergedCells; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.size();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_headers.size();
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return Derived::cellValue(m_rows[index.row()], m_columns[index.column()], clocks());
        case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
        case Qt::FontRole: {
            QFont f;
            f.setPointSize(12);
            return f;
        }
        default: return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
        return QStringLiteral("%1").arg(section + 1);
    }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override
    {
        m_mergedCells.clear();
        if (m_rows.isEmpty() || column < 0 || column >= m_headers.size() || column >= m_columns.size())
            return;
        const Column c = m_columns[column];
        const bool byClock = clocks();
        const int sign = order == Qt::AscendingOrder ? 1 : -1;
        startSort(&m_rows, m_headers.size(), [c, byClock, sign](QVector<Row>& rows) {
            std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
                return sign * Derived::compareAt(c, byClock, a, b) < 0;
            });
        });
    }

protected:
    // With the date as a key column the time columns show only the clock.
    bool clocks() const { return m_settings.keyOrder.contains(1); }

    // Keeps the records and rebuilds the rows (headers stay).
    void setRecords(const Records& infos)
    {
        m_infos = infos;
        rebuild(false);
    }

    Settings m_settings;

private:
    void rebuild(bool withHeaders)
    {
        const Settings settings = m_settings;
        const Records infos = m_infos;
        startRebuild<Built>(
            infos.size(), [settings, infos]() { return Derived::build(settings, infos); },
            [this, withHeaders](Built built) { apply(std::move(built), withHeaders); });
    }

    void apply(Built&& built, bool withHeaders)
    {
        beginResetModel();
        if (withHeaders) {
            m_headers = built.headers;
            m_columns = built.columns;
        }
        zvlog::releaseOffThread(&m_rows);
        m_rows = std::move(built.rows);
        m_mergedCells = std::move(built.mergedCells);
        endResetModel();
        if (withHeaders && !m_headers.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, m_headers.size() - 1);
        emit sRebuilt();
    }

    QStringList m_headers;
    QVector<Column> m_columns;
    Records m_infos;
    QVector<Row> m_rows;
    MergedCellList m_mergedCells;
};

} // namespace zvlog

#endif
