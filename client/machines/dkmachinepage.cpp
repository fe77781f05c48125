// Processing statistics per file. Totals are 64-bit sums clamped to int, so
// a long day of large peer values cannot wrap a chart's maximum. File names
// come from the peer: Qt Charts writes legend and axis labels as rich text,
// so what it shows of a name is escaped, while lookups use the bare name.
#include "dkmachinepage.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
#include <QTime>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>

#include <climits>

#include "dkchartviewitem.h"
#include "zvmacchartsupport.h"
#include "ui_dkmachinepage.h"

namespace {

int clampToInt(qint64 v)
{
    return int(qBound<qint64>(INT_MIN, v, INT_MAX));
}

// The category of the placeholder bar: empty but not null, which the
// category axis would drop.
QString emptyCategory()
{
    return QString(QLatin1String(""));
}

// Room in a legend entry besides its text (marker, spacing, margins), and
// the most a pie's legend takes of its chart's width.
const double kLegendMarkerRoom = 40;
const double kLegendMostWidth = 280;

// Slices each pie holds ready, and how many are made per idle turn.
const int kSpareSlices = 20;
const int kSlicesPerTurn = 5;

int pieSlots(const DKChartViewItem* pie)
{
    const QtCharts::QAbstractSeries* series = pie->chart()->series().value(0);
    return series ? static_cast<const QtCharts::QPieSeries*>(series)->count() : 0;
}

QString timeOfDay(qint64 seconds)
{
    return QLocale::c().toString(QTime(0, 0).addSecs(int(seconds % 86400)), QStringLiteral("hh:mm:ss"));
}

} // namespace

QColor DKMachinePage::sliceColour(int index)
{
    static const QColor colours[14] = {
        {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {128, 255, 255}, {0, 128, 255},
        {255, 128, 192}, {255, 128, 255}, {255, 0, 0},     {128, 128, 192}, {255, 0, 255},
        {255, 128, 64},  {128, 128, 255}, {128, 128, 128}, {192, 192, 192},
    };
    return colours[((index % 14) + 14) % 14];
}

DKMachinePage::DKMachinePage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DKMachinePage)
    , pageData(new MachinePageData)
{
    for (int i = 0; i < 14; ++i)
        colorList.append(sliceColour(i));
    ui->setupUi(this);
    ui->stackedWidget->setCurrentIndex(0);

    const QVector<int> placeholder{0};
    ui->chart_processCount->setTitle(tr("加工分布"));
    ui->chart_processCount->setChartType(DKChartViewItem::NamedPie);
    ui->chart_processCount->setChartData(placeholder);
    ui->chart_processTime->setTitle(tr("加工时间分布"));
    ui->chart_processTime->setChartType(DKChartViewItem::NamedPie);
    ui->chart_processTime->setChartData(placeholder);
    ui->chart_process->setChartType(DKChartViewItem::VerticalBar);
    ui->chart_process->setChartData(placeholder);
    ui->chart_process->setTitle(tr("文件加工统计"));
    ui->chart_process->setCategories({emptyCategory()});
    ui->chart_process->setBarSetLabel(0, tr("加工件数"));
    ui->chart_process->setLegendVisible(true);
    ui->chart_process->setColor(Qt::green, 0);

    // The pies' slices of a usual day are made ahead, a few per idle turn:
    // each new slice costs a chart item and a legend entry, and a first day
    // of many files would otherwise pay for all of them in one turn.
    auto* spare = new QTimer(this);
    spare->setInterval(0);
    connect(spare, &QTimer::timeout, this, [this, spare] {
        for (DKChartViewItem* pie : {ui->chart_processCount, ui->chart_processTime})
            if (pie->chart()->series().value(0) && pieSlots(pie) < kSpareSlices) {
                pie->reserveSlices(qMin(kSpareSlices, pieSlots(pie) + kSlicesPerTurn));
                return;
            }
        spare->stop();
    });
    spare->start();

    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setSingleShot(true);
    m_pendingTimer->setInterval(0);
    connect(m_pendingTimer, &QTimer::timeout, this, &DKMachinePage::flushNextChart);
}

DKMachinePage::~DKMachinePage()
{
    clearFiles();
    delete pageData;
    delete ui;
}

DKChartViewItem* DKMachinePage::countChart() const
{
    flushPending();
    return ui->chart_processCount;
}

DKChartViewItem* DKMachinePage::timeChart() const
{
    flushPending();
    return ui->chart_processTime;
}

DKChartViewItem* DKMachinePage::barChart() const
{
    flushPending();
    return ui->chart_process;
}

void DKMachinePage::clearFiles()
{
    for (QVector<const FileStatistic*>& pending : m_pending)
        pending.clear();
    qDeleteAll(pageData->fileMap);
    pageData->fileMap.clear();
}

void DKMachinePage::setMacDate(const QString& uuid, const QString& date)
{
    clearFiles();
    pageData->uuid = uuid;
    pageData->date = date;
    resetCharts();
}

void DKMachinePage::addWorkLogs(const QString& uuid, const QString& date, const WorkLogList& list)
{
    if (uuid != pageData->uuid || date != pageData->date)
        return;
    // Sum the batch per file first, then update the charts once, in the
    // order the files first came: a day of thousands of records costs one
    // update per file, not one per record.
    QVector<FileStatistic*> touched;
    QSet<const FileStatistic*> seen;
    for (const work_log& w : list) {
        FileStatistic*& f = pageData->fileMap[w.fileName];
        if (!f) {
            f = new FileStatistic;
            f->fileName = w.fileName;
        }
        if (!seen.contains(f)) {
            seen.insert(f);
            touched.append(f);
        }
        f->count = clampToInt(qint64(f->count) + w.count);
        f->seconds = clampToInt(qint64(f->seconds) + w.seconds);
    }
    if (list.size() == 1 && isVisible() && !hasPendingFiles()) {
        updateFiles({touched.first()}); // a single pushed record animates
        return;
    }
    queueFiles(touched);
}

void DKMachinePage::setFileStatistic(const QString& date, const QString& uuid, const QString& fileName, int count,
                                     int seconds)
{
    if (uuid != pageData->uuid || date != pageData->date)
        return;
    FileStatistic*& f = pageData->fileMap[fileName];
    if (!f) {
        f = new FileStatistic;
        f->fileName = fileName;
    }
    f->count = count;
    f->seconds = seconds;
    if (isVisible() && !hasPendingFiles()) {
        updateFiles({f});
        return;
    }
    queueFiles({f});
}

void DKMachinePage::queueFiles(const QVector<FileStatistic*>& files)
{
    for (QVector<const FileStatistic*>& pending : m_pending)
        for (const FileStatistic* f : files)
            if (!pending.contains(f))
                pending.append(f);
    // In the day page this view is usually behind the other one: its
    // charts (legend texts, axis labels, a layout of each) would add their
    // cost to the turn that builds and paints the shown view, so they
    // catch up one chart per idle turn. Shown, it is brought up to date at
    // once.
    if (isVisible())
        flushPending();
    else
        m_pendingTimer->start();
}

bool DKMachinePage::hasPendingFiles() const
{
    for (const QVector<const FileStatistic*>& pending : m_pending)
        if (!pending.isEmpty())
            return true;
    return false;
}

void DKMachinePage::flushChart(int chart) const
{
    const QVector<const FileStatistic*> files = m_pending[chart];
    m_pending[chart].clear();
    if (files.isEmpty())
        return;
    auto* self = const_cast<DKMachinePage*>(this);
    DKChartViewItem* const items[kCharts] = {ui->chart_processCount, ui->chart_processTime, ui->chart_process};
    // A day's answer is drawn at once, without animating every bar; the
    // pies animate theirs (see AnimationPause).
    const zvmac::AnimationPause pause(items[chart]->chart());
    self->updateFiles(files, chart);
}

void DKMachinePage::flushPending() const
{
    m_pendingTimer->stop();
    for (int chart = 0; chart < kCharts; ++chart)
        flushChart(chart);
}

void DKMachinePage::flushNextChart()
{
    for (int chart = 0; chart < kCharts; ++chart)
        if (!m_pending[chart].isEmpty()) {
            flushChart(chart);
            break;
        }
    if (hasPendingFiles())
        m_pendingTimer->start();
}

void DKMachinePage::showEvent(QShowEvent* event)
{
    flushPending();
    QWidget::showEvent(event);
}

void DKMachinePage::updateFiles(const QVector<const FileStatistic*>& files, int only)
{
    if (files.isEmpty())
        return;
    const bool all = only < 0;
    qint64 totalCount = 0;
    qint64 totalSeconds = 0;
    for (const FileStatistic* s : qAsConst(pageData->fileMap)) {
        totalCount += s->count;
        totalSeconds += s->seconds;
    }
    QVector<PieEntry> counts, times;
    for (const FileStatistic* f : files) {
        const QString shownName = f->fileName.toHtmlEscaped();
        counts.append({f->fileName, f->count, countLabel(*f)});
        times.append({f->fileName, f->seconds, tr("%1 (%2)").arg(shownName, timeOfDay(f->seconds))});
    }
    if (all || only == 0)
        updatePieChart(ui->chart_processCount, clampToInt(totalCount), counts);
    if (all || only == 1)
        updatePieChart(ui->chart_processTime, clampToInt(totalSeconds), times);
    if (!all && only != 2)
        return;

    // One bar per file: a new file takes the empty placeholder bar first,
    // then grows the set; the set is resized and relabelled at most once.
    DKChartViewItem* bars = ui->chart_process;
    QStringList names = bars->categories();
    QVector<int> values;
    for (int b = 0, n = bars->barCount(); b < n; ++b)
        values.append(qRound(bars->value(0, b)));
    bool renamed = false;
    for (const FileStatistic* f : files) {
        const QString shownName = f->fileName.toHtmlEscaped();
        int i = names.indexOf(shownName);
        if (i < 0) {
            renamed = true;
            i = names.indexOf(emptyCategory());
            if (i >= 0) {
                names[i] = shownName;
            } else {
                names.append(shownName);
                values.append(0);
                i = names.size() - 1;
            }
        }
        if (i < values.size())
            values[i] = f->count;
    }
    if (values.size() != bars->barCount())
        bars->resizeBarSet(0, values.size());
    if (renamed)
        bars->setCategories(names);
    bars->updateBarSet(0, values);
}

void DKMachinePage::updatePieChart(DKChartViewItem* item, int total, const QVector<PieEntry>& entries)
{
    item->setMaxValue(total);
    if (item->pieSliceLabel(0).isEmpty())
        item->clearPieSlices(); // the grey placeholder
    // Known files change in place; new ones arrive as one list, already
    // labelled and coloured.
    QVector<DKChartViewItem::NewSlice> added;
    int next = item->pieSliceCount();
    for (const PieEntry& e : entries) {
        const int i = item->categoryIndex(e.name);
        if (i >= 0) {
            item->setPieSliceValue(i, e.value);
            item->setCategory(i, e.label);
        } else {
            added.append({e.name, e.value, e.label, colorList.at(next++ % 14)});
        }
    }
    item->addPieSlices(added);
    item->setPieLabelsVisible(false);
    item->setLegendVisible(true);
    item->setLegendAlignment(Qt::AlignLeft);
    fitLegend(item);
}

void DKMachinePage::fitLegend(DKChartViewItem* item)
{
    // The legend is as wide as its longest entry (up to a limit, past which
    // names are shortened), not the width the chart would give it, which
    // cuts the entries of a narrow window.
    QtCharts::QLegend* legend = item->chart()->legend();
    const QFontMetricsF metrics(legend->font());
    double widest = 0;
    for (int i = 0; i < item->pieSliceCount(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(item->pieSliceLabel(i)));
    legend->setMinimumWidth(qMin(widest + kLegendMarkerRoom, kLegendMostWidth));
}

void DKMachinePage::resetCharts()
{
    for (QVector<const FileStatistic*>& pending : m_pending)
        pending.clear(); // what they would have shown goes with them
    ui->chart_processTime->chart()->legend()->setMinimumWidth(0);
    ui->chart_processCount->chart()->legend()->setMinimumWidth(0);
    ui->chart_processTime->resetChart();
    ui->chart_processCount->resetChart();
    ui->chart_process->resetChart();
    ui->chart_process->setCategories({emptyCategory()});
    ui->chart_process->setBarSetLabel(0, tr("加工件数"));
    ui->chart_process->setColor(Qt::green, 0);
}

void DKMachinePage::retranslate()
{
    ui->retranslateUi(this);
    ui->chart_processCount->setTitle(tr("加工分布"));
    ui->chart_processTime->setTitle(tr("加工时间分布"));
    ui->chart_process->setTitle(tr("文件加工统计"));
    ui->chart_process->setBarSetLabel(0, tr("加工件数"));
    // The pieces legend carries a translated unit: the files on show are
    // labelled again, or they would keep the old language until their next
    // record.
    DKChartViewItem* pieces = ui->chart_processCount;
    for (const FileStatistic* f : qAsConst(pageData->fileMap)) {
        const int i = pieces->categoryIndex(f->fileName);
        if (i >= 0)
            pieces->setCategory(i, countLabel(*f));
    }
    // The new language's entries can be longer than the old ones.
    fitLegend(pieces);
}

QString DKMachinePage::countLabel(const FileStatistic& f) const
{
    // One arg() call, so a file name holding "%2" is not filled in itself.
    return tr("%1 (%2件)").arg(f.fileName.toHtmlEscaped(), QString::number(f.count));
}
