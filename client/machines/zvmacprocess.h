// ZVMacProcess: the processing timeline of a machine's day ("加工详情"): one
// bar per processing record in time order, as high as the running total of
// pieces of its file, with its begin and end under it, the total and file
// name above it, and a line through the bars' centres for the durations.
// About five and a half records fit in the view; a scroll bar at the top,
// the wheel, left-button drags and the Left and Right keys page through the
// rest; a right click restores the range shown before the first scroll.
#ifndef ZVMACPROCESS_H
#define ZVMACPROCESS_H

#include <QDateTime>
#include <QList>
#include <QMap>

#include <memory>
#include <vector>

#include "zvmacpagedchart.h"

class ZVChartToolTips;
namespace QtCharts {
class QAreaSeries;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts
namespace Ui {
class ZVMacProcess;
}

struct ProcessRecord {
    QDateTime beginTime;
    QDateTime endTime;
    int index = 0;
    QString fileName;
    int count = 0;   // running total of pieces of the file, this record included
    int seconds = 0;
    // Made when the record is first placed in the window, so that a day of
    // many records costs labels only for what was looked at.
    ZVChartToolTips* beginTip = nullptr;
    ZVChartToolTips* endTip = nullptr;
    ZVChartToolTips* countTip = nullptr;
    ZVChartToolTips* timeTip = nullptr;
};

class ZVMacProcess : public ZVMacPagedChart
{
    Q_OBJECT

public:
    explicit ZVMacProcess(QWidget* parent = nullptr);
    ~ZVMacProcess() override;

    void retranslate();
    void clearChart();
    void addProcess(const QString& fileName, const QString& beginTime, int count, int seconds);
    void showLatest();
    // Room for that many more records, ahead of a batch.
    void reserveRecords(int more);

    // What the chart shows, for its owner and tests.
    QtCharts::QValueAxis* countAxis() const { return axisY; }
    QtCharts::QValueAxis* durationAxis() const { return axisY2; }
    QtCharts::QLineSeries* durationSeries() const { return lineSeries; }
    QtCharts::QLineSeries* barSeries() const { return upperSeries; }
    const QList<ProcessRecord*>& records() const { return processList; }
    int windowFirst() const { return shownFirst; }
    int windowLast() const { return shownLast; }

public slots:
    void axisXRangeChanged(double min, double max);
    void scrollBarValueChanged(int value);
    void scrollBarAction(int value);

protected:
    int lastSlot() const override;
    void updateView() override;
    void placeTips() override;

private:
    void initChart();
    void scrollToIndex(int index);
    ZVChartToolTips* newTip();
    // A record from the blocks kept for them, reset.
    ProcessRecord* takeRecord();

    Ui::ZVMacProcess* ui;
    QtCharts::QValueAxis* axisY = nullptr;
    QtCharts::QValueAxis* axisY2 = nullptr;
    QtCharts::QLineSeries* lineSeries = nullptr;
    QtCharts::QLineSeries* upperSeries = nullptr;
    QtCharts::QLineSeries* lowerSeries = nullptr;
    QtCharts::QAreaSeries* areaSeries = nullptr;
    QList<ProcessRecord*> processList; // borrowed from recordBlocks
    // The records live in blocks kept across days: a day of thousands of
    // records makes a few allocations, not one per record, and the next
    // day reuses them.
    std::vector<std::unique_ptr<ProcessRecord[]>> recordBlocks;
    int recordsUsed = 0;
    QMap<QString, int> fileCountMap;
    int shownFirst = 0;
    int shownLast = 0;
};

#endif
