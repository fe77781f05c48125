// Message shapes: one template turns a list of wire field types into the
// encoder of a builder and the decoder that calls a typed callback, so that a
// message with an ordinary layout is a table row and a one-line builder.
#ifndef RESOLVER_SHAPE_P_H
#define RESOLVER_SHAPE_P_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "resolver_payload.h"
#include "zvresolvertypes.h"

namespace zvres {

// Untyped storage of a callback; the setter and the decoder of one slot cast
// to and from the same function type.
using Callback = void (*)();

// A received command as a decoder sees it.
struct Incoming {
    void* context;
    const char* payload; // the bytes after the method id
    int size;            // counted with the command's final NUL
    quint8 flag;
};

using Handler = void (*)(const Incoming& in, Callback cb);

// ---------------------------------------------------------------- list rules

struct SignedAnyLeft {
    static constexpr ListRule rule{CountSign::Signed, ListEnd::AnyLeft};
};
struct SignedTwoLeft {
    static constexpr ListRule rule{CountSign::Signed, ListEnd::TwoLeft};
};
struct SignedCountOnly {
    static constexpr ListRule rule{CountSign::Signed, ListEnd::CountOnly};
};
struct UnsignedAnyLeft {
    static constexpr ListRule rule{CountSign::Unsigned, ListEnd::AnyLeft};
};
struct UnsignedTwoLeft {
    static constexpr ListRule rule{CountSign::Unsigned, ListEnd::TwoLeft};
};
struct UnsignedCountOnly {
    static constexpr ListRule rule{CountSign::Unsigned, ListEnd::CountOnly};
};

// ------------------------------------------------------------------- codecs
// Codec<T>: `type` is the value a builder takes and a callback receives;
// read() and write() are its wire form. T is the value type itself or a tag
// for values whose wire form differs from the usual one.

template <typename T>
struct Codec;

template <>
struct Codec<QString> {
    using type = QString;
    static QString read(PayloadReader& r, ListRule) { return r.str(); }
    static void write(PayloadWriter& w, const QString& v) { w.str(v); }
};

template <>
struct Codec<bool> {
    using type = bool;
    static bool read(PayloadReader& r, ListRule) { return r.boolean(); }
    static void write(PayloadWriter& w, bool v) { w.boolean(v); }
};

// A flag whose reader flips bit 0, so that only the byte 1 reads as false.
struct FlippedBool;
template <>
struct Codec<FlippedBool> {
    using type = bool;
    static bool read(PayloadReader& r, ListRule) { return r.flippedBool(); }
    static void write(PayloadWriter& w, bool v) { w.boolean(v); }
};

template <>
struct Codec<int> {
    using type = int;
    static int read(PayloadReader& r, ListRule) { return r.i32(); }
    static void write(PayloadWriter& w, int v) { w.i32(v); }
};

template <>
struct Codec<unsigned int> {
    using type = unsigned int;
    static unsigned int read(PayloadReader& r, ListRule) { return quint32(r.i32()); }
    static void write(PayloadWriter& w, unsigned int v) { w.i32(qint32(v)); }
};

template <>
struct Codec<unsigned char> {
    using type = unsigned char;
    static unsigned char read(PayloadReader& r, ListRule) { return r.u8(); }
    static void write(PayloadWriter& w, unsigned char v) { w.u8(v); }
};

template <>
struct Codec<unsigned short> {
    using type = unsigned short;
    static unsigned short read(PayloadReader& r, ListRule) { return r.u16(); }
    static void write(PayloadWriter& w, unsigned short v) { w.u16(v); }
};

// An int that travels in its low 8 or 16 bits and comes back sign-extended.
struct Narrow8;
template <>
struct Codec<Narrow8> {
    using type = int;
    static int read(PayloadReader& r, ListRule) { return r.narrow8(); }
    static void write(PayloadWriter& w, int v) { w.u8(quint8(v)); }
};
struct Narrow16;
template <>
struct Codec<Narrow16> {
    using type = int;
    static int read(PayloadReader& r, ListRule) { return r.narrow16(); }
    static void write(PayloadWriter& w, int v) { w.u16(quint16(v)); }
};

template <>
struct Codec<double> {
    using type = double;
    static double read(PayloadReader& r, ListRule) { return r.dbl(); }
    static void write(PayloadWriter& w, double v) { w.dbl(v); }
};

// An int that a record carries as decimal text.
struct IntText;
template <>
struct Codec<IntText> {
    using type = int;
    static int read(PayloadReader& r, ListRule) { return r.itext(); }
    static void write(PayloadWriter& w, int v) { w.itext(v); }
};

template <>
struct Codec<QStringList> {
    using type = QStringList;
    static QStringList read(PayloadReader& r, ListRule rule) { return r.strList(rule); }
    static void write(PayloadWriter& w, const QStringList& v) { w.strList(v); }
};

template <>
struct Codec<gntp_user2_power> {
    using type = gntp_user2_power;
    static gntp_user2_power read(PayloadReader& r, ListRule) { return gntp_user2_power::fromUInt(quint32(r.i32())); }
    static void write(PayloadWriter& w, const gntp_user2_power& v) { w.i32(qint32(v.toUInt())); }
};

// A map in ascending key order; a key that repeats on the wire replaces the
// entry read before it. An entry cut short by the end of the payload is
// dropped, unless the cut fell inside a list that the entry's value holds.
template <typename K, typename V>
struct Codec<QMap<K, V>> {
    using type = QMap<typename Codec<K>::type, typename Codec<V>::type>;
    static type read(PayloadReader& r, ListRule rule)
    {
        type map;
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            auto key = Codec<K>::read(r, rule);
            auto value = Codec<V>::read(r, rule);
            if (!r.entryWhole())
                break;
            map.insert(key, value);
        }
        return map;
    }
    static void write(PayloadWriter& w, const type& map)
    {
        w.count(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            Codec<K>::write(w, it.key());
            Codec<V>::write(w, it.value());
        }
    }
};

// A counted list of elements in list order. An element cut short by the end
// of the payload is dropped and ends the list; an element whose own inner
// list was cut short is finished and kept.
template <typename T>
struct Codec<QList<T>> {
    using type = QList<typename Codec<T>::type>;
    static type read(PayloadReader& r, ListRule rule)
    {
        type list;
        for (int n = r.count(rule.sign); n > 0 && r.more(rule.end); --n) {
            auto value = Codec<T>::read(r, rule);
            if (!r.entryWhole())
                break;
            // QList copies what it appends; an empty element takes the
            // value's parts instead, without touching their counts.
            list.append(typename Codec<T>::type());
            list.last() = std::move(value);
        }
        return list;
    }
    static void write(PayloadWriter& w, const type& list)
    {
        w.count(list.size());
        for (const auto& v : list)
            Codec<T>::write(w, v);
    }
};

// ------------------------------------------------------------------- shapes

template <typename... T>
struct Wire {
};
template <std::size_t... I>
struct Order {
};

template <typename T>
using ArgOf = std::conditional_t<std::is_scalar<T>::value, T, const T&>;

// Rule: how lists end and counts read; Wire: field tags in wire order;
// Order: which wire field each callback argument (after the context) takes.
template <typename Rule, typename W, typename O>
struct Shape;

template <typename Rule, typename... T, std::size_t... I>
struct Shape<Rule, Wire<T...>, Order<I...>> {
    using Values = std::tuple<typename Codec<T>::type...>;
    using Fn = void (*)(void*, ArgOf<std::tuple_element_t<I, Values>>...);

    static void encode(PayloadWriter& w, ArgOf<typename Codec<T>::type>... values)
    {
        (Codec<T>::write(w, values), ...);
    }

    static void handle(const Incoming& in, Callback cb)
    {
        if (!cb)
            return;
        PayloadReader r(in.payload, in.size);
        // Braced initialisation reads the fields strictly left to right.
        Values v{Codec<T>::read(r, Rule::rule)...};
        reinterpret_cast<Fn>(cb)(in.context, std::get<I>(v)...);
    }
};

namespace detail {
template <typename Seq>
struct SeqOrder;
template <std::size_t... I>
struct SeqOrder<std::index_sequence<I...>> {
    using type = Order<I...>;
    using resultFirst = Order<sizeof...(I), I...>;
};
} // namespace detail

// Callback arguments in wire order.
template <typename Rule, typename... T>
using Plain = Shape<Rule, Wire<T...>, typename detail::SeqOrder<std::index_sequence_for<T...>>::type>;

// A reply whose bool result travels last but comes first to the callback.
template <typename Rule, typename... T>
using ResultLast = Shape<Rule, Wire<T..., bool>, typename detail::SeqOrder<std::index_sequence_for<T...>>::resultFirst>;

// ------------------------------------------------------------ message table

enum class Slot : int { Request = 0, Result = 1 };

// Which callback slot a flag value reaches and the decoder that serves it.
struct Route {
    Slot slot;
    Handler handler; // null: the flag is ignored
};

struct MessageRow {
    quint16 method;
    Route flag0;
    Route flag1;
    bool flag1TakesAnyNonZero; // the flag-1 route also serves flags 2 to 255
};

struct MessageTable {
    const MessageRow* rows;
    int count;
};

constexpr Route none() { return Route{Slot::Request, nullptr}; }
constexpr Route toRequest(Handler h) { return Route{Slot::Request, h}; }
constexpr Route toResult(Handler h) { return Route{Slot::Result, h}; }

// The usual pair: a request with flag 0 and its reply with flag 1.
constexpr MessageRow requestReply(quint16 method, Handler request, Handler reply)
{
    return MessageRow{method, toRequest(request), toResult(reply), false};
}
// A push or reply with flag 1 only.
constexpr MessageRow replyOnly(quint16 method, Handler reply)
{
    return MessageRow{method, none(), toResult(reply), false};
}
// A request or push with flag 0 only.
constexpr MessageRow requestOnly(quint16 method, Handler request)
{
    return MessageRow{method, toRequest(request), none(), false};
}

template <std::size_t N>
constexpr MessageTable tableOf(const MessageRow (&rows)[N])
{
    return MessageTable{rows, int(N)};
}

// The families; the resolver core builds its dispatch from these.
MessageTable loginMessages();
MessageTable groupMessages();
MessageTable userMessages();
MessageTable permissionMessages();
MessageTable priceMessages();
MessageTable machineMessages();
// machine files, file transfer and remote screen
MessageTable fileMessages();
MessageTable transferMessages();
MessageTable screenMessages();
// log queries, statistics and App queries
MessageTable logMessages();
MessageTable statisticMessages();
MessageTable appMessages();
// plans and workshop, OEE settings and figures
MessageTable planMessages();
MessageTable oeeMessages();

} // namespace zvres

#endif
