// ZVPlanPage: the plan module's window: the month calendar over four docks
// (total rate gauge, plan table, per-machine and per-file rate charts).
// It holds the selected day's rows, raises plan notices, keeps its dock
// colours and layout in its settings file, and turns the user's menu
// actions into five request signals that the facade hands to the host.
#ifndef ZVPLANPAGE_H
#define ZVPLANPAGE_H

#include <QMainWindow>
#include <QMap>
#include <QThreadPool>
#include <QVariant>

#include "plannotices.h"

class QDockWidget;
class QMenu;
class QTranslator;

namespace zvplan {

namespace Ui {
class ZVPlanPage;
}

class QRoundedDockWidget;
class ZVCalendarWidget;
class ZVDockTitleBar;
class ZVHistogramPieWidget;
class ZVPlanRateGauge;
class ZVPlanTable;

class ZVPlanPage : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZVPlanPage(QWidget* parent = nullptr);
    ~ZVPlanPage() override;

    void loadPlanInit(const QString& programPath, const QStringList& dates, const QList<QVariant>& values);
    void loadDatePlan(const QString& date, const QList<QVariant>& values);
    void updateMacProcess(const QString& date, const QString& uuid, const QMap<QString, int>& fileCounts);
    void initMacDataForNewPlan(const QStringList& uuids, const QMap<QString, QString>& names);
    void retranslateUi(int language);
    void readSettings();
    // Waits until the layouts saved as the window hid are in the file.
    void waitForSavedSettings();

    // The menu of a dock's title bar, built and wired but not run; the
    // caller owns it. Null when the dock is not one of this window's.
    QMenu* buildDockMenu(QDockWidget* dock);
    void restoreLayout();
    // The window's own right-click menu, one tick box per dock.
    QMenu* createPopupMenu() override;

    QString selectedDate() const;
    QString currentDateText() const { return currentDate; }
    QString settingsPath() const;
    const QVariantList& rows() const { return planRows; }
    const PlanNoticeBook& notices() const { return noticeBook; }
    QList<QRoundedDockWidget*> docks() const;
    ZVDockTitleBar* titleBarOf(QDockWidget* dock) const;

    ZVCalendarWidget* calendar() const;
    ZVPlanTable* planTable() const;
    ZVPlanRateGauge* gauge() const;
    ZVHistogramPieWidget* machineChart() const;
    ZVHistogramPieWidget* fileChart() const;
    QRoundedDockWidget* dock(const char* objectName) const;

signals:
    void sAddPlan(QString date, QString fileName, QMap<QString, int> mapMacCount, int notifyNum);
    void sEditPlan(QString date, QString uuid, QString fileName, int count, int notifyNum);
    void sDelPlan(QString date, QString uuid, QString fileName);
    void sGetDatePlan(QString date);
    void sGetMacDataForNewPlan();

public slots:
    void menuClicked();
    void dateChanged(QDate date);
    void saveBackgroundColor();
    bool messageBoxAndResult(QString title, QString content, QString btn1, QString btn2);
    bool messageBoxAndResult(QString title, QString content, QString btn1);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initDockTitles();
    void updatePlanView();
    void clearPlanView();
    struct SelectedPlan {
        QString uuid;
        QString macName;
        QString fileName;
        int count = 0;
        int notifyNum = 0;
    };
    // The plan selected in the table; false, after telling the user
    // `missing`, when none is.
    bool selectedPlan(SelectedPlan* plan, const QString& missing);
    void editSelectedPlan(const QString& menuDate);
    void deleteSelectedPlan(const QString& menuDate);
    void chooseDockColor(QRoundedDockWidget* dock);
    QStringList dockNames() const;
    // Docks not hidden by the user (a dock behind another's tab counts).
    int shownDocks() const;

    Ui::ZVPlanPage* ui;
    QMap<ZVDockTitleBar*, QDockWidget*> titleBarDocks;
    QString programPath;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    QVariantList planRows;
    PlanNoticeBook noticeBook;
    QString currentDate;
    QTranslator* translator = nullptr;
    // Writes the layout each time the window hides, one write at a time in
    // the order they came: a disk that stalls holds this thread, not the
    // window. Destroyed first, it waits for the writes still to be done.
    QThreadPool layoutWriter;
};

} // namespace zvplan

#endif
