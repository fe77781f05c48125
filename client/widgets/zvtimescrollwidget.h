// ZVTimeScrollWidget: a number wheel showing five numbers of a range around
// its value; dragged or turned with the mouse wheel it steps through the
// range and snaps to whole steps on release. The calendar and time pop-ups
// use two of them, for hours and minutes.
#ifndef ZVTIMESCROLLWIDGET_H
#define ZVTIMESCROLLWIDGET_H

#include <QWidget>

class QLabel;

class ZVTimeScrollWidget : public QWidget
{
    Q_OBJECT

public:
    // The state that the painting steps: value, drag offset, press position.
    struct Motion {
        int value;
        int offset;
        int pressY;
    };
    // One step of a pending move of at least a whole item height h: the
    // value goes one step down (offset >= h) or up (offset <= -h) within
    // min..max and the offset and press position follow. True when a step
    // was taken (another one may follow). At either end of the range the
    // offset is then dropped.
    static bool stepMotion(Motion* motion, int h, int min, int max, int step);
    // The snapped offset on release: a whole item once the drag passed half.
    static int snapOffset(int offset, int h, int half);

    explicit ZVTimeScrollWidget(QWidget* parent = nullptr);

    void setRange(int min, int max);
    void setValue(int value);
    int value() const { return m_value; }
    int offset() const { return m_offset; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // Item height: the widget's height divided by the number of items.
    int itemHeight() const { return height() / m_count; }
    // Drawing text of a value: two digits up to 9.
    static QString valueText(int value);

signals:
    void sValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawNumber(QPainter& painter, int value, int offset, int pointSize);

    int m_value = 0;
    int m_offset = 0;
    int m_max = 0;
    int m_min = 0;
    int m_pressY = 0;
    int m_count = 5;
    int m_step = 1;
    int m_wheelRest = 0; // angle delta short of a whole notch
};

// Sizes the label over a wheel ("小时", "分钟", or their translation) to its
// text in the font it shows, which the pop-ups' style sheet sets: a fixed
// width cut the text by a few pixels in some fonts, and a translation by
// more. Never narrower than the 30 px the pop-ups are laid out for.
void fitWheelCaption(QLabel* caption);

#endif
