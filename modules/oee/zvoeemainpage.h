// The dock area of the dashboard: four docks with their views, routing of
// the host's answers by type, the display settings, the throttled live
// refresh and the context menu, the module's only settings surface.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QVariant>

#include <functional>

class QMenu;
class QStatusBar;

namespace zvoee {

class ZVCustomMenu;
class ZVDockWidget;
class ZVOEEPiePage;
class ZVOEEPlanOutStopBarChart;
class ZVOEETablePage;
class ZVOEETimeBarChart;

class ZVOEEMainPage : public QMainWindow
{
    Q_OBJECT

public:
    // The generated form's record.
    struct Form {
        QWidget* centralwidget = nullptr;
        QStatusBar* statusbar = nullptr;
        ZVDockWidget* dockWidget_table = nullptr;
        ZVOEETablePage* dockWidgetContents_table = nullptr;
        ZVDockWidget* dockWidget_oee = nullptr;
        ZVOEEPiePage* dockWidgetContents_oee = nullptr;
        ZVDockWidget* dockWidget_time = nullptr;
        ZVOEETimeBarChart* dockWidgetContents_time = nullptr;
        ZVDockWidget* dockWidget_planOutStop = nullptr;
        ZVOEEPlanOutStopBarChart* dockWidgetContents_planOutStop = nullptr;
    };

    // What a menu entry does when chosen.
    using MenuActions = QHash<QAction*, std::function<void()>>;

    explicit ZVOEEMainPage(QWidget* parent = nullptr);
    ~ZVOEEMainPage() override;

    void updateData();
    void queryDateOEEDataResult(int type, const QList<QVariant>& rows, const QList<QVariant>& current,
        const QList<QVariant>& history);
    void updatePlanOutStopItems(const QStringList& names);
    void initDataSave(const QList<QVariant>& values);
    // Takes the docks with a period mode back to the live figures, which
    // the next today's query then fills.
    void endPeriods();

    const Form& form() const { return *m_ui; }
    bool isFullScreenFlag() const { return m_fullScreen; }
    void setFullScreenFlag(bool on) { m_fullScreen = on; }
    bool isStale() const { return m_stale; }
    double quality() const { return m_quality; }

    // One tick of the refresh timer: a stale page asks for today's figures.
    void refreshTick();

    // Fills the top-level menu with its entries and sub-menus (children of
    // the menu) and returns what each entry does.
    MenuActions buildContextMenu(QMenu* menu);
    void showContextMenu(const QPoint& globalPos);

Q_SIGNALS:
    void sChangedTitleFontSize(QString title);
    void sChangedDateTimeFontSize(QString title);
    void sChangedDateTimeLocPos(int pos);
    void sCheckFullScreen();
    void sTablePageShow();
    void sSettingPageShow();
    void sPlanShutSettingPageShow();
    void sPlanWorkTimeSettingPageShow();
    void sQueryDateOEEData(QDate beginDate, QDate endDate, int type);
    void sSaveKeyAttr(QString key, QString attr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The dock titles follow a language switch (the menu is built anew each
    // time, the views retranslate themselves).
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupForm();
    void retranslate();
    void fitTableDock();
    bool isDock(QObject* o) const;

    Form* m_ui = nullptr;
    bool m_fullScreen = false;
    double m_quality = 100.0;
    int m_refreshTimerId = 0;
    bool m_stale = false;
};

} // namespace zvoee
