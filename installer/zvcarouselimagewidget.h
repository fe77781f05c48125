// Pictures that dissolve into one another every three seconds, with a row
// of selector buttons at the bottom.
#pragma once

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QPropertyAnimation;
class QPushButton;

namespace Ui {
class ZVCarouselImageWidget;
}

class ZVCarouselImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZVCarouselImageWidget(QWidget* parent = nullptr);
    ~ZVCarouselImageWidget() override;

    int currentIndex() const { return m_index; }

public slots:
    void onImageChangeTimeout();
    void onImageSwitchButtonClicked(int buttonId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::ZVCarouselImageWidget* ui;
    QStringList m_images;
    QTimer m_timer;
    int m_index = 0;
    QPixmap m_outgoing;
    QPixmap m_incoming;
    QPixmap m_spare;
    QPropertyAnimation* m_fade = nullptr;
    QList<QPushButton*> m_buttons;
};
