// Stand-in for the plan-order page "计划订单数据" until its own page lands:
// a window with the day's plan rows grouped by order, file and machine; it
// keeps what the main page hands it and carries the page's request signals.
#pragma once

#include <QDate>
#include <QMap>
#include <QVariantList>
#include <QWidget>

class QTableView;

namespace zvworkshop {

class ZVTablePlanModel;
class ZVTableSortProxyModel;

class ZVTableViewPlanPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTableViewPlanPage(QWidget* parent = nullptr);

    void setData(const QVariantList& macInfo, const QVariantList& planRows, bool planFilterCheck, int planCheckOrder,
                 int planFilter);
    void queryDatePlan(const QString& date, const QVariantList& planRows);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void renameMachine(const QString& uuid, const QString& macName);

    // What the main page handed in, for tests.
    int setDataCalls() const { return m_setDataCalls; }
    QVariantList planRows() const { return m_planRows; }
    QVariantList macInfo() const { return m_macInfo; }
    QList<int> settings() const { return m_settings; }
    QList<QPair<QString, QVariantList>> queries() const { return m_queries; }
    QList<QPair<QString, QVariantList>> reports() const { return m_reports; }
    QMap<QString, QString> macNames() const { return m_macNames; }
    QList<QPair<QString, QString>> renames() const { return m_renames; }

signals:
    void sQueryDatePlan(QDate date);
    void sAddDatePlan(QString date, QString planName, QString fileName, QMap<QString, int> mapMacCount,
                      int notifyNum);
    void sEditDatePlan(QString date, QString oldPlanName, QString newPlanName, QString oldFileName,
                       QString fileName, QMap<QString, int> mapMacCount, int notifyNum);
    void sDelDatePlan(QString date, QString planName);
    void sSaveKeyAttr(QString key, QString attr);

private:
    int m_setDataCalls = 0;
    QVariantList m_planRows;
    QVariantList m_macInfo;
    QList<int> m_settings;
    QList<QPair<QString, QVariantList>> m_queries;
    QList<QPair<QString, QVariantList>> m_reports;
    QMap<QString, QString> m_macNames;
    QList<QPair<QString, QString>> m_renames;
    QString m_date;
    ZVTablePlanModel* m_model;
    ZVTableSortProxyModel* m_proxy;
    QTableView* m_view;
};

} // namespace zvworkshop
