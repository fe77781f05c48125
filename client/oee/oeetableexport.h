// The OEE table of one date written as a workbook: the model's header row
// and one row per shown machine, every cell a centred, wrapped text, with
// the same figures as the table (oeefigures).
#ifndef OEETABLEEXPORT_H
#define OEETABLEEXPORT_H

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include "dealtypes.h"

class OEETableViewModel;

namespace oeetableexport {

// What the export reads of the model, copied: taken on the GUI thread, where
// the model lives, and then used on any thread.
struct Snapshot {
    QStringList headers;
    QMap<QString, QString> names;
    QStringList uuids;
    oee_date_data data;
    bool planDetail = false;
    bool outDetail = false;
    QStringList planNames;
    QStringList outNames;
    double quality = 100.0;
};

// "设备综合效率OEE-2024年5月6日".
QString proposedName(const QDate& date);
Snapshot snapshot(const OEETableViewModel& model);
// The cell texts, header row first.
QList<QStringList> rows(const Snapshot& table);
// Writes the workbook; false when it could not be saved (an existing file
// of that name is then left as it was). Any thread.
bool write(const Snapshot& table, const QString& path);

} // namespace oeetableexport

#endif
