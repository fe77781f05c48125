// The week grids of the working-time windows (the settings window, its edit
// dialog and the page that shows one week).
#ifndef OEEWEEKGRID_H
#define OEEWEEKGRID_H

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// A label of a week grid, made on owner with the object name it is found
// by again: 16-point text centred in its cell of grid.
QLabel* addWeekGridLabel(QWidget* owner, QGridLayout* grid, const QString& name, const QString& text, int row,
                         int column);

#endif
