// The four stacked columns. Column c spans x = 3c+1 .. 3c+2 of the bottom
// axis (0 to 13) and has a vertical axis of its own (0 to 105 percent). A
// redraw recomputes every share of the column from its totals with 64-bit
// arithmetic and stacks them by arrival with one running sum. Each column's
// name stands under it. Clearing hides the segments' series and labels and
// keeps them for the next day's keys: the scene grows only to the most keys
// a column has had, and a refresh builds no chart items.
#include "zvmacprocessabnareachart.h"

#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QScrollBar>

#include <cmath>
#include <QResizeEvent>
#include <QTimer>
#include <QTransform>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include "zvcharttooltips.h"
#include "zvmacchartsupport.h"

using namespace QtCharts;

namespace Ui {

class ZVMacProcessAbnAreaChart
{
public:
    void setupUi(QChartView* view)
    {
        if (view->objectName().isEmpty())
            view->setObjectName(QStringLiteral("ZVMacProcessAbnAreaChart"));
        view->resize(400, 300);
        retranslateUi(view);
    }
    void retranslateUi(QChartView* view)
    {
        view->setWindowTitle(QCoreApplication::translate("ZVMacProcessAbnAreaChart", "Form"));
    }
};

} // namespace Ui

namespace {

const int kAxisWidth = 13;

bool isTimeColumn(int c)
{
    return c == 1 || c == 3;
}

// Segments made ahead per column: a day's files (pieces, time), its stop
// reasons and alarm texts (occurrences), its stop reasons (time).
int spareTarget(int c)
{
    static const int targets[4] = {20, 20, 32, 14};
    return targets[c];
}

const int kSparePerTurn = 4;

// Room for a key label's name before it is shortened, in average
// characters, and the air between a label and the next column.
// The longest stop reason of the program's own (English: "Waiting for
// material") stands whole; only a long file name is shortened.
const int kNameChars = 22;
const double kLabelAir = 8;

// Chart width outside the plot before the chart has been laid out.
const double kOutsidePlot = 20;


} // namespace

QColor ZVMacProcessAbnAreaChart::paletteColour(int index)
{
    static const QRgb colours[14] = {0xff8080, 0xfbcf6c, 0x91cc75, 0x80ffff, 0x0080ff, 0xff80c0, 0xff80ff,
                                     0xff0000, 0x8080c0, 0xff00ff, 0xff8040, 0x8080ff, 0x808080, 0xc0c0c0};
    return QColor(colours[((index % 14) + 14) % 14]);
}

int ZVMacProcessAbnAreaChart::share(qint64 value, qint64 total)
{
    if (total == 0)
        return 2;
    const qint64 s = value * 100 / total;
    return s < 2 ? 2 : zvmac::clampToInt(s);
}

ZVMacProcessAbnAreaChart::ZVMacProcessAbnAreaChart(QWidget* parent)
    : QChartView(parent)
    , ui(new Ui::ZVMacProcessAbnAreaChart)
{
    for (int i = 0; i < 14; ++i)
        colorList.append(paletteColour(i));
    seriesNames << tr("加工个数") << tr("加工用时") << tr("异常个数") << tr("异常用时");
    ui->setupUi(this);
    setRenderHint(QPainter::Antialiasing);
    chart()->setTitle(tr("加工/异常/报警"));
    chart()->setAnimationOptions(QChart::AllAnimations);
    chart()->setBackgroundVisible(false);
    initChart();
    // The key labels fit the room between the columns, which is known
    // only once the chart has laid its plot out.
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        fitTotalsBand();
        for (int c = 0; c < seriesList.size(); ++c)
            placeKeyLabels(c);
        updateTips();
        // After the layout, which places the title when it is done.
        QTimer::singleShot(0, this, [this] { keepTitleInSight(); });
    });
    // A chart wider than its view scrolls; its title, centred over the
    // whole chart, would stand half out of sight ("Processin").
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { keepTitleInSight(); });
    // Every new series costs a chart item and a legend entry (made even
    // while the legend is hidden), about a millisecond each: a first day
    // with dozens of keys would keep the GUI thread for a long turn. The
    // segments a usual day needs are made ahead, a few per idle turn.
    m_spareTimer = new QTimer(this);
    m_spareTimer->setInterval(0);
    connect(m_spareTimer, &QTimer::timeout, this, &ZVMacProcessAbnAreaChart::makeSpareSegments);
    m_spareTimer->start();
    m_animationTimer = new QTimer(this);
    m_animationTimer->setSingleShot(true);
    // Turning them on again costs a few milliseconds per dozen series: a
    // moment after the load's turns, not among them.
    m_animationTimer->setInterval(300);
    connect(m_animationTimer, &QTimer::timeout, this, &ZVMacProcessAbnAreaChart::releaseAnimations);
}

ZVMacProcessAbnAreaChart::~ZVMacProcessAbnAreaChart()
{
    for (SeriesData& s : seriesList)
        qDeleteAll(s.buckets); // series and labels go with the chart
    delete ui;
}

void ZVMacProcessAbnAreaChart::initChart()
{
    QChart* c = chart();
    c->legend()->hide();
    // Room under the columns for their names.
    c->setMargins(QMargins(10, 10, 10, 28));
    axisX = new QValueAxis;
    // One unit more than the columns need, so the last column's labels
    // have as much room as the others'.
    axisX->setRange(0, kAxisWidth);
    c->addAxis(axisX, Qt::AlignBottom);
    axisX->hide();
    for (int i = 0; i < 4; ++i) {
        auto* axis = new QValueAxis;
        c->addAxis(axis, Qt::AlignLeft);
        axis->hide();
        axis->setRange(0, 105);
        axisYList.append(axis);
    }
    for (int i = 0; i < 4; ++i) {
        SeriesData s;
        s.totalTip = new ZVChartToolTips(c);
        s.nameTip = new ZVChartToolTips(c);
        seriesList.append(s);
    }
    zvmac::followPageText(chart(), palette().color(QPalette::WindowText));
}

void ZVMacProcessAbnAreaChart::retranslate()
{
    ui->retranslateUi(this);
    chart()->setTitle(tr("加工/异常/报警"));
    seriesNames = QStringList() << tr("加工个数") << tr("加工用时") << tr("异常个数") << tr("异常用时");
    for (int c = 0; c < seriesList.size(); ++c)
        if (!seriesList.at(c).nameTip->text().isEmpty())
            seriesList[c].nameTip->setText(seriesNames.at(c));
    updateTips();
    fitToRoom();
    // The new title is placed by the chart's next layout.
    QTimer::singleShot(0, this, [this] { keepTitleInSight(); });
}

void ZVMacProcessAbnAreaChart::addSeriesValue(int seriesIndex, const QString& key, int value)
{
    releaseAnimations();
    redrawSeries(addValue(seriesIndex, key, value));
}

void ZVMacProcessAbnAreaChart::addSeriesValues(int seriesIndex, const QVector<QPair<QString, int>>& values)
{
    if (values.isEmpty())
        return;
    if (values.size() == 1 && !m_animationsHeld) {
        // A single pushed value animates like any other; one that comes
        // with a day's other answers does not.
        addSeriesValue(seriesIndex, values.first().first, values.first().second);
        return;
    }
    holdAnimations();
    int c = 0;
    for (const QPair<QString, int>& v : values)
        c = addValue(seriesIndex, v.first, v.second);
    redrawSeries(c);
}

bool ZVMacProcessAbnAreaChart::renameKey(int seriesIndex, const QString& from, const QString& to)
{
    const int c = ((seriesIndex % 4) + 4) % 4;
    SeriesData& s = seriesList[c];
    if (from == to || !s.bucketMap.contains(from) || s.bucketMap.contains(to))
        return false;
    s.bucketMap.insert(to, s.bucketMap.take(from));
    redrawSeries(c);
    return true;
}

int ZVMacProcessAbnAreaChart::addValue(int seriesIndex, const QString& key, int value)
{
    const int c = ((seriesIndex % 4) + 4) % 4;
    SeriesData& s = seriesList[c];
    SeriesBucket* b = s.bucketMap.value(key, nullptr);
    if (!b) {
        const int index = s.bucketMap.size();
        // A segment made ahead or left by an earlier day has the same
        // place and colour as a new one.
        b = index < s.buckets.size() ? s.buckets.at(index) : makeBucket(c);
        b->areaSeries->show();
        // The column's name, under the column.
        s.nameTip->setText(seriesNames.at(c));
        s.nameTip->setAnchor(QPointF(3 * c + 1, 0));
        s.nameTip->setOffset(QPointF(-8, 2));
        s.nameTip->setSeries(b->areaSeries);
        s.nameTip->setZValue(11);
        while (s.values.size() <= b->index)
            s.values.append(0);
        s.bucketMap.insert(key, b);
    }
    s.total = zvmac::saturatingAdd(s.total, value);
    s.values[b->index] = zvmac::saturatingAdd(s.values.at(b->index), value);
    return c;
}

SeriesBucket* ZVMacProcessAbnAreaChart::makeBucket(int c)
{
    SeriesData& s = seriesList[c];
    auto* b = new SeriesBucket;
    b->index = s.buckets.size();
    b->upperSeries = new QLineSeries(this);
    b->lowerSeries = new QLineSeries(this);
    const QColor colour = colorList.at(b->index % 14);
    b->tip = new ZVChartToolTips(chart());
    b->tip->setTextColor(colour);
    b->tip->hide();
    b->areaSeries = new QAreaSeries(b->upperSeries, b->lowerSeries);
    // Hidden until a key takes it; a hidden series draws nothing.
    b->areaSeries->hide();
    chart()->addSeries(b->areaSeries);
    b->areaSeries->setColor(colour);
    b->areaSeries->setBorderColor(colour);
    b->areaSeries->attachAxis(axisX);
    b->areaSeries->attachAxis(axisYList.at(c));
    b->tip->setAnchor(QPointF(3 * c + 0.5, 0));
    b->tip->setOffset(QPointF(20, 0));
    b->tip->setSeries(b->areaSeries);
    b->tip->setZValue(11);
    s.buckets.append(b);
    return b;
}

void ZVMacProcessAbnAreaChart::makeSpareSegments()
{
    // A few per turn, column by column, so no turn waits long.
    holdAnimations();
    int made = 0;
    for (int c = 0; c < seriesList.size() && made < kSparePerTurn; ++c)
        while (seriesList.at(c).buckets.size() < spareTarget(c) && made < kSparePerTurn) {
            makeBucket(c);
            ++made;
        }
    if (made == 0)
        m_spareTimer->stop();
}

void ZVMacProcessAbnAreaChart::redrawSeries(int c)
{
    SeriesData& s = seriesList[c];
    if (s.total == 0)
        return;
    // Bottom of every segment: the shares of the ones that came before it.
    QVector<qint64> base(s.values.size() + 1, 0);
    for (int j = 0; j < s.values.size(); ++j)
        base[j + 1] = base.at(j) + share(s.values.at(j), s.total);
    const double left = 3 * c + 1;
    const double right = 3 * c + 2;
    for (auto it = s.bucketMap.cbegin(); it != s.bucketMap.cend(); ++it) {
        SeriesBucket* b = it.value();
        const int i = b->index;
        const double bottom = double(base.at(i));
        const double top = double(base.at(i + 1));
        b->upperSeries->replace(QList<QPointF>{{left, bottom}, {left, top}, {right, top}, {right, bottom}});
        b->lowerSeries->replace(QList<QPointF>{{left, bottom}, {right, bottom}});
        s.totalTip->setText(isTimeColumn(c) ? zvmac::timeOfDay(s.total) : QString::number(s.total));
        s.totalTip->setSeries(b->areaSeries);
        s.totalTip->setZValue(11);
    }
    // A column of many small keys stacks past 105 (each share is at least
    // 2): the axes then reach higher, so every column stays whole below
    // the totals.
    double stackTop = 105;
    for (const SeriesData& column : qAsConst(seriesList)) {
        qint64 sum = 0;
        if (column.total != 0)
            for (int v : column.values)
                sum += share(v, column.total);
        stackTop = qMax(stackTop, double(sum));
    }
    m_stackTop = stackTop;
    fitTotalsBand();
    placeKeyLabels(c);
    updateTips();
    fitToRoom();
}

void ZVMacProcessAbnAreaChart::placeKeyLabels(int c)
{
    const SeriesData& s = seriesList.at(c);
    const int count = s.bucketMap.size();
    if (count == 0 || s.total == 0)
        return;
    // The labels rise from the column's foot in arrival order, in the gap
    // to the next column (the last one: to the chart's edge). Where the
    // list would run past the top, time labels go on one line and the
    // lines close up; names too wide for the gap are shortened, the value
    // always stays whole. Before the chart has been laid out there is no
    // room to go by.
    const QRectF plot = chart()->plotArea();
    const bool laidOut = plot.width() > 1 && plot.height() > 1;
    const double unit = plot.width() / kAxisWidth;
    const double gap = c == 3 ? (kAxisWidth - 11) * unit + (chart()->size().width() - plot.right()) : 2 * unit;
    const double width = gap - kLabelAir; // the label's own padding and a little air
    // Up to the 105 of the columns; above lies the totals' band.
    const double height = plot.height() * m_stackTop / m_axisTop;
    const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
    const bool timeColumn = isTimeColumn(c);
    const bool twoLines = twoLineLabels(c);
    auto fitted = [&](const QString& name, const QString& rest) {
        if (!laidOut)
            return name;
        return metrics.elidedText(name, Qt::ElideRight, qMax(0.0, width - metrics.horizontalAdvance(rest)));
    };
    // The texts first: a name in a fallback font may make its label taller
    // than the usual step.
    double tallest = 0;
    for (auto it = s.bucketMap.cbegin(); it != s.bucketMap.cend(); ++it) {
        SeriesBucket* b = it.value();
        const int value = s.values.at(b->index);
        QString text;
        if (!timeColumn) {
            const QString rest = QStringLiteral("(%1)").arg(value);
            // One arg() call: a file named "50%1.dst" keeps its name.
            text = tr("%1(%2)").arg(fitted(it.key(), rest), QString::number(value));
        } else if (twoLines) {
            text = tr("%1\n%2").arg(fitted(it.key(), QString()), zvmac::timeOfDay(value));
        } else {
            const QString time = zvmac::timeOfDay(value);
            text = tr("%1 %2").arg(fitted(it.key(), QLatin1Char(' ') + time), time);
        }
        b->tip->setText(text);
        tallest = qMax(tallest, b->tip->textRect().height() + 1);
    }
    double step = qMax(twoLines ? 40.0 : 20.0, tallest);
    if (laidOut && count * step > height)
        step = qMax(tallest, height / count);
    for (SeriesBucket* b : s.bucketMap) {
        b->tip->setAnchor(QPointF(3 * c + 2, 0));
        b->tip->setOffset(QPointF(0, -(b->index + 1.0) * step));
        b->tip->setSeries(b->areaSeries);
        b->tip->setZValue(11);
        if (!tipList.contains(b->tip))
            tipList.append(b->tip);
    }
}

namespace {

// The room a two-line key label takes: 40 pixels, or more where a
// fallback font for Chinese names makes the lines taller.
double twoLineStep()
{
    static const double step = [] {
        const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
        const QString lines = QStringLiteral("Ag\u56fd\n00:00:00");
        return qMax(40.0, metrics.boundingRect(QRectF(0, 0, 150, 150), Qt::AlignLeft, lines).height() + 1);
    }();
    return step;
}

} // namespace

bool ZVMacProcessAbnAreaChart::twoLineLabels(int c) const
{
    const QRectF plot = chart()->plotArea();
    const bool laidOut = plot.width() > 1 && plot.height() > 1;
    return isTimeColumn(c)
        && (!laidOut || seriesList.at(c).bucketMap.size() * twoLineStep() <= plot.height() * m_stackTop / m_axisTop);
}

void ZVMacProcessAbnAreaChart::fitTotalsBand()
{
    // The columns' axes reach past the highest column by a band one label
    // high, where the totals stand: above every column and below the
    // chart's title.
    const double plot = chart()->plotArea().height();
    const double band = QFontMetricsF(ZVChartToolTips::defaultFont()).height() + 7; // padding and air
    const double top = plot > 3 * band ? m_stackTop * plot / (plot - band) : m_stackTop;
    if (qAbs(top - m_axisTop) >= 0.01) {
        m_axisTop = top;
        for (QValueAxis* axis : qAsConst(axisYList))
            axis->setRange(0, top);
    }
    // Hanging from the plot's top edge.
    for (int c = 0; c < seriesList.size(); ++c) {
        ZVChartToolTips* total = seriesList.at(c).totalTip;
        total->setAnchor(QPointF(3 * c + 0.5, m_axisTop));
        total->setOffset(QPointF(c == 2 ? 45 : 20, -4));
    }
}

int ZVMacProcessAbnAreaChart::neededWidth() const
{
    const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
    const double nameRoom = kNameChars * metrics.averageCharWidth();
    auto nameWidth = [&](const QString& name) { return qMin(nameRoom, metrics.horizontalAdvance(name)); };
    const QRectF plot = chart()->plotArea();
    const bool laidOut = plot.width() > 1 && plot.height() > 1;
    const double outside = laidOut ? chart()->size().width() - plot.width() : kOutsidePlot;
    const double rightOfPlot = laidOut ? chart()->size().width() - plot.right() : kOutsidePlot / 2;
    // In units of the bottom axis: a column is one unit wide and its key
    // labels have the two units up to the next column (the last one: up to
    // the chart's edge); its name stands under it and its total above it,
    // each within the column's three units.
    double unit = 0;
    for (int c = 0; c < seriesList.size(); ++c) {
        const SeriesData& s = seriesList.at(c);
        if (s.bucketMap.isEmpty())
            continue;
        unit = qMax(unit, (metrics.horizontalAdvance(seriesNames.at(c)) + 2 * kLabelAir) / 3);
        // The total starts 20 pixels (column 2: 45) right of the column's
        // left half unit; the next total starts 20 pixels into its own.
        const QString total = isTimeColumn(c) ? zvmac::timeOfDay(s.total) : QString::number(s.total);
        unit = qMax(unit, (metrics.horizontalAdvance(total) + (c == 2 ? 25 : 0) + 2 * kLabelAir) / 3);
        if (s.total == 0)
            continue;
        const bool twoLines = twoLineLabels(c);
        double widest = 0;
        for (auto it = s.bucketMap.cbegin(); it != s.bucketMap.cend(); ++it) {
            const int value = s.values.at(it.value()->index);
            double w = 0;
            if (!isTimeColumn(c))
                w = nameWidth(it.key()) + metrics.horizontalAdvance(QStringLiteral("(%1)").arg(value));
            else if (twoLines)
                w = qMax(nameWidth(it.key()), metrics.horizontalAdvance(zvmac::timeOfDay(value)));
            else
                w = nameWidth(it.key()) + metrics.horizontalAdvance(QLatin1Char(' ') + zvmac::timeOfDay(value));
            widest = qMax(widest, w + 2); // rounding in the chart's layout
        }
        if (c == 3)
            // Up to the chart's edge: two units and what lies right of the plot.
            unit = qMax(unit, (widest + kLabelAir - rightOfPlot) / (kAxisWidth - 11));
        else
            unit = qMax(unit, (widest + kLabelAir) / 2);
    }
    // The title stands whole above the columns too (in English it is the
    // widest text of an empty day): the chart's margins and a little air
    // on each side of it.
    const QMargins margins = chart()->margins();
    const double title = QFontMetricsF(chart()->titleFont()).horizontalAdvance(chart()->title()) + margins.left()
        + margins.right() + 2 * kLabelAir;
    return int(std::ceil(qMax(unit * kAxisWidth + outside, title)));
}

void ZVMacProcessAbnAreaChart::fitToRoom()
{
    // A hidden view has no size of its own yet; it fits when shown.
    if (!scene() || !isVisible())
        return;
    const int need = neededWidth();
    const bool scroll = need > width();
    const Qt::ScrollBarPolicy policy = scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
    // From the view's own size: the viewport follows a new scroll bar
    // policy only in a later layout.
    const QRect inside = contentsRect();
    const int bar = scroll ? horizontalScrollBar()->sizeHint().height() : 0;
    const QSize room(qMax(inside.width(), need), inside.height() - bar);
    if (chart()->size().toSize() != room)
        chart()->resize(room);
    const QRectF rect(QPointF(0, 0), QSizeF(room));
    // The base class sets the view's rectangle on each resize but not the
    // scene's: each is checked on its own, or the scene keeps an older size.
    if (scene()->sceneRect() != rect)
        scene()->setSceneRect(rect);
    if (sceneRect() != rect)
        setSceneRect(rect);
}

void ZVMacProcessAbnAreaChart::updateTips()
{
    for (ZVChartToolTips* tip : qAsConst(tipList))
        tip->updateGeometry();
    for (const SeriesData& s : qAsConst(seriesList)) {
        if (s.totalTip)
            s.totalTip->updateGeometry();
        if (s.nameTip)
            s.nameTip->updateGeometry();
    }
}

void ZVMacProcessAbnAreaChart::holdAnimations()
{
    if (!m_animationsHeld) {
        chart()->setAnimationOptions(QChart::NoAnimation);
        m_animationsHeld = true;
    }
    m_animationTimer->start();
}

void ZVMacProcessAbnAreaChart::releaseAnimations()
{
    m_animationTimer->stop();
    if (m_animationsHeld) {
        m_animationsHeld = false;
        chart()->setAnimationOptions(QChart::AllAnimations);
    }
}

void ZVMacProcessAbnAreaChart::clearChart()
{
    holdAnimations();
    for (int c = 0; c < seriesList.size(); ++c) {
        SeriesData& s = seriesList[c];
        s.total = 0;
        for (SeriesBucket* b : qAsConst(s.bucketMap)) {
            b->areaSeries->hide();
            b->upperSeries->clear();
            b->lowerSeries->clear();
            tipList.removeOne(b->tip);
            b->tip->setText(QString());
            b->tip->hide();
        }
        s.bucketMap.clear();
        s.values.clear();
        s.totalTip->setText(QString());
        s.nameTip->setText(QString());
        s.nameTip->setSeries(nullptr);
        s.totalTip->setSeries(nullptr);
        s.totalTip->hide();
        s.nameTip->hide();
    }
    tipList.clear(); // every placed label belonged to a segment
    m_stackTop = 105;
    fitTotalsBand();
    fitToRoom();
}

void ZVMacProcessAbnAreaChart::resizeEvent(QResizeEvent* event)
{
    // The base class makes the chart as big as the view; the chart may
    // need to be wider.
    QChartView::resizeEvent(event);
    refit();
}

void ZVMacProcessAbnAreaChart::showEvent(QShowEvent* event)
{
    // A view that was resized while hidden (its page detached and docked
    // again) did not fit then: its chart and labels still have the size
    // they were last placed for.
    QChartView::showEvent(event);
    refit();
}

void ZVMacProcessAbnAreaChart::keepTitleInSight()
{
    if (!scene() || chart()->title().isEmpty())
        return;
    // The chart keeps its title item to itself: the text item that reads
    // the title.
    QGraphicsTextItem* title = nullptr;
    for (QGraphicsItem* item : scene()->items()) {
        auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
        if (text && text->toPlainText() == chart()->title()) {
            title = text;
            break;
        }
    }
    if (!title)
        return;
    // Centred over the part of the chart in sight, within the chart.
    const double width = title->sceneBoundingRect().width();
    const double seen = viewport()->width();
    const double left = mapToScene(QPoint(0, 0)).x();
    const double x = qBound(0.0, left + (seen - width) / 2, qMax(0.0, chart()->size().width() - width));
    // A shift of its own: the chart's layout sets the title's position
    // again whenever it runs, but leaves a transformation alone.
    const double placed = title->sceneBoundingRect().left() - title->transform().dx();
    title->setTransform(QTransform::fromTranslate(x - placed, 0));
}

void ZVMacProcessAbnAreaChart::refit()
{
    if (!scene())
        return;
    fitToRoom();
    // The labels go by the plot's width; a chart whose size did not change
    // announces no new plot, and labels shortened for a narrower one would
    // stay so.
    fitTotalsBand();
    for (int c = 0; c < seriesList.size(); ++c)
        placeKeyLabels(c);
    updateTips();
    keepTitleInSight();
}
