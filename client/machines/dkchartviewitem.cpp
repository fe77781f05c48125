/*
 * Wraps one QChart as a bar chart or a pie, as chosen by setChartType; setChartData then builds
 * the series and axes that the other calls look up again each time, doing nothing when they are
 * missing. Bars share m_maxValue with the value axis. The named pie reuses its slices:
 * m_shownSlices parts the slots in use from the empty spares behind them, m_sliceIndexMap leads
 * from a name to its slot, and syncMarkers has to follow a change of that split. The page buttons
 * move the combo box, and its text change emits sPageChanged.
 */
#include "dkchartviewitem.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieLegendMarker>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <QEvent>

#include <climits>

#include "ui_dkchartviewitem.h"
#include "zvmacchartsupport.h"

using namespace QtCharts;

namespace {

// The first axis of that kind along o, null when the chart has none.
template <typename Axis>
Axis* firstAxis(const QChart* chart, Qt::Orientation o)
{
    for (QAbstractAxis* axis : chart->axes(o))
        if (auto* a = qobject_cast<Axis*>(axis))
            return a;
    return nullptr;
}

} // namespace

DKChartViewItem::DKChartViewItem(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DKChartViewItem)
    , m_chart(new QChart)
{
    ui->setupUi(this);
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    zvmac::followPageText(m_chart, pageText());
    // The view owns the chart from here on, which is why the destructor deletes only the form.
    ui->cv->setChart(m_chart);
    ui->cv->setRenderHint(QPainter::Antialiasing);
    ui->widget_PageBtn->hide();
}

DKChartViewItem::~DKChartViewItem()
{
    delete ui;
}

// Doubles the maximum until it lies above v: 100 with v = 250 goes to 200, then 400. A value equal
// to the maximum also doubles it, which leaves room above the bar. Zero or a negative maximum
// starts at 1, since doubling 0 would loop forever.
int DKChartViewItem::grownMax(int maxValue, qint64 v)
{
    qint64 m = maxValue == 0 ? 1 : maxValue;
    if (m < 0)
        m = 1;
    while (v >= m) {
        // From 1073741824 on, doubling would pass INT_MAX, so the result stops there and may then
        // equal v.
        if (m >= INT_MAX / 2 + 1)
            return INT_MAX; // no further doubling fits an int
        m *= 2;
    }
    return int(m);
}

void DKChartViewItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own text back into the label, so the title set at run time
        // is carried across.
        const QString title = ui->label_title->text();
        ui->retranslateUi(this);
        ui->label_title->setText(title);
    } else if (event->type() == QEvent::PaletteChange) {
        zvmac::followPageText(m_chart, pageText());
    }
    QWidget::changeEvent(event);
}

// NoChart is ignored and the earlier type stays. Nothing is built here, so call this before
// setChartData.
void DKChartViewItem::setChartType(int type)
{
    if (type == NoChart)
        return;
    m_chartType = type;
    if (isBar())
        m_chart->setAnimationOptions(QChart::SeriesAnimations);
    else if (isPie())
        m_chart->setAnimationOptions(QChart::AllAnimations);
    // The cap that setPieSliceValue checks: 100 is accepted, 101 is not.
    if (type == TwoSlicePie)
        m_maxValue = 100;
}

void DKChartViewItem::setTitle(const QString& title)
{
    ui->label_title->setText(title);
}

QString DKChartViewItem::title() const
{
    return ui->label_title->text();
}

void DKChartViewItem::setTitleVisible(bool visible)
{
    ui->widget_Title->setVisible(visible);
}

bool DKChartViewItem::isTitleVisible() const
{
    // isHidden reads the widget's own state; isVisible would also be false while the window around
    // it is not yet shown.
    return !ui->widget_Title->isHidden();
}

void DKChartViewItem::setPageBtnVisible(bool visible)
{
    ui->widget_PageBtn->setVisible(visible);
}

bool DKChartViewItem::isPageBtnVisible() const
{
    return !ui->widget_PageBtn->isHidden();
}

void DKChartViewItem::setChartTitle(const QString& title)
{
    m_chart->setTitle(title);
}

QString DKChartViewItem::chartTitle() const
{
    return m_chart->title();
}

void DKChartViewItem::setChartTitleFont(const QFont& font)
{
    m_chart->setTitleFont(font);
}

void DKChartViewItem::setChartMargins(const QMargins& margins)
{
    m_chart->setMargins(margins);
}

void DKChartViewItem::setLegendVisible(bool visible)
{
    m_chart->legend()->setVisible(visible);
}

void DKChartViewItem::setLegendAlignment(Qt::Alignment alignment)
{
    m_chart->legend()->setAlignment(alignment);
}

// ---- series access

QAbstractBarSeries* DKChartViewItem::barSeries() const
{
    if (!isBar() || m_chart->series().isEmpty())
        return nullptr;
    return qobject_cast<QAbstractBarSeries*>(m_chart->series().first());
}

QPieSeries* DKChartViewItem::pieSeries() const
{
    if (!isPie() || m_chart->series().isEmpty())
        return nullptr;
    return qobject_cast<QPieSeries*>(m_chart->series().first());
}

// Null for a pie, for a chart not built yet and for an index out of range, so callers need just
// this one check.
QBarSet* DKChartViewItem::barSet(int index) const
{
    QAbstractBarSeries* series = barSeries();
    if (!series || index < 0 || index >= series->count())
        return nullptr;
    return series->barSets().at(index);
}

// Horizontal bars have their values along the horizontal axis and their categories along the
// vertical one; categoryAxis is the mirror of this.
QValueAxis* DKChartViewItem::valueAxis() const
{
    return firstAxis<QValueAxis>(m_chart, m_chartType == HorizontalBar ? Qt::Horizontal : Qt::Vertical);
}

QBarCategoryAxis* DKChartViewItem::categoryAxis() const
{
    return firstAxis<QBarCategoryAxis>(m_chart, m_chartType == HorizontalBar ? Qt::Vertical : Qt::Horizontal);
}

// The set has no parent; the caller must append it to a series, which then owns it.
QBarSet* DKChartViewItem::newBarSet() const
{
    auto* set = new QBarSet(QString());
    set->setLabelColor(pageText());
    return set;
}

QColor DKChartViewItem::pageText() const
{
    return palette().color(QPalette::WindowText);
}

// Expects m_shownSlices to be 0. The placeholder counts as a shown slice, so clearPieSlices has to
// run before real slices are added, or they line up behind it.
void DKChartViewItem::addPlaceholderSlice(QPieSeries* series)
{
    // The first slot, grey and whole.
    QPieSlice* slice = takeSlot(series, QString(), 100);
    slice->setBrush(QBrush(Qt::gray, Qt::SolidPattern));
    syncMarkers(series);
}

// With 3 of 5 slots shown this fills slot 3 and the count becomes 4; with 5 of 5 shown it appends
// a sixth. A reused slot keeps its former colour, and the caller has to run syncMarkers.
QPieSlice* DKChartViewItem::takeSlot(QPieSeries* series, const QString& label, double value)
{
    QPieSlice* slice = nullptr;
    if (m_shownSlices < series->count()) {
        slice = series->slices().at(m_shownSlices);
        slice->setLabel(label);
        slice->setValue(value);
    } else {
        slice = new QPieSlice(label, value, m_chart);
        series->append(slice);
    }
    ++m_shownSlices;
    return slice;
}

void DKChartViewItem::syncMarkers(QPieSeries* series)
{
    // Spare slots are empty slices: their legend entries are hidden, which
    // also keeps them out of the legend's layout. Each entry is told its
    // state even when it already looks so: inside a hidden legend every
    // entry looks hidden, and only one hidden by name stays hidden when the
    // legend shows. Telling an entry what it is costs nothing.
    const QList<QPieSlice*> slices = series->slices();
    for (QLegendMarker* marker : m_chart->legend()->markers(series))
        if (auto* pie = qobject_cast<QPieLegendMarker*>(marker))
            marker->setVisible(slices.indexOf(pie->slice()) < m_shownSlices);
}

// The slices stay in the series at value 0, where they take no room in the pie and serve as spares
// for the next names.
void DKChartViewItem::releaseSlices(QPieSeries* series)
{
    for (QPieSlice* slice : series->slices()) {
        slice->setValue(0);
        slice->setLabel(QString());
    }
    m_shownSlices = 0;
    syncMarkers(series);
}

// Makes empty slots ahead of time, so that later names fill them instead of inserting slices. With
// 5 present and count 12 it adds 7; m_shownSlices does not change, so they stay hidden spares.
void DKChartViewItem::reserveSlices(int count)
{
    QPieSeries* series = m_chartType == NamedPie ? pieSeries() : nullptr;
    if (!series || series->count() >= count)
        return;
    const zvmac::AnimationPause pause(m_chart);
    QList<QPieSlice*> spare;
    for (int i = series->count(); i < count; ++i)
        spare.append(new QPieSlice(QString(), 0, m_chart));
    series->append(spare);
    syncMarkers(series);
}

// ---- building and resetting

void DKChartViewItem::setChartData(const QVector<int>& values)
{
    const zvmac::AnimationPause pause(m_chart);
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes()) {
        // removeAxis hands the axis back to the caller, so it has to be deleted here.
        m_chart->removeAxis(axis);
        delete axis;
    }
    if (isBar()) {
        QBarSet* set = newBarSet();
        for (int v : values) {
            // Growth starts from the maximum already held, so rebuilding with smaller values does
            // not shrink the scale.
            m_maxValue = grownMax(m_maxValue, v);
            set->append(v);
        }
        if (m_chartType == VerticalBar) {
            auto* series = new QBarSeries(m_chart);
            series->append(set);
            series->setBarWidth(0.8);
            series->setLabelsVisible(true);
            series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
            m_chart->addSeries(series);
            m_chart->layout()->setContentsMargins(0, 0, 0, 0);
            m_chart->setBackgroundRoundness(0);
            // Default axes are made for the series already in the chart, so this must come after
            // addSeries. The axes are new, hence the page's text colour is applied once more
            // below.
            m_chart->createDefaultAxes();
            zvmac::followPageText(m_chart, pageText());
            if (QValueAxis* axis = valueAxis()) {
                // The axis is hidden because the bars carry their own labels, but its range still
                // sets their scale.
                axis->setRange(0, m_maxValue);
                axis->hide();
            }
            if (QBarCategoryAxis* axis = categoryAxis()) {
                axis->setGridLineVisible(false);
                axis->setMinorGridLineVisible(false);
            }
        } else {
            auto* series = new QHorizontalBarSeries(m_chart);
            series->append(set);
            series->setLabelsVisible(true);
            series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
            m_chart->addSeries(series);
            m_chart->createDefaultAxes();
            zvmac::followPageText(m_chart, pageText());
            if (QValueAxis* axis = valueAxis()) {
                axis->setRange(0, m_maxValue);
                axis->hide();
            }
            if (QBarCategoryAxis* axis = categoryAxis()) {
                axis->setGridLineVisible(false);
                axis->setMinorGridLineVisible(false);
            }
        }
    } else if (m_chartType == TwoSlicePie) {
        auto* series = new QPieSeries(m_chart);
        for (int v : values)
            series->append(new QPieSlice(QString(), v, m_chart));
        series->setLabelsVisible(false);
        series->setPieSize(1.0);
        // The colouring below needs slices 0 and 1. With fewer values the series is deleted before
        // the chart gets it; the chart stays empty and later calls find no series.
        if (series->count() < 2) {
            delete series;
            return;
        }
        series->slices().at(0)->setBrush(QBrush(Qt::green, Qt::SolidPattern));
        series->slices().at(1)->setBrush(QBrush(Qt::red, Qt::SolidPattern));
        m_chart->addSeries(series);
    } else if (m_chartType == NamedPie) {
        auto* series = new QPieSeries(m_chart);
        // removeAllSeries took the old slices with it, so the slot count and the name map must
        // start again. The values passed in are not used for this type.
        m_shownSlices = 0;
        m_sliceIndexMap.clear();
        series->setLabelsVisible(false);
        series->setPieSize(0.8);
        // Added before the placeholder, because syncMarkers asks the legend for this series'
        // entries.
        m_chart->addSeries(series);
        addPlaceholderSlice(series);
    }
}

// Returns a built chart to its empty look while keeping the series and axes, so setChartData need
// not run again.
void DKChartViewItem::resetChart()
{
    if (m_chart->series().isEmpty())
        return;
    const zvmac::AnimationPause pause(m_chart);
    if (QPieSeries* series = pieSeries()) {
        // The named pie keeps its slices for the next day's names.
        if (m_chartType == NamedPie) {
            releaseSlices(series);
        } else {
            series->clear();
            m_shownSlices = 0;
        }
        m_sliceIndexMap.clear();
        addPlaceholderSlice(series);
        // The placeholder has no name to show; the legend stays hidden until setLegendVisible.
        m_chart->legend()->hide();
    } else if (QAbstractBarSeries* series = barSeries()) {
        series->clear();
        QBarSet* set = newBarSet();
        // One zero bar is left, so resizeBarSet must give the set its bars before updateBarSet can
        // fill more than one.
        set->append(0);
        series->append(set);
        m_maxValue = 1;
        if (QValueAxis* axis = valueAxis())
            axis->setRange(0, 1);
    }
}

// Unlike resetChart this keeps the bars, slices, names and colours and sets just the numbers to 0.
void DKChartViewItem::clearValues()
{
    if (m_chart->series().isEmpty())
        return;
    if (QPieSeries* series = pieSeries()) {
        for (QPieSlice* slice : series->slices())
            slice->setValue(0);
    } else if (QAbstractBarSeries* series = barSeries()) {
        for (QBarSet* set : series->barSets())
            for (int i = 0; i < set->count(); ++i)
                set->replace(i, 0);
        m_maxValue = 1;
        if (QValueAxis* axis = valueAxis())
            axis->setRange(0, 1);
    }
}

// For bars the value becomes the axis range at once; for pies it is the limit setPieSliceValue
// checks.
void DKChartViewItem::setMaxValue(int max)
{
    m_maxValue = max;
    if (isBar())
        if (QValueAxis* axis = valueAxis())
            axis->setRange(0, max);
}

// ---- bars

void DKChartViewItem::addBarSet(const QVector<int>& values)
{
    QAbstractBarSeries* series = barSeries();
    if (!series)
        return;
    QBarSet* set = newBarSet();
    for (int v : values) {
        m_maxValue = grownMax(m_maxValue, v);
        set->append(v);
    }
    series->append(set);
}

void DKChartViewItem::removeBarSet(int index)
{
    // The series deletes the removed set, and the sets after it move down: removing 0 makes the
    // former set 1 the new set 0.
    if (QBarSet* set = barSet(index))
        barSeries()->remove(set);
}

// The bars start again at 0 when the count changes; with the same count the set keeps its values.
// A count of 0 empties it.
void DKChartViewItem::resizeBarSet(int index, int count)
{
    QBarSet* set = barSet(index);
    if (!set || set->count() == count || count < 0)
        return;
    set->remove(0, set->count());
    for (int i = 0; i < count; ++i)
        set->append(0);
}

void DKChartViewItem::updateBarSet(int index, const QVector<int>& values)
{
    QBarSet* set = barSet(index);
    // The list must cover the whole set: 8 bars need at least 8 values. A shorter list changes
    // nothing, and surplus values are ignored.
    if (!set || set->count() > values.size())
        return;
    qint64 largest = 0;
    for (int i = 0, n = set->count(); i < n; ++i) {
        const int v = values.at(i);
        // A negative entry leaves its bar as it was.
        if (v < 0)
            continue;
        largest = qMax<qint64>(largest, v);
        // Writing just the changed values spares the chart needless updates.
        if (set->at(i) != v)
            set->replace(i, v);
    }
    // The axis grows to twice the largest value once that reaches the maximum: with 100, a largest
    // of 99 changes nothing, while 150 gives 300. It does not shrink here, and the 64-bit product
    // is cut at INT_MAX.
    if (m_maxValue <= largest) {
        m_maxValue = int(qMin<qint64>(largest * 2, INT_MAX));
        if (QValueAxis* axis = valueAxis())
            axis->setRange(0, m_maxValue);
    }
}

void DKChartViewItem::setBarSetLabel(int index, const QString& label)
{
    if (QBarSet* set = barSet(index))
        set->setLabel(label);
}

QString DKChartViewItem::barSetLabel(int index) const
{
    QBarSet* set = barSet(index);
    return set ? set->label() : QString();
}

int DKChartViewItem::barCount() const
{
    QBarSet* set = barSet(0);
    return set ? set->count() : 0;
}

void DKChartViewItem::setBarLabelsFormat(const QString& format)
{
    if (QAbstractBarSeries* series = barSeries())
        series->setLabelsFormat(format);
}

void DKChartViewItem::setCategories(const QStringList& categories)
{
    if (!isBar())
        return;
    if (QBarCategoryAxis* axis = categoryAxis())
        axis->setCategories(categories);
}

QStringList DKChartViewItem::categories() const
{
    if (!isBar())
        return QStringList();
    QBarCategoryAxis* axis = categoryAxis();
    return axis ? axis->categories() : QStringList();
}

void DKChartViewItem::setAxisLabelsAngle(Qt::Orientation orientation, int angle)
{
    if (!isBar())
        return;
    const QList<QAbstractAxis*> axes = m_chart->axes(orientation);
    // Only a category axis is turned, so the orientation must be the one the categories run along:
    // horizontal for VerticalBar, vertical for HorizontalBar.
    if (!axes.isEmpty())
        if (auto* axis = qobject_cast<QBarCategoryAxis*>(axes.first()))
            axis->setLabelsAngle(angle);
}

// ---- pies

void DKChartViewItem::addPieSlice(int value, const QString& name)
{
    if (m_chartType != NamedPie)
        return;
    QPieSeries* series = pieSeries();
    if (!series)
        return;
    // Read before takeSlot, which moves the count on. If a name is added twice both slices show,
    // but the map leads to the later one.
    const int index = m_shownSlices;
    takeSlot(series, name, value);
    m_sliceIndexMap.insert(name, index);
    syncMarkers(series);
}

void DKChartViewItem::addPieSlices(const QVector<NewSlice>& slices)
{
    if (m_chartType != NamedPie || slices.isEmpty())
        return;
    QPieSeries* series = pieSeries();
    if (!series)
        return;
    // Spare slots first; what is left arrives as one list.
    QList<QPieSlice*> made;
    for (const NewSlice& n : slices) {
        // Same slot rule as takeSlot, but new slices are gathered first. With 2 of 4 slots shown
        // and 5 to add, slots 2 and 3 are filled and the three made become 4, 5 and 6, so the
        // indexes stored below are right before the append.
        QPieSlice* slice = nullptr;
        if (m_shownSlices < series->count()) {
            slice = series->slices().at(m_shownSlices);
            slice->setLabel(n.label);
            slice->setValue(n.value);
        } else {
            slice = new QPieSlice(n.label, n.value, m_chart);
            made.append(slice);
        }
        if (n.colour.isValid())
            slice->setColor(n.colour);
        // Keyed by name and not by label, so the shown text may differ from what categoryIndex is
        // asked for.
        m_sliceIndexMap.insert(n.name, m_shownSlices++);
    }
    if (!made.isEmpty())
        series->append(made);
    syncMarkers(series);
}

void DKChartViewItem::setPieSliceValue(int index, double value)
{
    QPieSeries* series = pieSeries();
    // A value above m_maxValue is dropped, not cut down to it.
    if (!series || value > m_maxValue || index < 0 || index >= pieSliceCount())
        return;
    series->slices().at(index)->setValue(value);
}

void DKChartViewItem::clearPieSlices()
{
    const zvmac::AnimationPause pause(m_chart);
    QPieSeries* series = pieSeries();
    // The named pie keeps its slices as spares; another pie loses them.
    if (series && m_chartType == NamedPie)
        releaseSlices(series);
    else if (series)
        series->clear();
}

QString DKChartViewItem::pieSliceLabel(int index) const
{
    QPieSeries* series = pieSeries();
    if (!series || index < 0 || index >= pieSliceCount())
        return QString();
    return series->slices().at(index)->label();
}

int DKChartViewItem::pieSliceCount() const
{
    QPieSeries* series = pieSeries();
    if (!series)
        return 0;
    // Spare slots are not counted, so the index checks elsewhere refuse them.
    return m_chartType == NamedPie ? qMin(m_shownSlices, series->count()) : series->count();
}

void DKChartViewItem::setPieLabelsVisible(bool visible)
{
    if (QPieSeries* series = pieSeries())
        series->setLabelsVisible(visible);
}

void DKChartViewItem::setPieLabelsPosition(int position, int index)
{
    QPieSeries* series = pieSeries();
    if (!series)
        return;
    const auto p = QPieSlice::LabelPosition(position);
    // -1 means the whole series, spare slots included; another index must name a shown slice.
    if (index == -1)
        series->setLabelsPosition(p);
    else if (index >= 0 && index < pieSliceCount())
        series->slices().at(index)->setLabelPosition(p);
}

// ---- both kinds

void DKChartViewItem::setColor(const QColor& color, int index)
{
    // The index means a bar set in a bar chart, whose bars share one colour, and a slice in a pie.
    if (QBarSet* set = barSet(index)) {
        set->setColor(color);
    } else if (QPieSeries* series = pieSeries()) {
        if (index >= 0 && index < pieSliceCount())
            series->slices().at(index)->setColor(color);
    }
}

QColor DKChartViewItem::color(int index) const
{
    if (QBarSet* set = barSet(index))
        return set->color();
    if (QPieSeries* series = pieSeries())
        if (index >= 0 && index < pieSliceCount())
            return series->slices().at(index)->color();
    return QColor();
}

// Pies ignore setIndex. -1.0 reports a missing series, set or position.
double DKChartViewItem::value(int setIndex, int valueIndex) const
{
    if (isBar()) {
        QBarSet* set = barSet(setIndex);
        if (!set || valueIndex < 0 || valueIndex >= set->count())
            return -1.0;
        return set->at(valueIndex);
    }
    QPieSeries* series = pieSeries();
    if (!series || valueIndex < 0 || valueIndex >= pieSliceCount())
        return -1.0;
    return series->slices().at(valueIndex)->value();
}

void DKChartViewItem::setCategory(int index, const QString& text)
{
    if (isBar()) {
        QBarCategoryAxis* axis = categoryAxis();
        if (!axis || index < 0 || index >= axis->count())
            return;
        // The axis replaces by text, so the label now at that position is looked up first.
        axis->replace(axis->at(index), text);
    } else if (QPieSeries* series = pieSeries()) {
        // Changes the label alone; categoryIndex still finds the slice by the name it was added
        // under.
        if (index >= 0 && index < pieSliceCount())
            series->slices().at(index)->setLabel(text);
    }
}

// Bars are searched by the label on the axis, the named pie by its map. An unknown name gives -1,
// as does the two-slice pie.
int DKChartViewItem::categoryIndex(const QString& name) const
{
    if (isBar())
        return categories().indexOf(name);
    if (m_chartType == NamedPie)
        return m_sliceIndexMap.value(name, -1);
    return -1;
}

// ---- paging

void DKChartViewItem::setPageCount(int count)
{
    ui->cbxPage->clear();
    for (int page = 1; page <= count; ++page)
        ui->cbxPage->addItem(QString::number(page));
    // The first addItem makes page 1 current while the box holds one entry, so the change slot
    // announces page 1 and disables Next. With two or more pages it has to be enabled again here.
    ui->btnNext->setEnabled(count >= 2);
}

void DKChartViewItem::on_btnNext_clicked()
{
    if (!ui->btnPrevious->isEnabled())
        ui->btnPrevious->setEnabled(true);
    // Page numbers start at 1 and combo indexes at 0: from page 2 this gives 3, which is index 2.
    // On the last page nothing moves.
    const int page = ui->cbxPage->currentText().toInt() + 1;
    if (page <= ui->cbxPage->count())
        ui->cbxPage->setCurrentIndex(page - 1);
}

void DKChartViewItem::on_btnPrevious_clicked()
{
    if (!ui->btnNext->isEnabled())
        ui->btnNext->setEnabled(true);
    const int page = ui->cbxPage->currentText().toInt() - 1;
    if (page >= 1)
        ui->cbxPage->setCurrentIndex(page - 1);
}

void DKChartViewItem::on_cbxPage_currentTextChanged(QString arg1)
{
    const int page = arg1.toInt();
    // Clearing the combo box sends an empty text, which converts to 0 and is no page.
    if (page == 0)
        return;
    emit sPageChanged(page, this);
    // Previous is off on the first page and Next on the last; with a single page both are off.
    ui->btnPrevious->setEnabled(page != 1);
    ui->btnNext->setEnabled(page != ui->cbxPage->count());
}
