// ZVChartToolTips: a short text beside a data point of a chart (a date under
// a bar, a count above it). The label is tied to a point in axis values and
// to the series whose axes map it; after every change of the visible range
// its chart asks it to place itself again, and it hides while its point lies
// outside the axis range. Text only: no frame, no background.
#ifndef ZVCHARTTOOLTIPS_H
#define ZVCHARTTOOLTIPS_H

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QtCharts/QChart>

class ZVChartToolTips : public QGraphicsItem
{
public:
    explicit ZVChartToolTips(QtCharts::QChart* parent);
    ~ZVChartToolTips() override;

    // The font every label starts with.
    static QFont defaultFont();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setText(const QString& text);
    void setTextColor(const QColor& color);
    void setAnchor(QPointF point);
    void setSeries(QtCharts::QAbstractSeries* series);
    void setAngle(double angle);
    void setOffset(const QPointF& offset);
    void setVertical(bool vertical);
    void updateGeometry();

    QString text() const { return m_text; }
    QPointF anchor() const { return m_anchor; }
    QPointF offset() const { return m_offset; }
    QColor textColor() const { return m_textColor; }
    QRectF textRect() const { return m_textRect; }
    QRectF rect() const { return m_rect; }
    QtCharts::QAbstractSeries* series() const { return m_series; }

private:
    QString m_text;
    QRectF m_textRect;
    QRectF m_rect;
    QPointF m_anchor;
    QFont m_font;
    QColor m_textColor;
    QtCharts::QChart* m_chart;
    QtCharts::QAbstractSeries* m_series = nullptr;
    double m_angle = 0;
    QPointF m_offset;
    bool m_vertical = false;
};

#endif
