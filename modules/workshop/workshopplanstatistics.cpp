#include "workshopplanstatistics.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QVector>

#include "workshoprows.h"

namespace zvworkshop {

namespace {
struct Sum {
    qint64 ordered = 0;
    qint64 produced = 0;
    int notify = 0;
};
} // namespace

QString percentDigits(double percent)
{
    const QString text = QString::number(percent, 'f', 2);
    // Rounding must not show an order as done while pieces are missing
    // (19999 of 20000 is 99.995 %).
    if (percent < 100.0 && text == QLatin1String("100.00"))
        return QStringLiteral("99.99");
    return text;
}

QString planNoticeText(const QString& order, qint64 produced, qint64 ordered)
{
    // The whole percentage decides whether to notify; the notice shows the
    // rate itself, as the table and the time-line do (120 of 180 is 66.67,
    // not 66.00). One pass of arg(), so an order name holding "%2" stays as
    // it is.
    const double rate = ordered != 0 ? double(produced) * 100.0 / double(ordered) : 0.0;
    return QCoreApplication::translate("ZVWorkshopManageMainPage", "计划订单：%1(%2/%3)%4%")
        .arg(order, QString::number(produced), QString::number(ordered), percentDigits(rate));
}

PlanStatistics computePlanStatistics(const QVariantList& planDatas, const QDate& today)
{
    PlanStatistics out;
    QStringList orders;
    QStringList groups;
    QHash<QString, Sum> orderSums;
    QHash<QString, Sum> groupSums;
    for (const QVariant& v : planDatas) {
        const QVariantList row = v.toList();
        const QString order = textAt(row, PlanRow::Order);
        const QString group = textAt(row, PlanRow::Lv1Name);
        const qint64 ordered = intAt(row, PlanRow::Ordered);
        const qint64 produced = intAt(row, PlanRow::Produced);
        auto o = orderSums.find(order);
        if (o == orderSums.end()) {
            orders.append(order);
            o = orderSums.insert(order, Sum());
        }
        auto g = groupSums.find(group);
        if (g == groupSums.end()) {
            groups.append(group);
            g = groupSums.insert(group, Sum());
        }
        out.totalOrdered += ordered;
        out.totalProduced += produced;
        o->ordered += ordered;
        o->produced += produced;
        o->notify = intAt(row, PlanRow::Notify);
        g->ordered += ordered;
        g->produced += produced;
    }
    for (const QString& group : groups) {
        const Sum& s = groupSums[group];
        out.groupBars.append(QVariant(QVariantList{group, saturated(s.ordered), saturated(s.produced)}));
    }
    const QString title = QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd"));
    for (const QString& order : orders) {
        const Sum& s = orderSums[order];
        out.orderBars.append(QVariant(QVariantList{order, saturated(s.ordered), saturated(s.produced)}));
        if (s.notify == 0 || s.ordered == 0)
            continue;
        const qint64 percent = s.produced * 100 / s.ordered;
        if (percent > s.notify) {
            out.notices.append(qMakePair(title, planNoticeText(order, s.produced, s.ordered)));
            out.noticeOrders.append(order);
        }
    }
    return out;
}

bool hasMachineRows(const QVariantList& planDatas, const QString& uuid)
{
    for (const QVariant& v : planDatas) {
        const QVariantList row = v.toList();
        if (textAt(row, PlanRow::Uuid) == uuid)
            return true;
    }
    return false;
}

QHash<QString, QVector<int>> machineRowIndex(const QVariantList& planDatas)
{
    QHash<QString, QVector<int>> index;
    for (int i = 0; i < planDatas.size(); ++i)
        index[textAt(planDatas.at(i).toList(), PlanRow::Uuid)].append(i);
    return index;
}

QVector<int> producedOfRows(const QVariantList& planDatas, const QVector<int>& rows)
{
    QVector<int> produced;
    produced.reserve(rows.size());
    for (int i : rows)
        produced.append(intAt(planDatas.at(i).toList(), PlanRow::Produced));
    return produced;
}

namespace {
QVector<int> rowsOfMachine(const QVariantList& planDatas, const QString& uuid)
{
    QVector<int> rows;
    for (int i = 0; i < planDatas.size(); ++i)
        if (textAt(planDatas.at(i).toList(), PlanRow::Uuid) == uuid)
            rows.append(i);
    return rows;
}
} // namespace

void creditMacProcess(QVariantList& planDatas, const QString& uuid, const QVariantList& values)
{
    creditMacProcess(planDatas, rowsOfMachine(planDatas, uuid), values);
}

void creditMacProcess(QVariantList& planDatas, const QVector<int>& machineRows, const QVariantList& values)
{
    // Rows of this machine, by file, in plan order.
    QHash<QString, QVector<int>> rowsByFile;
    for (int i : machineRows)
        rowsByFile[textAt(planDatas.at(i).toList(), PlanRow::File)].append(i);
    for (const QVariant& v : values) {
        const QVariantList report = v.toList();
        const QString file = textAt(report, ProcessRow::File);
        const QVector<int> rows = rowsByFile.value(file);
        if (rows.isEmpty())
            continue; // no plan row for this file: nothing to credit
        RecordMap records = recordsAt(report, ProcessRow::Records);

        if (rows.size() == 1) {
            QVariantList row = paddedPlanRow(planDatas.at(rows.first()));
            row[PlanRow::Produced] = reportedPieces(report, row.at(PlanRow::Produced).toInt());
            // The figure covers every record of the file so far: they are
            // this row's, should a date query later show a second order of
            // the file beside it.
            RecordMap credited = recordsAt(row, PlanRow::Records);
            for (auto it = records.cbegin(); it != records.cend(); ++it)
                credited.insert(it.key(), it.value());
            row[PlanRow::Records] = QVariant::fromValue(credited);
            planDatas[rows.first()] = QVariant(row);
            continue;
        }

        // Reports are cumulative: a record already credited to one of these
        // rows is not offered again.
        for (int i : rows) {
            const RecordMap credited = recordsAt(planDatas.at(i).toList(), PlanRow::Records);
            for (auto it = credited.cbegin(); it != credited.cend(); ++it)
                records.remove(it.key());
        }
        for (int i : rows) {
            if (records.isEmpty())
                break;
            QVariantList row = paddedPlanRow(planDatas.at(i));
            const qint64 ordered = row.at(PlanRow::Ordered).toInt();
            qint64 produced = row.at(PlanRow::Produced).toInt();
            if (ordered <= produced)
                continue;
            RecordMap credited = recordsAt(row, PlanRow::Records);
            // Stamps sort as text, which for "yyyy-MM-dd hh:mm:ss" is time order.
            while (!records.isEmpty()) {
                auto first = records.begin();
                credited.insert(first.key(), first.value());
                produced += first.value();
                records.erase(first);
                if (produced >= ordered)
                    break;
            }
            row[PlanRow::Produced] = saturated(produced);
            row[PlanRow::Records] = QVariant::fromValue(credited);
            planDatas[i] = QVariant(row);
        }
    }
}

QVariantList withCreditedRecords(const QVariantList& queryRows, const QVariantList& dayRows)
{
    QHash<QString, RecordMap> creditedOf;
    auto keyOf = [](const QVariantList& row) {
        return textAt(row, PlanRow::Order) + QLatin1Char('\n') + textAt(row, PlanRow::Uuid) + QLatin1Char('\n')
            + textAt(row, PlanRow::File);
    };
    for (const QVariant& v : dayRows) {
        const QVariantList row = v.toList();
        creditedOf.insert(keyOf(row), recordsAt(row, PlanRow::Records));
    }
    QVariantList out;
    out.reserve(queryRows.size());
    for (const QVariant& v : queryRows) {
        const QVariantList row = v.toList();
        const auto found = creditedOf.constFind(keyOf(row));
        if (found == creditedOf.cend()) {
            out.append(v);
            continue;
        }
        // Padded: the notify mark stays unknown, as the answer left it.
        QVariantList withRecords = row;
        while (withRecords.size() < PlanRow::FieldCount)
            withRecords.append(QVariant());
        withRecords[PlanRow::Records] = QVariant::fromValue(found.value());
        out.append(QVariant(withRecords));
    }
    return out;
}

void takeRecordsAsCounted(QVariantList& planDatas, const QString& uuid, const QVariantList& values)
{
    takeRecordsAsCounted(planDatas, rowsOfMachine(planDatas, uuid), values);
}

void takeRecordsAsCounted(QVariantList& planDatas, const QVector<int>& machineRows, const QVariantList& values)
{
    for (const QVariant& v : values) {
        const QVariantList report = v.toList();
        const QString file = textAt(report, ProcessRow::File);
        const RecordMap records = recordsAt(report, ProcessRow::Records);
        // A report without records says nothing of what the figures count.
        if (records.isEmpty())
            continue;
        QVector<int> rows;
        bool recordsKnown = false;
        for (int i : machineRows) {
            const QVariantList row = planDatas.at(i).toList();
            if (textAt(row, PlanRow::File) != file)
                continue;
            rows.append(i);
            recordsKnown = recordsKnown || row.value(PlanRow::Records).isValid();
        }
        // Several orders of one file on a machine share the report's records.
        // Rows of a date query come without the records credited to them
        // (unless the dashboard knew the orders), while their produced pieces
        // count what the server had credited: with no account of any of
        // them, the records of the first report are taken as counted, and
        // only later records are shared out.
        if (rows.size() < 2 || recordsKnown)
            continue;
        QVariantList first = paddedPlanRow(planDatas.at(rows.first()));
        first[PlanRow::Records] = QVariant::fromValue(records);
        planDatas[rows.first()] = QVariant(first);
    }
}

} // namespace zvworkshop
