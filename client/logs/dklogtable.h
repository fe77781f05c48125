// DKLogTable: the older log query page, page 1 of the log page. For now a
// placeholder with the page's interface: the current machine, the switch
// back to the query page, and the queries it is asked for.
#ifndef DKLOGTABLE_H
#define DKLOGTABLE_H

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

class DKLogTable : public QWidget
{
    Q_OBJECT

public:
    explicit DKLogTable(QWidget* parent = nullptr);
    ~DKLogTable() override;

    void queryLogs(const QStringList& uuids);
    void clearTables();
    void retranslate(int lang);

    QString currentMac;
    int queryCount() const { return m_queryCount; }

signals:
    void sSwitchPage(int page);

public slots:
    void on_btn_querySingle_clicked();

private:
    QLabel* m_label;
    QPushButton* m_switch;
    int m_queryCount = 0;
};

#endif
