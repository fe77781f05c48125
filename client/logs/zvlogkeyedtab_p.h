// The logic the abnormal-stop and alarm tabs share: key boxes 1 date,
// 2 machine, 3 the fixed key (always on), three order combos, the merge and
// time boxes, the filter row, spans, widths and the three saved values
// "<prefix>", "<prefix>CheckOrder", "<prefix>Filter". Keys are numbers in
// the combos' item data; their labels follow the current language.
#ifndef ZVLOGKEYEDTAB_P_H
#define ZVLOGKEYEDTAB_P_H

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QTableView>
#include <QVariantList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <type_traits>

#include "zvlogservices.h"
#include "zvlogtablemodel.h"
#include "zvlogtabs_p.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvtextentry.h"

namespace zvlog {

struct KeyedWidgets {
    QWidget* page;
    QCheckBox* merge;
    QCheckBox* date;
    QCheckBox* mac;
    QCheckBox* fixed;
    QCheckBox* time;
    QCheckBox* fuzzy;
    QComboBox* idx[3];
    QComboBox* filterType;
    QLineEdit* filter;
    QTableView* table;
};

template <typename Model>
class KeyedTab
{
public:
    KeyedTab(const KeyedWidgets& w, Model* model, ZVMultiColumnSortProxyModel* proxy, QString prefix,
             std::function<QString(int)> label, std::function<void(Model&, bool)> setTime, bool largestBlock)
        : w(w), model(model), proxy(proxy), prefix(std::move(prefix)), label(std::move(label)),
          setTime(std::move(setTime)), largestBlock(largestBlock)
    {
    }

    // Called once by the page's constructor after its form is set up: the
    // table, its look, the filter items, and the connections every keyed
    // tab makes (its boxes save the choices; a header click or a rebuild
    // re-applies the spans, a rebuild the widths too).
    void setUp()
    {
        QTableView* t = w.table;
        t->setSortingEnabled(true);
        t->horizontalHeader()->setSectionsClickable(true);
        proxy->setSourceModel(model);
        t->setModel(proxy);
        ZVSingleLineValidator::install(w.filter);
        w.page->setStyleSheet(tabStyleSheet());
        setLogTableStyle(t);
        for (QComboBox* c : {w.idx[0], w.idx[1], w.idx[2], w.filterType})
            styleCombo(c);
        QFont hf = t->horizontalHeader()->font();
        hf.setPointSize(16);
        t->horizontalHeader()->setFont(hf);
        // The form's filter items are keys 2 and 3 (a changed item data
        // announces a text change: blocked).
        const bool was = w.filterType->blockSignals(true);
        for (int i = 0; i < w.filterType->count(); ++i)
            w.filterType->setItemData(i, i + 2);
        w.filterType->blockSignals(was);
        for (QComboBox* c : w.idx)
            comboVisible[c] = c->isVisible();
        for (QCheckBox* box : {w.date, w.time, w.mac, w.merge})
            QObject::connect(box, &QCheckBox::clicked, w.page, [this]() { saveCfg(); });
        QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, w.page, [this]() { applySpans(); });
        QObject::connect(model, &ZVLogTableModel::sRebuilt, w.page, [this]() {
            applySpans();
            spread();
        });
    }

    void spread() { spreadColumns(w.table, model->columnCount()); }

    QList<int> keyOrder() const
    {
        QList<int> out;
        for (QComboBox* c : w.idx)
            if (comboVisible.value(c) && currentKey(c) != 0)
                out << currentKey(c);
        return out;
    }

    int checkValue() const
    {
        return (w.merge->isChecked() ? 1 : 0) | (w.time->isChecked() ? 2 : 0) | (w.fuzzy->isChecked() ? 4 : 0);
    }

    bool filtering() const { return !proxy->filterRegExp().pattern().isEmpty(); }

    void saveCfg()
    {
        const bool merge = w.merge->isChecked();
        w.time->setVisible(!merge);
        QList<int> available;
        if (w.date->isChecked())
            available << 1;
        if (w.mac->isChecked())
            available << 2;
        available << 3;
        {
            QList<int> offered = available;
            offered.removeAll(1);
            const bool was = w.filterType->blockSignals(true);
            const int remembered = currentKey(w.filterType);
            fillKeys(w.filterType, offered, label);
            setCurrentKey(w.filterType, remembered);
            w.filterType->blockSignals(was);
        }
        for (QComboBox* c : w.idx) {
            c->hide();
            comboVisible[c] = false;
        }
        QList<int> remaining = available;
        for (int i = 0; i < available.size(); ++i) {
            QComboBox* c = w.page->findChild<QComboBox*>(QStringLiteral("comboBox_idx%1").arg(i));
            if (!c)
                continue;
            const bool was = c->blockSignals(true);
            const int remembered = currentKey(c);
            c->show();
            comboVisible[c] = true;
            fillKeys(c, remaining, label);
            if (remaining.contains(remembered)) {
                setCurrentKey(c, remembered);
                remaining.removeAll(remembered);
            } else if (!remaining.isEmpty()) {
                remaining.removeFirst();
            }
            c->blockSignals(was);
        }
        const QList<int> order = keyOrder();
        model->setMerge(merge);
        model->setKeyOrder(order);
        setTime(*model, w.time->isChecked());
        if (filtering())
            followFilter();
        model->updateModel(); // spans and widths follow on sRebuilt

        QString orderText;
        for (QComboBox* c : w.idx)
            if (comboVisible.value(c) && currentKey(c) != 0)
                orderText += QString::number(currentKey(c));
        ZVLogServices* s = ZVLogServices::current();
        s->saveKeyAttr(prefix, QString::number(checkValue()));
        s->saveKeyAttr(prefix + QStringLiteral("CheckOrder"), orderText);
        s->saveKeyAttr(prefix + QStringLiteral("Filter"), QString::number(currentKey(w.filterType)));
    }

    // An order combo (0 or 1) changed: the later combos take what is left.
    void cascade(int from)
    {
        QList<int> rest = itemKeys(w.idx[from]);
        rest.removeAll(currentKey(w.idx[from]));
        if (from == 0) {
            const bool was = w.idx[1]->blockSignals(true);
            fillKeys(w.idx[1], rest, label);
            w.idx[1]->blockSignals(was);
            rest.removeAll(currentKey(w.idx[1]));
        }
        fillKeys(w.idx[2], rest, label);
        saveCfg();
    }

    void applyCfg(int check, int checkOrder, int filter)
    {
        for (auto pair : {std::make_pair(w.merge, 1), std::make_pair(w.time, 2), std::make_pair(w.fuzzy, 4)}) {
            const bool was = pair.first->blockSignals(true);
            pair.first->setChecked(check & pair.second);
            pair.first->blockSignals(was);
        }
        if (checkOrder == 0)
            checkOrder = 3;
        static const int valid[] = {1, 2, 3, 12, 13, 21, 23, 31, 32, 123, 132, 213, 231, 312, 321};
        if (std::find(std::begin(valid), std::end(valid), checkOrder) != std::end(valid)) {
            QList<int> digits;
            for (const QChar ch : QString::number(checkOrder))
                digits << ch.digitValue();
            QCheckBox* boxes[] = {nullptr, w.date, w.mac, w.fixed};
            for (int k : digits) {
                const bool was = boxes[k]->blockSignals(true);
                boxes[k]->setChecked(true);
                boxes[k]->blockSignals(was);
            }
            for (int i = 0; i < 3; ++i) {
                QComboBox* c = w.idx[i];
                const bool used = i < digits.size();
                c->setVisible(used);
                comboVisible[c] = used;
                const bool was = c->blockSignals(true);
                if (used)
                    fillKeys(c, digits.mid(i), label);
                c->blockSignals(was);
            }
        }
        if (filter >= 1 && filter <= 3) {
            const bool was = w.filterType->blockSignals(true);
            setCurrentKey(w.filterType, filter);
            w.filterType->blockSignals(was);
        }
    }

    void setFilter()
    {
        zvlog::applySpans(w.table, MergedCellList()); // also drops slices still due
        const int column = keyOrder().indexOf(currentKey(w.filterType));
        proxy->setFilter(column, QRegExp(w.filter->text(), Qt::CaseInsensitive,
                                         w.fuzzy->isChecked() ? QRegExp::RegExp : QRegExp::FixedString));
    }

    // The filter in force (the one last run, not what the field may hold
    // meanwhile) follows its key into the new layout.
    void followFilter()
    {
        zvlog::applySpans(w.table, MergedCellList()); // also drops slices still due
        proxy->setFilter(keyOrder().indexOf(currentKey(w.filterType)), proxy->filterRegExp());
    }

    void filterQuery()
    {
        setFilter();
        if (w.filter->text().isEmpty())
            saveCfg();
    }

    void applySpans()
    {
        if (filtering())
            zvlog::applySpans(w.table, MergedCellList()); // also drops slices still due
        else
            zvlog::applySpans(w.table, model->mergedCells());
    }

    bool mouse(QEvent* event)
    {
        return tableMouseEvent(w.table, event, &pressed, model->mergedCells(), model->columnCount(), largestBlock,
                               !filtering());
    }

    // retranslateUi() is the form's own; it relabels the filter items by
    // position, so they are refilled by key afterwards, and it empties the
    // filter field, whose text still filters the rows: it is put back.
    // Signals stay blocked so a language switch changes no choice and starts
    // no query.
    void retranslate(const std::function<void()>& retranslateUi)
    {
        QList<QComboBox*> combos{w.idx[0], w.idx[1], w.idx[2], w.filterType};
        QList<bool> was;
        for (QComboBox* c : combos)
            was << c->blockSignals(true);
        const QList<int> filterKeys = itemKeys(w.filterType);
        const int filterKey = currentKey(w.filterType);
        const QString filterText = w.filter->text();
        retranslateUi();
        w.filter->setText(filterText);
        fillKeys(w.filterType, filterKeys, label);
        setCurrentKey(w.filterType, filterKey);
        for (QComboBox* c : combos)
            relabelKeys(c, label);
        model->updateHeaders();
        for (int i = 0; i < combos.size(); ++i)
            combos[i]->blockSignals(was[i]);
    }

    // The export table of the tab: column widths (as texts), headers, every
    // row's cell values, and the merged cells. The model is read here (on
    // the GUI thread, implicitly shared copies); the task builds the table
    // from that snapshot on any thread.
    std::function<void(QVariantList&)> exportTask(std::function<QString(const typename Model::Column&)> width) const
    {
        registerMergedCellList();
        struct Snapshot {
            QStringList headers;
            QVector<typename Model::Column> columns;
            std::decay_t<decltype(model->rows())> rows;
            MergedCellList cells;
            bool clocks;
        };
        const Snapshot snap{model->headers(), model->columns(), model->rows(), model->mergedCells(),
                            model->settings().keyOrder.contains(1)};
        return [snap, width](QVariantList& data) {
            QStringList widths;
            for (const auto& c : snap.columns)
                widths << width(c);
            QVariantList out;
            out.reserve(snap.rows.size());
            for (const auto& r : snap.rows) {
                QVariantList row;
                for (const auto& c : snap.columns)
                    row << Model::cellValue(r, c, snap.clocks);
                out << QVariant(row);
            }
            data.clear();
            data << QVariant(widths) << QVariant(snap.headers) << QVariant(out) << QVariant::fromValue(snap.cells);
        };
    }

    KeyedWidgets w;
    Model* model;
    ZVMultiColumnSortProxyModel* proxy;
    QString prefix;
    std::function<QString(int)> label;
    std::function<void(Model&, bool)> setTime;
    bool largestBlock;
    QMap<QComboBox*, bool> comboVisible;
    bool pressed = false;
};

} // namespace zvlog

#endif
