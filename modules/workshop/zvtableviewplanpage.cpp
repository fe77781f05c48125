// The plan-order page: grouping, date navigation, query and the add, edit
// and delete requests. Everything runs on the GUI thread; the dialogs and
// boxes go through the module's seams.
#include "zvtableviewplanpage.h"

#include <QCursor>
#include <QListView>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "workshopclock.h"
#include "workshoprows.h"
#include "workshopseams.h"
#include "zvplandatadlg.h"
#include "zvtableviewplanpage_form.h"

namespace zvworkshop {

namespace {

const char kComboStyle[] =
    "QComboBox{border-radius:10px;border:1px solid black;padding-left:5px;padding-right:5px;padding-top:5px;"
    "padding-bottom:5px;background-color:transparent;}QComboBox QAbstractItemView{background-color:rgb(198,221,238);}"
    "QComboBox::drop-down {subcontrol-origin: padding;subcontrol-position: top right;width: 20px;"
    "border-left-width:1px;border-left-color:darkgray;border-left-style:solid;border-top-right-radius:3px;"
    "border-bottom-right-radius: 3px;}QComboBox::down-arrow {image:url(:/image/down-arrow);}";

// The known order codes: each digit a group (1 plan, 2 file, 3 machine).
bool knownCode(int code)
{
    static const int codes[] = {1, 2, 3, 12, 13, 21, 23, 31, 32, 123, 132, 213, 231, 312, 321};
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

void refill(QComboBox* combo, const QStringList& items)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
}

} // namespace

ZVTableViewPlanPage::ZVTableViewPlanPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_ZVTableViewPlanPage)
    // A child window, so that Wayland shows it beside this page's window.
    , m_tooltip(tr("至少选择一项作为查询依据!"), this)
    , m_dateFormat(QStringLiteral("yyyy-MM-dd"))
{
    m_ui->setupUi(this);
    setWindowTitle(tr("计划订单数据"));
    m_ui->tableView->setSortingEnabled(true);
    m_ui->tableView->horizontalHeader()->setSectionsClickable(true);
    m_proxyModel.setSourceModel(&m_planModel);
    m_ui->tableView->setModel(&m_proxyModel);
    // Rows built anew come in group order, sorted by nothing: the header
    // must not keep showing the arrow of an earlier click.
    m_ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(&m_planModel, &QAbstractItemModel::modelReset, this,
            [this] { m_ui->tableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); });
    // The model's headers are transparent (made for the dark dashboard);
    // in this plain window they get a light fill of their own.
    m_ui->tableView->setStyleSheet(QStringLiteral(
        "QHeaderView::section{background-color:rgb(232,238,244);color:black;border:0;"
        "border-right:1px solid rgb(200,208,216);border-bottom:1px solid rgb(200,208,216);}"
        "QTableCornerButton::section{background-color:rgb(232,238,244);border:0;}"));
    for (QComboBox* c : {m_ui->comboBox_idx1, m_ui->comboBox_idx2, m_ui->comboBox_idx3, m_ui->comboBox_filterType}) {
        c->setStyleSheet(QString::fromLatin1(kComboStyle));
        c->setView(new QListView());
    }
    QFont f16;
    f16.setPointSize(16);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->comboBox_filterType, m_ui->comboBox_idx1,
                                                      m_ui->comboBox_idx2, m_ui->comboBox_idx3,
                                                      m_ui->tableView->horizontalHeader()})
        w->setFont(f16);
    for (QCheckBox* box : {m_ui->checkBox_plan, m_ui->checkBox_file, m_ui->checkBox_mac})
        connect(box, &QCheckBox::clicked, this, &ZVTableViewPlanPage::updateTableColumnHeader);
    // A calendar day: in local time a day whose midnight the clocks skip
    // (where summer time starts at 00:00) could not be shown at all.
    m_ui->dateEdit->setTimeSpec(Qt::UTC);
    m_ui->dateEdit->setDate(WorkshopClock::today());
    connect(m_ui->dateEdit, &QDateEdit::dateChanged, this, &ZVTableViewPlanPage::sQueryDatePlan);
}

ZVTableViewPlanPage::~ZVTableViewPlanPage()
{
    delete m_ui;
}

QStringList ZVTableViewPlanPage::allGroups() const
{
    return {m_ui->checkBox_plan->text(), m_ui->checkBox_file->text(), m_ui->checkBox_mac->text()};
}

QComboBox* ZVTableViewPlanPage::groupCombo(int k) const
{
    return findChild<QComboBox*>(QStringLiteral("comboBox_idx%1").arg(k));
}

void ZVTableViewPlanPage::setComboShown(QComboBox* combo, bool shown)
{
    combo->setVisible(shown);
    m_comboVisible.insert(combo, shown);
}

QStringList ZVTableViewPlanPage::shownGroupColumns(int upTo) const
{
    QStringList columns;
    for (int k = 1; k <= upTo; ++k) {
        QComboBox* c = groupCombo(k);
        if (c && m_comboVisible.value(c, false))
            columns << c->currentText();
    }
    return columns;
}

QString ZVTableViewPlanPage::shownDate() const
{
    return QLocale::c().toString(m_ui->dateEdit->date(), m_dateFormat);
}

// ---- data from the dashboard

void ZVTableViewPlanPage::setData(const QVariantList& macInfo, const QVariantList& planRows, bool planFilterCheck,
                                  int planCheckOrder, int planFilter)
{
    // The stored view settings change only when the page saves its own:
    // the same ones handed over again (today's orders reloaded after a
    // change) would only undo the grouping and filter the user picked since.
    const QList<int> settings{planFilterCheck ? 1 : 0, planCheckOrder, planFilter};
    const bool newSettings = m_setDataCalls == 0 || settings != m_settings;
    ++m_setDataCalls;
    m_settings = settings;
    // The dashboard hands over today's rows (at start and after the day
    // changed): the date field must say so, or today's orders would stand
    // under the day the page was left on, its production would be dropped
    // and edits would carry that other day. No request: the rows are here.
    {
        const QSignalBlocker block(m_ui->dateEdit);
        m_ui->dateEdit->setDate(WorkshopClock::today());
    }
    // A new day or a new session: marks known so far may be another
    // server's.
    m_knownNotify.clear();
    rememberNotify(planRows);
    m_macUuids.clear();
    m_macNames.clear();
    for (const QVariant& v : macInfo) {
        const QVariantList row = v.toList();
        const QString uuid = textAt(row, MacInfoRow::Uuid);
        if (!m_macUuids.contains(uuid))
            m_macUuids.append(uuid);
        m_macNames.insert(uuid, textAt(row, MacInfoRow::Name));
    }
    if (newSettings) {
        applyOrderCode(planCheckOrder);
        m_ui->checkBox_fuzzyMatch->setChecked(planFilterCheck);
        if (planFilter >= 1 && planFilter <= 3) {
            const QSignalBlocker block(m_ui->comboBox_filterType);
            m_ui->comboBox_filterType->setCurrentText(allGroups().at(planFilter - 1));
        }
    }
    m_planModel.setPlanDatas(planRows);
    updateTableColumnHeader();
    m_ui->tableView->doItemsLayout();
}

bool ZVTableViewPlanPage::applyOrderCode(int code)
{
    if (code == 0)
        code = 123;
    if (!knownCode(code))
        return false;
    const QString digits = QString::number(code);
    QCheckBox* const boxes[] = {m_ui->checkBox_plan, m_ui->checkBox_file, m_ui->checkBox_mac};
    const QStringList all = allGroups();
    QStringList texts;
    for (QChar d : digits) {
        const int g = d.digitValue() - 1;
        const QSignalBlocker block(boxes[g]);
        boxes[g]->setChecked(true);
        texts << all.at(g);
    }
    const int n = texts.size();
    for (int k = 1; k <= 3; ++k) {
        QComboBox* c = groupCombo(k);
        setComboShown(c, k <= n);
        if (k <= n) {
            refill(c, texts.mid(k - 1));
            const QSignalBlocker block(c);
            c->setCurrentIndex(0);
        }
    }
    return true;
}

void ZVTableViewPlanPage::queryDatePlan(const QString& date, const QVariantList& planRows)
{
    // A late answer for a day no longer shown is dropped.
    if (date != shownDate())
        return;
    rememberNotify(planRows);
    reloadRows(planRows);
}

QString ZVTableViewPlanPage::orderKey(const QString& date, const QString& planName, const QString& fileName)
{
    return date + QLatin1Char('\n') + planName + QLatin1Char('\n') + fileName;
}

void ZVTableViewPlanPage::rememberNotify(const QVariantList& planRows)
{
    for (const QVariant& v : planRows) {
        const QVariantList row = v.toList();
        if (row.value(PlanRow::Notify).isValid())
            m_knownNotify.insert(
                orderKey(textAt(row, PlanRow::Date), textAt(row, PlanRow::Order), textAt(row, PlanRow::File)),
                intAt(row, PlanRow::Notify));
    }
}

void ZVTableViewPlanPage::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    if (m_ui->dateEdit->date() != WorkshopClock::today())
        return;
    m_planModel.updateMacProcess(uuid, values);
    // A report changes figures only, never the rows' number or sizes: the
    // model's signals repaint what changed (and a move lays the rows out
    // again). A full layout here measured thousands of row headers per
    // report.
    m_ui->tableView->viewport()->update();
}

void ZVTableViewPlanPage::renameMachine(const QString& uuid, const QString& macName)
{
    m_macNames.insert(uuid, macName);
    // The rows shown carry the name as well; they keep their records.
    QVariantList rows = m_planModel.planDatas();
    bool renamed = false;
    for (QVariant& v : rows) {
        QVariantList row = v.toList();
        if (textAt(row, PlanRow::Uuid) == uuid && textAt(row, PlanRow::MacName) != macName) {
            row[PlanRow::MacName] = macName;
            v = QVariant(row);
            renamed = true;
        }
    }
    if (renamed)
        reloadRows(rows);
}

void ZVTableViewPlanPage::removeMachine(const QString& uuid)
{
    m_macUuids.removeAll(uuid);
    m_macNames.remove(uuid);
}

void ZVTableViewPlanPage::clearTable()
{
    m_ui->tableView->clearSpans();
    m_planModel.clearSpans();
    m_planModel.clearDatas();
}

void ZVTableViewPlanPage::reloadRows(const QVariantList& rows)
{
    m_planModel.setPlanDatas(rows);
    updateTableColumnHeader();
    m_ui->tableView->doItemsLayout();
}

// ---- grouping

void ZVTableViewPlanPage::updateTableColumnHeader()
{
    regroup(true);
}

void ZVTableViewPlanPage::regroup(bool rerun)
{
    const QStringList all = allGroups();
    QStringList groups = all;
    int n = 0;
    QCheckBox* const boxes[] = {m_ui->checkBox_plan, m_ui->checkBox_file, m_ui->checkBox_mac};
    for (QCheckBox* box : boxes) {
        if (box->isChecked())
            ++n;
        else
            groups.removeAll(box->text());
    }
    if (n == 0) {
        // The last group was just unchecked: it comes back, with a hint.
        // With no box behind the click the plan box stands in, and the
        // step reruns only once.
        QCheckBox* clicked = nullptr;
        for (QCheckBox* box : boxes)
            if (sender() == box)
                clicked = box;
        if (!clicked)
            clicked = m_ui->checkBox_plan;
        {
            const QSignalBlocker block(clicked);
            clicked->setChecked(true);
        }
        const QPoint cursor = QCursor::pos();
        m_tooltip.move(cursor.x() - 100, cursor.y() - 50 - clicked->height() / 2);
        m_tooltip.show();
        QTimer::singleShot(3000, Qt::CoarseTimer, this, [this] { m_tooltip.hide(); });
        if (rerun)
            regroup(false);
        return;
    }
    if (n != 1)
        m_tooltip.hide();
    m_ui->btnEdit->setEnabled(n == 3);
    m_ui->btnDel->setEnabled(m_ui->checkBox_plan->isChecked());

    {
        QComboBox* filter = m_ui->comboBox_filterType;
        const QSignalBlocker block(filter);
        const QString current = filter->currentText();
        filter->clear();
        filter->addItems(groups);
        if (groups.contains(current))
            filter->setCurrentText(current);
    }
    for (int k = 1; k <= 3; ++k)
        setComboShown(groupCombo(k), false);
    QStringList remaining = groups;
    for (int k = 1; k <= n; ++k) {
        QComboBox* c = groupCombo(k);
        if (!c)
            continue;
        const QSignalBlocker block(c);
        const QString current = c->currentText();
        setComboShown(c, true);
        c->clear();
        c->addItems(remaining);
        if (remaining.contains(current)) {
            c->setCurrentText(current);
            remaining.removeAll(current);
        } else if (!remaining.isEmpty()) {
            remaining.removeFirst();
        }
    }
    const QStringList order = shownGroupColumns();
    m_planModel.setGroupKeys(order);
    m_planModel.applyGroupKeys();

    QTableView* view = m_ui->tableView;
    view->clearSpans();
    for (const ZVTablePlanModel::Span& s : m_planModel.spans())
        view->setSpan(s.row, s.column, s.rowCount, s.columnCount);
    resizeColumns();

    emit sSaveKeyAttr(QStringLiteral("PlanFilterCheck"),
                      m_ui->checkBox_fuzzyMatch->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QString code;
    for (int k = 1; k <= 3; ++k) {
        QComboBox* c = groupCombo(k);
        if (!c || !m_comboVisible.value(c, false))
            continue;
        const int pos = all.indexOf(c->currentText());
        if (pos >= 0)
            code += QString::number(pos + 1);
    }
    emit sSaveKeyAttr(QStringLiteral("PlanCheckOrder"), code);
    emit sSaveKeyAttr(QStringLiteral("PlanFilter"),
                      QString::number(all.indexOf(m_ui->comboBox_filterType->currentText()) + 1));
}

// The group names are texts of the page: the group boxes show them and the
// grouping and filter combo boxes hold them as their items. Each combo box
// keeps its items and its choice across a language switch by their places
// among the groups, and the grouping runs again under the new names.
void ZVTableViewPlanPage::retranslate()
{
    QComboBox* const combos[] = {m_ui->comboBox_idx1, m_ui->comboBox_idx2, m_ui->comboBox_idx3,
                                 m_ui->comboBox_filterType};
    const QStringList before = allGroups();
    QList<int> places[4];
    int current[4];
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < combos[i]->count(); ++k)
            places[i] << before.indexOf(combos[i]->itemText(k));
        current[i] = combos[i]->currentIndex();
    }
    m_ui->retranslateUi(this);
    setWindowTitle(tr("计划订单数据"));
    m_tooltip.setText(tr("至少选择一项作为查询依据!"));
    const QStringList after = allGroups();
    for (int i = 0; i < 4; ++i) {
        QStringList items;
        for (int place : qAsConst(places[i]))
            items << after.value(place);
        refill(combos[i], items);
        const QSignalBlocker block(combos[i]);
        combos[i]->setCurrentIndex(current[i]);
    }
    updateTableColumnHeader();
}

void ZVTableViewPlanPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZVTableViewPlanPage::on_comboBox_idx1_currentTextChanged(const QString& arg1)
{
    QStringList rest;
    for (int i = 0; i < m_ui->comboBox_idx1->count(); ++i)
        rest << m_ui->comboBox_idx1->itemText(i);
    rest.removeAll(arg1);
    const QString second = m_ui->comboBox_idx2->currentText();
    refill(m_ui->comboBox_idx2, rest);
    if (rest.contains(second)) {
        const QSignalBlocker block(m_ui->comboBox_idx2);
        m_ui->comboBox_idx2->setCurrentText(second);
        rest.removeAll(second);
    }
    m_ui->comboBox_idx3->clear();
    m_ui->comboBox_idx3->addItems(rest);
    updateTableColumnHeader();
}

void ZVTableViewPlanPage::on_comboBox_idx2_currentTextChanged(const QString& arg1)
{
    QStringList rest;
    for (int i = 0; i < m_ui->comboBox_idx2->count(); ++i)
        rest << m_ui->comboBox_idx2->itemText(i);
    rest.removeAll(arg1);
    m_ui->comboBox_idx3->clear();
    m_ui->comboBox_idx3->addItems(rest);
    updateTableColumnHeader();
}

int ZVTableViewPlanPage::columnWidthFor(int viewWidth, int headerWidth, int scrollBarWidth, int columns)
{
    const int available = viewWidth - headerWidth - scrollBarWidth;
    // Floor division, also for a view narrower than its header.
    int w = available / columns;
    if (available % columns != 0 && available < 0)
        --w;
    return w - 1;
}

void ZVTableViewPlanPage::resizeColumns()
{
    const int c = m_planModel.columnCount();
    if (c <= 0)
        return;
    QTableView* view = m_ui->tableView;
    const int w = columnWidthFor(view->width(), view->verticalHeader()->width(),
                                 view->verticalScrollBar()->sizeHint().width(), c);
    for (int i = 0; i < c; ++i)
        view->setColumnWidth(i, w);
}

void ZVTableViewPlanPage::resizeEvent(QResizeEvent* event)
{
    resizeColumns();
    QWidget::resizeEvent(event);
}

// ---- date navigation

void ZVTableViewPlanPage::on_pushButton_clicked()
{
    const QDate today = WorkshopClock::today();
    if (m_ui->dateEdit->date() != today)
        m_ui->dateEdit->setDate(today);
}

void ZVTableViewPlanPage::on_pushButton_prev_clicked()
{
    m_ui->dateEdit->setDate(m_ui->dateEdit->date().addDays(-1));
}

void ZVTableViewPlanPage::on_pushButton_next_clicked()
{
    m_ui->dateEdit->setDate(m_ui->dateEdit->date().addDays(1));
}

// ---- query and requests

void ZVTableViewPlanPage::on_btnQuery_clicked()
{
    const QString text = m_ui->lineEdit_filter->text();
    const int column = shownGroupColumns().indexOf(m_ui->comboBox_filterType->currentText());
    const QRegExp pattern(text, Qt::CaseInsensitive,
                          m_ui->checkBox_fuzzyMatch->isChecked() ? QRegExp::RegExp : QRegExp::FixedString);
    m_proxyModel.setFilter(column, pattern);
    if (text.isEmpty())
        updateTableColumnHeader();
}

void ZVTableViewPlanPage::on_btnExport_clicked()
{
}

QVariantList ZVTableViewPlanPage::selectedDisplayRow(bool* selected) const
{
    const QModelIndexList indexes = m_ui->tableView->selectionModel()->selectedIndexes();
    *selected = !indexes.isEmpty();
    if (indexes.isEmpty())
        return {};
    const QModelIndex source = m_proxyModel.mapToSource(indexes.first());
    return m_planModel.displayRows().value(source.row()).toList();
}

void ZVTableViewPlanPage::on_btnAdd_clicked()
{
    ZVPlanDataDlg dlg;
    dlg.setWindowTitle(m_ui->btnAdd->text());
    dlg.setMacData(m_macUuids, m_macNames);
    if (runDialog(&dlg) != QDialog::Accepted)
        return;
    QString planName, fileName;
    QMap<QString, int> counts;
    int notifyNum = 0;
    dlg.getPlanData(planName, fileName, counts, notifyNum);
    const QString date = shownDate();
    m_knownNotify.insert(orderKey(date, planName, fileName), notifyNum);
    emit sAddDatePlan(date, planName, fileName, counts, notifyNum);
}

void ZVTableViewPlanPage::on_btnEdit_clicked()
{
    bool selected = false;
    const QVariantList row = selectedDisplayRow(&selected);
    if (!selected) {
        messageBoxAndResult(tr("提示"), tr("请选择要编辑的订单"), tr("确定"));
        return;
    }
    // The order belongs to the day shown now; a midnight reload while the
    // dialog is open would otherwise send the edit for the new day.
    const QString date = shownDate();
    const QVariantList planRows = m_planModel.planDatas();
    const QStringList columns = shownGroupColumns();
    const QStringList all = allGroups();
    QString planName, fileName;
    for (int j = 0; j < 3 && j < columns.size(); ++j) {
        if (columns.at(j) == all.at(0))
            planName = row.value(j).toString();
        else if (columns.at(j) == all.at(1))
            fileName = row.value(j).toString();
    }
    // The order's notify percentage lives in its plan rows, not in the
    // display row: that of its first row that carries one; else the mark
    // known from earlier rows or requests of that day; else 0.
    int notifyNum = m_knownNotify.value(orderKey(date, planName, fileName), 0);
    bool notifyTaken = false;
    QMap<QString, int> counts;
    for (const QVariant& v : planRows) {
        const QVariantList p = v.toList();
        if (textAt(p, PlanRow::Order) != planName || textAt(p, PlanRow::File) != fileName)
            continue;
        // A row padded for a production report holds no mark.
        if (!notifyTaken && p.value(PlanRow::Notify).isValid()) {
            notifyNum = intAt(p, PlanRow::Notify);
            notifyTaken = true;
        }
        counts.insert(textAt(p, PlanRow::Uuid), intAt(p, PlanRow::Ordered));
    }
    ZVPlanDataDlg dlg;
    dlg.setWindowTitle(m_ui->btnEdit->text());
    dlg.setMacData(m_macUuids, m_macNames);
    dlg.setPlanData(planName, fileName, counts, notifyNum);
    if (runDialog(&dlg) != QDialog::Accepted)
        return;
    QString newPlanName, newFileName;
    QMap<QString, int> newCounts;
    int newNotify = 0;
    dlg.getPlanData(newPlanName, newFileName, newCounts, newNotify);
    if (newPlanName == planName && newFileName == fileName && newCounts == counts && newNotify == notifyNum) {
        messageBoxAndResult(tr("提示"), tr("未修改"), tr("确定"));
        return;
    }
    // The edit moves this one order-and-file row; the order's other files
    // keep their marks under the old name.
    m_knownNotify.remove(orderKey(date, planName, fileName));
    m_knownNotify.insert(orderKey(date, newPlanName, newFileName), newNotify);
    emit sEditDatePlan(date, planName, newPlanName, fileName, newFileName, newCounts, newNotify);
}

void ZVTableViewPlanPage::on_btnDel_clicked()
{
    bool selected = false;
    const QVariantList row = selectedDisplayRow(&selected);
    if (!selected) {
        messageBoxAndResult(tr("提示"), tr("请选择要删除的订单"), tr("确定"));
        return;
    }
    int n = 0;
    for (QCheckBox* box : {m_ui->checkBox_plan, m_ui->checkBox_file, m_ui->checkBox_mac})
        if (box->isChecked())
            ++n;
    const QStringList columns = shownGroupColumns(n);
    const int planColumn = columns.indexOf(m_ui->checkBox_plan->text());
    const QString planName = planColumn >= 0 ? row.value(planColumn).toString() : QString();
    const QString date = shownDate(); // the picked order's day, as for an edit
    if (messageBoxAndResult(tr("提示"), tr("是否要删除 %1 该计划订单?").arg(planName), tr("确定"), tr("取消")))
        emit sDelDatePlan(date, planName);
}

bool ZVTableViewPlanPage::messageBoxAndResult(const QString& title, const QString& content, const QString& btn1,
                                              const QString& btn2)
{
    return runMessageBox(title, content, btn1, btn2);
}

bool ZVTableViewPlanPage::messageBoxAndResult(const QString& title, const QString& content, const QString& btn1)
{
    return messageBoxAndResult(title, content, btn1, QString());
}

// ---- local row changes

void ZVTableViewPlanPage::addPlanRow(const QString& date, const QVariant& row)
{
    if (date != shownDate())
        return;
    QVariantList rows = m_planModel.planDatas();
    rows.append(row);
    reloadRows(rows);
}

void ZVTableViewPlanPage::deletePlanRows(const QString& date, const QString& planName)
{
    if (date != shownDate())
        return;
    QVariantList rows;
    for (const QVariant& v : m_planModel.planDatas())
        if (v.toList().value(PlanRow::Order).toString() != planName)
            rows.append(v);
    reloadRows(rows);
}

void ZVTableViewPlanPage::editPlanRows(const QString& date, const QString& oldPlanName, const QString& newPlanName,
                                       const QString& oldFileName, const QString& newFileName,
                                       const QVariantList& newRows)
{
    if (date != shownDate())
        return;
    QMap<QString, QVariant> byMachine;
    QStringList newOrder;
    for (const QVariant& v : newRows) {
        const QString uuid = textAt(v.toList(), PlanRow::Uuid);
        if (!byMachine.contains(uuid))
            newOrder.append(uuid);
        byMachine.insert(uuid, v);
    }
    QVariantList rows = m_planModel.planDatas();
    QSet<QString> placed;
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList r = rows.at(i).toList();
        if (textAt(r, PlanRow::Order) != oldPlanName || textAt(r, PlanRow::File) != oldFileName)
            continue;
        const QString uuid = textAt(r, PlanRow::Uuid);
        if (byMachine.contains(uuid)) {
            rows[i] = byMachine.value(uuid);
            placed.insert(uuid);
        } else {
            while (r.size() <= PlanRow::File)
                r.append(QVariant());
            r[PlanRow::Order] = newPlanName;
            r[PlanRow::File] = newFileName;
            rows[i] = QVariant(r);
        }
    }
    for (const QString& uuid : newOrder)
        if (!placed.contains(uuid))
            rows.append(byMachine.value(uuid));
    reloadRows(rows);
}

} // namespace zvworkshop
