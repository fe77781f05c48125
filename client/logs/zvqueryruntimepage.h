// ZVQueryRuntimePage: the run-time tab ("运行记录"): power-on periods, one
// row each or merged per date and machine, date or machine first, with
// optional processing and abnormal durations and a device filter. The
// choices are one saved value, "QryLogs2Runtime" (five bits).
#ifndef ZVQUERYRUNTIMEPAGE_H
#define ZVQUERYRUNTIMEPAGE_H

#include <QVariantList>
#include <QWidget>

#include <functional>

#include "dealtypes.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogruntimemodel.h"

class QTableView;

namespace Ui {
class ZVQueryRuntimePage;
}

class ZVQueryRuntimePage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVQueryRuntimePage(QWidget* parent = nullptr);
    ~ZVQueryRuntimePage() override;

    void setTimeStamp(const QString& timeStamp) { m_timeStamp = timeStamp; }
    QString timeStamp() const { return m_timeStamp; }
    void clear();
    void refresh(const QString& timeStamp);
    void applyCfg(int value);
    void saveCfg();
    int optionValue() const;
    QVariantList exportData();
    // The snapshot (taken here, on the GUI thread) and the table's build
    // from it (any thread).
    std::function<void(QVariantList&)> exportTask() const;
    void exportData(QVariantList& data) { data = exportData(); }
    void retranslate();
    void queryRuntimeLogResult(const QString& timeStamp, const ZVLogRuntimeInfoList& list);

    ZVQueryLogRuntimeModel* model() { return &m_model; }
    ZVMultiColumnSortProxyModel* proxyModel() { return &m_proxy; }
    QTableView* table() const;

public slots:
    void on_btnFilterRestore_clicked();
    void on_btnFilterQuery_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFilter();
    void applySpans();

    Ui::ZVQueryRuntimePage* ui;
    QString m_timeStamp;
    ZVLogRuntimeInfoList m_records;
    ZVQueryLogRuntimeModel m_model;
    ZVMultiColumnSortProxyModel m_proxy;
    bool m_pressed = false;
};

#endif
