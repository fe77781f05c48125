// ZVQueryPage: the log query page: the date range (whole days or to the
// minute), one query for the selected machine or for machines picked in the
// selection dialog, the four log tabs that keep the replies carrying the
// query's stamp, and the page's saved values. Queries go out only while the
// dispatcher has a connection; the busy dialog waits for the query's end.
#ifndef ZVQUERYPAGE_H
#define ZVQUERYPAGE_H

#include <QStringList>
#include <QVariantList>
#include <QWidget>

namespace Ui {
class ZVQueryPage;
}
class ZVQueryProcessPage;
class ZVQueryRuntimePage;
class ZVQueryAbnormalPage;
class ZVQueryAlarmPage;
class QTabWidget;
class ZVDateTimeEdit;
class QCheckBox;

class ZVQueryPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVQueryPage(QWidget* parent = nullptr);
    ~ZVQueryPage() override;

    void queryLogs(const QStringList& uuids);
    void queryCurrentMac();
    void queryMultiMacs();
    void clearPages();
    void retranslate();
    void loadLogPageCfg2Result(const QVariantList& values);
    void dateTimeModeClicked();
    void setToday();

    // The range a query would carry now ("yyyy-MM-dd HH:mm:ss").
    QString beginText() const;
    QString endText() const;

    QString currentMac;
    QString exportPath;
    QString timeStamp;

    ZVQueryProcessPage* processTab() const;
    ZVQueryRuntimePage* runtimeTab() const;
    ZVQueryAbnormalPage* abnormalTab() const;
    ZVQueryAlarmPage* alarmTab() const;
    QTabWidget* tabWidget() const;
    ZVDateTimeEdit* beginEdit() const;
    ZVDateTimeEdit* endEdit() const;
    QCheckBox* dateTimeBox() const;

    // The clock the page reads for "today" and the date-time mode; a test
    // pins it (an empty function restores the system clock).
    static void setClock(std::function<QDateTime()> clock);

signals:
    void sSwitchPage(int page);

public slots:
    void dateTimeChanged(const QString& text);
    void queryLogsResult(const QString& timeStamp);
    void on_btn_export_clicked();
    void on_btn_oldVersion_clicked();

private:
    Ui::ZVQueryPage* ui;
};

#endif
