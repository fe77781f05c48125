// Two clients logged in at once: an edit of an account or an operator that
// goes through reaches the other client as the same answer, so its open
// windows can follow; a refused edit stays with the one who asked.
#include <gtest/gtest.h>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

struct SharedEdit {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
    std::function<ClientCall(const LanPeerSeed&, bool ok)> reply;
    bool ok;
};

ClientCall userReply(const LanPeerSeed& s, const QString& newAccount, bool ok)
{
    const user_info& u = s.users.at(1);
    return clientCall("setLanUpdateClientResultCB", ok, u.account, newAccount, u.name, QStringLiteral("新昵称"),
                      u.password, u.password, false, false);
}

ClientCall operatorReply(const LanPeerSeed& s, const QString& user, bool ok)
{
    const operator_user& o = s.operators.first();
    return clientCall("setLanUpdateOperatorResultCB", ok, user, o.name, QStringLiteral("新名"), o.password,
                      QStringLiteral("np"), false, true);
}

const SharedEdit kEdits[] = {
    {"account renamed",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         const user_info& u = s.users.at(1);
         r.lanUpdateClient(u.account, u.account, u.name, QStringLiteral("新昵称"), u.password, u.password, false, false);
     },
     [](const LanPeerSeed& s, bool) { return userReply(s, s.users.at(1).account, true); }, true},
    {"account moved onto a taken one",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         const user_info& u = s.users.at(1);
         r.lanUpdateClient(u.account, s.users.at(2).account, u.name, QStringLiteral("新昵称"), u.password, u.password,
                           false, false);
     },
     [](const LanPeerSeed& s, bool) { return userReply(s, s.users.at(2).account, false); }, false},
    {"operator changed",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         const operator_user& o = s.operators.first();
         r.lanUpdateOperator(o.user, o.name, QStringLiteral("新名"), o.password, QStringLiteral("np"), false, true);
     },
     [](const LanPeerSeed& s, bool) { return operatorReply(s, s.operators.first().user, true); }, true},
    {"unknown operator",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         const operator_user& o = s.operators.first();
         r.lanUpdateOperator(QStringLiteral("nobody"), o.name, QStringLiteral("新名"), o.password, QStringLiteral("np"),
                             false, true);
     },
     [](const LanPeerSeed& s, bool) { return operatorReply(s, QStringLiteral("nobody"), false); }, false},
};

} // namespace

TEST_F(PeerTest, AccountAndOperatorEditsReachEveryLoggedInClient)
{
    for (const SharedEdit& e : kEdits) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(restartPeer());
        auto asking = loggedInClient(adminAccount());
        auto other = loggedInClient(QStringLiteral("lina"));
        auto notLoggedIn = connectClient();
        asking->calls.clear();
        other->calls.clear();
        notLoggedIn->calls.clear();

        EXPECT_EQ(repliesTo(*asking, [&](ZVProtocolResolver& r) { e.send(r, seed); }),
                  QList<ClientCall>{e.reply(seed, e.ok)});
        EXPECT_EQ(repliesTo(*other, [](ZVProtocolResolver&) {}, 0),
                  e.ok ? QList<ClientCall>{e.reply(seed, e.ok)} : QList<ClientCall>{});
        EXPECT_TRUE(notLoggedIn->calls.isEmpty());
    }
}

// Rights are granted at login: when an administrator changes an account's
// rights, that account's logins elsewhere end with the "rights changed"
// code; other changes, and the asker's own login, leave logins alone.
TEST_F(PeerTest, RightsChangeEndsTheOtherLoginsOfThatAccount)
{
    struct RightsEdit {
        const char* what;
        std::function<void(ZVProtocolResolver&, const user_info&)> send;
        bool endsLogin;
    };
    const RightsEdit edits[] = {
        {"permission value", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserPermission(u.account, u.permissionValue ^ 0x4); }, true},
        {"same permission value", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserPermission(u.account, u.permissionValue); }, false},
        {"group rights", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserGroupPermission(u.account, {}); }, true},
        {"administrator flag",
         [](ZVProtocolResolver& r, const user_info& u) {
             r.lanUpdateClient(u.account, u.account, u.name, u.name, u.password, u.password, u.isAdmin, !u.isAdmin);
         },
         true},
        {"nickname only",
         [](ZVProtocolResolver& r, const user_info& u) {
             r.lanUpdateClient(u.account, u.account, u.name, QStringLiteral("别名"), u.password, u.password, u.isAdmin, u.isAdmin);
         },
         false},
    };
    for (const RightsEdit& e : edits) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(restartPeer());
        const user_info& lina = seedUser(QStringLiteral("lina"));
        auto asking = loggedInClient(adminAccount());
        auto linaHere = loggedInClient(lina.account);
        auto bystander = loggedInClient(QStringLiteral("zhangwei"));
        linaHere->calls.clear();
        bystander->calls.clear();

        ASSERT_EQ(repliesTo(*asking, [&](ZVProtocolResolver& r) { e.send(r, lina); }).size(), 1);
        if (e.endsLogin) {
            EXPECT_EQ(linaHere->waitForCall("setLanLogoutCB"), clientCall("setLanLogoutCB", 2));
            EXPECT_EQ(peer->loggedInConnections().size(), 2);
        } else {
            for (const ClientCall& call : repliesTo(*linaHere, [](ZVProtocolResolver&) {}, 0))
                EXPECT_NE(call.name, QStringLiteral("setLanLogoutCB"));
            EXPECT_EQ(peer->loggedInConnections().size(), 3);
        }
        for (const ClientCall& call : repliesTo(*bystander, [](ZVProtocolResolver&) {}, 0))
            EXPECT_NE(call.name, QStringLiteral("setLanLogoutCB"));
    }
}
