// Counts of online, working, abnormal and offline machines, one row of four
// icons, or a 2 x 2 grid once the page is 300 px or taller.
#pragma once

#include <QWidget>

class QGridLayout;

namespace zvworkshop {

class ZVItemPixmapText;

class ZVMacStatePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVMacStatePage(QWidget* parent = nullptr);

    void setOnlineCount(int count);
    void setWorkCount(int count);
    void setAbnormalCount(int count);
    void setOfflineCount(int count);

    bool isSingleRow() const { return m_singleRow; }
    ZVItemPixmapText* onlineItem() const { return m_online; }
    ZVItemPixmapText* workItem() const { return m_work; }
    ZVItemPixmapText* abnormalItem() const { return m_abnormal; }
    ZVItemPixmapText* offlineItem() const { return m_offline; }
    // Room for the icons at their own size over their counts; the page
    // gives way to the charts beside it on a short screen.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeItems(bool singleRow);
    void fitTextSize();
    // The labels in the language now installed, with the counts they show.
    void retranslate();

    ZVItemPixmapText* m_online = nullptr;
    ZVItemPixmapText* m_work = nullptr;
    ZVItemPixmapText* m_abnormal = nullptr;
    ZVItemPixmapText* m_offline = nullptr;
    int m_counts[4] = {0, 0, 0, 0}; // online, working, abnormal, offline
    bool m_singleRow = true;
    QGridLayout* m_layout = nullptr;
};

} // namespace zvworkshop
