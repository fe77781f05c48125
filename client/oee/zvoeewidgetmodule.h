// ZVOEEWidgetModule: joins the work area to the OEE dashboard module. It
// creates the module on the first press of the OEE button, hands it its
// callbacks, passes it the dispatcher's answers, and marks its data stale
// after every OEE change. It owns the unplanned-stop settings page and the
// OEE table page and forwards to the table every OEE result and push.
//
// GUI thread only. The dispatcher's signals arrive queued.
#ifndef ZVOEEWIDGETMODULE_H
#define ZVOEEWIDGETMODULE_H

#include <QDate>
#include <QHash>
#include <QObject>
#include <QTimer>

#include "dealtypes.h"
#include "oeesettingwidget.h"

class OEETableWidget;
class ZVOEEModule;

class ZVOEEWidgetModule : public QObject
{
    Q_OBJECT

public:
    explicit ZVOEEWidgetModule(QObject* parent = nullptr);
    ~ZVOEEWidgetModule() override;

    // The OEE edit right; also handed to the settings pages at each show.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Makes the module on first use; asks for the names, settings and
    // today's figures then and at the first show after a hide().
    void show();
    // Hides the windows of a session (logout), the dashboard too.
    void hide();
    void retranslate(int language);
    void retranslateUi(int language) { retranslate(language); }

    ZVOEEModule* module() const { return oeeModule; }
    OEESettingWidget* settings() { return &settingWidget; }
    OEETableWidget* table() const { return tableWidget; }

    // How long a busy indicator waits for its answer at most.
    static constexpr int kWaitLimitMs = 30000;

    // The module's callbacks (context: the adapter).
    static void oeePlanShutSettingPageShowCB(void* context);
    static void oeePlanWorkTimeSettingPageShowCB(void* context);
    static void oeeSettingPageShowCB(void* context);
    static void oeeTablePageShowCB(void* context);
    static void queryDateOEEDataCB(const QDate& begin, const QDate& end, int type);
    static void oeeDataSaveCB(const QString& key, const QString& value);

public slots:
    void loadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type,
                           const MapDateOeedata& mapDateOeedata);
    void queryOeeData(const QDate& begin, const QDate& end, int type);
    void editPlanOutShutItemResult(bool result, bool showMessage, const MapIntString& mapPlanOutShutItem);
    void editDatePlanWorkTimeResult(bool result, bool showMessage, const QString& date,
                                    const MapIdxWorkTime& mapIdxWorkTime);
    void delPlanWorkTimeResult(bool result, bool showMessage, const QString& date);
    void addPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem, const QString& date,
                               const QMap<int, QVariantList>& mapWeekdayValue, const QStringList& uuids);
    void editPlanShutItemResult(bool result, bool showMessage, const QString& oldShutItem, const QString& newShutItem,
                                const QString& date, const QMap<int, QVariantList>& mapWeekdayValue,
                                const QStringList& uuids);
    void delPlanShutItemResult(bool result, bool showMessage, const QString& planShutItem);
    void delPlanShutByDateResult(bool result, bool showMessage, const QString& date);
    void updateOeeMacPlanOutShut(const QString& uuid, const QString& date, const QString& planOutShutItem, int value);
    void updateOeeMacProcess(const QString& uuid, const QString& date, const MapFileProcessData& mapFileProcessTime);

private:
    // Runs the busy indicator with text until stop() or the wait limit;
    // the indicator is shared, so each wait says whether it can be closed.
    void waitBusy(bool whiteText, bool closable);
    // The dashboard and its connections to the dispatcher.
    void makeModule();
    void markStale();
    // The unplanned-stop names, display settings and today's figures.
    void requestSessionData();

    ZVOEEModule* oeeModule = nullptr;
    OEESettingWidget settingWidget;
    OEETableWidget* tableWidget = nullptr;
    bool m_editable = false;
    // Until the next show asks for them, the dashboard has no data of this
    // session: none yet, or an ended session's after hide().
    bool m_needsData = true;
    // Counts hide() calls, so that a show that waited for the server can
    // tell whether the session ended meanwhile.
    int m_hideCount = 0;
    QTimer m_waitLimit;
    // Machine uuid -> the name the dashboard's figures came with.
    QHash<QString, QString> m_shownNames;
};

#endif
