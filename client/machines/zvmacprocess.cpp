// The processing timeline. Record i stands at x = 6i+1 .. 6i+4 of the
// bottom axis; a window rebuild (axisXRangeChanged) runs only when the
// window's first or last record number changes and then builds points and
// labels for the records from two before the window to its end.
#include "zvmacprocess.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

#include "zvcharttooltips.h"
#include "zvmacchartsupport.h"

using namespace QtCharts;

namespace Ui {

class ZVMacProcess
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QScrollBar* horizontalScrollBar = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QChartView* view)
    {
        if (view->objectName().isEmpty())
            view->setObjectName(QStringLiteral("ZVMacProcess"));
        view->resize(400, 300);
        verticalLayout = new QVBoxLayout(view);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalScrollBar = new QScrollBar(Qt::Horizontal, view);
        horizontalScrollBar->setObjectName(QStringLiteral("horizontalScrollBar"));
        verticalLayout->addWidget(horizontalScrollBar);
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        retranslateUi(view);
    }
    void retranslateUi(QChartView* view)
    {
        view->setWindowTitle(QCoreApplication::translate("ZVMacProcess", "Form"));
    }
};

} // namespace Ui

ZVMacProcess::ZVMacProcess(QWidget* parent)
    : ZVMacPagedChart(100, parent)
    , ui(new Ui::ZVMacProcess)
{
    ui->setupUi(this);
    pagingBar = ui->horizontalScrollBar;
    setRenderHint(QPainter::Antialiasing);
    initChart();
}

ZVMacProcess::~ZVMacProcess()
{
    // The records go with their blocks, the labels with the chart.
    delete ui;
}

void ZVMacProcess::initChart()
{
    QChart* c = chart();
    c->setTitle(tr("加工详情"));
    c->legend()->hide();
    c->setBackgroundVisible(false);
    const QFont font(QStringLiteral("Cambria"), 10, 75);

    axisX = new QValueAxis;
    axisX->hide();
    axisX->setLabelsFont(font);
    c->addAxis(axisX, Qt::AlignBottom);
    connect(axisX, &QValueAxis::rangeChanged, this, &ZVMacProcess::repaintWhole);
    ui->horizontalScrollBar->setMinimum(0);

    axisY = new QValueAxis;
    axisY->setGridLineVisible(false);
    axisY->setLabelsFont(font);
    axisY->hide();
    axisY->setRange(0, 10);
    c->addAxis(axisY, Qt::AlignLeft);

    axisY2 = new QValueAxis;
    axisY2->setGridLineVisible(false);
    axisY2->setRange(0, 10);
    axisY2->hide();
    axisY2->setLabelsFont(font);
    c->addAxis(axisY2, Qt::AlignRight);

    upperSeries = new QLineSeries(this);
    lowerSeries = new QLineSeries(this);
    areaSeries = new QAreaSeries(upperSeries, lowerSeries);
    areaSeries->setColor(QColor(145, 204, 117));
    c->addSeries(areaSeries);
    areaSeries->attachAxis(axisX);
    areaSeries->attachAxis(axisY);

    lineSeries = new QLineSeries;
    lineSeries->setColor(QColor(251, 207, 108));
    QPen pen = lineSeries->pen();
    pen.setWidth(3);
    lineSeries->setPen(pen);
    c->addSeries(lineSeries);
    lineSeries->attachAxis(axisX);
    lineSeries->attachAxis(axisY2);
    lineSeries->setPointsVisible(true);

    connect(ui->horizontalScrollBar, &QAbstractSlider::actionTriggered, this, &ZVMacProcess::scrollBarAction);
    // The labels stand where the plot puts their points: a new plot (the
    // chart laid out once shown, or a new size) places them again.
    connect(c, &QChart::plotAreaChanged, this, [this] { placeTips(); });
    ui->horizontalScrollBar->setVisible(processList.size() > 5);
    zvmac::followPageText(chart(), palette().color(QPalette::WindowText));
}

void ZVMacProcess::retranslate()
{
    ui->retranslateUi(this);
    chart()->setTitle(tr("加工详情"));
}

ZVChartToolTips* ZVMacProcess::newTip()
{
    return new ZVChartToolTips(chart());
}

void ZVMacProcess::addProcess(const QString& fileName, const QString& beginTime, int count, int seconds)
{
    if (processList.size() <= 5)
        shownFirst = shownLast = -1;
    const auto known = fileCountMap.constFind(fileName);
    if (known != fileCountMap.constEnd())
        count = zvmac::saturatingAdd(*known, count);
    fileCountMap.insert(fileName, count);

    ProcessRecord* r = takeRecord();
    r->beginTime = zvmac::wallTime(beginTime);
    r->endTime = r->beginTime.addSecs(seconds);
    r->fileName = fileName;
    r->count = count;
    r->seconds = r->beginTime.isValid() ? int(r->beginTime.secsTo(r->endTime)) : 0;
    processList.append(r);
}

void ZVMacProcess::reserveRecords(int more)
{
    // Only for a day's worth at once: reserving a live push's one or two
    // records would move the whole list on every push (reserve takes
    // exactly the size asked for), where appending grows it in steps.
    if (more > 64)
        processList.reserve(processList.size() + more);
}

ProcessRecord* ZVMacProcess::takeRecord()
{
    const int kBlock = 1024;
    const size_t block = size_t(recordsUsed / kBlock);
    if (block == recordBlocks.size())
        recordBlocks.emplace_back(new ProcessRecord[kBlock]);
    // New blocks come default-made, and clearChart resets what it frees.
    ProcessRecord* r = &recordBlocks[block][recordsUsed % kBlock];
    ++recordsUsed;
    return r;
}

void ZVMacProcess::showLatest()
{
    ui->horizontalScrollBar->setVisible(processList.size() > 5);
    if (processList.isEmpty()) {
        // A day without records: nothing to page to.
        updateView();
        return;
    }
    const auto earlier = [](const ProcessRecord* a, const ProcessRecord* b) { return a->beginTime < b->beginTime; };
    // A day's records usually come in time order already.
    if (!std::is_sorted(processList.begin(), processList.end(), earlier))
        std::stable_sort(processList.begin(), processList.end(), earlier);
    for (int i = 0; i < processList.size(); ++i)
        processList[i]->index = i;
    const int last = processList.last()->index;
    ui->horizontalScrollBar->setMaximum(last);
    ui->horizontalScrollBar->setValue(last);
    axisX->setRange(6.0 * last - 24, 6.0 * last + 9);
    updateView();
}

int ZVMacProcess::lastSlot() const
{
    return processList.isEmpty() ? -1 : processList.last()->index;
}

void ZVMacProcess::updateView()
{
    syncScrollBar();
    placeTips();
    axisXRangeChanged(axisX->min(), axisX->max());
}

void ZVMacProcess::axisXRangeChanged(double min, double max)
{
    const int first = int(min / 6);
    const int last = int(max / 6) + 1;
    if (first == shownFirst && last == shownLast)
        return;
    shownFirst = first;
    shownLast = last;
    const int from = qMax(first - 2, 0);
    const int to = qMin(last, processList.size() - 1);
    if (to < from) {
        axisY2->setMax(0);
        axisY->setMax(0);
        lineSeries->clear();
        upperSeries->clear();
        lowerSeries->clear();
        placeTips();
        return;
    }

    qint64 durationMax = 0;
    qint64 pieceMax = 0;
    for (int i = from; i <= to; ++i) {
        const ProcessRecord* r = processList.at(i);
        if (durationMax == 0)
            durationMax = qint64(r->seconds) + 5;
        if (r->seconds > durationMax)
            durationMax = qint64(r->seconds) + 5;
        const qint64 total = fileCountMap.value(r->fileName, 0);
        if (pieceMax == 0)
            pieceMax = total > 0 ? 3 * total : 10;
        else if (total > pieceMax)
            pieceMax = 3 * total;
    }
    axisY2->setMax(double(zvmac::clampToInt(durationMax)));
    axisY->setMax(double(zvmac::clampToInt(pieceMax)));

    QList<QPointF> upper, lower, line;
    const QString twoLines = tr("%1\n%2");
    const double countLift = -(2 * QFontMetricsF(ZVChartToolTips::defaultFont()).lineSpacing() + 10);
    for (int i = from; i <= to; ++i) {
        ProcessRecord* r = processList[i];
        const double x = 6.0 * r->index + 1;
        upper << QPointF(x, 0) << QPointF(x, r->count) << QPointF(x + 3, r->count) << QPointF(x + 3, 0);
        lower << QPointF(x, 0) << QPointF(x + 3, 0);
        if (!r->beginTip) {
            r->beginTip = newTip();
            r->endTip = newTip();
            r->countTip = newTip();
            r->timeTip = newTip();
            r->timeTip->setTextColor(QColor(84, 112, 198));
        }
        setTipItem(r->beginTip, QPointF(x, 0),
                   twoLines.arg(QLocale::c().toString(r->beginTime, QStringLiteral("yyyy-MM-dd")),
                                QLocale::c().toString(r->beginTime, QStringLiteral("HH:mm:ss"))),
                   QPointF(-25, -5), areaSeries);
        setTipItem(r->endTip, QPointF(x + 3, 0),
                   twoLines.arg(QLocale::c().toString(r->endTime, QStringLiteral("yyyy-MM-dd")),
                                QLocale::c().toString(r->endTime, QStringLiteral("HH:mm:ss"))),
                   QPointF(-25, -5), areaSeries);
        // Above the bar, so a low bar's label stays clear of the times
        // under it.
        setTipItem(r->countTip, QPointF(x + 1.5, r->count), twoLines.arg(QString::number(r->count), r->fileName),
                   QPointF(-15, countLift), areaSeries);
        line << QPointF(x + 1.5, r->seconds);
        setTipItem(r->timeTip, QPointF(x + 1.5, r->seconds), zvmac::timeOfDay(r->seconds), QPointF(-30, 0),
                   lineSeries);
    }
    lineSeries->replace(line);
    upperSeries->replace(upper);
    lowerSeries->replace(lower);
    placeTips();
}

void ZVMacProcess::placeTips()
{
    ZVMacPagedChart::placeTips();
    // A duration label hangs under its point on the line. Where that point
    // lies just above the bar, the label would run into the count and file
    // name standing on the bar; where it lies by the axis (a short run
    // beside long ones), into the begin and end times under the bars; to
    // its left, into the wide label of the bar before. It then goes above
    // its point, or else to its left, or else over its count, whichever
    // first keeps clear of them all.
    const QFontMetricsF metrics(ZVChartToolTips::defaultFont());
    const double line = metrics.lineSpacing();
    // Two labels whose texts merely touch read as one ("00:50:0020"): a
    // duration keeps a space's width and more from the others.
    const double air = metrics.horizontalAdvance(QLatin1Char(' ')) + 4;
    const auto shownRect = [air](const ZVChartToolTips* tip) {
        return tip && tip->isVisible() ? tip->mapRectToScene(tip->textRect()).adjusted(-air, 0, air, 0) : QRectF();
    };
    const int from = qMax(shownFirst - 2, 0);
    const int to = qMin(shownLast, processList.size() - 1);
    for (int i = from; i <= to; ++i) {
        ProcessRecord* r = processList.at(i);
        if (!r->timeTip || !r->countTip)
            continue;
        // Its own count first: the last place is over it.
        QList<QRectF> others{shownRect(r->countTip)};
        for (int j = qMax(i - 1, 0); j <= qMin(i + 1, processList.size() - 1); ++j) {
            const ProcessRecord* near = processList.at(j);
            if (near != r)
                others << shownRect(near->countTip);
            others << shownRect(near->beginTip) << shownRect(near->endTip);
        }
        const QPointF under(-30, 0);
        const QPointF above(-30, -(line + 15));
        const QPointF left(-(r->timeTip->textRect().width() + 15 + air), -(line / 2 + 5));
        // From the point's place to just over the count label's top.
        const double pointY = r->timeTip->pos().y() - r->timeTip->offset().y();
        const QPointF overCount(-30, others.first().top() - pointY - r->timeTip->textRect().bottom() - 2);
        auto clear = [&] {
            if (!r->timeTip->isVisible())
                return true;
            const QRectF time = r->timeTip->mapRectToScene(r->timeTip->textRect());
            return std::none_of(others.cbegin(), others.cend(),
                                [&time](const QRectF& o) { return !o.isNull() && time.intersects(o); });
        };
        for (const QPointF& offset : {under, above, left, overCount}) {
            if (r->timeTip->offset() != offset) {
                r->timeTip->setOffset(offset);
                r->timeTip->updateGeometry();
            }
            if (clear())
                break;
        }
    }
}

void ZVMacProcess::scrollToIndex(int index)
{
    if (index < 0 || index >= processList.size())
        return; // a position past the records names none
    const double width = axisX->max() - axisX->min();
    double lo = 0, hi = width;
    if (index > 5) {
        const double r = 6.0 * processList.at(index)->index + 5;
        lo = r - width;
        hi = r;
    }
    axisX->setRange(lo, hi);
    axisXRangeChanged(lo, hi);
}

void ZVMacProcess::scrollBarValueChanged(int value)
{
    if (!processList.isEmpty())
        scrollToIndex(value);
}

void ZVMacProcess::scrollBarAction(int value)
{
    switch (value) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderMove:
        if (!processList.isEmpty())
            scrollToIndex(ui->horizontalScrollBar->sliderPosition());
        break;
    default:
        break;
    }
}

void ZVMacProcess::clearChart()
{
    for (ProcessRecord* r : qAsConst(processList)) {
        delete r->beginTip;
        delete r->endTip;
        delete r->countTip;
        delete r->timeTip;
        *r = ProcessRecord(); // lets go of its texts; the block stays for the next day
    }
    processList.clear();
    recordsUsed = 0;
    upperSeries->clear();
    lowerSeries->clear();
    tipList.clear(); // every placed label belonged to a record
    lineSeries->clear();
    axisY->setMax(100);
    axisY2->setMax(100);
    fileCountMap.clear();
    shownFirst = shownLast = 0;
    ui->horizontalScrollBar->hide();
    repaintWhole();
}
