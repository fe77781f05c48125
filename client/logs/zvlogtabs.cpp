/*
 * Dresses the combos of the log tabs, shares out column widths and handles merged blocks. Combo
 * items carry an int key as their data, so code selects by key while the texts may change with the
 * language. applySpans() keeps a round number in a property of the table and continueSpans()
 * checks it before each later slice, which ends the work on an older list. tableMouseEvent() holds
 * no state of its own: whether a button is down lives in the caller's flag.
 */
#include "zvlogtabs_p.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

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
        // The corner needs border rules too, or it is painted black.
        "QTableView QTableCornerButton::section {background-color:transparent;border:0px solid black;"
        "border-top:0.5px solid black;border-bottom:0.5px solid black;border-right:0.5px solid black;}"
        "QPushButton{border-radius:10px;"
        "border:1px solid black;padding-left:16px;padding-right:16px;padding-top:5px;padding-bottom:5px;}");
}

void styleCombo(QComboBox* combo)
{
    combo->setStyleSheet(comboStyleSheet());
    combo->setView(new QListView());
    // Sized again whenever its items change: a size taken once, from the
    // Chinese items, cuts the English ones after a language switch.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QFont f = combo->font();
    f.setPointSize(16);
    combo->setFont(f);
}

void fillKeys(QComboBox* combo, const QList<int>& keys, const std::function<QString(int)>& label)
{
    // Signals stay on here, unlike in relabelKeys(): clear() and the first addItem() can each move
    // the current index, so a slot on it may run while the list is half built.
    combo->clear();
    for (int k : keys)
        combo->addItem(label(k), k);
}

int currentKey(const QComboBox* combo)
{
    // No selection reads as 0, the same as an item whose key is 0.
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
    // The earlier blocking state is put back afterwards, so a caller that had already blocked the
    // combo finds it still blocked.
    const bool was = combo->blockSignals(true);
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, label(combo->itemData(i).toInt()));
    combo->blockSignals(was);
}

namespace {

// The width the texts of a column need: its header and its first rows (a
// sample: the texts of one column share one form).
int neededWidth(const QTableView* table, int column)
{
    const QAbstractItemModel* m = table->model();
    if (!m)
        return 0;
    const QFontMetrics header(table->horizontalHeader()->font());
    int need = header.horizontalAdvance(m->headerData(column, Qt::Horizontal).toString()) + 24;
    const QFontMetrics plain(table->font());
    const int rows = qMin(m->rowCount(), 64);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m->index(r, column);
        const QVariant font = i.data(Qt::FontRole);
        const QString text = i.data(Qt::DisplayRole).toString();
        const int w = font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                     : plain.horizontalAdvance(text);
        need = qMax(need, w + 16);
    }
    return need;
}

} // namespace

void spreadColumns(QTableView* table, int columns)
{
    if (columns <= 0)
        return;
    // Room for the scroll bar is set aside whether or not it shows, so its appearance does not
    // push the last column out of view.
    const int avail = table->width() - table->verticalHeader()->width() - table->verticalScrollBar()->sizeHint().width();
    const int w = int(std::floor(double(avail) / columns)) - 1;
    // Equal shares as long as every text fits; a column whose texts an equal
    // share would cut (a full date and time, say) keeps the width it needs
    // and the others share what is left.
    QVector<int> need(columns);
    bool cut = false;
    for (int c = 0; c < columns; ++c) {
        need[c] = neededWidth(table, c);
        cut = cut || need[c] > w;
    }
    if (!cut) {
        for (int c = 0; c < columns; ++c)
            table->setColumnWidth(c, w);
        return;
    }
    QVector<bool> fixed(columns, false);
    int share = w;
    // Fixing a wide column shrinks the share of the others, which may then cut one that fitted
    // before, so passes repeat until none is added. With 1000 pixels and needs of 400, 210, 100
    // and 100, the share of 249 fixes the first, 600 / 3 - 1 = 199 fixes the second, and 390 / 2 -
    // 1 = 194 suits the last two. Each repeat has fixed at least one more column, so the loop
    // ends.
    for (bool changed = true; changed;) {
        changed = false;
        int rest = avail, free = 0;
        for (int c = 0; c < columns; ++c) {
            if (fixed[c])
                rest -= need[c];
            else
                ++free;
        }
        // If the fixed columns need more than there is, the share turns negative and lies below
        // every need; the remaining columns are then fixed too and the total runs past the visible
        // width.
        share = free > 0 ? int(std::floor(double(rest) / free)) - 1 : 0;
        for (int c = 0; c < columns; ++c) {
            if (!fixed[c] && need[c] > share) {
                fixed[c] = true;
                changed = true;
            }
        }
    }
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, fixed[c] ? need[c] : share);
}

namespace {

// Sets cells[from..] until one slice is full or its time is spent, then
// hands the rest to the next turn of the event loop unless a newer round
// has started meanwhile.
void continueSpans(QTableView* table, const MergedCellList& cells, int from, quint64 round)
{
    QElapsedTimer clock;
    clock.start();
    int i = from;
    const int n = cells.size();
    while (i < n) {
        const MergedCell& c = cells.at(i++);
        table->setSpan(c.row, c.column, c.rowSpan, c.columnSpan);
        // The clock is read only at every 256th cell. At least one cell is set before a slice can
        // stop, so each turn makes progress.
        if (i - from >= kSpanSliceCells || ((i & 255) == 0 && clock.elapsed() >= 8))
            break;
    }
    if (i >= n)
        return;
    // The timer is bound to the table and dies with it. The list is captured by value, since the
    // caller's may be gone by the next turn.
    QTimer::singleShot(0, table, [table, cells, i, round]() {
        if (table->property("zvlogSpanRound").toULongLong() == round)
            continueSpans(table, cells, i, round);
    });
}

} // namespace

void applySpans(QTableView* table, const MergedCellList& cells)
{
    // A property never set reads as 0, so the first round is 1. The number rises for short lists
    // too; otherwise slices due from a longer list would add their old spans after clearSpans().
    const quint64 round = table->property("zvlogSpanRound").toULongLong() + 1;
    table->setProperty("zvlogSpanRound", round);
    table->clearSpans();
    if (cells.size() <= kSpanSliceCells) {
        for (const MergedCell& c : cells)
            table->setSpan(c.row, c.column, c.rowSpan, c.columnSpan);
        return;
    }
    continueSpans(table, cells, 0, round);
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
    // The flag goes up before the early returns, so a drag is swallowed even after a press that
    // the view handles itself.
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
        // Both corners are inclusive: a block at row 3 with rowSpan 2 selects rows 3 to 4.
        const QItemSelection sel(m->index(best->row, 0), m->index(best->row + best->rowSpan - 1, columns - 1));
        table->selectionModel()->clearSelection();
        table->selectionModel()->select(sel, QItemSelectionModel::Select);
        return true;
    }
    // Qt sends a double click in place of the second press, so the flag has to go up here as well.
    case QEvent::MouseButtonDblClick: *pressed = true; return true;
    case QEvent::MouseMove: return *pressed;
    case QEvent::MouseButtonRelease: *pressed = false; return false;
    default: return false;
    }
}

} // namespace zvlog
