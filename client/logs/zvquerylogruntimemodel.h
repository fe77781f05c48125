// ZVQueryLogRuntimeModel: the table behind the run-time tab: one row per
// power-on period, or, merged, one row per date and machine name with the
// earliest power-on, the latest power-off and the summed durations, sorted
// by the two leading columns, with merged cells over equal first-column
// texts.
#ifndef ZVQUERYLOGRUNTIMEMODEL_H
#define ZVQUERYLOGRUNTIMEMODEL_H

#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "mergedcell.h"
#include "zvlogtablemodel.h"

struct RuntimeRow {
    QString date;
    QString uuid;
    QString macName;
    QString bootTime;
    QString mergedBootTime;
    QString shutdownTime;
    QString mergedShutdownTime;
    double runTime = 0;
    double mergedRunTime = 0;
    double processTime = 0;
    double mergedProcessTime = 0;
    double abnormalTime = 0;
    double mergedAbnormalTime = 0;
};

class ZVQueryLogRuntimeModel : public ZVLogTableModel
{
    Q_OBJECT

public:
    struct Settings {
        bool dateFirst = false;
        bool merge = false;
        bool showProcessTime = false;
        bool showAbnormalTime = false;
    };
    struct Built {
        QStringList headers;
        QVector<RuntimeRow> rows;
        MergedCellList mergedCells;
    };

    explicit ZVQueryLogRuntimeModel(QObject* parent = nullptr);
    ~ZVQueryLogRuntimeModel() override;

    void setMerge(bool on) { m_settings.merge = on; }
    void setDateFirst(bool on) { m_settings.dateFirst = on; }
    void setShowProcessTime(bool on) { m_settings.showProcessTime = on; }
    void setShowAbnormalTime(bool on) { m_settings.showAbnormalTime = on; }
    const Settings& settings() const { return m_settings; }
    // The choices the rows and headers now shown were laid out with; they
    // lag settings() while a new layout is still on its way.
    const Settings& shownSettings() const { return m_shown; }

    void updateHeaders();
    void updateModel();
    void setRuntimeLogs(const ZVLogRuntimeInfoList& infos);
    void clear();
    void clearMergedCells() { m_mergedCells.clear(); }

    static Built build(const Settings& settings, const ZVLogRuntimeInfoList& infos);
    static QStringList makeHeaders(const Settings& settings);
    // The shown text of a row's cell in column c (0..6), as the table and
    // the export show it; invalid for a column without a value.
    static QVariant cellValue(const Settings& settings, const RuntimeRow& row, int column);

    const QStringList& headers() const { return m_headers; }
    const QVector<RuntimeRow>& rows() const { return m_rows; }
    const MergedCellList& mergedCells() const { return m_mergedCells; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuild(bool withHeaders);
    void apply(Built&& built, bool withHeaders);

    QStringList m_headers;
    Settings m_settings;
    Settings m_shown; // the choices the current rows and headers were built with
    ZVLogRuntimeInfoList m_infos;
    QVector<RuntimeRow> m_rows;
    MergedCellList m_mergedCells;
};

#endif
