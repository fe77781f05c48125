// ZVFramelessDialog: the QDialog twin of ZVFramelessWidget (same moving,
// resizing, maximising and painting), for frameless dialogs.
#ifndef ZVFRAMELESSDIALOG_H
#define ZVFRAMELESSDIALOG_H

#include <QDialog>

#include "zvframelesscore.h"

class QPushButton;

// A subclass that overrides one of the event handlers has to call this class's version, or the
// core misses that event; a lost release, for example, would leave a drag active.
class ZVFramelessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZVFramelessDialog(QWidget* parent = nullptr);
    ~ZVFramelessDialog() override;

    void setTitleBarButtons(QWidget* titleBar, QPushButton* close, QPushButton* maximize, QPushButton* minimize);
    void setResizable(bool resizable);
    void setLogoVisible(bool visible);
    // Read-only view of the core's state; changes go through the setters above.
    const ZVFramelessCore& frameless() const { return m_core; }

signals:
    void sClose();

public slots:
    // Same toggle as the maximise button, and usable without one.
    void onClickMaxRestore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Held by value because it keeps a pointer to this dialog and must not outlive it.
    ZVFramelessCore m_core;
};

#endif
