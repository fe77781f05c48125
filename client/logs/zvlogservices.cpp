/*
 * Carries out what the log pages ask of the rest of the program, through one replaceable object
 * that current() returns. Requests for data and settings go to QDealCenter by method name, and
 * their answers do not come back through these calls. Questions that need a value at once call
 * QDealCenter directly, while dialogs and the busy display go through Utils, ZVItemPicker and
 * DKModalSeam. Method names and argument types in the invokeMethod calls are matched at run time,
 * so a change in QDealCenter must be repeated here by hand.
 */
#include "zvlogservices.h"

#include <QDialog>
#include <QFileDialog>

#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>

#include "dealtypes.h"
#include "dkmodalseam.h"
#include "qdealcenter.h"
#include "utils.h"
#include "zvitempicker.h"

namespace {

// Serves whenever nothing is installed, so current() never returns null.
ZVLogServices g_default;
QAtomicPointer<ZVLogServices> g_installed;

} // namespace

ZVLogServices* ZVLogServices::current()
{
    // The acquire pairs with the release in install(), so a thread that sees the new pointer also
    // sees the object fully built.
    ZVLogServices* s = g_installed.loadAcquire();
    return s ? s : &g_default;
}

void ZVLogServices::install(ZVLogServices* services)
{
    // Only the pointer is kept: the caller still owns the object and must keep it alive while
    // installed. Installing null brings the default back.
    g_installed.storeRelease(services);
}

namespace {

// Range ends are readings of the wall clock and are compared as such. As
// local times, one that the clocks skip (02:30 on the spring change day,
// or the midnight of a day where summer time starts at 00:00) would be
// invalid and let a reversed range through.
QDateTime rangePoint(const QString& text)
{
    // Two forms are read: "2024-03-05 14:30:00" gives that moment, and "2024-03-05" gives its
    // midnight. Text with two parts that do not parse falls through to the date-only reading,
    // which fails as well and yields an invalid value.
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() == 2) {
        const QDate date = QDate::fromString(parts.at(0), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss"));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0), Qt::UTC);
}

} // namespace

bool ZVLogServices::checkRange(const QString& begin, const QString& end)
{
    const QDateTime from = rangePoint(begin);
    const QDateTime to = rangePoint(end);
    // Equal ends pass, and so does a range with an unreadable end; only two readable points in the
    // wrong order are refused. A bare date counts as midnight, so "2024-03-05 08:00:00" to
    // "2024-03-05" is reversed.
    if (!from.isValid() || !to.isValid() || from <= to)
        return true;
    // Translations are looked up by this context together with the source text, so changing either
    // one loses the translated message.
    const char* const context = "ZVLogServices";
    Utils::instance()->messageBoxAndResult(QCoreApplication::translate(context, "提示"),
                                           QCoreApplication::translate(context, "开始时间不能晚于结束时间"),
                                           QCoreApplication::translate(context, "确定"));
    return false;
}

void ZVLogServices::saveKeyAttr(const QString& key, const QString& value)
{
    // With AutoConnection the call runs at once when the caller is on QDealCenter's thread. From
    // another thread it is queued with copies of the arguments and runs later, so a caller must
    // not count on the value being saved on return.
    QMetaObject::invokeMethod(QDealCenter::instance(), "saveKeyAttr", Qt::AutoConnection, Q_ARG(QString, key),
                              Q_ARG(QString, value));
}

void ZVLogServices::loadLogPageCfg2()
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "loadLogPageCfg2", Qt::AutoConnection);
}

bool ZVLogServices::hasClient()
{
    // Needs its answer immediately, so it is a plain call that runs on the caller's thread, unlike
    // the requests sent by name.
    return QDealCenter::instance()->isLoggedIn();
}

void ZVLogServices::queryLogs2(const QString& timeStamp, const QString& begin, const QString& end,
                               const QStringList& uuids)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryLogs2", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, timeStamp), Q_ARG(QString, begin), Q_ARG(QString, end),
                              Q_ARG(QStringList, uuids));
}

void ZVLogServices::loadLogPageCfg()
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "loadLogPageCfg", Qt::AutoConnection);
}

void ZVLogServices::queryLogs(const QString& timeStamp, int value, const QString& begin, const QString& end,
                              bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag,
                              const QStringList& uuids)
{
    // These are ten arguments, the most that invokeMethod takes in Qt 5, so there is no room for
    // another Q_ARG. The four flags are all bool and sit side by side: swapping two would still
    // compile and still match the method.
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryLogs", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, timeStamp), Q_ARG(int, value), Q_ARG(QString, begin),
                              Q_ARG(QString, end), Q_ARG(bool, processMergeFlag), Q_ARG(bool, processFlag),
                              Q_ARG(bool, runtimeMergeFlag), Q_ARG(bool, runtimeFlag), Q_ARG(QStringList, uuids));
}

void ZVLogServices::queryLogsByFilter(bool isFile, const QString& timeStamp, const QString& begin,
                                      const QString& end, const QStringList& uuids, const QStringList& items)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryLogsByFilter", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(bool, isFile), Q_ARG(QString, timeStamp),
                              Q_ARG(QString, begin), Q_ARG(QString, end), Q_ARG(QStringList, uuids),
                              Q_ARG(QStringList, items));
}

QStringList ZVLogServices::lastPickedMachines()
{
    return QDealCenter::instance()->getSelectedItems(0);
}

int ZVLogServices::startBusy(const QString& title, const QString& content)
{
    Utils* u = Utils::instance();
    // The texts and position are set before proBarExec, whose result becomes the return value.
    // endBusy() ends the same shared progress display, as does ZVLogPage::clearLogs().
    u->setProBarText(title, content);
    u->centerProBar();
    return u->proBarExec();
}

int ZVLogServices::runDialog(QDialog* dialog)
{
    // exec() runs its own event loop and returns once the dialog closes, so other events are
    // handled meanwhile. The dialog is not deleted here.
    return dialog->exec();
}

QString ZVLogServices::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, caption, DKModalSeam::dialogStart(dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no suffix: with "csv", "report" comes back as "report.csv".
    dialog.setDefaultSuffix(defaultSuffix);
    // Cancelling gives a null string, so callers can test for an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void ZVLogServices::endBusy()
{
    Utils::instance()->endProBar();
}

bool ZVLogServices::pickMachines(QStringList* uuids)
{
    // Logs are wanted for machines that are off too; a file send leaves the
    // shared dialog offering online machines only.
    return ZVItemPicker::pick(0, ZVItemPicker::AllItems, false, uuids);
}

void ZVLogServices::loadFilePriceCfg()
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "loadFilePriceCfg", Qt::AutoConnection,
                              Q_ARG(QString, QString()));
}

void ZVLogServices::addFilePrice(const QString& file, const QString& price)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "addFilePrice", Qt::AutoConnection, Q_ARG(QString, QString()),
                              Q_ARG(QString, file), Q_ARG(QString, price));
}

void ZVLogServices::updateFilePrice(const QString& oldFile, const QString& newFile, const QString& price)
{
    // All three values are strings, so their order is the only thing telling the old name from the
    // new one.
    QMetaObject::invokeMethod(QDealCenter::instance(), "updateFilePrice", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(QString, oldFile), Q_ARG(QString, newFile),
                              Q_ARG(QString, price));
}

void ZVLogServices::deleteFilePrice(const QStringList& files)
{
    QMetaObject::invokeMethod(QDealCenter::instance(), "deleteFilePrice", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(QStringList, files));
}

void ZVLogServices::addFilePrices(const QMap<QString, double>& prices)
{
    // Q_ARG passes the type name as written, so MapStringDouble must match the spelling in the
    // invoked method's signature. A queued call also needs that name registered with Qt's
    // meta-type system, or the arguments cannot be copied.
    QMetaObject::invokeMethod(QDealCenter::instance(), "addFilePrices", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(MapStringDouble, prices));
}

void ZVLogServices::queryFilePrice(const QString& timeStamp, const QString& begin, const QString& end)
{
    // The method invoked takes a list as its last argument; this request has none to give and
    // sends an empty one.
    QMetaObject::invokeMethod(QDealCenter::instance(), "queryFilePrice", Qt::AutoConnection,
                              Q_ARG(QString, QString()), Q_ARG(QString, timeStamp), Q_ARG(QString, begin),
                              Q_ARG(QString, end), Q_ARG(QStringList, QStringList()));
}

QString ZVLogServices::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter)
{
    // The whole dialog is left to the seam object here, whereas saveFileName() builds its own and
    // takes only the start folder from DKModalSeam.
    return DKModalSeam::current()->openFileName(parent, caption, dir, filter);
}

bool ZVLogServices::openUrl(const QUrl& url)
{
    return DKModalSeam::current()->openUrl(url);
}
