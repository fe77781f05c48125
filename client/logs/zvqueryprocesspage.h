// ZVQueryProcessPage: the process log tab ("加工记录"). The operator picks
// the statistics keys (file, machine, operator) and their order, the layout
// (totals, per day, one row per run) and the duration columns, and filters
// one key column. Every change rebuilds the table and is stored as three
// saved values. Keys are numbers (1 file, 2 machine, 3 operator); texts are
// only their labels in the current language.
#ifndef ZVQUERYPROCESSPAGE_H
#define ZVQUERYPROCESSPAGE_H

#include <QMap>
#include <QVariantList>
#include <QWidget>

#include <functional>

#include "dealtypes.h"
#include "zvmulticolumnsortproxymodel.h"
#include "zvquerylogprocessmodel.h"
#include "zvtablemodeltextcolordelegate.h"

class QComboBox;
class QCheckBox;
class QTableView;

namespace Ui {
class ZVQueryProcessPage;
}

class ZVQueryProcessPage : public QWidget
{
    Q_OBJECT

public:
    explicit ZVQueryProcessPage(QWidget* parent = nullptr);
    ~ZVQueryProcessPage() override;

    void setTimeStamp(const QString& timeStamp) { m_timeStamp = timeStamp; }
    QString timeStamp() const { return m_timeStamp; }
    void clear();
    void refresh(const QString& timeStamp);
    void applyCfg(int check, int checkOrder, int filter);
    // The tab's table for the workbook: widths, headers, rows, merged cells.
    void exportData(QVariantList& data);
    // The same in two steps: a snapshot of the model taken here on the GUI
    // thread (implicitly shared copies, no row is copied), and a task that
    // builds the table from it on any thread.
    std::function<void(QVariantList&)> exportTask() const;
    void retranslate();

    // The current layout: 0 totals, 1 per day, 2 one row per run.
    int mode() const;
    QList<int> keyOrder() const;
    int checkValue() const;
    ZVQueryLogProcessModel* model() { return &m_model; }
    ZVMultiColumnSortProxyModel* proxyModel() { return &m_proxy; }
    QTableView* table() const;
    ZVTooltipWidget* tooltip() { return &m_tooltip; }
    static QString keyLabel(int key);
    // The export's duration text: "HH:mm:ss" below a day, whole hours
    // "H:m:s" from one day on (200 000 s is 55:33:20).
    static QString exportDuration(double seconds);
    // The export's milliseconds text "HH:mm:ss.zzz"; from one day on the
    // hours count on (25 h is 25:00:00.000).
    static QString exportMsecs(double msecs);

public slots:
    void queryProcessLogResult(const QString& timeStamp, const ZVLogProcess& processInfos);
    void on_btnFilterQuery_clicked();
    void on_comboBox_filterType_currentTextChanged(const QString&);
    void on_comboBox_idx1_currentTextChanged(const QString& text);
    void on_comboBox_idx2_currentTextChanged(const QString& text);
    void on_btnFilterRestore_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // origin: the key or option box whose click started the run, if any.
    void saveCfg(QCheckBox* origin = nullptr, int depth = 0);
    int updateDetailBoxes(QCheckBox* origin);
    void applySpans();
    void applyFilter();
    int filterColumn(int mode) const;
    QCheckBox* keyBox(int key) const;

    Ui::ZVQueryProcessPage* ui;
    ZVLogProcess m_processInfos;
    ZVQueryLogProcessModel m_model;
    ZVMultiColumnSortProxyModel m_proxy;
    ZVTableModelTextColorDelegate m_delegate;
    QString m_timeStamp;
    QMap<QComboBox*, bool> m_comboVisible;
    bool m_mousePressed = false;
    ZVTooltipWidget m_tooltip;
};

#endif
