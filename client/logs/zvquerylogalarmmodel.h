// ZVQueryLogAlarmModel: the table behind the alarm tab, built like the
// abnormal-stop model: detail rows (one per alarm) or, in merge mode, one
// row per group of equal key values with the number of alarms and merged
// cells. Keys are numbers: 1 date, 2 machine, 3 alarm text.
#ifndef ZVQUERYLOGALARMMODEL_H
#define ZVQUERYLOGALARMMODEL_H

#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "mergedcell.h"
#include "zvlogtablemodel.h"

struct AlarmRow {
    QString date;
    QString macName;
    QString uuid;
    QString content;
    QString alarmClock;
    QString alarmTime;
    int count = 0;
    QString solveTime;
    double secs = 0;
};

class ZVQueryLogAlarmModel : public ZVLogTableModel
{
    Q_OBJECT

public:
    enum Key { KeyDate = 1, KeyMac = 2, KeyContent = 3 };
    enum ColumnKind { ColKey, ColCount, ColAlarmTime, ColSolveTime, ColSecs };
    struct Column {
        ColumnKind kind;
        int key;
    };
    struct Settings {
        bool merge = false;
        bool showSolveTime = false;
        QList<int> keyOrder;
    };
    struct Built {
        QStringList headers;
        QVector<Column> columns;
        QVector<AlarmRow> rows;
        MergedCellList mergedCells;
    };

    explicit ZVQueryLogAlarmModel(QObject* parent = nullptr);
    ~ZVQueryLogAlarmModel() override;

    void setMerge(bool merge) { m_settings.merge = merge; }
    void setShowSolveTime(bool show) { m_settings.showSolveTime = show; }
    void setKeyOrder(const QList<int>& keyOrder) { m_settings.keyOrder = keyOrder; }
    const Settings& settings() const { return m_settings; }

    void updateHeaders();
    void updateModel();
    void setAlarmLogs(const ZVLogAlarmInfoList& infos);
    void clear();

    int groupMode() const;
    static QString keyTitle(int key);
    static Built build(const Settings& settings, const ZVLogAlarmInfoList& infos);
    static QStringList makeHeaders(const Settings& settings, QVector<Column>* columns);
    static QVariant cellValue(const AlarmRow& row, const Column& column, bool clocks);

    const QStringList& headers() const { return m_headers; }
    const QVector<Column>& columns() const { return m_columns; }
    const QVector<AlarmRow>& rows() const { return m_rows; }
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
    QVector<Column> m_columns;
    Settings m_settings;
    ZVLogAlarmInfoList m_infos;
    QVector<AlarmRow> m_rows;
    MergedCellList m_mergedCells;
};

#endif
