// ZVHColorArea: the colour dialog's hue strip, red at the bottom through
// the hues to red at the top, with a black triangle marking the hue. Every
// press and drag step reports the hue under the pointer, 0 to 360.
#ifndef ZVHCOLORAREA_H
#define ZVHCOLORAREA_H

#include <QPixmap>
#include <QWidget>

namespace zvplan {

class ZVHColorArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVHColorArea(QWidget* parent = nullptr);

    // Moves the marker; reports nothing.
    void setHue(int h);
    int hue() const { return m_hue; }
    double hueFraction() const { return m_fraction; }

signals:
    void sHueChanged(int h);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(QMouseEvent* event);

    QPixmap m_strip;
    double m_fraction = 0.0;
    int m_hue = 0;
};

} // namespace zvplan

#endif
