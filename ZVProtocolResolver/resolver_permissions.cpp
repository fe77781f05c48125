// Machine rights: 0x1010 to 0x1014. Rights travel as the 32-bit integer of
// gntp_user2_power; the outcome of every change comes back as 0x1014.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace zvres {

// Carries machine rights over the wire: queries, changes and the outcome of a change. This codec
// lays out one record of a query reply, and the list codec repeats it for each element. The shapes
// below turn field lists into encoders and decoders, kRows binds each decoder to a method id, flag
// and callback slot, and the resolver methods supply the flag, id and arguments.
template <>
struct Codec<mac_user_power> {
    using type = mac_user_power;
    static mac_user_power read(PayloadReader& r, ListRule rule)
    {
        mac_user_power p;
        // Each read moves the reader on, so this order must match write() field for field; two
        // swapped strings would still decode but land in the wrong members.
        p.uuid = r.str();
        p.macName = r.str();
        p.user = r.str();
        // A record cut short is not detected here: the list codec asks entryWhole() after each
        // record and drops a cut one.
        p.power = Codec<gntp_user2_power>::read(r, rule);
        return p;
    }
    static void write(PayloadWriter& w, const mac_user_power& p)
    {
        w.str(p.uuid);
        w.str(p.macName);
        w.str(p.user);
        Codec<gntp_user2_power>::write(w, p.power);
    }
};

} // namespace zvres

namespace {

constexpr ushort kQueryPermission = 0x1010;
constexpr ushort kAddPermission = 0x1011;
constexpr ushort kEditPermission = 0x1012;
constexpr ushort kDelPermission = 0x1013;
constexpr ushort kSetPermissionResult = 0x1014;

using MacAccounts = QMap<QString, QStringList>;
using UserPowers = QMap<QString, gntp_user2_power>;

using QueryPermission = Plain<SignedAnyLeft, QStringList>;
using QueryPermissionReply = Plain<SignedAnyLeft, QList<mac_user_power>>;
using AddPermission = Plain<SignedAnyLeft, QStringList, QString, unsigned int>;
using EditPermission = Plain<SignedAnyLeft, MacAccounts, QString, unsigned int>;
using DelPermission = Plain<SignedAnyLeft, MacAccounts>;
// The map leads on the wire though it is the callback's last argument.
using SetPermissionResult = Shape<SignedAnyLeft, Wire<UserPowers, QString, bool>, Order<2, 1, 0>>;

// Each setter below must use the slot its row names here and the Fn of the same shape, because
// handle() casts the stored pointer back to that type before calling it.
const MessageRow kRows[] = {
    requestReply(kQueryPermission, &QueryPermission::handle, &QueryPermissionReply::handle),
    requestOnly(kAddPermission, &AddPermission::handle),
    requestOnly(kEditPermission, &EditPermission::handle),
    requestOnly(kDelPermission, &DelPermission::handle),
    // A push with flag 0 that the client takes through its result callback.
    MessageRow{kSetPermissionResult, toResult(&SetPermissionResult::handle), none(), false},
};

} // namespace

MessageTable zvres::permissionMessages()
{
    // The table points at kRows instead of copying it, which works because kRows has static
    // storage.
    return tableOf(kRows);
}

void ZVProtocolResolver::lanQueryPermission(const QStringList& uuids)
{
    d->send<QueryPermission>(0, kQueryPermission, uuids);
}

void ZVProtocolResolver::setLanQueryPermissionCB(QueryPermission::Fn cb)
{
    d->setCallback(kQueryPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryPermissionResult(const QList<mac_user_power>& powerList)
{
    d->send<QueryPermissionReply>(1, kQueryPermission, powerList);
}

void ZVProtocolResolver::setLanQueryPermissionResultCB(QueryPermissionReply::Fn cb)
{
    d->setCallback(kQueryPermission, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddPermission(const QStringList& uuids, const QString& permissionUser, unsigned int powerValue)
{
    // The value keeps all 32 bits: 0x80000001 goes out as a negative qint32, and the reader's cast
    // to quint32 restores it.
    d->send<AddPermission>(0, kAddPermission, uuids, permissionUser, powerValue);
}

void ZVProtocolResolver::setLanAddPermissionCB(AddPermission::Fn cb)
{
    d->setCallback(kAddPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanEditPermission(const MacAccounts& mapMacAccounts, const QString& newUser, unsigned int powerValue)
{
    d->send<EditPermission>(0, kEditPermission, mapMacAccounts, newUser, powerValue);
}

void ZVProtocolResolver::setLanEditPermissionCB(EditPermission::Fn cb)
{
    d->setCallback(kEditPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanDelPermission(const MacAccounts& mapMacAccounts)
{
    d->send<DelPermission>(0, kDelPermission, mapMacAccounts);
}

void ZVProtocolResolver::setLanDelPermissionCB(DelPermission::Fn cb)
{
    d->setCallback(kDelPermission, Slot::Request, cb);
}

void ZVProtocolResolver::lanSetPermissionResult(bool result, const QString& uuid, const UserPowers& mapUserPower)
{
    // Arguments go in wire order (map, uuid, result); Order<2, 1, 0> hands them to the callback as
    // result, uuid, map.
    d->send<SetPermissionResult>(0, kSetPermissionResult, mapUserPower, uuid, result);
}

void ZVProtocolResolver::setLanSetPermissionResultCB(SetPermissionResult::Fn cb)
{
    d->setCallback(kSetPermissionResult, Slot::Result, cb);
}
