// PlanHost: the host of the plan module in this build (the client links
// the module but does not create it): logs in through the client's
// dispatcher and wires the module's five callbacks and the dispatcher's
// plan results and production pushes to each other. The callbacks carry no
// context, so the host keeps its state in one file-level object; there is
// one host per process.
#ifndef PLANHOST_H
#define PLANHOST_H

#include <QMap>
#include <QObject>
#include <QString>

class ZVPlanModule;

class PlanHost : public QObject
{
    Q_OBJECT

public:
    // Takes the module (not owned) and sets its callbacks.
    explicit PlanHost(ZVPlanModule* module, QObject* parent = nullptr);
    ~PlanHost() override;

    // Logs in; the password is used once and never traced or kept.
    void login(const QString& host, const QString& user, const QString& password);
    ZVPlanModule* module() const;
    // The program folder handed to the module (its settings file's folder);
    // the dispatcher's data folder unless set.
    void setProgramPath(const QString& path);

    // Pieces per file of a pushed work log (rows of another day are left
    // out by the caller).
    template<typename Log>
    static QMap<QString, int> piecesPerFile(const Log& logs)
    {
        QMap<QString, qint64> sums;
        for (const auto& l : logs)
            if (!l.fileName.isEmpty() && l.count > 0)
                sums[l.fileName] += l.count;
        QMap<QString, int> out;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            out.insert(it.key(), int(qMin<qint64>(it.value(), 2147483647)));
        return out;
    }

signals:
    void loggedIn(bool ok);
    // After each answer reached the module (for tests and the demo).
    void initLoaded();
    void dayLoaded(const QString& date);
    void processUpdated(const QString& uuid);
};

// The password of a program run: $ZV_PLAN_PASSWORD, else one line of
// standard input (never echoed by us, never traced).
QString planHostPassword();

#endif
