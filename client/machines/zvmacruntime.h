// ZVMacRuntime: the run periods of a machine's day ("运行时长") as a row of
// bars, three per view, each as high as the period lasted, with its start
// and end at its foot and its duration over it. The horizontal axis counts
// period slots, not clock time. Paging as in the processing timeline.
#ifndef ZVMACRUNTIME_H
#define ZVMACRUNTIME_H

#include <QDateTime>
#include <QList>
#include <QMap>

#include "zvmacpagedchart.h"

class ZVChartToolTips;
namespace QtCharts {
class QAreaSeries;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts
namespace Ui {
class ZVMacRuntime;
}

struct RuntimeItem {
    QDateTime startTime;
    QDateTime endTime;
    int index = 0;
    int seconds = 0;
    ZVChartToolTips* startTip = nullptr;
    ZVChartToolTips* endTip = nullptr;
    ZVChartToolTips* durationTip = nullptr;
};

class ZVMacRuntime : public ZVMacPagedChart
{
    Q_OBJECT

public:
    explicit ZVMacRuntime(QWidget* parent = nullptr);
    ~ZVMacRuntime() override;

    void retranslate();
    void clearChart();
    void setRuntimeData(const QMap<QString, int>& mapRuntime);

    QtCharts::QValueAxis* yAxis() const { return axisY; }
    QtCharts::QLineSeries* barSeries() const { return upperSeries; }
    const QList<RuntimeItem*>& periods() const { return runtimeList; }

public slots:
    void scrollBarValueChanged(int value);
    void scrollBarAction(int value);

protected:
    int lastSlot() const override;
    void updateView() override;
    // On a narrow chart (its splitter dragged far) the times at the bars'
    // feet and the durations over them come closer than they are wide:
    // each row keeps the labels that clear the one before, left to right.
    // A tall bar under the centred title would have its duration written
    // over the title: while one does, the vertical axis reaches higher, so
    // that the figure starts below the title.
    void placeTips() override;

private:
    void initChart();
    void drawRange(double min, double max);
    // The axis top that puts every duration under the title clear of it.
    double maxClearOfTitle();

    Ui::ZVMacRuntime* ui;
    QtCharts::QValueAxis* axisY = nullptr;
    QtCharts::QLineSeries* upperSeries = nullptr;
    QtCharts::QLineSeries* lowerSeries = nullptr;
    QtCharts::QAreaSeries* areaSeries = nullptr;
    QList<RuntimeItem*> runtimeList;
    QMap<QString, int> runtimeIndexMap;
    double plainMax = 21600; // the vertical top without room for the title
    int m_plainBottomMargin = 0; // the chart's bottom margin with one row of times
    int drawnFirst = 0;
    int drawnLast = 0;
};

#endif
