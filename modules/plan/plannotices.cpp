/*
 * Sums a day's rows and decides on the way which waiting plans have reached their notify
 * percentage. computeDayFigures adds a row to its sums, then asks the book to check it, so the
 * outcome depends on row order. The book changes as notices fire: a second pass over the same rows
 * does not repeat them unless enterRows ran in between.
 */
#include "plannotices.h"

#include <QCoreApplication>

#include "planrows.h"

namespace zvplan {

void PlanNoticeBook::enterRows(const QVariantList& rows)
{
    PlanRowView r;
    for (const QVariant& v : rows)
        if (readPlanRow(v, &r) && r.notify != 0)
            m_pending.insert(r.macName, r.fileName);
}

QString PlanNoticeBook::noticeText(const QString& macName, const QString& fileName, qint64 produced, qint64 planned,
    double percent)
{
    // One pass of arg(), so a machine or file name holding "%3" stays as it is.
    return QCoreApplication::translate("zvplan::ZVPlanPage", "设备：%1\n文件:%2(%3/%4)%5%")
        .arg(macName, fileName, QString::number(produced), QString::number(planned),
            percentDigits(percent));
}

bool PlanNoticeBook::check(const PlanRowView& row, qint64 fileProduced, qint64 filePlanned, QString* content)
{
    // Keeps the division below from a zero or negative divisor.
    if (filePlanned <= 0)
        return false;
    // Converted to double before multiplying, so large counts cannot overflow. 45 of 60 gives
    // 75.0, which meets a notify of 75.
    const double percent = double(fileProduced) * 100.0 / double(filePlanned);
    if (percent < row.notify)
        return false;
    const auto it = m_pending.constFind(row.macName);
    // The machine may be waiting for another file; that entry must stay.
    if (it == m_pending.constEnd() || it.value() != row.fileName)
        return false;
    m_pending.remove(row.macName);
    *content = noticeText(row.macName, row.fileName, fileProduced, filePlanned, percent);
    return true;
}

DayFigures computeDayFigures(const QVariantList& rows, PlanNoticeBook& book)
{
    DayFigures out;
    QMap<QString, QPair<qint64, qint64>> machines;
    QMap<QString, QPair<qint64, qint64>> files;
    PlanRowView r;
    for (const QVariant& v : rows) {
        if (!readPlanRow(v, &r))
            continue;
        QPair<qint64, qint64>& m = machines[r.macName];
        m.first = saturatedAdd(m.first, r.produced);
        m.second = saturatedAdd(m.second, r.planned);
        QPair<qint64, qint64>& f = files[r.fileName];
        f.first = saturatedAdd(f.first, r.produced);
        f.second = saturatedAdd(f.second, r.planned);
        QString content;
        // The sums include this row but no later ones. Rows of 30/100 and 50/100 for one file are
        // checked at 30% and then at 80/200 = 40%.
        if (book.check(r, f.first, f.second, &content))
            out.notices << content;
        out.produced = saturatedAdd(out.produced, r.produced);
        out.planned = saturatedAdd(out.planned, r.planned);
    }
    // Sums stay 64-bit through the loop and are narrowed once, at the end.
    for (auto it = machines.cbegin(); it != machines.cend(); ++it)
        out.machines.insert(it.key(), qMakePair(clampToInt(it.value().first), clampToInt(it.value().second)));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out.files.insert(it.key(), qMakePair(clampToInt(it.value().first), clampToInt(it.value().second)));
    return out;
}

} // namespace zvplan
