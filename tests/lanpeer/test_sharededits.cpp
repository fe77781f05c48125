// Two clients logged in at once: an edit of an account or an operator that
// goes through reaches the other client as the same answer, so its open
// windows can follow; a refused edit stays with the one who asked.
#include <gtest/gtest.h>

#include "lanpeer_fixture.h"
#include "lanpeer_replies.h"

namespace {

// One case of the first test. The send function makes the request through the asking client's
// resolver, reply builds the answer expected from the seed, and ok decides whether the other
// client must see that answer too.
struct SharedEdit {
    const char* what;
    std::function<void(ZVProtocolResolver&, const LanPeerSeed&)> send;
    // The lambdas in kEdits leave the bool unnamed and pass their own literal to the helper, so a
    // case's literal and its ok must be changed together.
    std::function<ClientCall(const LanPeerSeed&, bool ok)> reply;
    bool ok;
};

// The expected answer echoes the request, so newAccount is the account that was asked for even
// when ok is false. It reads the same seeded user as the send lambdas; a change of index must be
// made in both.
ClientCall userReply(const LanPeerSeed& s, const QString& newAccount, bool ok)
{
    const user_info& u = s.users.at(1);
    return clientCall("setLanUpdateClientResultCB", ok, u.account, newAccount, u.name, QStringLiteral("新昵称"),
                      u.password, u.password, false, false);
}

ClientCall operatorReply(const LanPeerSeed& s, const QString& user, bool ok)
{
    // The user is a parameter while the rest comes from the first seeded operator, so one helper
    // serves both the known and the unknown operator.
    const operator_user& o = s.operators.first();
    return clientCall("setLanUpdateOperatorResultCB", ok, user, o.name, QStringLiteral("新名"), o.password,
                      QStringLiteral("np"), false, true);
}

// The lambdas capture nothing and get the seed when they are called, because the table is built at
// namespace scope, outside any fixture.
const SharedEdit kEdits[] = {
    {"account renamed",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         // Old and new account are the same here, so the login name stays and the new nickname is
         // what differs.
         const user_info& u = s.users.at(1);
         r.lanUpdateClient(u.account, u.account, u.name, QStringLiteral("新昵称"), u.password, u.password, false, false);
     },
     [](const LanPeerSeed& s, bool) { return userReply(s, s.users.at(1).account, true); }, true},
    {"account moved onto a taken one",
     [](ZVProtocolResolver& r, const LanPeerSeed& s) {
         const user_info& u = s.users.at(1);
         // The new account already belongs to another seeded user, which is the reason for the
         // refusal; the answer still names that taken account.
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
         // Everything but the user matches the case above, so the refusal can only come from the
         // unknown operator.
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
        // Each case restarts the peer before its clients connect. A failed restart leaves the
        // whole test, so later cases do not run.
        ASSERT_TRUE(restartPeer());
        auto asking = loggedInClient(adminAccount());
        auto other = loggedInClient(QStringLiteral("lina"));
        // Connected but never logged in: it shows that an edit is passed on to logins, not to
        // every open connection.
        auto notLoggedIn = connectClient();
        // Drops what was recorded while connecting and logging in, since the checks below compare
        // whole lists of calls.
        asking->calls.clear();
        other->calls.clear();
        notLoggedIn->calls.clear();

        // The whole list is compared, so the asker must get the answer once, not a second time as
        // one of the logged-in clients.
        EXPECT_EQ(repliesTo(*asking, [&](ZVProtocolResolver& r) { e.send(r, seed); }),
                  QList<ClientCall>{e.reply(seed, e.ok)});
        // This client sends nothing; the empty action just collects what reached it after the
        // asker was answered. A refused edit must leave the list empty.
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
    // endsLogin speaks of the edited account's login on another client; the asker is expected to
    // stay logged in in every case.
    struct RightsEdit {
        const char* what;
        std::function<void(ZVProtocolResolver&, const user_info&)> send;
        bool endsLogin;
    };
    // The XOR flips one bit, so the value sent differs whatever the seed holds: 5 becomes 1, and 1
    // becomes 5. The next case sends the stored value through the same call, showing that a change
    // is needed, not just a request.
    const RightsEdit edits[] = {
        {"permission value", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserPermission(u.account, u.permissionValue ^ 0x4); }, true},
        {"same permission value", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserPermission(u.account, u.permissionValue); }, false},
        {"group rights", [](ZVProtocolResolver& r, const user_info& u) { r.lanUpdateUserGroupPermission(u.account, {}); }, true},
        {"administrator flag",
         [](ZVProtocolResolver& r, const user_info& u) {
             // The last two arguments are the old and the new administrator flag, so this inverts
             // it; the nickname case passes the same flag twice.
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
        // Three logins are open before the edit, which is where the counts 2 and 3 below come
        // from.
        auto asking = loggedInClient(adminAccount());
        auto linaHere = loggedInClient(lina.account);
        auto bystander = loggedInClient(QStringLiteral("zhangwei"));
        linaHere->calls.clear();
        bystander->calls.clear();

        // Only the number of answers matters here: exactly one, so the asker gets no logout on top
        // of it.
        ASSERT_EQ(repliesTo(*asking, [&](ZVProtocolResolver& r) { e.send(r, lina); }).size(), 1);
        if (e.endsLogin) {
            // The logout arrives on a different connection from the answer just received, so it
            // has to be waited for.
            EXPECT_EQ(linaHere->waitForCall("setLanLogoutCB"), clientCall("setLanLogoutCB", 2));
            EXPECT_EQ(peer->loggedInConnections().size(), 2);
        } else {
            // Other calls are allowed, because an account edit such as the nickname is passed on
            // to this client as well; only a logout would be wrong.
            for (const ClientCall& call : repliesTo(*linaHere, [](ZVProtocolResolver&) {}, 0))
                EXPECT_NE(call.name, QStringLiteral("setLanLogoutCB"));
            EXPECT_EQ(peer->loggedInConnections().size(), 3);
        }
        for (const ClientCall& call : repliesTo(*bystander, [](ZVProtocolResolver&) {}, 0))
            EXPECT_NE(call.name, QStringLiteral("setLanLogoutCB"));
    }
}

// Changes made elsewhere and pushed to every logged-in client as the server
// pushes them; a change of something unknown is refused and sends nothing.
TEST_F(PeerTest, ChangesMadeElsewhereReachEveryLoggedInClient)
{
    // One change made directly on the peer, with no client asking. The push is built from the seed
    // as it was before the change, while check looks at the peer's data afterwards.
    struct Change {
        const char* what;
        // True means the case went as expected, so the cases with an unknown target negate the
        // refused call.
        std::function<bool(LanPeer&, const LanPeerSeed&)> make;
        std::function<ClientCall(const LanPeerSeed&)> push; // empty name: nothing is pushed
        std::function<void(const LanPeerSeed& after)> check;
    };
    // Returns a copy of the machine that the level-2 group removal below is expected to take away
    // with its group.
    const auto c01 = [](const LanPeerSeed& s) { return s.machines.at(10); };
    // A machine of a group both accounts see: a state goes only to those.
    const auto b01 = [](const LanPeerSeed& s) { return s.machines.at(5); };
    const Change changes[] = {
        {"machine renamed",
         [&](LanPeer& p, const LanPeerSeed& s) { return p.pushMachineName(b01(s).uuid, QStringLiteral("新名 01")); },
         [&](const LanPeerSeed& s) {
             // A rename travels as a machine state call: the new name goes with the state and
             // address the machine already had.
             const mac_info m = b01(s);
             return clientCall("setLanMacStateResultCB", m.uuid, QStringLiteral("新名 01"), m.state, m.ip);
         },
         [&](const LanPeerSeed& a) { EXPECT_EQ(a.machine(b01(seed).uuid)->macName, QStringLiteral("新名 01")); }},
        {"level-2 group removed",
         [](LanPeer& p, const LanPeerSeed&) { return p.pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("C线")); },
         [](const LanPeerSeed&) {
             return clientCall("setLanRemoveLv2GroupResultCB", QStringLiteral("二车间"), QStringLiteral("C线"));
         },
         [&](const LanPeerSeed& a) {
             EXPECT_FALSE(a.hasGroup(QStringLiteral("二车间"), QStringLiteral("C线")));
             // The uuid has to come from the seed, since the machine can no longer be found in the
             // data after the removal.
             EXPECT_EQ(a.machine(c01(seed).uuid), nullptr);
         }},
        {"level-1 group removed",
         [](LanPeer& p, const LanPeerSeed&) { return p.pushGroupRemoval(QStringLiteral("样品间")); },
         [](const LanPeerSeed&) { return clientCall("setLanRemoveLv1GroupResultCB", QStringLiteral("样品间")); },
         [](const LanPeerSeed& a) {
             // A level-1 group is held in two places, and the removal must clear both.
             EXPECT_FALSE(a.groups.contains(QStringLiteral("样品间")));
             EXPECT_FALSE(a.lv1Names.contains(QStringLiteral("样品间")));
         }},
        {"unknown group", [](LanPeer& p, const LanPeerSeed&) { return !p.pushGroupRemoval(QStringLiteral("二车间"), QStringLiteral("Z线")); },
         [](const LanPeerSeed&) { return ClientCall{}; }, nullptr},
        {"unknown machine", [](LanPeer& p, const LanPeerSeed&) { return !p.pushMachineName(QStringLiteral("nope"), QStringLiteral("x")); },
         [](const LanPeerSeed&) { return ClientCall{}; }, nullptr},
        {"machine file removed",
         [](LanPeer& p, const LanPeerSeed& s) {
             const QString uuid = s.machines.first().uuid;
             // firstKey needs a non-empty map, so the first seeded machine must have at least one
             // file.
             const QString path = s.machineFiles.value(uuid).firstKey();
             // The first removal must succeed and the repeat must be refused; the count checked
             // below therefore drops by one, not two.
             return p.removeMachineFile(uuid, path) && !p.removeMachineFile(uuid, path);
         },
         [](const LanPeerSeed&) { return ClientCall{}; },
         [&](const LanPeerSeed& a) {
             const QString uuid = seed.machines.first().uuid;
             EXPECT_EQ(a.machineFiles.value(uuid).size(), seed.machineFiles.value(uuid).size() - 1);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restartPeer());
        auto admin = loggedInClient(adminAccount());
        auto other = loggedInClient(QStringLiteral("zhangwei"));
        admin->calls.clear();
        other->calls.clear();
        ASSERT_TRUE(c.make(*peer, seed));
        const ClientCall pushed = c.push(seed);
        for (TestClient* client : {admin.get(), other.get()}) {
            const QList<ClientCall> calls = repliesTo(*client, [](ZVProtocolResolver&) {}, 0);
            // Both accounts must get the push exactly once and nothing else; an empty name turns
            // the expectation into an empty list.
            EXPECT_EQ(calls, pushed.name.isEmpty() ? QList<ClientCall>{} : QList<ClientCall>{pushed});
        }
        // The refused cases pass nullptr, which makes an empty function that must not be called.
        if (c.check)
            c.check(peer->data());
    }
}

// Rights changed at the server end every login of the account, with the
// code that tells the user why; other accounts stay.
TEST_F(PeerTest, RightsSetAtTheServerEndTheLoginsOfThatAccount)
{
    auto lina = loggedInClient(QStringLiteral("lina"));
    auto bystander = loggedInClient(QStringLiteral("zhangwei"));
    bystander->calls.clear();
    // The unknown account is tried while both logins are still open, and must be refused.
    EXPECT_FALSE(peer->setUserRights(QStringLiteral("nobody"), 4));
    ASSERT_TRUE(peer->setUserRights(QStringLiteral("lina"), 4));
    EXPECT_EQ(lina->waitForCall("setLanLogoutCB"), clientCall("setLanLogoutCB", 2));
    EXPECT_EQ(peer->data().user(QStringLiteral("lina"))->permissionValue, 4);
    // Two logins were open and one was ended, so the bystander's is the one left.
    EXPECT_EQ(peer->loggedInConnections().size(), 1);
    for (const ClientCall& call : repliesTo(*bystander, [](ZVProtocolResolver&) {}, 0))
        EXPECT_NE(call.name, QStringLiteral("setLanLogoutCB"));
}
