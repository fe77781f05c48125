/*
 * Lets the user tick level-2 groups in a scrolling list, with one group box per level-1 group. The
 * boxes are built once, in the constructor, while the bulk buttons and selectedGroups read the
 * dispatcher's lists afresh; a group without a box is skipped. The caller clears the ticks, passes
 * the stored groups to setUserGroups, runs the dialog and reads selectedGroups once it was
 * accepted. Stored groups are marked green, ticks made in the dialog red. The dialog itself sends
 * nothing.
 */
#include "dkgroupselectdlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "qdealcenter.h"
#include "utils.h"
#include "zvtextentry.h"

namespace {

// The level-1 names in display order with their level-2 names, as the
// dispatcher holds them now; a name without a record has no level-2 group.
QList<QPair<QString, QStringList>> currentGroups()
{
    QList<QPair<QString, QStringList>> out;
    const QDealCenter* center = QDealCenter::instance();
    for (const QString& lv1Name : center->lv1Names.list()) {
        const lv1_group* lv1 = center->groupMap.value(lv1Name);
        out.append(qMakePair(lv1Name, lv1 ? lv1->lv2Order : QStringList()));
    }
    return out;
}

// A new item for each call, because the layout it is added to takes ownership and deletes it.
QSpacerItem* expanding()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// The object name is more than a label: connectSlotsByName finds the button's on_<name>_clicked
// slot by it, so the two must be renamed together.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

DKGroupSelectDlg::DKGroupSelectDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("DKGroupSelectDlg"));
    resize(484, 538);
    auto* verticalLayout = new QVBoxLayout(this);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    auto* gridLayout = new QGridLayout;
    btn_selectAll = button(this, "btn_selectAll");
    btn_reverse = button(this, "btn_reverse");
    btn_clearSelect = button(this, "btn_clearSelect");
    btn_save = button(this, "btn_save");
    btn_cancel = button(this, "btn_cancel");
    // Enter after ticking a group must not tick them all: the bulk buttons
    // are never the automatic default, save (with its question) is.
    for (QPushButton* bulk : {btn_selectAll, btn_reverse, btn_clearSelect})
        bulk->setAutoDefault(false);
    gridLayout->addItem(expanding(), 0, 0);
    gridLayout->addWidget(btn_selectAll, 0, 1, 1, 2);
    gridLayout->addItem(expanding(), 0, 3);
    gridLayout->addWidget(btn_reverse, 0, 4);
    gridLayout->addItem(expanding(), 0, 5);
    gridLayout->addWidget(btn_clearSelect, 0, 6, 1, 2);
    gridLayout->addItem(expanding(), 0, 8);
    gridLayout->addItem(expanding(), 1, 0, 1, 2);
    gridLayout->addWidget(btn_save, 1, 2, 1, 2);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 4);
    gridLayout->addWidget(btn_cancel, 1, 5, 1, 2);
    gridLayout->addItem(expanding(), 1, 7, 1, 2);
    verticalLayout->addLayout(gridLayout);

    groupLayout = new QVBoxLayout(scrollAreaWidgetContents);
    for (const auto& group : currentGroups()) {
        if (groupBoxes.value(group.first))
            continue; // a level-1 name listed twice
        auto* box = new QGroupBox(zvLiteralMnemonicText(group.first));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                &DKGroupSelectDlg::customGroupBoxCustomContextMenuRequest);
        auto* boxLayout = new QVBoxLayout(box);
        for (const QString& lv2Name : group.second) {
            auto* check = new QCheckBox(box);
            check->setText(zvLiteralMnemonicText(lv2Name));
            // The object name keeps the plain level-2 name, since checkBox searches by it; the
            // text shown has been through zvLiteralMnemonicText and may differ.
            check->setObjectName(lv2Name);
            // clicked, not toggled: it comes from the user's action and not from setChecked, so
            // the marks set by setCheckBoxState are not overwritten.
            connect(check, &QCheckBox::clicked, this, &DKGroupSelectDlg::checkBoxClicked);
            boxLayout->addWidget(check);
        }
        groupLayout->addWidget(box);
        groupBoxes.insert(group.first, box);
    }
    // The stretch takes up spare height, which keeps a short list at the top instead of spreading
    // its boxes apart.
    groupLayout->addStretch();
    // The group boxes are made after the buttons, so their check boxes
    // came last in the Tab order: they belong in the list, before the
    // buttons under it.
    QList<QWidget*> order;
    for (QCheckBox* check : scrollAreaWidgetContents->findChildren<QCheckBox*>())
        order << check;
    order << btn_selectAll << btn_reverse << btn_clearSelect << btn_save << btn_cancel;
    // Links each widget to the one before it. Two check boxes and the five buttons make seven
    // widgets and six links.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // Needs all five buttons to exist, as it sets their texts without a check.
    retranslateUi();
    // Comes last because it connects only children that already exist and have their names.
    QMetaObject::connectSlotsByName(this);
}

DKGroupSelectDlg::~DKGroupSelectDlg() = default;

// Covers the fixed texts only, and so can run again on a language change; group names are data and
// stay.
void DKGroupSelectDlg::retranslateUi()
{
    setWindowTitle(tr("用户权限-分组选择对话框"));
    btn_selectAll->setText(tr("全选"));
    btn_reverse->setText(tr("反选"));
    btn_clearSelect->setText(tr("取消已选"));
    btn_save->setText(tr("保存"));
    btn_cancel->setText(tr("取消"));
}

void DKGroupSelectDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Returns null for an unknown level-1 or level-2 name, so callers must check the result or hand it
// to setCheckBoxState, which accepts null.
QCheckBox* DKGroupSelectDlg::checkBox(const QString& lv1Name, const QString& lv2Name) const
{
    QGroupBox* box = groupBoxes.value(lv1Name);
    if (!box)
        return nullptr;
    // Direct children only: the name is the level-2 name, unique in its box.
    return box->findChild<QCheckBox*>(lv2Name, Qt::FindDirectChildrenOnly);
}

// An unticked box loses its mark whatever granted says; a ticked one turns green if granted and
// red if not.
void DKGroupSelectDlg::setCheckBoxState(QCheckBox* box, bool checked, bool granted)
{
    if (!box)
        return;
    box->setChecked(checked);
    markCheckBox(box, !checked ? nullptr : granted ? "rgb(19,206,102)" : "red");
}

void DKGroupSelectDlg::markCheckBox(QCheckBox* box, const char* colour)
{
    // An unmarked box keeps the desktop's text colour: a fixed black would
    // vanish on a dark scheme's background.
    box->setStyleSheet(colour ? QStringLiteral("QCheckBox{color:%1};").arg(QLatin1String(colour)) : QString());
}

// Only adds ticks, so earlier ones must be cleared first. A stored group without a box here is
// passed over and will therefore be missing from selectedGroups.
void DKGroupSelectDlg::setUserGroups(const MapStringStringList& groups)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!groupBoxes.value(it.key()))
            continue;
        for (const QString& lv2Name : it.value())
            setCheckBoxState(checkBox(it.key(), lv2Name), true, true);
    }
}

// Level-2 names come out in display order, not in the order they were ticked. A level-1 group
// without a tick gets no entry, so an empty map means that nothing is ticked.
MapStringStringList DKGroupSelectDlg::selectedGroups() const
{
    MapStringStringList out;
    for (const auto& group : currentGroups()) {
        if (!groupBoxes.value(group.first))
            continue;
        QStringList checked;
        for (const QString& lv2Name : group.second) {
            const QCheckBox* box = checkBox(group.first, lv2Name);
            if (box && box->isChecked())
                checked << lv2Name;
        }
        if (!checked.isEmpty())
            out.insert(group.first, checked);
    }
    return out;
}

// Ticks set here count as not granted: after "select all", a box that was green for a stored group
// is red as well.
void DKGroupSelectDlg::setLv1GroupChecked(const QString& lv1Name, bool checked)
{
    if (!groupBoxes.value(lv1Name))
        return;
    const lv1_group* lv1 = QDealCenter::instance()->groupMap.value(lv1Name);
    if (!lv1)
        return;
    for (const QString& lv2Name : lv1->lv2Order)
        setCheckBoxState(checkBox(lv1Name, lv2Name), checked, false);
}

// Reversing twice brings the same ticks back, but a stored group that was green returns red.
void DKGroupSelectDlg::reverseLv1Group(const QString& lv1Name)
{
    if (!groupBoxes.value(lv1Name))
        return;
    const lv1_group* lv1 = QDealCenter::instance()->groupMap.value(lv1Name);
    if (!lv1)
        return;
    for (const QString& lv2Name : lv1->lv2Order) {
        if (QCheckBox* box = checkBox(lv1Name, lv2Name))
            setCheckBoxState(box, !box->isChecked(), false);
    }
}

// Also called from outside before setUserGroups, to start from an empty list. The list is scrolled
// back to its top.
void DKGroupSelectDlg::on_btn_clearSelect_clicked()
{
    for (const QString& lv1Name : QDealCenter::instance()->lv1Names.list())
        setLv1GroupChecked(lv1Name, false);
    scrollArea->verticalScrollBar()->setValue(0);
}

void DKGroupSelectDlg::on_btn_cancel_clicked()
{
    reject();
}

// An empty choice is refused, so an accepted dialog had at least one tick when saved. Declining
// the question leaves the dialog open with its ticks.
void DKGroupSelectDlg::on_btn_save_clicked()
{
    if (selectedGroups().isEmpty()) {
        Utils::instance()->messageBoxAndResult(tr("提示"), tr("至少选择一个分组"), tr("确定"));
        return;
    }
    if (Utils::instance()->messageBoxAndResult(tr("提示"), tr("是否要更新分组权限?"), tr("确定"), tr("取消")))
        accept();
}

void DKGroupSelectDlg::on_btn_selectAll_clicked()
{
    for (const QString& lv1Name : QDealCenter::instance()->lv1Names.list())
        setLv1GroupChecked(lv1Name, true);
}

void DKGroupSelectDlg::on_btn_reverse_clicked()
{
    for (const QString& lv1Name : QDealCenter::instance()->lv1Names.list())
        reverseLv1Group(lv1Name);
}

void DKGroupSelectDlg::customGroupBoxCustomContextMenuRequest(const QPoint&) {}

// sender() is the box that was clicked; without one, as in a direct call, nothing happens. The box
// has already changed state when clicked arrives. A stored group unticked and ticked again turns
// red, since its green mark is not remembered.
void DKGroupSelectDlg::checkBoxClicked()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    markCheckBox(box, box->isChecked() ? "red" : nullptr);
}
