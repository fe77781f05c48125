// List forms that several message families share: records filed under a
// level-1 and a level-2 group, counted rows of QVariants, and the maps that
// such rows carry inside a QVariant.
#ifndef RESOLVER_LISTS_P_H
#define RESOLVER_LISTS_P_H

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include "resolver_payload.h"

namespace zvres {

// Reads L1 level-1 groups, each with L2 level-2 groups, each with N records;
// L1 reads signed, the inner counts by `inner.sign`, and every level goes on
// while `inner.end` allows. readRecord(r, record) reads a record's fields: a
// record cut short in its own fields is dropped and ends the whole list; one
// whose inner list was cut short is kept with what that list read. The group names of a record come from the enclosing levels, and the
// first record of a key in a group wins, also when the group's name comes
// again later.
template <typename T, typename ReadRecord>
QList<T> readGrouped(PayloadReader& r, ListRule inner, QString T::*key, ReadRecord readRecord)
{
    QList<T> records;
    QSet<QString> seen; // level-1, level-2 and key joined by NULs, which no wire text holds
    for (int n1 = r.count(CountSign::Signed); n1 > 0 && r.more(inner.end); --n1) {
        const QString lv1 = r.str();
        for (int n2 = r.count(inner.sign); n2 > 0 && r.more(inner.end); --n2) {
            const QString lv2 = r.str();
            for (int n = r.count(inner.sign); n > 0 && r.more(inner.end); --n) {
                T record;
                readRecord(r, record);
                if (!r.entryWhole())
                    return records;
                record.lv1Name = lv1;
                record.lv2Name = lv2;
                const QString joined = lv1 + QChar(0) + lv2 + QChar(0) + record.*key;
                if (!seen.contains(joined)) {
                    seen.insert(joined);
                    records.append(record);
                }
            }
        }
    }
    return records;
}

// Files the records by level-1 group, level-2 group and key, each level in the
// order first met; a repeated key in one group is dropped. writeRecord(w,
// record) writes a record's own fields. An empty list sends no bytes at all.
template <typename T, typename WriteRecord>
void writeGrouped(PayloadWriter& w, const QList<T>& records, QString T::*key, WriteRecord writeRecord)
{
    if (records.isEmpty())
        return;
    struct Lv2 {
        QString name;
        QList<const T*> records;
        QSet<QString> keys;
    };
    struct Lv1 {
        QString name;
        QVector<Lv2> groups;
        QHash<QString, int> index;
    };
    QVector<Lv1> tree;
    QHash<QString, int> index;
    for (const T& record : records) {
        auto i1 = index.constFind(record.lv1Name);
        if (i1 == index.constEnd()) {
            i1 = index.insert(record.lv1Name, tree.size());
            tree.append(Lv1{record.lv1Name, {}, {}});
        }
        Lv1& g1 = tree[*i1];
        auto i2 = g1.index.constFind(record.lv2Name);
        if (i2 == g1.index.constEnd()) {
            i2 = g1.index.insert(record.lv2Name, g1.groups.size());
            g1.groups.append(Lv2{record.lv2Name, {}, {}});
        }
        Lv2& g2 = g1.groups[*i2];
        if (g2.keys.contains(record.*key))
            continue;
        g2.keys.insert(record.*key);
        g2.records.append(&record);
    }
    w.count(tree.size());
    for (const Lv1& g1 : tree) {
        w.str(g1.name);
        w.count(g1.groups.size());
        for (const Lv2& g2 : g1.groups) {
            w.str(g2.name);
            w.count(g2.records.size());
            for (const T* record : g2.records)
                writeRecord(w, *record);
        }
    }
}

// Reads a counted list of rows, each read by readRow(r, rule) and kept as a
// QVariant of what it returns; a row cut short by the end of the payload in
// its own fields is dropped and ends the list (one whose inner list was cut
// short is kept).
template <typename ReadRow>
QList<QVariant> readRows(PayloadReader& r, ListRule rule, ReadRow readRow)
{
    QList<QVariant> rows;
    for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
        const auto row = readRow(r, rule);
        if (!r.entryWhole())
            break;
        rows.append(QVariant(row));
    }
    return rows;
}

// A map that a row carries as one of its values: taken as it is when the
// QVariant holds one, converted when it can be, empty otherwise.
template <typename Map>
Map mapOf(const QVariant& value)
{
    const int type = qMetaTypeId<Map>();
    if (value.userType() == type)
        return value.value<Map>();
    QVariant copy(value);
    if (copy.convert(type))
        return copy.value<Map>();
    return Map();
}

} // namespace zvres

#endif
