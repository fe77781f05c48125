// The statistics are built in three passes so that a large query stays a
// few hash look-ups per record: names become small ids (in order of first
// appearance), pieces add up per (date, style, operator), and only the
// distinct groups are sorted and laid out.
#include "zvpricestats.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace {

// Distinct texts numbered in order of first appearance.
class Interner
{
public:
    int id(const QString& text)
    {
        const auto it = m_ids.constFind(text);
        if (it != m_ids.cend())
            return it.value();
        const int n = m_texts.size();
        m_ids.insert(text, n);
        m_texts.append(text);
        return n;
    }
    const QVector<QString>& texts() const { return m_texts; }

private:
    QHash<QString, int> m_ids;
    QVector<QString> m_texts;
};

struct TripleKey {
    int date;
    int style;
    int op;
    bool operator==(const TripleKey& o) const { return date == o.date && style == o.style && op == o.op; }
};

inline uint qHash(const TripleKey& k, uint seed = 0) noexcept
{
    quint64 h = quint64(uint(k.date)) * 0x9E3779B97F4A7C15ull;
    h ^= quint64(uint(k.style)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= quint64(uint(k.op)) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return uint(h ^ (h >> 32)) ^ seed;
}

struct Leaf {
    int date;
    int outer;
    int inner; // -1 with one level
    qint64 pieces;
    double amount;
};

// Rank of each id when its texts are put in plain UTF-16 order.
QVector<int> ascendingRanks(const QVector<QString>& texts)
{
    QVector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return texts.at(a) < texts.at(b); });
    QVector<int> rank(texts.size());
    for (int i = 0; i < order.size(); ++i)
        rank[order.at(i)] = i;
    return rank;
}

QVector<int> identityRanks(int n)
{
    QVector<int> rank(n);
    std::iota(rank.begin(), rank.end(), 0);
    return rank;
}

} // namespace

QVector<ZVPriceRecord> zvPriceRecords(const QVariantList& rows)
{
    QVector<ZVPriceRecord> out;
    out.reserve(rows.size());
    for (const QVariant& v : rows) {
        const QStringList texts = v.toStringList();
        if (texts.size() < 4)
            continue;
        ZVPriceRecord r;
        r.date = texts.at(0);
        r.style = texts.at(1);
        r.op = texts.at(2);
        bool ok = false;
        const qint64 n = texts.at(3).toLongLong(&ok);
        r.pieces = ok ? n : 0;
        out.append(r);
    }
    return out;
}

double zvUnitPrice(const QMap<QString, double>& prices, const QString& style)
{
    const double p = prices.value(style, 0.0);
    return QString::number(p, 'g', 6).toDouble();
}

int zvPriceColumns(bool byDate, ZVPriceLevels levels)
{
    const bool two = levels == ZVPriceLevels::StyleThenOperator || levels == ZVPriceLevels::OperatorThenStyle;
    return (two ? 7 : 4) + (byDate ? 1 : 0);
}

QString zvPriceCellText(const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Double: {
        // An amount is money: written out in full so the shown amounts add
        // up to the total beside them and read as the exported workbook
        // holds them. Fifteen significant digits hold any six-digit price,
        // however small, times up to a billion pieces, and hide the binary
        // noise of the products and sums. Exponent form is kept below a
        // ten-thousandth (the price list writes such a price so too) and
        // from a thousand trillion on, where a double holds no cents.
        const QString text = QString::number(value.toDouble(), 'g', 15);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

ZVPriceStats zvPriceStats(const QVector<ZVPriceRecord>& records, const QMap<QString, double>& prices, bool byDate,
                          ZVPriceLevels levels, const ZVPriceFilter& filter)
{
    const bool two = levels == ZVPriceLevels::StyleThenOperator || levels == ZVPriceLevels::OperatorThenStyle;
    const bool outerIsStyle = levels == ZVPriceLevels::Style || levels == ZVPriceLevels::StyleThenOperator;
    const bool filtering = filter.level != ZVPriceFilter::None && !filter.text.isEmpty();

    // Pass 1: ids and pieces per (date, style, operator) of the used rows.
    Interner dates, styles, ops;
    QHash<TripleKey, int> tripleIndex;
    struct Triple {
        TripleKey key;
        qint64 pieces;
    };
    QVector<Triple> triples;
    for (const ZVPriceRecord& r : records) {
        if (filtering) {
            const QString& probe = filter.level == ZVPriceFilter::Style ? r.style : r.op;
            if (probe != filter.text)
                continue;
        }
        const TripleKey key{byDate ? dates.id(r.date) : 0, styles.id(r.style), ops.id(r.op)};
        const auto it = tripleIndex.constFind(key);
        if (it != tripleIndex.cend()) {
            triples[it.value()].pieces += r.pieces;
        } else {
            tripleIndex.insert(key, triples.size());
            triples.append({key, r.pieces});
        }
    }

    ZVPriceStats out;
    out.columns = zvPriceColumns(byDate, levels);
    if (triples.isEmpty())
        return out;

    QVector<double> unit(styles.texts().size());
    for (int i = 0; i < unit.size(); ++i)
        unit[i] = zvUnitPrice(prices, styles.texts().at(i));

    // Pass 2: order. Dates and a single level keep their first appearance;
    // two levels sort by text, except operators outermost without dates.
    const QVector<QString>& outerTexts = outerIsStyle ? styles.texts() : ops.texts();
    const QVector<QString>& innerTexts = outerIsStyle ? ops.texts() : styles.texts();
    QVector<int> outerRank, innerRank;
    if (!two)
        outerRank = identityRanks(outerTexts.size());
    else if (levels == ZVPriceLevels::OperatorThenStyle && !byDate)
        outerRank = identityRanks(outerTexts.size());
    else
        outerRank = ascendingRanks(outerTexts);
    if (two)
        innerRank = ascendingRanks(innerTexts);

    QVector<Leaf> leaves;
    leaves.reserve(triples.size());
    for (const Triple& t : triples) {
        const int outer = outerIsStyle ? t.key.style : t.key.op;
        const int inner = two ? (outerIsStyle ? t.key.op : t.key.style) : -1;
        leaves.append({t.key.date, outer, inner, t.pieces, double(t.pieces) * unit.at(t.key.style)});
    }
    std::sort(leaves.begin(), leaves.end(), [&](const Leaf& a, const Leaf& b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.outer != b.outer)
            return outerRank.at(a.outer) < outerRank.at(b.outer);
        if (!two)
            return false;
        return innerRank.at(a.inner) < innerRank.at(b.inner);
    });

    // One level: the leaves of one (date, level value) become one row.
    if (!two) {
        int w = 0;
        for (int i = 0; i < leaves.size(); ++i) {
            if (w > 0 && leaves[w - 1].date == leaves[i].date && leaves[w - 1].outer == leaves[i].outer) {
                leaves[w - 1].pieces += leaves[i].pieces;
                leaves[w - 1].amount += leaves[i].amount;
            } else {
                leaves[w++] = leaves[i];
            }
        }
        leaves.resize(w);
    }

    // Pass 3: layout.
    const int d = byDate ? 1 : 0;
    const int totalCol = out.columns - 1;
    out.rows = leaves.size();
    out.cells.resize(out.rows * out.columns);
    auto put = [&](int row, int col, const QVariant& v) { out.cells[row * out.columns + col] = v; };
    auto span = [&](int row, int col, int n) {
        if (n > 1)
            out.spans.append({row, col, n});
    };

    const QVector<QString>& dateTexts = dates.texts();
    int dateStart = 0;
    double dateAmount = 0;
    int outerStart = 0;
    qint64 outerPieces = 0;
    double outerAmount = 0;
    double grand = 0;
    for (int i = 0; i < leaves.size(); ++i) {
        const Leaf& l = leaves.at(i);
        if (!two) {
            put(i, d, outerTexts.at(l.outer));
            put(i, d + 1, l.pieces);
            put(i, d + 2, l.amount);
        } else {
            put(i, d + 3, innerTexts.at(l.inner));
            put(i, d + 4, l.pieces);
            put(i, d + 5, l.amount);
            outerPieces += l.pieces;
            outerAmount += l.amount;
            const bool outerEnds = i + 1 == leaves.size() || leaves.at(i + 1).date != l.date
                || leaves.at(i + 1).outer != l.outer;
            if (outerEnds) {
                put(outerStart, d, outerTexts.at(l.outer));
                put(outerStart, d + 1, outerPieces);
                put(outerStart, d + 2, outerAmount);
                for (int c = d; c < d + 3; ++c)
                    span(outerStart, c, i + 1 - outerStart);
                outerStart = i + 1;
                outerPieces = 0;
                outerAmount = 0;
            }
        }
        dateAmount += l.amount;
        grand += l.amount;
        if (byDate && (i + 1 == leaves.size() || leaves.at(i + 1).date != l.date)) {
            put(dateStart, 0, dateTexts.at(l.date));
            put(dateStart, totalCol, dateAmount);
            span(dateStart, 0, i + 1 - dateStart);
            span(dateStart, totalCol, i + 1 - dateStart);
            dateStart = i + 1;
            dateAmount = 0;
        }
    }
    if (!byDate) {
        put(0, totalCol, grand);
        span(0, totalCol, out.rows);
    }
    return out;
}
