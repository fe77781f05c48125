// DKMachinePage: the processing statistics of one machine's day, grouped by
// machine file: pieces and processing time as two pies, pieces as a bar per
// file. The day page keys it with setMacDate and passes it every batch of
// processing records; records of another machine or day are dropped.
#ifndef DKMACHINEPAGE_H
#define DKMACHINEPAGE_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

#include "dealtypes.h"

class DKChartViewItem;
class QTimer;
namespace Ui {
class DKMachinePage;
}

struct FileStatistic {
    QString fileName;
    int count = 0;   // pieces
    int seconds = 0; // processing time
};

struct MachinePageData {
    QString date;
    QString uuid;
    QMap<QString, FileStatistic*> fileMap; // owns the records
};

class DKMachinePage : public QWidget
{
    Q_OBJECT

public:
    explicit DKMachinePage(QWidget* parent = nullptr);
    ~DKMachinePage() override;

    void setMacDate(const QString& uuid, const QString& date);
    void addWorkLogs(const QString& uuid, const QString& date, const WorkLogList& list);
    void setFileStatistic(const QString& date, const QString& uuid, const QString& fileName, int count, int seconds);
    void resetCharts();
    void retranslate();

    QString keyUuid() const { return pageData->uuid; }
    QString keyDate() const { return pageData->date; }
    const FileStatistic* fileStatistic(const QString& fileName) const { return pageData->fileMap.value(fileName); }
    // The charts, brought up to date first.
    DKChartViewItem* countChart() const;
    DKChartViewItem* timeChart() const;
    DKChartViewItem* barChart() const;
    // Whether files wait for the charts (the page was hidden when they came).
    bool hasPendingFiles() const;

    static QColor sliceColour(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearFiles();
    // Files changed while the page is hidden reach its charts in a later
    // idle turn, or at once when it is shown.
    void queueFiles(const QVector<FileStatistic*>& files);
    void flushPending() const;
    void flushChart(int chart) const; // 0 pieces, 1 time, 2 bars
    void flushNextChart();
    struct PieEntry {
        QString name;  // the file, as the slice is looked up
        int value = 0;
        QString label; // shown in the legend
    };
    // Brings the charts (or only chart 0, 1 or 2) up to date for the files
    // given, in their order.
    void updateFiles(const QVector<const FileStatistic*>& files, int only = -1);
    QString countLabel(const FileStatistic& f) const;
    void updatePieChart(DKChartViewItem* item, int total, const QVector<PieEntry>& entries);
    // Sizes a pie's legend to its longest entry.
    static void fitLegend(DKChartViewItem* item);

    Ui::DKMachinePage* ui;
    MachinePageData* pageData;
    QList<QColor> colorList;
    static const int kCharts = 3;
    mutable QVector<const FileStatistic*> m_pending[kCharts]; // per chart, in the order the files came
    QTimer* m_pendingTimer = nullptr;
};

#endif
