#include "zvcustomtreeview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "dktreeitemmodel.h"
#include "qdealcenter.h"

namespace {

// Machine rows carry no display text of their own in the model.
class MachineRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const DKTreeItemModel*>(index.model());
        if (!model)
            return;
        const DKTreeItem* item = model->itemFromIndex(index);
        if (item && item->type == DKTreeItem::Entry) {
            option->text = ZVCustomTreeView::machineText(item->name, item->workState);
            option->features |= QStyleOptionViewItem::HasDisplay;
        }
    }
};

} // namespace

ZVCustomTreeView::ZVCustomTreeView(QWidget* parent)
    : QWidget(parent)
    , m_search(new QComboBox(this))
    , m_view(new QTreeView(this))
{
    m_search->setEditable(true);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setItemDelegate(new MachineRowDelegate(m_view));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_search);
    layout->addWidget(m_view);
    connect(m_view, &QTreeView::clicked, this, &ZVCustomTreeView::onClicked);
    retranslate();
}

QString ZVCustomTreeView::stateWord(int workState)
{
    switch (workState) {
    case 1: return tr("[在线]");
    case 2: return tr("[工作]");
    case 3: return tr("[异常]");
    default: return tr("[离线]");
    }
}

QString ZVCustomTreeView::machineText(const QString& name, int workState)
{
    return QStringLiteral("%1 %2").arg(name, stateWord(workState));
}

void ZVCustomTreeView::setShowMacInfo(bool) {}
void ZVCustomTreeView::setShowUserRole(bool) {}
void ZVCustomTreeView::setShowRemoveButton(bool) {}
void ZVCustomTreeView::setShowStateIcon(bool) {}

void ZVCustomTreeView::setTreeModel(bool flag, DKTreeItemModel* model, bool isSourceTree, int mode)
{
    m_flag = flag;
    m_isSourceTree = isSourceTree;
    m_mode = mode;
    if (m_model != model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        m_view->setModel(model);
        if (model) {
            // Rows arrive one group or machine at a time; expand once per burst.
            connect(model, &QAbstractItemModel::rowsInserted, this, &ZVCustomTreeView::scheduleExpand);
            connect(model, &QAbstractItemModel::modelReset, this, &ZVCustomTreeView::scheduleExpand);
        }
    }
    connect(QDealCenter::instance(), &QDealCenter::sAddNewGroup, this, &ZVCustomTreeView::scheduleExpand,
            Qt::UniqueConnection);
    m_view->expandAll();
}

void ZVCustomTreeView::scheduleExpand()
{
    if (m_expandPending)
        return;
    m_expandPending = true;
    QTimer::singleShot(0, this, [this] {
        m_expandPending = false;
        m_view->expandAll();
    });
}

void ZVCustomTreeView::clearItems()
{
    if (m_model)
        m_model->clear();
}

void ZVCustomTreeView::retranslate()
{
    setWindowTitle(tr("设备列表"));
    m_view->viewport()->update();
}

void ZVCustomTreeView::onClicked(const QModelIndex& index)
{
    if (!m_model)
        return;
    const DKTreeItem* item = m_model->itemFromIndex(index);
    if (!item || item->type != DKTreeItem::Entry)
        return;
    const DKTreeItem* lv2 = item->parent;
    const DKTreeItem* lv1 = lv2 ? lv2->parent : nullptr;
    emit sCurrentItemChanged(item->unique, item->name, item->workState, lv1 ? lv1->name : QString(),
                             lv2 ? lv2->name : QString());
}
