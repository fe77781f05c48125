// OEESetPlanWorkTimeDlg: one date's week of planned working time with live
// durations; saving sends the week for `date` and waits for the answer,
// which closes the dialog. Weekday widgets are numbered 1 (Monday) to 7
// (Sunday); the week's keys are those numbers minus one.
#ifndef OEESETPLANWORKTIMEDLG_H
#define OEESETPLANWORKTIMEDLG_H

#include <QDialog>

#include "dealtypes.h"

class QLabel;
class ZVTimeEdit;

class OEESetPlanWorkTimeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit OEESetPlanWorkTimeDlg(QWidget* parent = nullptr);
    ~OEESetPlanWorkTimeDlg() override;

    void setWorkTimeValues(const MapIdxWorkTime& week);
    void editPlanWorkTimeResult(bool result, bool showMessage);

    ZVTimeEdit* timeEdit(int n, bool on) const;
    QLabel* intervalLabel(int n) const;

    QString date;

public slots:
    void on_btn_save_clicked();
    void timeChanged(const QString& text);
    void on_btn_clear_clicked();
};

#endif
