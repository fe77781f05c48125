// DKLogTable: the production log page, page 1 of the log page. It asks the
// server for the production logs of one or several machines over a date
// range and shows the answers in seven tabs (summary statistics with three
// bases, processing, run, fault, alarm, stop and production stop records),
// keeps its choices in the local settings, exports the checked tabs to one
// workbook, and opens the price window. Requests, the busy dialog and the
// machine picker go through ZVLogServices; answers come back queued from
// the dispatcher and count only with the stamp of the last query. Large
// answers go into the tables in slices (DKLogTableFiller). GUI thread only.
#ifndef DKLOGTABLE_H
#define DKLOGTABLE_H

#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "dealtypes.h"
#include "dklogpricetable.h"
#include "dklogstatistic.h"

namespace Ui {
class DKLogTable;
}
class DKLogTableFiller;
class QCheckBox;
class QTableWidget;
class QTimer;

class DKLogTable : public QWidget
{
    Q_OBJECT

public:
    explicit DKLogTable(QWidget* parent = nullptr);
    ~DKLogTable() override;

    void queryLogs(QStringList uuids);
    void clearTables();
    void retranslate(int language);

    // Answers of the dispatcher (connected queued; public for tests).
    void loadLogPageCfgResult(int processFilter, int filemerge, int runtimeFilter, int runtimeMergeFilter,
                              int processStatisticFilter, bool dateTimeChecked, const QString& dateBeginDate,
                              const QString& dateEndDate, const QString& exportPath, int endDateSaveType,
                              int value);
    void queryLogsResult(const QString& timeStamp);
    void queryProcessStatisticResult(const QString& timeStamp, const MapQueryStatistic& statistic);
    void queryProcessLogResult(const QString& timeStamp, const ZVWorklogInfoList& list);
    void queryRuntimeLogResult(const QString& timeStamp, const ZVRuntimeInfoList& list);
    void queryAbnormalLogResult(const QString& timeStamp, const ZVAbnormalInfoList& list);
    void queryAlarmLogResult(const QString& timeStamp, const ZVAlarmInfoList& list);
    void queryProcessStopLogResult(const QString& timeStamp, const ZVProcessStopInfoList& list);
    void queryShutdownLogResult(const QString& timeStamp, const ZVShutDownInfoList& list);
    void updateProcess(const QString& uuid, const QString& macName, const QString& date, const WorkLogList& list);

    static quint64 ipToNumber(const QString& text);
    void setCenteredItem(QTableWidget* table, int row, int column, const QString& text);

    // The tab check box of tab i (null when there is none).
    QCheckBox* tabCheckBox(int tab) const;
    // The table on tab i (null when there is none).
    QTableWidget* tableOf(int tab) const;
    // Rows still waiting to go into a table.
    bool fillPending() const;
    DKLogTableFiller* filler() const { return m_filler; }
    // The export's default file name of the current dates.
    QString defaultExportName() const;
    const DKLogStatisticTrees& trees() const { return m_trees; }
    DKLogPriceTable* priceTable() { return &priceWindow; }

    QString exportPath;
    QString currentUuid;
    QStringList queryUuids;
    QDate queryBeginDate;
    QDate queryEndDate;
    QString queryTimestamp;

signals:
    void sSwitchPage(int page);

public slots:
    void on_btn_querySingle_clicked();
    void on_checkBox_start_clicked();
    void on_btn_queryMulti_clicked();
    void on_btn_export_clicked();
    void on_cbx_count_currentIndexChanged(int index);
    void countBeginDate(int count, int dayOrMonthIndex, const QString& endDate);
    void on_cbx_dayOrMonth_currentIndexChanged(int index);
    void on_checkBox_saveLastQueryDate_clicked();
    void on_checkBox_saveCurDay_clicked();
    void on_comboBoxProcess_currentIndexChanged(int index);
    void on_comboBoxStatistic_currentIndexChanged(int index);
    void loadMainItem(const MapMainItem& tree);
    void on_btn_fileFilterQuery_clicked();
    void on_btn_curDate_clicked();
    void on_btn_filePrice_clicked();
    void on_btn_newVersion_clicked();

private:
    void headerClicked(int column);
    bool current(const QString& timeStamp) const { return !timeStamp.isEmpty() && timeStamp == queryTimestamp; }
    void appendRows(QTableWidget* table, QVector<DKLogRow> rows);
    void redrawSummary();
    // Empties the summary table and draws the tree of the basis; a large
    // tree is laid out on a worker first. onDone runs after its last row.
    void drawSummary(int basis, std::function<void()> onDone = {});
    void scheduleSummaryRedraw();
    void setFilterRow(int basis);
    QString rangeBegin(bool withSeconds) const;
    QString rangeEnd(bool withSeconds) const;
    void saveIfChanged(int* member, int value, const char* key);

    Ui::DKLogTable* ui;
    int processFilter = 0;
    int runtimeFilter = 0;
    int runtimeMergeFilter = 0;
    int fileMergeFilter = 0;
    int processStatisticFilter = 0;
    QString beginDateText;
    QString endDateText;
    bool dateTimeChecked = false;
    DKLogStatisticTrees m_trees;
    DKLogTableFiller* m_filler;
    bool m_busy = false;           // a busy dialog of a query is up
    QTimer* m_summaryTimer;        // a coalesced live redraw
    qint64 m_summaryCostMs = 0;    // what the last summary redraw took
    QElapsedTimer m_sinceSummary;  // since the last summary redraw
    int m_layoutGeneration = 0;    // a worker's layout of an older one is dropped
    bool m_layoutPending = false;  // a worker lays out the summary
    DKLogPriceTable priceWindow;   // a top-level window of its own
};

#endif
