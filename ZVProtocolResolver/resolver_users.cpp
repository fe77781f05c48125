// User and operator messages: 0x0017 to 0x0020 and the two list pushes
// 0x0035 (users, grouped by their level-1 and level-2 groups) and 0x0036
// (operators). Passwords cross here as plain texts inside the scrambled
// command; nothing in this file prints a decoded value.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"
#include "resolver_lists_p.h"

using namespace zvres;

namespace {

// One id serves both directions of a message: the senders below pass flag 0 with a request and
// flag 1 with its answer. The same constant therefore has to appear in the row of kRows, in the
// send call and in the setCallback call that belong together.
constexpr ushort kUpdateClient = 0x0017;
constexpr ushort kUpdateUserPermission = 0x0018;
constexpr ushort kUpdateUserGroupPermission = 0x0019;
constexpr ushort kAddUser = 0x001a;
constexpr ushort kDeleteUser = 0x001b;
constexpr ushort kAddOperatorUser = 0x001c;
constexpr ushort kAddOperatorUsers = 0x001d;
constexpr ushort kUpdateOperator = 0x001e;
constexpr ushort kUpdateOperatorUserLogin = 0x001f;
constexpr ushort kDeleteOperatorUser = 0x0020;
constexpr ushort kUserInfo = 0x0035;
constexpr ushort kOperatorUserInfo = 0x0036;

using GroupMap = QMap<QString, QStringList>;

// Bulk operator rows: each element a QVariantList of account, name,
// password, level-1 and level-2 group.
struct OperatorRows;
// The grouped user list of 0x0035.
struct GroupedUsers;

} // namespace

namespace zvres {

// Full form of a user: five texts, the administrator flag, the permission
// value and the group permission map.
template <>
struct Codec<user_info> {
    using type = user_info;
    // Takes the fields in exactly the order write puts them out. Nothing on the wire names a
    // field, so one added or moved here must change in write and at the peer too, or every later
    // field is misread. The list rule matters only to the group map, the one part with counts.
    static user_info read(PayloadReader& r, ListRule rule)
    {
        user_info u;
        u.account = r.str();
        u.name = r.str();
        u.password = r.str();
        u.lv1Name = r.str();
        u.lv2Name = r.str();
        u.isAdmin = r.boolean();
        u.permissionValue = r.i32();
        u.mapGroups = Codec<GroupMap>::read(r, rule);
        return u;
    }
    static void write(PayloadWriter& w, const user_info& u)
    {
        w.str(u.account);
        w.str(u.name);
        w.str(u.password);
        w.str(u.lv1Name);
        w.str(u.lv2Name);
        w.boolean(u.isAdmin);
        w.i32(u.permissionValue);
        Codec<GroupMap>::write(w, u.mapGroups);
    }
};

// OperatorRows is only declared, never defined: it is a tag that selects this codec as a template
// argument, while the value passed around is the QList<QVariant> named by type.
template <>
struct Codec<OperatorRows> {
    using type = QList<QVariant>;
    // Both directions use this width, and the wire carries no column count. Changing it on one
    // side alone would shift every row after the first.
    static constexpr int kColumns = 5;
    static type read(PayloadReader& r, ListRule rule)
    {
        // The lambda decodes one row and appends a fixed five texts, so a received row has five
        // elements whatever the sender held. A row sent with only account and name comes back as
        // those two and three empty texts.
        return readRows(r, rule, [](PayloadReader& in, ListRule) {
            QVariantList row;
            for (int c = 0; c < kColumns; ++c)
                row.append(in.str());
            return row;
        });
    }
    // A row shorter than five values sends empty texts for the missing ones.
    static void write(PayloadWriter& w, const type& rows)
    {
        // This counts every element, including ones that hold no list, because the loop below
        // writes five texts for each of them. Skipping an element in the loop would make the count
        // wrong for the reader.
        w.count(rows.size());
        for (const QVariant& element : rows) {
            // An element that is not a list gives an empty row here and goes out as five empty
            // texts. Values past the fifth are not sent: of seven values, indexes 0 to 4 travel
            // and 5 and 6 are dropped.
            const QVariantList row = element.toList();
            for (int c = 0; c < kColumns; ++c)
                w.str(row.value(c).toString());
        }
    }
};

// L1 level-1 groups, each with L2 level-2 groups, each with N users in the
// grouped form (account, name, password, isAdmin, permission value, group
// map); group names come from the enclosing levels. L1 reads signed, every
// other count unsigned; every level stops when the byte tally reaches 0.
template <>
struct Codec<GroupedUsers> {
    using type = QList<user_info>;

    // The rule handed in is ignored, because the levels do not share one rule; the signs and stop
    // conditions are fixed inside instead. Changing the list rule in the UserList alias therefore
    // has no effect on this reader.
    static type read(PayloadReader& r, ListRule)
    {
        // Three bytes are the two of the L1 count and the final NUL. With less than that the
        // result is an empty list, and the callback's user sees no groups rather than a misread
        // count.
        if (r.left() < 3) // no L1 before the final NUL
            return type();
        // This rule goes to the group helper and also, by way of the lambda's capture, to each
        // user's group map. The sign matters for large counts: the bytes ff ff mean 65535 read
        // unsigned but -1, and so no entries, read signed.
        const ListRule inner{CountSign::Unsigned, ListEnd::AnyLeft};
        // The lambda decodes only what is stored per user. It leaves lv1Name and lv2Name alone,
        // since they are not among a user's bytes here, which is why Codec<user_info> cannot be
        // reused for this list.
        return readGrouped(r, inner, &user_info::account, [inner](PayloadReader& in, user_info& u) {
            u.account = in.str();
            u.name = in.str();
            u.password = in.str();
            u.isAdmin = in.boolean();
            u.permissionValue = in.i32();
            // A user whose fixed fields end the payload has no map; one
            // whose map is cut short keeps what was read.
            if (in.left() > 0)
                u.mapGroups = Codec<GroupMap>::read(in, inner);
        });
    }

    static void write(PayloadWriter& w, const type& users)
    {
        // The lambda must mirror the one in read field by field. It leaves out lv1Name and
        // lv2Name, which travel once as level names instead of being repeated with every user.
        writeGrouped(w, users, &user_info::account, [](PayloadWriter& out, const user_info& u) {
            out.str(u.account);
            out.str(u.name);
            out.str(u.password);
            out.boolean(u.isAdmin);
            out.i32(u.permissionValue);
            Codec<GroupMap>::write(out, u.mapGroups);
        });
    }
};

} // namespace zvres

namespace {

using UpdateClient = Plain<SignedAnyLeft, QString, QString, QString, QString, QString, QString, bool, bool>;
using UpdateClientReply = ResultLast<SignedAnyLeft, QString, QString, QString, QString, QString, QString, bool, bool>;
using UpdatePermission = Plain<SignedAnyLeft, QString, int>;
using UpdatePermissionReply = ResultLast<SignedAnyLeft, QString, int>;
using UpdateGroupPermission = Plain<UnsignedAnyLeft, QString, GroupMap>;
using UpdateGroupPermissionReply = ResultLast<UnsignedAnyLeft, QString, GroupMap>;
using AddUser = Plain<SignedAnyLeft, QString, QString, QString, QString, QString, bool>;
using AddUserReply = Plain<UnsignedCountOnly, user_info>;
using DeleteUser = Plain<SignedTwoLeft, QStringList>;
using DeleteUserReply = ResultLast<SignedTwoLeft, QStringList>;
using AddOperator = Plain<SignedAnyLeft, QString, QString, QString, QString, QString>;
// Here the result comes right after the texts, before the two flags.
using AddOperatorReply = Shape<SignedAnyLeft, Wire<QString, QString, QString, QString, QString, bool, bool, bool>,
    Order<5, 0, 1, 2, 3, 4, 6, 7>>;
using AddOperators = Plain<SignedAnyLeft, OperatorRows>;
using AddOperatorsReply = ResultLast<SignedAnyLeft, OperatorRows>;
using UpdateOperator = Plain<SignedAnyLeft, QString, QString, QString, QString, QString, bool, bool>;
using UpdateOperatorReply = ResultLast<SignedAnyLeft, QString, QString, QString, QString, QString, bool, bool>;
using OperatorLogin = Plain<SignedAnyLeft, QString, bool>;
using DeleteOperators = Plain<SignedAnyLeft, QStringList>;
using DeleteOperatorsReply = ResultLast<SignedAnyLeft, QStringList>;
using UserList = Plain<SignedAnyLeft, GroupedUsers>;

using OperatorListFn = void (*)(void*, const QStringList&, const QMap<QString, operator_user>&);

// count, then per account its operator record. A repeated account stands
// twice in the list; the map keeps the record read last.
void handleOperatorList(const Incoming& in, Callback cb)
{
    // With no callback set the payload is not decoded at all; going on would end in a call through
    // a null pointer.
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    QStringList users;
    QMap<QString, operator_user> operators;
    // The peer's count is only an upper limit. If it says 5 but two whole records came, the loop
    // ends early and two are delivered; a zero or negative count still reaches the callback, with
    // an empty list and map.
    for (int n = r.count(CountSign::Signed); n > 0 && r.more(ListEnd::AnyLeft); --n) {
        operator_user op;
        op.user = r.str();
        op.name = r.str();
        op.password = r.str();
        op.lv1Name = r.str();
        op.lv2Name = r.str();
        op.isLogin = r.boolean();
        op.isLimitLogin = r.boolean();
        // The check stands before both containers are touched, so a record cut off by the end of
        // the payload is dropped as a whole while the records before it are kept.
        if (!r.entryWhole())
            break;
        // List and map are filled together, so every account in users has a record in operators.
        // The list is needed besides the map because it keeps the order of arrival, whereas QMap
        // sorts by key.
        users.append(op.user);
        operators.insert(op.user, op);
    }
    // The cast restores the type that setLanOperatorUserInfoCB accepts. Calling through any other
    // function type is undefined, so a changed signature belongs in the OperatorListFn alias,
    // which both places use. Both containers are locals passed by reference: a callback that needs
    // them later must copy them.
    reinterpret_cast<OperatorListFn>(cb)(in.context, users, operators);
}

// Each handler must come from the same alias as the Fn of the matching setter: the AddUser::handle
// row goes with setLanAddUserCB, which takes an AddUser::Fn. When a message changes its fields,
// change the alias and both stay in step.
const MessageRow kRows[] = {
    // 0x0017: every flag other than 0 reaches the result callback.
    MessageRow{kUpdateClient, toRequest(&UpdateClient::handle), toResult(&UpdateClientReply::handle), true},
    requestReply(kUpdateUserPermission, &UpdatePermission::handle, &UpdatePermissionReply::handle),
    requestReply(kUpdateUserGroupPermission, &UpdateGroupPermission::handle, &UpdateGroupPermissionReply::handle),
    requestReply(kAddUser, &AddUser::handle, &AddUserReply::handle),
    requestReply(kDeleteUser, &DeleteUser::handle, &DeleteUserReply::handle),
    requestReply(kAddOperatorUser, &AddOperator::handle, &AddOperatorReply::handle),
    requestReply(kAddOperatorUsers, &AddOperators::handle, &AddOperatorsReply::handle),
    requestReply(kUpdateOperator, &UpdateOperator::handle, &UpdateOperatorReply::handle),
    replyOnly(kUpdateOperatorUserLogin, &OperatorLogin::handle),
    requestReply(kDeleteOperatorUser, &DeleteOperators::handle, &DeleteOperatorsReply::handle),
    requestOnly(kUserInfo, &UserList::handle),
    requestOnly(kOperatorUserInfo, &handleOperatorList),
};

} // namespace

MessageTable zvres::userMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanUpdateClient(const QString& oldAccount, const QString& newAccount, const QString& oldName,
    const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin, bool isAdmin)
{
    // Old and new values alternate, and six neighbouring arguments are all QString, so a swapped
    // pair would compile and send the wrong account or password.
    d->send<UpdateClient>(0, kUpdateClient, oldAccount, newAccount, oldName, newName, oldPassword, newPassword, oldIsAdmin,
        isAdmin);
}

void ZVProtocolResolver::setLanUpdateClientCB(UpdateClient::Fn cb)
{
    // Each id has two independent slots. The side that receives requests fills Slot::Request, the
    // side that receives answers fills Slot::Result, and setting one leaves the other as it was.
    d->setCallback(kUpdateClient, Slot::Request, cb);
}

void ZVProtocolResolver::lanUpdateClientResponse(bool result, const QString& oldAccount, const QString& newAccount,
    const QString& oldName, const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsAdmin,
    bool isAdmin)
{
    // The result is the first parameter but the last field on the wire, so it moves to the end of
    // the call. The other ResultLast senders below do the same.
    d->send<UpdateClientReply>(1, kUpdateClient, oldAccount, newAccount, oldName, newName, oldPassword, newPassword,
        oldIsAdmin, isAdmin, result);
}

void ZVProtocolResolver::setLanUpdateClientResultCB(UpdateClientReply::Fn cb)
{
    d->setCallback(kUpdateClient, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateUserPermission(const QString& account, int permissionValue)
{
    d->send<UpdatePermission>(0, kUpdateUserPermission, account, permissionValue);
}

void ZVProtocolResolver::setLanUpdateUserPermissionCB(UpdatePermission::Fn cb)
{
    d->setCallback(kUpdateUserPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanUpdateUserPermissionResponse(bool result, const QString& account, int permissionValue)
{
    // The account and value are repeated in the answer, which lets the requester see which change
    // it concerns; the message has no request number for that.
    d->send<UpdatePermissionReply>(1, kUpdateUserPermission, account, permissionValue, result);
}

void ZVProtocolResolver::setLanUpdateUserPermissionResultCB(UpdatePermissionReply::Fn cb)
{
    d->setCallback(kUpdateUserPermission, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateUserGroupPermission(const QString& account, const GroupMap& mapGroups)
{
    d->send<UpdateGroupPermission>(0, kUpdateUserGroupPermission, account, mapGroups);
}

void ZVProtocolResolver::setLanUpdateUserGroupPermissionCB(UpdateGroupPermission::Fn cb)
{
    d->setCallback(kUpdateUserGroupPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanUpdateUserGroupPermissionResponse(bool result, const QString& account, const GroupMap& mapGroups)
{
    d->send<UpdateGroupPermissionReply>(1, kUpdateUserGroupPermission, account, mapGroups, result);
}

void ZVProtocolResolver::setLanUpdateUserGroupPermissionResultCB(UpdateGroupPermissionReply::Fn cb)
{
    d->setCallback(kUpdateUserGroupPermission, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddUser(const QString& account, const QString& name, const QString& password,
    const QString& lv1Name, const QString& lv2Name, bool isAdmin)
{
    d->send<AddUser>(0, kAddUser, account, name, password, lv1Name, lv2Name, isAdmin);
}

void ZVProtocolResolver::setLanAddUserCB(AddUser::Fn cb)
{
    d->setCallback(kAddUser, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddUserResult(const user_info& user)
{
    // This answer carries the whole user record through Codec<user_info>, including the permission
    // value and group map that the request did not have. Unlike the delete and update answers it
    // has no result field.
    d->send<AddUserReply>(1, kAddUser, user);
}

void ZVProtocolResolver::setLanAddUserResultCB(AddUserReply::Fn cb)
{
    d->setCallback(kAddUser, Slot::Result, cb);
}

void ZVProtocolResolver::lanDeleteUser(const QStringList& accounts)
{
    // The list is read under the two-left rule, while more than the final NUL remains. A count
    // larger than the accounts that came thus does not turn that NUL into one more, empty account.
    d->send<DeleteUser>(0, kDeleteUser, accounts);
}

void ZVProtocolResolver::setLanDeleteUserCB(DeleteUser::Fn cb)
{
    d->setCallback(kDeleteUser, Slot::Request, cb);
}

void ZVProtocolResolver::lanDeleteUserResponse(bool result, const QStringList& accounts)
{
    d->send<DeleteUserReply>(1, kDeleteUser, accounts, result);
}

void ZVProtocolResolver::setLanDeleteUserResultCB(DeleteUserReply::Fn cb)
{
    d->setCallback(kDeleteUser, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddOperatorUser(const QString& lv1Name, const QString& lv2Name, const QString& user,
    const QString& name, const QString& password)
{
    // Here the two group names lead and the account comes third, whereas lanAddUser puts the
    // account first and the groups last. All five are QString, so the compiler does not notice
    // arguments given in the other order.
    d->send<AddOperator>(0, kAddOperatorUser, lv1Name, lv2Name, user, name, password);
}

void ZVProtocolResolver::setLanAddOperatorUserCB(AddOperator::Fn cb)
{
    d->setCallback(kAddOperatorUser, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddOperatorUserResponse(bool result, const QString& lv1Name, const QString& lv2Name,
    const QString& user, const QString& name, const QString& password, bool isLogin, bool isLimitLogin)
{
    // On the wire the texts are fields 0 to 4, the result is 5 and the flags are 6 and 7. Order<5,
    // 0, 1, 2, 3, 4, 6, 7> lists those positions in callback order, so the receiver's callback
    // gets the result first again.
    d->send<AddOperatorReply>(1, kAddOperatorUser, lv1Name, lv2Name, user, name, password, result, isLogin, isLimitLogin);
}

void ZVProtocolResolver::setLanAddOperatorUserResultCB(AddOperatorReply::Fn cb)
{
    d->setCallback(kAddOperatorUser, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddOperatorUsers(const QList<QVariant>& dataList)
{
    // Each element should be a QVariantList of account, name, password, level-1 and level-2 group.
    // That is not the order of lanAddOperatorUser, where the groups lead.
    d->send<AddOperators>(0, kAddOperatorUsers, dataList);
}

void ZVProtocolResolver::setLanAddOperatorUsersCB(AddOperators::Fn cb)
{
    d->setCallback(kAddOperatorUsers, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddOperatorUsersResponse(bool result, const QList<QVariant>& dataList)
{
    d->send<AddOperatorsReply>(1, kAddOperatorUsers, dataList, result);
}

void ZVProtocolResolver::setLanAddOperatorUsersResultCB(AddOperatorsReply::Fn cb)
{
    d->setCallback(kAddOperatorUsers, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateOperator(const QString& operatorUser, const QString& oldName, const QString& newName,
    const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin)
{
    // There is a single account field, which names the operator to change. Unlike lanUpdateClient,
    // this message can carry a new name, password or limit flag but not a new account.
    d->send<UpdateOperator>(0, kUpdateOperator, operatorUser, oldName, newName, oldPassword, newPassword, oldIsLimitLogin,
        isLimitLogin);
}

void ZVProtocolResolver::setLanUpdateOperatorCB(UpdateOperator::Fn cb)
{
    d->setCallback(kUpdateOperator, Slot::Request, cb);
}

void ZVProtocolResolver::lanUpdateOperatorResponse(bool result, const QString& operatorUser, const QString& oldName,
    const QString& newName, const QString& oldPassword, const QString& newPassword, bool oldIsLimitLogin, bool isLimitLogin)
{
    d->send<UpdateOperatorReply>(1, kUpdateOperator, operatorUser, oldName, newName, oldPassword, newPassword,
        oldIsLimitLogin, isLimitLogin, result);
}

void ZVProtocolResolver::setLanUpdateOperatorResultCB(UpdateOperatorReply::Fn cb)
{
    d->setCallback(kUpdateOperator, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateOperatorUserLoginResponse(const QString& user, bool isLogin)
{
    // This id has no request sender, and its row is reply-only. The flag must be 1 for the message
    // to reach the callback set through Slot::Result.
    d->send<OperatorLogin>(1, kUpdateOperatorUserLogin, user, isLogin);
}

void ZVProtocolResolver::setLanUpdateOperatorUserLoginResultCB(OperatorLogin::Fn cb)
{
    d->setCallback(kUpdateOperatorUserLogin, Slot::Result, cb);
}

void ZVProtocolResolver::lanDeleteOperatorUser(const QStringList& operators)
{
    d->send<DeleteOperators>(0, kDeleteOperatorUser, operators);
}

void ZVProtocolResolver::setLanDeleteOperatorUserCB(DeleteOperators::Fn cb)
{
    d->setCallback(kDeleteOperatorUser, Slot::Request, cb);
}

void ZVProtocolResolver::lanDeleteOperatorUserResponse(bool result, const QStringList& operators)
{
    d->send<DeleteOperatorsReply>(1, kDeleteOperatorUser, operators, result);
}

void ZVProtocolResolver::setLanDeleteOperatorUserResultCB(DeleteOperatorsReply::Fn cb)
{
    d->setCallback(kDeleteOperatorUser, Slot::Result, cb);
}

void ZVProtocolResolver::lanUserInfo(const QList<user_info>& users)
{
    d->send<UserList>(0, kUserInfo, users);
}

void ZVProtocolResolver::setLanUserInfoCB(UserList::Fn cb)
{
    // The user list is a push, yet it is sent with flag 0, so its callback belongs in the request
    // slot and not in the result slot.
    d->setCallback(kUserInfo, Slot::Request, cb);
}

// count of the accounts, then per account its record from the map (empty
// texts and both flags false for an account the map lacks).
void ZVProtocolResolver::lanOperatorUserInfo(const QStringList& users, const QMap<QString, operator_user>& mapOperatorUser)
{
    // Written by hand because two arguments, the list and the map, merge into one wire list with a
    // record after each account.
    ZVProtocolResolverPrivate::CommandWriter w;
    w.count(users.size());
    // The list alone decides who is sent and in which order. A record in the map whose account is
    // not listed stays behind, and an account listed twice is sent twice with the same record.
    for (const QString& account : users) {
        const operator_user op = mapOperatorUser.value(account);
        // The account is taken from the list, not from op.user: for an account the map lacks, op
        // is a default record with an empty user, and the receiver could not tell whose entry it
        // is.
        w.str(account);
        // From here the order has to match the reads in handleOperatorList, which has no shared
        // codec to keep the two in step.
        w.str(op.name);
        w.str(op.password);
        w.str(op.lv1Name);
        w.str(op.lv2Name);
        w.boolean(op.isLogin);
        w.boolean(op.isLimitLogin);
    }
    d->sendCommand(0, kOperatorUserInfo, w);
}

void ZVProtocolResolver::setLanOperatorUserInfoCB(OperatorListFn cb)
{
    d->setCallback(kOperatorUserInfo, Slot::Request, cb);
}
