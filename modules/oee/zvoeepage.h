// The dashboard's top window: a painted title band with the title and a
// live clock over the main page of four docks. It keeps the three title
// settings, runs the two title font-size dialogs and full screen, and relays
// the main page's requests for the host.
#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace zvoee {

class ZVOEEMainPage;

class ZVOEEPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVOEEPage(QWidget* parent = nullptr);
    ~ZVOEEPage() override;

    void initDataSave(const QList<QVariant>& values);
    void updateData();
    void queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
        const QList<QVariant>& history);
    void updatePlanOutStopItems(const QStringList& names);

    ZVOEEMainPage* mainPage() const { return m_mainPage; }
    double topTitleFontSize() const { return m_topTitleFontSize; }
    double dateTimeFontSize() const { return m_dateTimeFontSize; }
    int dateTimeLocPos() const { return m_dateTimeLocPos; }
    double titleHeight() const { return m_titleHeight; }
    QRect clockRect(double textWidth, double textHeight) const;
    // What a clock tick repaints: the title band, and the clock where it
    // reaches below it.
    QRect clockBand() const;

    // Band height for a window height: 126 up to 1259 pixels, a tenth above.
    static double titleHeightFor(int windowHeight);

    // Reactions to the main page's menu, callable without it.
    void changeTitleFontSize(const QString& title);
    void changeDateTimeFontSize(const QString& title);
    void changeDateTimeLocPos(int pos);
    void toggleFullScreen();

Q_SIGNALS:
    void sTablePageShow();
    void sSettingPageShow();
    void sPlanShutSettingPageShow();
    void sPlanWorkTimeSettingPageShow();
    void sQueryDateOEEData(QDate beginDate, QDate endDate, int type);
    void sSaveKeyAttr(QString key, QString attr);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool askFontSize(const QString& title, double* size);

    ZVOEEMainPage* m_mainPage = nullptr;
    Qt::WindowFlags m_savedFlags;
    QColor m_bandColor{0, 7, 62};
    QColor m_middleColor{30, 55, 155};
    QPixmap m_banner;
    double m_topTitleFontSize = 35.0;
    double m_dateTimeFontSize = 18.0;
    QString m_clockFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    int m_dateTimeLocPos = 0;
    int m_clockTimerId = 0;
    double m_titleHeight = 126.0;
};

} // namespace zvoee
