/*
 * Turns the OEE table into text rows and a workbook. snapshot() copies the model's rows, names and
 * settings, rows() computes each machine's figures again from that copy, and write() puts the
 * texts on one sheet and saves it. As only snapshot() touches the model, the rest can run on
 * another thread. The cells have to follow the column order of the model's headers.
 */
#include "oeetableexport.h"

#include <QCoreApplication>

#include "oeefigures.h"
#include "oeetableviewmodel.h"
#include "zvspreadsheet.h"

namespace oeetableexport {

// A free function has no tr(), so the context is named. Month and day are not padded: 6 May gives
// 5月6日.
QString proposedName(const QDate& date)
{
    return QCoreApplication::translate("OEETableWidget", "设备综合效率OEE-%1年%2月%3日")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day());
}

Snapshot snapshot(const OEETableViewModel& model)
{
    Snapshot t;
    // Filled by position: the two flags and the two name lists have matching types, so a swapped
    // pair would still compile.
    model.getTableData(t.headers, t.names, t.uuids, t.data, t.planDetail, t.outDetail, t.planNames, t.outNames,
                       t.quality);
    return t;
}

QList<QStringList> rows(const Snapshot& table)
{
    using namespace oeefigures;
    const QStringList& headers = table.headers;
    const QMap<QString, QString>& names = table.names;
    const QStringList& uuids = table.uuids;
    const oee_date_data& data = table.data;
    const bool planDetail = table.planDetail;
    const bool outDetail = table.outDetail;
    const QStringList& planNames = table.planNames;
    const QStringList& outNames = table.outNames;
    const double quality = table.quality;

    QList<QStringList> out;
    out.append(headers);
    const int m = outNames.size();
    for (const QString& uuid : qAsConst(uuids)) {
        // A machine without a record yields a default one and still gets its row.
        const oee_mac_data rec = data.macDatas.value(uuid);
        const Figures f = compute(rec, data.workInterval, m, quality);
        QStringList row;
        // A machine without a name gets an empty cell here, not its uuid.
        row << names.value(uuid) << shortText(data.workInterval) << fixedText(f.runMinutes)
            << minutesText(f.processMinutes);
        if (planDetail) {
            for (const QString& name : qAsConst(planNames))
                row << fixedText(rec.planShuts.value(name, 0.0));
        }
        row << minutesText(f.planShutMinutes);
        if (outDetail) {
            for (int k = 0; k < m; ++k)
                row << minutesText(planOutShutSeconds(rec, k) / 60.0);
        }
        row << minutesText(f.planOutShutMinutes) << percentText(f.availability) << percentText(f.performance)
            << percentText(f.quality) << percentText(f.oee);
        out.append(row);
    }
    return out;
}

bool write(const Snapshot& table, const QString& path)
{
    ZVSpreadsheet book;
    book.addSheet(QStringLiteral("Sheet1"));
    ZVCellLook look;
    look.centred = true;
    look.wrap = true;
    const QList<QStringList> cells = rows(table);
    for (int r = 0; r < cells.size(); ++r) {
        // Loops count from 0, sheet cells from 1: the first header lands in row 1, column 1.
        for (int c = 0; c < cells.at(r).size(); ++c)
            book.write(r + 1, c + 1, cells.at(r).at(c), look);
    }
    book.setActiveSheet(0);
    return book.save(path);
}

} // namespace oeetableexport
