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

#include <functional>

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
class ZVQueryExportSelectDlg;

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

    // The export's default file name, from the begin and end dates:
    // 日志数据 2024年3月5日 - 2024年3月15日.
    QString defaultExportName() const;
    ZVQueryExportSelectDlg* exportSelectDlg() const { return m_exportSelectDlg; }
    // Writes one sheet per name, in order, into a new workbook and saves it
    // under fileName (replacing a file only once the new one is complete).
    // tables[i] fills the table of names[i] (widths, headers, rows, merged
    // cells); an empty table leaves its sheet empty. Any thread. False, with
    // the reason in *error, when the workbook could not be saved.
    static bool exportTabs(const QStringList& names, const QList<std::function<void(QVariantList&)>>& tables,
                           const QString& fileName, QString* error = nullptr);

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
    std::function<void(QVariantList&)> exportTaskOf(int tab) const;
    // The page's and the tabs' stamp: answers carrying another are dropped.
    void setStamp(const QString& stamp);

    Ui::ZVQueryPage* ui;
    ZVQueryExportSelectDlg* m_exportSelectDlg = nullptr;
    QStringList m_queriedUuids; // the machines of the last query sent
};

#endif
