// The process log tab: its key boxes, order combos and layout boxes, the
// table's spans, filter, selection of merged blocks and column widths, and
// its three saved values. GUI thread; exportData only reads.
#include "zvqueryprocesspage.h"
#include "ui_zvqueryprocesspage.h"

#include <QCursor>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

#include "qdealcenter.h"
#include "zvlogduration.h"
#include "zvlogservices.h"
#include "zvlogtablemodel.h"
#include "zvlogtabs_p.h"
#include "zvtextentry.h"

namespace {

using M = ZVQueryLogProcessModel;
// The order of this list is the order in which keys are offered: saveCfg() copies it and removes
// the unticked ones, so with no earlier choice the file key comes first.
const int kAllKeys[] = {M::KeyFile, M::KeyMac, M::KeyOperator};

} // namespace

ZVQueryProcessPage::ZVQueryProcessPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVQueryProcessPage)
    // A child window: Wayland shows a tooltip only beside a parent window;
    // without one it becomes a window of its own wherever the compositor
    // puts it.
    , m_tooltip(tr("至少选择一项作为查询依据!"), this)
{
    // setupUi() also connects the on_<object>_<signal> functions by name, which is why the combos
    // and filter buttons have no connect() below. Renaming such a widget or function cuts the link
    // with no compile error.
    ui->setupUi(this);
    ZVSingleLineValidator::install(ui->lineEdit_filter);
    // The filter type lists keys; its labels come from the form (a changed
    // item data announces a text change: blocked).
    ui->comboBox_filterType->blockSignals(true);
    // The item data is the key itself, counted from 1, because a current key of 0 is read as "no
    // key" in keyOrder().
    for (int i = 0; i < ui->comboBox_filterType->count(); ++i)
        ui->comboBox_filterType->setItemData(i, i + 1);
    ui->comboBox_filterType->blockSignals(false);

    ui->table->setSortingEnabled(true);
    ui->table->horizontalHeader()->setSectionsClickable(true);
    // Mouse events of an item view arrive at its viewport, not at the table, so the filter has to
    // sit there; eventFilter() tests for the same object.
    ui->table->viewport()->installEventFilter(this);
    m_proxy.setSourceModel(&m_model);
    ui->table->setModel(&m_proxy);
    ui->table->setItemDelegate(&m_delegate);

    setStyleSheet(zvlog::tabStyleSheet());
    setLogTableStyle(ui->table);
    for (QComboBox* c : {ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_idx3, ui->comboBox_filterType})
        zvlog::styleCombo(c);
    QFont hf = ui->table->horizontalHeader()->font();
    hf.setPointSize(16);
    ui->table->horizontalHeader()->setFont(hf);

    // clicked comes from the operator and not from setChecked(), so the boxes that the code ticks
    // itself do not start another saveCfg(). The fuzzy box is left out: it is read when a filter
    // is run, and stored with the next saveCfg().
    for (QCheckBox* box : {ui->checkBox_standby, ui->checkBox_showStop, ui->checkBox_date, ui->checkBox_showProcessTime,
                           ui->checkBox_startTime, ui->checkBox_file, ui->checkBox_mac, ui->checkBox_operator})
        connect(box, &QCheckBox::clicked, this, [this, box]() { saveCfg(box); });
    // After a header sort the model has no merged cells: the spans go.
    connect(ui->table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this]() { applySpans(); });
    // Runs when the model reports its new rows. The counts are put right before the spans are
    // decided, and the widths come last because a new layout may have another number of columns.
    connect(&m_model, &ZVLogTableModel::sRebuilt, this, [this]() {
        if (!m_proxy.filterRegExp().pattern().isEmpty())
            m_model.restoreCounts(); // rows under a filter show their own counts
        applySpans();
        // The null event means "only spread the columns": resizeEvent() then skips the base class,
        // which would need a real event.
        resizeEvent(nullptr);
    });
    connect(QDealCenter::instance(), &QDealCenter::sQueryProcessLog2Result, this,
            &ZVQueryProcessPage::queryProcessLogResult);
}

ZVQueryProcessPage::~ZVQueryProcessPage()
{
    delete ui;
}

QTableView* ZVQueryProcessPage::table() const
{
    return ui->table;
}

QString ZVQueryProcessPage::keyLabel(int key)
{
    switch (key) {
    case M::KeyFile: return tr("文件");
    case M::KeyMac: return tr("设备");
    case M::KeyOperator: return tr("操作员");
    default: return QString();
    }
}

// Null for an unknown key. The callers use the result unchecked, so they may pass the three model
// keys and nothing else; applyCfg() makes sure of that with its list of accepted orders.
QCheckBox* ZVQueryProcessPage::keyBox(int key) const
{
    switch (key) {
    case M::KeyFile: return ui->checkBox_file;
    case M::KeyMac: return ui->checkBox_mac;
    case M::KeyOperator: return ui->checkBox_operator;
    default: return nullptr;
    }
}

void ZVQueryProcessPage::clear()
{
    zvlog::applySpans(ui->table, MergedCellList()); // no block outlives its rows
    zvlog::releaseOffThread(&m_processInfos);
    m_model.clear();
}

// Keeps the answer without showing it. The table changes in refresh(), at the end of the query,
// and an answer with another stamp is dropped so that a late one cannot replace newer records.
void ZVQueryProcessPage::queryProcessLogResult(const QString& timeStamp, const ZVLogProcess& processInfos)
{
    if (timeStamp == m_timeStamp)
        m_processInfos = processInfos;
}

// Gives the kept records to the model, then lets saveCfg() apply the present boxes and combos and
// start the rebuild. The table's spans and widths follow from the model's signal.
void ZVQueryProcessPage::refresh(const QString& timeStamp)
{
    if (timeStamp != m_timeStamp)
        return;
    m_model.setProcessLogs(m_processInfos);
    ui->table->doItemsLayout();
    saveCfg();
}

// The layout number: 0 without the date, 1 with the date, 2 with date and start time. A ticked
// start time counts for nothing while the date is off.
int ZVQueryProcessPage::mode() const
{
    if (!ui->checkBox_date->isChecked())
        return 0;
    return ui->checkBox_startTime->isChecked() ? 2 : 1;
}

// Packs the boxes into the one number that is saved, and applyCfg() takes it apart by the same
// bits. Date, start time and standby give 1 + 2 + 16 = 19. Stored values depend on these bits, so
// a new box needs a new bit.
int ZVQueryProcessPage::checkValue() const
{
    return (ui->checkBox_date->isChecked() ? 1 : 0) | (ui->checkBox_startTime->isChecked() ? 2 : 0)
        | (ui->checkBox_showProcessTime->isChecked() ? 4 : 0) | (ui->checkBox_showStop->isChecked() ? 8 : 0)
        | (ui->checkBox_standby->isChecked() ? 16 : 0) | (ui->checkBox_fuzzyMatch->isChecked() ? 32 : 0);
}

// The ticked keys in the order the combos show. It asks m_comboVisible and not isVisible(),
// because a widget on a tab that is not in front reports itself as not visible, and the order
// would then come out empty.
QList<int> ZVQueryProcessPage::keyOrder() const
{
    QList<int> out;
    for (QComboBox* c : {ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_idx3})
        if (m_comboVisible.value(c) && zvlog::currentKey(c) != 0)
            out << zvlog::currentKey(c);
    return out;
}

namespace {

// Sets a box silently and puts the earlier blocking state back, so a call made while the box is
// already blocked does not unblock it.
void setChecked(QCheckBox* box, bool on)
{
    const bool was = box->blockSignals(true);
    box->setChecked(on);
    box->blockSignals(was);
}

} // namespace

// Brings the boxes that depend on each other into a valid state and returns the layout number for
// it. The origin is the box the operator clicked, or null; it matters when the file box is cleared
// in the start-time layout.
int ZVQueryProcessPage::updateDetailBoxes(QCheckBox* origin)
{
    int mode = 1;
    const bool date = ui->checkBox_date->isChecked();
    if (!date) {
        // The four detail boxes need the date. Clearing them here, start time included, also keeps
        // the start-time branch below from being taken.
        for (QCheckBox* b : {ui->checkBox_startTime, ui->checkBox_standby, ui->checkBox_showStop,
                             ui->checkBox_showProcessTime})
            setChecked(b, false);
        mode = 0;
    }
    ui->checkBox_startTime->setVisible(date);
    ui->checkBox_showStop->setVisible(date);
    ui->checkBox_showProcessTime->setVisible(date);
    if (ui->checkBox_startTime->isChecked()) {
        ui->checkBox_showProcessTime->hide();
        // A hidden standby box means the layout is just being entered, so the box appears
        // unticked; on later passes it is already shown and keeps the operator's choice.
        // isHidden() does not depend on whether the tab itself is on screen.
        if (ui->checkBox_standby->isHidden()) {
            ui->checkBox_standby->show();
            setChecked(ui->checkBox_standby, false);
        }
        // The start-time layout needs the file key, so clearing that key is taken as leaving the
        // layout. The start-time box is still ticked on return; saveCfg() clears it when it finds
        // the file box off.
        if (origin == ui->checkBox_file) {
            setChecked(ui->checkBox_file, false);
            return 1;
        }
        setChecked(ui->checkBox_file, true);
        return 2;
    }
    ui->checkBox_standby->hide();
    return mode;
}

// The central step for settings: it corrects the boxes, refills the combos with the ticked keys,
// passes everything to the model and stores the three values. The depth is 0 from outside and 1
// for the single repeat made when no key was left.
void ZVQueryProcessPage::saveCfg(QCheckBox* origin, int depth)
{
    const int mode = updateDetailBoxes(origin);
    QList<int> available(std::begin(kAllKeys), std::end(kAllKeys));
    int count = 0;
    if (ui->checkBox_file->isChecked()) {
        count = 1;
    } else {
        available.removeAll(M::KeyFile);
        // Reached when the operator has just cleared the file box in the start-time layout.
        // updateDetailBoxes() has already returned 1 for this case, so the mode in hand fits the
        // boxes after this change.
        if (ui->checkBox_startTime->isChecked()) {
            setChecked(ui->checkBox_startTime, false);
            setChecked(ui->checkBox_standby, false);
            // Out of the start-time layout: its boxes as in the day layout.
            ui->checkBox_showProcessTime->setVisible(ui->checkBox_date->isChecked());
            ui->checkBox_standby->hide();
        }
        setChecked(ui->checkBox_showStop, false);
    }
    for (int key : {int(M::KeyMac), int(M::KeyOperator)}) {
        if (keyBox(key)->isChecked())
            ++count;
        else
            available.removeAll(key);
    }
    if (count == 0) {
        // At least one key: the box the operator just cleared comes back
        // with a warning; with no such box (restored values without a key,
        // a refresh before the values came) the file key, silently. Once.
        const bool byOperator = origin == ui->checkBox_file || origin == ui->checkBox_mac
            || origin == ui->checkBox_operator;
        setChecked(byOperator ? origin : ui->checkBox_file, true);
        if (byOperator) {
            const QPoint c = QCursor::pos();
            m_tooltip.move(c.x() - 100, c.y() - 50 - origin->height() / 2);
            m_tooltip.show();
            QTimer::singleShot(3000, Qt::CoarseTimer, this, [this]() { m_tooltip.hide(); });
        }
        // The repeat starts with one key ticked, so it cannot come back here. It does the whole
        // work, which is why the outer call returns without saving anything.
        if (depth == 0)
            saveCfg(byOperator ? origin : nullptr, depth + 1);
        return;
    }
    // With exactly one key the warning may have been put up a moment ago by the outer call, so it
    // stays until its timer ends. With two or three keys it no longer applies.
    if (count != 1)
        m_tooltip.hide();

    const auto label = [](int k) { return keyLabel(k); };
    {
        QComboBox* f = ui->comboBox_filterType;
        // Refilling changes the current text, which would run the filter slot in the middle of
        // this function. The remembered key is chosen again afterwards, so the operator's filter
        // type survives while its key is still ticked.
        const bool was = f->blockSignals(true);
        const int remembered = zvlog::currentKey(f);
        zvlog::fillKeys(f, available, label);
        zvlog::setCurrentKey(f, remembered);
        f->blockSignals(was);
    }
    QComboBox* combos[] = {ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_idx3};
    // All three are hidden first, then as many as there are ticked keys come back. The flag in
    // m_comboVisible has to change together with show() and hide(), since keyOrder() relies on it.
    for (QComboBox* c : combos) {
        c->hide();
        m_comboVisible[c] = false;
    }
    QList<int> remaining = available;
    // Each combo offers what the ones before it left over, so no key is used twice. With file and
    // machine ticked and the first combo on machine, the second is offered only file; if it
    // remembered another key, the first one remaining counts as its choice.
    for (int i = 0; i < count && i < 3; ++i) {
        QComboBox* c = findChild<QComboBox*>(QStringLiteral("comboBox_idx%1").arg(i + 1));
        if (!c)
            continue;
        const bool was = c->blockSignals(true);
        const int remembered = zvlog::currentKey(c);
        c->show();
        m_comboVisible[c] = true;
        zvlog::fillKeys(c, remaining, label);
        if (remaining.contains(remembered)) {
            zvlog::setCurrentKey(c, remembered);
            remaining.removeAll(remembered);
        } else if (!remaining.isEmpty()) {
            remaining.removeFirst();
        }
        c->blockSignals(was);
    }
    const QList<int> order = keyOrder();

    // The order is read after the combos are filled, and all settings are in the model before
    // updateModel(), so the rebuild sees one consistent layout.
    m_model.setMode(mode);
    m_model.setKeys(order);
    m_model.setShowStop(ui->checkBox_showStop->isChecked());
    m_model.setShowStandby(ui->checkBox_standby->isChecked());
    m_model.setShowProcessTime(ui->checkBox_showProcessTime->isChecked());
    // The filter in force (the one last run, not what the field may hold
    // meanwhile) follows its key into the new layout's column.
    if (!m_proxy.filterRegExp().pattern().isEmpty()) {
        zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
        m_model.restoreCounts();
        m_proxy.setFilter(filterColumn(mode), m_proxy.filterRegExp());
    }
    m_model.updateModel(); // spans and widths follow on sRebuilt

    // The order is saved as one digit per key: key 2 followed by key 1 becomes "21", which
    // applyCfg() reads back digit by digit.
    QString orderText;
    for (int k : order)
        orderText += QString::number(k);
    ZVLogServices* s = ZVLogServices::current();
    s->saveKeyAttr(QStringLiteral("QryLogs2ProcessCheck"), QString::number(checkValue()));
    s->saveKeyAttr(QStringLiteral("QryLogs2ProcessCheckOrder"), orderText);
    s->saveKeyAttr(QStringLiteral("QryLogs2ProcessFilter"), QString::number(zvlog::currentKey(ui->comboBox_filterType)));
}

// A new first key changes what the later combos may offer. With keys 1, 2, 3 and 2 chosen, the
// second combo gets 1 and 3; if it then stands on 1, the third gets 3.
void ZVQueryProcessPage::on_comboBox_idx1_currentTextChanged(const QString&)
{
    QList<int> rest = zvlog::itemKeys(ui->comboBox_idx1);
    rest.removeAll(zvlog::currentKey(ui->comboBox_idx1));
    const auto label = [](int k) { return keyLabel(k); };
    {
        // Blocked because the second combo's own slot would run saveCfg() before the third combo
        // has its new list.
        const bool was = ui->comboBox_idx2->blockSignals(true);
        zvlog::fillKeys(ui->comboBox_idx2, rest, label);
        ui->comboBox_idx2->blockSignals(was);
    }
    rest.removeAll(zvlog::currentKey(ui->comboBox_idx2));
    zvlog::fillKeys(ui->comboBox_idx3, rest, label);
    saveCfg();
}

void ZVQueryProcessPage::on_comboBox_idx2_currentTextChanged(const QString&)
{
    QList<int> rest = zvlog::itemKeys(ui->comboBox_idx2);
    rest.removeAll(zvlog::currentKey(ui->comboBox_idx2));
    zvlog::fillKeys(ui->comboBox_idx3, rest, [](int k) { return keyLabel(k); });
    saveCfg();
}

// Puts the saved values into the controls and does not call saveCfg() itself. The model takes them
// over at the next saveCfg(), for example from refresh() at the end of a query.
void ZVQueryProcessPage::applyCfg(int check, int checkOrder, int filter)
{
    // The position in this array is the bit number, so the order must stay that of checkValue(). A
    // saved 19 ticks date (1), start time (2) and standby (16).
    QCheckBox* bits[] = {ui->checkBox_date, ui->checkBox_startTime, ui->checkBox_showProcessTime,
                         ui->checkBox_showStop, ui->checkBox_standby};
    for (int i = 0; i < 5; ++i)
        setChecked(bits[i], check & (1 << i));
    ui->checkBox_fuzzyMatch->setChecked(check & 32);

    // Each possible order of one, two or three different keys. Any other number leaves keys and
    // combos as they are, and the check keeps keyBox() below from returning null.
    static const int valid[] = {1, 2, 3, 12, 13, 21, 23, 31, 32, 123, 132, 213, 231, 312, 321};
    if (std::find(std::begin(valid), std::end(valid), checkOrder) != std::end(valid)) {
        QList<int> digits;
        for (const QChar ch : QString::number(checkOrder))
            digits << ch.digitValue();
        for (int k : digits)
            setChecked(keyBox(k), true);
        QComboBox* combos[] = {ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_idx3};
        for (int i = 0; i < 3; ++i) {
            QComboBox* c = combos[i];
            const bool used = i < digits.size();
            c->setVisible(used);
            m_comboVisible[c] = used;
            const bool was = c->blockSignals(true);
            // Each combo gets its own key and those after it. A saved 231 gives 2, 3, 1 to the
            // first, 3, 1 to the second and 1 to the third, so the saved key heads each list.
            if (used)
                zvlog::fillKeys(c, digits.mid(i), [](int k) { return keyLabel(k); });
            c->blockSignals(was);
        }
    }
    if (filter >= 1 && filter <= 3) {
        const bool was = ui->comboBox_filterType->blockSignals(true);
        zvlog::setCurrentKey(ui->comboBox_filterType, filter);
        ui->comboBox_filterType->blockSignals(was);
    }
}

// Finds the column of the filter key from its place in the key order. A key in second place is
// column 2 in mode 0 and column 3 in modes 1 and 2; a key that is not in the order takes the last
// entry of its row.
int ZVQueryProcessPage::filterColumn(int mode) const
{
    const int k = keyOrder().indexOf(zvlog::currentKey(ui->comboBox_filterType));
    static const int table[3][4] = {
        {0, 2, 4, 0}, // mode 0: each key followed by its count
        {1, 3, 5, 0}, // mode 1: the date first
        {2, 3, 4, 1}, // mode 2: date and start time first
    };
    if (mode < 0 || mode > 2)
        return 0;
    return table[mode][k >= 0 && k < 3 ? k : 3];
}

// The spans go first and the counts are restored before the proxy gets the new filter, because
// merged blocks describe the unfiltered rows.
void ZVQueryProcessPage::applyFilter()
{
    zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
    const QString pattern = ui->lineEdit_filter->text();
    const int column = filterColumn(mode());
    m_model.restoreCounts();
    // Without the fuzzy box the text is matched literally, so a dot or bracket in a file name has
    // no special meaning; with it the text is a regular expression. Case is ignored either way.
    m_proxy.setFilter(column, QRegExp(pattern, Qt::CaseInsensitive,
                                      ui->checkBox_fuzzyMatch->isChecked() ? QRegExp::RegExp : QRegExp::FixedString));
    // An empty pattern lets all rows through again. saveCfg() then rebuilds the model, and the
    // merged blocks come back through its signal.
    if (pattern.isEmpty())
        saveCfg();
}

void ZVQueryProcessPage::on_btnFilterQuery_clicked()
{
    // Corrects the boxes first, because applyFilter() picks the column from mode(), which reads
    // them.
    updateDetailBoxes(nullptr);
    applyFilter();
}

void ZVQueryProcessPage::on_comboBox_filterType_currentTextChanged(const QString&)
{
    on_btnFilterQuery_clicked();
}

void ZVQueryProcessPage::on_btnFilterRestore_clicked()
{
    ui->lineEdit_filter->clear();
    on_btnFilterQuery_clicked();
}

// The model's blocks are given in its own row numbers. Under a filter the table has fewer rows and
// these numbers no longer fit, so no cells are merged then.
void ZVQueryProcessPage::applySpans()
{
    if (!m_proxy.filterRegExp().pattern().isEmpty()) {
        zvlog::applySpans(ui->table, MergedCellList()); // also drops slices still due
        return;
    }
    zvlog::applySpans(ui->table, m_model.mergedCells());
}

// Handles the mouse on the table's cells, with the merged blocks at hand for the selection. The
// last argument tells the helper whether the table is unfiltered, since the blocks do not fit
// filtered rows.
bool ZVQueryProcessPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->table->viewport())
        return QWidget::eventFilter(watched, event);
    return zvlog::tableMouseEvent(ui->table, event, &m_mousePressed, m_model.mergedCells(), m_model.columnCount(), false,
                                  m_proxy.filterRegExp().pattern().isEmpty());
}

void ZVQueryProcessPage::resizeEvent(QResizeEvent* event)
{
    zvlog::spreadColumns(ui->table, m_model.columnCount());
    if (event)
        QWidget::resizeEvent(event);
}

// The filter keys, the chosen key and the filter text are read before retranslateUi() overwrites
// them, and put back after it. The combos stay blocked throughout, as their slots would otherwise
// run a filter or save the half-restored state.
void ZVQueryProcessPage::retranslate()
{
    QList<QComboBox*> combos{ui->comboBox_idx1, ui->comboBox_idx2, ui->comboBox_idx3, ui->comboBox_filterType};
    QList<bool> was;
    for (QComboBox* c : combos)
        was << c->blockSignals(true);
    QList<int> filterKeys = zvlog::itemKeys(ui->comboBox_filterType);
    const int filterKey = zvlog::currentKey(ui->comboBox_filterType);
    // The form empties the filter field; its text still filters the rows.
    const QString filterText = ui->lineEdit_filter->text();
    ui->retranslateUi(this);
    ui->lineEdit_filter->setText(filterText);
    // The form puts its own three filter items back; the tab's list stays.
    zvlog::fillKeys(ui->comboBox_filterType, filterKeys, [](int k) { return keyLabel(k); });
    zvlog::setCurrentKey(ui->comboBox_filterType, filterKey);
    for (QComboBox* c : combos)
        zvlog::relabelKeys(c, [](int k) { return keyLabel(k); });
    for (int i = 0; i < combos.size(); ++i)
        combos[i]->blockSignals(was[i]);
    m_tooltip.setText(tr("至少选择一项作为查询依据!"));
    m_model.updateHeaders();
}

// A length that is negative or not a number is written as zero. From one day (86400 seconds) on,
// the hours go on counting past 24 instead of starting again.
QString ZVQueryProcessPage::exportDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00:00");
    if (seconds < 86400)
        return zvlog::formatDuration(seconds);
    const double s = std::floor(seconds);
    // The hours stay a double and are printed without decimals, so a very large total does not
    // overflow an int. What is converted to int is the part below one hour.
    const double hours = std::floor(s / 3600);
    const int rest = int(s - hours * 3600);
    return QStringLiteral("%1:%2:%3").arg(QString::number(hours, 'f', 0)).arg(rest / 60).arg(rest % 60);
}

// The same rule with milliseconds. 90061001 ms is 25 hours with 61001 ms left over, which gives
// "25:01:01.001".
QString ZVQueryProcessPage::exportMsecs(double msecs)
{
    if (!std::isfinite(msecs) || msecs < 0)
        return QStringLiteral("00:00:00.000");
    if (msecs < 86400000.0)
        return zvlog::formatMsecs(msecs);
    const double ms = std::floor(msecs);
    const double hours = std::floor(ms / 3600000.0);
    const int rest = int(ms - hours * 3600000.0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(QString::number(hours, 'f', 0))
        .arg(rest / 60000, 2, 10, QLatin1Char('0'))
        .arg(rest / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest % 1000, 3, 10, QLatin1Char('0'));
}

namespace {

// What the export needs, held by value: the function that runs later touches neither the model nor
// a widget, and a rebuild in between does not change it.
struct ProcessExportSnapshot {
    QStringList headers;
    QVector<ZVQueryLogProcessModel::Column> columns;
    QVector<ProcessRow> rows;
    MergedCellList cells;
    int mode = 0;
};

// Fills data with four entries in the order exportTabs() reads them: widths, headers, rows, merged
// cells. That function skips a table of any other size, so an entry added here must be added there
// too.
void buildProcessExport(const ProcessExportSnapshot& snap, QVariantList& data)
{
    using M = ZVQueryLogProcessModel;
    const int md = snap.mode;
    QStringList widths;
    for (const auto& c : snap.columns) {
        switch (c.kind) {
        case M::ColDate: widths << (md == 2 ? QStringLiteral("25") : QStringLiteral("15")); break;
        case M::ColStartClock: widths << QStringLiteral("25"); break;
        case M::ColKey:
            // The machine is wide everywhere; in the detail layout every
            // key column is.
            widths << ((c.key == M::KeyMac || md == 2) ? QStringLiteral("25")
                       : md == 1                       ? QStringLiteral("10")
                                                       : QStringLiteral("15"));
            break;
        case M::ColKeyCount: widths << (md == 1 ? QStringLiteral("10") : QStringLiteral("15")); break;
        case M::ColFileStitches: case M::ColBobbin: case M::ColFinished: case M::ColPitch: case M::ColPieces:
            widths << QStringLiteral("10");
            break;
        case M::ColProcess: widths << (md == 2 ? QStringLiteral("10") : QStringLiteral("15")); break;
        case M::ColTotal: widths << (md == 1 ? QStringLiteral("10") : QStringLiteral("15")); break;
        default: widths << QStringLiteral("15"); break;
        }
    }
    QVariantList out;
    out.reserve(snap.rows.size());
    for (const ProcessRow& r : snap.rows) {
        QVariantList cellsOfRow;
        cellsOfRow.reserve(snap.columns.size());
        // The columns named here get the export's own form, such as hours beyond 24; the rest take
        // the value the model gives for the cell.
        for (const auto& c : snap.columns) {
            switch (c.kind) {
            case M::ColPitch: cellsOfRow << r.stitchPitch / 1000; break;
            case M::ColProcess: cellsOfRow << ZVQueryProcessPage::exportDuration(r.processSecs); break;
            case M::ColAvgProcess: cellsOfRow << ZVQueryProcessPage::exportDuration(r.avgProcessSecs); break;
            case M::ColActual: cellsOfRow << ZVQueryProcessPage::exportDuration(r.actualSecs); break;
            case M::ColAvgActual: cellsOfRow << ZVQueryProcessPage::exportDuration(r.avgActualSecs); break;
            case M::ColStandby: cellsOfRow << ZVQueryProcessPage::exportDuration(r.standbySecs); break;
            case M::ColPause: cellsOfRow << ZVQueryProcessPage::exportMsecs(r.pauseMsecs); break;
            case M::ColAvgPause: cellsOfRow << ZVQueryProcessPage::exportMsecs(r.avgPauseMsecs); break;
            default: cellsOfRow << M::cellValue(r, c); break;
            }
        }
        // The QVariant around the list is needed: appending one QVariantList to another joins
        // their elements, and the rows would run together into one flat list.
        out << QVariant(cellsOfRow);
    }
    data.clear();
    data << QVariant(widths) << QVariant(snap.headers) << QVariant(out) << QVariant::fromValue(snap.cells);
}

} // namespace

// Takes the snapshot at the time of the call, on the GUI thread, and returns a function that
// builds the table from it. That function may run on the export's worker.
std::function<void(QVariantList&)> ZVQueryProcessPage::exportTask() const
{
    registerMergedCellList();
    ProcessExportSnapshot snap;
    snap.headers = m_model.headers();
    snap.columns = m_model.columns();
    snap.rows = m_model.rows();
    snap.cells = m_model.mergedCells();
    // The layout of the columns taken here, which is the one on screen; the
    // settings may already ask for the next layout, still being built.
    snap.mode = 0;
    // A start-clock column settles on mode 2 wherever it stands; a date column gives 1 only while
    // nothing was found before it. With neither, the mode stays 0.
    for (const auto& c : snap.columns) {
        if (c.kind == ZVQueryLogProcessModel::ColStartClock)
            snap.mode = 2;
        else if (c.kind == ZVQueryLogProcessModel::ColDate && snap.mode == 0)
            snap.mode = 1;
    }
    return [snap](QVariantList& data) { buildProcessExport(snap, data); };
}

// Takes the snapshot and builds the table in one go on the calling thread, which has to be the GUI
// thread because the model is read here.
void ZVQueryProcessPage::exportData(QVariantList& data)
{
    exportTask()(data);
}
