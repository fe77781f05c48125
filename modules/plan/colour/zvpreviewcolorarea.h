// ZVPreviewColorArea: the colour dialog's comparison field, the current
// colour left and the new one right. It sits in the chain from the square
// to the dialog's fields: svChanged recolours the right half and passes
// the triple on.
#ifndef ZVPREVIEWCOLORAREA_H
#define ZVPREVIEWCOLORAREA_H

#include <QColor>
#include <QWidget>

namespace zvplan {

class ZVPreviewColorArea : public QWidget
{
    Q_OBJECT

public:
    explicit ZVPreviewColorArea(QWidget* parent = nullptr);

    void setCurColor(const QColor& c);
    void setNewColor(const QColor& c);
    QColor curColor() const { return m_curColor; }
    QColor newColor() const { return m_newColor; }

signals:
    void sSvChanged(int h, int s, int v);

public slots:
    void svChanged(int h, int s, int v);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_curColor = Qt::black;
    QColor m_newColor = Qt::black;
};

} // namespace zvplan

#endif
