// The dashboard's dock: the lower part of the blue frame round its page,
// under a ZVOEEDockTitleBar. It swallows context-menu events; the main page
// sees them first through its event filter.
#pragma once

#include <QDockWidget>

namespace zvoee {

class ZVOEEDockTitleBar;

class ZVDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit ZVDockWidget(QWidget* parent = nullptr);
    ~ZVDockWidget() override;

    void setTitle(const QString& text);
    int titleFontSize() const;
    void setTitleFontSize(int size);
    ZVOEEDockTitleBar* titleBar() const { return m_titleBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZVOEEDockTitleBar* m_titleBar = nullptr;
};

} // namespace zvoee
