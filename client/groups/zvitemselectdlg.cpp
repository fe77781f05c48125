/*
 * Builds the modal dialogs in which items are picked: a source tree on the left, the picked items
 * on the right, and buttons for bulk changes. Both trees show models that belong to the
 * dispatcher; a click is passed on to it as a request, and the right column shows what the picked
 * model then holds. The dispatcher's sDlgBtnCheck makes the dialog look again at whether OK may be
 * pressed. instance() creates one dialog per type and hands out the same one afterwards, so kind,
 * selection and hidden groups carry over between runs unless they are reset.
 */
#include "zvitemselectdlg.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>

#include "qdealcenter.h"
#include "zvcustomtreeview.h"

namespace {

// Indexed by type, with a mutex for each slot, so that creating one dialog does not hold up a
// request for another. A slot is filled once, and later callers share its pointer.
std::atomic<ZVItemSelectDlg*> g_dialogs[3] = {{nullptr}, {nullptr}, {nullptr}};
QMutex g_dialogMutexes[3];

// Holds the source strings, not translations: retranslate() looks them up again whenever the
// language changes.
struct TypeTexts {
    const char* title;
    const char* left;
    const char* right;
};

const TypeTexts kTexts[3] = {
    {QT_TRANSLATE_NOOP("ZVItemSelectDlg", "设备选择对话框"), QT_TRANSLATE_NOOP("ZVItemSelectDlg", "选择需要添加的设备"),
     QT_TRANSLATE_NOOP("ZVItemSelectDlg", "已添加的设备")},
    {QT_TRANSLATE_NOOP("ZVItemSelectDlg", "用户选择对话框"), QT_TRANSLATE_NOOP("ZVItemSelectDlg", "选择需要添加的用户"),
     QT_TRANSLATE_NOOP("ZVItemSelectDlg", "已添加的用户")},
    {QT_TRANSLATE_NOOP("ZVItemSelectDlg", "操作员选择对话框"),
     QT_TRANSLATE_NOOP("ZVItemSelectDlg", "选择需要添加的操作员"), QT_TRANSLATE_NOOP("ZVItemSelectDlg", "已添加的操作员")},
};

// Display flags of the two trees per type: info, unique line, remove, check.
struct TreeFlags {
    bool info, unique, remove, check;
};
// Indexed by type. For each type the two sides differ only in the last two flags: the left tree
// has check marks and no remove button, the right tree the reverse. For type 0 that is {true,
// false, false, true} against {true, false, true, false}. The remove flag also changes how a tree
// handles clicks.
const TreeFlags kLeftFlags[3] = {{true, false, false, true}, {true, true, false, true}, {false, true, false, true}};
const TreeFlags kRightFlags[3] = {{true, false, true, false}, {true, true, true, false}, {false, true, true, false}};

void applyFlags(ZVCustomTreeView* tree, const TreeFlags& flags)
{
    tree->setShowMacInfo(flags.info);
    tree->setShowUserRole(flags.unique);
    tree->setShowRemoveButton(flags.remove);
    tree->setShowStateIcon(flags.check);
}

QPushButton* button(const char* name, QWidget* parent)
{
    auto* result = new QPushButton(parent);
    // The name does more than identify the button: connectSlotsByName finds the on_..._clicked
    // methods through it.
    result->setObjectName(QLatin1String(name));
    result->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    result->setMinimumSize(0, 0);
    return result;
}

} // namespace

// The first load spares later calls the lock; the second, under the lock, catches a dialog that
// another thread stored in the meantime. The release store pairs with the acquire loads, so a
// visible pointer means a finished dialog. Qt allows widgets only on the GUI thread, so the call
// that creates one has to come from there. A type outside 0 to 2 gives null.
ZVItemSelectDlg* ZVItemSelectDlg::instance(int type)
{
    if (type < 0 || type > 2)
        return nullptr;
    ZVItemSelectDlg* dialog = g_dialogs[type].load(std::memory_order_acquire);
    if (dialog)
        return dialog;
    QMutexLocker lock(&g_dialogMutexes[type]);
    dialog = g_dialogs[type].load(std::memory_order_acquire);
    if (!dialog) {
        dialog = new ZVItemSelectDlg(type, nullptr);
        g_dialogs[type].store(dialog, std::memory_order_release);
    }
    return dialog;
}

// Answers without creating the dialog, which instance() would do.
bool ZVItemSelectDlg::exists(int type)
{
    return type >= 0 && type <= 2 && g_dialogs[type].load(std::memory_order_acquire);
}

ZVItemSelectDlg* ZVItemSelectDlg::macSelectDlg()
{
    return instance(0);
}

ZVItemSelectDlg* ZVItemSelectDlg::userSelectDlg()
{
    return instance(1);
}

ZVItemSelectDlg* ZVItemSelectDlg::operatorSelectDlg()
{
    return instance(2);
}

ZVItemSelectDlg::ZVItemSelectDlg(int type, QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    // The widgets must exist before init() gives them models, texts and connections.
    setupUi();
    init(type);
}

void ZVItemSelectDlg::setupUi()
{
    setObjectName(QStringLiteral("ZVItemSelectDlg"));
    resize(714, 502);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Makes one column, a label above a tree, and hands both widgets back through the reference
    // parameters, so the members are set as soon as the call returns.
    auto column = [this](const char* layoutName, QLabel*& label, const char* labelName, ZVCustomTreeView*& tree,
                         const char* treeName) {
        auto* layout = new QVBoxLayout;
        layout->setObjectName(QLatin1String(layoutName));
        layout->setSpacing(10);
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(margins.left(), 5, margins.right(), 10);
        label = new QLabel(this);
        label->setObjectName(QLatin1String(labelName));
        layout->addWidget(label);
        tree = new ZVCustomTreeView(this);
        tree->setObjectName(QLatin1String(treeName));
        tree->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(tree);
        return layout;
    };
    // Do not go by the layout names: "vLayout_Selected" holds the left column with the items to
    // choose from, and "vLayout_Unselected" the right one with the items already picked.
    gridLayout->addLayout(column("vLayout_Selected", label_left, "label_left", listWidget_left, "listWidget_left"), 0,
                          0);
    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 0, 1);
    gridLayout->addLayout(
        column("vLayout_Unselected", label_right, "label_right", listWidget_right, "listWidget_right"), 0, 2);

    auto* hLayout_UnselectedBtnGroup = new QHBoxLayout;
    hLayout_UnselectedBtnGroup->setObjectName(QStringLiteral("hLayout_UnselectedBtnGroup"));
    hLayout_UnselectedBtnGroup->setSpacing(30);
    QMargins margins = hLayout_UnselectedBtnGroup->contentsMargins();
    hLayout_UnselectedBtnGroup->setContentsMargins(10, margins.top(), 10, margins.bottom());
    btn_SelectAll = button("btn_SelectAll", this);
    btn_Reverse = button("btn_Reverse", this);
    btn_ClearSelected = button("btn_ClearSelected", this);
    // Enter after a name typed into a search box must not pick every item:
    // the bulk buttons are never the automatic default, OK is.
    for (QPushButton* bulk : {btn_SelectAll, btn_Reverse, btn_ClearSelected})
        bulk->setAutoDefault(false);
    hLayout_UnselectedBtnGroup->addWidget(btn_SelectAll);
    hLayout_UnselectedBtnGroup->addWidget(btn_Reverse);
    hLayout_UnselectedBtnGroup->addWidget(btn_ClearSelected);
    gridLayout->addLayout(hLayout_UnselectedBtnGroup, 1, 0);

    auto* hLayout_selectedBtnGroup = new QHBoxLayout;
    hLayout_selectedBtnGroup->setObjectName(QStringLiteral("hLayout_selectedBtnGroup"));
    hLayout_selectedBtnGroup->setSpacing(50);
    margins = hLayout_selectedBtnGroup->contentsMargins();
    hLayout_selectedBtnGroup->setContentsMargins(30, margins.top(), 30, margins.bottom());
    btn_Ok = button("btn_Ok", this);
    btn_Ok->setEnabled(false);
    btn_Cancel = button("btn_Cancel", this);
    hLayout_selectedBtnGroup->addWidget(btn_Ok);
    hLayout_selectedBtnGroup->addWidget(btn_Cancel);
    gridLayout->addLayout(hLayout_selectedBtnGroup, 1, 2);

    // The form's own texts; the type's texts replace some of them.
    setWindowTitle(tr("Form"));
    label_left->setText(tr("请选择需要添加的设备"));
    btn_SelectAll->setText(tr("全选"));
    btn_Reverse->setText(tr("反选"));
    btn_ClearSelected->setText(tr("取消已选"));
    btn_Ok->setText(tr("确定"));
    btn_Cancel->setText(tr("取消"));
    // Connects the three bulk buttons to their methods by object name, so it has to follow their
    // creation. OK and Cancel are connected explicitly in init().
    QMetaObject::connectSlotsByName(this);
}

void ZVItemSelectDlg::init(int type)
{
    // Any other type is set up as machines.
    m_type = type >= 0 && type <= 2 ? type : 0;
    QDealCenter* center = QDealCenter::instance();
    DKTreeItemModel* const sources[3] = {&center->macModel, &center->userModel, &center->operatorModel};
    DKTreeItemModel* const picked[3] = {&center->selMacModel, &center->selUserModel, &center->selOperatorModel};
    applyFlags(listWidget_left, kLeftFlags[m_type]);
    applyFlags(listWidget_right, kRightFlags[m_type]);
    listWidget_left->setTreeModel(false, sources[m_type], true, m_type);
    listWidget_right->setTreeModel(false, picked[m_type], false, m_type);
    // Comes after setTreeModel(), because the tree writes the kind into the model it currently
    // shows as well as into its delegate.
    listWidget_left->setAllItemsMode();
    listWidget_right->setAllItemsMode();
    retranslate();

    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(listWidget_left, &ZVCustomTreeView::sCurrentItemChanged, this, &ZVItemSelectDlg::currentItemChanged);
    connect(listWidget_left, &ZVCustomTreeView::sRemoveSelItem, this, &ZVItemSelectDlg::removeSelItem);
    connect(listWidget_right, &ZVCustomTreeView::sRemoveSelItem, this, &ZVItemSelectDlg::cancelSelItem);
    connect(center, &QDealCenter::sDlgBtnCheck, this, &ZVItemSelectDlg::dlgBtnCheck, Qt::UniqueConnection);
    // Cancel takes the default with the focus, and keeps both while the
    // dialog is hidden and shown again. Focus that lands anywhere else in
    // the dialog, however it got there, gives the default back to OK, so
    // that Enter after a typed name never cancels.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // now is null when the focus leaves the application, and a focused push button is left to
        // handle the default itself.
        if (now && now->window() == this && !qobject_cast<QPushButton*>(now))
            btn_Ok->setDefault(true);
    });
    // Sets the starting state of OK, since the picked model may hold rows before this dialog is
    // created.
    dlgBtnCheck();
}

// Only the type and the identifier are passed on; the name, state and groups that the tree also
// reports are not needed for a selection.
void ZVItemSelectDlg::currentItemChanged(const QString& unique, const QString&, int, const QString&, const QString&)
{
    QDealCenter::instance()->dlgSelectItem(m_type, unique);
}

void ZVItemSelectDlg::removeSelItem(const QString& unique, const QString& lv1Name, const QString& lv2Name)
{
    QDealCenter::instance()->dlgRemoveSelItem(m_type, unique, lv1Name, lv2Name);
}

void ZVItemSelectDlg::cancelSelItem(const QString& unique, const QString& lv1Name, const QString& lv2Name)
{
    // The remove button: gone on the right, unchecked on the left; with
    // only one of the two the trees would disagree.
    QDealCenter* center = QDealCenter::instance();
    center->dlgRemoveSelItem(m_type, unique, lv1Name, lv2Name);
    center->dlgCancelSelItem(m_type, unique, lv1Name, lv2Name);
}

void ZVItemSelectDlg::dlgBtnCheck()
{
    // With nothing picked, OK stays disabled, so the dialog cannot be accepted through it with an
    // empty choice.
    btn_Ok->setEnabled(!listWidget_right->isEmpty());
}

// The picked tree is emptied first and the dispatcher is then asked to select. A hidden group is
// hidden only in the left view, so its names have to be passed along for the dispatcher to know of
// it; both stay empty when no group is hidden.
void ZVItemSelectDlg::on_btn_SelectAll_clicked()
{
    listWidget_right->clearItems();
    QString lv1;
    QString lv2;
    listWidget_left->findHiddenGroup(lv1, lv2);
    QDealCenter::instance()->dlgSelectAll(m_type, lv1, lv2);
}

void ZVItemSelectDlg::on_btn_Reverse_clicked()
{
    // The picked tree is already empty when dlgReverseSelect() runs, so the reversal cannot be
    // worked out from its rows.
    listWidget_right->clearItems();
    QString lv1;
    QString lv2;
    listWidget_left->findHiddenGroup(lv1, lv2);
    QDealCenter::instance()->dlgReverseSelect(m_type, lv1, lv2);
}

void ZVItemSelectDlg::on_btn_ClearSelected_clicked()
{
    clearSelection();
}

// Three separate things are reset: the highlighted rows of the left view, the rows of the picked
// model, and whatever the dispatcher clears for this type. clearTreeSelection() alone would leave
// the check marks as they are.
void ZVItemSelectDlg::clearSelection()
{
    listWidget_left->clearTreeSelection();
    listWidget_right->clearItems();
    QDealCenter::instance()->clearSelection(m_type);
}

void ZVItemSelectDlg::setOnlineOnlyMode()
{
    // Changing the kind throws the current picks away, so asking again for the kind already set
    // must do nothing, or a repeated request would lose the user's choice.
    if (m_selectKind == 1)
        return;
    m_selectKind = 1;
    listWidget_left->setOnlineOnlyMode();
    listWidget_right->setOnlineOnlyMode();
    clearSelection();
}

void ZVItemSelectDlg::setAllItemsMode()
{
    if (m_selectKind == 2)
        return;
    // Stored before the trees are switched, and both trees get the same kind; as in
    // setOnlineOnlyMode(), the picks made under the other kind are dropped.
    m_selectKind = 2;
    listWidget_left->setAllItemsMode();
    listWidget_right->setAllItemsMode();
    clearSelection();
}

void ZVItemSelectDlg::setGroupHidden(const QString& lv1Name, const QString& lv2Name, bool hide)
{
    // Only the tree to choose from hides the group; the picked tree on the right is not filtered.
    listWidget_left->setGroupHidden(lv1Name, lv2Name, hide);
}

// Unlike clearSelection(), this empties the source model too. That model belongs to the
// dispatcher, so other views showing it lose their rows as well.
void ZVItemSelectDlg::clearTrees()
{
    listWidget_left->clearItems();
    listWidget_right->clearItems();
}

QStringList ZVItemSelectDlg::selectedItems() const
{
    // The trees change only on this thread, so the read needs no task.
    return QDealCenter::instance()->getSelectedItems(m_type);
}

// Needs m_type, so init() calls it only after the type is set. The right label gets its first text
// here, while the title and the left label replace the general ones from setupUi().
void ZVItemSelectDlg::retranslate()
{
    setWindowTitle(tr(kTexts[m_type].title));
    label_left->setText(tr(kTexts[m_type].left));
    label_right->setText(tr(kTexts[m_type].right));
    btn_SelectAll->setText(tr("全选"));
    btn_Reverse->setText(tr("反选"));
    btn_ClearSelected->setText(tr("取消已选"));
    btn_Ok->setText(tr("确定"));
    btn_Cancel->setText(tr("取消"));
    listWidget_left->retranslate();
    listWidget_right->retranslate();
}

void ZVItemSelectDlg::changeEvent(QEvent* event)
{
    // The user and operator dialogs are outside the work area's chain.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
