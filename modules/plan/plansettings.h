// The plan window's settings file "planpagebgcolor.ini": the four docks'
// colours and the dock layout. Reading never trusts the file: a damaged or
// hostile file gives the defaults and one warning naming the file and the
// fault. Writing keeps QSettings' atomic replace and reports a failed one.
#ifndef PLANSETTINGS_H
#define PLANSETTINGS_H

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zvplan {

struct PlanSettings {
    // "file", "mac", "table", "total" -> colour; always all four.
    QMap<QString, QColor> colors;
    QByteArray layout; // empty when missing or refused
};

// Keys of the colour entries in the order they are read and written.
const QStringList& planColorKeys();
// programPath ends with "/" or is empty (the current directory).
QString planSettingsPath(const QString& programPath);

// Reads the file; every fault gives the defaults (white, no layout) for
// what it touched and one warning, returned in *warning when given.
// The layout must pass isPlanLayoutShape with dockNames.
PlanSettings readPlanSettings(const QString& path, const QStringList& dockNames, QString* warning = nullptr);
// Writes the colour keys, or the layout; false (with a warning) when the
// file could not be written, in which case the old file is left as it was.
bool writePlanColors(const QString& path, const QMap<QString, QColor>& colors, QString* warning = nullptr);
bool writePlanLayout(const QString& path, const QByteArray& layout, QString* warning = nullptr);

// True when state has exactly the shape the plan window writes with
// QMainWindow::saveState(0): one dock section with at most four areas at
// positions 0 to 3, sequences or tabs at most four deep with at most four
// items each, only the given dock names, the central size and corners,
// and an empty toolbar section, with nothing after it. Qt's own reader
// trusts these bytes and crashes on some hostile ones.
bool isPlanLayoutShape(const QByteArray& state, const QStringList& dockNames, QString* fault = nullptr);

constexpr qint64 kMaxPlanSettingsBytes = 1024 * 1024;

} // namespace zvplan

#endif
