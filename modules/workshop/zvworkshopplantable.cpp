/*
 * Shows a podium of three machines above a table and keeps the two in step. Each data call goes to
 * the table first and then to updateTopThree, which reads the names and counts back from the
 * table's rows, so that order must be kept. The podium is rewritten only when the table reports
 * that its top rows changed.
 */
#include "zvworkshopplantable.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "zvitempixmaptext.h"
#include "zvtableviewwidget.h"

namespace zvworkshop {

ZVWorkshopPlanTable::ZVWorkshopPlanTable(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZVWorkshopPlanTable"));
    resize(667, 543);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 20, 0, 0);
    widget_top = new QWidget(this);
    widget_top->setObjectName(QStringLiteral("widget_top"));
    widget_top->setMaximumSize(16777215, 16777215);
    horizontalLayout = new QHBoxLayout(widget_top);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // The array order is the order from left to right: widget_top1 comes second and so stands in
    // the middle. It holds the addresses of the members, so the loop fills the members themselves.
    const struct {
        ZVItemPixmapText** item;
        const char* name;
    } places[] = {{&widget_top2, "widget_top2"}, {&widget_top1, "widget_top1"}, {&widget_top3, "widget_top3"}};
    for (const auto& p : places) {
        *p.item = new ZVItemPixmapText(widget_top);
        (*p.item)->setObjectName(QString::fromLatin1(p.name));
        horizontalLayout->addWidget(*p.item);
    }
    // The stretch factors 2 and 4 aim to give the podium a third of the height and the table two
    // thirds.
    verticalLayout->addWidget(widget_top, 2);
    widget_table = new ZVTableViewWidget(this);
    widget_table->setObjectName(QStringLiteral("widget_table"));
    verticalLayout->addWidget(widget_table, 4);
    setWindowTitle(QCoreApplication::translate("ZVWorkshopPlanTable", "Form"));

    widget_top1->setPixmap(QPixmap(QStringLiteral(":/image/first.png")));
    widget_top2->setPixmap(QPixmap(QStringLiteral(":/image/second.png")));
    widget_top3->setPixmap(QPixmap(QStringLiteral(":/image/third.png")));
}

ZVTableModel* ZVWorkshopPlanTable::model() const
{
    return widget_table->model();
}

// Ranks outside 0 to 2 give a null pointer, which the caller has to check for.
ZVItemPixmapText* ZVWorkshopPlanTable::place(int rank) const
{
    switch (rank) {
    case 0:
        return widget_top1;
    case 1:
        return widget_top2;
    case 2:
        return widget_top3;
    default:
        return nullptr;
    }
}

void ZVWorkshopPlanTable::setData(const QVariantList& planRows)
{
    // This copy only serves planRows(); later renames and production reports go to the table and
    // leave it as it was handed in.
    m_planRows = planRows;
    widget_table->setPlanDatas(planRows);
    updateTopThree();
}

void ZVWorkshopPlanTable::updateMacName(const QString& uuid, const QString& macName)
{
    widget_table->renameMachine(uuid, macName);
    updateTopThree();
}

void ZVWorkshopPlanTable::updateMacProcess(const QString& uuid, const QVariantList& values)
{
    widget_table->updateProcessCounts(uuid, values);
    updateTopThree();
}

void ZVWorkshopPlanTable::updateTopThree()
{
    if (!widget_table->topRowsChanged())
        return;
    // Name and count start afresh for each row, so nothing carries over from the place before. A
    // machine M1 with a count of 120 is shown as M1 with 120 on the line below.
    for (int r = 0; r < 3; ++r) {
        QString name;
        int count = 0;
        widget_table->rowInfo(r, &name, &count);
        // A place without a machine is emptied: keeping its old text would
        // show a machine that is not in this ranking.
        place(r)->setText(name.isEmpty() ? QString() : name + QLatin1Char('\n') + QString::number(count));
    }
}

} // namespace zvworkshop
