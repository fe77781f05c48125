// The host's wiring. Requests go to the dispatcher by queued invocation
// (it runs on a thread of its own); answers arrive as its signals, queued
// to the GUI thread, where the module lives. After an add, edit or delete
// the host asks for that day again, since the peer answers none of them.
#include "planhost.h"

#include <QDate>
#include <QPointer>
#include <QTextStream>

#include <cstdio>

#include "qdealcenter.h"
#include "zvplanmodule.h"

namespace {

// Kept at file scope because the callbacks given to the module are free functions and carry no
// pointer to a host. It holds one host at a time: a second constructor would overwrite it, and
// either destructor clears it.
struct HostState {
    PlanHost* host = nullptr;
    // Guarded: whoever made the module may delete it before the host goes.
    QPointer<ZVPlanModule> module;
    QString programPath;
    // A separate flag, so that an empty path set on purpose still overrides the one the dispatcher
    // sends.
    bool programPathSet = false;
};
HostState g_state;

QDealCenter* dealer()
{
    return QDealCenter::instance();
}

// Returns at once. The answer comes later through sLoadDatePlan, which hands the day's values to
// the module.
void askDay(const QString& date)
{
    QMetaObject::invokeMethod(dealer(), "getDatePlan", Qt::QueuedConnection, Q_ARG(QString, QString()),
        Q_ARG(QString, date));
}

void onGetDatePlan(const QString& date)
{
    askDay(date);
}

void onAddPlan(const QString& date, const QString& fileName, const QMap<QString, int>& mapMacCount, int notifyNum)
{
    // A lambda instead of a call by name: the comma in the map's type would split the Q_ARG macro.
    // It captures by value, so the arguments outlive this function.
    QMetaObject::invokeMethod(
        dealer(), [=] { dealer()->addNewPlan(QString(), date, fileName, mapMacCount, notifyNum); },
        Qt::QueuedConnection);
    // Posted after the change to the same object, so the dispatcher runs it second and reads the
    // day with the change already handed over.
    askDay(date);
}

void onEditPlan(const QString& date, const QString& uuid, const QString& fileName, int count, int notifyNum)
{
    QMetaObject::invokeMethod(dealer(), "editPlan", Qt::QueuedConnection, Q_ARG(QString, QString()),
        Q_ARG(QString, date), Q_ARG(QString, uuid), Q_ARG(QString, fileName), Q_ARG(int, count),
        Q_ARG(int, notifyNum));
    askDay(date);
}

void onDelPlan(const QString& date, const QString& uuid, const QString& fileName)
{
    QMetaObject::invokeMethod(dealer(), "delPlan", Qt::QueuedConnection, Q_ARG(QString, QString()),
        Q_ARG(QString, date), Q_ARG(QString, uuid), Q_ARG(QString, fileName));
    askDay(date);
}

// The dispatcher's machines, in its tree's order, with their names.
void onGetMacData(ZVPlanModule* module)
{
    QMap<QString, QString> names;
    dealer()->getMacUuidNameMap(names);
    QStringList uuids = dealer()->getAllMacUuids();
    // Machines that have a name but no place in the tree go last, in key order: tree b, a with
    // names for a, b, c gives b, a, c.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (!uuids.contains(it.key()))
            uuids << it.key();
    module->initMacDataForNewPlan(uuids, names);
}

} // namespace

PlanHost::PlanHost(ZVPlanModule* module, QObject* parent)
    : QObject(parent)
{
    g_state.host = this;
    g_state.module = module;
    module->setGetDatePlanCB(&onGetDatePlan);
    module->setAddPlanCB(&onAddPlan);
    module->setEditPlanCB(&onEditPlan);
    module->setDelPlanCB(&onDelPlan);
    module->setGetMacDataForNewPlanCB(&onGetMacData);

    QDealCenter* d = dealer();
    // Listeners of loggedIn run before the plans are requested; a failed login requests nothing.
    connect(d, &QDealCenter::sLoginResult, this, [this](bool ok) {
        emit loggedIn(ok);
        if (ok)
            QMetaObject::invokeMethod(dealer(), "loadPlanInit", Qt::QueuedConnection, Q_ARG(QString, QString()));
    });
    connect(d, &QDealCenter::sLoadPlanInit, this,
        [this](const QString& path, const QStringList& dates, const QVariantList& values) {
            if (!g_state.module)
                return;
            // initLoaded follows the load, so a listener finds the module already filled.
            g_state.module->loadPlanInit(g_state.programPathSet ? g_state.programPath : path, dates, values);
            emit initLoaded();
        });
    connect(d, &QDealCenter::sLoadDatePlan, this, [this](const QString& date, const QVariantList& values) {
        if (!g_state.module)
            return;
        g_state.module->loadDatePlan(date, values);
        emit dayLoaded(date);
    });
    connect(d, &QDealCenter::sUpdateProcess, this,
        [this](const QString& uuid, const QString&, const QString& date, const WorkLogList& logs) {
            if (!g_state.module)
                return;
            // The signal gives uuid before date and the module takes date first; both are strings,
            // so the compiler would not notice a swap.
            g_state.module->updateMacProcess(date, uuid, piecesPerFile(logs));
            emit processUpdated(uuid);
        });
}

PlanHost::~PlanHost()
{
    // The pointer is null if the module went first, as in plandemo's main, and then there are no
    // callbacks to clear.
    if (g_state.module) {
        g_state.module->setGetDatePlanCB(nullptr);
        g_state.module->setAddPlanCB(nullptr);
        g_state.module->setEditPlanCB(nullptr);
        g_state.module->setDelPlanCB(nullptr);
        g_state.module->setGetMacDataForNewPlanCB(nullptr);
    }
    g_state = HostState();
}

ZVPlanModule* PlanHost::module() const
{
    return g_state.module;
}

// Call it before the initial plans arrive; a later call counts only from the next load.
void PlanHost::setProgramPath(const QString& path)
{
    g_state.programPath = path;
    g_state.programPathSet = true;
}

void PlanHost::login(const QString& host, const QString& user, const QString& password)
{
    QMetaObject::invokeMethod(dealer(), "login", Qt::QueuedConnection, Q_ARG(QString, host), Q_ARG(QString, user),
        Q_ARG(QString, password));
}

// An empty variable counts as unset. Reading standard input blocks until a line or its end comes,
// and the end alone gives an empty password.
QString planHostPassword()
{
    const QByteArray env = qgetenv("ZV_PLAN_PASSWORD");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    QTextStream in(stdin);
    return in.readLine();
}
