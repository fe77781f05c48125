/*
 * Lets the operator browse dates and maintain the planned-stop items that apply on them. A change
 * of the date field leads to dateChanged(), which picks the node in force in the list and asks the
 * dispatcher for its rows; the answer arrives in getDatePlanDatas() and fills the table model.
 * Edits go out through send(), and the matching result slot patches the rows or the node list when
 * the answer comes back. The node list must stay in ascending order, and its signals are blocked
 * wherever nodeChanged() must not move the date field.
 */
#include "oeeplanshutsettingpage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "dkmodalseam.h"
#include "oeeweekdayvaluedlg.h"
#include "qdealcenter.h"
#include "screenfit.h"
#include "utils.h"
#include "zvdatetimeedit.h"
#include "zvresources.h"

namespace {

// Year first and zero-padded, so comparing two such texts compares the dates: "2024-09-30" <
// "2024-10-01". dateChanged(), fillNodes() and addDateNode() rely on this.
const QString kDate = QStringLiteral("yyyy-MM-dd");

// One arg() call replaces all three %1, so "left" yields left.png, left_hover.png and
// left_pressed.png.
QString arrowStyle(const QString& side)
{
    return QStringLiteral("QPushButton{border-image:url(:/image/images/datetimeicon/%1.png);"
                          "min-width:16px;max-width:16px;min-height:16px;max-height:16px;}"
                          "QPushButton:hover{border-image:url(:/image/images/datetimeicon/%1_hover.png);}"
                          "QPushButton:pressed{border-image:url(:/image/images/datetimeicon/%1_pressed.png);}")
        .arg(side);
}

const char kTableStyle[] =
    "QScrollBar:vertical{width:8px;background:transparent;}"
    "QScrollBar:horizontal{height:8px;background:transparent;margin:0px 9px 0px 9px;}"
    "QScrollBar::handle{background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;min-width:20px;}"
    "QScrollBar::handle:hover{background:rgba(0,0,0,50%);}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:0px;height:0px;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}"
    "QTableView::item:selected{background:lightblue;color:black;}";

} // namespace

OEEPlanShutSettingPage::OEEPlanShutSettingPage(QWidget* parent)
    : QWidget(parent)
{
    zvInitResources();
    setupUi();
    widget_planShutDate->setTimeVisible(false);
    widget_planShutDate->setBlackBorder();
    btn_planShutPrev->setStyleSheet(arrowStyle(QStringLiteral("left")));
    btn_planShutNext->setStyleSheet(arrowStyle(QStringLiteral("right")));
    tableView->setStyleSheet(QLatin1String(kTableStyle));
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setShowGrid(false);
    tableView->horizontalHeader()->hide();
    // This is the height the week card is painted at, because the delegate fits the card to its
    // cell.
    tableView->verticalHeader()->setDefaultSectionSize(180);
    tableView->horizontalHeader()->setHighlightSections(false);
    tableView->verticalHeader()->setHighlightSections(false);
    tableView->setCornerButtonEnabled(false);
    tableView->setAttribute(Qt::WA_TranslucentBackground);
    tableView->setModel(&tableModel);
    // The view does not take ownership of a delegate, so the page is its parent.
    delegate = new OEEPlanStopDataDelegate(this);
    tableView->setItemDelegate(delegate);
    // A reset forgets the widths; the viewport is known only once shown.
    connect(&tableModel, &QAbstractItemModel::modelReset, this, &OEEPlanShutSettingPage::spreadColumns);
    // The room for the cards changes after a reset too: the row numbers
    // come with the first rows and widen at the tenth, and a scroll bar may
    // come or go. Widths taken before that would run past the table's edge.
    tableView->viewport()->installEventFilter(this);

    QDealCenter* dealer = QDealCenter::instance();
    connect(dealer, &QDealCenter::sAddPlanShutItemResult, this, &OEEPlanShutSettingPage::addPlanShutItemResult);
    connect(dealer, &QDealCenter::sEditPlanShutItemResult, this, &OEEPlanShutSettingPage::editPlanShutItemResult);
    connect(dealer, &QDealCenter::sDelPlanShutItemResult, this, &OEEPlanShutSettingPage::delPlanShutItemResult);
    connect(dealer, &QDealCenter::sDelPlanShutByDateResult, this, &OEEPlanShutSettingPage::delPlanShutByDateResult);

    fillNodes();

    connect(comboBox, &QComboBox::currentTextChanged, this, &OEEPlanShutSettingPage::nodeChanged);
    connect(dealer, &QDealCenter::sGetDatePlanStopDatas, this, &OEEPlanShutSettingPage::getDatePlanDatas);
    connect(widget_planShutDate, &ZVDateTimeEdit::sDateTimeChanged, this, [this] { dateChanged(); });
    // Showing the OEE dashboard re-reads the OEE data: an open window (one
    // opened before the login's data came) follows it.
    connect(dealer, &QDealCenter::sInitOEEUI, this, [this] {
        if (isHidden())
            return; // read when opened
        reload();
    });
    setEditable(editableRight());
    // Comes last, when the nodes are listed and the signals connected, so that a change reported
    // by the field finds nodes to choose from.
    widget_planShutDate->setDate(QDate::currentDate());
}

OEEPlanShutSettingPage::~OEEPlanShutSettingPage()
{
    forget(this);
}

void OEEPlanShutSettingPage::setupUi()
{
    setObjectName(QStringLiteral("OEEPlanShutSettingPage"));
    screenfit::resizeWithin(this, QSize(1400, 800));
    auto* outer = new QVBoxLayout(this);
    auto* upper = new QVBoxLayout;

    auto* dateRow = new QHBoxLayout;
    btn_planShutPrev = new QPushButton(this);
    btn_planShutPrev->setObjectName(QStringLiteral("btn_planShutPrev"));
    widget_planShutDate = new ZVDateTimeEdit(this);
    widget_planShutDate->setObjectName(QStringLiteral("widget_planShutDate"));
    QFont big;
    big.setPointSize(30);
    widget_planShutDate->setFont(big);
    widget_planShutDate->setMinimumSize(400, 30);
    btn_planShutNext = new QPushButton(this);
    btn_planShutNext->setObjectName(QStringLiteral("btn_planShutNext"));
    dateRow->addStretch();
    dateRow->addWidget(btn_planShutPrev);
    dateRow->addWidget(widget_planShutDate);
    dateRow->addWidget(btn_planShutNext);
    dateRow->addStretch();
    upper->addLayout(dateRow);

    auto* nodeRow = new QHBoxLayout;
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    comboBox = new QComboBox(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setMinimumWidth(150);
    nodeRow->addStretch();
    nodeRow->addWidget(label);
    nodeRow->addWidget(comboBox);
    nodeRow->addStretch();
    upper->addLayout(nodeRow);

    auto* buttonRow = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttonRow->addWidget(b);
        return b;
    };
    btn_addPlanShut = button("btn_addPlanShut", QString());
    btn_editPlanShut = button("btn_editPlanShut", QString());
    btn_delPlanShut = button("btn_delPlanShut", QString());
    btn_delDatePlanShut = button("btn_delDatePlanShut", QString());
    buttonRow->addStretch();
    upper->addLayout(buttonRow);
    outer->addLayout(upper, 1);

    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    outer->addWidget(tableView, 8);
    retranslateUi();
    // Connects the on_<object name>_clicked slots, so it must run after the buttons exist and have
    // their names. Renaming a button or its slot alone breaks the connection without a compile
    // error.
    QMetaObject::connectSlotsByName(this);
}

void OEEPlanShutSettingPage::retranslateUi()
{
    setWindowTitle(tr("计划停机项设置"));
    // The label has no member and is found by the object name given in setupUi(); the two names
    // must match.
    findChild<QLabel*>(QStringLiteral("label"))->setText(tr("日期节点"));
    btn_addPlanShut->setText(tr("新增"));
    btn_editPlanShut->setText(tr("编辑"));
    btn_delPlanShut->setText(tr("删除"));
    btn_delDatePlanShut->setText(tr("删除当天设置"));
}

void OEEPlanShutSettingPage::changeEvent(QEvent* event)
{
    // Not on the work area's retranslation chain: the language change
    // event reaches it as every top-level window.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// The button slots test m_editable as well: they are public and can be called without a click,
// which a disabled button alone would not stop.
void OEEPlanShutSettingPage::setEditable(bool editable)
{
    m_editable = editable;
    for (QPushButton* b : {btn_addPlanShut, btn_editPlanShut, btn_delPlanShut, btn_delDatePlanShut})
        b->setEnabled(editable);
}

void OEEPlanShutSettingPage::send(const QString& busyTitle, const QString& failure, const char* method,
                                  QGenericArgument a0, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3,
                                  QGenericArgument a4, QGenericArgument a5)
{
    QDealCenter* dealer = QDealCenter::instance();
    if (!dealer->isLoggedIn()) {
        // No answer would end the busy dialog, and the operator must not
        // take the edit for saved.
        report(true, failure, false);
        return;
    }
    // The method is looked up by name at run time, so the name and the Q_ARG types must match an
    // invokable method of the dispatcher; the compiler checks neither. Unused arguments stay empty
    // and end the list.
    QMetaObject::invokeMethod(dealer, method, a0, a1, a2, a3, a4, a5);
    Utils::instance()->startProBar(busyTitle, QString());
}

void OEEPlanShutSettingPage::report(bool showMessage, const QString& text, bool result)
{
    // The text must contain %1 for the outcome: "删除%1" becomes "删除成功" or "删除失败".
    if (showMessage)
        Utils::instance()->messageBoxAndResult(tr("提示"), text.arg(result ? tr("成功") : tr("失败")), tr("确定"));
}

// The node in force is the latest one not after the shown date. With nodes 2024-05-01 and
// 2024-06-01, the date 2024-05-20 selects 2024-05-01. For 2024-04-10 no node qualifies: the first
// one is selected in the list, but the table is emptied because the date lies before it.
void OEEPlanShutSettingPage::dateChanged()
{
    const QString date = widget_planShutDate->dateText();
    const int found = comboBox->findText(date);
    {
        // Without the block, selecting the node would reach nodeChanged(), which sets the date
        // field to the node's own date: stepping to 2024-05-20 would jump back to 2024-05-01.
        const QSignalBlocker block(comboBox);
        if (found >= 0) {
            comboBox->setCurrentIndex(found);
        } else {
            int latest = -1;
            for (int i = 0; i < comboBox->count(); ++i) {
                // No break is needed: the list is ascending, so the last match is the latest node.
                if (comboBox->itemText(i) <= date)
                    latest = i;
            }
            comboBox->setCurrentIndex(latest >= 0 ? latest : (comboBox->count() > 0 ? 0 : -1));
        }
    }
    // Deleting a whole day is offered only when the shown date is itself a node, not when it
    // merely inherits the items of an earlier one.
    btn_delDatePlanShut->setVisible(found >= 0);
    const QString node = comboBox->currentText();
    // True only for the fallback to the first node. With an empty list the node text is empty, no
    // date sorts before it, and the request below goes out with an empty text.
    if (date < node) {
        m_rowsAwaited = false;
        tableModel.clearDatas();
        tableView->doItemsLayout();
        return;
    }
    // Set before the call: a direct invocation could deliver the answer before it returns, and
    // getDatePlanDatas() would then drop the rows.
    m_rowsAwaited = true;
    QMetaObject::invokeMethod(QDealCenter::instance(), "getDatePlanStop", Q_ARG(QString, node));
}

// Answers are matched by node, not by request. Stepping through several days under one node asks
// for the same rows repeatedly, and each answer simply replaces the table's content.
void OEEPlanShutSettingPage::getDatePlanDatas(const QString& date, const QVariantList& values)
{
    if (!m_rowsAwaited || comboBox->currentText() != date)
        return; // the operator moved on meanwhile
    tableModel.setDatas(values);
    tableView->doItemsLayout();
}

// Reached when the operator picks a node or when removing one changes the current text; the other
// changes to the list are made with its signals blocked. It only moves the date field, and the
// rows are then requested by dateChanged().
void OEEPlanShutSettingPage::nodeChanged(const QString& text)
{
    if (text.isEmpty()) {
        // The last node gone: the field keeps its date, and no item is in
        // force on it any more. The rows of the deleted node must go, or an
        // edit or delete would still be offered for them.
        btn_delDatePlanShut->setVisible(false);
        m_rowsAwaited = false;
        tableModel.clearDatas();
        tableView->doItemsLayout();
        return;
    }
    widget_planShutDate->setDate(QDate::fromString(text, kDate));
    btn_delDatePlanShut->setVisible(true);
}

// Steps by one calendar day, not by one node. With nodes 2024-05-01 and 2024-06-01, one step back
// from 2024-06-01 shows 2024-05-31 and selects the node 2024-05-01.
void OEEPlanShutSettingPage::on_btn_planShutPrev_clicked()
{
    widget_planShutDate->setDate(widget_planShutDate->date().addDays(-1));
}

void OEEPlanShutSettingPage::on_btn_planShutNext_clicked()
{
    widget_planShutDate->setDate(widget_planShutDate->date().addDays(1));
}

int OEEPlanShutSettingPage::selectedRowOrTell(const QString& missing) const
{
    // selectedRows() reports only rows selected across all columns, which the SelectRows behaviour
    // provides; single selection keeps the result to one row at most.
    const QModelIndexList rows = tableView->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.first().row();
    Utils::instance()->messageBoxAndResult(tr("提示"), missing, tr("确定"));
    return -1;
}

void OEEPlanShutSettingPage::on_btn_addPlanShut_clicked()
{
    if (!m_editable)
        return;
    OEEWeekdayValueDlg dlg;
    dlg.setWindowTitle(tr("新增计划停机项"));
    dlg.setPlanShutVisible(true);
    QStringList names;
    tableModel.getPlanShutItemNames(names);
    dlg.setDatas(QString(), names, MapIntVariantList(), QStringList());
    if (DKModalSeam::current()->runDialog(&dlg) != QDialog::Accepted)
        return;
    QString name;
    MapIntVariantList weekdays;
    QStringList uuids;
    dlg.getDatas(name, weekdays, uuids);
    // The item goes to the shown date, not to the node in force. If 2024-05-20 is shown under the
    // node 2024-05-01, success makes 2024-05-20 a node of its own through addDateNode().
    send(tr("添加计划停机项"), tr("添加计划停机项%1"), "addPlanShutItem", Q_ARG(QString, QString()),
         Q_ARG(QString, widget_planShutDate->dateText()), Q_ARG(QString, name), Q_ARG(MapIntVariantList, weekdays),
         Q_ARG(QStringList, uuids));
}

void OEEPlanShutSettingPage::on_btn_editPlanShut_clicked()
{
    if (!m_editable)
        return;
    const int row = selectedRowOrTell(tr("请选择要编辑的计划停机项"));
    if (row < 0)
        return;
    // Row content and old name are copied before the dialog opens. Its event loop can deliver an
    // answer that resets the model, after which the row number might denote another item.
    const QVariantList selected = tableModel.datas().at(row).toList();
    OEEWeekdayValueDlg dlg;
    dlg.setWindowTitle(tr("修改计划停机项"));
    dlg.setPlanShutVisible(true);
    QStringList names;
    tableModel.getPlanShutItemNames(names);
    const QString oldName = tableModel.index(row, 0).data().toString();
    dlg.setDatas(oldName, names, qvariant_cast<MapIntVariantList>(selected.value(1)), selected.value(2).toStringList());
    if (DKModalSeam::current()->runDialog(&dlg) != QDialog::Accepted)
        return;
    QString name;
    MapIntVariantList weekdays;
    QStringList uuids;
    dlg.getDatas(name, weekdays, uuids);
    // The old name travels along because the item has no other key here; editPlanShutItemResult()
    // finds the row by it.
    send(tr("编辑计划停机项"), tr("编辑计划停机项%1"), "editPlanShutItem", Q_ARG(QString, QString()),
         Q_ARG(QString, oldName), Q_ARG(QString, name), Q_ARG(QString, widget_planShutDate->dateText()),
         Q_ARG(MapIntVariantList, weekdays), Q_ARG(QStringList, uuids));
}

void OEEPlanShutSettingPage::on_btn_delPlanShut_clicked()
{
    if (!m_editable)
        return;
    const int row = selectedRowOrTell(tr("请选择要删除的计划停机项"));
    if (row < 0)
        return;
    // The name alone identifies the item: no date is sent, and none comes back with the result.
    send(tr("删除计划停机项"), tr("删除计划停机项%1"), "delPlanShutItem", Q_ARG(QString, QString()),
         Q_ARG(QString, tableModel.index(row, 0).data().toString()));
}

void OEEPlanShutSettingPage::on_btn_delDatePlanShut_clicked()
{
    if (!m_editable)
        return;
    send(tr("正在删除.."), tr("删除%1"), "delPlanShutByDate", Q_ARG(QString, QString()),
         Q_ARG(QString, comboBox->currentText()));
}

// Builds a row in the layout that the model and the delegate read: name at 0, weekday map at 1,
// machine uuids at 2. The map is stored as MapIntVariantList because the readers cast to that
// type.
static QVariant shutRow(const QString& name, const QMap<int, QVariantList>& weekdays, const QStringList& uuids)
{
    return QVariant(QVariantList{name, QVariant::fromValue<MapIntVariantList>(weekdays), uuids});
}

void OEEPlanShutSettingPage::addPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem,
                                                   const QString& date, const QMap<int, QVariantList>& mapWeekdayValue,
                                                   const QStringList& uuids)
{
    Utils::instance()->endProBar();
    // The table holds the rows for the shown date, so an answer for a date the operator has since
    // left must not be appended to it.
    if (result && date == widget_planShutDate->dateText()) {
        QVariantList rows = tableModel.datas();
        rows.append(shutRow(planShutItem, mapWeekdayValue, uuids));
        tableModel.setDatas(rows);
        tableView->doItemsLayout();
        // A new date becomes the current node, so a late answer for the node selected before no
        // longer matches in getDatePlanDatas().
        addDateNode(date);
    }
    report(showMessage, tr("添加计划停机项%1"), result);
}

void OEEPlanShutSettingPage::editPlanShutItemResult(bool result, bool showMessage, const QString& oldShutItem,
                                                    const QString& newShutItem, const QString& date,
                                                    const QMap<int, QVariantList>& mapWeekdayValue,
                                                    const QStringList& uuids)
{
    Utils::instance()->endProBar();
    if (result && date == widget_planShutDate->dateText()) {
        QVariantList rows = tableModel.datas();
        // Works on a copy, so the model keeps its old rows until setDatas() announces the change.
        // Every row with the old name is replaced, whereas a deletion removes just the first
        // match.
        for (QVariant& row : rows) {
            if (row.toList().value(0).toString() == oldShutItem)
                row = shutRow(newShutItem, mapWeekdayValue, uuids);
        }
        tableModel.setDatas(rows);
        tableView->doItemsLayout();
        addDateNode(date);
    }
    report(showMessage, tr("编辑计划停机项%1"), result);
}

void OEEPlanShutSettingPage::delPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem)
{
    Utils::instance()->endProBar();
    if (result) {
        QVariantList rows = tableModel.datas();
        for (int i = 0; i < rows.size(); ++i) {
            // The answer carries no date, so the name is looked for in whatever rows are shown. If
            // it is not among them, the rows stay the same, though the reset still clears the
            // selection.
            if (rows.at(i).toList().value(0).toString() == planShutItem) {
                rows.removeAt(i);
                break;
            }
        }
        tableModel.setDatas(rows);
        tableView->doItemsLayout();
    }
    report(showMessage, tr("删除计划停机项%1"), result);
}

void OEEPlanShutSettingPage::delPlanShutByDateResult(bool result, bool showMessage, const QString& date)
{
    Utils::instance()->endProBar();
    if (result) {
        const int at = comboBox->findText(date);
        if (at >= 0)
            comboBox->removeItem(at);
    }
    report(showMessage, tr("删除%1"), result);
}

void OEEPlanShutSettingPage::reload()
{
    fillNodes();
    // fillNodes() changes the list silently, so the node in force has to be selected and its rows
    // requested explicitly.
    dateChanged();
}

void OEEPlanShutSettingPage::fillNodes()
{
    QStringList dates;
    QDealCenter::instance()->getPlanStopDates(dates);
    dates.sort();
    // Otherwise clear() would report an empty text, which empties the table, and addItems() would
    // move the date field to the first node.
    const QSignalBlocker block(comboBox);
    comboBox->clear();
    comboBox->addItems(dates);
}

// Inserts before the first later date to keep the order dateChanged() needs: 2024-05-20 goes to
// position 1 between 2024-05-01 and 2024-06-01, and a date later than all goes to the end. A date
// already listed changes nothing.
void OEEPlanShutSettingPage::addDateNode(const QString& date)
{
    const QSignalBlocker block(comboBox);
    if (comboBox->findText(date) >= 0)
        return;
    int at = comboBox->count();
    for (int i = 0; i < comboBox->count(); ++i) {
        if (comboBox->itemText(i) > date) {
            at = i;
            break;
        }
    }
    comboBox->insertItem(at, date);
    comboBox->setCurrentIndex(at);
}

// The name column takes 200 pixels and the card column the rest: a viewport of 1200 without a
// scroll bar gives 1000. With less than 200 the card column gets zero instead of a negative width.
void OEEPlanShutSettingPage::spreadColumns()
{
    if (tableModel.columnCount() == 0)
        return;
    tableView->setColumnWidth(0, 200);
    int rest = tableView->viewport()->width();
    if (tableView->verticalScrollBar()->isVisible())
        rest -= tableView->verticalScrollBar()->sizeHint().width();
    tableView->setColumnWidth(1, qMax(0, rest - 200));
}

bool OEEPlanShutSettingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == tableView->viewport()) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Reacts to width alone. New column widths can make the horizontal scroll bar come or go,
        // which changes the viewport's height, and answering that too could set off further
        // rounds.
        if (resize->size().width() != resize->oldSize().width())
            spreadColumns();
    }
    return QWidget::eventFilter(watched, event);
}

void OEEPlanShutSettingPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    spreadColumns();
}

void OEEPlanShutSettingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    spreadColumns();
}
