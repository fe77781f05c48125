// A ZVLogServices that records what the log pages ask for and answers at
// once: saved values, queries, busy dialog starts and ends, the machine
// picker. Installed for its lifetime.
#ifndef RECORDINGSERVICES_H
#define RECORDINGSERVICES_H

#include <QPair>
#include <QStringList>

#include <functional>

#include "zvlogservices.h"

class RecordingServices : public ZVLogServices
{
public:
    RecordingServices() { install(this); }
    ~RecordingServices() override { install(nullptr); }

    void saveKeyAttr(const QString& key, const QString& value) override
    {
        saves << qMakePair(key, value);
        calls << QStringLiteral("save ") + key;
    }
    void loadLogPageCfg2() override { calls << QStringLiteral("load"); }
    bool hasClient() override { return client; }
    void queryLogs2(const QString& ts, const QString& begin, const QString& end, const QStringList& uuids) override
    {
        queries << QStringList{ts, begin, end, uuids.join(QLatin1Char(','))};
        calls << QStringLiteral("query ") + ts;
    }
    void loadLogPageCfg() override { calls << QStringLiteral("loadLogPageCfg"); }
    // One entry per production log query: stamp, value, begin, end, the
    // four flags as 0/1, the machines joined by ",".
    void queryLogs(const QString& ts, int value, const QString& begin, const QString& end, bool pm, bool pf,
                   bool rm, bool rf, const QStringList& uuids) override
    {
        const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
        logQueries << QStringList{ts, QString::number(value), begin, end, b(pm), b(pf), b(rm), b(rf),
                                  uuids.join(QLatin1Char(','))};
        calls << QStringLiteral("queryLogs ") + ts;
    }
    // One entry per filter query: "file"/"operator", stamp, begin, end,
    // machines joined by ",", then the items.
    void queryLogsByFilter(bool isFile, const QString& ts, const QString& begin, const QString& end,
                           const QStringList& uuids, const QStringList& items) override
    {
        filterQueries << (QStringList{isFile ? QStringLiteral("file") : QStringLiteral("operator"), ts, begin, end,
                                      uuids.join(QLatin1Char(','))}
                          + items);
        calls << QStringLiteral("queryLogsByFilter ") + ts;
    }
    QStringList lastPickedMachines() override { return lastPicked; }
    int startBusy(const QString& title, const QString& content) override
    {
        ++busy;
        calls << QStringLiteral("busy ") + title + (content.isEmpty() ? QString() : QStringLiteral(" ") + content);
        if (onBusy)
            onBusy();
        return busyResult;
    }
    int runDialog(QDialog* dialog) override { return onDialog ? onDialog(dialog) : 0; }
    QString saveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                         const QString& suffix) override
    {
        saveAsked << caption + QLatin1Char('|') + dir + QLatin1Char('|') + filter + QLatin1Char('|') + suffix;
        return saveAnswer;
    }
    void endBusy() override
    {
        --busy;
        calls << QStringLiteral("end");
    }
    bool pickMachines(QStringList* uuids) override
    {
        *uuids = picked;
        return pickOk;
    }

    // The last value saved under key (null when none).
    QString last(const QString& key) const
    {
        for (int i = saves.size() - 1; i >= 0; --i)
            if (saves[i].first == key)
                return saves[i].second;
        return QString();
    }
    void reset()
    {
        saves.clear();
        calls.clear();
        queries.clear();
        logQueries.clear();
        filterQueries.clear();
    }

    QList<QPair<QString, QString>> saves;
    QStringList calls;
    QList<QStringList> queries;
    QList<QStringList> logQueries;
    QList<QStringList> filterQueries;
    QStringList lastPicked;
    int busy = 0;
    bool client = true;
    QStringList picked;
    bool pickOk = true;
    int busyResult = 1; // 0: the user cancelled the busy dialog
    QString saveAnswer;    // the save dialog's answer (empty: cancelled)
    QStringList saveAsked; // "caption|start|filter|suffix" per save dialog
    std::function<void()> onBusy;              // runs while the busy dialog "is up"
    std::function<int(QDialog*)> onDialog;     // answers a modal dialog
};

#endif
