// Plan and workshop messages: machine plans (0x1020 to 0x1024) and workshop
// plan orders (0x1025 to 0x1029). Only the four loading messages have a
// reply; adding, changing and deleting is one-way, and a client that wants to
// see the effect loads the plans again.
//
// Rows cross as QVariants holding a QVariantList of columns. Every list of
// this family stops when only the final NUL is left; the counts of the
// replies read unsigned, the map counts of the requests signed.
#include "zvprotocolresolver.h"
#include "zvprotocolresolver_p.h"
#include "resolver_lists_p.h"

using namespace zvres;

namespace {

using CountMap = QMap<QString, int>;

// How one column of a row travels.
enum class Column {
    Text,   // str of toString(), read back as a QString
    Number, // i32 of toInt(), read back as an int
    Counts, // map of (str, i32) from a QMap<QString, int>, read back as one
};

// Machine plan: uuid, machine name, file, planned count, produced count and
// notify percentage, all as texts (a reader converts the numbers itself).
struct PlanLayout {
    static constexpr Column columns[] = {Column::Text, Column::Text, Column::Text, Column::Text, Column::Text, Column::Text};
    static constexpr bool signedRowLimit = false;
};

// Workshop order of one machine at start-up: order name, date, uuid, file,
// a figure kept with the row, ordered count, produced count, and a map of
// counts kept with the row.
struct WorkshopInitLayout {
    static constexpr Column columns[] = {Column::Text, Column::Text, Column::Text, Column::Text, Column::Number,
        Column::Number, Column::Number, Column::Counts};
    static constexpr bool signedRowLimit = false;
};

// Workshop order of one machine on a date: order name, uuid, file, ordered
// and produced count. Its builder writes no more rows than its count says
// when read as a signed number.
struct WorkshopQueryLayout {
    static constexpr Column columns[] = {Column::Text, Column::Text, Column::Text, Column::Number, Column::Number};
    static constexpr bool signedRowLimit = true;
};

template <typename Layout>
struct Rows;

// The days that have plans; a day read twice is kept once.
struct UniqueDays;

} // namespace

namespace zvres {

template <typename Layout>
struct Codec<Rows<Layout>> {
    using type = QList<QVariant>;

    static type read(PayloadReader& r, ListRule rule)
    {
        return readRows(r, rule, [](PayloadReader& in, ListRule inner) {
            QVariantList row;
            for (Column column : Layout::columns) {
                switch (column) {
                case Column::Text:
                    row.append(in.str());
                    break;
                case Column::Number:
                    row.append(int(in.i32()));
                    break;
                case Column::Counts:
                    row.append(QVariant::fromValue(Codec<CountMap>::read(in, inner)));
                    break;
                }
            }
            return row;
        });
    }

    // Missing columns go as an empty text, 0 or an empty map.
    static void write(PayloadWriter& w, const type& rows)
    {
        w.count(rows.size());
        int limit = rows.size();
        if (Layout::signedRowLimit)
            limit = qMin(limit, qMax(0, int(qint16(quint16(rows.size())))));
        for (int i = 0; i < limit; ++i) {
            const QVariantList row = rows.at(i).toList();
            int c = 0;
            for (Column column : Layout::columns) {
                const QVariant value = row.value(c++);
                switch (column) {
                case Column::Text:
                    w.str(value.toString());
                    break;
                case Column::Number:
                    w.i32(value.toInt());
                    break;
                case Column::Counts:
                    Codec<CountMap>::write(w, mapOf<CountMap>(value));
                    break;
                }
            }
        }
    }
};

template <>
struct Codec<UniqueDays> {
    using type = QStringList;
    static QStringList read(PayloadReader& r, ListRule rule)
    {
        QStringList days = r.strList(rule);
        days.removeDuplicates(); // keeps the first of each, compared exactly
        return days;
    }
    static void write(PayloadWriter& w, const QStringList& days) { w.strList(days); }
};

} // namespace zvres

namespace {

constexpr ushort kInitPlan = 0x1020;
constexpr ushort kAddPlan = 0x1021;
constexpr ushort kEditPlan = 0x1022;
constexpr ushort kDelPlan = 0x1023;
constexpr ushort kGetDatePlan = 0x1024;
constexpr ushort kInitWorkshopData = 0x1025;
constexpr ushort kWorkshopQueryPlan = 0x1026;
constexpr ushort kWorkshopAddPlan = 0x1027;
constexpr ushort kWorkshopEditPlan = 0x1028;
constexpr ushort kWorkshopDelPlan = 0x1029;

using Ask = Plain<SignedTwoLeft>;
using AskForDate = Plain<SignedTwoLeft, QString>;
using InitPlanReply = Plain<UnsignedTwoLeft, UniqueDays, Rows<PlanLayout>>;
using AddPlan = Plain<SignedTwoLeft, QString, QString, CountMap, int>;
using EditPlan = Plain<SignedTwoLeft, QString, QString, QString, int, int>;
using DelPlan = Plain<SignedTwoLeft, QString, QString, QString>;
using DatePlanReply = Plain<UnsignedTwoLeft, QString, Rows<PlanLayout>>;
using InitWorkshopReply = Plain<UnsignedTwoLeft, Rows<WorkshopInitLayout>>;
using WorkshopQueryReply = Plain<UnsignedTwoLeft, QString, Rows<WorkshopQueryLayout>>;
using WorkshopAdd = Plain<SignedTwoLeft, QString, QString, QString, CountMap, int>;
using WorkshopEdit = Plain<SignedTwoLeft, QString, QString, QString, QString, QString, CountMap, int>;
using WorkshopDel = Plain<SignedTwoLeft, QString, QString>;

const MessageRow kRows[] = {
    requestReply(kInitPlan, &Ask::handle, &InitPlanReply::handle),
    requestOnly(kAddPlan, &AddPlan::handle),
    requestOnly(kEditPlan, &EditPlan::handle),
    requestOnly(kDelPlan, &DelPlan::handle),
    requestReply(kGetDatePlan, &AskForDate::handle, &DatePlanReply::handle),
    requestReply(kInitWorkshopData, &Ask::handle, &InitWorkshopReply::handle),
    requestReply(kWorkshopQueryPlan, &AskForDate::handle, &WorkshopQueryReply::handle),
    requestOnly(kWorkshopAddPlan, &WorkshopAdd::handle),
    requestOnly(kWorkshopEditPlan, &WorkshopEdit::handle),
    requestOnly(kWorkshopDelPlan, &WorkshopDel::handle),
};

} // namespace

MessageTable zvres::planMessages()
{
    return tableOf(kRows);
}

void ZVProtocolResolver::lanInitPlan()
{
    d->send<Ask>(0, kInitPlan);
}

void ZVProtocolResolver::setLanInitPlanCB(Ask::Fn cb)
{
    d->setCallback(kInitPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanInitPlanResponse(const QStringList& dates, const QList<QVariant>& values)
{
    d->send<InitPlanReply>(1, kInitPlan, dates, values);
}

void ZVProtocolResolver::setLanInitPlanResultCB(InitPlanReply::Fn cb)
{
    d->setCallback(kInitPlan, Slot::Result, cb);
}

void ZVProtocolResolver::lanAddPlan(const QString& date, const QString& fileName, const CountMap& mapMacCount, int notifyNum)
{
    if (mapMacCount.isEmpty())
        return;
    d->send<AddPlan>(0, kAddPlan, date, fileName, mapMacCount, notifyNum);
}

void ZVProtocolResolver::setLanAddPlanCB(AddPlan::Fn cb)
{
    d->setCallback(kAddPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanEditPlan(const QString& date, const QString& uuid, const QString& fileName, int count,
    int notifyNum)
{
    d->send<EditPlan>(0, kEditPlan, date, uuid, fileName, count, notifyNum);
}

void ZVProtocolResolver::setLanEditPlanCB(EditPlan::Fn cb)
{
    d->setCallback(kEditPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanDelPlan(const QString& date, const QString& uuid, const QString& fileName)
{
    d->send<DelPlan>(0, kDelPlan, date, uuid, fileName);
}

void ZVProtocolResolver::setLanDelPlanCB(DelPlan::Fn cb)
{
    d->setCallback(kDelPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanGetDatePlan(const QString& date)
{
    d->send<AskForDate>(0, kGetDatePlan, date);
}

void ZVProtocolResolver::setLanGetDatePlanCB(AskForDate::Fn cb)
{
    d->setCallback(kGetDatePlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanGetDatePlanResponse(const QString& date, const QList<QVariant>& values)
{
    d->send<DatePlanReply>(1, kGetDatePlan, date, values);
}

void ZVProtocolResolver::setLanGetDatePlanResultCB(DatePlanReply::Fn cb)
{
    d->setCallback(kGetDatePlan, Slot::Result, cb);
}

void ZVProtocolResolver::lanInitWorkshopData()
{
    d->send<Ask>(0, kInitWorkshopData);
}

void ZVProtocolResolver::setLanInitWorkshopDataCB(Ask::Fn cb)
{
    d->setCallback(kInitWorkshopData, Slot::Request, cb);
}

void ZVProtocolResolver::lanInitWorkshopDataResponse(const QList<QVariant>& values)
{
    d->send<InitWorkshopReply>(1, kInitWorkshopData, values);
}

void ZVProtocolResolver::setLanInitWorkshopDataResultCB(InitWorkshopReply::Fn cb)
{
    d->setCallback(kInitWorkshopData, Slot::Result, cb);
}

void ZVProtocolResolver::lanWorkshopQueryPlan(const QString& date)
{
    d->send<AskForDate>(0, kWorkshopQueryPlan, date);
}

void ZVProtocolResolver::setLanWorkshopQueryPlanCB(AskForDate::Fn cb)
{
    d->setCallback(kWorkshopQueryPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanWorkshopQueryPlanResult(const QString& date, const QList<QVariant>& values)
{
    d->send<WorkshopQueryReply>(1, kWorkshopQueryPlan, date, values);
}

void ZVProtocolResolver::setLanWorkshopQueryPlanResultCB(WorkshopQueryReply::Fn cb)
{
    d->setCallback(kWorkshopQueryPlan, Slot::Result, cb);
}

void ZVProtocolResolver::lanWorkshopAddPlan(const QString& date, const QString& planName, const QString& fileName,
    const CountMap& mapMacCount, int notifyNum)
{
    d->send<WorkshopAdd>(0, kWorkshopAddPlan, date, planName, fileName, mapMacCount, notifyNum);
}

void ZVProtocolResolver::setLanWorkshopAddPlanCB(WorkshopAdd::Fn cb)
{
    d->setCallback(kWorkshopAddPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanWorkshopEditPlan(const QString& date, const QString& oldPlanName, const QString& newPlanName,
    const QString& oldFileName, const QString& newFileName, const CountMap& mapMacCount, int notifyNum)
{
    d->send<WorkshopEdit>(0, kWorkshopEditPlan, date, oldPlanName, newPlanName, oldFileName, newFileName, mapMacCount,
        notifyNum);
}

void ZVProtocolResolver::setLanWorkshopEditPlanCB(WorkshopEdit::Fn cb)
{
    d->setCallback(kWorkshopEditPlan, Slot::Request, cb);
}

void ZVProtocolResolver::lanWorkshopDelPlan(const QString& date, const QString& planName)
{
    d->send<WorkshopDel>(0, kWorkshopDelPlan, date, planName);
}

void ZVProtocolResolver::setLanWorkshopDelPlanCB(WorkshopDel::Fn cb)
{
    d->setCallback(kWorkshopDelPlan, Slot::Request, cb);
}
