// ZVAlphaArea: a strip for picking an opacity, transparent to opaque in its
// base colour, with a triangle marking the alpha. The colour dialog builds
// it with its form and keeps it hidden.
#ifndef ZVALPHAAREA_H
#define ZVALPHAAREA_H

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace zvplan {

class ZVAlphaArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVAlphaArea(QWidget* parent = nullptr);

    void setAlpha(int alpha);
    int alpha() const { return m_alpha; }

signals:
    void sAlphaChanged(int alpha);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(QMouseEvent* event);

    QPixmap m_strip;
    int m_alpha = 0;
    QColor m_baseColor;
};

} // namespace zvplan

#endif
