// ZVStatisticPage: the statistics window (设备统计面板), a top-level window
// holding one machine state panel. The work area makes it on demand and
// deletes it at logout; closing it only hides it.
#ifndef ZVSTATISTICPAGE_H
#define ZVSTATISTICPAGE_H

#include <QWidget>

class ZVMacPanelPage;
namespace Ui {
class ZVStatisticPage;
}

class ZVStatisticPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVStatisticPage(QWidget* parent = nullptr);
    ~ZVStatisticPage() override;

    // The panel's texts and the window's title.
    void retranslate();
    void hidePanel();

    ZVMacPanelPage* panel() const;

private:
    Ui::ZVStatisticPage* ui;
};

#endif
