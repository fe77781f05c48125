// Client users and machine operators: add, change, delete. Every request is
// answered to the connection that sent it; a change of an account or an
// operator that went through is told to every other logged-in connection
// too, so that windows open elsewhere follow it.
#include "lanpeer_p.h"

#include <algorithm>

namespace {

// The answer to the asker; when the change went through, the same answer to
// everyone else logged in.
template <typename Send>
void answerAndTell(LanPeerSession& s, bool ok, Send send)
{
    send(s);
    if (ok)
        s.peer->broadcast([&](LanPeerSession& other) {
            if (&other != &s)
                send(other);
        });
}

// What a new account may use until an administrator says otherwise: data
// statistics, logs, files and remote monitoring.
constexpr int kNewUserPermission = 0x4 | 0x8 | 0x10 | 0x20;

// Rights are granted at login: other logins of an account whose rights
// changed are ended, with the code that tells the user why, so that they
// log in again under the new rights.
void endOtherLoginsOf(LanPeerSession& s, const QString& account)
{
    s.peer->broadcast([&](LanPeerSession& o) {
        if (&o == &s || o.account != account)
            return;
        lanpeer::endLogin(o, 2);
    });
}

void onUpdateClient(LanPeerSession& s, const QString& oldAccount, const QString& newAccount, const QString& oldName,
    const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin)
{
    LanPeerPrivate* p = s.peer;
    user_info* u = p->user(oldAccount);
    const bool ok = !s.refusing && u && !newAccount.isEmpty() && (newAccount == oldAccount || !p->user(newAccount));
    if (ok) {
        if (newAccount != oldAccount) {
            for (mac_user_power& right : p->data.permissions)
                if (right.user == oldAccount)
                    right.user = newAccount;
            if (p->data.superAccounts.remove(oldAccount))
                p->data.superAccounts.insert(newAccount);
        }
        const bool rightsChanged = u->isAdmin != isAdmin;
        u->account = newAccount;
        u->name = newName;
        u->password = newPassword;
        u->isAdmin = isAdmin;
        if (rightsChanged)
            endOtherLoginsOf(s, oldAccount);
    }
    answerAndTell(s, ok, [&](LanPeerSession& to) {
        to.resolver().lanUpdateClientResponse(ok, oldAccount, newAccount, oldName, newName, oldPassword, newPassword,
            oldIsAdmin, isAdmin);
    });
}

void onUpdateUserPermission(LanPeerSession& s, const QString& account, int permissionValue)
{
    user_info* u = s.refusing ? nullptr : s.peer->user(account);
    const bool changed = u && u->permissionValue != permissionValue;
    if (changed)
        u->permissionValue = permissionValue;
    s.resolver().lanUpdateUserPermissionResponse(u != nullptr, account, permissionValue);
    if (changed)
        endOtherLoginsOf(s, account);
}

void onUpdateUserGroupPermission(LanPeerSession& s, const QString& account, const QMap<QString, QStringList>& mapGroups)
{
    user_info* u = s.refusing ? nullptr : s.peer->user(account);
    if (u && u->mapGroups != mapGroups) {
        u->mapGroups = mapGroups;
        endOtherLoginsOf(s, account);
    }
    s.resolver().lanUpdateUserGroupPermissionResponse(u != nullptr, account, mapGroups);
}

// The reply has no result flag: an account that exists already is answered
// with its stored record; an empty account gets no answer.
void onAddUser(LanPeerSession& s, const QString& account, const QString& name, const QString& password,
    const QString& lv1Name, const QString& lv2Name, bool isAdmin)
{
    if (account.isEmpty())
        return;
    LanPeerPrivate* p = s.peer;
    if (const user_info* known = p->user(account)) {
        s.resolver().lanAddUserResult(*known);
        return;
    }
    user_info u;
    u.account = account;
    u.name = name;
    u.password = password;
    u.permissionValue = kNewUserPermission;
    u.isAdmin = isAdmin;
    u.lv1Name = lv1Name;
    u.lv2Name = lv2Name;
    p->data.users.append(u);
    s.resolver().lanAddUserResult(u);
}

template <typename T, typename Key>
void removeKeys(QList<T>& list, const QStringList& keys, Key key)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](const T& e) { return keys.contains(key(e)); }), list.end());
}

// All accounts or none.
void onDeleteUser(LanPeerSession& s, const QStringList& accounts)
{
    LanPeerPrivate* p = s.peer;
    const bool ok = !s.refusing && std::all_of(accounts.cbegin(), accounts.cend(), [p](const QString& a) { return p->user(a); });
    if (ok) {
        removeKeys(p->data.users, accounts, [](const user_info& u) { return u.account; });
        removeKeys(p->data.permissions, accounts, [](const mac_user_power& right) { return right.user; });
        for (const QString& account : accounts)
            p->data.superAccounts.remove(account);
    }
    s.resolver().lanDeleteUserResponse(ok, accounts);
}

void onAddOperatorUser(LanPeerSession& s, const QString& lv1Name, const QString& lv2Name, const QString& user,
    const QString& name, const QString& password)
{
    LanPeerPrivate* p = s.peer;
    const bool ok = !s.refusing && !user.isEmpty() && !p->findOperator(user);
    if (ok)
        p->data.operators.append(operator_user{user, name, password, lv1Name, lv2Name, false, false});
    s.resolver().lanAddOperatorUserResponse(ok, lv1Name, lv2Name, user, name, password, false, false);
}

// All rows or none: a row without an account or naming a known operator (or
// one named twice) refuses the whole list.
void onAddOperatorUsers(LanPeerSession& s, const QList<QVariant>& dataList)
{
    LanPeerPrivate* p = s.peer;
    QList<operator_user> fresh;
    bool ok = !s.refusing;
    for (const QVariant& row : dataList) {
        const QVariantList cells = row.toList();
        const auto cell = [&](int i) { return i < cells.size() ? cells.at(i).toString() : QString(); };
        const operator_user o{cell(0), cell(1), cell(2), cell(3), cell(4), false, false};
        const bool twice = std::any_of(fresh.cbegin(), fresh.cend(), [&](const operator_user& f) { return f.user == o.user; });
        if (o.user.isEmpty() || p->findOperator(o.user) || twice) {
            ok = false;
            break;
        }
        fresh.append(o);
    }
    if (ok)
        p->data.operators.append(fresh);
    s.resolver().lanAddOperatorUsersResponse(ok, dataList);
}

void onUpdateOperator(LanPeerSession& s, const QString& user, const QString& oldName, const QString& newName,
    const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin)
{
    operator_user* o = s.refusing ? nullptr : s.peer->findOperator(user);
    if (o) {
        o->name = newName;
        o->password = newPassword;
        o->isLimitLogin = isLimitLogin;
    }
    answerAndTell(s, o != nullptr, [&](LanPeerSession& to) {
        to.resolver().lanUpdateOperatorResponse(o != nullptr, user, oldName, newName, oldPassword, newPassword,
            oldIsLimitLogin, isLimitLogin);
    });
}

// An operator who has logged in on a machine has produced data and stays;
// such a request is refused as a whole.
void onDeleteOperatorUser(LanPeerSession& s, const QStringList& operators)
{
    LanPeerPrivate* p = s.peer;
    bool ok = !s.refusing;
    for (const QString& user : operators) {
        const operator_user* o = p->findOperator(user);
        if (!o || o->isLogin)
            ok = false;
    }
    if (ok)
        removeKeys(p->data.operators, operators, [](const operator_user& o) { return o.user; });
    s.resolver().lanDeleteOperatorUserResponse(ok, operators);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanUpdateClientCB, 0x0017, 0, &onUpdateClient),
    LANPEER_ROUTE(setLanUpdateUserPermissionCB, 0x0018, 0, &onUpdateUserPermission),
    LANPEER_ROUTE(setLanUpdateUserGroupPermissionCB, 0x0019, 0, &onUpdateUserGroupPermission),
    LANPEER_ROUTE(setLanAddUserCB, 0x001a, 0, &onAddUser),
    LANPEER_ROUTE(setLanDeleteUserCB, 0x001b, 0, &onDeleteUser),
    LANPEER_ROUTE(setLanAddOperatorUserCB, 0x001c, 0, &onAddOperatorUser),
    LANPEER_ROUTE(setLanAddOperatorUsersCB, 0x001d, 0, &onAddOperatorUsers),
    LANPEER_ROUTE(setLanUpdateOperatorCB, 0x001e, 0, &onUpdateOperator),
    LANPEER_ROUTE(setLanDeleteOperatorUserCB, 0x0020, 0, &onDeleteOperatorUser),
};

} // namespace

lanpeer::RouteTable lanpeer::userRoutes()
{
    return tableOf(kRoutes);
}
