// ZVLogServices: the one door through which the log pages reach the rest of
// the program: the dispatcher (queries, saved values), the busy dialog and
// the machine picker. The default does the real thing; a test installs its
// own to record what the pages asked for and to answer without a modal run.
#ifndef ZVLOGSERVICES_H
#define ZVLOGSERVICES_H

#include <QMap>
#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

class ZVLogServices
{
public:
    ZVLogServices() = default;
    virtual ~ZVLogServices() = default;
    ZVLogServices(const ZVLogServices&) = delete;
    ZVLogServices& operator=(const ZVLogServices&) = delete;

    // The services in use (never null); install(nullptr) restores the
    // default. Borrowed: the caller keeps an installed object alive.
    static ZVLogServices* current();
    static void install(ZVLogServices* services);

    // Whether a query over begin..end may go out, given the range texts as
    // they are sent ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd"). A range that
    // runs backwards would come back empty and look like a period without
    // records, so the user is told (through the modal seam) and false is
    // returned; texts that do not read as dates are left to the server.
    static bool checkRange(const QString& begin, const QString& end);

    // "saveKeyAttr" of the dispatcher, queued to its thread.
    virtual void saveKeyAttr(const QString& key, const QString& value);
    // "loadLogPageCfg2" of the dispatcher; the answer is its signal.
    virtual void loadLogPageCfg2();
    // Whether a session is logged in; the dispatcher's idle client does not
    // count, since nothing would answer a query sent through it.
    virtual bool hasClient();
    // "queryLogs2" of the dispatcher, queued to its thread.
    virtual void queryLogs2(const QString& timeStamp, const QString& begin, const QString& end,
                            const QStringList& uuids);
    // The production log page's requests: "loadLogPageCfg", "queryLogs"
    // and "queryLogsByFilter" of the dispatcher, queued to its thread (the
    // account they take is always empty).
    virtual void loadLogPageCfg();
    virtual void queryLogs(const QString& timeStamp, int value, const QString& begin, const QString& end,
                           bool processMergeFlag, bool processFlag, bool runtimeMergeFlag, bool runtimeFlag,
                           const QStringList& uuids);
    virtual void queryLogsByFilter(bool isFile, const QString& timeStamp, const QString& begin, const QString& end,
                                   const QStringList& uuids, const QStringList& items);
    // The machines last chosen in the machine selection dialog.
    virtual QStringList lastPickedMachines();
    // The shared busy dialog: runs modally until endBusy() or a cancel;
    // returns 0 when the user cancelled it.
    virtual int startBusy(const QString& title, const QString& content = QString());
    virtual void endBusy();
    // The machine selection dialog in its all-machines mode; false when the
    // operator cancelled.
    virtual bool pickMachines(QStringList* uuids);
    // Runs a dialog of the log pages modally (the export chooser); its result.
    virtual int runDialog(QDialog* dialog);
    // The save dialog of the export: a name typed without a suffix gets
    // defaultSuffix before the dialog asks whether to replace a file, so
    // the question is about the real name. Empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                 const QString& defaultSuffix);

    // The price window's requests, each queued to the dispatcher's thread
    // with an empty account; the answers are the dispatcher's signals.
    virtual void loadFilePriceCfg();
    virtual void addFilePrice(const QString& file, const QString& price);
    virtual void updateFilePrice(const QString& oldFile, const QString& newFile, const QString& price);
    virtual void deleteFilePrice(const QStringList& files);
    virtual void addFilePrices(const QMap<QString, double>& prices);
    virtual void queryFilePrice(const QString& timeStamp, const QString& begin, const QString& end);
    // The open dialog of an import (the modal seam's); empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // Hands a written file to the desktop (the modal seam's).
    virtual bool openUrl(const QUrl& url);
};

#endif
