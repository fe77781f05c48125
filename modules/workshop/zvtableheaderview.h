// The column header of the machine table: each section a filled box
// between two 5-px dark strips.
#pragma once

#include <QHeaderView>

namespace zvworkshop {

class ZVTableHeaderView : public QHeaderView
{
public:
    ZVTableHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setFontSize(double size);
    double fontSize() const { return m_fontSize; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    double m_fontSize = 12.0;
    QColor m_sectionColor = QColor(11, 70, 130);
};

} // namespace zvworkshop
