// ZVMacPagedChart: a chart view whose bottom value axis shows a window of a
// row of slots, six axis units each, slot i ending at 6i+5. Left-button
// drags, the wheel and the Left and Right keys scroll the window by a fixed
// number of pixels (a part of a wheel notch by its part of them), never
// past the first or the last slot; a right click
// brings back the range shown before the first scroll. Subclasses make the
// axis, say which slot is the last and redraw the window in updateView.
// The labels placed in the window are kept in a list and placed again
// after every change of it. GUI thread only.
#ifndef ZVMACPAGEDCHART_H
#define ZVMACPAGEDCHART_H

#include <QList>
#include <QPointF>
#include <QtCharts/QChartView>

class QScrollBar;
class ZVChartToolTips;
namespace QtCharts {
class QAbstractSeries;
class QValueAxis;
} // namespace QtCharts

class ZVMacPagedChart : public QtCharts::QChartView
{
    Q_OBJECT

public:
    QtCharts::QValueAxis* xAxis() const { return axisX; }
    QScrollBar* scrollBar() const { return pagingBar; }
    const QList<ZVChartToolTips*>& tips() const { return tipList; }

protected:
    // scrollStep: pixels per wheel notch or key press.
    ZVMacPagedChart(qreal scrollStep, QWidget* parent);

    // The number of the last slot, -1 when there is none.
    virtual int lastSlot() const = 0;
    // Brings the scroll bar, the labels and the drawn window up to the
    // axis range.
    virtual void updateView() = 0;

    bool atLeftStop() const;
    bool atRightStop() const;
    // Remembers the range before the first scroll, for a right click.
    void saveRange();
    // The scroll bar follows the window's right end.
    void syncScrollBar();
    void setTipItem(ZVChartToolTips* tip, const QPointF& anchor, const QString& text, const QPointF& offset,
                    QtCharts::QAbstractSeries* series);
    // Places every label again for the current range and plot.
    virtual void placeTips();
    // Has the next paint cover the whole view. The scene takes down an
    // item's old place only when it goes through its changed items, after
    // the current event, and a paint that comes first (the strip under the
    // scroll bar, hidden or moved along with the window) files the item
    // under its new place: the old bars and line would stay in the
    // window's pixels until something repaints the view. Called whenever
    // the window moves or the chart is emptied, when most of it changes.
    void repaintWhole();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QtCharts::QValueAxis* axisX = nullptr; // owned by the chart
    QScrollBar* pagingBar = nullptr;       // the subclass's form's
    QList<ZVChartToolTips*> tipList;       // placed labels, owned by the chart

private:
    void scrollBy(qreal dx);

    qreal step;
    bool isRangeSaved = false;
    bool isPressed = false;
    QPointF lastPoint;
    double savedMin = 0;
    double savedMax = 0;
};

#endif
