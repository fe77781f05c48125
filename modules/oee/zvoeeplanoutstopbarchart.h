// Unplanned stop minutes per reason in two periods, mirrored about a band:
// the current entries grow up, the history entries grow down; one group of
// bars per entry, one bar per shown reason.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

namespace zvoee {

class ZVOEEPlanOutStopBarChart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEEPlanOutStopBarChart(QWidget* parent = nullptr);
    ~ZVOEEPlanOutStopBarChart() override;

    void setItems(const QStringList& names);
    // A live answer: in history mode the lower half keeps the chosen period.
    void setData(const QList<QVariant>& current, const QList<QVariant>& history);
    // The answer to this chart's own query (a chosen period or the restore):
    // both halves are replaced, in history mode too, or the chosen period
    // could never be shown.
    void setQueriedData(const QList<QVariant>& current, const QList<QVariant>& history);
    void setPeriod(bool historyMode, const QString& begin, const QString& end);
    bool isPeriodShown() const { return m_historyMode; }
    void setLegendFontSize(double size);
    void setTitleFontSize(double size);
    void setTipsValueFontSize(double size);
    double legendFontSize() const { return m_legendFontSize; }
    double titleFontSize() const { return m_titleFontSize; }
    double tipsValueFontSize() const { return m_tipsValueFontSize; }

    QStringList items() const { return m_items; }
    const QList<QVariant>& current() const { return m_current; }
    const QList<QVariant>& history() const { return m_history; }
    // The items without single blanks, in order.
    QStringList shownItems() const;
    // Colour of the k-th shown reason; past the table the colours repeat.
    QColor colorOf(int k) const;
    // Items per legend row: one row up to five reasons, else n/2 and the rest.
    QList<int> legendRows() const;
    QString lowerLabel() const;
    // Bar height of v seconds against the largest value of its half; a
    // largest value of 0, and a value not above 0, give 0.
    static double barHeight(double seconds, double largest, int barSpace);
    // Text written at a bar: minutes with two decimals.
    static QString valueText(double seconds);

    // A bar as drawn at a size, with the figure written at it.
    struct Bar {
        QRectF rect;
        int reason = 0; // among the shown items: picks the colour
        QString figure;
        QRectF figureBox; // empty where the figure is left out
    };
    // Today's bars, then the other period's. Figures are written in the
    // figure font, made smaller where they are wider than the bars are
    // apart; one that would still cover a figure to its left is left out.
    QVector<Bar> bars(const QSize& size) const;
    QFont figureFont(const QSize& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Where the frame and the bars go at a size.
    struct Geometry {
        int top, halfH, band, labelX, hT, space;
        double bandF, groupW, barW;
    };
    Geometry geometryOf(const QSize& size) const;

    double m_legendFontSize = 9.0;
    double m_titleFontSize = 16.0;
    double m_tipsValueFontSize = 9.0;
    static QStringList defaultItems();

    QStringList m_items;
    bool m_itemsGiven = false; // the host's names replaced the built-in ones
    int m_rightMargin = 20;
    int m_legendTop = 10;
    int m_axisLeft = 20;
    int m_bottomMargin = 20;
    int m_spacing = 5;
    QList<QColor> m_colors;
    QColor m_bandColor{42, 59, 111};
    QList<QVariant> m_current;
    QList<QVariant> m_history;
    bool m_historyMode = false;
    QString m_periodBegin;
    QString m_periodEnd;
};

} // namespace zvoee
