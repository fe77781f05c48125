// The run-time timeline. Period i owns the slot 6i .. 6i+6 of the bottom
// axis, its bar spans 6i+1 .. 6i+4; a redraw (drawRange) runs only when the
// window of slots changes.
#include "zvmacruntime.h"

#include <QFontMetricsF>
#include <QtMath>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "zvcharttooltips.h"
#include "zvmacchartsupport.h"

using namespace QtCharts;

namespace Ui {

// Plain holder of the form's pointers. The widgets it creates are children of the view, so
// deleting this object leaves their destruction to the view.
class ZVMacRuntime
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QScrollBar* horizontalScrollBar = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QChartView* view)
    {
        if (view->objectName().isEmpty())
            view->setObjectName(QStringLiteral("ZVMacRuntime"));
        view->resize(400, 300);
        verticalLayout = new QVBoxLayout(view);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalScrollBar = new QScrollBar(Qt::Horizontal, view);
        horizontalScrollBar->setObjectName(QStringLiteral("horizontalScrollBar"));
        // The bar goes in ahead of the expanding spacer, which takes the remaining height and so
        // keeps the bar at the view's top edge.
        verticalLayout->addWidget(horizontalScrollBar);
        verticalSpacer = new QSpacerItem(20, 274, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(view);
    }
    void retranslateUi(QChartView* view)
    {
        view->setWindowTitle(QCoreApplication::translate("ZVMacRuntime", "Form"));
    }
};

} // namespace Ui

ZVMacRuntime::ZVMacRuntime(QWidget* parent)
    : ZVMacPagedChart(50, parent)
    , ui(new Ui::ZVMacRuntime)
{
    // setupUi comes first: pagingBar and initChart both use the scroll bar it makes.
    ui->setupUi(this);
    pagingBar = ui->horizontalScrollBar;
    setRenderHint(QPainter::Antialiasing);
    initChart();
}

ZVMacRuntime::~ZVMacRuntime()
{
    qDeleteAll(runtimeList); // the labels go with the chart
    delete ui;
}

void ZVMacRuntime::initChart()
{
    QChart* c = chart();
    c->setTitle(tr("运行时长"));
    c->legend()->hide();
    c->setBackgroundVisible(false);
    axisX = new QValueAxis;
    axisX->hide();
    c->addAxis(axisX, Qt::AlignBottom);
    connect(axisX, &QValueAxis::rangeChanged, this, &ZVMacRuntime::repaintWhole);
    ui->horizontalScrollBar->setMinimum(0);
    ui->horizontalScrollBar->hide();
    axisY = new QValueAxis;
    axisY->setRange(0, plainMax);
    c->addAxis(axisY, Qt::AlignLeft);
    axisY->hide();
    // The area series does not own its two outlines, so they get the view as parent, while
    // addSeries hands the area itself to the chart. The axes and the area must be in the chart
    // before attachAxis can link them.
    upperSeries = new QLineSeries(this);
    lowerSeries = new QLineSeries(this);
    areaSeries = new QAreaSeries(upperSeries, lowerSeries);
    areaSeries->setColor(QColor(0x54, 0x70, 0xc6));
    c->addSeries(areaSeries);
    areaSeries->attachAxis(axisX);
    areaSeries->attachAxis(axisY);
    // actionTriggered reports what the user does to the bar, not setValue, so the setValue in
    // setRuntimeData does not page the view a second time.
    connect(ui->horizontalScrollBar, &QAbstractSlider::actionTriggered, this, &ZVMacRuntime::scrollBarAction);
    // Read before the connection below lets placeTips change the margin. The extra line is added
    // to this figure, not to the current margin, so repeated passes do not pile up.
    m_plainBottomMargin = c->margins().bottom();
    // A second row of times changes the plot's height: the labels follow.
    connect(c, &QChart::plotAreaChanged, this, [this] { placeTips(); });
    zvmac::followPageText(chart(), palette().color(QPalette::WindowText));
}

void ZVMacRuntime::retranslate()
{
    ui->retranslateUi(this);
    chart()->setTitle(tr("运行时长"));
}

// Merges periods by their start text: a new key is appended, a known one gets a new end and
// duration. An item's index is its position in runtimeList; runtimeIndexMap, the scroll bar and
// drawRange rely on that, so items must not be removed or reordered singly.
void ZVMacRuntime::setRuntimeData(const QMap<QString, int>& mapRuntime)
{
    for (auto it = mapRuntime.cbegin(); it != mapRuntime.cend(); ++it) {
        const int seconds = it.value();
        const int known = runtimeIndexMap.value(it.key(), -1);
        RuntimeItem* item;
        if (known < 0) {
            item = new RuntimeItem;
            item->startTime = zvmac::wallTime(it.key());
            item->index = runtimeList.size();
            runtimeIndexMap.insert(it.key(), item->index);
            runtimeList.append(item);
        } else {
            item = runtimeList.at(known);
        }
        item->endTime = item->startTime.addSecs(seconds);
        item->seconds = seconds;
        if (!item->startTip)
            item->startTip = new ZVChartToolTips(chart());
        if (!item->endTip)
            item->endTip = new ZVChartToolTips(chart());
        if (!item->durationTip)
            item->durationTip = new ZVChartToolTips(chart());
    }
    // drawRange computes a last of at least 1 for the ranges set here, so this pair makes it run
    // even when the window stays the same, as when a known period has grown.
    drawnFirst = drawnLast = 0;
    if (runtimeList.isEmpty())
        return; // no period to page to: the view stays as it is
    const int last = runtimeList.last()->index;
    // The maximum goes first because setValue clamps to it. The range is 17 units wide and stops
    // one short of the last slot's end: with last = 9 it is 42 to 59, showing slots 7 to 9. With
    // fewer than three periods it begins below 0.
    ui->horizontalScrollBar->setMaximum(last);
    ui->horizontalScrollBar->setValue(last);
    axisX->setRange(6.0 * last - 12, 6.0 * last + 5);
    updateView();
}

int ZVMacRuntime::lastSlot() const
{
    return runtimeList.isEmpty() ? -1 : runtimeList.last()->index;
}

void ZVMacRuntime::updateView()
{
    syncScrollBar();
    placeTips();
    if (axisX)
        drawRange(axisX->min(), axisX->max());
}

namespace {

// Where a time under a bar's edge stands, from the edge's foot.
const QPointF kFootOffset(-25, -5);

// The chart keeps its title item to itself: it is the visible text item
// above the plot area (the axes, and so their labels, are hidden).
QRectF titleBox(QChart* chart)
{
    if (chart->title().isEmpty() || !chart->scene())
        return QRectF();
    const QRectF plot = chart->mapRectToScene(chart->plotArea());
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible())
            continue;
        const QRectF box = text->sceneBoundingRect();
        // Mapped to the chart's coordinates, in which maxClearOfTitle also gets the labels' boxes.
        if (box.center().y() < plot.top())
            return chart->mapRectFromScene(box);
    }
    return QRectF();
}

} // namespace

// Measures the labels where they stand, so they must have been placed first. The search starts
// from plainMax, so a raised top falls back once no visible duration lies under the title;
// otherwise the largest top asked for wins.
double ZVMacRuntime::maxClearOfTitle()
{
    const QRectF title = titleBox(chart());
    const QRectF plot = chart()->plotArea();
    double top = plainMax;
    if (title.isNull() || plot.height() <= 0)
        return top;
    for (const RuntimeItem* r : qAsConst(runtimeList)) {
        ZVChartToolTips* tip = r->durationTip;
        if (!tip || !tip->isVisible() || r->seconds <= 0)
            continue;
        const QRectF box = tip->mapRectToParent(tip->textRect());
        if (box.right() <= title.left() || box.left() >= title.right())
            continue;
        // The figure's top lies a fixed distance from the bar's top; the
        // bar's top is plot bottom - height * seconds / axis top.
        const double lift = chart()->mapToPosition(tip->anchor(), tip->series()).y() - box.top();
        const double room = plot.bottom() - lift - (title.bottom() + 1);
        if (room <= 0)
            continue; // too low a chart to clear it: leave the plain axis
        // Example: plot from 40 to 240, title bottom 35, lift 30 and 3600 seconds give room = 240
        // - 30 - 36 = 174 and a top of 200 * 3600 / 174, about 4138. The bar is then 174 high and
        // its label starts at 36.
        top = qMax(top, plot.height() * r->seconds / room);
    }
    return top;
}

void ZVMacRuntime::placeTips()
{
    ZVMacPagedChart::placeTips();
    // The top is 0 when drawRange found no period. A changed top moves the bars' upper ends, so
    // the labels are placed again before their boxes are measured below.
    if (axisY && axisY->max() > 0) {
        const double top = maxClearOfTitle();
        if (top != axisY->max()) {
            axisY->setMax(top);
            ZVMacPagedChart::placeTips();
        }
    }
    // Under bars too narrow for both times side by side, the end times
    // stand a line lower than the start times, and the chart keeps room
    // for that line under its plot: every bar keeps its start and its end
    // (the last bar's end is the day's end, which a user looks for).
    const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
    const double air = metrics.horizontalAdvance(QLatin1Char(' '));
    bool staggered = false;
    for (const RuntimeItem* r : qAsConst(runtimeList)) {
        if (!r->startTip || !r->endTip)
            continue;
        const QRectF start = r->startTip->mapRectToScene(r->startTip->textRect());
        const QRectF end = r->endTip->mapRectToScene(r->endTip->textRect());
        // Compares horizontal positions alone, which lowering the end times does not alter, so a
        // staggered layout does not flip back on the next pass. One tight bar is enough, as all
        // bars share one layout.
        if (r->startTip->isVisible() && r->endTip->isVisible() && end.left() < start.right() + air) {
            staggered = true;
            break;
        }
    }
    // A label's box is its text's whole pixels high.
    const int line = qCeil(metrics.height()) + 1;
    const QPointF endOffset = staggered ? kFootOffset + QPointF(0, line) : kFootOffset;
    QMargins margins = chart()->margins();
    const int bottom = m_plainBottomMargin + (staggered ? line : 0);
    // A new margin changes the plot area, which can call this method again through
    // plotAreaChanged; the comparison stops that from going round in circles.
    if (margins.bottom() != bottom) {
        margins.setBottom(bottom);
        chart()->setMargins(margins);
    }
    QList<ZVChartToolTips*> starts, ends, tops;
    for (const RuntimeItem* r : qAsConst(runtimeList)) {
        if (r->endTip && r->endTip->offset() != endOffset) {
            r->endTip->setOffset(endOffset);
            r->endTip->updateGeometry();
        }
        starts << r->startTip;
        ends << r->endTip;
        tops << r->durationTip;
    }
    // Labels of a row that would still meet (a chart a few dozen pixels
    // wide) are left out, from the second on.
    QList<QList<ZVChartToolTips*>> rows{tops};
    // The loop below needs its rows from left to right, so times sharing one line are interleaved:
    // start, end, start, end.
    if (staggered)
        rows << starts << ends;
    else {
        QList<ZVChartToolTips*> feet;
        for (int i = 0; i < starts.size(); ++i)
            feet << starts.at(i) << ends.at(i);
        rows << feet;
    }
    for (const QList<ZVChartToolTips*>& row : qAsConst(rows)) {
        QRectF last;
        for (ZVChartToolTips* tip : row) {
            if (!tip || !tip->isVisible())
                continue;
            const QRectF box = tip->mapRectToScene(tip->textRect());
            // Example: after a kept label ending at 60, one starting at 61 is hidden and one at 62
            // stays. A hidden label does not become last, so it cannot push out its neighbour.
            if (!last.isNull() && box.left() < last.right() + 2) {
                tip->hide();
                continue;
            }
            last = box;
        }
    }
}

// Draws from two slots before the window up to last, cut to the list. For 42 to 59 with ten
// periods, first is 7 and last is 10, so periods 5 to 9 are drawn. An empty list gives to = -1 and
// clears the bars.
void ZVMacRuntime::drawRange(double min, double max)
{
    const int first = int(min / 6);
    const int last = int(max / 6) + 1;
    if (first == drawnFirst && last == drawnLast)
        return;
    const int from = qMax(first, 2) - 2;
    const int to = last < runtimeList.size() ? last : runtimeList.size() - 1;
    drawnFirst = first;
    drawnLast = last;

    QList<QPointF> upper, lower;
    if (to < from) {
        plainMax = 0;
        axisY->setMax(0);
    } else {
        // 0 means no period seen yet. The top moves only when a bar passes it: 3600 then 3650
        // leaves 3700, while a following 3750 makes it 3850. 64 bits keep the added 100 from
        // overflowing.
        qint64 m = 0;
        for (int i = from; i <= to; ++i) {
            const qint64 s = runtimeList.at(i)->seconds;
            if (m == 0)
                m = s + 100;
            if (s > m)
                m = s + 100;
        }
        plainMax = double(zvmac::clampToInt(m));
        axisY->setMax(plainMax);
        const QString plain = tr("%1");
        const QString overDay = tr("%1(+%2)");
        for (int i = from; i <= to; ++i) {
            RuntimeItem* r = runtimeList.at(i);
            const double x0 = 6.0 * r->index + 1;
            const double x1 = x0 + 3;
            const int s = r->seconds;
            // The outline drops to 0 at both edges and runs along 0 to the next bar, so one area
            // series shows separate bars.
            upper << QPointF(x0, 0) << QPointF(x0, s) << QPointF(x1, s) << QPointF(x1, 0);
            lower << QPointF(x0, 0) << QPointF(x1, 0);
            const QString hms = QStringLiteral("HH:mm:ss");
            setTipItem(r->startTip, QPointF(x0, 0), plain.arg(QLocale::c().toString(r->startTime, hms)),
                       kFootOffset, areaSeries);
            setTipItem(r->endTip, QPointF(x1, 0), plain.arg(QLocale::c().toString(r->endTime, hms)), kFootOffset,
                       areaSeries);
            setTipItem(r->durationTip, QPointF(x0 + 1.5, s), zvmac::runTimeText(s, overDay), QPointF(-30, -15),
                       areaSeries);
        }
    }
    // Three slots fill the view, so paging starts with the fourth period.
    if (runtimeList.size() > 3)
        ui->horizontalScrollBar->show();
    upperSeries->replace(upper);
    lowerSeries->replace(lower);
    placeTips();
}

void ZVMacRuntime::scrollBarAction(int value)
{
    switch (value) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderMove:
        // While actionTriggered is being handled, sliderPosition already holds the new place but
        // value() still the old one.
        scrollBarValueChanged(ui->horizontalScrollBar->sliderPosition());
        break;
    default:
        break;
    }
}

// Puts the period at this position last in the view, keeping the width: 5 gives 18 to 35, slots 3
// to 5. Up to 2 the view stays at the start, as fewer than three slots would lie to the left.
void ZVMacRuntime::scrollBarValueChanged(int value)
{
    const double w = axisX->max() - axisX->min();
    if (value <= 2) {
        axisX->setRange(0, w);
        drawRange(0, w);
        return;
    }
    if (value >= runtimeList.size())
        return; // no period at that position
    const double e = 6.0 * runtimeList.at(value)->index + 5;
    axisX->setRange(e - w, e);
    drawRange(e - w, e);
}

// Deletes the labels along with their periods and empties the lists and the key map together, so
// no index or pointer outlives its item. The reset window lets the next data draw afresh.
void ZVMacRuntime::clearChart()
{
    for (RuntimeItem* r : qAsConst(runtimeList)) {
        delete r->startTip;
        delete r->endTip;
        delete r->durationTip;
        delete r;
    }
    runtimeList.clear();
    tipList.clear();
    upperSeries->clear();
    lowerSeries->clear();
    drawnFirst = drawnLast = 0;
    runtimeIndexMap.clear();
    ui->horizontalScrollBar->hide();
    repaintWhole();
}
