// OEE messages. Settings (0x0410 to 0x0417): planned stop items by weekday,
// the names of the unplanned stop items and the planned working time of each
// weekday; the server pushes the whole list (0x0410) whenever it sees fit.
// Figures (0x0418 to 0x041a): the OEE data of machines by date, pushed run
// time updates, and display rows of a date range.
//
// Every list of these messages reads its count signed and goes on while any
// byte is left. A key that repeats in a map replaces the earlier entry;
// machine lists keep the first of each uuid.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"
#include "resolver_lists_p.h"

#include <QDate>

#include <limits>

using namespace zvres;

namespace {

using WeekdayRows = QMap<int, QList<QVariant>>;
using Minutes = QMap<QString, double>;

// A list of machine uuids; a uuid read twice is kept once, where it first
// came.
struct UniqueUuids;
// One weekday of a planned stop item: start and end as texts, the length in
// minutes as a double.
struct WeekdayRow;
// A working time as the settings change carries it: on, off, interval.
struct WorkTimeChange;
// A working time inside the settings list: interval, on, off.
struct WorkTimeListed;
// A file's process figures with the doubles cut to whole numbers.
struct WholeFigures;
// A date as "yyyy-MM-dd" text; an invalid date is the empty text.
struct DateText;
// The rows of a run time push: uuid, date, seconds.
struct RunTimeRows;
// The figure rows of an OEE query.
struct OeeDataRows;
// Unplanned stop entries of an OEE query: a key and a map of minutes.
struct PlanOutStopEntries;

// A double cut toward zero into an int; values outside the int range
// saturate and NaN gives 0 rather than an undefined conversion.
qint32 truncated(double value)
{
    // NaN is the one value unequal to itself. It has to be caught first, because it would fail
    // both range tests below and reach the cast.
    if (value != value)
        return 0;
    // Both int limits are exact as doubles, so the comparisons lose nothing: 3e9 gives 2147483647
    // and -3e9 gives -2147483648.
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    // The value now lies strictly between the limits, so the cast is defined and drops the
    // fraction: 2.9 gives 2 and -2.9 gives -2.
    return qint32(value);
}

} // namespace

namespace zvres {

// ------------------------------------------------------------------ settings

template <>
struct Codec<UniqueUuids> {
    using type = QStringList;
    static QStringList read(PayloadReader& r, ListRule rule)
    {
        QStringList uuids = r.strList(rule);
        // Repeats are dropped after the whole list is read, so each has used up one of the count:
        // A, B, A arrives with count 3 and leaves A, B.
        uuids.removeDuplicates();
        return uuids;
    }
    // Repeats are not dropped here. They go out as given, count included, and the reading side
    // removes them.
    static void write(PayloadWriter& w, const QStringList& uuids) { w.strList(uuids); }
};

// Values past the third are not sent; missing ones go as empty texts and 0.
template <>
struct Codec<WeekdayRow> {
    using type = QList<QVariant>;
    // The rule goes unused because a row holds no list of its own. It has no count either: it is
    // exactly three fields in a fixed order.
    static type read(PayloadReader& r, ListRule)
    {
        type row;
        row.append(r.str());
        row.append(r.str());
        row.append(r.dbl());
        return row;
    }
    static void write(PayloadWriter& w, const type& row)
    {
        // QList::value gives an invalid QVariant past the end of a short row, so three fields go
        // out whatever the row's length. With fewer, the reader would take the next key or count
        // for a missing field.
        w.str(row.value(0).toString());
        w.str(row.value(1).toString());
        w.dbl(row.value(2).toDouble());
    }
};

// This codec and WorkTimeListed fill the same struct but differ in field order, so the tag must
// fit the message. "08:00", "20:00", "12" read through WorkTimeListed would give interval 0 (no
// number in "08:00"), on "20:00" and off "12".
template <>
struct Codec<WorkTimeChange> {
    using type = oee_worktime_item;
    static oee_worktime_item read(PayloadReader& r, ListRule)
    {
        oee_worktime_item t;
        t.workOn = r.str();
        t.workOff = r.str();
        t.workInterval = r.dbl();
        return t;
    }
    static void write(PayloadWriter& w, const oee_worktime_item& t)
    {
        w.str(t.workOn);
        w.str(t.workOff);
        // The interval goes as text with 6 significant digits: 480.25 arrives unchanged, while
        // 1234567 goes as "1.23457e+06" and arrives as 1234570.
        w.dbl(t.workInterval);
    }
};

template <>
struct Codec<WorkTimeListed> {
    using type = oee_worktime_item;
    static oee_worktime_item read(PayloadReader& r, ListRule)
    {
        oee_worktime_item t;
        // A text that is no finite number becomes 0 here, and the reader still moves past it, so
        // the two texts that follow stay in step.
        t.workInterval = r.dbl();
        t.workOn = r.str();
        t.workOff = r.str();
        return t;
    }
    static void write(PayloadWriter& w, const oee_worktime_item& t)
    {
        w.dbl(t.workInterval);
        w.str(t.workOn);
        w.str(t.workOff);
    }
};

template <>
struct Codec<oee_plan_shut_data> {
    using type = oee_plan_shut_data;
    // The same rule is handed down to both inner lists. If the payload ends inside a weekday
    // entry, that map drops the entry and keeps the earlier ones, the uuids come out empty, and
    // the item itself is still kept by the list that holds it.
    static oee_plan_shut_data read(PayloadReader& r, ListRule rule)
    {
        oee_plan_shut_data s;
        s.name = r.str();
        s.weekdayValues = Codec<QMap<int, WeekdayRow>>::read(r, rule);
        s.uuids = Codec<UniqueUuids>::read(r, rule);
        return s;
    }
    static void write(PayloadWriter& w, const oee_plan_shut_data& s)
    {
        w.str(s.name);
        // The value tag WeekdayRow picks the encoding. The map itself holds plain QList<QVariant>
        // rows, which by their type alone say nothing of their three fields.
        Codec<QMap<int, WeekdayRow>>::write(w, s.weekdayValues);
        Codec<UniqueUuids>::write(w, s.uuids);
    }
};

template <>
struct Codec<oee_shut_item> {
    using type = oee_shut_item;
    // The fields have no names or lengths on the wire, so this order and the one in write must
    // change together, and on both peers at once.
    static oee_shut_item read(PayloadReader& r, ListRule rule)
    {
        oee_shut_item item;
        // If the payload ends in one of these plain fields, the item is incomplete and the
        // enclosing list drops it. A cut inside an entry of the lists below costs just that entry.
        item.type = r.i32();
        item.id = r.i32();
        item.name = r.str();
        item.dates = r.strList(rule);
        // Here the interval comes first in each working time. The change messages 0x0415 carry the
        // same struct with the interval last.
        item.workTimes = Codec<QMap<QString, WorkTimeListed>>::read(r, rule);
        item.planShutDatas = Codec<QMap<QString, oee_plan_shut_data>>::read(r, rule);
        return item;
    }
    static void write(PayloadWriter& w, const oee_shut_item& item)
    {
        w.i32(item.type);
        w.i32(item.id);
        w.str(item.name);
        w.strList(item.dates);
        Codec<QMap<QString, WorkTimeListed>>::write(w, item.workTimes);
        Codec<QMap<QString, oee_plan_shut_data>>::write(w, item.planShutDatas);
    }
};

// ------------------------------------------------------------------- figures

// value2, then processTime and value3 cut toward zero, each an i32.
template <>
struct Codec<WholeFigures> {
    using type = oee_process_data;
    static oee_process_data read(PayloadReader& r, ListRule)
    {
        oee_process_data p;
        p.value2 = r.i32();
        // The whole number is widened back into a double, so a processTime of 12.75 at the sender
        // arrives as 12.
        p.processTime = r.i32();
        p.value3 = r.i32();
        return p;
    }
    static void write(PayloadWriter& w, const oee_process_data& p)
    {
        w.i32(p.value2);
        // The cut is made for the wire alone; the caller's struct keeps its fraction.
        w.i32(truncated(p.processTime));
        w.i32(truncated(p.value3));
    }
};

// These values travel in a list and not in a map, so item is an ordinary field here and not a key.
template <>
struct Codec<oee_plan_out_shut_value> {
    using type = oee_plan_out_shut_value;
    static oee_plan_out_shut_value read(PayloadReader& r, ListRule)
    {
        oee_plan_out_shut_value v;
        v.item = r.str();
        v.value = r.i32();
        return v;
    }
    static void write(PayloadWriter& w, const oee_plan_out_shut_value& v)
    {
        w.str(v.item);
        w.i32(v.value);
    }
};

template <>
struct Codec<oee_mac_data> {
    using type = oee_mac_data;
    static oee_mac_data read(PayloadReader& r, ListRule rule)
    {
        oee_mac_data m;
        m.runTime = r.i32();
        // The map holds oee_process_data; WholeFigures as its value tag selects the three-integer
        // form on the wire.
        m.processDatas = Codec<QMap<QString, WholeFigures>>::read(r, rule);
        m.planOutShuts = Codec<QList<oee_plan_out_shut_value>>::read(r, rule);
        // Unlike the integer figures above, these minutes travel as decimal text and keep a
        // fraction, within 6 significant digits.
        m.planShuts = Codec<Minutes>::read(r, rule);
        return m;
    }
    static void write(PayloadWriter& w, const oee_mac_data& m)
    {
        w.i32(m.runTime);
        Codec<QMap<QString, WholeFigures>>::write(w, m.processDatas);
        Codec<QList<oee_plan_out_shut_value>>::write(w, m.planOutShuts);
        Codec<Minutes>::write(w, m.planShuts);
    }
};

// One day's record, which does not hold its own date: that is the key of the map in the 0x0418
// reply. Below it the data nests twice more, a map of machine records and in each a map of process
// figures, all read under the one rule passed down.
template <>
struct Codec<oee_date_data> {
    using type = oee_date_data;
    static oee_date_data read(PayloadReader& r, ListRule rule)
    {
        oee_date_data day;
        day.workOn = r.str();
        day.workOff = r.str();
        day.workInterval = r.dbl();
        day.macDatas = Codec<QMap<QString, oee_mac_data>>::read(r, rule);
        return day;
    }
    static void write(PayloadWriter& w, const oee_date_data& day)
    {
        w.str(day.workOn);
        w.str(day.workOff);
        w.dbl(day.workInterval);
        Codec<QMap<QString, oee_mac_data>>::write(w, day.macDatas);
    }
};

// The tag gives QDate its text form. An invalid date goes out as a lone NUL, and the reader parses
// the empty text back into an invalid date, so it survives the trip.
template <>
struct Codec<DateText> {
    using type = QDate;
    static QDate read(PayloadReader& r, ListRule) { return r.date(); }
    static void write(PayloadWriter& w, const QDate& date) { w.date(date); }
};

// Only rows of exactly three values are sent, and the count counts them.
template <>
struct Codec<RunTimeRows> {
    using type = QList<QVariant>;
    static type read(PayloadReader& r, ListRule rule)
    {
        // The function reads one row and readRows does the looping. The fields must be taken one
        // by one in this order, since each read moves the cursor.
        return readRows(r, rule, [](PayloadReader& in, ListRule) {
            QVariantList row;
            row.append(in.str());
            row.append(in.str());
            row.append(int(in.i32()));
            return row;
        });
    }
    static void write(PayloadWriter& w, const type& rows)
    {
        // The count stands ahead of the rows, so the rows have to be filtered before anything is
        // written. Rows of 3, 2 and 3 values give a count of 2.
        QList<QVariantList> sent;
        for (const QVariant& element : rows) {
            // An element that is not a list turns into an empty one here and so fails the size
            // test below.
            QVariantList row = element.toList();
            if (row.size() == 3)
                sent.append(row);
        }
        w.count(sent.size());
        for (const QVariantList& row : sent) {
            // Reading with at() needs an index inside the row, which the size test above has
            // ensured.
            w.str(row.at(0).toString());
            w.str(row.at(1).toString());
            w.i32(row.at(2).toInt());
        }
    }
};

// Four texts, the produced pieces as decimal text, five doubles. Missing
// values go as empty texts and 0.
template <>
struct Codec<OeeDataRows> {
    using type = QList<QVariant>;
    // These two numbers fix the row for both directions: values 0 to 3 are texts, 4 is the piece
    // count and 5 to 9 are doubles, ten in all.
    static constexpr int kTexts = 4;
    static constexpr int kDoubles = 5;
    static type read(PayloadReader& r, ListRule rule)
    {
        return readRows(r, rule, [](PayloadReader& in, ListRule) {
            QVariantList row;
            for (int i = 0; i < kTexts; ++i)
                row.append(in.str());
            // The piece count is an int to the caller but text on the wire: 1200 takes five bytes,
            // "1200" and its NUL. Text that is no decimal int reads as 0.
            row.append(in.itext());
            for (int i = 0; i < kDoubles; ++i)
                row.append(in.dbl());
            return row;
        });
    }
    static void write(PayloadWriter& w, const type& rows)
    {
        // All rows are counted, because short ones are filled up below and not left out. The count
        // has 16 bits and is read signed, so a list can carry at most 32767 rows; 32768 would be
        // read as none.
        w.count(rows.size());
        for (const QVariant& element : rows) {
            const QVariantList row = element.toList();
            // One index runs through both loops and the field between them, so it stands at 4 for
            // the pieces and at 5 when the doubles begin.
            int c = 0;
            for (int i = 0; i < kTexts; ++i)
                w.str(row.value(c++).toString());
            w.itext(row.value(c++).toInt());
            for (int i = 0; i < kDoubles; ++i)
                w.dbl(row.value(c++).toDouble());
        }
    }
};

template <>
struct Codec<PlanOutStopEntries> {
    using type = QList<QVariant>;
    static type read(PayloadReader& r, ListRule rule)
    {
        // Each entry holds a counted map, so the list rule is used here, unlike in the other row
        // readers. An entry whose map is cut short stays, with the minutes that were read whole.
        return readRows(r, rule, [](PayloadReader& in, ListRule inner) {
            QVariantList entry;
            entry.append(in.str());
            // The map is stored under its own type, QMap<QString, double>, and not as a
            // QVariantMap; a receiver has to take it out as that type.
            entry.append(QVariant::fromValue(Codec<Minutes>::read(in, inner)));
            return entry;
        });
    }
    static void write(PayloadWriter& w, const type& entries)
    {
        w.count(entries.size());
        for (const QVariant& element : entries) {
            const QVariantList entry = element.toList();
            w.str(entry.value(0).toString());
            Codec<Minutes>::write(w, mapOf<Minutes>(entry.value(1)));
        }
    }
};

} // namespace zvres

namespace {

// Each number appears in the sender, in the callback setters and in kRows. All of them must name
// the same message shape for it, or the payload is read with the wrong fields.
constexpr ushort kOeeShutItemList = 0x0410;
constexpr ushort kAddPlanShutItem = 0x0411;
constexpr ushort kEditPlanShutItem = 0x0412;
constexpr ushort kDelPlanShutItem = 0x0413;
// 0x0414 and 0x0416 have the same payloads, one text out and a DateReply back, so the command
// number alone tells them apart.
constexpr ushort kDelPlanShutByDate = 0x0414;
constexpr ushort kEditPlanWorkTime = 0x0415;
constexpr ushort kDelPlanWorkTime = 0x0416;
constexpr ushort kEditPlanOutShutItem = 0x0417;
constexpr ushort kLoadOEEData = 0x0418;
constexpr ushort kUpdateOEEMacRunTime = 0x0419;
constexpr ushort kQueryDateOEEData = 0x041a;

using Rule = SignedAnyLeft;
using Weekdays = QMap<int, WeekdayRow>;
using WorkTimes = QMap<int, WorkTimeChange>;
using OutShutNames = QMap<int, QString>;

// Replies carry result and showMessage last; callbacks take them first.
using ShutItemList = Plain<Rule, QList<oee_shut_item>>;
// The request callback takes the item's name before the date.
using AddShut = Shape<Rule, Wire<QString, QString, Weekdays, UniqueUuids>, Order<1, 0, 2, 3>>;
using AddShutReply =
    Shape<Rule, Wire<QString, QString, Weekdays, UniqueUuids, int, bool, bool>, Order<5, 6, 4, 1, 0, 2, 3>>;
using EditShut = Plain<Rule, QString, QString, QString, Weekdays, UniqueUuids>;
using EditShutReply = Shape<Rule, Wire<QString, QString, QString, Weekdays, UniqueUuids, int, bool, bool>,
    Order<6, 7, 5, 0, 1, 2, 3, 4>>;
using OneText = Plain<Rule, QString>;
using DelShutReply = Shape<Rule, Wire<int, bool, bool>, Order<1, 2, 0>>;
using DateReply = Shape<Rule, Wire<QString, bool, bool>, Order<1, 2, 0>>;
using WorkTime = Plain<Rule, QString, WorkTimes>;
using WorkTimeReply = Shape<Rule, Wire<QString, WorkTimes, bool, bool>, Order<2, 3, 0, 1>>;
// The map travels before the language number.
using OutShut = Shape<Rule, Wire<OutShutNames, int>, Order<1, 0>>;
using OutShutReply = Shape<Rule, Wire<OutShutNames, bool, bool>, Order<1, 2, 0>>;

using LoadOee = Plain<Rule, UniqueUuids, QString, QString, Narrow16>;
using LoadOeeReply = Plain<Rule, UniqueUuids, QString, QString, Narrow16, QMap<QString, oee_date_data>>;
using RunTimePush = Plain<Rule, RunTimeRows>;
using QueryOee = Plain<Rule, DateText, DateText, int>;
// The type travels last and comes first to the callback.
using QueryOeeReply = Shape<Rule, Wire<OeeDataRows, PlanOutStopEntries, PlanOutStopEntries, int>, Order<3, 0, 1, 2>>;

// Ties each command to the functions that decode its two directions. The settings list has a
// request side only and the run time push a reply side only; this must agree with the 0 or 1 given
// to send and with the Slot used by the setter.
const MessageRow kRows[] = {
    requestOnly(kOeeShutItemList, &ShutItemList::handle),
    requestReply(kAddPlanShutItem, &AddShut::handle, &AddShutReply::handle),
    requestReply(kEditPlanShutItem, &EditShut::handle, &EditShutReply::handle),
    requestReply(kDelPlanShutItem, &OneText::handle, &DelShutReply::handle),
    requestReply(kDelPlanShutByDate, &OneText::handle, &DateReply::handle),
    requestReply(kEditPlanWorkTime, &WorkTime::handle, &WorkTimeReply::handle),
    requestReply(kDelPlanWorkTime, &OneText::handle, &DateReply::handle),
    requestReply(kEditPlanOutShutItem, &OutShut::handle, &OutShutReply::handle),
    requestReply(kLoadOEEData, &LoadOee::handle, &LoadOeeReply::handle),
    replyOnly(kUpdateOEEMacRunTime, &RunTimePush::handle),
    requestReply(kQueryDateOEEData, &QueryOee::handle, &QueryOeeReply::handle),
};

} // namespace

// Gives other code access to kRows, which is private to this source file.
MessageTable zvres::oeeMessages()
{
    return tableOf(kRows);
}

// ---------------------------------------------------------------- settings

void ZVProtocolResolver::lanOeeShutItemList(const QList<oee_shut_item>& oeeShutItemList)
{
    // The leading 0 marks a request and 1 a reply. This list goes as a request although nothing
    // answers it, so its callback belongs in Slot::Request.
    d->send<ShutItemList>(0, kOeeShutItemList, oeeShutItemList);
}

void ZVProtocolResolver::setLanOeeShutItemCB(ShutItemList::Fn cb)
{
    d->setCallback(kOeeShutItemList, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddPlanShutItem(const QString& date, const QString& shutItem, const WeekdayRows& mapWeekdayValue,
    const QStringList& uuids)
{
    // Arguments to send stand in wire order, date first, while the callback gets the item first.
    // Both are QStrings, so the compiler would not notice a swap.
    d->send<AddShut>(0, kAddPlanShutItem, date, shutItem, mapWeekdayValue, uuids);
}

void ZVProtocolResolver::setLanAddPlanShutItemCB(AddShut::Fn cb)
{
    // The callback's type comes from the same alias that lanAddPlanShutItem sends with, so a
    // change to the shape changes both together.
    d->setCallback(kAddPlanShutItem, Slot::Request, cb);
}

void ZVProtocolResolver::lanAddPlanShutItemResponse(bool result, bool showMessage, int id, const QString& shutItem,
    const QString& date, const WeekdayRows& mapWeekdayValue, const QStringList& uuids)
{
    // The parameters follow the callback's order and are rearranged here for the wire: the first
    // three, result, showMessage and id, go last, as id, result, showMessage.
    d->send<AddShutReply>(1, kAddPlanShutItem, date, shutItem, mapWeekdayValue, uuids, id, result, showMessage);
}

void ZVProtocolResolver::setLanAddPlanShutItemResultCB(AddShutReply::Fn cb)
{
    d->setCallback(kAddPlanShutItem, Slot::Result, cb);
}

void ZVProtocolResolver::lanEditPlanShutItem(const QString& oldShutItem, const QString& newShutItem, const QString& date,
    const WeekdayRows& mapWeekdayValue, const QStringList& uuids)
{
    // Old name, new name and date are three texts in a row, in the same order for caller, wire and
    // callback.
    d->send<EditShut>(0, kEditPlanShutItem, oldShutItem, newShutItem, date, mapWeekdayValue, uuids);
}

void ZVProtocolResolver::setLanEditPlanShutItemCB(EditShut::Fn cb)
{
    d->setCallback(kEditPlanShutItem, Slot::Request, cb);
}

void ZVProtocolResolver::lanEditPlanShutItemResponse(bool result, bool showMessage, int id, const QString& oldShutItem,
    const QString& newShutItem, const QString& date, const WeekdayRows& mapWeekdayValue, const QStringList& uuids)
{
    d->send<EditShutReply>(1, kEditPlanShutItem, oldShutItem, newShutItem, date, mapWeekdayValue, uuids, id, result,
        showMessage);
}

void ZVProtocolResolver::setLanEditPlanShutItemResultCB(EditShutReply::Fn cb)
{
    d->setCallback(kEditPlanShutItem, Slot::Result, cb);
}

void ZVProtocolResolver::lanDelPlanShutItem(const QString& subItem)
{
    d->send<OneText>(0, kDelPlanShutItem, subItem);
}

void ZVProtocolResolver::setLanDelPlanShutItemCB(OneText::Fn cb)
{
    d->setCallback(kDelPlanShutItem, Slot::Request, cb);
}

void ZVProtocolResolver::lanDelPlanShutItemResponse(bool result, bool showMessage, int id)
{
    // The request names the item by text, but the reply carries an int id and no name.
    d->send<DelShutReply>(1, kDelPlanShutItem, id, result, showMessage);
}

void ZVProtocolResolver::setLanDelPlanShutItemResultCB(DelShutReply::Fn cb)
{
    d->setCallback(kDelPlanShutItem, Slot::Result, cb);
}

void ZVProtocolResolver::lanDelPlanShutByDate(const QString& date)
{
    // The date is a ready-made text and is sent as it stands; it is neither parsed nor formatted
    // here.
    d->send<OneText>(0, kDelPlanShutByDate, date);
}

void ZVProtocolResolver::setLanDelPlanShutByDateCB(OneText::Fn cb)
{
    d->setCallback(kDelPlanShutByDate, Slot::Request, cb);
}

void ZVProtocolResolver::lanDelPlanShutByDateResponse(bool result, bool showMessage, const QString& date)
{
    d->send<DateReply>(1, kDelPlanShutByDate, date, result, showMessage);
}

void ZVProtocolResolver::setLanDelPlanShutByDateResultCB(DateReply::Fn cb)
{
    d->setCallback(kDelPlanShutByDate, Slot::Result, cb);
}

void ZVProtocolResolver::lanEditPlanWorkTime(const QString& date, const QMap<int, oee_worktime_item>& mapIdxWorkTime)
{
    // The int keys travel with the entries, so a map holding just some of the indexes arrives with
    // those same keys.
    d->send<WorkTime>(0, kEditPlanWorkTime, date, mapIdxWorkTime);
}

void ZVProtocolResolver::setLanEditPlanWorkTimeCB(WorkTime::Fn cb)
{
    d->setCallback(kEditPlanWorkTime, Slot::Request, cb);
}

void ZVProtocolResolver::lanEditPlanWorkTimeResponse(bool result, bool showMessage, const QString& date,
    const QMap<int, oee_worktime_item>& mapIdxWorkTime)
{
    // The reply repeats the date and the working times, so its receiver can apply the change
    // without having kept the request.
    d->send<WorkTimeReply>(1, kEditPlanWorkTime, date, mapIdxWorkTime, result, showMessage);
}

void ZVProtocolResolver::setLanEditPlanWorkTimeResultCB(WorkTimeReply::Fn cb)
{
    d->setCallback(kEditPlanWorkTime, Slot::Result, cb);
}

void ZVProtocolResolver::lanDelPlanWorkTime(const QString& date)
{
    d->send<OneText>(0, kDelPlanWorkTime, date);
}

void ZVProtocolResolver::setLanDelPlanWorkTimeCB(OneText::Fn cb)
{
    d->setCallback(kDelPlanWorkTime, Slot::Request, cb);
}

void ZVProtocolResolver::lanDelPlanWorkTimeResponse(bool result, bool showMessage, const QString& date)
{
    d->send<DateReply>(1, kDelPlanWorkTime, date, result, showMessage);
}

void ZVProtocolResolver::setLanDelPlanWorkTimeResultCB(DateReply::Fn cb)
{
    d->setCallback(kDelPlanWorkTime, Slot::Result, cb);
}

void ZVProtocolResolver::lanEditPlanOutShutItem(int type, const OutShutNames& mapPlanOutShutItem)
{
    // The map goes first on the wire, so the two arguments change places here; Order<1, 0> puts
    // the type first again for the callback.
    d->send<OutShut>(0, kEditPlanOutShutItem, mapPlanOutShutItem, type);
}

void ZVProtocolResolver::setLanEditPlanOutShutItemCB(OutShut::Fn cb)
{
    d->setCallback(kEditPlanOutShutItem, Slot::Request, cb);
}

void ZVProtocolResolver::lanEditPlanOutShutItemResponse(bool result, bool showMessage, const OutShutNames& mapPlanOutShutItem)
{
    // The reply has the names but not the type, so a receiver that needs the type must remember it
    // from its request.
    d->send<OutShutReply>(1, kEditPlanOutShutItem, mapPlanOutShutItem, result, showMessage);
}

void ZVProtocolResolver::setLanEditPlanOutShutItemResultCB(OutShutReply::Fn cb)
{
    d->setCallback(kEditPlanOutShutItem, Slot::Result, cb);
}

// ----------------------------------------------------------------- figures

void ZVProtocolResolver::lanLoadOEEData(const QStringList& uuids, const QString& beginDate, const QString& endDate, int type)
{
    // The type is narrowed to 16 bits here and read back with its sign, so it has to lie between
    // -32768 and 32767. The date query 0x041a sends its type as a full int.
    d->send<LoadOee>(0, kLoadOEEData, uuids, beginDate, endDate, type);
}

void ZVProtocolResolver::setLanLoadOEEDataCB(LoadOee::Fn cb)
{
    d->setCallback(kLoadOEEData, Slot::Request, cb);
}

void ZVProtocolResolver::lanLoadOEEDataResult(const QStringList& uuids, const QString& beginDate, const QString& endDate,
    int type, const QMap<QString, oee_date_data>& mapDateOeedata)
{
    // The four request values come back ahead of the data, which lets the callback tell which
    // range and machines the figures belong to.
    d->send<LoadOeeReply>(1, kLoadOEEData, uuids, beginDate, endDate, type, mapDateOeedata);
}

void ZVProtocolResolver::setLanLoadOEEDataResultCB(LoadOeeReply::Fn cb)
{
    d->setCallback(kLoadOEEData, Slot::Result, cb);
}

void ZVProtocolResolver::lanUpdateOEEMacRunTimeResult(const QList<QVariant>& values)
{
    // Rows that do not have exactly three values are left out without notice. If none fits, the
    // message carries a count of 0.
    d->send<RunTimePush>(1, kUpdateOEEMacRunTime, values);
}

void ZVProtocolResolver::setLanUpdateOEEMacRunTimeResultCB(RunTimePush::Fn cb)
{
    // The push answers no request, yet it is sent with 1 like a reply, so its callback sits in
    // Slot::Result.
    d->setCallback(kUpdateOEEMacRunTime, Slot::Result, cb);
}

void ZVProtocolResolver::lanQueryDateOEEData(const QDate& beginDate, const QDate& endDate, int type)
{
    // This query takes real dates and formats them with ASCII digits whatever the system locale,
    // where lanLoadOEEData sends the caller's texts.
    d->send<QueryOee>(0, kQueryDateOEEData, beginDate, endDate, type);
}

void ZVProtocolResolver::setLanQueryDateOEEDataCB(QueryOee::Fn cb)
{
    d->setCallback(kQueryDateOEEData, Slot::Request, cb);
}

void ZVProtocolResolver::lanQueryDateOEEDataResult(int type, const QList<QVariant>& uuidInfos,
    const QList<QVariant>& mapCurPlanOutStop, const QList<QVariant>& mapHisPlanOutStop)
{
    // The two stop lists have the same type, so their order matters and the compiler does not
    // check it: mapCurPlanOutStop, then mapHisPlanOutStop, on the wire and in the callback alike.
    d->send<QueryOeeReply>(1, kQueryDateOEEData, uuidInfos, mapCurPlanOutStop, mapHisPlanOutStop, type);
}

void ZVProtocolResolver::setLanQueryDateOEEDataResultCB(QueryOeeReply::Fn cb)
{
    d->setCallback(kQueryDateOEEData, Slot::Result, cb);
}
