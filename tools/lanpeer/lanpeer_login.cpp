// Login: checks the account and password (the resolver has already
// deciphered the password), answers, and after a good login pushes what a
// client needs to build its picture of the workshop.
#include "lanpeer_p.h"

namespace {

// Compares without an early exit, so the time taken does not tell how much
// of a guess was right.
bool samePassword(const QString& stored, const QString& given)
{
    const QByteArray a = stored.toUtf8();
    const QByteArray b = given.toUtf8();
    const int n = qMax(a.size(), b.size());
    int diff = a.size() ^ b.size();
    for (int i = 0; i < n; ++i)
        diff |= (i < a.size() ? a.at(i) : 0) ^ (i < b.size() ? b.at(i) : 0);
    return diff == 0;
}

void onLogin(LanPeerSession& s, const QString& account, const QString& password)
{
    LanPeerPrivate* peer = s.peer;
    const user_info* u = peer->user(account);
    if (!u || !samePassword(u->password, password)) {
        // A failed attempt also ends an earlier login on this connection.
        s.loggedIn = false;
        s.isAdmin = false;
        s.account.clear();
        s.resolver().lanLoginResult(false, 0, false);
        return;
    }
    s.loggedIn = true;
    s.isAdmin = u->isAdmin;
    s.account = u->account;
    // Bit 0 of the permission value carries the administrator flag.
    const int permission = (u->permissionValue & ~1) | (u->isAdmin ? 1 : 0);
    s.resolver().lanLoginResult(true, permission, peer->data.superAccounts.contains(u->account));
    peer->sendInitialData(s);
    emit peer->q->loginAccepted(s.id, s.account);
}

const lanpeer::Route kRoutes[] = {
    LANPEER_ROUTE(setLanLoginCB, 0x0000, 0, &onLogin),
};

} // namespace

lanpeer::RouteTable lanpeer::loginRoutes()
{
    return tableOf(kRoutes);
}
