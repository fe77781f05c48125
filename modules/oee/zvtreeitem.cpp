#include "zvtreeitem.h"

#include <cmath>

namespace zvoee {

ZVTreeItem::ZVTreeItem(ZVTreeItem* parent)
    : m_parent(parent)
{
    m_font.setPointSizeF(12.0);
}

ZVTreeItem::~ZVTreeItem()
{
    qDeleteAll(m_children);
}

void ZVTreeItem::appendChild(ZVTreeItem* child)
{
    child->m_parent = this;
    m_children.append(child);
    m_childCount = m_children.size();
    child->m_row = m_childCount - 1;
    m_childrenByName.insert(child->m_name, child);
}

ZVTreeItem* ZVTreeItem::child(int row) const
{
    return row >= 0 && row < m_childCount ? m_children.at(row) : nullptr;
}

ZVTreeItem* ZVTreeItem::childByName(const QString& name) const
{
    return m_childrenByName.value(name, nullptr);
}

void ZVTreeItem::removeChild(ZVTreeItem* child)
{
    m_children.removeOne(child);
    m_childCount = m_children.size();
    m_childrenByName.remove(child->m_name);
    for (int i = 0; i < m_childCount; ++i)
        m_children.at(i)->m_row = i;
}

void ZVTreeItem::clearChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
    m_childrenByName.clear();
    m_childCount = 0;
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

#define ZV_MACHINE_SETTER(Name, field, Type) \
    void ZVTreeItem::Name(Type v)            \
    {                                        \
        if (m_kind == Machine)               \
            field = v;                       \
    }
ZV_MACHINE_SETTER(setRunningSeconds, m_runningSeconds, double)
ZV_MACHINE_SETTER(setPlannedMinutes, m_plannedMinutes, double)
ZV_MACHINE_SETTER(setProcessingSeconds, m_processingSeconds, double)
ZV_MACHINE_SETTER(setPlannedStopMinutes, m_plannedStopMinutes, double)
ZV_MACHINE_SETTER(setUnplannedStopSeconds, m_unplannedStopSeconds, double)
ZV_MACHINE_SETTER(setProduced, m_produced, int)
#undef ZV_MACHINE_SETTER

template <typename F>
void ZVTreeItem::forEachMachine(F f) const
{
    switch (m_kind) {
    case Machine:
        f(*this);
        break;
    case Level2:
        for (const ZVTreeItem* m : m_children)
            f(*m);
        break;
    case Level1:
        for (const ZVTreeItem* g : m_children)
            for (const ZVTreeItem* m : g->m_children)
                f(*m);
        break;
    default:
        break;
    }
}

#define ZV_SUM_GETTER(Name, field)                                           \
    double ZVTreeItem::Name() const                                          \
    {                                                                        \
        double sum = 0;                                                      \
        forEachMachine([&](const ZVTreeItem& m) { sum += m.field; });        \
        return sum;                                                          \
    }
ZV_SUM_GETTER(runningSeconds, m_runningSeconds)
ZV_SUM_GETTER(plannedMinutes, m_plannedMinutes)
ZV_SUM_GETTER(processingSeconds, m_processingSeconds)
ZV_SUM_GETTER(plannedStopMinutes, m_plannedStopMinutes)
ZV_SUM_GETTER(unplannedStopSeconds, m_unplannedStopSeconds)
#undef ZV_SUM_GETTER

int ZVTreeItem::produced() const
{
    double sum = 0;
    forEachMachine([&](const ZVTreeItem& m) { sum += m.m_produced; });
    return int(std::trunc(qBound(-2147483648.0, sum, 2147483647.0)));
}

// Only machines that ran add to the sums.
OeeSums ZVTreeItem::sums() const
{
    OeeSums s;
    forEachMachine([&](const ZVTreeItem& m) {
        if (m.m_runningSeconds == 0)
            return;
        s.plannedMinutes += m.m_plannedMinutes;
        s.plannedStopMinutes += m.m_plannedStopMinutes;
        s.unplannedStopSeconds += m.m_unplannedStopSeconds;
        s.processingSeconds += m.m_processingSeconds;
    });
    return s;
}

OeeFigures ZVTreeItem::figures() const
{
    if (m_kind == Root)
        return OeeFigures{};
    return oeeFigures(sums(), m_quality);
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
