// DKSwitchBtn: the client's animated on/off switch: a track with a slider
// that slides to the other end when pressed or set, with an optional text on
// the free side, or, in the image style, one of two images.
#ifndef DKSWITCHBTN_H
#define DKSWITCHBTN_H

#include <QColor>
#include <QWidget>

class QTimer;

class DKSwitchBtn : public QWidget
{
    Q_OBJECT

public:
    enum ButtonStyle {
        ButtonStyleRect = 0,
        ButtonStyleCircleIn = 1,
        ButtonStyleCircleOut = 2,
        ButtonStyleImage = 3,
    };
    Q_ENUM(ButtonStyle)

    explicit DKSwitchBtn(QWidget* parent = nullptr);
    ~DKSwitchBtn() override;

    // The state: true means on.
    bool isChecked() const { return checked; }
    ButtonStyle buttonStyle() const { return m_buttonStyle; }
    // The slide's state, for tests and the gallery.
    int sliderX() const { return m_startX; }
    int sliderEndX() const { return m_endX; }
    int step() const { return m_step; }
    bool isSliding() const;
    // Ends any slide: the slider rests where the state and the current size
    // put it (for a still picture of the switch).
    void settle();

    // Where the slider rests when checked, for a style and a size. The image
    // style has none (-1: the end is left as it is).
    static int checkedEnd(ButtonStyle style, int width, int height, int space);
    // Pixels per tick for a width: a twentieth, at least 1 (a narrower
    // switch would otherwise never arrive).
    static int stepFor(int width);

    // The state, read directly by pages.
    bool checked = false;

signals:
    void checkedChanged(bool checked);

public slots:
    void updateValue();
    void setChecked(bool checked);
    void setButtonStyle(DKSwitchBtn::ButtonStyle buttonStyle);
    void setBgColor(const QColor& bgColorOff, const QColor& bgColorOn);
    void setSliderColor(const QColor& sliderColorOff, const QColor& sliderColorOn);
    void setTextColor(const QColor& textColorOff, const QColor& textColorOn);
    void setText(const QString& textOff, const QString& textOn);
    void setImage(const QString& imageOff, const QString& imageOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startSlide();
    void drawBackground(QPainter* painter);
    void drawSlider(QPainter* painter);
    void drawText(QPainter* painter);
    void drawImage(QPainter* painter);

    ButtonStyle m_buttonStyle = ButtonStyleCircleIn;
    QColor m_bgColorOff{255, 73, 73};
    QColor m_bgColorOn{19, 206, 102};
    QColor m_sliderColorOff = Qt::white;
    QColor m_sliderColorOn = Qt::white;
    QColor m_textColorOff{255, 255, 255};
    QColor m_textColorOn{10, 10, 10};
    QString m_textOff;
    QString m_textOn;
    QString m_imageOff;
    QString m_imageOn;
    int m_space = 2;
    int m_rectRadius = 5;
    int m_step = 0;
    int m_startX = 0;
    int m_endX = 0;
    QTimer* m_timer = nullptr;
};

#endif
