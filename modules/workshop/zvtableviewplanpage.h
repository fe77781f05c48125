// The plan-order window "计划订单数据": the day's plan orders grouped by up
// to three of order plan, file and machine, a date selector that asks the
// host for another day, a query line that filters one group column, and
// add, edit and delete requests prepared in the plan-order dialog. The
// page never changes its rows on its own request: they come back from the
// host. Runs on the GUI thread.
#pragma once

#include <QDate>
#include <QHash>
#include <QMap>
#include <QVariantList>
#include <QWidget>

#include "zvtableplanmodel.h"
#include "zvtablesortproxymodel.h"
#include "zvtabletooltipwidget.h"

class QComboBox;

namespace zvworkshop {

class Ui_ZVTableViewPlanPage;

class ZVTableViewPlanPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVTableViewPlanPage(QWidget* parent = nullptr);
    ~ZVTableViewPlanPage() override;

    void setData(const QVariantList& macInfo, const QVariantList& planRows, bool planFilterCheck, int planCheckOrder,
                 int planFilter);
    void queryDatePlan(const QString& date, const QVariantList& planRows);
    void updateMacProcess(const QString& uuid, const QVariantList& values);
    void renameMachine(const QString& uuid, const QString& macName);
    void removeMachine(const QString& uuid);
    void clearTable();

    void addPlanRow(const QString& date, const QVariant& row);
    void editPlanRows(const QString& date, const QString& oldPlanName, const QString& newPlanName,
                      const QString& oldFileName, const QString& newFileName, const QVariantList& rows);
    void deletePlanRows(const QString& date, const QString& planName);

    // Applies an order code to the group boxes and grouping combo boxes;
    // false for a code outside the table (nothing changes then).
    bool applyOrderCode(int code);
    QString shownDate() const;
    // Each column's width: the view's width less its row header and a
    // scroll bar, shared equally, less one.
    static int columnWidthFor(int viewWidth, int headerWidth, int scrollBarWidth, int columns);

    const Ui_ZVTableViewPlanPage* form() const { return m_ui; }
    ZVTablePlanModel* planModel() { return &m_planModel; }
    ZVTableSortProxyModel* proxyModel() { return &m_proxyModel; }
    ZVTableTooltipWidget* hint() { return &m_tooltip; }
    QStringList macUuids() const { return m_macUuids; }
    QMap<QString, QString> macNames() const { return m_macNames; }
    bool comboShown(QComboBox* combo) const { return m_comboVisible.value(combo, false); }

    // What the main page handed in, for its tests.
    int setDataCalls() const { return m_setDataCalls; }
    QList<int> settings() const { return m_settings; }

signals:
    void sQueryDatePlan(QDate date);
    void sAddDatePlan(QString date, QString planName, QString fileName, QMap<QString, int> mapMacCount,
                      int notifyNum);
    void sEditDatePlan(QString date, QString oldPlanName, QString newPlanName, QString oldFileName,
                       QString fileName, QMap<QString, int> mapMacCount, int notifyNum);
    void sDelDatePlan(QString date, QString planName);
    void sSaveKeyAttr(QString key, QString attr);

public slots:
    void on_btnQuery_clicked();
    void on_btnExport_clicked();
    void on_comboBox_idx1_currentTextChanged(const QString& arg1);
    void on_comboBox_idx2_currentTextChanged(const QString& arg1);
    void updateTableColumnHeader();
    void on_btnAdd_clicked();
    void on_btnEdit_clicked();
    bool messageBoxAndResult(const QString& title, const QString& content, const QString& btn1, const QString& btn2);
    bool messageBoxAndResult(const QString& title, const QString& content, const QString& btn1);
    void on_pushButton_clicked();
    void on_btnDel_clicked();
    void on_pushButton_prev_clicked();
    void on_pushButton_next_clicked();

    // Every text in the language now installed; the grouping, the filter
    // and the rows stay.
    void retranslate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList allGroups() const;
    QComboBox* groupCombo(int k) const;
    void setComboShown(QComboBox* combo, bool shown);
    QStringList shownGroupColumns(int upTo = 3) const;
    void regroup(bool rerun);
    void resizeColumns();
    void reloadRows(const QVariantList& rows);
    // The display row under the selection, mapped through the proxy; empty
    // without a selection.
    QVariantList selectedDisplayRow(bool* selected) const;
    static QString orderKey(const QString& date, const QString& planName, const QString& fileName);
    void rememberNotify(const QVariantList& planRows);

    Ui_ZVTableViewPlanPage* m_ui;
    ZVTableSortProxyModel m_proxyModel;
    ZVTablePlanModel m_planModel;
    QMap<QComboBox*, bool> m_comboVisible;
    ZVTableTooltipWidget m_tooltip;
    QStringList m_macUuids;
    QMap<QString, QString> m_macNames;
    QString m_dateFormat;
    // Notify marks by date, order and file (the rows an edit changes), from
    // the rows that carried one and from this page's own requests: the rows
    // of a date query come without them, and an edit must send the mark
    // back unchanged.
    QHash<QString, int> m_knownNotify;

    int m_setDataCalls = 0;
    QList<int> m_settings;
};

} // namespace zvworkshop
