// ZVFramelessWidget: base of the client's frameless top-level windows (the
// calendar and time pop-ups derive from it). Moves by a title bar, resizes
// at its borders, maximises and restores, wires close, maximise and minimise
// buttons, and paints a translucent gradient cut to a rounded shape.
#ifndef ZVFRAMELESSWIDGET_H
#define ZVFRAMELESSWIDGET_H

#include <QWidget>

#include "zvframelesscore.h"

class QPushButton;

class ZVFramelessWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZVFramelessWidget(QWidget* parent = nullptr);
    ~ZVFramelessWidget() override;

    void setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize, QPushButton* minimize);
    void setCloudSyncButton(QPushButton* button);
    void setResizable(bool resizable);
    void setLogoVisible(bool visible);
    const ZVFramelessCore& frameless() const { return m_core; }

public slots:
    void onClickMaxRestore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void closeWindow();

private:
    ZVFramelessCore m_core;
};

#endif
