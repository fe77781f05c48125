// One painted ring gauge: a background disc, a ring segment for the value
// and the value and title texts, all scaled with the gauge.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zvoee {

class ZVOEEPieValueChart : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEEPieValueChart(QWidget* parent = nullptr);
    ~ZVOEEPieValueChart() override;

    void setValue(double value);
    void setTitle(const QString& title);
    void setBackground(const QPixmap& background);
    void setArcColor(const QColor& color);
    void setTitleFontSize(double size);
    void setValueFontSize(double size);

    double value() const { return m_value; }
    QString title() const { return m_title; }
    QColor arcColor() const { return m_arcColor; }
    double titleFontSize() const { return m_titleFontSize; }
    double valueFontSize() const { return m_valueFontSize; }
    QString valueText() const;

    // The value's share of a full turn in whole degrees (truncated); 0 draws
    // no segment. The segment starts at 88 degrees and sweeps 4 - angle, so
    // a full turn leaves a gap of 4 degrees at the top.
    static int angleFor(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    bool m_percentText = true;
    QColor m_arcColor;
    QColor m_textColor{255, 255, 255};
    int m_precision = 1;
    double m_value = 63.0;
    QPixmap m_background;
    QString m_title;
    double m_titleFontSize = 20.0;
    double m_valueFontSize = 24.0;
};

} // namespace zvoee
