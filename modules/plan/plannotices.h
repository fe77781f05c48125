// Which plans wait for a notice, and the day's sums they are checked
// against. A plan with a notify percentage waits (one entry per machine
// name, the later file wins) until its file's running share reaches the
// percentage; it then fires once and waits again only when its rows are
// loaded again.
#ifndef PLANNOTICES_H
#define PLANNOTICES_H

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include "planrows.h"

namespace zvplan {

class PlanNoticeBook
{
public:
    // Rows with a notify percentage enter (insert or replace); others stay.
    void enterRows(const QVariantList& rows);
    void clear() { m_pending.clear(); }
    const QMap<QString, QString>& pending() const { return m_pending; }

    // The check of one row against its file's running sums; true (and the
    // notice text) when it fires, which removes the machine's entry.
    bool check(const PlanRowView& row, qint64 fileProduced, qint64 filePlanned, QString* content);

    static QString noticeText(const QString& macName, const QString& fileName, qint64 produced, qint64 planned,
        double percent);

private:
    QMap<QString, QString> m_pending; // machine name -> file name
};

// The day's figures of one pass over the rows (rows of another shape are
// skipped): sums per machine name and per file name as (produced,
// planned), day totals, and the notices that fired, in row order.
struct DayFigures {
    QMap<QString, QPair<int, int>> machines;
    QMap<QString, QPair<int, int>> files;
    qint64 planned = 0;
    qint64 produced = 0;
    QStringList notices;
};

DayFigures computeDayFigures(const QVariantList& rows, PlanNoticeBook& book);

} // namespace zvplan

#endif
