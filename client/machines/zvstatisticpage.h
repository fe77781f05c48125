// ZVStatisticPage: the statistics window (统计面板). For now a placeholder
// window with the page's interface.
#ifndef ZVSTATISTICPAGE_H
#define ZVSTATISTICPAGE_H

#include <QWidget>

class QLabel;

class ZVStatisticPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVStatisticPage(QWidget* parent = nullptr);

    void hidePanel();
    void retranslate();

private:
    QLabel* m_panel;
};

#endif
