// ZVSVColorArea: the colour dialog's saturation-value square for one hue:
// white to the pure hue from left to right, darkening to black downwards,
// with a ring marking saturation and value. The gradients live in
// pixmaps (the value layer drawn once, the hue layer and the two together
// on each hue change), so a marker move repaints with one copy and a ring.
#ifndef ZVSVCOLORAREA_H
#define ZVSVCOLORAREA_H

#include <QPixmap>
#include <QWidget>

namespace zvplan {

class ZVSVColorArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVSVColorArea(QWidget* parent = nullptr);

    // The setters only store and repaint; setColor also reports.
    void setHue(int h);
    void setSaturation(int s);
    void setValue(int v);
    void setHsv(int h, int s, int v);
    void setColor(const QColor& c);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }
    const QPixmap& hueLayer() const { return m_hueLayer; }

signals:
    void sSVChanged(int h, int s, int v);

public slots:
    void hueChanged(int h);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(QMouseEvent* event);
    void drawHueLayer();

    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
    QPixmap m_hueLayer;
    QPixmap m_valueLayer;
    QPixmap m_square; // both layers together
};

} // namespace zvplan

#endif
