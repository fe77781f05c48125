/*
 * Keeps a tree of owned nodes in which machines hold the measured values and groups work out
 * theirs from the machines below. A change to a machine's values or to a list of children calls
 * invalidate, which marks the node and its ancestors as stale. The sums are rebuilt by totals at
 * the next question, and figures and percentText build on them. A node needs its name and kind
 * before it is filled: appendChild files it under its name, and the value setters look at the
 * kind.
 */
#include "zvtreeitem.h"

#include <cmath>

namespace zvoee {

// The parent is only remembered here; the node joins its parent's children through appendChild.
ZVTreeItem::ZVTreeItem(ZVTreeItem* parent)
    : m_parent(parent)
{
    m_font.setPointSizeF(12.0);
}

ZVTreeItem::~ZVTreeItem()
{
    qDeleteAll(m_children);
}

// Takes ownership of the child. If a sibling already has the same name, both stay in the list but
// childByName finds the newer one.
void ZVTreeItem::appendChild(ZVTreeItem* child)
{
    child->m_parent = this;
    m_children.append(child);
    m_childCount = m_children.size();
    child->m_row = m_childCount - 1;
    m_childrenByName.insert(child->m_name, child);
    invalidate();
}

ZVTreeItem* ZVTreeItem::child(int row) const
{
    return row >= 0 && row < m_childCount ? m_children.at(row) : nullptr;
}

ZVTreeItem* ZVTreeItem::childByName(const QString& name) const
{
    return m_childrenByName.value(name, nullptr);
}

// The child is not deleted, so it belongs to the caller afterwards. The remaining rows are
// renumbered because the model builds parent indexes from row().
void ZVTreeItem::removeChild(ZVTreeItem* child)
{
    m_children.removeOne(child);
    m_childCount = m_children.size();
    m_childrenByName.remove(child->m_name);
    for (int i = 0; i < m_childCount; ++i)
        m_children.at(i)->m_row = i;
    invalidate();
}

// Deletes the whole subtree, so pointers to nodes below this one must not be used afterwards.
void ZVTreeItem::clearChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
    m_childrenByName.clear();
    m_childCount = 0;
    invalidate();
}

void ZVTreeItem::addGroup(const QString& name)
{
    if (childByName(name))
        return;
    auto* group = new ZVTreeItem(this);
    group->m_name = name;
    group->m_kind = Level1;
    appendChild(group);
}

void ZVTreeItem::setFontSize(double size)
{
    m_font.setPointSizeF(std::isfinite(size) ? qMax(1.0, size) : 1.0);
}

// On a node that is not a machine the value is dropped without notice, so setKind(Machine) has to
// come first.
#define ZV_MACHINE_SETTER(Name, field, Type) \
    void ZVTreeItem::Name(Type v)            \
    {                                        \
        if (m_kind != Machine)               \
            return;                          \
        field = v;                           \
        invalidate();                        \
    }
ZV_MACHINE_SETTER(setRunningSeconds, m_runningSeconds, double)
ZV_MACHINE_SETTER(setPlannedMinutes, m_plannedMinutes, double)
ZV_MACHINE_SETTER(setProcessingSeconds, m_processingSeconds, double)
ZV_MACHINE_SETTER(setPlannedStopMinutes, m_plannedStopMinutes, double)
ZV_MACHINE_SETTER(setUnplannedStopSeconds, m_unplannedStopSeconds, double)
ZV_MACHINE_SETTER(setProduced, m_produced, int)
#undef ZV_MACHINE_SETTER

void ZVTreeItem::invalidate()
{
    // The walk must not stop at a node that is already stale: totals of a level-1 group reads the
    // machines directly, so it can be valid above a level-2 group that was never asked.
    for (ZVTreeItem* n = this; n; n = n->m_parent)
        n->m_totalsValid = n->m_textsValid = false;
}

// Being a cache, this writes to the node although it is const, so two threads must not ask at the
// same time.
const ZVTreeItem::Totals& ZVTreeItem::totals() const
{
    if (m_totalsValid)
        return m_totals;
    Totals t;
    auto addMachine = [&t](const ZVTreeItem& m) {
        t.running += m.m_runningSeconds;
        t.produced += m.m_produced;
        t.all.plannedMinutes += m.m_plannedMinutes;
        t.all.plannedStopMinutes += m.m_plannedStopMinutes;
        t.all.unplannedStopSeconds += m.m_unplannedStopSeconds;
        t.all.processingSeconds += m.m_processingSeconds;
        // A machine that did not run counts in `all` but not in `ran`. Of two machines with 480
        // planned minutes each, one idle, `all` gets 960 and `ran` 480.
        if (m.m_runningSeconds == 0)
            return;
        t.ran.plannedMinutes += m.m_plannedMinutes;
        t.ran.plannedStopMinutes += m.m_plannedStopMinutes;
        t.ran.unplannedStopSeconds += m.m_unplannedStopSeconds;
        t.ran.processingSeconds += m.m_processingSeconds;
    };
    switch (m_kind) {
    case Machine:
        addMachine(*this);
        break;
    case Level2:
        for (const ZVTreeItem* m : m_children)
            addMachine(*m);
        break;
    case Level1:
        for (const ZVTreeItem* g : m_children)
            for (const ZVTreeItem* m : g->m_children)
                addMachine(*m);
        break;
    default:
        break;
    }
    m_totals = t;
    m_totalsValid = true;
    return m_totals;
}

double ZVTreeItem::runningSeconds() const
{
    return totals().running;
}

double ZVTreeItem::plannedMinutes() const
{
    return totals().all.plannedMinutes;
}

double ZVTreeItem::processingSeconds() const
{
    return totals().all.processingSeconds;
}

double ZVTreeItem::plannedStopMinutes() const
{
    return totals().all.plannedStopMinutes;
}

double ZVTreeItem::unplannedStopSeconds() const
{
    return totals().all.unplannedStopSeconds;
}

// The sum is kept as a double and clamped here, as many machines together can exceed an int.
int ZVTreeItem::produced() const
{
    return int(std::trunc(qBound(-2147483648.0, totals().produced, 2147483647.0)));
}

OeeFigures ZVTreeItem::figures() const
{
    if (m_kind == Root)
        return OeeFigures{};
    return oeeFigures(totals().ran, m_quality);
}

double ZVTreeItem::availability() const
{
    return figures().availability;
}

double ZVTreeItem::performance() const
{
    return figures().performance;
}

double ZVTreeItem::oee() const
{
    return m_kind == Root ? 0.0 : figures().oee;
}

} // namespace zvoee

namespace zvoee {

// The order is OEE, availability, performance, quality, and `which` is clamped to it. The
// reference points into the node, so its text changes when the texts are next rebuilt.
const QString& ZVTreeItem::percentText(int which) const
{
    if (!m_textsValid || !m_totalsValid) {
        const OeeFigures f = figures();
        const double values[4] = {f.oee, f.availability, f.performance, m_quality};
        for (int i = 0; i < 4; ++i)
            m_texts[i] = QString::number(values[i], 'f', 2) + QLatin1Char('%');
        m_textsValid = true;
    }
    return m_texts[qBound(0, which, 3)];
}

} // namespace zvoee
