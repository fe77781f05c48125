// The run-time tab: options, device filter, spans, widths, export and the
// saved option value. GUI thread; exportData only reads.
#include "zvqueryruntimepage.h"
#include "ui_zvqueryruntimepage.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "qdealcenter.h"
#include "zvlogservices.h"
#include "zvlogtablemodel.h"
#include "zvlogtabs_p.h"
#include "zvtextentry.h"

// Wires the table to the model through the proxy, so the view's rows are proxy rows, while the
// merged cells come from m_model. The mouse filter sits on the viewport because an item view
// receives its mouse events there and not on the table itself.
ZVQueryRuntimePage::ZVQueryRuntimePage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVQueryRuntimePage)
{
    ui->setupUi(this);
    ZVSingleLineValidator::install(ui->lineEdit_filter);
    ui->table->setSortingEnabled(true);
    ui->table->horizontalHeader()->setSectionsClickable(true);
    ui->table->viewport()->installEventFilter(this);
    m_proxy.setSourceModel(&m_model);
    ui->table->setModel(&m_proxy);
    setStyleSheet(zvlog::tabStyleSheet());
    setLogTableStyle(ui->table);
    // The fuzzy box is left out: ticking it changes nothing until the filter is next run or the
    // options are next saved.
    for (QCheckBox* box : {ui->checkBox_dateFirst, ui->checkBox_merge, ui->checkBox_processTime, ui->checkBox_abnormalTime})
        connect(box, &QCheckBox::clicked, this, [this]() { saveCfg(); });
    // Spans belong to the view and stay at their row numbers when a sort moves the rows, so a
    // header click lays them again.
    connect(ui->table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this]() { applySpans(); });
    QFont hf = ui->table->horizontalHeader()->font();
    hf.setPointSize(16);
    ui->table->horizontalHeader()->setFont(hf);
    // Runs after a rebuild, in this order: blocks are dropped if a filter is in force, then the
    // spans are laid, then the widths spread. The null event marks a call that Qt did not make.
    connect(&m_model, &ZVLogTableModel::sRebuilt, this, [this]() {
        if (!m_proxy.filterRegExp().pattern().isEmpty())
            m_model.clearMergedCells(); // filtered rows are shown without blocks
        applySpans();
        resizeEvent(nullptr);
    });
    connect(QDealCenter::instance(), &QDealCenter::sQueryRuntimeLog2Result, this,
            &ZVQueryRuntimePage::queryRuntimeLogResult);
}

ZVQueryRuntimePage::~ZVQueryRuntimePage()
{
    delete ui;
}

QTableView* ZVQueryRuntimePage::table() const
{
    return ui->table;
}

// The options, the filter and the time stamp stay as they are, so a result carrying the current
// stamp is still accepted afterwards.
void ZVQueryRuntimePage::clear()
{
    zvlog::applySpans(ui->table, MergedCellList()); // no block outlives its rows
    zvlog::releaseOffThread(&m_records);
    m_model.clear();
}

// Keeps the records without showing them; refresh with the same stamp does that. A late answer to
// an earlier query has another stamp and is dropped.
void ZVQueryRuntimePage::queryRuntimeLogResult(const QString& timeStamp, const ZVLogRuntimeInfoList& list)
{
    if (timeStamp == m_timeStamp)
        m_records = list;
}

void ZVQueryRuntimePage::refresh(const QString& timeStamp)
{
    if (timeStamp != m_timeStamp)
        return;
    m_model.setRuntimeLogs(m_records);
    ui->table->doItemsLayout();
    // Hands the box states to the model and rebuilds it, so the new records must be set before
    // this call.
    saveCfg();
}

// The array order is the bit order and must match optionValue. For example 21 (16 + 4 + 1) ticks
// merge, processing time and fuzzy match and clears the other two. Nothing is saved here and
// updateModel is not called; the next saveCfg does both.
void ZVQueryRuntimePage::applyCfg(int value)
{
    QCheckBox* boxes[] = {ui->checkBox_merge, ui->checkBox_dateFirst, ui->checkBox_processTime, ui->checkBox_abnormalTime};
    for (int i = 0; i < 4; ++i) {
        const bool was = boxes[i]->blockSignals(true);
        boxes[i]->setChecked(value & (1 << i));
        // Puts back the earlier blocking state instead of simply unblocking, in case the caller
        // had blocked the box itself.
        boxes[i]->blockSignals(was);
    }
    ui->checkBox_fuzzyMatch->setChecked(value & 16);
    // The header row shows the columns the stored options give.
    m_model.setMerge(ui->checkBox_merge->isChecked());
    m_model.setDateFirst(ui->checkBox_dateFirst->isChecked());
    m_model.setShowProcessTime(ui->checkBox_processTime->isChecked());
    m_model.setShowAbnormalTime(ui->checkBox_abnormalTime->isChecked());
    m_model.updateHeaders();
}

// The inverse of applyCfg, giving 0 to 31: merge and fuzzy match alone give 1 + 16 = 17.
int ZVQueryRuntimePage::optionValue() const
{
    return (ui->checkBox_merge->isChecked() ? 1 : 0) | (ui->checkBox_dateFirst->isChecked() ? 2 : 0)
        | (ui->checkBox_processTime->isChecked() ? 4 : 0) | (ui->checkBox_abnormalTime->isChecked() ? 8 : 0)
        | (ui->checkBox_fuzzyMatch->isChecked() ? 16 : 0);
}

void ZVQueryRuntimePage::saveCfg()
{
    m_model.setMerge(ui->checkBox_merge->isChecked());
    m_model.setDateFirst(ui->checkBox_dateFirst->isChecked());
    m_model.setShowProcessTime(ui->checkBox_processTime->isChecked());
    m_model.setShowAbnormalTime(ui->checkBox_abnormalTime->isChecked());
    // The device filter in force (the one last run, not what the field may
    // hold meanwhile) follows the machine column of the new layout; its rows
    // then show without spans.
    if (!m_proxy.filterRegExp().pattern().isEmpty()) {
        zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
        m_model.clearMergedCells();
        // The machine is column 1 with the date first and column 0 otherwise. The filter moves
        // before the rebuild, so the new rows are tested on the right column.
        m_proxy.setFilter(ui->checkBox_dateFirst->isChecked() ? 1 : 0, m_proxy.filterRegExp());
    }
    m_model.updateModel(); // spans and widths follow on sRebuilt
    ZVLogServices::current()->saveKeyAttr(QStringLiteral("QryLogs2Runtime"), QString::number(optionValue()));
}

// Spans go before the proxy hides rows, because they address row numbers that are about to change.
// The blocks are dropped even for an empty text; on_btnFilterQuery_clicked brings them back.
void ZVQueryRuntimePage::setFilter()
{
    zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
    const int column = ui->checkBox_dateFirst->isChecked() ? 1 : 0;
    m_model.clearMergedCells();
    // With the fuzzy box ticked the text is a regular expression, so "A.1" also fits "AB1";
    // otherwise the dot is just a dot. Case is ignored both ways.
    m_proxy.setFilter(column, QRegExp(ui->lineEdit_filter->text(), Qt::CaseInsensitive,
                                      ui->checkBox_fuzzyMatch->isChecked() ? QRegExp::RegExp : QRegExp::FixedString));
}

// Asks the proxy's pattern and not the input field, whose text may have been edited without being
// run.
void ZVQueryRuntimePage::applySpans()
{
    if (!m_proxy.filterRegExp().pattern().isEmpty()) {
        zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
        return;
    }
    zvlog::applySpans(ui->table, ui->checkBox_merge->isChecked() ? m_model.mergedCells() : MergedCellList());
}

void ZVQueryRuntimePage::on_btnFilterQuery_clicked()
{
    setFilter();
    // An empty text lifts the filter, but setFilter has just dropped the blocks; the rebuild in
    // saveCfg makes them anew.
    if (ui->lineEdit_filter->text().isEmpty())
        saveCfg();
}

void ZVQueryRuntimePage::on_btnFilterRestore_clicked()
{
    ui->lineEdit_filter->clear();
    on_btnFilterQuery_clicked();
}

bool ZVQueryRuntimePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->table->viewport())
        return QWidget::eventFilter(watched, event);
    // m_pressed is passed by address, so the button state lasts from one mouse event to the next.
    return zvlog::tableMouseEvent(ui->table, event, &m_pressed, m_model.mergedCells(), m_model.columnCount(), false,
                                  m_proxy.filterRegExp().pattern().isEmpty());
}

void ZVQueryRuntimePage::resizeEvent(QResizeEvent* event)
{
    zvlog::spreadColumns(ui->table, m_model.columnCount());
    // Null when called from the sRebuilt handler, where only the widths are wanted.
    if (event)
        QWidget::resizeEvent(event);
}

void ZVQueryRuntimePage::retranslate()
{
    // The form empties the filter field; its text still filters the rows.
    const QString filterText = ui->lineEdit_filter->text();
    ui->retranslateUi(this);
    ui->lineEdit_filter->setText(filterText);
    m_model.updateHeaders();
}

// The lambda holds its own copies and touches neither this nor a widget, so the page may change or
// go while it runs. Rows come from the model, not the proxy.
std::function<void(QVariantList&)> ZVQueryRuntimePage::exportTask() const
{
    registerMergedCellList();
    // The layout on screen, not the one a box click may have just asked
    // for: widths and cells must fit the headers and rows taken here.
    const ZVQueryLogRuntimeModel::Settings s = m_model.shownSettings();
    const QStringList headers = m_model.headers();
    const QVector<RuntimeRow> rows = m_model.rows();
    const MergedCellList cells = m_model.mergedCells();
    return [s, headers, rows, cells](QVariantList& data) {
        QStringList widths;
        // The machine column is the wide one, 25, and changes place with the date. The optional
        // widths follow in column order; with both there are seven.
        widths << (s.dateFirst ? QStringLiteral("15") : QStringLiteral("25"))
               << (s.dateFirst ? QStringLiteral("25") : QStringLiteral("15")) << QStringLiteral("15")
               << QStringLiteral("15") << QStringLiteral("15");
        if (s.showProcessTime)
            widths << QStringLiteral("15");
        if (s.showAbnormalTime)
            widths << QStringLiteral("15");
        QVariantList out;
        out.reserve(rows.size());
        for (const RuntimeRow& r : rows) {
            QVariantList row;
            for (int c = 0; c < headers.size(); ++c)
                row << ZVQueryLogRuntimeModel::cellValue(s, r, c).toString();
            // The QVariant wrapper keeps the row as one nested element; appending the bare list
            // would join its cells onto out.
            out << QVariant(row);
        }
        data.clear();
        data << QVariant(widths) << QVariant(headers) << QVariant(out) << QVariant::fromValue(cells);
    };
}

QVariantList ZVQueryRuntimePage::exportData()
{
    QVariantList data;
    exportTask()(data);
    return data;
}
