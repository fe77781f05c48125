// Reading the host's plan rows and the module's arithmetic. A plan row is
// six values (uuid, machine, file, planned, produced, notify percentage);
// a row of another shape is skipped everywhere. Sums are 64-bit and
// saturate at INT_MAX; a double is clamped before it becomes an int.
#ifndef PLANROWS_H
#define PLANROWS_H

#include <QString>
#include <QVariant>

#include <climits>

namespace zvplan {

struct PlanRowView {
    QString uuid;
    QString macName;
    QString fileName;
    int planned = 0;
    int produced = 0;
    int notify = 0;
};

// False (and *out untouched) unless v is a list of exactly six values.
bool readPlanRow(const QVariant& v, PlanRowView* out);

inline qint64 saturatedAdd(qint64 a, qint64 b)
{
    const qint64 s = a + b; // inputs are ints or saturated sums: no overflow
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : s);
}

inline int clampToInt(qint64 v)
{
    return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v));
}

// Truncates toward zero after clamping into the int range; NaN gives 0.
int clampedInt(double v);

// produced * 100 / planned in double; 0 when planned is 0 or less.
double percentOf(double produced, double planned);

// A completion percentage with two decimals, without the sign ("66.67");
// below 100 it never reads "100.00".
QString percentDigits(double percent);

} // namespace zvplan

#endif
