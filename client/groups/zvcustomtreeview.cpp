/*
 * Puts a search box above a tree view and turns clicks, typed names and right clicks into check
 * marks, signals and dispatcher calls. A mouse click and a fully typed name both end in
 * on_treeView_clicked, where the delegate's showRemoveButton, selectKind and showStateIcon decide
 * what the click means. The context menu passes through three stages: treemenu::build plans it as
 * plain data, contextMenuFor makes the QMenu, and applyMenuAction carries out the choice. The
 * model is borrowed and arrives through setTreeModel; until then clicks and right clicks do
 * nothing. Model signals and a timer keep group rows open.
 */
#include "zvcustomtreeview.h"

#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include "dktreeitemmodel.h"
#include "dktreesubitemdelegate.h"
#include "qdealcenter.h"

namespace {

// The thin scroll bars every group tree shares.
const char kScrollBarStyle[] =
    "QScrollBar:vertical{width:8px;background:transparent;margin:0px;}"
    "QScrollBar:horizontal{height:8px;background:transparent;margin:0px;padding:0px 9px;}"
    "QScrollBar::handle{background:rgba(0,0,0,25%);border-radius:4px;min-height:20px;min-width:20px;}"
    "QScrollBar::handle:hover{background:rgba(0,0,0,50%);}"
    "QScrollBar::add-line,QScrollBar::sub-line{width:1px;height:1px;background:transparent;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}";

const char kMenuStyle[] = "QMenu {background-color:white;border:1px solid #EEE;}"
                          "QMenu::item{background-color:transparent;padding:8px 32px;margin:0px 8px;}"
                          "QMenu::item::selected {background-color:#bbbec4;}";

// Position is meaning: text i becomes entry i of treeStateTexts(), and position 0 is the offline
// text, in line with the state == 0 test in on_treeView_clicked. The macro only marks the strings
// for translation; the lookup happens in retranslateStateTexts().
const char* const kStateTexts[] = {
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[离线]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[在线]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[工作]"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "[异常]"),
};

// The order must follow treemenu::Action, because text() uses the enum value directly as the
// index. A new action needs its text at the matching position.
const char* const kActionTexts[] = {
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "全选"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "自动排序"),
    QT_TRANSLATE_NOOP("ZVCustomTreeView", "显示设备地址"),
};

// Visits the nodes exactly three levels below root, which is where entries sit: root, level 1,
// level 2, entry. Groups without children contribute nothing. The loops walk the nodes' own child
// lists, so visit may change an entry but must not add or remove nodes.
template <typename Visit>
void forEachEntry(DKTreeItem* root, Visit visit)
{
    for (DKTreeItem* lv1 : root->children)
        for (DKTreeItem* lv2 : lv1->children)
            for (DKTreeItem* entry : lv2->children)
                visit(entry);
}

// True when a row with children under `parent` is closed.
bool hasCollapsedRow(const QTreeView* view, const QAbstractItemModel* model, const QModelIndex& parent)
{
    // Depth first, ending at the first closed row found. Rows without children are passed over,
    // since there is nothing beneath them to show, and an open row counts as closed when something
    // deeper inside it is.
    for (int row = 0, n = model->rowCount(parent); row < n; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->hasChildren(index) && (!view->isExpanded(index) || hasCollapsedRow(view, model, index)))
            return true;
    }
    return false;
}

} // namespace

QString ZVCustomTreeView::scrollBarStyleSheet()
{
    return QLatin1String(kScrollBarStyle);
}

namespace treemenu {

// Plans the menu from plain values, without touching a widget. In mode 0 a level-2 row gives
// AutoSort and ShowAddress in the main tree, but SelectAll and ShowAddress in a source tree. In
// mode 1 a source tree keeps only SelectAll, while the main tree gets a plan that is shown but has
// no actions.
Menu build(TreeKind tree, RowKind row, int mode)
{
    Menu menu;
    // Entries and empty space leave shown at its default of false, which contextMenuFor turns into
    // a null menu.
    if (row != Level1Row && row != Level2Row)
        return menu;
    menu.shown = true;
    if (tree == SourceTree)
        menu.actions << SelectAll;
    if (mode != 0)
        return menu;
    if (row == Level2Row && tree == MainTree)
        menu.actions << AutoSort;
    menu.actions << ShowAddress;
    return menu;
}

QString text(Action action)
{
    // The strings were marked with the widget class as their context, so the lookup has to go
    // through that class's tr to find them.
    return ZVCustomTreeView::tr(kActionTexts[action]);
}

} // namespace treemenu

ZVCustomTreeView::ZVCustomTreeView(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVCustomTreeView"));
    resize(400, 300);
    auto* verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    auto* verticalLayout = new QVBoxLayout(m_widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(3, 3, 3, 3);
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_comboBox = new QComboBox(m_widget);
    m_comboBox->setObjectName(QStringLiteral("comboBox"));
    m_comboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_comboBox->setEditable(true);
    m_comboBox->setFrame(true);
    // A typed name is a search, never a new item of the box.
    m_comboBox->setInsertPolicy(QComboBox::NoInsert);
    horizontalLayout_2->addWidget(m_comboBox);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout_2->addWidget(m_widget);

    m_treeView = new QTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    QFont font = m_treeView->font();
    font.setPointSize(9);
    m_treeView->setFont(font);
    // Makes the view emit customContextMenuRequested on a right click; with the default policy the
    // connection below would never fire.
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_treeView->setEditTriggers(QAbstractItemView::DoubleClicked);
    m_treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_treeView->setAllColumnsShowFocus(false);
    m_treeView->setHeaderHidden(true);
    // on_treeView_clicked already toggles a group on a single click, so the view's own
    // double-click expansion would add a further toggle.
    m_treeView->setExpandsOnDoubleClick(false);
    // The cards light up under the mouse.
    m_treeView->setMouseTracking(true);
    // The indentation beside a selected card in the card's own colour.
    QPalette palette = m_treeView->palette();
    // Both groups are set so that the colour stays the same when the window loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Highlight, QColor(205, 232, 255));
    m_treeView->setPalette(palette);
    m_treeView->setStyleSheet(QStringLiteral("%1 %2").arg(QLatin1String(kScrollBarStyle),
                                                          QStringLiteral("QTreeView{background-color:transparent;}")));
    m_comboBox->setStyleSheet(QStringLiteral("QComboBox::drop-down{border-style:none;}QComboBox{border-style:solid;"
                                             "border-bottom-width:1px;background:transparent;}"));
    verticalLayout_2->addWidget(m_treeView);

    // Created without a parent, and a view does not take ownership of its delegate, so the
    // destructor has to delete it.
    m_delegate = new DKTreeSubItemDelegate;
    m_treeView->setItemDelegate(m_delegate);
    connect(m_treeView, &QWidget::customContextMenuRequested, this,
            &ZVCustomTreeView::customTreeViewCustomContextMenuRequest);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ZVCustomTreeView::refreshLayout);
    m_refreshTimer.start(1000);

    setWindowTitle(tr("Form"));
    // Connects on_treeView_clicked and on_comboBox_currentTextChanged by matching their names
    // against the object names "treeView" and "comboBox" set above. Renaming a child or a slot
    // breaks the connection, and the call has to come after both children exist.
    QMetaObject::connectSlotsByName(this);
}

// Deleting a child widget by hand causes no second delete, because a QObject leaves its parent's
// list when it is destroyed. The model is left alone, since the tree only borrows it.
ZVCustomTreeView::~ZVCustomTreeView()
{
    // The view goes first: it must not outlive the delegate it paints with.
    delete m_treeView;
    delete m_delegate;
}

// May be called again with the same model to change only the flags and the mode. The model's
// signals are then not connected a second time, which would run onRowsInserted twice for every
// insertion.
void ZVCustomTreeView::setTreeModel(bool manageable, DKTreeItemModel* model, bool isSourceTree, int mode)
{
    m_mode = mode;
    m_manageable = manageable;
    m_isSourceTree = isSourceTree;
    if (m_model != model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        // Set before the connects below: slots run in the order they were connected, so the view
        // has taken in new rows by the time onRowsInserted expands them.
        m_treeView->setModel(model);
        if (model) {
            connect(model, &QAbstractItemModel::rowsInserted, this, &ZVCustomTreeView::onRowsInserted);
            connect(model, &QAbstractItemModel::modelReset, m_treeView, &QTreeView::expandAll);
        }
    }
    // The dispatcher stays the same whichever model is shown, so this line is reached on every
    // call; UniqueConnection keeps repeated calls from stacking up connections.
    connect(QDealCenter::instance(), &QDealCenter::sAddNewGroup, this, &ZVCustomTreeView::onAddNewGroup,
            Qt::UniqueConnection);
    m_treeView->expandAll();
}

// The parent's depth tells what arrived. An invalid parent means new level-1 rows, and a parent
// without a parent of its own means new level-2 rows. Any deeper parent is a level-2 group, so the
// new rows are entries.
void ZVCustomTreeView::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    // New group rows open as they arrive, as the whole tree did when it
    // was set; entries need nothing.
    if (parent.isValid() && parent.parent().isValid())
        return;
    for (int row = first; row <= last; ++row)
        m_treeView->setExpanded(m_model->index(row, 0, parent), true);
}

void ZVCustomTreeView::setShowMacInfo(bool show)
{
    m_delegate->showMacInfo = show;
}

void ZVCustomTreeView::setShowUserRole(bool show)
{
    m_delegate->showUserRole = show;
}

void ZVCustomTreeView::setShowRemoveButton(bool show)
{
    m_delegate->showRemoveButton = show;
}

void ZVCustomTreeView::setShowStateIcon(bool show)
{
    m_delegate->showStateIcon = show;
}

void ZVCustomTreeView::setOnlineOnlyMode()
{
    // The kind is kept twice, and clicks in this class go by the delegate's copy. setTreeModel
    // does not hand the kind to a new model, so this has to be called after the model is set.
    m_delegate->selectKind = DKTreeItemModel::SelectOnlineOnly;
    if (m_model)
        m_model->selectKind = DKTreeItemModel::SelectOnlineOnly;
}

void ZVCustomTreeView::setAllItemsMode()
{
    m_delegate->selectKind = DKTreeItemModel::SelectAllItems;
    if (m_model)
        m_model->selectKind = DKTreeItemModel::SelectAllItems;
}

void ZVCustomTreeView::clearItems()
{
    if (m_model)
        m_model->clear();
}

bool ZVCustomTreeView::isEmpty() const
{
    // Counts top-level rows only: a group without entries makes the tree non-empty, and so does a
    // row that is merely hidden in the view.
    return !m_model || m_model->rowCount() == 0;
}

// Hiding is a state of this view; the model keeps the group and other views of it are unaffected.
// Taking the level-1 row for an only child avoids leaving a heading with nothing beneath it. Names
// that lead to no level-2 group change nothing.
void ZVCustomTreeView::setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide)
{
    if (!m_model)
        return;
    DKTreeItem* lv1 = m_model->rootItem()->child(lv1Name);
    DKTreeItem* lv2 = lv1 && lv1->type == DKTreeItem::Level1 ? lv1->child(lv2Name) : nullptr;
    if (!lv2 || lv2->type != DKTreeItem::Level2)
        return;
    if (lv1->childCount() > 1)
        m_treeView->setRowHidden(lv2->row(), m_model->indexOf(lv1), hide);
    else
        m_treeView->setRowHidden(lv1->row(), QModelIndex(), hide);
}

void ZVCustomTreeView::findHiddenGroup(QString& lv1Name, QString& lv2Name) const
{
    if (!m_model)
        return;
    const DKTreeItem* root = m_model->rootItem();
    for (int row = 0; row < root->childCount(); ++row) {
        const DKTreeItem* lv1 = root->childAt(row);
        if (m_treeView->isRowHidden(row, QModelIndex())) {
            // Mirrors setGroupHidden, where a hidden level-1 row stands for its only child. With
            // groups A{a1} and B{b1, b2}, hiding a1 hides row 0 at the top and is read back here
            // as A, a1; hiding b2 hides row 1 under B and is found by the inner loop.
            if (lv1->childCount() == 1) {
                lv1Name = lv1->name;
                lv2Name = lv1->childAt(0)->name;
            }
            continue;
        }
        const QModelIndex lv1Index = m_model->indexOf(lv1);
        for (int sub = 0; sub < lv1->childCount(); ++sub) {
            if (m_treeView->isRowHidden(sub, lv1Index)) {
                lv1Name = lv1->name;
                lv2Name = lv1->childAt(sub)->name;
            }
        }
    }
}

QCompleter* ZVCustomTreeView::searchCompleter() const
{
    return m_completer;
}

void ZVCustomTreeView::clearTreeSelection()
{
    m_treeView->clearSelection();
}

void ZVCustomTreeView::retranslateStateTexts()
{
    // A reference to the shared list, so the writes below reach its other readers. The list must
    // already hold four entries, because assigning through an index does not make it grow.
    QStringList& states = treeStateTexts();
    for (int i = 0; i < 4; ++i)
        states[i] = tr(kStateTexts[i]);
}

void ZVCustomTreeView::retranslate()
{
    retranslateStateTexts();
    setWindowTitle(tr("Form"));
    // The rows are painted rather than built from labels, so changed texts appear only after a
    // repaint.
    m_treeView->viewport()->update();
}

// Calls nodeChanged only when the mark really differs, so clearAllMarks on a large tree announces
// just the entries that were marked.
void ZVCustomTreeView::setMark(DKTreeItem* entry, int mark)
{
    if (entry->checkMark == mark)
        return;
    entry->checkMark = mark;
    m_model->nodeChanged(entry);
}

void ZVCustomTreeView::clearAllMarks()
{
    forEachEntry(m_model->rootItem(), [this](DKTreeItem* entry) { setMark(entry, 0); });
}

// Serves the mouse and, called directly, the search box. A group row only opens or closes. For an
// entry, a tree with remove buttons is handled first, then selectKind decides between one current
// entry and check marks. Once a signal has gone out the node is not used again.
void ZVCustomTreeView::on_treeView_clicked(const QModelIndex& index)
{
    if (!m_model || !index.isValid() || index.model() != m_model)
        return;
    DKTreeItem* item = m_model->itemFromIndex(index);
    if (item->type != DKTreeItem::Entry) {
        m_treeView->setExpanded(index, !m_treeView->isExpanded(index));
        return;
    }
    const DKTreeItem* lv2 = item->parent;
    const DKTreeItem* lv1 = lv2 ? lv2->parent : nullptr;
    if (!lv2 || !lv1)
        return;
    // Copies: a receiver may free the node.
    const QString unique = item->unique;
    const QString name = item->name;
    const int state = item->workState;
    const QString lv1Name = lv1->name;
    const QString lv2Name = lv2->name;

    // Such a tree sets no check marks. The removed flag must already be set on the node when the
    // click arrives, as it is only read here; a click elsewhere on the entry just repaints.
    if (m_delegate->showRemoveButton) {
        if (item->removed)
            emit sRemoveSelItem(unique, lv1Name, lv2Name);
        m_treeView->viewport()->update();
        return;
    }
    switch (m_delegate->selectKind) {
    case 0:
        // Kind 0 is neither of the two checking kinds: one entry is current at a time, and
        // clicking it again emits the signal again.
        if (m_delegate->showStateIcon) {
            clearAllMarks();
            setMark(item, 1);
            emit sCurrentItemChanged(unique, name, state, lv1Name, lv2Name);
        }
        break;
    case DKTreeItemModel::SelectOnlineOnly:
    case DKTreeItemModel::SelectAllItems:
        // An entry in state 0 cannot be checked in the online-only kind, so the click ends before
        // a mark changes or a signal goes out.
        if (m_delegate->selectKind == DKTreeItemModel::SelectOnlineOnly && state == 0)
            return;
        if (!singleSelect) {
            // Toggles: mark 0 becomes 1 and reports a selection, and any other mark becomes 0 and
            // reports a removal.
            const int mark = item->checkMark ? 0 : 1;
            setMark(item, mark);
            if (mark)
                emit sCurrentItemChanged(unique, name, state, lv1Name, lv2Name);
            else
                emit sRemoveSelItem(unique, lv1Name, lv2Name);
        } else {
            // In an exclusive tree the checked entry stays checked when clicked again. Moving the
            // mark emits no sRemoveSelItem for the entry that loses it, so a listener has to treat
            // sCurrentItemChanged as a replacement.
            if (item->checkMark)
                return;
            clearAllMarks();
            setMark(item, 1);
            emit sCurrentItemChanged(unique, name, state, lv1Name, lv2Name);
        }
        break;
    default:
        break;
    }
    m_treeView->viewport()->update();
}

// Runs for each change of the text and fetches the name map afresh. Text that is not a complete
// key of the map only rebuilds the suggestions; a complete key moves to its entry and clicks it.
void ZVCustomTreeView::on_comboBox_currentTextChanged(const QString& text)
{
    QDealCenter* center = QDealCenter::instance();
    QMap<QString, QString> names;
    if (m_mode == 0)
        names = center->getMacNameUuidMap();
    else if (m_mode == 1)
        names = center->getUserNameAccountMap();

    if (!names.contains(text)) {
        if (text.isEmpty())
            return;
        // deleteLater rather than delete, because picking a name from the popup changes the text
        // and so can bring control here while the old completer is still running.
        if (m_completer)
            m_completer->deleteLater();
        m_completer = new QCompleter(names.keys(), this);
        m_completer->setFilterMode(Qt::MatchContains);
        m_completer->setCaseSensitivity(Qt::CaseInsensitive);
        m_completer->setCompletionMode(QCompleter::PopupCompletion);
        m_comboBox->setCompleter(m_completer);
        // The new completer has not seen this keystroke: offer it now.
        m_completer->setCompletionPrefix(text);
        if (m_completer->completionCount() > 0 && m_comboBox->isVisible())
            m_completer->complete();
        return;
    }
    // A complete name ends the search. The pointer is cleared at once so that searchCompleter()
    // does not return an object already due for deletion.
    if (m_completer) {
        m_completer->deleteLater();
        m_completer = nullptr;
    }
    // The map's value, not the typed name, identifies the entry. An invalid index ends the search
    // without a click; otherwise the last call acts like the mouse, so in a checking tree it also
    // unchecks an entry that was checked.
    const QModelIndex index = center->getItemIndex(m_model, names.value(text));
    if (!index.isValid())
        return;
    m_treeView->setCurrentIndex(index);
    m_treeView->scrollTo(index);
    on_treeView_clicked(index);
}

// In a tree with a single group, a row the user closes opens again within about a second.
void ZVCustomTreeView::refreshLayout()
{
    if (!m_model)
        return;
    const DKTreeItem* root = m_model->rootItem();
    // Every second, in every tree: expanding an open tree again would lay
    // out and repaint all its rows for nothing.
    if (root->childCount() == 1 && root->childAt(0)->childCount() == 1
        && hasCollapsedRow(m_treeView, m_model, QModelIndex()))
        m_treeView->expandAll();
}

void ZVCustomTreeView::onAddNewGroup(const QString&, const QString&, bool)
{
    // The model has announced the rows already; nothing is left to lay out.
    m_treeView->viewport()->update();
}

// ---- context menu

treemenu::TreeKind ZVCustomTreeView::treeKind() const
{
    // The source flag wins over the remove buttons. A selected tree has no flag of its own and is
    // recognised by those buttons alone.
    if (m_isSourceTree)
        return treemenu::SourceTree;
    return m_delegate->showRemoveButton ? treemenu::SelectedTree : treemenu::MainTree;
}

// Goes by depth alone: no parent is level 1, one ancestor is level 2, anything deeper is an entry.
// The node itself is not consulted.
treemenu::RowKind ZVCustomTreeView::rowKind(const QModelIndex& index)
{
    if (!index.isValid())
        return treemenu::NoRow;
    const QModelIndex parent = index.parent();
    if (!parent.isValid())
        return treemenu::Level1Row;
    return parent.parent().isValid() ? treemenu::EntryRow : treemenu::Level2Row;
}

QMenu* ZVCustomTreeView::contextMenuFor(const QModelIndex& index)
{
    if (!m_model || !index.isValid())
        return nullptr;
    const treemenu::Menu plan = treemenu::build(treeKind(), rowKind(index), m_mode);
    if (!plan.shown)
        return nullptr;
    // Parented, so that the popup is placed beside this window also where
    // only the compositor places windows.
    auto* menu = new QMenu(this);
    menu->setStyleSheet(QLatin1String(kMenuStyle));
    for (treemenu::Action action : plan.actions) {
        QAction* item = menu->addAction(treemenu::text(action));
        item->setData(int(action));
        if (action == treemenu::AutoSort) {
            // The ticks show the state at the moment the menu opens. applyMenuAction flips the
            // stored values and does not read the tick back.
            item->setCheckable(true);
            item->setChecked(QDealCenter::instance()->isOnlineSort.load());
        } else if (action == treemenu::ShowAddress) {
            item->setCheckable(true);
            item->setChecked(m_showAddress);
        }
    }
    return menu;
}

// On level-1 row A whose child a2 is hidden, this gives lv1Name A, no lv2Name, and A, a2 as the
// hidden pair. A level-2 row fills in only its own and its parent's name. For an entry row all
// four stay empty, and applyMenuAction then makes no call.
ZVCustomTreeView::SelectAllArgs ZVCustomTreeView::selectAllArgs(const QModelIndex& index) const
{
    SelectAllArgs args;
    if (!m_model)
        return args;
    const DKTreeItem* item = m_model->itemFromIndex(index);
    switch (rowKind(index)) {
    case treemenu::Level1Row:
        args.lv1Name = item->name;
        // Only the first hidden child counts.
        for (int row = 0; row < item->childCount(); ++row) {
            if (m_treeView->isRowHidden(row, index)) {
                args.hiddenLv1 = args.lv1Name;
                args.hiddenLv2 = item->childAt(row)->name;
                break;
            }
        }
        break;
    case treemenu::Level2Row:
        args.lv2Name = item->name;
        args.lv1Name = item->parent ? item->parent->name : QString();
        break;
    default:
        break;
    }
    return args;
}

void ZVCustomTreeView::applyMenuAction(treemenu::Action action, const QModelIndex& index)
{
    QDealCenter* center = QDealCenter::instance();
    switch (action) {
    case treemenu::SelectAll: {
        const SelectAllArgs args = selectAllArgs(index);
        if (!args.lv1Name.isEmpty())
            center->groupSelectAll(args.lv1Name, args.lv2Name, m_mode, args.hiddenLv1, args.hiddenLv2);
        break;
    }
    case treemenu::AutoSort: {
        // This flag lives in the dispatcher and so reaches beyond this tree, while m_showAddress
        // below belongs to this tree alone.
        const bool on = !center->isOnlineSort.load();
        center->isOnlineSort.store(on);
        center->saveKeyAttr(QStringLiteral("IsOnlineSort"), on ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    case treemenu::ShowAddress:
        m_showAddress = !m_showAddress;
        // The address line is switched through the delegate's showUserRole flag. setShowUserRole
        // writes the same flag without changing m_showAddress, which is what the menu's tick
        // follows.
        m_delegate->showUserRole = m_showAddress;
        m_treeView->viewport()->update();
        break;
    }
}

void ZVCustomTreeView::customTreeViewCustomContextMenuRequest(const QPoint& pos)
{
    if (!m_model)
        return;
    // exec() below runs an event loop of its own, in which the model may change. A persistent
    // index follows its row or turns invalid, which is checked before the action is applied.
    const QPersistentModelIndex index = m_treeView->indexAt(pos);
    QMenu* menu = contextMenuFor(index);
    if (!menu)
        return;
    QAction* chosen = menu->exec(QCursor::pos());
    // SelectAll has the value 0, so a dismissed menu needs -1 to be told apart from it. The data
    // is read before the menu is deleted, because the chosen action belongs to the menu.
    const int action = chosen ? chosen->data().toInt() : -1;
    delete menu;
    if (action >= 0 && index.isValid())
        applyMenuAction(treemenu::Action(action), index);
}
