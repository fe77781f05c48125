// Per level-1 group one stacked bar in hours: running, planned stop and
// unplanned stop time, on a scale of 24 hours per machine of the largest
// group. In history mode the chosen period is written under the legend.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace zvoee {

class ZVOEETimeBarChart : public QWidget
{
    Q_OBJECT

public:
    struct Group {
        QString name;
        // Summed over the group's machines: a month of a large workshop
        // runs past the range of an int.
        qint64 runningSeconds = 0;
        double plannedStopMinutes = 0.0;
        double unplannedStopSeconds = 0.0;
    };

    explicit ZVOEETimeBarChart(QWidget* parent = nullptr);
    ~ZVOEETimeBarChart() override;

    void setData(const QList<QVariant>& rows);
    void setLegendFontSize(double size);
    void setTitleFontSize(double size);
    double legendFontSize() const { return m_legendFontSize; }
    double titleFontSize() const { return m_titleFontSize; }
    void setPeriod(bool historyMode, const QString& begin, const QString& end);
    bool isPeriodShown() const { return m_historyMode; }
    QString periodText() const;

    const QList<Group>& groups() const { return m_groups; }
    int maxMachines() const { return m_maxMachines; }
    // The six scale labels, top down.
    QStringList scaleLabels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_legendFontSize = 9.0;
    double m_titleFontSize = 15.0;
    int m_horizontalMargin = 20;
    int m_verticalMargin = 10;
    int m_labelLeft = 20;
    int m_legendSpacing = 5;
    QColor m_runColor{50, 203, 119};
    QColor m_plannedStopColor{225, 155, 25};
    QColor m_unplannedStopColor{213, 30, 34};
    double m_labelWidth = 0.0;
    double m_unit = 0.0;
    int m_maxMachines = 1;
    QList<Group> m_groups;
    QList<QVariant> m_rows;
    bool m_historyMode = false;
    QString m_periodBegin;
    QString m_periodEnd;
};

} // namespace zvoee
