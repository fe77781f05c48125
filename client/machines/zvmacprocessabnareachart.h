// ZVMacProcessAbnAreaChart: the chart "加工/异常/报警" of the day page: four
// 100 % stacked columns (pieces and processing time per file, occurrences
// per abnormal reason and alarm, abnormal time per reason). Each key is a
// segment as high as its share of the column in whole percent (at least 2),
// stacked in arrival order, with a label in its colour beside the column
// and the column's total above it. Values only add up until clearChart,
// which hides the segments for the next day to reuse.
#ifndef ZVMACPROCESSABNAREACHART_H
#define ZVMACPROCESSABNAREACHART_H

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <QtCharts/QChartView>

class QTimer;
class ZVChartToolTips;
namespace QtCharts {
class QAreaSeries;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts
namespace Ui {
class ZVMacProcessAbnAreaChart;
}

struct SeriesBucket {
    int index = 0; // arrival order within the column
    QtCharts::QLineSeries* upperSeries = nullptr;
    QtCharts::QLineSeries* lowerSeries = nullptr;
    QtCharts::QAreaSeries* areaSeries = nullptr;
    ZVChartToolTips* tip = nullptr;
};

struct SeriesData {
    int total = 0;
    QMap<QString, SeriesBucket*> bucketMap; // the keys shown, borrowed from buckets
    // Every segment the column has had, by arrival index, owned. A clear
    // hides them and the next day's keys take them over in order, so a
    // refresh adds no series to the chart (each new series costs a legend
    // entry even while the legend is hidden).
    QVector<SeriesBucket*> buckets;
    QVector<int> values;                    // per bucket index
    ZVChartToolTips* totalTip = nullptr;
    ZVChartToolTips* nameTip = nullptr;
};

class ZVMacProcessAbnAreaChart : public QtCharts::QChartView
{
    Q_OBJECT

public:
    explicit ZVMacProcessAbnAreaChart(QWidget* parent = nullptr);
    ~ZVMacProcessAbnAreaChart() override;

    void retranslate();
    void clearChart();
    void addSeriesValue(int seriesIndex, const QString& key, int value);
    // A batch of (key, value) pairs for one column, in arrival order: the
    // values are summed per key and the column is redrawn once, without
    // animation when there is more than one, so a day of thousands of
    // records costs one update.
    void addSeriesValues(int seriesIndex, const QVector<QPair<QString, int>>& values);
    // Shows a column's key under another name, keeping its segment and
    // value; nothing changes, and false is returned, when the key is not
    // there or the new name is already taken.
    bool renameKey(int seriesIndex, const QString& from, const QString& to);

    // The share in whole percent of values[i] in a column of total, at
    // least 2; and the bottom of segment i (the shares below it).
    static int share(qint64 value, qint64 total);

    QtCharts::QValueAxis* xAxis() const { return axisX; }
    // The width the chart needs so that every label stands whole in its
    // place (names shortened only past a score or so of characters); a
    // narrower view scrolls sideways.
    int neededWidth() const;
    const SeriesData& column(int c) const { return seriesList.at(c); }
    const QList<ZVChartToolTips*>& tips() const { return tipList; }
    static QColor paletteColour(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initChart();
    // Adds to a column's key without drawing; returns the column.
    int addValue(int seriesIndex, const QString& key, int value);
    // A new, hidden segment at the end of column c's list.
    SeriesBucket* makeBucket(int c);
    void makeSpareSegments();
    // Day loads and clears draw without animating. Turning animations off
    // and on again rebuilds them for every series (the spare ones too), so
    // they stay off for the rest of the load and come back a moment later,
    // or at once for a single pushed value.
    void holdAnimations();
    void releaseAnimations();
    void redrawSeries(int c);
    // Texts and places of a column's key labels for the room the chart has.
    void placeKeyLabels(int c);
    void fitTotalsBand();
    // Whether column c's key labels take two lines in the height there is.
    bool twoLineLabels(int c) const;
    // The chart as wide as the view, or as its labels need, whichever is
    // more, with a scroll bar for the difference.
    void fitToRoom();
    // Fits the chart to the view and places every label again.
    void refit();
    // Centres the title over the part of the chart the view shows.
    void keepTitleInSight();
    void updateTips();

    Ui::ZVMacProcessAbnAreaChart* ui;
    QtCharts::QValueAxis* axisX = nullptr;
    QList<QColor> colorList;
    QList<SeriesData> seriesList;
    QList<QtCharts::QValueAxis*> axisYList;
    QList<ZVChartToolTips*> tipList;
    QStringList seriesNames;
    QTimer* m_spareTimer = nullptr;
    QTimer* m_animationTimer = nullptr;
    bool m_animationsHeld = false;
    double m_stackTop = 105; // the highest column, at least 105
    double m_axisTop = 105;  // of the columns' axes: that and the totals' band
};

#endif
