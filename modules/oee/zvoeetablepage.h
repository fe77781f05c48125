// The table dock's page: a period label (shown in history mode), the
// machine tree and the value bar chart, fed from the same rows.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zvoee {

class ZVOEEValueBarChart;
class ZVTreeViewWidget;

class ZVOEETablePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEETablePage(QWidget* parent = nullptr);
    ~ZVOEETablePage() override;

    void setData(const QList<QVariant>& rows, double quality);
    void setPeriod(bool show, const QString& begin, const QString& end);
    // Whether the page shows a chosen period. Its own flag, not the label's
    // visibility: a hidden window or dock must not let a live answer
    // overwrite the period.
    bool isPeriodShown() const { return m_periodShown; }

    void setHeaderFontSize(double size);
    double headerFontSize() const;
    void setDataFontSize(double size);
    double dataFontSize() const;
    void setLegendFontSize(double size);
    double legendFontSize() const;
    void setTitleFontSize(double size);
    double titleFontSize() const;

    QLabel* label() const { return m_label; }
    ZVTreeViewWidget* treeWidget() const { return m_table; }
    ZVOEEValueBarChart* barChart() const { return m_barChart; }

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    ZVTreeViewWidget* m_table = nullptr;
    ZVOEEValueBarChart* m_barChart = nullptr;
    bool m_periodShown = false;
};

} // namespace zvoee
