// The data set a LanPeer serves: groups, client users, machines, operators,
// file prices, machine rights and production records, loaded from a JSON
// file. A plain value: the peer copies it at start and changes its copy as
// requests arrive.
#ifndef LANPEERSEED_H
#define LANPEERSEED_H

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "zvresolvertypes.h"

// One finished run of a file on a machine; the price query reports these.
struct LanPeerProduction {
    QString uuid;
    QString date; // "yyyy-MM-dd"
    QString fileName;
    QString operatorName;
    int count = 0;
};

struct LanPeerSeed {
    QStringList lv1Names;              // level-1 groups in display order
    QMap<QString, QStringList> groups; // level-1 group -> its level-2 groups in order
    QList<user_info> users;            // client accounts; isAdmin marks administrators
    QSet<QString> superAccounts;       // accounts that log in as super administrators
    QList<mac_info> machines;
    QList<operator_user> operators;
    QStringList priceFiles;            // file names in the server's order
    QMap<QString, double> prices;      // file name -> unit price
    QList<mac_user_power> permissions; // rights of a user on a machine (macName unused)
    QList<LanPeerProduction> production;

    // Reads and checks a seed file. On failure returns false and puts a
    // one-line reason in *error; the reason names the entry, never a value.
    static bool load(const QString& path, LanPeerSeed* seed, QString* error);
    static bool fromJson(const QByteArray& json, LanPeerSeed* seed, QString* error);

    // The seed file kept beside the peer's sources.
    static QString defaultPath();

    const user_info* user(const QString& account) const;
    const mac_info* machine(const QString& uuid) const;
    const operator_user* findOperator(const QString& user) const;
    bool hasGroup(const QString& lv1Name, const QString& lv2Name) const;
    QStringList operatorUsers() const;
    QMap<QString, operator_user> operatorMap() const;
};

#endif
