// DKChartViewItem: a chart of one series of integer values, shown as a
// horizontal bar chart, a vertical bar chart or a pie, with a title row and
// a paging row (hidden unless a caller shows it) below it. Callers build the
// series once from a list of values and then change bars, slices,
// categories and labels by index or by name. GUI thread only.
#ifndef DKCHARTVIEWITEM_H
#define DKCHARTVIEWITEM_H

#include <QColor>
#include <QMap>
#include <QVector>
#include <QWidget>

namespace QtCharts {
class QChart;
class QAbstractBarSeries;
class QBarCategoryAxis;
class QBarSet;
class QPieSeries;
class QPieSlice;
class QValueAxis;
} // namespace QtCharts
namespace Ui {
class DKChartViewItem;
}

class DKChartViewItem : public QWidget
{
    Q_OBJECT

public:
    enum ChartType { NoChart = 0, HorizontalBar = 1, VerticalBar = 2, TwoSlicePie = 3, NamedPie = 4 };

    explicit DKChartViewItem(QWidget* parent = nullptr);
    ~DKChartViewItem() override;

    void setChartType(int type);
    int chartType() const { return m_chartType; }
    int maxValue() const { return m_maxValue; }
    QtCharts::QChart* chart() const { return m_chart; }

    void setTitle(const QString& title);
    QString title() const;
    void setTitleVisible(bool visible);
    bool isTitleVisible() const;
    void setPageBtnVisible(bool visible);
    bool isPageBtnVisible() const;
    void setChartTitle(const QString& title);
    QString chartTitle() const;
    void setChartTitleFont(const QFont& font);
    void setChartMargins(const QMargins& margins);
    void setLegendVisible(bool visible);
    void setLegendAlignment(Qt::Alignment alignment);

    void setChartData(const QVector<int>& values);
    void resetChart();
    void clearValues();
    void setMaxValue(int max);

    // Bar types only.
    void addBarSet(const QVector<int>& values);
    void removeBarSet(int index);
    void resizeBarSet(int index, int count);
    void updateBarSet(int index, const QVector<int>& values);
    void setBarSetLabel(int index, const QString& label);
    QString barSetLabel(int index) const;
    int barCount() const;
    void setBarLabelsFormat(const QString& format);
    void setCategories(const QStringList& categories);
    QStringList categories() const;
    void setAxisLabelsAngle(Qt::Orientation orientation, int angle);

    // Pie types only (addPieSlice(s): the named pie only).
    void addPieSlice(int value, const QString& name);
    struct NewSlice {
        QString name;  // looked up by categoryIndex
        int value = 0;
        QString label; // shown in the legend (rich text)
        QColor colour;
    };
    // Appends the slices at once, each with its label and colour before it
    // reaches the chart: one legend update for the lot instead of one per
    // slice and per change.
    void addPieSlices(const QVector<NewSlice>& slices);
    void setPieSliceValue(int index, double value);
    // Empties the pie; the named pie keeps its slices as spare slots that
    // later names take over.
    void clearPieSlices();
    // Makes spare slots up to count slices (the named pie only): each new
    // slice costs a chart item and a legend entry, which callers can pay
    // in an idle turn instead of with a day's data.
    void reserveSlices(int count);
    QString pieSliceLabel(int index) const;
    int pieSliceCount() const;
    void setPieLabelsVisible(bool visible);
    void setPieLabelsPosition(int position, int index);

    // Both kinds.
    void setColor(const QColor& color, int index);
    QColor color(int index) const;
    double value(int setIndex, int valueIndex) const;
    void setCategory(int index, const QString& text);
    int categoryIndex(const QString& name) const;

    void setPageCount(int count);

    // maxValue after the doubling rule for one more value v: doubled until
    // it exceeds v, saturating at INT_MAX.
    static int grownMax(int maxValue, qint64 v);

signals:
    void sPageChanged(int page, DKChartViewItem* item);

public slots:
    void on_btnNext_clicked();
    void on_btnPrevious_clicked();
    void on_cbxPage_currentTextChanged(QString arg1);

protected:
    // The paging row follows the language; the caller's title stays. The
    // chart's texts follow the palette.
    void changeEvent(QEvent* event) override;

private:
    bool isBar() const { return m_chartType == HorizontalBar || m_chartType == VerticalBar; }
    bool isPie() const { return m_chartType == TwoSlicePie || m_chartType == NamedPie; }
    QtCharts::QAbstractBarSeries* barSeries() const;
    QtCharts::QPieSeries* pieSeries() const;
    QtCharts::QBarSet* barSet(int index) const;
    QtCharts::QValueAxis* valueAxis() const;
    QtCharts::QBarCategoryAxis* categoryAxis() const;
    QtCharts::QBarSet* newBarSet() const;
    QColor pageText() const;
    void addPlaceholderSlice(QtCharts::QPieSeries* series);
    // The next spare slot of the named pie with this label and value, or a
    // new slice appended.
    QtCharts::QPieSlice* takeSlot(QtCharts::QPieSeries* series, const QString& label, double value);
    void releaseSlices(QtCharts::QPieSeries* series);
    void syncMarkers(QtCharts::QPieSeries* series);

    Ui::DKChartViewItem* ui;
    QtCharts::QChart* m_chart;
    int m_chartType = NoChart;
    int m_maxValue = 1;
    QMap<QString, int> m_sliceIndexMap;
    int m_shownSlices = 0; // the named pie's slices in use; the rest are spare
};

#endif
