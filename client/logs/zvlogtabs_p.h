// Pieces shared by the log tabs: the combo look, key-numbered combo items
// (the label is the text, the key number the item data), the even column
// widths, and the mouse rules of a table with merged blocks.
#ifndef ZVLOGTABS_P_H
#define ZVLOGTABS_P_H

#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

#include "mergedcell.h"

class QEvent;
class QTableView;

namespace zvlog {

QString comboStyleSheet();
QString tabStyleSheet();
// Gives the combo the shared look and a list view of its own.
void styleCombo(QComboBox* combo);

void fillKeys(QComboBox* combo, const QList<int>& keys, const std::function<QString(int)>& label);
int currentKey(const QComboBox* combo);
QList<int> itemKeys(const QComboBox* combo);
// Makes the item of that key current; false when the combo does not list it.
bool setCurrentKey(QComboBox* combo, int key);
// Renames every item after its key, signals blocked.
void relabelKeys(QComboBox* combo, const std::function<QString(int)>& label);

// Every column gets floor((table - vertical header - scroll bar hint) / n) - 1,
// unless that would cut a column's texts (its header and first rows): such
// a column gets the width it needs, the others share the rest alike.
void spreadColumns(QTableView* table, int columns);
// Clears the table's spans and sets one per merged cell. A long list is set
// in slices of a few milliseconds each, one per event-loop turn, so tens of
// thousands of blocks do not hold the GUI thread; a later call (or a clear
// through it) drops the slices still due.
void applySpans(QTableView* table, const MergedCellList& cells);
// How many cells are set at once, and at most in one slice.
constexpr int kSpanSliceCells = 4096;

// The table's mouse rules: Shift (from the event) swallows every button
// event; a press on a row inside a merged block selects the whole block
// (the first containing block, or with `largest` the tallest) over all
// columns; double clicks are swallowed; no drag selection while a button
// is down. Blocks are only honoured when `blocksShown` (no filter hides
// rows, so view rows are model rows). Returns whether the event is consumed.
bool tableMouseEvent(QTableView* table, QEvent* event, bool* pressed, const MergedCellList& cells, int columns,
                     bool largest, bool blocksShown);

} // namespace zvlog

#endif
