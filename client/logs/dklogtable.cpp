/*
 * Gathers the date range and the ticked tabs into one query and feeds the answers to the tables as
 * they come in. A query empties the tables, takes a new stamp and is sent; record answers with
 * that stamp become rows in DKLogRecords and go to the filler, and queryLogsResult ends the round
 * by saving changed choices and closing the busy dialog. The summary takes another path: its
 * answer and the live pushes go into m_trees, and drawSummary lays the table out again from there.
 * Two values keep late work out, queryTimestamp for answers and m_layoutGeneration for worker
 * layouts, so a new query has to change both.
 */
#include "dklogtable.h"
#include "ui_dklogtable.h"

#include <QCheckBox>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

#include "dklogexport.h"
#include "dklogrecords.h"
#include "dklogtablefiller.h"
#include "qdealcenter.h"
#include "screenfit.h"
#include "zvlogexportrun.h"
#include "zvlogservices.h"
#include "zvlogstamp.h"

namespace {

// Used in both directions, for writing the date fields to the settings and for parsing saved dates
// and the day of a live push, so a change here makes dates already saved unreadable.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A date field's day as the settings keep it. The field's own text follows
// the user's locale (Arabic-Indic digits under ar_EG, for one).
QString dayText(const QDateEdit* edit)
{
    return QLocale::c().toString(edit->date(), kDateFormat);
}

// Successive header clicks alternate between ascending and descending,
// whichever table or column they hit.
int g_sortClicks = 0;

// A live redraw of the summary that took longer than this waits for the
// next coalesced turn instead of running on every push.
constexpr qint64 kSlowRedrawMs = 50;
constexpr int kRedrawPeriodMs = 200;
// Summaries of more rows are laid out off the GUI thread.
constexpr int kWorkerLayoutRows = 20000;

QString boolText(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

DKLogTable::DKLogTable(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DKLogTable)
    , m_filler(new DKLogTableFiller(this))
    , m_summaryTimer(new QTimer(this))
{
    // Besides building the form, setupUi connects the on_<widget>_<signal> slots by name, which is
    // why the buttons and combo boxes have no connect here. Renaming such a slot or its widget
    // breaks the connection without a compile error.
    ui->setupUi(this);
    // Date-only fields hold a calendar day. In local time a day whose
    // midnight the clocks skip (where summer time starts at 00:00) has no
    // value for the field: it could neither show that day nor step over it.
    for (QDateEdit* e : {ui->dateEdit_beginDate, ui->dateEdit_endDate})
        e->setTimeSpec(Qt::UTC);
    m_summaryTimer->setSingleShot(true);
    connect(m_summaryTimer, &QTimer::timeout, this, &DKLogTable::redrawSummary);

    // Box i of the layout stands for tab i, and for bit i of the saved and sent tab selection. The
    // boxes therefore have to go in in tab order with nothing before them.
    const int tabs = ui->tabWidget->count();
    for (int i = 0; i < tabs; ++i) {
        auto* box = new QCheckBox(ui->tabWidget->tabText(i), this);
        ui->horizontalLayout_tabText->addWidget(box);
        // The last tab gets its check box like the others, but no header sorting and no selection
        // colour.
        if (i == tabs - 1)
            continue;
        if (QTableWidget* table = tableOf(i)) {
            table->horizontalHeader()->setSectionsClickable(true);
            connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, &DKLogTable::headerClicked);
            table->setStyleSheet(QStringLiteral("selection-background-color:#0080C0;"));
        }
    }

    // The answer slots are connected before the settings are asked for at the end, so that answer
    // finds its receiver.
    QDealCenter* dc = QDealCenter::instance();
    connect(dc, &QDealCenter::sQueryProcessStatisticResult, this, &DKLogTable::queryProcessStatisticResult);
    connect(dc, &QDealCenter::sQueryProcessLogResult, this, &DKLogTable::queryProcessLogResult);
    connect(dc, &QDealCenter::sQueryRuntimeLogResult, this, &DKLogTable::queryRuntimeLogResult);
    connect(dc, &QDealCenter::sQueryAbnormalLogResult, this, &DKLogTable::queryAbnormalLogResult);
    connect(dc, &QDealCenter::sQueryAlarmLogResult, this, &DKLogTable::queryAlarmLogResult);
    connect(dc, &QDealCenter::sQueryProcessStopLogResult, this, &DKLogTable::queryProcessStopLogResult);
    connect(dc, &QDealCenter::sQueryShutdownLogResult, this, &DKLogTable::queryShutdownLogResult);
    connect(dc, &QDealCenter::sQueryLogsResult, this, &DKLogTable::queryLogsResult);
    connect(dc, &QDealCenter::sUpdateProcess, this, &DKLogTable::updateProcess);
    connect(dc, &QDealCenter::sLoadLogPageCfgResult, this, &DKLogTable::loadLogPageCfgResult);
    ZVLogServices::current()->loadLogPageCfg();

    on_checkBox_start_clicked();
    // The spacer takes up room only while the filter widgets are hidden; it starts collapsed, and
    // setFilterRow switches it from then on.
    ui->horizontalSpacer_statistic->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer resized after it joined a layout has no effect until the layout is invalidated.
    ui->horizontalLayout_4->invalidate();
}

DKLogTable::~DKLogTable()
{
    // The form's struct is no QObject and has to be deleted by hand; the widgets, the filler and
    // the timer are children of the page and go with it.
    delete ui;
}

// itemAt gives null outside the layout and qobject_cast gives null for another kind of widget, so
// callers may pass any index but must check the result.
QCheckBox* DKLogTable::tabCheckBox(int tab) const
{
    QLayoutItem* item = ui->horizontalLayout_tabText->itemAt(tab);
    return item ? qobject_cast<QCheckBox*>(item->widget()) : nullptr;
}

// Takes the first table found anywhere below the page, so a second table on a page would make the
// result ambiguous.
QTableWidget* DKLogTable::tableOf(int tab) const
{
    QWidget* page = ui->tabWidget->widget(tab);
    return page ? page->findChild<QTableWidget*>() : nullptr;
}

// Rows can wait in two places. While a worker lays out the summary the filler's queue may be
// empty, so asking the filler alone would report the page as finished too early.
bool DKLogTable::fillPending() const
{
    return m_layoutPending || m_filler->pending();
}

quint64 DKLogTable::ipToNumber(const QString& text)
{
    return DKLogRecords::ipToNumber(text);
}

void DKLogTable::setCenteredItem(QTableWidget* table, int row, int column, const QString& text)
{
    // The table takes ownership of the item and deletes the one it replaces. The invalid colour
    // leaves the background unset.
    table->setItem(row, column, DKLogTableFiller::makeItem(text, false, QColor()));
}

// ---- settings

void DKLogTable::loadLogPageCfgResult(int processFilter_, int filemerge, int runtimeFilter_, int runtimeMergeFilter_,
                                      int processStatisticFilter_, bool dateTimeChecked_,
                                      const QString& dateBeginDate, const QString& dateEndDate,
                                      const QString& exportPath_, int endDateSaveType, int value)
{
    // These members mirror what the settings hold, not what the form shows; queryLogsResult
    // compares the form with them to write just what changed.
    processFilter = processFilter_;
    fileMergeFilter = filemerge;
    runtimeFilter = runtimeFilter_;
    runtimeMergeFilter = runtimeMergeFilter_;
    processStatisticFilter = processStatisticFilter_;
    {
        const QSignalBlocker block(ui->comboBoxProcess);
        ui->comboBoxProcess->setCurrentIndex(processFilter);
    }
    {
        const QSignalBlocker block(ui->cbx_fileNameMerge);
        ui->cbx_fileNameMerge->setCurrentIndex(fileMergeFilter);
    }
    // The blocked combo box did not run its slot, so the visibility that slot would set is set
    // here.
    ui->cbx_fileNameMerge->setVisible(processFilter == 0);
    ui->comboBoxRuntime->setCurrentIndex(runtimeFilter);
    // Left unblocked on purpose of its slot: a changed index sets the headers and the filter row
    // for the loaded basis.
    ui->comboBoxStatistic->setCurrentIndex(processStatisticFilter);
    {
        const QSignalBlocker block(ui->comboBoxRuntimeMerge);
        ui->comboBoxRuntimeMerge->setCurrentIndex(runtimeMergeFilter);
    }

    dateTimeChecked = dateTimeChecked_;
    ui->checkBox_start->setChecked(dateTimeChecked);
    // setChecked does not emit clicked, so the slot has to be called for the time fields to follow
    // the loaded state.
    on_checkBox_start_clicked();

    ui->checkBox_saveCurDay->setChecked(endDateSaveType == 1);
    ui->checkBox_saveLastQueryDate->setChecked(endDateSaveType != 1);

    const QString today = QLocale::c().toString(QDate::currentDate(), kDateFormat);
    beginDateText = dateBeginDate.isEmpty() ? today : dateBeginDate;
    endDateText = dateEndDate.isEmpty() ? today : dateEndDate;
    const QDate begin = QDate::fromString(beginDateText, kDateFormat);
    const QDate end = QDate::fromString(endDateText, kDateFormat);
    // A saved text that is no date leaves the field as it was. The member keeps the bad text, so
    // the next finished query sees a difference and saves the field's day over it.
    if (begin.isValid())
        ui->dateEdit_beginDate->setDate(begin);
    if (end.isValid())
        ui->dateEdit_endDate->setDate(end);
    // Type 1 ignores both saved dates: the range ends today and its start is counted back from
    // there. With count index 3 in days, a page loaded on the 10th starts at the 7th.
    if (endDateSaveType == 1) {
        ui->dateEdit_endDate->setDate(QDate::currentDate());
        on_cbx_count_currentIndexChanged(ui->cbx_count->currentIndex());
    }

    exportPath = exportPath_;
    // Bit i ticks the box of tab i, so 5 (binary 101) ticks tabs 0 and 2. A clear bit does not
    // untick a box that is already ticked.
    for (int i = 0; i < 7; ++i) {
        QCheckBox* box = tabCheckBox(i);
        if ((value & (1 << i)) && box && !box->isChecked())
            box->setChecked(true);
    }
}

// The member is updated together with the setting, so the same choice is not written again after
// the next query.
void DKLogTable::saveIfChanged(int* member, int value, const char* key)
{
    if (*member == value)
        return;
    *member = value;
    ZVLogServices::current()->saveKeyAttr(QLatin1String(key), QString::number(value));
}

// Marks the end of a query. Choices are saved here rather than when they are changed, so a choice
// that no finished query used is not kept.
void DKLogTable::queryLogsResult(const QString& timeStamp)
{
    if (!current(timeStamp))
        return;
    ZVLogServices* s = ZVLogServices::current();
    saveIfChanged(&processFilter, ui->comboBoxProcess->currentIndex(), "QryLogsProcess");
    saveIfChanged(&fileMergeFilter, ui->cbx_fileNameMerge->currentIndex(), "QryLogsFileMergeFilter");
    saveIfChanged(&runtimeMergeFilter, ui->comboBoxRuntimeMerge->currentIndex(), "QryLogsRuntimeMergeFilter");
    saveIfChanged(&runtimeFilter, ui->comboBoxRuntime->currentIndex(), "QryLogsRuntimeFilter");
    saveIfChanged(&processStatisticFilter, ui->comboBoxStatistic->currentIndex(), "QryLogsProcessStatistic");
    if (ui->checkBox_start->isChecked() != dateTimeChecked) {
        dateTimeChecked = ui->checkBox_start->isChecked();
        s->saveKeyAttr(QStringLiteral("QryCheckBoxDateTime"), boolText(dateTimeChecked));
    }
    if (dayText(ui->dateEdit_beginDate) != beginDateText) {
        beginDateText = dayText(ui->dateEdit_beginDate);
        s->saveKeyAttr(QStringLiteral("QryLogsBeginDate"), beginDateText);
    }
    if (dayText(ui->dateEdit_endDate) != endDateText) {
        endDateText = dayText(ui->dateEdit_endDate);
        s->saveKeyAttr(QStringLiteral("QryLogsEndDate"), endDateText);
    }
    // The flag is cleared before endBusy, so one dialog is ended once, whether by this answer or
    // by clearTables.
    if (m_busy) {
        m_busy = false;
        s->endBusy();
    }
}

// ---- date range

void DKLogTable::on_checkBox_start_clicked()
{
    const bool on = ui->checkBox_start->isChecked();
    ui->timeEdit_beginDate->setVisible(on);
    ui->timeEdit_endDate->setVisible(on);
}

// Sets the begin date by counting back from endDate: index 0 counts days, 1 months, any other
// leaves the day itself. Months stop at the end of a shorter month, so one month before 31 March
// is the last day of February. An unreadable endDate stays invalid through the arithmetic and
// leaves the field alone.
void DKLogTable::countBeginDate(int count, int dayOrMonthIndex, const QString& endDate)
{
    QDate date = QDate::fromString(endDate, kDateFormat);
    if (dayOrMonthIndex == 0)
        date = date.addDays(-count);
    else if (dayOrMonthIndex == 1)
        date = date.addMonths(-count);
    if (date.isValid())
        ui->dateEdit_beginDate->setDate(date);
}

// The interval is the item's index (item i reads the number i in every
// language), never its text read as a number.
void DKLogTable::on_cbx_count_currentIndexChanged(int index)
{
    // An index of -1, a combo box without a current item, counts as 0 and makes the range start on
    // its end date.
    countBeginDate(qMax(0, index), ui->cbx_dayOrMonth->currentIndex(), dayText(ui->dateEdit_endDate));
}

void DKLogTable::on_cbx_dayOrMonth_currentIndexChanged(int index)
{
    countBeginDate(qMax(0, ui->cbx_count->currentIndex()), index, dayText(ui->dateEdit_endDate));
}

void DKLogTable::on_btn_curDate_clicked()
{
    ui->dateEdit_beginDate->setDate(QDate::currentDate());
    ui->dateEdit_endDate->setDate(QDate::currentDate());
}

void DKLogTable::on_checkBox_saveLastQueryDate_clicked()
{
    // The two boxes are kept opposite. setChecked emits no clicked signal, so the two handlers do
    // not call each other, and unticking one box ticks the other.
    const bool today = !ui->checkBox_saveLastQueryDate->isChecked();
    ui->checkBox_saveCurDay->setChecked(today);
    ZVLogServices::current()->saveKeyAttr(QStringLiteral("endDateSaveType"), boolText(today));
}

void DKLogTable::on_checkBox_saveCurDay_clicked()
{
    const bool today = ui->checkBox_saveCurDay->isChecked();
    ui->checkBox_saveLastQueryDate->setChecked(!today);
    ZVLogServices::current()->saveKeyAttr(QStringLiteral("endDateSaveType"), boolText(today));
}

void DKLogTable::on_comboBoxProcess_currentIndexChanged(int index)
{
    ui->cbx_fileNameMerge->setVisible(index == 0);
}

// With the time fields off the range starts at midnight. Without seconds the time is cut to the
// minute, not rounded: 08:15:42 becomes 08:15:00.
QString DKLogTable::rangeBegin(bool withSeconds) const
{
    const QDate date = ui->dateEdit_beginDate->date();
    if (!ui->checkBox_start->isChecked())
        return DKLogRecords::rangeText(date, QTime(0, 0));
    const QTime t = ui->timeEdit_beginDate->time();
    return DKLogRecords::rangeText(date, withSeconds ? t : QTime(t.hour(), t.minute()));
}

// The counterpart of rangeBegin: with the time fields off the last day counts up to 23:59:59,
// otherwise the entered time is used, cut to the minute unless seconds are wanted.
QString DKLogTable::rangeEnd(bool withSeconds) const
{
    const QDate date = ui->dateEdit_endDate->date();
    if (!ui->checkBox_start->isChecked())
        return DKLogRecords::rangeText(date, QTime(23, 59, 59));
    const QTime t = ui->timeEdit_endDate->time();
    return DKLogRecords::rangeText(date, withSeconds ? t : QTime(t.hour(), t.minute()));
}

// ---- queries

void DKLogTable::queryLogs(QStringList uuids)
{
    // Bit i asks for tab i. The flags of a tab that is not asked for stay false, whatever its
    // combo boxes show.
    int value = 0;
    bool processMergeFlag = false;
    bool processFlag = false;
    bool runtimeMergeFlag = false;
    bool runtimeFlag = false;
    const auto flagsOf = [&](int tab) {
        if (tab == 1) {
            processMergeFlag = ui->comboBoxProcess->currentIndex() == 1;
            processFlag = ui->cbx_fileNameMerge->currentIndex() == 1;
        } else if (tab == 2) {
            runtimeMergeFlag = ui->comboBoxRuntimeMerge->currentIndex() == 1;
            runtimeFlag = ui->comboBoxRuntime->currentIndex() == 1;
        }
    };
    for (int i = 0; i < ui->horizontalLayout_tabText->count(); ++i) {
        QCheckBox* box = tabCheckBox(i);
        if (box && box->isChecked()) {
            value |= 1 << i;
            flagsOf(i);
        }
    }
    // With no box ticked the query falls back to the visible tab and ticks its box, so the form
    // shows what was asked: on tab 2 value becomes 4.
    if (value == 0) {
        const int tab = ui->tabWidget->currentIndex();
        QCheckBox* box = tabCheckBox(tab);
        if (box && !box->isChecked()) {
            box->setChecked(true);
            value |= 1 << tab;
            flagsOf(tab);
        }
    }
    ZVLogServices* s = ZVLogServices::current();
    // Saved before the checks below, so the tab selection is kept even when no query goes out.
    s->saveKeyAttr(QStringLiteral("QryLogsTableSelection"), QString::number(value));

    // An empty list repeats the last query's machines; before any query there are none and nothing
    // happens.
    if (uuids.isEmpty()) {
        if (queryUuids.isEmpty())
            return;
        uuids = queryUuids;
    }
    // Without a connection the query would never end: nothing is sent and
    // no busy dialog waits for it.
    if (!s->hasClient())
        return;
    const QString begin = rangeBegin(false);
    const QString end = rangeEnd(false);
    if (!ZVLogServices::checkRange(begin, end)) {
        // Refused on the machines shown, the tables stay as they are. For
        // other machines (a new selection in the tree runs this too) what
        // they show belongs to none of them: empty them, forget the last
        // query's machines and let no late answer to it fill them again.
        if (uuids != queryUuids) {
            clearTables();
            queryUuids.clear();
            // current() refuses an empty stamp outright, so from here on no answer is accepted
            // until the next query.
            queryTimestamp.clear();
        }
        return;
    }
    queryUuids = uuids;
    // Has to come before the new stamp and dialog: it also ends the busy dialog of a query still
    // running, and would close the new one if called later.
    clearTables();
    // The days are copied because the user may edit the fields while the result is on show;
    // updateProcess must go on comparing with the days that were queried.
    queryBeginDate = ui->dateEdit_beginDate->date();
    queryEndDate = ui->dateEdit_endDate->date();
    // Set before sending, so answers to this query match and those still on their way for an
    // earlier one are dropped.
    queryTimestamp = ZVLogStamp::next();
    s->queryLogs(queryTimestamp, value, begin, end, processMergeFlag, processFlag, runtimeMergeFlag, runtimeFlag,
                 queryUuids);
    // Set before startBusy, so an answer handled while that call runs finds the flag and can end
    // the dialog.
    m_busy = true;
    if (s->startBusy(tr("查询日志信息")) == 0)
        m_busy = false; // the user closed it; answers still fill the tables
}

void DKLogTable::on_btn_querySingle_clicked()
{
    // The check is needed here because a list holding one empty uuid is not an empty list, and
    // queryLogs would send it.
    if (!currentUuid.isEmpty())
        queryLogs(QStringList{currentUuid});
}

void DKLogTable::on_btn_queryMulti_clicked()
{
    QStringList uuids;
    // A cancelled or empty pick must stop here: queryLogs would take the empty list as a wish to
    // repeat the last query.
    if (ZVLogServices::current()->pickMachines(&uuids) && !uuids.isEmpty())
        queryLogs(uuids);
}

void DKLogTable::on_btn_fileFilterQuery_clicked()
{
    const QStringList items = DKLogRecords::filterItems(ui->lineEdit_fileFilter->text());
    ZVLogServices* s = ZVLogServices::current();
    // The machines picked last go before the one currently selected, which is used when there was
    // no pick.
    QStringList uuids = s->lastPickedMachines();
    if (uuids.isEmpty() && !currentUuid.isEmpty())
        uuids = QStringList{currentUuid};
    if (!s->hasClient())
        return;
    // Unlike queryLogs this range keeps the seconds of the time fields.
    const QString begin = rangeBegin(true);
    const QString end = rangeEnd(true);
    if (!ZVLogServices::checkRange(begin, end))
        return;
    clearTables();
    const int basis = ui->comboBoxStatistic->currentIndex();
    queryTimestamp = ZVLogStamp::next();
    queryBeginDate = ui->dateEdit_beginDate->date();
    queryEndDate = ui->dateEdit_endDate->date();
    // Basis 1 has no filter, and setFilterRow hides the button for it.
    if (basis != 0 && basis != 2)
        return;
    // The first argument tells how the items are read: true as file names (basis 0), false as
    // operator names (basis 2).
    s->queryLogsByFilter(basis == 0, queryTimestamp, begin, end, uuids, items);
    m_busy = true;
    if (s->startBusy(tr("查询日志信息")) == 0)
        m_busy = false;
}

void DKLogTable::clearTables()
{
    // Queued rows go first, without their onDone being run. A table that is already being emptied
    // in slices stays queued, so it does not end up half empty.
    m_filler->dropAll();
    m_summaryTimer->stop();
    // A summary layout still running on a worker cannot be stopped; the new number makes its
    // finished handler throw the result away.
    ++m_layoutGeneration;
    m_layoutPending = false;
    // A large table is emptied in slices after this returns. Rows appended meanwhile queue behind
    // the clear, so callers need not wait. A tab without a table passes null, which the filler
    // ignores.
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        m_filler->clear(tableOf(i));
    if (m_busy) {
        m_busy = false;
        ZVLogServices::current()->endBusy();
    }
    priceWindow.hide();
    priceWindow.resetTable();
}

// ---- answers

void DKLogTable::appendRows(QTableWidget* table, QVector<DKLogRow> rows)
{
    // The batch has no spans, and the filler puts its rows below those already in the table, so
    // several answers with one stamp add up.
    DKLogRows batch;
    batch.rows = std::move(rows);
    m_filler->append(table, std::move(batch));
}

void DKLogTable::queryProcessStatisticResult(const QString& timeStamp, const MapQueryStatistic& statistic)
{
    if (!current(timeStamp))
        return;
    // A summary answer replaces the trees, while live pushes add to them.
    m_trees.clear();
    m_trees.addAnswer(statistic);
    // The slot is called directly because the index has not changed and the combo box would emit
    // nothing.
    on_comboBoxStatistic_currentIndexChanged(ui->comboBoxStatistic->currentIndex());
}

void DKLogTable::queryProcessLogResult(const QString& timeStamp, const ZVWorklogInfoList& list)
{
    if (!current(timeStamp))
        return;
    // Column 1 is hidden when comboBoxProcess is at 0 and the file name choice is not at 0. It is
    // set for every accepted answer because the one before may have left it the other way.
    const bool merged = ui->comboBoxProcess->currentIndex() == 0;
    ui->table_process->setColumnHidden(1, merged && ui->cbx_fileNameMerge->currentIndex() != 0);
    appendRows(ui->table_process, DKLogRecords::processRows(list));
}

void DKLogTable::queryRuntimeLogResult(const QString& timeStamp, const ZVRuntimeInfoList& list)
{
    if (current(timeStamp))
        appendRows(ui->table_runtime, DKLogRecords::runtimeRows(list));
}

void DKLogTable::queryAbnormalLogResult(const QString& timeStamp, const ZVAbnormalInfoList& list)
{
    if (current(timeStamp))
        appendRows(ui->table_abnormal_record, DKLogRecords::abnormalRows(list));
}

void DKLogTable::queryAlarmLogResult(const QString& timeStamp, const ZVAlarmInfoList& list)
{
    if (current(timeStamp))
        appendRows(ui->table_alarmlog, DKLogRecords::alarmRows(list));
}

void DKLogTable::queryProcessStopLogResult(const QString& timeStamp, const ZVProcessStopInfoList& list)
{
    if (current(timeStamp))
        appendRows(ui->table_processstop, DKLogRecords::processStopRows(list));
}

void DKLogTable::queryShutdownLogResult(const QString& timeStamp, const ZVShutDownInfoList& list)
{
    if (current(timeStamp))
        appendRows(ui->table_shutdown_record, DKLogRecords::shutdownRows(list));
}

void DKLogTable::updateProcess(const QString&, const QString& macName, const QString& date,
                               const WorkLogList& list)
{
    // A push carries no stamp, so it is matched by content: its day must lie within the queried
    // days, both ends included, and its machine must already be in the summary.
    const QDate day = QDate::fromString(date, kDateFormat);
    if (!day.isValid() || !queryBeginDate.isValid() || !queryEndDate.isValid() || day < queryBeginDate
        || day > queryEndDate || !m_trees.machineFirst.contains(macName))
        return;
    for (const work_log& w : list)
        m_trees.add(macName, w.fileName, w.operatorName, w.count);
    // Called once after the whole list, so a push with many entries costs one redraw at most.
    scheduleSummaryRedraw();
}

// A redraw that was quick runs at once; after a slow one, pushes within
// the next period share one redraw.
void DKLogTable::scheduleSummaryRedraw()
{
    // The cost of the last redraw decides: up to and including 50 ms the next one runs at once.
    if (m_summaryCostMs <= kSlowRedrawMs) {
        redrawSummary();
        return;
    }
    // The waiting redraw reads the trees when it fires, so it will include this push too.
    if (m_summaryTimer->isActive())
        return;
    // The wait is what is left of the period since the last redraw began: 120 ms after it the
    // timer gets 80 ms, 300 ms after it 0. If there was no redraw yet, the period counts as over.
    const qint64 since = m_sinceSummary.isValid() ? m_sinceSummary.elapsed() : kRedrawPeriodMs;
    m_summaryTimer->start(int(qBound<qint64>(0, kRedrawPeriodMs - since, kRedrawPeriodMs)));
}

void DKLogTable::redrawSummary()
{
    // This redraw covers whatever the timer was waiting for.
    m_summaryTimer->stop();
    m_sinceSummary.start();
    // Shared because the callback holding the clock may run long after this function has returned.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The cost runs to the last row, so a redraw that went in slices or
    // through a worker counts as slow until it is in.
    m_summaryCostMs = kSlowRedrawMs + 1;
    // A redraw replaced before its last row does not run the callback. The cost then stays at 51
    // ms and pushes go on sharing redraws until one finishes.
    drawSummary(ui->comboBoxStatistic->currentIndex(), [this, clock]() { m_summaryCostMs = clock->elapsed(); });
}

void DKLogTable::drawSummary(int basis, std::function<void()> onDone)
{
    QTableWidget* table = ui->table_statistc;
    // Outdates a layout still running on a worker. Its handler will return early without resetting
    // m_layoutPending, so that is done here.
    ++m_layoutGeneration;
    m_layoutPending = false;
    m_filler->clear(table);
    const MapMainItem* tree = m_trees.forBasis(basis);
    // With nothing to draw the redraw is complete at once, and onDone still runs so that its cost
    // is recorded.
    if (!tree || m_trees.machineFirst.isEmpty()) {
        if (onDone)
            onDone();
        return;
    }
    // Up to and including 20000 leaves the layout is made right here; the filler then decides
    // whether the rows go in at once or in slices.
    if (m_trees.leaves <= kWorkerLayoutRows) {
        m_filler->append(table, DKLogStatistic::layout(*tree), std::move(onDone));
        return;
    }
    // The worker reads its own (implicitly shared) copy; live updates
    // change the page's trees meanwhile without touching it.
    const MapMainItem copy = *tree;
    // The number is captured by value and compared with the member when the worker is done: a
    // clear or another draw in between makes them differ.
    const int generation = m_layoutGeneration;
    m_layoutPending = true;
    auto* watcher = new QFutureWatcher<DKLogRows>(this);
    connect(watcher, &QFutureWatcher<DKLogRows>::finished, this, [this, watcher, generation, onDone]() {
        // Comes before the check so that the watcher of a dropped layout is released as well.
        watcher->deleteLater();
        if (generation != m_layoutGeneration)
            return;
        m_layoutPending = false;
        m_filler->append(ui->table_statistc, watcher->result(), onDone);
    });
    // The future is set after the connect so that a quick finish is not missed. The worker
    // captures the copy and not the page, so the page may be destroyed while it runs.
    watcher->setFuture(QtConcurrent::run([copy]() { return DKLogStatistic::layout(copy); }));
}

// ---- statistics basis

void DKLogTable::setFilterRow(int basis)
{
    // One row per basis, naming its three levels from the outermost in. They go to columns 1, 3
    // and 5 (1 + 2 * i); the headers between them are left as they are.
    static const char* const kColumns[3][3] = {{"文件名称", "操作员名称", "设备名称"},
                                               {"设备名称", "操作员名称", "文件名称"},
                                               {"操作员名称", "文件名称", "设备名称"}};
    if (basis < 0 || basis > 2)
        return;
    for (int i = 0; i < 3; ++i)
        if (QTableWidgetItem* h = ui->table_statistc->horizontalHeaderItem(1 + 2 * i))
            h->setText(tr(kColumns[basis][i]));
    const bool filter = basis != 1;
    ui->label_fileFilter->setVisible(filter);
    ui->lineEdit_fileFilter->setVisible(filter);
    ui->btn_fileFilterQuery->setVisible(filter);
    if (basis == 0) {
        ui->label_fileFilter->setText(tr("筛选文件"));
        ui->btn_fileFilterQuery->setText(tr("按文件查询"));
    } else if (basis == 2) {
        ui->label_fileFilter->setText(tr("筛选操作员"));
        ui->btn_fileFilterQuery->setText(tr("按操作员查询"));
    }
    // When the filter widgets are hidden the spacer expands into the width they leave.
    if (filter)
        ui->horizontalSpacer_statistic->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    else
        ui->horizontalSpacer_statistic->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalLayout_4->invalidate();
}

void DKLogTable::on_comboBoxStatistic_currentIndexChanged(int index)
{
    // Changing the basis redraws from the trees already held and sends no query.
    setFilterRow(index);
    drawSummary(index);
}

void DKLogTable::loadMainItem(const MapMainItem& tree)
{
    // Adds the tree's rows below what the table shows; it neither clears the table nor touches
    // m_trees.
    m_filler->append(ui->table_statistc, DKLogStatistic::layout(tree));
}

// ---- header sort

void DKLogTable::headerClicked(int column)
{
    const int tab = ui->tabWidget->currentIndex();
    // The summary's spans hold its groups together; a sort would tear them.
    if (tab == 0)
        return;
    QTableWidget* table = tableOf(tab);
    if (!table || column < 0 || column >= table->columnCount())
        return;
    // The first click sorts ascending, the second descending, and so on; clicks refused above do
    // not count.
    const Qt::SortOrder order = (g_sortClicks++ % 2) == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Rows still queued would otherwise be put in after the sort and stay out of order.
    m_filler->flush(table);
    // The items compare themselves: addresses by number, counts and durations by value, so 9 comes
    // before 10.
    table->sortItems(column, order);
}

// ---- export

QString DKLogTable::defaultExportName() const
{
    return DKLogExport::defaultName(ui->dateEdit_beginDate->date(), ui->dateEdit_endDate->date());
}

void DKLogTable::on_btn_export_clicked()
{
    ZVLogServices* s = ZVLogServices::current();
    const QString name = defaultExportName();
    // The path is put in front of the name as it is, so it has to end with its separator.
    const QString start = exportPath.isEmpty() ? name : exportPath + name;
    const QString fileName =
        s->saveFileName(this, tr("存为"), start, QStringLiteral("EXCEL(*.xlsx *.xls)"), QStringLiteral("xlsx"));
    if (fileName.isEmpty())
        return;

    // The snapshot is taken here, where the tables live; the worker only
    // writes it.
    QVector<DKLogSheet> sheets;
    // A tab is exported when its box is ticked or it has no box; a tab without a table is skipped.
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        QCheckBox* box = tabCheckBox(i);
        QTableWidget* table = tableOf(i);
        if ((box && !box->isChecked()) || !table)
            continue;
        // Puts in the rows still queued for this table, so the snapshot includes them.
        m_filler->flush(table);
        sheets << DKLogExport::snapshot(*table, ui->tabWidget->tabText(i), i, i == 0);
    }
    zvlog::runExport(
        this, [sheets, fileName](QString* error) { return DKLogExport::write(sheets, fileName, error); },
        [this, fileName](bool ok, const QString& error) {
            zvlog::tellExportOutcome(ok, fileName, &exportPath, QStringLiteral("QryLogsExportPath"), error);
        });
}

// ---- price window, page switch, language

void DKLogTable::on_btn_filePrice_clicked()
{
    priceWindow.loadCfg();
    // A window already open keeps the place the user gave it and is brought to the front; a hidden
    // one is placed first. showNormal then also restores it from a minimized state.
    if (!priceWindow.isHidden())
        priceWindow.activateWindow();
    else
        screenfit::placeWithin(&priceWindow);
    priceWindow.showNormal();
}

void DKLogTable::on_btn_newVersion_clicked()
{
    emit sSwitchPage(0);
}

void DKLogTable::retranslate(int)
{
    // This blocks the page's own signals, not those of its child widgets, so the combo boxes need
    // their own blockers below.
    const bool wasBlocked = blockSignals(true);
    // The fields are read before retranslateUi runs, since it may overwrite them.
    const QString beginDate = dayText(ui->dateEdit_beginDate);
    const QString endDate = dayText(ui->dateEdit_endDate);
    const QTime beginTime = ui->timeEdit_beginDate->time();
    const QTime endTime = ui->timeEdit_endDate->time();
    // The form puts these four back on their first item; the choices stay
    // (and are not later saved as changed) by giving them back their index.
    QComboBox* const kept[] = {ui->comboBoxRuntimeMerge, ui->comboBoxProcess, ui->cbx_fileNameMerge,
                               ui->comboBoxStatistic};
    int indexes[4];
    for (int i = 0; i < 4; ++i)
        indexes[i] = kept[i]->currentIndex();
    {
        // Without the blockers the reset and the restored index would each run the slots, and the
        // summary would be redrawn for nothing.
        QSignalBlocker b0(kept[0]), b1(kept[1]), b2(kept[2]), b3(kept[3]);
        ui->retranslateUi(this);
        for (int i = 0; i < 4; ++i)
            kept[i]->setCurrentIndex(indexes[i]);
    }
    // Put back after retranslateUi, so the values read above win over whatever it did to the
    // fields.
    const QDate begin = QDate::fromString(beginDate, kDateFormat);
    const QDate end = QDate::fromString(endDate, kDateFormat);
    if (begin.isValid())
        ui->dateEdit_beginDate->setDate(begin);
    if (end.isValid())
        ui->dateEdit_endDate->setDate(end);
    ui->timeEdit_beginDate->setTime(beginTime);
    ui->timeEdit_endDate->setTime(endTime);
    // The form wrote the file-first headers and filter row.
    setFilterRow(ui->comboBoxStatistic->currentIndex());
    // The boxes were made in code and are unknown to the form; they copy the tab texts that
    // retranslateUi has just translated.
    for (int i = 0; i < ui->tabWidget->count(); ++i)
        if (QCheckBox* box = tabCheckBox(i))
            box->setText(ui->tabWidget->tabText(i));
    blockSignals(wasBlocked);
    priceWindow.retranslate();
}
