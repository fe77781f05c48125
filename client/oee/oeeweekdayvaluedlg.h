// OEEWeekdayValueDlg: one start and end time per weekday, in one of two
// modes: a planned-stop item (name, times, optionally machines) or a week
// of planned working time. It sends nothing: the page reads it back after
// an accepted run.
#ifndef OEEWEEKDAYVALUEDLG_H
#define OEEWEEKDAYVALUEDLG_H

#include <QDialog>
#include <QStandardItemModel>

#include "dealtypes.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRegExpValidator;
class QTableView;
class ZVTimeEdit;

// A half-typed or half-cleared day of a week editor: a field whose text is
// no time yet, or one empty field beside a filled one. Both fields empty is
// a day without times (how such a day is stored and shown) and is allowed.
bool oeeIncompleteDay(const ZVTimeEdit* on, const ZVTimeEdit* off);

class OEEWeekdayValueDlg : public QDialog
{
    Q_OBJECT

public:
    explicit OEEWeekdayValueDlg(QWidget* parent = nullptr);
    ~OEEWeekdayValueDlg() override;

    void setPlanShutVisible(bool visible);
    bool isPlanShutMode() const { return m_planShut; }
    void setDatas(const QString& name, const QStringList& names, const MapIntVariantList& weekdayValues,
                  const QStringList& uuids);
    void getDatas(QString& name, MapIntVariantList& weekdayValues, QStringList& uuids) const;
    void setWorkTimeValues(const MapIdxWorkTime& values);
    void getWorkTimeValues(MapIdxWorkTime& values) const;

    ZVTimeEdit* timeEdit(int weekday, bool on) const;
    QLineEdit* intervalEdit(int weekday) const;

public slots:
    void on_btn_clear_clicked();
    void timeChanged(const QString& text);
    void on_btn_save_clicked();
    void on_checkBox_selectMacs_clicked();
    void loadPlanShutSelectedMacs(const QStringList& uuids);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void message(const QString& text, QWidget* field = nullptr);

    QRegExpValidator* validator;
    QString oldShutItem;
    QStandardItemModel macModel;
    bool m_planShut = true;

    QWidget* widget_planshut = nullptr;
    QLineEdit* lineEdit_item = nullptr;
    QWidget* widget_planshut_selectedmac = nullptr;
    QCheckBox* checkBox_selectMacs = nullptr;
    QTableView* tableView_selectedMac = nullptr;
};

#endif
