// A dashboard panel: a frameless, translucent dock that draws the lower
// half of its rounded outline; its title bar draws the upper half.
#pragma once

#include <QDockWidget>

namespace zvworkshop {

class ZVDockTitleBar;

class ZVDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit ZVDockWidget(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    ZVDockTitleBar* titleBar() const { return m_titleBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor m_fillColor = Qt::transparent;
    ZVDockTitleBar* m_titleBar = nullptr;
};

} // namespace zvworkshop
