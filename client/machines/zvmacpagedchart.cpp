#include "zvmacpagedchart.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtCharts/QValueAxis>

#include "zvcharttooltips.h"

using namespace QtCharts;

ZVMacPagedChart::ZVMacPagedChart(qreal scrollStep, QWidget* parent)
    : QChartView(parent)
    , step(scrollStep)
{
}

bool ZVMacPagedChart::atLeftStop() const
{
    return axisX->min() < 1;
}

bool ZVMacPagedChart::atRightStop() const
{
    const int last = lastSlot();
    return last >= 0 && axisX->max() > 6.0 * last + 5;
}

void ZVMacPagedChart::saveRange()
{
    if (isRangeSaved)
        return;
    savedMin = axisX->min();
    savedMax = axisX->max();
    isRangeSaved = true;
}

void ZVMacPagedChart::syncScrollBar()
{
    if (!axisX || !pagingBar)
        return;
    pagingBar->setValue(qMin(int(axisX->max() / 6), pagingBar->maximum()));
}

void ZVMacPagedChart::setTipItem(ZVChartToolTips* tip, const QPointF& anchor, const QString& text,
                                 const QPointF& offset, QAbstractSeries* series)
{
    if (!tip)
        return;
    tip->setText(text);
    tip->setAnchor(anchor);
    tip->setOffset(offset);
    tip->setSeries(series);
    tip->setZValue(11);
    if (!tipList.contains(tip))
        tipList.append(tip);
}

void ZVMacPagedChart::repaintWhole()
{
    viewport()->update();
}

void ZVMacPagedChart::placeTips()
{
    for (ZVChartToolTips* tip : qAsConst(tipList))
        tip->updateGeometry();
}

void ZVMacPagedChart::scrollBy(qreal dx)
{
    chart()->scroll(dx, 0);
    updateView();
}

void ZVMacPagedChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        lastPoint = QPointF(event->pos());
        isPressed = true;
    }
}

void ZVMacPagedChart::mouseMoveEvent(QMouseEvent* event)
{
    if (!isPressed)
        return;
    const int x = event->pos().x();
    const int dx = x - qRound(lastPoint.x());
    if (dx > 0 && atLeftStop())
        return;
    if (dx <= 0 && atRightStop())
        return;
    lastPoint.setX(x);
    saveRange();
    scrollBy(-dx);
}

void ZVMacPagedChart::mouseReleaseEvent(QMouseEvent* event)
{
    isPressed = false;
    if (event->button() == Qt::RightButton && isRangeSaved) {
        axisX->setRange(savedMin, savedMax);
        updateView();
    }
}

void ZVMacPagedChart::wheelEvent(QWheelEvent* event)
{
    const int ax = event->angleDelta().x();
    const int ay = event->angleDelta().y();
    // Up or right goes back, down or left forward. Both zero (the phases
    // of a touchpad gesture) or both set give no direction.
    const int delta = ax == 0 ? ay : (ay == 0 ? ax : 0);
    // A notch scrolls one step. Touchpads and fine wheels send parts of a
    // notch, many per second: each scrolls its part, so a swipe goes as far
    // as the notches it adds up to. No event scrolls more than one step,
    // which keeps a free-spinning wheel's burst near the stops.
    const qreal amount = step * qMin(qAbs(delta), 120) / 120.0;
    if (delta > 0 && !atLeftStop()) {
        saveRange();
        scrollBy(-amount);
    } else if (delta < 0 && !atRightStop()) {
        saveRange();
        scrollBy(amount);
    }
}

void ZVMacPagedChart::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left) {
        if (!atLeftStop())
            scrollBy(-step);
    } else if (event->key() == Qt::Key_Right) {
        if (!atRightStop())
            scrollBy(step);
    } else {
        QChartView::keyPressEvent(event);
    }
}

void ZVMacPagedChart::resizeEvent(QResizeEvent* event)
{
    if (scene()) {
        scene()->setSceneRect(0, 0, event->size().width(), event->size().height());
        chart()->resize(event->size());
        updateView();
    }
    QChartView::resizeEvent(event);
}
