#include "zvlogtabs_p.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <cmath>

namespace zvlog {

QString comboStyleSheet()
{
    return QStringLiteral(
        "QComboBox{border-radius:10px;border:1px solid black;padding:5px;background:transparent;}"
        "QComboBox QAbstractItemView{background-color:rgb(198,221,238);}"
        "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;width:20px;"
        "border-left:1px solid darkgray;border-top-right-radius:3px;border-bottom-right-radius:3px;}"
        "QComboBox::down-arrow{image:url(:/image/images/down-arrow);}");
}

QString tabStyleSheet()
{
    return QStringLiteral(
        "QTableView QTableCornerButton::section {background-color:transparent;}QPushButton{border-radius:10px;"
        "border:1px solid black;padding-left:45px; padding-right:45px;padding-top:5px;padding-bottom:5px;}");
}

void styleCombo(QComboBox* combo)
{
    combo->setStyleSheet(comboStyleSheet());
    combo->setView(new QListView());
    QFont f = combo->font();
    f.setPointSize(16);
    combo->setFont(f);
}

void fillKeys(QComboBox* combo, const QList<int>& keys, const std::function<QString(int)>& label)
{
    combo->clear();
    for (int k : keys)
        combo->addItem(label(k), k);
}

int currentKey(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

QList<int> itemKeys(const QComboBox* combo)
{
    QList<int> out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemData(i).toInt();
    return out;
}

bool setCurrentKey(QComboBox* combo, int key)
{
    const int i = combo->findData(key);
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

void relabelKeys(QComboBox* combo, const std::function<QString(int)>& label)
{
    const bool was = combo->blockSignals(true);
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, label(combo->itemData(i).toInt()));
    combo->blockSignals(was);
}

void spreadColumns(QTableView* table, int columns)
{
    if (columns <= 0)
        return;
    const int avail = table->width() - table->verticalHeader()->width() - table->verticalScrollBar()->sizeHint().width();
    const int w = int(std::floor(double(avail) / columns)) - 1;
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, w);
}

void applySpans(QTableView* table, const MergedCellList& cells)
{
    table->clearSpans();
    for (const MergedCell& c : cells)
        table->setSpan(c.row, c.column, c.rowSpan, c.columnSpan);
}

bool tableMouseEvent(QTableView* table, QEvent* event, bool* pressed, const MergedCellList& cells, int columns,
                     bool largest, bool blocksShown)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick
        && t != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->modifiers() & Qt::ShiftModifier)
        return true;
    switch (t) {
    case QEvent::MouseButtonPress: {
        *pressed = true;
        const QModelIndex index = table->indexAt(me->localPos().toPoint());
        if (!blocksShown || !index.isValid() || !index.data(Qt::DisplayRole).isValid())
            return false;
        const MergedCell* best = nullptr;
        for (const MergedCell& c : cells) {
            if (c.row <= index.row() && index.row() < c.row + c.rowSpan) {
                if (!largest) {
                    best = &c;
                    break;
                }
                if (!best || c.rowSpan > best->rowSpan)
                    best = &c;
            }
        }
        if (!best || columns <= 0)
            return false;
        QAbstractItemModel* m = table->model();
        const QItemSelection sel(m->index(best->row, 0), m->index(best->row + best->rowSpan - 1, columns - 1));
        table->selectionModel()->clearSelection();
        table->selectionModel()->select(sel, QItemSelectionModel::Select);
        return true;
    }
    case QEvent::MouseButtonDblClick: *pressed = true; return true;
    case QEvent::MouseMove: return *pressed;
    case QEvent::MouseButtonRelease: *pressed = false; return false;
    default: return false;
    }
}

} // namespace zvlog
