// ZVQueryLogProcessModel: the table behind the process log tab. It keeps
// the processing records of the last query and shows them in one of three
// layouts: 0 totals per key combination, 1 totals per day and key
// combination, 2 one row per record. Keys are numbers (1 file, 2 machine,
// 3 operator); their titles are labels in the current language only.
// Rebuilds of large record lists run off the GUI thread and are swapped in
// with one reset (sRebuilt tells the tab to re-apply its spans).
#ifndef ZVQUERYLOGPROCESSMODEL_H
#define ZVQUERYLOGPROCESSMODEL_H

#include <QStringList>
#include <QVector>

#include "dealtypes.h"
#include "mergedcell.h"
#include "zvlogtablemodel.h"

// Piece counts are sums over records that each may hold up to the int
// range, so they are wide.
struct ProcessRow {
    QString date;
    QString startClock;
    QString fileName;
    qint64 fileCount = 0;
    qint64 fileCountBase = 0;
    QString uuid;
    QString macName;
    qint64 macCount = 0;
    qint64 macCountBase = 0;
    QString operatorName;
    qint64 operatorCount = 0;
    qint64 operatorCountBase = 0;
    double fileStitches = 0;
    double bobbinUsage = 0;
    double finishedStitches = 0;
    double stitchPitch = 0;
    double processSecs = 0;
    double avgProcessSecs = 0;
    double pauseMsecs = 0;
    double avgPauseMsecs = 0;
    double actualSecs = 0;
    double avgActualSecs = 0;
    qint64 total = 0;
    qint64 totalBase = 0;
    double standbySecs = 0;
    bool standbyFlagged = false;
};

class ZVQueryLogProcessModel : public ZVLogTableModel
{
    Q_OBJECT

public:
    enum Key { KeyFile = 1, KeyMac = 2, KeyOperator = 3 };

    // What a column shows; one entry per header.
    enum ColumnKind {
        ColDate, ColStartClock, ColKey, ColKeyCount, ColFileStitches, ColBobbin, ColFinished, ColPitch,
        ColProcess, ColAvgProcess, ColPause, ColAvgPause, ColActual, ColAvgActual, ColPieces, ColStandby, ColTotal
    };
    struct Column {
        ColumnKind kind;
        int key; // ColKey, ColKeyCount
    };

    // The choices a build depends on.
    struct Settings {
        int mode = 0;
        QList<int> keys;
        bool showStop = false;
        bool showStandby = false;
        bool showProcessTime = false;
    };
    struct Built {
        QStringList headers;
        QVector<Column> columns;
        QVector<ProcessRow> rows;
        MergedCellList mergedCells;
    };

    explicit ZVQueryLogProcessModel(QObject* parent = nullptr);
    ~ZVQueryLogProcessModel() override;

    void setMode(int mode) { m_settings.mode = mode; }
    void setKeys(const QList<int>& keys) { m_settings.keys = keys; }
    void setShowStop(bool on) { m_settings.showStop = on; }
    void setShowStandby(bool on) { m_settings.showStandby = on; }
    void setShowProcessTime(bool on) { m_settings.showProcessTime = on; }
    const Settings& settings() const { return m_settings; }

    // Headers from the current choices (emits headerDataChanged).
    void updateHeaders();
    // Headers, then rows and merged cells, inside one reset; off the GUI
    // thread when the records are many (see setAsyncThreshold).
    void updateModel();
    // Keeps the records and rebuilds the rows (headers stay).
    void setProcessLogs(const ZVLogProcess& infos);
    void clear();
    // Drops the merged cells and shows every row's own counts (no signal).
    void restoreCounts();

    int keyOrderCode() const { return keyOrderCode(m_settings.mode, m_settings.keys); }
    static int keyOrderCode(int mode, const QList<int>& keys);
    // Titles of the keys in the current language.
    static QString keyTitle(int key);
    static Built build(const Settings& settings, const ZVLogProcess& infos);
    static QStringList makeHeaders(const Settings& settings, QVector<Column>* columns);

    const QStringList& headers() const { return m_headers; }
    const QVector<Column>& columns() const { return m_columns; }
    const QVector<ProcessRow>& rows() const { return m_rows; }
    const MergedCellList& mergedCells() const { return m_mergedCells; }
    const ZVLogProcess& infos() const { return m_infos; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The cell text of a row in a column, as shown (also the export's value).
    static QVariant cellValue(const ProcessRow& row, const Column& column);

private:
    void rebuild(bool withHeaders);
    void apply(Built&& built, bool withHeaders);

    QStringList m_headers;
    QVector<Column> m_columns;
    Settings m_settings;
    ZVLogProcess m_infos;
    QVector<ProcessRow> m_rows;
    MergedCellList m_mergedCells;
};

#endif
