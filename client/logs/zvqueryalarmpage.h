// ZVQueryAlarmPage: the alarm tab ("报警记录"): one row per alarm, or merged
// per group of date, machine and alarm text (the text is always a key), with
// the order of the key columns, the solve time columns and a filter on one
// key column; the choices are stored as three saved values.
#ifndef ZVQUERYALARMPAGE_H
#define ZVQUERYALARMPAGE_H

#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

#include "dealtypes.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogalarmmodel.h"

class QTableView;

namespace Ui {
class ZVQueryAlarmPage;
}
namespace zvlog {
template <typename Model>
class KeyedTab;
}

class ZVQueryAlarmPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVQueryAlarmPage(QWidget* parent = nullptr);
    ~ZVQueryAlarmPage() override;

    void setTimeStamp(const QString& timeStamp) { m_timeStamp = timeStamp; }
    QString timeStamp() const { return m_timeStamp; }
    void clear();
    void refresh(const QString& timeStamp);
    void applyCfg(int check, int checkOrder, int filter);
    void saveCfg();
    void exportData(QVariantList& data);
    // The snapshot (taken here, on the GUI thread) and the table's build
    // from it (any thread).
    std::function<void(QVariantList&)> exportTask() const;
    void retranslate();

    QList<int> keyOrder() const;
    ZVQueryLogAlarmModel* model() { return &m_model; }
    ZVMultiColumnSortProxyModel* proxyModel() { return &m_proxy; }
    QTableView* table() const;
    static QString keyLabel(int key);

public slots:
    void queryAlarmLogResult(const QString& timeStamp, const ZVLogAlarmInfoList& alarmInfos);
    void on_btnFilterQuery_clicked();
    void on_comboBox_filterType_currentTextChanged(const QString&);
    void on_comboBox_idx0_currentTextChanged(const QString&);
    void on_comboBox_idx1_currentTextChanged(const QString&);
    void on_btnFilterRestore_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::ZVQueryAlarmPage* ui;
    ZVLogAlarmInfoList m_alarmInfos;
    ZVQueryLogAlarmModel m_model;
    ZVMultiColumnSortProxyModel m_proxy;
    QString m_timeStamp;
    std::unique_ptr<zvlog::KeyedTab<ZVQueryLogAlarmModel>> m_tab;
};

#endif
