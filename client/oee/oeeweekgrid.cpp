#include "oeeweekgrid.h"

#include <QGridLayout>
#include <QLabel>

QLabel* addWeekGridLabel(QWidget* owner, QGridLayout* grid, const QString& name, const QString& text, int row,
                         int column)
{
    QFont big;
    big.setPointSize(16);
    auto* l = new QLabel(text, owner);
    l->setObjectName(name);
    l->setFont(big);
    l->setAlignment(Qt::AlignCenter);
    grid->addWidget(l, row, column);
    return l;
}
