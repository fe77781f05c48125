// ZVWorkshopManageModule: drives the workshop dashboard library for the work
// area. The library knows nothing of the network: it asks for everything
// through plain-function callbacks (which reach the dispatcher by name) and
// is fed through its methods from the dispatcher's signals. Everything here
// runs on the GUI thread.
#ifndef ZVWORKSHOPMANAGEMODULE_H
#define ZVWORKSHOPMANAGEMODULE_H

#include <QMap>
#include <QObject>
#include <QString>

#include "dealtypes.h"

class ZVWorkshopManage;

class ZVWorkshopManageModule : public QObject
{
    Q_OBJECT

public:
    explicit ZVWorkshopManageModule(QObject* parent = nullptr);
    // The dashboard goes with its adapter.
    ~ZVWorkshopManageModule() override;

    // Makes the dashboard on first use and asks for the day's data whenever
    // the data in it may be stale (first show, first show after a login);
    // then shows it.
    void show();
    // Hides the dashboard, if there is one.
    void hide();
    // A logout: hides the dashboard, and the next show asks for the new
    // session's data again (same dashboard object).
    void endSession();

    // The dashboard, null until the first show. Borrowed.
    ZVWorkshopManage* module() const { return m_module; }

    // Planned minutes as the dashboard takes them: truncated toward zero.
    static int wholeMinutes(double duration);

private:
    void onWorkTimeResult(bool result);
    // Asks for the dashboard's data again once the changes of this turn of
    // the event loop are in.
    void reloadSoon();
    void onUpdateMacState(const QString& uuid, int workState, const QString& macName, const QString& ipAddr);

    ZVWorkshopManage* m_module = nullptr;
    bool m_needsData = true;
    bool m_reloadPending = false;
};

#endif
