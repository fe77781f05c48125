// The main window's background picture, stretched over the widget.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace Ui {
class ZVBackgroundWidget;
}

class ZVBackgroundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZVBackgroundWidget(QWidget* parent = nullptr);
    ~ZVBackgroundWidget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::ZVBackgroundWidget* ui;
    QPixmap m_picture;
};
