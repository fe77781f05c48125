// ZVMacRuntime: the run periods of a machine's day ("运行时长") as a row of
// bars, three per view, each as high as the period lasted, with its start
// and end at its foot and its duration over it. The horizontal axis counts
// period slots, not clock time. Paging as in the processing timeline.
#ifndef ZVMACRUNTIME_H
#define ZVMACRUNTIME_H

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QtCharts/QChartView>

class QScrollBar;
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

class ZVMacRuntime : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit ZVMacRuntime(QWidget* parent = nullptr);
    ~ZVMacRuntime() override;

    void retranslate();
    void clearChart();
    void setRuntimeData(const QMap<QString, int>& mapRuntime);

    QtCharts::QValueAxis* xAxis() const { return axisX; }
    QtCharts::QValueAxis* yAxis() const { return axisY; }
    QtCharts::QLineSeries* barSeries() const { return upperSeries; }
    QScrollBar* scrollBar() const;
    const QList<RuntimeItem*>& periods() const { return runtimeList; }
    const QList<ZVChartToolTips*>& tips() const { return tipList; }

public slots:
    void scrollBarValueChanged(int value);
    void scrollBarAction(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void initChart();
    void updateView();
    void syncScrollBar();
    void drawRange(double min, double max);
    void setTipItem(ZVChartToolTips* tip, const QPointF& anchor, const QString& text, const QPointF& offset,
                    QtCharts::QAbstractSeries* series);
    bool atLeftStop() const;
    bool atRightStop() const;
    void saveRange();

    Ui::ZVMacRuntime* ui;
    QtCharts::QValueAxis* axisX = nullptr;
    QtCharts::QValueAxis* axisY = nullptr;
    QList<ZVChartToolTips*> tipList;
    QtCharts::QLineSeries* upperSeries = nullptr;
    QtCharts::QLineSeries* lowerSeries = nullptr;
    QtCharts::QAreaSeries* areaSeries = nullptr;
    bool isRangeSaved = false;
    QPointF lastPoint;
    bool isPressed = false;
    double savedMin = 0;
    double savedMax = 0;
    QList<RuntimeItem*> runtimeList;
    QMap<QString, int> runtimeIndexMap;
    int drawnFirst = 0;
    int drawnLast = 0;
};

#endif
