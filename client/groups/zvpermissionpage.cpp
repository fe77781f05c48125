// The machine permission page: machine choice, queries, filters, the
// table's layout and mouse handling, and the changes of rights with their
// replies. Everything runs on the GUI thread; the dispatcher's requests are
// queued to its thread by name and its answers come back as queued signals.
#include "zvpermissionpage.h"
#include "ui_zvpermissionpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QStyleOption>
#include <QTimer>

#include <utility>

#include "dkmodalseam.h"
#include "dktreesubitemdelegate.h"
#include "qdealcenter.h"
#include "screenfit.h"
#include "utils.h"
#include "zvitempicker.h"
#include "zvmacpermissionuseritempage.h"
#include "zvpowerwidgetdelegate.h"
#include "zvtextentry.h"

namespace {

// The login's right to manage machine users (bit 8 of its permission value).
constexpr int kMachinePermissionsRight = 0x100;
constexpr int kRightsColumnMinimum = 760;
constexpr int kRightsFilterWidth = 600;

const char kPageSheet[] =
    "QTableView QTableCornerButton::section {background-color:transparent;}"
    "QPushButton{border-radius:10px;border:1px solid black;padding-left:45px; padding-right:45px;padding-top:5px;"
    "padding-bottom:5px;}"
    "QPushButton:selected,QPushButton:hover{background-color:rgba(32,142,250,50);color:rgb(255,255,255);}"
    "QLineEdit{border-style:solid;border-bottom-width:1px;background:transparent;}";
const char kTabSheet[] =
    "QTabBar::tab{border-top-left-radius: 4px;border-top-right-radius: 4px;padding:2px 22px 2px 30px;}"
    "QTabWidget::pane{border:none;}"
    "QTabBar::tab:selected, QTabBar::tab:hover{background-color:rgba(32, 142, 250, 50);color:rgb(255,255,255);}";
const char kTableSheet[] = "background-color:transparent;selection-background-color:rgba(32,142,250,50);";
const char kHorizontalHeaderSheet[] =
    "QHeaderView::section{background-color:transparent;border-top:0px solid black;border-left:0px solid black;"
    "border-bottom:0.5px solid black;border-right:0.5px solid black;}";
const char kVerticalHeaderSheet[] =
    "QHeaderView::section{background-color:transparent;border-top:0px solid black;border-left:0px solid black;"
    "border-bottom:0px solid black;border-right:0.5px solid black;}";
const char kThinScrollBars[] =
    "QScrollBar:vertical {width: 8px;background:rgba(0,0,0,0%);margin:0px 0px 0px 0px;padding-top: 0px;"
    "padding-bottom:0px;background-color:transparent;}"
    "QScrollBar::handle:vertical {width:8px;background: rgba(0,0,0, 25%); border-radius:4px;min-height: 20;}"
    "QScrollBar::handle:vertical:hover {width:8px;background:rgba(0,0,0,50%);border-radius:4px;min-height:20;}"
    "QScrollBar::add-line:vertical {height: 1px; width:1px;subcontrol-position:bottom;}"
    "QScrollBar::sub-line:vertical {height:1px; width:1px;subcontrol-position:top;}"
    "QScrollBar:horizontal {height: 8px;background:rgba(0,0,0,0%);margin:0px 0px 0px 0px;padding-left: 9px;"
    "padding-right:9px;background-color:transparent;}"
    "QScrollBar::handle:horizontal {height:8px;background: rgba(0,0,0, 25%); border-radius:4px;min-width: 20px;}"
    "QScrollBar::handle:horizontal:hover {height:8px;background:rgba(0,0,0,50%);border-radius:4px;"
    "min-width:20px;}"
    "QScrollBar::add-line:horizontal {height: 1px; width:1px;subcontrol-position:right;"
    "subcontrol-origin: margin;}"
    "QScrollBar::sub-line:horizontal {height:1px; width:1px;subcontrol-position:left;subcontrol-origin: margin;}";

bool shiftHeld()
{
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}

} // namespace

ZVPermissionPage::ZVPermissionPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ZVPermissionPage)
{
    ui->setupUi(this);
    ZVSingleLineValidator::install(ui->lineEdit);
    // The form's size, within a smaller screen: the size it restores to.
    screenfit::resizeWithin(this, size());

    setStyleSheet(QLatin1String(kPageSheet));
    ui->tabWidget_mode->setStyleSheet(QLatin1String(kTabSheet));
    ui->tabWidget_filter->setStyleSheet(QLatin1String(kTabSheet));
    QTableView* view = ui->tableView_permission;
    view->setStyleSheet(QLatin1String(kTableSheet));
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->setCornerButtonEnabled(false);
    view->horizontalHeader()->setStyleSheet(QLatin1String(kHorizontalHeaderSheet));
    view->verticalHeader()->setStyleSheet(QLatin1String(kVerticalHeaderSheet));
    view->horizontalScrollBar()->setStyleSheet(QLatin1String(kThinScrollBars));
    view->verticalScrollBar()->setStyleSheet(QLatin1String(kThinScrollBars));
    // A selection keeps its colours when the table loses the focus.
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(palette.color(QPalette::Active, QPalette::Highlight)));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     QBrush(palette.color(QPalette::Active, QPalette::HighlightedText)));
    view->setPalette(palette);
    ui->treeView_mac->setStyleSheet(QStringLiteral("QTreeView{background-color:transparent;}"));
    ui->treeView_mac->verticalScrollBar()->setStyleSheet(QLatin1String(kThinScrollBars));

    treeDelegate = new DKTreeSubItemDelegate();
    treeDelegate->showMacInfo = true;
    treeDelegate->showUserRole = false;
    treeDelegate->showRemoveButton = false;
    treeDelegate->showStateIcon = false;
    ui->treeView_mac->setItemDelegate(treeDelegate);

    filterModel.setSourceModel(&dataModel);
    view->setModel(&filterModel);
    view->viewport()->installEventFilter(this);
    // The corner button does nothing here (it is disabled) and, drawn over
    // the transparent table, shows as a black square: it is not painted.
    if (cornerButton = view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly); cornerButton)
        cornerButton->installEventFilter(this);
    view->setSortingEnabled(true);
    view->horizontalHeader()->setSectionsClickable(true);

    powerDelegate = new ZVPowerWidgetDelegate(nullptr);
    view->setItemDelegate(powerDelegate);

    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0)
            applySpans();
    });
    connect(ui->checkBox_userFirst, &QCheckBox::clicked, this, &ZVPermissionPage::updateTableView);

    QDealCenter* center = QDealCenter::instance();
    ui->treeView_mac->setModel(&center->permissionMacModel);
    // The dispatcher announces every node it adds; the chosen machines are
    // shown expanded once they are in.
    connect(&center->permissionMacModel, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_expandQueued)
            return;
        m_expandQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_expandQueued = false;
            ui->treeView_mac->expandAll();
        });
    });

    ZVCustomTreeView* tree = ui->widget_mac;
    tree->setShowMacInfo(true);
    tree->setShowUserRole(false);
    tree->setShowRemoveButton(false);
    tree->setShowStateIcon(true);
    tree->setOnlineOnlyMode();
    tree->singleSelect = true;
    tree->setTreeModel(false, &center->permissionTreeModel, false, 0);

    connect(tree, &ZVCustomTreeView::sCurrentItemChanged, this, &ZVPermissionPage::currentItemChanged);
    connect(center, &QDealCenter::sUpdateMacState, this, &ZVPermissionPage::macState);
    connectMachinesGone(center, this, &ZVPermissionPage::onMachinesMayBeGone);
    connect(center, &QDealCenter::sQueryMacPermissionsResult, this, &ZVPermissionPage::queryMacPermissionsResult);
    connect(center, &QDealCenter::sSetMacPermissionResult, this, &ZVPermissionPage::setMacPermissionResult);

    // The rights filter: switches alone, and they take clicks.
    ZVMacPermissionUserItemPage* filter = ui->tab_permission;
    filter->setAccountEditable(false);
    filter->setToolbarVisible(false);
    filter->setBottomVisible(false);
    filter->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    fitRightsNames();

    ui->checkBox_userFirst->setVisible(ui->tabWidget_mode->currentIndex() != 0);
    connect(ui->btnRefresh, &QPushButton::clicked, this, &ZVPermissionPage::refreshSelectedMacs);
    QTimer::singleShot(100, this, [this] { on_tabWidget_filter_currentChanged(ui->tabWidget_filter->currentIndex()); });
}

ZVPermissionPage::~ZVPermissionPage()
{
    ui->treeView_mac->setItemDelegate(nullptr);
    delete treeDelegate;
    ui->tableView_permission->setItemDelegate(nullptr);
    delete powerDelegate;
    delete ui;
}

QTableView* ZVPermissionPage::table() const
{
    return ui->tableView_permission;
}

// ---- rights of the login

void ZVPermissionPage::setLoginRights(int permissionValue, bool isSuper)
{
    m_permitted = isSuper || (permissionValue & kMachinePermissionsRight);
}

bool ZVPermissionPage::mayQuery() const
{
    return m_permitted && QDealCenter::instance()->isLoggedIn();
}

bool ZVPermissionPage::maySend() const
{
    return mayQuery();
}

void ZVPermissionPage::query(const QStringList& uuids)
{
    if (!mayQuery())
        return;
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryPermissions", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(QStringList, uuids));
}

void ZVPermissionPage::clearAll()
{
    if (!pendingUuids.isEmpty())
        Utils::instance()->endProBar();
    pendingOperation = NoOperation;
    pendingUuids.clear();
    succeededCount = 0;
    m_awaitedCount = 0;
    m_rowsChanged = false;
    m_refusals.clear();
    mousePressed = false;
    pressIndex = QModelIndex();

    currentUuid.clear();
    selectedUuids.clear();
    ui->widget_mac->clearTreeSelection();

    ui->lineEdit->clear();
    ui->tab_permission->setPermission(gntp_user2_power());
    ui->tableView_permission->clearSpans();
    filterModel.clearFilter();
    dataModel.clear();
    ui->tableView_permission->clearSelection();
}

// ---- machine choice and queries

void ZVPermissionPage::currentItemChanged(const QString& uuid, const QString&, int, const QString&, const QString&)
{
    if (uuid == currentUuid)
        return;
    currentUuid = uuid;
    // The rows shown are the machine chosen before's: they go now, or they
    // would stand under this machine while its answer is on its way, and
    // for good when no answer of its own comes.
    if (ui->tabWidget_mode->currentIndex() != 1) {
        dataModel.clear();
        ui->tableView_permission->doItemsLayout();
    }
    query(QStringList{uuid});
}

void ZVPermissionPage::on_tabWidget_mode_currentChanged(int index)
{
    dataModel.clear();
    ui->tableView_permission->doItemsLayout();
    const int machineColumn = ui->checkBox_userFirst->isChecked() ? 1 : 0;
    ui->tableView_permission->setColumnHidden(machineColumn, index == 0);
    ui->checkBox_userFirst->setVisible(index != 0);
    dataModel.singleMachine = index == 0;
    if (index == 0) {
        selectedUuids.clear();
        if (!currentUuid.isEmpty())
            query(QStringList{currentUuid});
    } else if (index == 1) {
        if (!selectedUuids.isEmpty())
            return;
        QDealCenter* center = QDealCenter::instance();
        for (const QString& uuid : center->getAllMacUuids()) {
            const mac_record* mac = center->macMap.value(uuid);
            if (mac && mac->workState > 0)
                selectedUuids.append(uuid);
        }
        refreshSelectedMacs();
    }
}

void ZVPermissionPage::on_btnSelectMac_clicked()
{
    QStringList uuids;
    if (!ZVItemPicker::pick(0, ZVItemPicker::OnlineOnly, true, &uuids))
        return;
    selectedUuids = uuids;
    refreshSelectedMacs();
}

void ZVPermissionPage::refreshSelectedMacs()
{
    if (selectedUuids.isEmpty())
        return;
    clearSelectedTree();
    QDealCenter* center = QDealCenter::instance();
    QMetaObject::invokeMethod(center, "updatePermissionMacSelected", Qt::AutoConnection,
                              Q_ARG(QStringList, selectedUuids));
    query(selectedUuids);
}

void ZVPermissionPage::clearSelectedTree()
{
    // The dispatcher's model announces the removal to the view.
    QDealCenter::instance()->permissionMacModel.clear();
    ui->treeView_mac->doItemsLayout();
}

void ZVPermissionPage::macState(const QString& uuid, int workState, const QString&, const QString&)
{
    QTableView* view = ui->tableView_permission;
    if (workState != 0) {
        view->doItemsLayout();
        return;
    }
    dropMachine(uuid);
    view->doItemsLayout();
}

void ZVPermissionPage::onMachinesMayBeGone()
{
    // Deleted, or dropped with its group (here or by another client): as
    // with a machine gone offline, its rows would let rights be changed on
    // a machine that is no longer in the workshop. The dispatcher has
    // dropped the records before it tells.
    const auto& macs = QDealCenter::instance()->macMap;
    QStringList gone;
    if (!currentUuid.isEmpty() && !macs.contains(currentUuid))
        gone << currentUuid;
    for (const QString& uuid : qAsConst(selectedUuids))
        if (!macs.contains(uuid))
            gone << uuid;
    for (const QString& uuid : qAsConst(gone))
        dropMachine(uuid);
    if (!gone.isEmpty())
        ui->tableView_permission->doItemsLayout();
}

void ZVPermissionPage::dropMachine(const QString& uuid)
{
    QTableView* view = ui->tableView_permission;
    const int mode = ui->tabWidget_mode->currentIndex();
    if (mode == 0 && uuid == currentUuid) {
        ui->widget_mac->clearTreeSelection();
        // The mark goes with the choice: a marked machine ignores clicks, so
        // once back online it could not be chosen again.
        ui->widget_mac->clearAllMarks();
        dataModel.clear();
        currentUuid.clear();
    } else if (mode == 1 && selectedUuids.contains(uuid)) {
        selectedUuids.removeAll(uuid);
        view->clearSpans();
        dataModel.removeMacRows(uuid);
        updateTableView();
        ui->treeView_mac->doItemsLayout();
    }
}

// ---- filters and layout

void ZVPermissionPage::on_tabWidget_filter_currentChanged(int index)
{
    const int h = ui->tabWidget_filter->height();
    if (index == 0)
        ui->tabWidget_filter->setMaximumHeight(h / 2);
    else if (index == 1)
        ui->tabWidget_filter->setMaximumHeight(2 * h);
}

void ZVPermissionPage::on_btnFilter_clicked()
{
    QTableView* view = ui->tableView_permission;
    view->clearSpans();
    dataModel.clearSpans();
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    const QRegExp::PatternSyntax syntax =
        ui->checkBox_fuzzyMatch->isChecked() ? QRegExp::RegExp : QRegExp::FixedString;
    const int tab = ui->tabWidget_filter->currentIndex();
    if (tab == 0) {
        const QString text = ui->lineEdit->text();
        const int column = ui->checkBox_userFirst->isChecked() ? 0 : 1;
        filterModel.setFilter(column, QRegExp(text, cs, syntax));
        // With text, rows may be hidden: the table stays without spans.
        if (text.isEmpty())
            updateTableView();
    } else if (tab == 1) {
        ui->tab_permission->updatePermission();
        gntp_user2_power wanted;
        ui->tab_permission->getPermission(wanted);
        filterModel.setFilter(2, QRegExp(QString::number(wanted.toUInt()), cs, syntax));
        dataModel.updateSpans();
        updateTableView();
        view->resizeRowsToContents();
    }
}

QList<SpanInfo> ZVPermissionPage::activeSpans() const
{
    // Spans count the model's rows; while a filter hides some, the view's
    // rows are others, so nothing is merged.
    if (filterModel.rowCount() != dataModel.rowCount())
        return QList<SpanInfo>();
    return dataModel.spans;
}

void ZVPermissionPage::applySpans()
{
    QTableView* view = ui->tableView_permission;
    view->clearSpans();
    for (const SpanInfo& span : activeSpans())
        view->setSpan(span.row, span.column, span.rowSpan, span.columnSpan);
}

void ZVPermissionPage::updateTableView()
{
    QTableView* view = ui->tableView_permission;
    const bool userFirst = ui->checkBox_userFirst->isChecked();
    dataModel.userFirst = userFirst;
    // An account filter in force moves with the account column when the
    // two first columns swap; left behind, it would match the typed
    // account against machine names and hide every row.
    const int filterColumn = filterModel.filterColumn();
    if ((filterColumn == 0 || filterColumn == 1) && filterColumn != dataModel.accountColumn())
        filterModel.setFilter(dataModel.accountColumn(), filterModel.filterRegExp());
    dataModel.refresh();
    applySpans();
    view->resizeRowsToContents();
    view->resizeColumnsToContents();
    if (ui->tabWidget_mode->currentIndex() == 0) {
        const int u = userFirst ? 1 : 0;
        view->setColumnHidden(u, true);
        view->setColumnHidden(1 - u, false);
    }
    setColumnWidths();
}

void ZVPermissionPage::on_btnClearSelected_clicked()
{
    ui->tableView_permission->clearSelection();
}

QList<int> ZVPermissionPage::columnWidths(int available, int columns)
{
    QList<int> widths;
    for (int c = 0; c + 1 < columns; ++c)
        widths.append(available / 6);
    if (columns > 0)
        widths.append(qMax(4 * available / 6, kRightsColumnMinimum));
    return widths;
}

void ZVPermissionPage::setColumnWidths()
{
    QTableView* view = ui->tableView_permission;
    int available = view->width() - view->verticalHeader()->width();
    if (view->verticalScrollBar()->isVisible())
        available -= view->verticalScrollBar()->sizeHint().width();
    QList<int> widths = columnWidths(available, dataModel.columnCount());
    // On a narrow page the machine and account columns still show an
    // 11-digit account whole; the table scrolls sideways instead.
    const int keyMinimum = view->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 24;
    for (int c = 0; c + 1 < widths.size(); ++c)
        widths[c] = qMax(widths.at(c), keyMinimum);
    // The rights pictures are the editor's grid of switches and names; where
    // the language's names need more than the usual width, the column takes
    // it and the table scrolls sideways rather than cutting the names.
    if (!widths.isEmpty())
        widths.last() = qMax(widths.last(), m_rightsWidth);
    for (int c = 0; c < widths.size(); ++c)
        view->setColumnWidth(c, widths.at(c));
}

void ZVPermissionPage::fitRightsNames()
{
    // The usual widths hold the names of one language only; in any language
    // the filter and the rights pictures keep the width their names need.
    m_rightsWidth = ZVPowerWidgetDelegate::rightsWidth();
    ZVMacPermissionUserItemPage* filter = ui->tab_permission;
    const int need = filter->minimumSizeHint().width();
    filter->setMinimumWidth(need);
    filter->setMaximumWidth(qMax(kRightsFilterWidth, need));
}

void ZVPermissionPage::resizeEvent(QResizeEvent* event)
{
    setColumnWidths();
    QWidget::resizeEvent(event);
}

void ZVPermissionPage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(0, 0, width(), height()), 3.0, 3.0);
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0, QColor(QRgb(QStringLiteral("72edf2").toUInt(nullptr, 16))));
    gradient.setColorAt(1, QColor(QRgb(QStringLiteral("5151e5").toUInt(nullptr, 16))));
    painter.setOpacity(0.3);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(1, 1, width() - 2, height() - 2);
    painter.end();

    QStyleOption option;
    option.initFrom(this);
    QPainter stylePainter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &stylePainter, this);
    stylePainter.end();
    QWidget::paintEvent(event);
}

void ZVPermissionPage::changeEvent(QEvent* event)
{
    // Not part of the work area's retranslation chain.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        powerDelegate->clearCache();
    }
    QWidget::changeEvent(event);
}

void ZVPermissionPage::retranslate()
{
    ui->retranslateUi(this);
    ui->tab_permission->retranslate();
    // The machine states in the tree ("[在线]" ...) are shared by every
    // machine tree; a page shown alone must not wait for the main tree.
    ui->widget_mac->retranslate();
    dataModel.updateHeaders();
    fitRightsNames();
    setColumnWidths();
}

// ---- mouse handling of the table

bool ZVPermissionPage::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* view = ui->tableView_permission;
    if (watched == cornerButton && event->type() == QEvent::Paint)
        return true;
    if (watched != view->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (shiftHeld())
            return true;
        mousePressed = true;
        pressIndex = view->indexAt(static_cast<QMouseEvent*>(event)->pos());
        return false;
    case QEvent::MouseButtonRelease:
        if (shiftHeld())
            return true;
        mousePressed = false;
        return false;
    case QEvent::MouseMove: {
        if (shiftHeld())
            return true;
        if (!mousePressed)
            return false;
        if (view->indexAt(static_cast<QMouseEvent*>(event)->pos()) != pressIndex) {
            view->clearSelection();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && view->indexAt(mouse->pos()).column() == 2) {
            view->clearSelection();
            return false;
        }
        if (!shiftHeld())
            mousePressed = true;
        return true;
    }
    default:
        return false;
    }
}

void ZVPermissionPage::select(const QModelIndex& index, bool on)
{
    if (index.isValid())
        ui->tableView_permission->selectionModel()->select(index, on ? QItemSelectionModel::Select
                                                                     : QItemSelectionModel::Deselect);
}

void ZVPermissionPage::on_tableView_permission_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    QItemSelectionModel* selection = ui->tableView_permission->selectionModel();
    const int row = index.row();
    const int column = index.column();
    const bool on = selection->isSelected(index);
    if (ui->tabWidget_mode->currentIndex() != 1) {
        if (column == 2)
            select(filterModel.index(row, 1), on);
        return;
    }
    const QList<SpanInfo> spans = activeSpans();
    const SpanInfo* span = nullptr;
    for (const SpanInfo& s : spans) {
        if (s.row <= row && row < s.row + s.rowSpan) {
            span = &s;
            break;
        }
    }
    if (!span) {
        for (int c = 0; c <= 2; ++c)
            select(filterModel.index(row, c), on);
        return;
    }
    const int first = span->row;
    const int last = span->row + span->rowSpan - 1;
    // The merged cell stays selected while any of its rows has its second
    // cell selected.
    auto followSecondCells = [&] {
        bool any = false;
        for (int r = first; r <= last && !any; ++r)
            any = selection->isSelected(filterModel.index(r, 1));
        for (int r = first; r <= last; ++r)
            select(filterModel.index(r, 0), any);
    };
    if (column == 0) {
        for (int r = first; r <= last; ++r) {
            for (int c = 0; c <= filterModel.columnCount() - 2; ++c)
                select(filterModel.index(r, c), on);
        }
    } else if (column == 1) {
        followSecondCells();
        if (!on)
            select(filterModel.index(row, 2), false);
    } else if (column == 2) {
        select(filterModel.index(row, 1), on);
        followSecondCells();
    }
}

// ---- rows named by the table

ZVPermissionPage::RowRef ZVPermissionPage::rowAt(int proxyRow) const
{
    RowRef ref;
    ref.account = filterModel.index(proxyRow, dataModel.accountColumn()).data().toString();
    ref.uuid = filterModel.index(proxyRow, dataModel.machineColumn()).data(ZVPermissionDataModel::UuidRole).toString();
    ref.rights = filterModel.index(proxyRow, 2).data(ZVPermissionDataModel::PowerRole).toUInt();
    return ref;
}

MapStringStringList ZVPermissionPage::collectSelectedRows(bool skipEmptyAccount, quint32* lastRights, int* named,
                                                          QStringList* uuids)
{
    MapStringStringList map;
    *named = 0;
    const QModelIndexList cells = ui->tableView_permission->selectionModel()->selectedIndexes();
    for (const QModelIndex& cell : cells) {
        if (cell.column() != 1)
            continue;
        ++*named;
        const RowRef ref = rowAt(cell.row());
        *lastRights = ref.rights;
        QStringList accounts = map.value(ref.uuid);
        if (!(skipEmptyAccount && ref.account.isEmpty()) && !accounts.contains(ref.account))
            accounts.append(ref.account);
        map.insert(ref.uuid, accounts);
        if (!uuids->contains(ref.uuid))
            uuids->append(ref.uuid);
    }
    return map;
}

QStringList ZVPermissionPage::macsWithAccount(const QString& account) const
{
    QStringList uuids;
    for (const mac_user_power& row : dataModel.shownRows()) {
        if (row.user == account && !uuids.contains(row.uuid))
            uuids.append(row.uuid);
    }
    return uuids;
}

// ---- changes

QString ZVPermissionPage::operationName(int operation)
{
    switch (operation) {
    case AddOperation: return tr("添加");
    case EditOperation: return tr("编辑");
    case DeleteOperation: return tr("删除");
    default: return QString();
    }
}

void ZVPermissionPage::tell(const QString& text)
{
    Utils::instance()->messageBoxAndResult(tr("提示"), text, tr("确定"));
}

void ZVPermissionPage::expectReplies(int operation, const QStringList& uuids)
{
    pendingOperation = operation;
    pendingUuids = uuids;
    succeededCount = uuids.size();
    m_awaitedCount = uuids.size();
    m_rowsChanged = false;
}

void ZVPermissionPage::awaitReplies(const QString& title)
{
    Utils::instance()->startProBar(title, QString(), nullptr);
    // Cancelled before the last reply: the change is over for the page,
    // and the refusals that came before the cancel are still told.
    if (!pendingUuids.isEmpty()) {
        finishChange();
        tellRefusals();
    }
}

void ZVPermissionPage::tellRefusals()
{
    const QStringList refusals = std::exchange(m_refusals, QStringList());
    for (const QString& text : refusals)
        tell(text);
}

void ZVPermissionPage::finishChange()
{
    pendingUuids.clear();
    pendingOperation = NoOperation;
    m_awaitedCount = 0;
    if (m_rowsChanged) {
        m_rowsChanged = false;
        // The rebuild drops the selection. Cells the user had chosen come
        // back chosen where their row is still there, so that after a
        // partial refusal the machines that refused are tried again with
        // one click instead of picking every row anew.
        QItemSelectionModel* selection = ui->tableView_permission->selectionModel();
        auto keyOf = [this](int row, int column) {
            const RowRef ref = rowAt(row);
            return QStringList{ref.uuid, ref.account, QString::number(column)}.join(QLatin1Char('\n'));
        };
        QSet<QString> chosen;
        for (const QModelIndex& cell : selection->selectedIndexes())
            chosen.insert(keyOf(cell.row(), cell.column()));
        dataModel.refresh();
        updateTableView();
        // In multi choice a machine's merged cell stays chosen only while
        // one of its rows is, as a click keeps it.
        const bool multi = ui->tabWidget_mode->currentIndex() == 1;
        QSet<QString> machinesChosen;
        QItemSelection cells;
        for (int pass = 0; pass < 2 && !chosen.isEmpty(); ++pass) {
            for (int row = 0; row < filterModel.rowCount(); ++row) {
                for (int column = pass == 0 ? 1 : 0; column < (pass == 0 ? filterModel.columnCount() : 1); ++column) {
                    if (!chosen.contains(keyOf(row, column)))
                        continue;
                    const QString uuid = rowAt(row).uuid;
                    if (column == 1)
                        machinesChosen.insert(uuid);
                    if (column == 0 && multi && !machinesChosen.contains(uuid))
                        continue;
                    const QModelIndex cell = filterModel.index(row, column);
                    cells.select(cell, cell);
                }
            }
        }
        selection->select(cells, QItemSelectionModel::Select);
    }
}

bool ZVPermissionPage::beginChange()
{
    // A change starts with no replies awaited, whatever an earlier one left.
    pendingUuids.clear();
    succeededCount = 0;
    m_refusals.clear();
    return maySend();
}

bool ZVPermissionPage::runRightsEditor(Operation operation, const RowRef* row, QString* account,
                                       gntp_user2_power* record)
{
    ZVMacPermissionUserItemPage editor(nullptr);
    editor.setWindowTitle(operation == AddOperation ? ui->btnAdd->text() : ui->btnEdit->text());
    editor.setToolbarVisible(true);
    editor.setBottomVisible(true);
    // Editing several rows at once changes their rights only: there is no
    // one account to show or rename.
    editor.setAccountEditable(operation == AddOperation || row);
    // An editor opened on one row refuses to send that row unchanged.
    editor.setCheckModified(row != nullptr);
    if (row) {
        editor.setAccount(row->account);
        editor.setPermission(gntp_user2_power::fromUInt(row->rights));
    }
    if (DKModalSeam::current()->runDialog(&editor) != QDialog::Accepted)
        return false;
    editor.getAccount(*account);
    editor.getPermission(*record);
    return true;
}

void ZVPermissionPage::on_tableView_permission_doubleClicked(const QModelIndex& index)
{
    if (!beginChange() || index.column() != 2)
        return;
    const RowRef ref = rowAt(index.row());
    QString account;
    gntp_user2_power record;
    if (!runRightsEditor(EditOperation, &ref, &account, &record))
        return;
    MapStringStringList map;
    map.insert(ref.uuid, QStringList{ref.account});
    expectReplies(EditOperation, QStringList{ref.uuid});
    QMetaObject::invokeMethod(QDealCenter::instance(), "editMacPermission", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(MapStringStringList, map), Q_ARG(QString, account),
                              Q_ARG(uint, record.toUInt()));
    awaitReplies(ui->btnEdit->text());
}

void ZVPermissionPage::on_btnAdd_clicked()
{
    if (!beginChange())
        return;
    QString account;
    gntp_user2_power record;
    if (!runRightsEditor(AddOperation, nullptr, &account, &record))
        return;

    QStringList uuids;
    if (ui->tabWidget_mode->currentIndex() == 0) {
        if (!currentUuid.isEmpty())
            uuids.append(currentUuid);
    } else if (ui->tabWidget_mode->currentIndex() == 1) {
        const QModelIndexList cells = ui->tableView_permission->selectionModel()->selectedIndexes();
        if (cells.isEmpty()) {
            uuids = selectedUuids;
        } else {
            const int machineColumn = dataModel.machineColumn();
            for (const QModelIndex& cell : cells) {
                if (cell.column() != machineColumn)
                    continue;
                const QString uuid = rowAt(cell.row()).uuid;
                if (!uuids.contains(uuid))
                    uuids.append(uuid);
            }
        }
    }
    if (uuids.isEmpty()) {
        tell(tr("请选择要添加用户权限的设备。"));
        return;
    }
    for (const QString& uuid : macsWithAccount(account))
        uuids.removeAll(uuid);
    if (uuids.isEmpty()) {
        tell(tr("该用户已存在，请重新选择。"));
        return;
    }
    expectReplies(AddOperation, uuids);
    QMetaObject::invokeMethod(QDealCenter::instance(), "addMacPermission", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(QStringList, uuids), Q_ARG(QString, account),
                              Q_ARG(uint, record.toUInt()));
    awaitReplies(ui->btnAdd->text());
}

void ZVPermissionPage::on_btnEdit_clicked()
{
    if (!beginChange())
        return;
    if (!ui->tableView_permission->selectionModel()->hasSelection()) {
        tell(tr("请选择要编辑的用户权限。"));
        return;
    }
    quint32 rights = 0;
    int named = 0;
    QStringList uuids;
    const MapStringStringList map = collectSelectedRows(true, &rights, &named, &uuids);
    if (named == 0) {
        tell(tr("请选择要编辑的用户权限。"));
        return;
    }
    // One row: the editor starts from its account and rights.
    RowRef one;
    const bool single = map.size() == 1 && map.first().size() == 1;
    if (single) {
        one.uuid = map.firstKey();
        one.account = map.first().first();
        one.rights = rights;
    }
    QString account;
    gntp_user2_power record;
    if (!runRightsEditor(EditOperation, single ? &one : nullptr, &account, &record))
        return;
    expectReplies(EditOperation, uuids);
    QMetaObject::invokeMethod(QDealCenter::instance(), "editMacPermission", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(MapStringStringList, map), Q_ARG(QString, account),
                              Q_ARG(uint, record.toUInt()));
    awaitReplies(ui->btnEdit->text());
}

void ZVPermissionPage::on_btnDel_clicked()
{
    if (!beginChange())
        return;
    if (!ui->tableView_permission->selectionModel()->hasSelection()) {
        tell(tr("请选择要删除的用户权限。"));
        return;
    }
    quint32 rights = 0;
    int named = 0;
    QStringList uuids;
    const MapStringStringList map = collectSelectedRows(false, &rights, &named, &uuids);
    if (named == 0) {
        tell(tr("请选择要删除的用户权限。"));
        return;
    }
    if (!Utils::instance()->messageBoxAndResult(tr("提示"), tr("是否要删除当前选择的用户权限?"), tr("确定"),
                                                tr("取消")))
        return;
    expectReplies(DeleteOperation, uuids);
    QMetaObject::invokeMethod(QDealCenter::instance(), "delMacPermission", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(MapStringStringList, map));
    awaitReplies(ui->btnDel->text());
}

void ZVPermissionPage::setMacPermissionResult(bool result, const QString& uuid, const QString& macName,
                                              const MapUserPower& mapUserPower)
{
    // A reply for a machine that no change awaits (a cancelled change, a
    // second answer) changes nothing.
    if (!pendingUuids.contains(uuid))
        return;
    pendingUuids.removeAll(uuid);
    const QString name = operationName(pendingOperation);
    if (result) {
        dataModel.updateMacPower(uuid, macName, mapUserPower);
        m_rowsChanged = true;
    } else {
        --succeededCount;
        if (m_awaitedCount == 1) {
            if (!name.isEmpty())
                m_refusals << tr("%1用户权限失败。").arg(name);
        } else {
            m_refusals << tr("%1 %2用户权限失败。").arg(macName, name);
        }
    }
    if (!pendingUuids.isEmpty())
        return;
    const bool anySucceeded = succeededCount > 0;
    finishChange();
    // The busy dialog first, then what became of the change.
    Utils::instance()->endProBar();
    tellRefusals();
    if (anySucceeded)
        tell(tr("%1用户权限成功。").arg(name));
}

void ZVPermissionPage::on_btnRestore_clicked()
{
    const int tab = ui->tabWidget_filter->currentIndex();
    if (tab == 0)
        ui->lineEdit->clear();
    else if (tab == 1)
        ui->tab_permission->setPermission(gntp_user2_power());
    ui->tableView_permission->clearSpans();
    dataModel.clearSpans();
    filterModel.clearFilter();
    dataModel.updateSpans();
    updateTableView();
    ui->tableView_permission->resizeRowsToContents();
}

void ZVPermissionPage::queryMacPermissionsResult(const MacUserPowerList& powerList)
{
    // An answer outlives the choice that asked for it: a multi-choice query
    // still on its way when the user went back to single choice, or one for
    // the machine chosen before. In single choice only the chosen machine's
    // rows belong in the table: a row of another machine (or of none, where
    // a server leaves the uuid out) is passed over, and an answer of such
    // rows alone leaves the table as it is.
    if (ui->tabWidget_mode->currentIndex() != 1) {
        MacUserPowerList own;
        for (const mac_user_power& row : powerList) {
            if (row.uuid == currentUuid)
                own.append(row);
        }
        if (own.isEmpty() && !powerList.isEmpty())
            return;
        dataModel.setPowerList(own);
    } else {
        // In multi choice a machine that went offline while the answer was
        // on its way has left the choice and had its rows taken out; the
        // answer would bring them back. Only chosen machines' rows count.
        MacUserPowerList chosen;
        for (const mac_user_power& row : powerList) {
            if (selectedUuids.contains(row.uuid))
                chosen.append(row);
        }
        dataModel.setPowerList(chosen);
    }
    ui->tableView_permission->doItemsLayout();
    updateTableView();
}
