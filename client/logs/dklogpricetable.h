// DKLogPriceTable: the style price window of the production log page. The
// left side keeps one unit price per style (the server's list: load, add,
// modify, delete, spreadsheet import and export); the right side turns the
// production of a date range into piece-rate pay grouped by date, style
// and operator, priced from that list. GUI thread only; the answers come
// from the dispatcher's queued signals.
#ifndef DKLOGPRICETABLE_H
#define DKLOGPRICETABLE_H

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <functional>

#include "zvpricefile.h"
#include "zvpricestats.h"

class QCheckBox;
class QTableWidget;
class Ui_DKLogPriceTable;

class DKLogPriceTable : public QWidget
{
    Q_OBJECT

public:
    explicit DKLogPriceTable(QWidget* parent = nullptr);
    ~DKLogPriceTable() override;

    // Asks for the price list and the saved choices once, until resetTable.
    void loadCfg();
    void resetTable();
    void retranslate();
    // Regroups and re-prices the current query's rows into the statistics
    // table (large tables fill over several event-loop turns).
    void refreshFilePriceTable();

    const QMap<QString, double>& prices() const { return mapFilePrice; }
    QDialog* priceEditDialog() { return &priceDialog; }
    // The statistics as last laid out, and whether the table is still on
    // its way to them (old rows going, the layout on a worker, rows going
    // in).
    const ZVPriceStats& statistics() const { return m_stats; }
    bool statisticsFilling() const { return m_statsClearing || m_layoutPending || m_fillRow < m_stats.rows; }
    // Whether an import answer is still going into the list (a large one
    // goes in over several event-loop turns), or a change waits behind it.
    bool importApplying() const { return m_importApplying || !m_afterImport.isEmpty(); }

public slots:
    void loadFilePriceResult(const QStringList& files, const QMap<QString, double>& mapFilePrice);
    void on_btnAdd_clicked();
    void addFilePriceResult(bool result, const QString& file, const QString& price);
    void on_btnModify_clicked();
    void updateFilePriceResult(bool result, const QString& oldFile, const QString& newFile, const QString& price);
    void on_btnDel_clicked();
    void deleteFilePriceResult(bool result, const QStringList& files);
    void on_btnSearch_clicked();
    void on_btnExport_clicked();
    void on_btnMultiQuery_clicked();
    void queryFileProcessInfo(const QString& timeStamp, const QVariantList& processInfos);
    void queryFilePriceResult(const QString& timeStamp);
    void on_btnCurDay_clicked();
    void on_comboBox_idx1_currentTextChanged(const QString& text);
    void on_comboBox_filter_currentTextChanged(const QString& text);
    void on_btnFilterQuery_clicked();
    void on_lineEdit_textChanged(const QString& text);
    void loadFilePriceCfg(const QString& beginDate, const QString& endDate, bool fileChecked, bool operatorChecked,
                          bool dateChecked, const QString& exportPath, const QString& priceExportPath);
    void on_importFilePrice_clicked();
    void addFilePricesResult(bool result, const QMap<QString, double>& newMapFilePrice);
    void on_exportFilePrice_clicked();

private:
    void initPriceDialog();
    void retranslatePriceDialog();
    void startBusy(const QString& title, const QString& content);
    void endBusy();
    void fillPriceTable(const QStringList& files);
    void applyUpdate(const QString& oldFile, const QString& newFile, const QString& price);
    void applyDelete(const QStringList& files);
    void rebuildStatistics(QCheckBox* clicked);
    QStringList statisticsHeaders(bool byDate, const QStringList& levels) const;
    void startStatistics();
    void stepStatistics(int generation);
    void layOutStatistics(int generation);
    void dropStatsInput();
    void showResult(const QString& pattern, bool result, const QString& note = QString());
    void importRead(const ZVPriceImport& read);
    void startImportAnswer(const QMap<QString, double>& answer);
    bool stepImport(bool whole);
    void scheduleImportStep();
    // An answer that changes the list waits behind the import answer going
    // in (each in the order it came), so that it lands on the rows it was
    // meant for without the rest of the import being forced into one turn.
    // A list replaced or emptied drops them all.
    void whenListFree(std::function<void()> change);
    void scheduleAfterImport();
    // The import answers in, at once (before an export of the list).
    void finishImport();
    void dropImport();
    void exportOnWorker(const std::function<bool()>& write, const QString& path, QString* folderKept,
                        const QString& folderKey);
    QString priceDialogText(const char* objectName) const;

    Ui_DKLogPriceTable* ui;
    QMap<QString, double> mapFilePrice;
    QString exportPath;
    QString priceExportPath;
    QDialog priceDialog;
    bool cfgLoaded = false;
    // The current query's rows, parsed as they arrive.
    QVector<ZVPriceRecord> processRecords;
    QString timeStamp;

    // What the statistics are laid out from: implicitly shared copies, so
    // a worker can read them while the window goes on.
    struct StatsInput {
        bool valid = false;
        QVector<ZVPriceRecord> records;
        QMap<QString, double> prices;
        bool byDate = false;
        ZVPriceLevels levels = ZVPriceLevels::Style;
        ZVPriceFilter filter;
    };
    static ZVPriceStats layOut(const StatsInput& input);

    ZVPriceStats m_stats;
    StatsInput m_statsInput;
    QStringList m_headers;
    bool m_statsByDate = false;
    bool m_statsClearing = false;
    bool m_layoutPending = false;
    int m_fillRow = 0;
    int m_fillSpan = 0;
    int m_fillGeneration = 0;
    bool m_busy = false;
    // The import awaiting its answers: a large one goes out as several
    // requests, each answered on its own; the message waits for the last.
    QString m_importNote;       // skipped rows of the file
    int m_importAwaited = 0;    // answers still to come
    int m_importTaken = 0;      // names the server took so far
    bool m_importRefused = false;
    QList<std::function<void()>> m_afterImport; // list changes waiting for the import answer
    bool m_afterImportScheduled = false;

    // The import answer going into the list: its names in order, and the
    // list's rows by style, hashed once so that each name finds its rows at
    // once. The rows hashed are those listed when the answer came; the new
    // styles are counted, the list grows by them in one step, and they fill
    // the new rows in order.
    QMap<QString, double> m_importAnswer;
    QMap<QString, double>::const_iterator m_importCounting;
    QMap<QString, double>::const_iterator m_importNext;
    QHash<QString, int> m_importRows;           // first row of each style
    QMultiHash<QString, int> m_importMoreRows;  // its further rows, if any
    int m_importListed = 0;
    int m_importHashed = 0;
    int m_importCounted = 0;
    int m_importNewRows = 0;
    int m_importNextRow = 0;
    int m_importGeneration = 0;
    bool m_importApplying = false;
};

#endif
