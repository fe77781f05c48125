// The OEE table of one date written as a workbook: the model's header row
// and one row per shown machine, every cell a centred, wrapped text, with
// the same figures as the table (oeefigures).
#ifndef OEETABLEEXPORT_H
#define OEETABLEEXPORT_H

#include <QDate>
#include <QString>
#include <QStringList>

class OEETableViewModel;

namespace oeetableexport {

// "设备综合效率OEE-2024年5月6日".
QString proposedName(const QDate& date);
// The cell texts, header row first.
QList<QStringList> rows(const OEETableViewModel& model);
// Writes the workbook; false when it could not be saved (an existing file
// of that name is then left as it was).
bool write(const OEETableViewModel& model, const QString& path);

} // namespace oeetableexport

#endif
