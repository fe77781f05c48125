// OEESetPlanWorkTimePage: one date's week of planned working time, Sunday
// first, with a modify button that opens the week in its own edit dialog.
#ifndef OEESETPLANWORKTIMEPAGE_H
#define OEESETPLANWORKTIMEPAGE_H

#include <QWidget>

#include "dealtypes.h"
#include "oeesetplanworktimedlg.h"

class QLabel;
class QPushButton;

class OEESetPlanWorkTimePage : public QWidget
{
    Q_OBJECT

public:
    explicit OEESetPlanWorkTimePage(QWidget* parent = nullptr);
    ~OEESetPlanWorkTimePage() override;

    void setWorkTimeValues(const QString& date, const MapIdxWorkTime& week);
    void clearWorkTimeValues();
    void editPlanWorkTimeResult(bool result, bool showMessage, const MapIdxWorkTime& week);
    void setModifyVisible(bool visible);

    QLabel* label(const char* pattern, int n) const;
    OEESetPlanWorkTimeDlg* dialog() { return &workTimeDlg; }

public slots:
    void on_btn_modify_clicked();

private:
    void showEntry(int key, const oee_worktime_item& item, bool withValue);

    OEESetPlanWorkTimeDlg workTimeDlg;
    QPushButton* btn_modify;
};

#endif
