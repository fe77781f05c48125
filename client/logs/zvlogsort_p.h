// Comparison helpers shared by the log table models. Texts compare by
// UTF-16 code units, case-sensitive; numbers as numbers with NaN before
// every number. A descending sort swaps the arguments, so each model sorts
// with std::stable_sort and a comparator that is a strict weak order.
#ifndef ZVLOGSORT_P_H
#define ZVLOGSORT_P_H

#include <QString>

#include <cmath>

namespace zvlog {

// -1, 0, 1
inline int cmpNumber(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    return a < b ? -1 : (b < a ? 1 : 0);
}

inline int cmpText(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Joins group texts into one hash key; a length prefix keeps ("ab","c") and
// ("a","bc") apart whatever the texts hold.
inline void appendKeyPart(QString& key, const QString& part)
{
    key += QString::number(part.size());
    key += QLatin1Char(':');
    key += part;
}

} // namespace zvlog

#endif
