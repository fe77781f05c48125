// The pie dock: four gauges (OEE, availability, performance, quality) over
// all rows, 2 x 2 from 300 pixels high, one row below.
#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include "oeefigures.h"

class QGridLayout;

namespace zvoee {

class ZVOEEPieValueChart;

class ZVOEEPiePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEEPiePage(QWidget* parent = nullptr);
    ~ZVOEEPiePage() override;

    void setData(const QList<QVariant>& rows, double quality);
    void setValueFontSize(double size);
    void setTitleFontSize(double size);
    double valueFontSize() const;
    double titleFontSize() const;

    ZVOEEPieValueChart* chart(int i) const { return i >= 0 && i < 4 ? m_charts[i] : nullptr; }
    bool isOneRow() const { return m_oneRow; }
    OeeSums sums() const { return m_sums; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The gauges' captions follow a language switch.
    void changeEvent(QEvent* event) override;

private:
    void arrange(bool oneRow);
    void retranslate();

    QGridLayout* m_grid = nullptr;
    ZVOEEPieValueChart* m_charts[4] = {};
    bool m_oneRow = false;
    OeeSums m_sums;
    QList<QVariant> m_rows;
    double m_quality = 100.0;
};

} // namespace zvoee
