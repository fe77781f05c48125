// OEETableWidget: the window "OEE表格数据" with the OEE figures of every
// machine on one date. It keeps its own copy of the date's data, merges
// every later result and push into it and hands the whole copy to the
// model (publishing). It never talks to the server: the adapter turns
// sQueryOeeTableData into the request and hands the reply back.
#ifndef OEETABLEWIDGET_H
#define OEETABLEWIDGET_H

#include <QDate>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include "dealtypes.h"

class OEETableViewModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class ZVDateTimeEdit;

class OEETableWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OEETableWidget(QWidget* parent = nullptr);
    ~OEETableWidget() override;

    // Asks for the shown date again.
    void refresh();
    // The shown date, "yyyy-MM-dd".
    QString shownDate() const;
    void loadOEEDataResult(double qualityRate, const QStringList& macUuids, const QMap<QString, QString>& macUuidNames,
                           const oee_date_data& data, const QStringList& planOutShutItemNames);
    void editDatePlanWorkTimeResult(bool result, const QString& date, const MapIdxWorkTime& mapIdxWorkTime);
    void delPlanWorkTimeResult(bool result, const QString& date);
    void addPlanShutItemResult(bool result, const QString& planShutItem, const QString& date,
                               const QMap<int, QVariantList>& mapWeekdayValue, const QStringList& uuids);
    void editPlanShutItemResult(bool result, const QString& oldShutItem, const QString& newShutItem,
                                const QString& date, const QMap<int, QVariantList>& mapWeekdayValue,
                                const QStringList& uuids);
    void delPlanShutItemResult(bool result, const QString& planShutItem);
    void delPlanShutByDateResult(bool result, const QString& date);
    void editPlanOutShutItemResult(bool result, const QStringList& oldItems, const QStringList& newItems);
    void updateOeeMacProcess(const QString& uuid, const QString& date, const MapFileProcessData& mapFileProcessTime);
    void updateOeeMacPlanOutShut(const QString& uuid, const QString& date, const QString& planOutShutItem, int value);

    // Work-time label texts: a begin or end text read with pattern ("00:00"
    // when empty, empty when it does not match), and a number of minutes.
    static QString workTimeLabel(const QString& text, const QString& pattern);
    // The formula card in the language of the translation in use.
    static QPixmap formulaPicture();

    // While a workbook is being written: the export button is off until
    // the outcome is told.
    bool isExporting() const { return m_exporting; }
    // The session ended: an export still being written finishes its file,
    // but its outcome is not told (it would stand over the login).
    void dropExportOutcome();

    OEETableViewModel* model() const { return tableModel; }
    QTableView* view() const { return tableView; }
    const oee_date_data& heldData() const { return oeeData; }

signals:
    void sQueryOeeTableData(const QDate& dateBegin, const QDate& dateEnd, int type);

public slots:
    void on_checkBox_planshut_clicked();
    void on_checkBox_planoutshut_clicked();
    void on_checkBox_clicked();
    void on_btn_export_clicked();
    void updateOeeMacRunTime(const QVariantList& values);
    void dateChanged(const QString& date);
    void on_btn_oeefunctionshow_clicked();
    void on_btn_next_clicked();
    void on_btn_prev_clicked();
    void on_btn_hideColumn_clicked();
    void on_checkBox_validData_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void publish();
    void setWorkLabels(const QString& begin, const QString& end, double minutes, const QString& pattern);
    double shownWeekdayMinutes(const QMap<int, QVariantList>& mapWeekdayValue) const;
    QStringList targets(const QStringList& uuids) const;
    // Hidden columns and even widths again after the model reset them.
    void applyColumns();
    void spreadColumns();
    void exportFinished(bool ok, const QString& path);

    OEETableViewModel* tableModel;
    bool evenColumns = true;
    oee_date_data oeeData;
    // The hidden columns by what they show (the model's column keys), so a
    // detail switch that moves them does not hide others in their place.
    QSet<QString> hiddenColumns;
    // A workbook is being written. Its watcher is a child of the page: if
    // the page goes first, so does the watcher, and nothing calls back.
    bool m_exporting = false;
    bool m_tellExport = false;

    QLabel* label_function = nullptr;
    QCheckBox* checkBox_planshut = nullptr;
    QCheckBox* checkBox = nullptr;
    QPushButton* btn_hideColumn = nullptr;
    QPushButton* btn_prev = nullptr;
    ZVDateTimeEdit* widget_date = nullptr;
    QPushButton* btn_next = nullptr;
    QPushButton* btn_oeefunctionshow = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_export = nullptr;
    QCheckBox* checkBox_planoutshut = nullptr;
    QCheckBox* checkBox_validData = nullptr;
    QLabel* label_workOn_value = nullptr;
    QLabel* label_workOff_value = nullptr;
    QLabel* label_workInterval_value = nullptr;
    QTableView* tableView = nullptr;
};

#endif
