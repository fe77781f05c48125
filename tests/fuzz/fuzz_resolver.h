// Shared harness of the resolver's fuzz targets: each target names the
// method ids of one family of messages, and every input becomes one command
// of that family, packed into a frame as a peer would send it and fed to a
// fresh resolver whose every callback is set (a decoder runs only when its
// callback is set). The sanitizers watch the decoding; the harness traps when
// one command reaches more than one callback.
//
// Input: the command as it stands before the scramble: flag, type, two bytes
// of method id (an id outside the family is mapped into it), the payload.
// Seeds in corpus/resolver_<family>/ are such commands, as the builders send
// them.
#ifndef FUZZ_RESOLVER_H
#define FUZZ_RESOLVER_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <QtGlobal>

#include <type_traits>

#include "zvprotocolresolver.h"

#include "zv_coding.h"
#include "zv_crc.h"
#include "zv_protoiot.h"
#include "zv_trace.h"

namespace fuzzres {

// The callback setters of every message family.
#define FUZZ_RESOLVER_SETTERS(X) \
    X(setLanAddFilePriceCB) \
    X(setLanAddFilePriceResultCB) \
    X(setLanAddFilePricesCB) \
    X(setLanAddFilePricesResultCB) \
    X(setLanAddGroupCB) \
    X(setLanAddGroupResultCB) \
    X(setLanAddNewMacResultCB) \
    X(setLanAddOperatorUserCB) \
    X(setLanAddOperatorUserResultCB) \
    X(setLanAddOperatorUsersCB) \
    X(setLanAddOperatorUsersResultCB) \
    X(setLanAddPermissionCB) \
    X(setLanAddPlanCB) \
    X(setLanAddPlanShutItemCB) \
    X(setLanAddPlanShutItemResultCB) \
    X(setLanAddUserCB) \
    X(setLanAddUserResultCB) \
    X(setLanAppLoadSharedFilesCB) \
    X(setLanAppLoadSharedFilesResultCB) \
    X(setLanAppQueryAlarmLogsCB) \
    X(setLanAppQueryAlarmLogsResultCB) \
    X(setLanAppQueryProcessLogsCB) \
    X(setLanAppQueryProcessLogsResultCB) \
    X(setLanAppQueryRuntimeLogsCB) \
    X(setLanAppQueryRuntimeLogsResultCB) \
    X(setLanDelPermissionCB) \
    X(setLanDelPlanCB) \
    X(setLanDelPlanShutByDateCB) \
    X(setLanDelPlanShutByDateResultCB) \
    X(setLanDelPlanShutItemCB) \
    X(setLanDelPlanShutItemResultCB) \
    X(setLanDelPlanWorkTimeCB) \
    X(setLanDelPlanWorkTimeResultCB) \
    X(setLanDeleteFilePriceCB) \
    X(setLanDeleteFilePriceResultCB) \
    X(setLanDeleteMacCB) \
    X(setLanDeleteMacResultCB) \
    X(setLanDeleteOperatorUserCB) \
    X(setLanDeleteOperatorUserResultCB) \
    X(setLanDeleteUserCB) \
    X(setLanDeleteUserResultCB) \
    X(setLanDownloadSharedFilesCB) \
    X(setLanEditMacCB) \
    X(setLanEditPermissionCB) \
    X(setLanEditPlanCB) \
    X(setLanEditPlanOutShutItemCB) \
    X(setLanEditPlanOutShutItemResultCB) \
    X(setLanEditPlanShutItemCB) \
    X(setLanEditPlanShutItemResultCB) \
    X(setLanEditPlanWorkTimeCB) \
    X(setLanEditPlanWorkTimeResultCB) \
    X(setLanGetDatePlanCB) \
    X(setLanGetDatePlanResultCB) \
    X(setLanInitPlanCB) \
    X(setLanInitPlanResultCB) \
    X(setLanInitWorkshopDataCB) \
    X(setLanInitWorkshopDataResultCB) \
    X(setLanLoadFilePriceCB) \
    X(setLanLoadFilePriceResultCB) \
    X(setLanLoadOEEDataCB) \
    X(setLanLoadOEEDataResultCB) \
    X(setLanLoadSharedFilesCB) \
    X(setLanLoadSharedFilesResultCB) \
    X(setLanLoginCB) \
    X(setLanLoginResultCB) \
    X(setLanLogoutCB) \
    X(setLanMacAbnormalResultCB) \
    X(setLanMacAlarmLogResultCB) \
    X(setLanMacDateTotalCB) \
    X(setLanMacDeleteFileCB) \
    X(setLanMacDeleteFileResultCB) \
    X(setLanMacExecuteFileCB) \
    X(setLanMacExecuteFileResultCB) \
    X(setLanMacFilesCB) \
    X(setLanMacFilesResultCB) \
    X(setLanMacInfoCB) \
    X(setLanMacInfoResultCB) \
    X(setLanMacLoginResultCB) \
    X(setLanMacRenameFileCB) \
    X(setLanMacRenameFileResultCB) \
    X(setLanMacRunTimeResultCB) \
    X(setLanMacStateResultCB) \
    X(setLanMacTsfExchangeFileCB) \
    X(setLanMacTsfFileAddTaskCB) \
    X(setLanMacTsfFileAddTaskUiCB) \
    X(setLanMacTsfFileBeginResultCB) \
    X(setLanMacTsfFileCancelCB) \
    X(setLanMacTsfFileCloseCB) \
    X(setLanMacTsfFileContentCB) \
    X(setLanMacTsfFileContentResultCB) \
    X(setLanMacTsfFileEndCB) \
    X(setLanMacTsfFilePauseCB) \
    X(setLanMacTsfFilePercentCB) \
    X(setLanMacTsfFileResumeCB) \
    X(setLanMacTsfFileSpeedCB) \
    X(setLanMacTsfFileTaskBeginCB) \
    X(setLanMacTsfFileTaskStartCB) \
    X(setLanMacUpdateAxisSpeedResultCB) \
    X(setLanMacUpdateBobbinThreadResultCB) \
    X(setLanMacWorkLogCB) \
    X(setLanMacWorkLogResultCB) \
    X(setLanMoveMacToGroupCB) \
    X(setLanMoveMacToGroupResultCB) \
    X(setLanMoveOperatorToGroupCB) \
    X(setLanMoveOperatorToGroupResultCB) \
    X(setLanMoveUserToGroupCB) \
    X(setLanMoveUserToGroupResultCB) \
    X(setLanOeeShutItemCB) \
    X(setLanOperatorUserInfoCB) \
    X(setLanQueryAbnormal2ResultCB) \
    X(setLanQueryAbnormalResultCB) \
    X(setLanQueryAlarm2ResultCB) \
    X(setLanQueryAlarmResultCB) \
    X(setLanQueryDateOEEDataCB) \
    X(setLanQueryDateOEEDataResultCB) \
    X(setLanQueryFilePriceCB) \
    X(setLanQueryFilePriceInfoCB) \
    X(setLanQueryFilePriceResultCB) \
    X(setLanQueryLog2CB) \
    X(setLanQueryLogCB) \
    X(setLanQueryLogResultCB) \
    X(setLanQueryLogsByFilterCB) \
    X(setLanQueryMacDatasCB) \
    X(setLanQueryMacProcessCB) \
    X(setLanQueryMacStatisticCB) \
    X(setLanQueryMacStatisticResultCB) \
    X(setLanQueryPermissionCB) \
    X(setLanQueryPermissionResultCB) \
    X(setLanQueryProcess2ResultCB) \
    X(setLanQueryProcessResultCB) \
    X(setLanQueryProcessStatisticResultCB) \
    X(setLanQueryProcessStopResultCB) \
    X(setLanQueryRuntime2ResultCB) \
    X(setLanQueryRuntimeResultCB) \
    X(setLanQueryShutdownResultCB) \
    X(setLanRemoteScreenTouchCB) \
    X(setLanRemoteSetModeCB) \
    X(setLanRemoteSetModeResultCB) \
    X(setLanRemoteUpdateAttrResultCB) \
    X(setLanRemoteUpdateImageResultCB) \
    X(setLanRemoteUpdatePageResultCB) \
    X(setLanRemoteUpdateScreenResultCB) \
    X(setLanRemoveLv1GroupResultCB) \
    X(setLanRemoveLv2GroupResultCB) \
    X(setLanSetPermissionResultCB) \
    X(setLanSortGroupResultCB) \
    X(setLanSortItemCB) \
    X(setLanSortItemResultCB) \
    X(setLanUpdateClientCB) \
    X(setLanUpdateClientResultCB) \
    X(setLanUpdateFilePriceCB) \
    X(setLanUpdateFilePriceResultCB) \
    X(setLanUpdateLv1GroupResultCB) \
    X(setLanUpdateLv2GroupResultCB) \
    X(setLanUpdateMacPlanResultCB) \
    X(setLanUpdateOEEMacRunTimeResultCB) \
    X(setLanUpdateOperatorCB) \
    X(setLanUpdateOperatorResultCB) \
    X(setLanUpdateOperatorUserLoginResultCB) \
    X(setLanUpdateUserGroupPermissionCB) \
    X(setLanUpdateUserGroupPermissionResultCB) \
    X(setLanUpdateUserPermissionCB) \
    X(setLanUpdateUserPermissionResultCB) \
    X(setLanUserInfoCB) \
    X(setLanWorkshopAddPlanCB) \
    X(setLanWorkshopDelPlanCB) \
    X(setLanWorkshopEditPlanCB) \
    X(setLanWorkshopQueryPlanCB) \
    X(setLanWorkshopQueryPlanResultCB) \

// runOne keeps one of these per command and passes its address to the resolver as the callback
// context. That pointer is the only link between the plain function callbacks and the input being
// run.
struct Reached {
    int calls = 0;
    uint32_t sum = 0; // keeps the reads of the decoded values alive
};

// Reading every decoded value lets the sanitizers see it whole.
inline void consume(Reached& r, const QString& v) { r.sum += qHash(v); }
// The hash runs over the whole array, so each byte of a decoded block is read.
inline void consume(Reached& r, const QByteArray& v) { r.sum += qHash(v); }
// Where Qt makes QStringList a class derived from QList<QString>, the catch-all template below
// would match it better than the QList one and skip its strings. This overload keeps them read.
inline void consume(Reached& r, const QStringList& v)
{
    for (const QString& s : v)
        consume(r, s);
}
// The day number is 64 bits wide and hugely negative for an invalid date. Conversion to an
// unsigned type wraps, so such a date is well defined here.
inline void consume(Reached& r, const QDate& v) { r.sum += uint32_t(v.toJulianDay()); }
// Lists are walked recursively, so nested ones are read down to their leaves. Other kinds are read
// through their string form; a kind Qt cannot turn into a string yields an empty one and adds
// nothing of its content.
inline void consume(Reached& r, const QVariant& v)
{
    if (v.type() == QVariant::List) {
        for (const QVariant& e : v.toList())
            consume(r, e);
    } else {
        consume(r, v.toString());
    }
}
// The inner call is resolved at instantiation. Because Reached lives in this namespace,
// argument-dependent lookup also finds the overloads declared further down, so a list of maps or
// of plain numbers picks the right one.
template <typename T>
inline void consume(Reached& r, const QList<T>& v)
{
    for (const T& e : v)
        consume(r, e);
}
// Keys are decoded data as much as values are, so both are read. The const iterators avoid
// detaching a shared map.
template <typename K, typename V>
inline void consume(Reached& r, const QMap<K, V>& v)
{
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        consume(r, it.key());
        consume(r, it.value());
    }
}
// Catch-all for types without a closer overload. It also keeps a plain number from converting
// implicitly to QVariant, since an exact match wins. Integers wrap into the sum; enums, pointers
// and records match neither branch and add nothing.
template <typename T>
inline void consume(Reached& r, const T& v)
{
    // A decoded double may be negative, huge or NaN, and converting such a
    // value to an integer is undefined: hash its bits instead.
    if constexpr (std::is_floating_point<T>::value)
        r.sum += qHash(v);
    else if constexpr (std::is_arithmetic<T>::value)
        r.sum += uint32_t(v);
    // records: their fields were built by the decoder under the sanitizers
}

// One instance exists per callback signature. It has to be a plain function, as the setters take
// function pointers that cannot carry state, so the counter comes in through the context. The call
// is counted before the arguments are read, and a callback without values still counts, because
// the fold over an empty pack does nothing.
template <typename... A>
void count(void* context, A... args)
{
    Reached& r = *static_cast<Reached*>(context);
    ++r.calls;
    (consume(r, args), ...);
}

// The argument types are deduced from the setter itself, so the list above needs names only. A
// setter taking void (*)(void*, int, QString) gives A = int, QString and receives count<int,
// QString>. A setter of another shape, or one whose callback does not start with void*, fails to
// compile.
template <typename... A>
void install(ZVProtocolResolver& resolver, void (ZVProtocolResolver::*setter)(void (*)(void*, A...)))
{
    (resolver.*setter)(&count<A...>);
}

// Must run before the resolver is fed. A setter left out of the list gives no compile error; its
// callback just stays unset.
inline void hookAll(ZVProtocolResolver& resolver)
{
// The semicolon belongs to the macro, because the list puts nothing between its entries.
#define FUZZ_RESOLVER_HOOK(setter) install(resolver, &ZVProtocolResolver::setter);
    FUZZ_RESOLVER_SETTERS(FUZZ_RESOLVER_HOOK)
#undef FUZZ_RESOLVER_HOOK
}

// The callback owns the frame it is handed and has to release it with free, or each one would
// leak.
inline void dropFrame(void*, char* frame, int) { free(frame); }
// Drops Qt's log output, which would slow the run. A fatal message still ends the process, since
// Qt aborts after the handler returns.
inline void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
// Turns a failed library assertion into an abort, which the fuzzer records as a crash with its
// input.
inline void abortOnAssert(zv_const_str_t, zv_const_str_t, zv_s32_t) { abort(); }

// The largest value a 16-bit mtu can hold. The packer, the resolver and the frame buffer share it,
// so a frame the packer builds is within the resolver's mtu.
constexpr int kMtu = 65535;

// Runs once per process, before the first input. The environment variable is set ahead of
// zvapi_init so that it is already in place during initialisation.
inline int initialize()
{
    setenv("ZV_TRACE_SINK", "off", 1);
    zvapi_init(0, nullptr);
    zv_trace_set_level(zv_trace_default(), ZV_TRACE_LEVEL_CRIT);
    zv_assert_set_hook(abortOnAssert);
    qInstallMessageHandler(quiet);
    return 0;
}

// One command of the family given by `ids` (n ids).
inline int runOne(const uint8_t* data, size_t size, const uint16_t* ids, size_t n)
{
    // Four bytes are needed for flag, type and method id. The upper bound, 65535 - 64 = 65471,
    // leaves 64 bytes of the frame for what packing adds.
    if (size < 4 || size > size_t(kMtu) - 64)
        return 0;
    // A private copy, because the id and the scramble are written in place and the fuzzer's input
    // must not be changed.
    QByteArray cmd(reinterpret_cast<const char*>(data), int(size));
    uint16_t method = qFromLittleEndian<quint16>(cmd.constData() + 2);
    bool known = false;
    for (size_t i = 0; i < n && !known; ++i)
        known = ids[i] == method;
    // The remainder spreads foreign ids over the family, which must not be empty. With the 25 ids
    // of the files family, 0x0600 (1536) gives index 11 and becomes 0x050B. This has to happen
    // before the scramble, while the id is still in the clear.
    if (!known)
        qToLittleEndian<quint16>(ids[method % n], cmd.data() + 2);

    // Scramble and pack as a peer would.
    static zv_protoiot* packer = zv_protoiot_new(kMtu);
    // Packer and counter outlive the input, so the order rises from command to command. An input
    // replayed alone is packed with order 0, whatever it had in a long run.
    static uint32_t order = 0;
    zv_u8_t* bytes = reinterpret_cast<zv_u8_t*>(cmd.data());
    // The flag byte stays in the clear; everything from the type on is scrambled in place. A
    // command of 10 bytes has 9 scrambled.
    zv_coding_encrypt_fast(bytes + 1, bytes + 1, zv_u32_t(cmd.size() - 1));
    QByteArray frame(kMtu, '\0');
    char addr[] = "";
    const int length = zv_protocol_pack(&packer->protocol, reinterpret_cast<zv_u8_t*>(frame.data()), kMtu, order++,
        addr, bytes, zv_u32_t(cmd.size()));
    // No frame was produced, so there is nothing to feed and the input is passed over.
    if (length <= 0)
        return 0;
    // Cuts off the unused tail of the buffer, so the resolver is given the packed bytes alone.
    frame.resize(length);

    // Declared outside the block so that it outlives the resolver. A callback made as late as the
    // resolver's destructor still finds it and is counted before the check below.
    Reached reached;
    {
        // A new resolver for each input keeps half-parsed data from one command out of the next,
        // so a finding does not depend on earlier inputs' receive state.
        ZVProtocolResolver resolver(kMtu);
        // count casts this pointer back to Reached, so no other type may be passed here.
        resolver.setReceiveData(&reached);
        resolver.setParsePackResult(dropFrame);
        hookAll(resolver);
        resolver.parseReceive(frame);
    }
    // Zero calls are accepted, as an arbitrary payload need not reach a callback.
    if (reached.calls > 1)
        __builtin_trap();
    return 0;
}

} // namespace fuzzres

// Defines the fuzzer entry points for a family given as a list of id ranges.
#define FUZZ_RESOLVER_FAMILY(...) \
    namespace { \
    const uint16_t* familyIds(size_t* n) \
    { \
        static const uint16_t ranges[][2] = {__VA_ARGS__}; \
        static uint16_t ids[0x400]; \
        static size_t count = 0; \
        if (!count) \
            for (const auto& r : ranges) \
                for (uint32_t id = r[0]; id <= r[1]; ++id) \
                    ids[count++] = uint16_t(id); \
        *n = count; \
        return ids; \
    } \
    } \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzres::initialize(); } \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    { \
        size_t n; \
        const uint16_t* ids = familyIds(&n); \
        return fuzzres::runOne(data, size, ids, n); \
    }

#endif
