// ZVMacPanelPage: every machine the dispatcher knows as a tile in a grid,
// under six counters and today's date. It reads the dispatcher's machine
// table model; all panels refresh from one shared 500 ms timer, so what the
// dispatcher writes reaches the screen with the next tick. GUI thread only.
#ifndef ZVMACPANELPAGE_H
#define ZVMACPANELPAGE_H

#include <QWidget>

class DKTableItemModel;
class DKTablePanelItemDelegate;
class QTimer;
namespace Ui {
class ZVMacPanelPage;
}

class ZVMacPanelPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVMacPanelPage(QWidget* parent = nullptr);
    ~ZVMacPanelPage() override;

    void retranslate();
    void hidePanel();

    // The timer every panel ticks on; made by the first panel.
    static QTimer* sharedTimer();

    static constexpr int CellWidth = 200;
    static constexpr int CellHeight = 220;

public slots:
    void updateMacStateText();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyCellSizes();

    Ui::ZVMacPanelPage* ui;
    DKTablePanelItemDelegate* m_delegate;
    DKTableItemModel* m_model = nullptr;
};

#endif
