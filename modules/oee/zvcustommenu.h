// The white rounded pop-up menu with a soft painted shadow, the top level of
// the dashboard's context menu.
#pragma once

#include <QMenu>
#include <QPixmap>
#include <QString>

namespace zvoee {

class ZVCustomMenu : public QMenu
{
public:
    explicit ZVCustomMenu(QWidget* parent = nullptr);
    ~ZVCustomMenu() override;

    // The image stretched to w x h by its nine slices: corners cw x ch keep
    // their size, edges and centre are scaled.
    static QPixmap ninePatchPixmap(const QString& path, int cw, int ch, int w, int h);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_shadowWidth = 10;
    QString m_styleSheet;
};

} // namespace zvoee
