/*
 * Builds a dialog with a scrolling list of check boxes above OK and Cancel. setColumns() replaces
 * the boxes, the user ticks them, and after an accepted dialog the caller fetches the result with
 * columnStates(). The layout is the only record of the boxes, so their order there is what ties a
 * tick to its column.
 */
#include "oeetablehidecolumndlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QFont bigFont()
{
    QFont f;
    f.setPointSize(16);
    return f;
}

} // namespace

OEETableHideColumnDlg::OEETableHideColumnDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OEETableHideColumnDlg"));
    setWindowTitle(tr("列隐藏"));
    resize(406, 322);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // A table with many item columns gives more boxes than the window
    // holds: they scroll.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* boxHolder = new QWidget(scroll);
    auto* horizontalLayout = new QHBoxLayout(boxHolder);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    vLayout = new QVBoxLayout;
    vLayout->setObjectName(QStringLiteral("vLayout"));
    horizontalLayout->addLayout(vLayout, 1);
    scroll->setWidget(boxHolder);
    verticalLayout->addWidget(scroll, 3);

    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setFont(bigFont());
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setFont(bigFont());
    horizontalLayout_2->addStretch();
    horizontalLayout_2->addWidget(ok);
    horizontalLayout_2->addStretch();
    horizontalLayout_2->addWidget(cancel);
    horizontalLayout_2->addStretch();
    verticalLayout->addLayout(horizontalLayout_2, 1);
    QMetaObject::connectSlotsByName(this);
}

OEETableHideColumnDlg::~OEETableHideColumnDlg() = default;

void OEETableHideColumnDlg::setColumns(const QList<QPair<QString, bool>>& columns)
{
    // takeAt() hands the item over to the caller, and deleting an item does not delete its widget,
    // so both are disposed of here. The stretch at the end has no widget.
    while (QLayoutItem* item = vLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() waits for the event loop; hidden and without parent, the old box is
            // gone from the list at once.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    QList<QWidget*> order;
    for (const auto& column : columns) {
        auto* box = new QCheckBox(column.first, vLayout->parentWidget());
        box->setFont(bigFont());
        box->setChecked(column.second);
        vLayout->addWidget(box);
        order << box;
    }
    vLayout->addStretch();
    // Boxes made now join the Tab order at its end, after OK and Cancel;
    // they belong in their list, before the buttons.
    order << findChild<QWidget*>(QStringLiteral("btn_ok")) << findChild<QWidget*>(QStringLiteral("btn_cancel"));
    // Links neighbours in turn: two boxes A and B give A, B, OK, Cancel.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

QList<QCheckBox*> OEETableHideColumnDlg::boxes() const
{
    QList<QCheckBox*> out;
    for (int i = 0; i < vLayout->count(); ++i) {
        // The closing stretch has no widget and drops out at the cast.
        if (auto* box = qobject_cast<QCheckBox*>(vLayout->itemAt(i)->widget()))
            out.append(box);
    }
    return out;
}

// The index of a box equals its column, since setColumns() adds one box per column in order.
void OEETableHideColumnDlg::columnStates(QList<QPair<int, bool>>& states) const
{
    states.clear();
    const QList<QCheckBox*> all = boxes();
    for (int i = 0; i < all.size(); ++i)
        states.append(qMakePair(i, all.at(i)->isChecked()));
}

void OEETableHideColumnDlg::on_btn_ok_clicked()
{
    accept();
}

// Changed ticks stay in the boxes until setColumns() builds new ones.
void OEETableHideColumnDlg::on_btn_cancel_clicked()
{
    reject();
}
