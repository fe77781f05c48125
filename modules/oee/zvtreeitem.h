// One node of the machine tree: root (kind 0), level-1 group (1), level-2
// group (2) or machine (3). Only machines carry values; a group's values
// are sums over the machines below it, figured when asked.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QString>

#include "oeefigures.h"

namespace zvoee {

class ZVTreeItem
{
public:
    enum Kind { Root = 0, Level1 = 1, Level2 = 2, Machine = 3 };

    explicit ZVTreeItem(ZVTreeItem* parent = nullptr);
    ~ZVTreeItem();
    ZVTreeItem(const ZVTreeItem&) = delete;
    ZVTreeItem& operator=(const ZVTreeItem&) = delete;

    void appendChild(ZVTreeItem* child);
    ZVTreeItem* child(int row) const;
    ZVTreeItem* childByName(const QString& name) const;
    int childCount() const { return m_childCount; }
    int row() const { return m_row; }
    ZVTreeItem* parentItem() const { return m_parent; }
    void setParentItem(ZVTreeItem* parent) { m_parent = parent; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    void removeChild(ZVTreeItem* child);
    void clearChildren();
    void addGroup(const QString& name);

    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    QFont font() const { return m_font; }
    void setFontSize(double size);
    double quality() const { return m_quality; }
    void setQuality(double quality)
    {
        m_quality = quality;
        m_textsValid = false;
    }

    void setRunningSeconds(double v);
    void setPlannedMinutes(double v);
    void setProcessingSeconds(double v);
    void setPlannedStopMinutes(double v);
    void setUnplannedStopSeconds(double v);
    void setProduced(int v);

    double runningSeconds() const;
    double plannedMinutes() const;
    double processingSeconds() const;
    double plannedStopMinutes() const;
    double unplannedStopSeconds() const;
    int produced() const;

    double availability() const;
    double performance() const;
    double oee() const;
    // Availability, performance and OEE in one walk of the machines below.
    OeeFigures figures() const;
    // "12.34%" texts of OEE, availability, performance and quality.
    const QString& percentText(int which) const;

private:
    // A group's sums over the machines below it, kept until one of them or
    // the group's children change: a view asks for every cell many times.
    struct Totals {
        OeeSums ran;          // machines that ran
        double running = 0;   // every machine
        double produced = 0;
        OeeSums all;          // every machine
    };
    const Totals& totals() const;
    void invalidate();

    mutable Totals m_totals;
    mutable bool m_totalsValid = false;
    mutable QString m_texts[4];
    mutable bool m_textsValid = false;

    QList<ZVTreeItem*> m_children;
    QMap<QString, ZVTreeItem*> m_childrenByName;
    ZVTreeItem* m_parent = nullptr;
    int m_row = -1;
    QString m_name;
    int m_childCount = 0;
    int m_kind = 0;
    double m_quality = 100.0;
    double m_runningSeconds = 0;
    double m_plannedMinutes = 0;
    double m_processingSeconds = 0;
    double m_plannedStopMinutes = 0;
    double m_unplannedStopSeconds = 0;
    int m_produced = 0;
    QColor m_color{Qt::white};
    QFont m_font;
};

} // namespace zvoee
