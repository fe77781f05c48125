// ZVBasicColorItem: one 25 x 25 colour swatch, framed in white while the
// pointer is over it, reporting its colour on any button press. The colour
// is shown opaque but reported as stored, alpha included.
#ifndef ZVBASICCOLORITEM_H
#define ZVBASICCOLORITEM_H

#include <QColor>
#include <QLabel>

namespace zvplan {

class ZVBasicColorItem : public QLabel
{
    Q_OBJECT

public:
    explicit ZVBasicColorItem(QWidget* parent = nullptr);
    ZVBasicColorItem(const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& c);
    QColor color() const { return m_color; }
    bool hovered() const { return m_hovered; }

signals:
    void sItemClicked(QColor color);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovered = false;
    QColor m_color;
    int m_size = 25;
};

} // namespace zvplan

#endif
