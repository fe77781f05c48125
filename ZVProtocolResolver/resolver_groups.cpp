// Group messages: 0x0010 to 0x0016 and the moves 0x0037 to 0x0039.
// 0x0011 to 0x0015 travel with flag 1 in both directions: the client asks for
// a change with the same builder that the server uses to announce it.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"

using namespace zvres;

namespace {

constexpr ushort kAddGroup = 0x0010;
constexpr ushort kRemoveLv1Group = 0x0011;
constexpr ushort kRemoveLv2Group = 0x0012;
constexpr ushort kUpdateLv1Group = 0x0013;
constexpr ushort kUpdateLv2Group = 0x0014;
constexpr ushort kSortGroup = 0x0015;
constexpr ushort kSortItem = 0x0016;
constexpr ushort kMoveUserToGroup = 0x0037;
constexpr ushort kMoveMacToGroup = 0x0038;
constexpr ushort kMoveOperatorToGroup = 0x0039;

using Empty = Plain<SignedAnyLeft>;
using OneName = Plain<SignedAnyLeft, QString>;
using TwoNames = Plain<SignedAnyLeft, QString, QString>;
using ThreeNames = Plain<SignedAnyLeft, QString, QString, QString>;
// The reorder decoders keep no tally: only the count and the payload's end
// stop their lists.
using SortGroup = Plain<SignedCountOnly, QString, QStringList>;
using SortItem = Plain<SignedCountOnly, QString, QString, QStringList>;
using SortItemReply = ResultLast<SignedCountOnly, QString, QString, QStringList>;
// The three moves share one layout; their counts read unsigned.
using Move = Plain<UnsignedCountOnly, QStringList, QString, QString>;
using MoveReply = ResultLast<UnsignedCountOnly, QStringList, QString, QString>;

using AddGroupFn = void (*)(void*, const QStringList&, const QMap<QString, QStringList>&);

// count n, then n times: level-1 name and the strlist of its level-2 names.
// Counts read unsigned; every list stops when only the final NUL is left.
void handleAddGroup(const Incoming& in, Callback cb)
{
    if (!cb)
        return;
    PayloadReader r(in.payload, in.size);
    QStringList names;
    QMap<QString, QStringList> groups;
    const ListRule rule{CountSign::Unsigned, ListEnd::TwoLeft};
    for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
        const QString name = r.str();
        const QStringList lv2 = r.strList(rule);
        if (!r.entryWhole())
            break;
        groups.insert(name, lv2); // a repeated name keeps its last list
        names.append(name);
    }
    reinterpret_cast<AddGroupFn>(cb)(in.context, names, groups);
}

const MessageRow kRows[] = {
    // 0x0010 uses flag 0 both ways: the client's request and the server's
    // announcement reach the same callback.
    requestReply(kAddGroup, &handleAddGroup, &Empty::handle),
    replyOnly(kRemoveLv1Group, &OneName::handle),
    replyOnly(kRemoveLv2Group, &TwoNames::handle),
    replyOnly(kUpdateLv1Group, &TwoNames::handle),
    replyOnly(kUpdateLv2Group, &ThreeNames::handle),
    replyOnly(kSortGroup, &SortGroup::handle),
    requestReply(kSortItem, &SortItem::handle, &SortItemReply::handle),
    requestReply(kMoveUserToGroup, &Move::handle, &MoveReply::handle),
    requestReply(kMoveMacToGroup, &Move::handle, &MoveReply::handle),
    requestReply(kMoveOperatorToGroup, &Move::handle, &MoveReply::handle),
};

} // namespace

MessageTable zvres::groupMessages()
{
    return tableOf(kRows);
}

// The level-2 lists come from the map by name; a name the map lacks gets an
// empty list, and map entries not named in the list are not sent.
void ZVProtocolResolver::lanAddGroup(const QStringList& lv1Names, const QMap<QString, QStringList>& mapGroups)
{
    ZVProtocolResolverPrivate::CommandWriter w;
    w.count(lv1Names.size());
    for (const QString& name : lv1Names) {
        w.str(name);
        w.strList(mapGroups.value(name));
    }
    d->sendCommand(0, kAddGroup, w);
}

void ZVProtocolResolver::setLanAddGroupCB(AddGroupFn cb)
{
    d->setCallback(kAddGroup, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddGroupResponse()
{
    d->send<Empty>(1, kAddGroup);
}

void ZVProtocolResolver::setLanAddGroupResultCB(Empty::Fn cb)
{
    d->setCallback(kAddGroup, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoveLv1GroupResponse(const QString& lv1Name)
{
    d->send<OneName>(1, kRemoveLv1Group, lv1Name);
}

void ZVProtocolResolver::setLanRemoveLv1GroupResultCB(OneName::Fn cb)
{
    d->setCallback(kRemoveLv1Group, Slot::Result, cb);
}

void ZVProtocolResolver::lanRemoveLv2GroupResponse(const QString& lv1Name, const QString& lv2Name)
{
    d->send<TwoNames>(1, kRemoveLv2Group, lv1Name, lv2Name);
}

void ZVProtocolResolver::setLanRemoveLv2GroupResultCB(TwoNames::Fn cb)
{
    d->setCallback(kRemoveLv2Group, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateLv1GroupResponse(const QString& oldLv1Name, const QString& newLv1Name)
{
    d->send<TwoNames>(1, kUpdateLv1Group, oldLv1Name, newLv1Name);
}

void ZVProtocolResolver::setLanUpdateLv1GroupResultCB(TwoNames::Fn cb)
{
    d->setCallback(kUpdateLv1Group, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateLv2GroupResponse(const QString& lv1Name, const QString& oldLv2Name, const QString& newLv2Name)
{
    d->send<ThreeNames>(1, kUpdateLv2Group, lv1Name, oldLv2Name, newLv2Name);
}

void ZVProtocolResolver::setLanUpdateLv2GroupResultCB(ThreeNames::Fn cb)
{
    d->setCallback(kUpdateLv2Group, Slot::Result, cb);
}

void ZVProtocolResolver::lanSortGroupResponse(const QString& lv1Name, const QStringList& lv2Names)
{
    d->send<SortGroup>(1, kSortGroup, lv1Name, lv2Names);
}

void ZVProtocolResolver::setLanSortGroupResultCB(SortGroup::Fn cb)
{
    d->setCallback(kSortGroup, Slot::Result, cb);
}

void ZVProtocolResolver::lanSortItem(const QString& lv1Name, const QString& lv2Name, const QStringList& items)
{
    d->send<SortItem>(0, kSortItem, lv1Name, lv2Name, items);
}

void ZVProtocolResolver::setLanSortItemCB(SortItem::Fn cb)
{
    d->setCallback(kSortItem, Slot::Request, cb);
}

void ZVProtocolResolver::lanSortItemResponse(bool result, const QString& lv1Name, const QString& lv2Name, const QStringList& items)
{
    d->send<SortItemReply>(1, kSortItem, lv1Name, lv2Name, items, result);
}

void ZVProtocolResolver::setLanSortItemResultCB(SortItemReply::Fn cb)
{
    d->setCallback(kSortItem, Slot::Result, cb);
}

void ZVProtocolResolver::lanMoveUserToGroup(const QStringList& accounts, const QString& dstLv1Name, const QString& dstLv2Name)
{
    d->send<Move>(0, kMoveUserToGroup, accounts, dstLv1Name, dstLv2Name);
}

void ZVProtocolResolver::setLanMoveUserToGroupCB(Move::Fn cb)
{
    d->setCallback(kMoveUserToGroup, Slot::Request, cb);
}

void ZVProtocolResolver::lanMoveUserToGroupResponse(bool result, const QStringList& accounts, const QString& dstLv1Name,
    const QString& dstLv2Name)
{
    d->send<MoveReply>(1, kMoveUserToGroup, accounts, dstLv1Name, dstLv2Name, result);
}

void ZVProtocolResolver::setLanMoveUserToGroupResultCB(MoveReply::Fn cb)
{
    d->setCallback(kMoveUserToGroup, Slot::Result, cb);
}

void ZVProtocolResolver::lanMoveMacToGroup(const QStringList& uuids, const QString& dstLv1Name, const QString& dstLv2Name)
{
    d->send<Move>(0, kMoveMacToGroup, uuids, dstLv1Name, dstLv2Name);
}

void ZVProtocolResolver::setLanMoveMacToGroupCB(Move::Fn cb)
{
    d->setCallback(kMoveMacToGroup, Slot::Request, cb);
}

void ZVProtocolResolver::lanMoveMacToGroupResponse(bool result, const QStringList& uuids, const QString& dstLv1Name,
    const QString& dstLv2Name)
{
    d->send<MoveReply>(1, kMoveMacToGroup, uuids, dstLv1Name, dstLv2Name, result);
}

void ZVProtocolResolver::setLanMoveMacToGroupResultCB(MoveReply::Fn cb)
{
    d->setCallback(kMoveMacToGroup, Slot::Result, cb);
}

void ZVProtocolResolver::lanMoveOperatorToGroup(const QStringList& users, const QString& dstLv1Name, const QString& dstLv2Name)
{
    d->send<Move>(0, kMoveOperatorToGroup, users, dstLv1Name, dstLv2Name);
}

void ZVProtocolResolver::setLanMoveOperatorToGroupCB(Move::Fn cb)
{
    d->setCallback(kMoveOperatorToGroup, Slot::Request, cb);
}

void ZVProtocolResolver::lanMoveOperatorToGroupResponse(bool result, const QStringList& users, const QString& dstLv1Name,
    const QString& dstLv2Name)
{
    d->send<MoveReply>(1, kMoveOperatorToGroup, users, dstLv1Name, dstLv2Name, result);
}

void ZVProtocolResolver::setLanMoveOperatorToGroupResultCB(MoveReply::Fn cb)
{
    d->setCallback(kMoveOperatorToGroup, Slot::Result, cb);
}
