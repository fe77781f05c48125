// Seed file reading. Every entry is checked (types, unique keys, references
// to groups, machines and accounts) so that a broken seed fails at start with
// the entry named, instead of confusing a test later.
#include "lanpeerseed.h"
#include "lanpeerclock.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>

#include <limits>

namespace {

// Reads the fields of one JSON object; the first problem is kept with the
// entry's name and later reads become no-ops.
class Fields
{
public:
    // The error string is shared by the Fields of a whole load and must be non-null. If it already
    // holds a problem when a Fields is made, the value reads below return their empty or fallback
    // value straight away.
    Fields(const QJsonValue& value, QString where, QString* error)
        : m_where(std::move(where)), m_error(error)
    {
        if (!value.isObject())
            fail(QStringLiteral("not an object"));
        // A value that is not an object gives an empty one here, so later reads find no keys
        // rather than stale data.
        m_object = value.toObject();
    }

    // Looks at the key alone: it answers the same after a failure, and a key set to null counts as
    // present.
    bool has(const char* key) const { return m_object.contains(QLatin1String(key)); }

    // allowEmpty: the key may also be missing.
    QString text(const char* key, bool allowEmpty = false)
    {
        // A missing key comes back as undefined, which is not the same as null: with allowEmpty a
        // missing key is fine, but an explicit null still fails as not a text.
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || (allowEmpty && v.isUndefined()))
            return QString();
        if (!v.isString()) {
            fail(QStringLiteral("%1 must be a text").arg(QLatin1String(key)));
            return QString();
        }
        if (!allowEmpty && v.toString().isEmpty())
            fail(QStringLiteral("%1 must not be empty").arg(QLatin1String(key)));
        return v.toString();
    }

    // Whole numbers only; a missing key gives the fallback.
    qint64 number(const char* key, qint64 low, qint64 high, qint64 fallback)
    {
        // The fallback is not held against low and high. Callers use that to recognise a missing
        // key by passing a value outside the range, as content() does with -1 and timeOnDay() with
        // kNoDay.
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        // The type test comes first, so the NaN default of a non-number never reaches the cast.
        // The cast then refuses fractions: 2.5 becomes 2 and no longer matches.
        if (!v.isDouble() || d != qint64(d) || d < double(low) || d > double(high)) {
            fail(QStringLiteral("%1 must be a whole number from %2 to %3").arg(QLatin1String(key)).arg(low).arg(high));
            return fallback;
        }
        return qint64(d);
    }

    // Unlike number(), this has no fallback: a missing key is undefined, not a double, and fails.
    double real(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok())
            return 0.0;
        if (!v.isDouble() || v.toDouble() < 0.0) {
            fail(QStringLiteral("%1 must be a number of 0 or more").arg(QLatin1String(key)));
            return 0.0;
        }
        return v.toDouble();
    }

    bool flag(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || v.isUndefined())
            return false;
        if (!v.isBool())
            fail(QStringLiteral("%1 must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // A missing key gives an empty list. One bad item drops the whole list, so a caller does not
    // see half of it. Duplicates are kept for the caller to judge.
    QStringList texts(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        QStringList out;
        if (!ok() || v.isUndefined())
            return out;
        if (!v.isArray()) {
            fail(QStringLiteral("%1 must be a list of texts").arg(QLatin1String(key)));
            return out;
        }
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString() || e.toString().isEmpty()) {
                fail(QStringLiteral("%1 must hold non-empty texts").arg(QLatin1String(key)));
                return QStringList();
            }
            out.append(e.toString());
        }
        return out;
    }

    // A "yyyy-MM-dd HH:mm:ss" text.
    QString time(const char* key)
    {
        // The text is returned as written. Its fixed width is relied on later, where ordered()
        // compares times as plain strings and noteLogDay() cuts off the date.
        const QString t = text(key);
        if (ok() && !LanPeerSeed::validTime(t))
            fail(QStringLiteral("%1 must be a time \"yyyy-MM-dd HH:mm:ss\"").arg(QLatin1String(key)));
        return t;
    }

    // A "yyyy-MM-dd" text.
    QString date(const char* key)
    {
        const QString d = text(key);
        if (ok() && !LanPeerSeed::validDate(d))
            fail(QStringLiteral("%1 must be a date \"yyyy-MM-dd\"").arg(QLatin1String(key)));
        return d;
    }

    // A date as "day", whole days from today (0 today), or else as a
    // "yyyy-MM-dd" text under key; dated demo data then always has today.
    QString dayOrDate(const char* key)
    {
        // "day" wins when both are present; the text under key is then not even read.
        if (!m_object.contains(QLatin1String("day")))
            return date(key);
        // Negative offsets are days in the past: with today at 2024-03-01, a day of -1 gives
        // 2024-02-29. If the number is refused the result is today, but ok() is then false and the
        // entry is dropped by its reader.
        const qint64 offset = number("day", -3650, 3650, 0);
        return QLocale::c().toString(lanpeerclock::today().addDays(offset), QStringLiteral("yyyy-MM-dd"));
    }

    // A time as "day" and "at" ("HH:mm:ss"), or else as a
    // "yyyy-MM-dd HH:mm:ss" text under key.
    QString dayOrTime(const char* key)
    {
        if (!m_object.contains(QLatin1String("day")))
            return time(key);
        // With "day" present dayOrDate() ignores key, so only "day" and "at" count: -1 and
        // "08:30:00" give yesterday's date followed by 08:30:00. Checking the joined text also
        // catches a malformed "at".
        const QString t = dayOrDate(key) + QLatin1Char(' ') + text("at");
        if (ok() && !LanPeerSeed::validTime(t))
            fail(QStringLiteral("at must be a time of day \"HH:mm:ss\""));
        return t;
    }

    // File content: "text" as UTF-8, repeated up to "size" bytes when that
    // is given.
    QByteArray content()
    {
        constexpr qint64 kMaxBytes = 1024 * 1024;
        // this-> is needed because the local variable hides the method of the same name.
        const QByteArray text = this->text("text", true).toUtf8();
        // -1 lies below the allowed range, so it can only mean that there is no usable "size"; the
        // text is then returned unrepeated.
        const qint64 size = number("size", 0, kMaxBytes, -1);
        if (!ok() || size < 0)
            return text;
        // An empty text would add nothing per round and the loop below would not end. Size 0 with
        // no text is allowed and gives empty content.
        if (text.isEmpty() && size > 0) {
            fail(QStringLiteral("size needs a text to repeat"));
            return QByteArray();
        }
        QByteArray out;
        out.reserve(int(size));
        // The last round adds only what is left: "abc" with size 8 gives "abc", "abc" and "ab". A
        // size below the text's length cuts it. The cut counts bytes, so it may fall inside a
        // multi-byte UTF-8 character.
        while (out.size() < size)
            out.append(text.left(int(size) - out.size()));
        return out;
    }

    QByteArray base64(const char* key)
    {
        const QString t = text(key, true);
        // With this option a decoding error gives an empty result, not the part decoded so far.
        // That is why an empty result from a non-empty text is taken as malformed below.
        const QByteArray bytes = QByteArray::fromBase64(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (ok() && !t.isEmpty() && bytes.isEmpty())
            fail(QStringLiteral("%1 must be base64").arg(QLatin1String(key)));
        return bytes;
    }

    // A missing key and a value of the wrong type both give an empty array, but only the second
    // records a problem, so callers must check ok() before they store anything.
    QJsonArray array(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || v.isUndefined())
            return QJsonArray();
        if (!v.isArray())
            fail(QStringLiteral("%1 must be a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    QJsonObject object(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || v.isUndefined())
            return QJsonObject();
        if (!v.isObject())
            fail(QStringLiteral("%1 must be an object").arg(QLatin1String(key)));
        return v.toObject();
    }

    void fail(const QString& why)
    {
        // Only the first problem is written, since what follows is often just a consequence of it.
        // The message reads like "users[3]: account must not be empty".
        if (ok())
            *m_error = m_where + QStringLiteral(": ") + why;
    }

    // Asks the shared string, not this object: a failure in one Fields makes the others on the
    // same string not ok as well. readShutItems() depends on this for its nested settings.
    bool ok() const { return m_error->isEmpty(); }
    const QString& where() const { return m_where; }

private:
    QJsonObject m_object;
    QString m_where;
    // Not owned; it must outlive this object.
    QString* m_error;
};

// A section is optional: when it is missing, its reader gets an empty list and adds nothing. The
// wrong type is recorded only if there is no earlier problem.
QJsonArray section(const QJsonObject& root, const char* key, QString* error)
{
    const QJsonValue v = root.value(QLatin1String(key));
    if (v.isUndefined())
        return QJsonArray();
    if (!v.isArray() && error->isEmpty())
        *error = QStringLiteral("%1 must be a list").arg(QLatin1String(key));
    return v.toArray();
}

QString entryName(const char* sectionName, int index)
{
    // The index counts from 0, so "runs[2]" is the third entry.
    return QStringLiteral("%1[%2]").arg(QLatin1String(sectionName)).arg(index);
}

// Calls read(fields) for each entry of a section, named by its place, until
// one fails.
template <typename Read>
void eachEntry(const QJsonArray& list, const char* sectionName, QString* error, Read read)
{
    // The loop does not start when a problem is already recorded. This lets fromJson() call the
    // readers one after another without a check in between.
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName(sectionName, i), error);
        // A plain return inside a reader's lambda ends this entry only. The loop stops because the
        // reader recorded a problem, so a reader that rejects an entry must call fail().
        read(f);
    }
}

void readGroups(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "groups", error, [&](Fields& f) {
        const QString lv1 = f.text("lv1Name");
        QStringList lv2 = f.texts("lv2Names");
        if (!f.ok())
            return;
        if (seed->groups.contains(lv1))
            return f.fail(QStringLiteral("level-1 group listed twice"));
        // removeDuplicates() returns how many it took out. Anything but 0 fails the entry, so the
        // list stored below is still exactly the one in the file.
        if (lv2.isEmpty() || lv2.removeDuplicates() != 0)
            return f.fail(QStringLiteral("lv2Names must hold distinct names"));
        // lv1Names keeps the order of the file and groups serves the lookup by name. Both must be
        // filled together.
        seed->lv1Names.append(lv1);
        seed->groups.insert(lv1, lv2);
    });
}

void readUsers(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "users", error, [&](Fields& f) {
        user_info u;
        u.account = f.text("account");
        u.name = f.text("name", true);
        u.password = f.text("password", true);
        u.permissionValue = int(f.number("permissionValue", 0, std::numeric_limits<qint32>::max(), 0));
        u.isAdmin = f.flag("isAdmin");
        // Kept apart from the user record: the account goes into superAccounts once the entry has
        // passed its checks.
        const bool isSuper = f.flag("isSuper");
        u.lv1Name = f.text("lv1Name");
        u.lv2Name = f.text("lv2Name");
        const QJsonObject granted = f.object("mapGroups");
        for (auto it = granted.begin(); it != granted.end() && f.ok(); ++it) {
            if (!it.value().isArray())
                return f.fail(QStringLiteral("mapGroups entries must be lists"));
            QStringList lv2Names;
            for (const QJsonValue& name : it.value().toArray()) {
                // An item that is not a text turns into an empty string here. readGroups() refuses
                // empty names, so it cannot match and is reported as an unknown group.
                if (!seed->hasGroup(it.key(), name.toString()))
                    return f.fail(QStringLiteral("mapGroups names an unknown group"));
                lv2Names.append(name.toString());
            }
            u.mapGroups.insert(it.key(), lv2Names);
        }
        if (!f.ok())
            return;
        // Duplicates are looked for among the entries already appended, so the second of two equal
        // accounts is the one named in the message.
        if (seed->user(u.account))
            return f.fail(QStringLiteral("account listed twice"));
        if (!seed->hasGroup(u.lv1Name, u.lv2Name))
            return f.fail(QStringLiteral("unknown group"));
        if (isSuper)
            seed->superAccounts.insert(u.account);
        seed->users.append(u);
    });
}

void readMachines(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "machines", error, [&](Fields& f) {
        mac_info m;
        m.uuid = f.text("uuid");
        m.macName = f.text("macName");
        m.state = static_cast<unsigned char>(f.number("state", 0, 3, 0));
        m.ip = f.text("ip", true);
        m.lv1Name = f.text("lv1Name");
        m.lv2Name = f.text("lv2Name");
        if (!f.ok())
            return;
        // machine() compares through equalText(), so two uuids that it treats as equal count as
        // listed twice even if they are written differently.
        if (seed->machine(m.uuid))
            return f.fail(QStringLiteral("uuid listed twice"));
        if (!seed->hasGroup(m.lv1Name, m.lv2Name))
            return f.fail(QStringLiteral("unknown group"));
        seed->machines.append(m);
    });
}

void readOperators(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "operators", error, [&](Fields& f) {
        operator_user o;
        o.user = f.text("user");
        o.name = f.text("name", true);
        o.password = f.text("password", true);
        o.lv1Name = f.text("lv1Name");
        o.lv2Name = f.text("lv2Name");
        o.isLogin = f.flag("isLogin");
        o.isLimitLogin = f.flag("isLimitLogin");
        if (!f.ok())
            return;
        if (seed->findOperator(o.user))
            return f.fail(QStringLiteral("user listed twice"));
        if (!seed->hasGroup(o.lv1Name, o.lv2Name))
            return f.fail(QStringLiteral("unknown group"));
        seed->operators.append(o);
    });
}

void readPrices(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "filePrices", error, [&](Fields& f) {
        const QString file = f.text("file");
        const double price = f.real("price");
        if (!f.ok())
            return;
        if (seed->prices.contains(file))
            return f.fail(QStringLiteral("file listed twice"));
        // priceFiles keeps the order of the file, prices finds a price by file name; a file must
        // be in both or in neither.
        seed->priceFiles.append(file);
        seed->prices.insert(file, price);
    });
}

void readRights(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "machineRights", error, [&](Fields& f) {
        mac_user_power p;
        p.uuid = f.text("uuid");
        p.user = f.text("user");
        // The range is the full 32 bits, which a double holds exactly, so no bit is lost on the
        // way through JSON. A missing key means 0, no bits set.
        p.power = gntp_user2_power::fromUInt(quint32(f.number("power", 0, 0xFFFFFFFFLL, 0)));
        if (!f.ok())
            return;
        // The account is either a seeded one or passes isMachineUser(), eleven digits; the latter
        // needs no entry under "users".
        if (!seed->machine(p.uuid) || (!seed->user(p.user) && !LanPeerSeed::isMachineUser(p.user)))
            return f.fail(QStringLiteral("unknown machine or account"));
        for (const mac_user_power& known : seed->permissions)
            if (known.uuid == p.uuid && known.user == p.user)
                return f.fail(QStringLiteral("pair listed twice"));
        seed->permissions.append(p);
    });
}

// The machine a record names must be seeded; times must not run backwards.
bool machineKnown(Fields& f, const LanPeerSeed* seed, const QString& uuid)
{
    // Serves the record readers as their last check too: the result is false when any earlier
    // field failed, so an entry is appended only if the whole of it was read.
    if (f.ok() && !seed->machine(uuid))
        f.fail(QStringLiteral("unknown machine"));
    return f.ok();
}

bool ordered(Fields& f, const QString& from, const QString& to)
{
    // Plain string comparison gives time order because both texts have the same width with the
    // largest unit first: "2024-05-01 09:59:59" sorts before "2024-05-01 10:00:00". Equal times
    // pass, so a period may have zero length.
    if (f.ok() && to < from)
        f.fail(QStringLiteral("ends before it starts"));
    return f.ok();
}

// A file without "uuid" is on every machine.
void readMachineFiles(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    // Runs after readMachines(), because a file without "uuid" is copied to the machines known at
    // this point.
    eachEntry(list, "machineFiles", error, [&](Fields& f) {
        const QString uuid = f.text("uuid", true);
        const QString path = f.text("path");
        const QByteArray content = f.content();
        if (!f.ok())
            return;
        if (!LanPeerSeed::validMachinePath(path))
            return f.fail(QStringLiteral("path must be an absolute machine path"));
        if (!uuid.isEmpty() && !machineKnown(f, seed, uuid))
            return;
        // With an empty uuid the condition holds for each machine, so each gets its own entry
        // under its own uuid.
        for (const mac_info& m : seed->machines)
            if (uuid.isEmpty() || m.uuid == uuid)
                seed->machineFiles[m.uuid].insert(path, content);
    });
}

void readSharedFiles(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "sharedFiles", error, [&](Fields& f) {
        // The range check keeps the index used below within 0 to 3.
        const int type = int(f.number("type", 0, 3, 0));
        const QString path = f.text("path");
        const QByteArray content = f.content();
        if (!f.ok())
            return;
        if (!LanPeerSeed::validRelativePath(path))
            return f.fail(QStringLiteral("path must be a relative path"));
        seed->sharedFiles[type].insert(path, content);
    });
}

// Remembers the latest day of a log record written as a fixed date (not as
// a "day" offset), which shiftLogDatesToToday() moves to today.
void noteLogDay(const Fields& f, LanPeerSeed* seed, const QString& time)
{
    if (f.has("day"))
        return;
    const QString day = time.left(10);
    // Compares as text, which is date order for this format; an empty lastFixedLogDay sorts before
    // any day. After records of 2024-05-03 and 2024-05-01 it holds 2024-05-03.
    if (day > seed->lastFixedLogDay)
        seed->lastFixedLogDay = day;
}

void readRuns(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    // The counters are stored as int, so limiting them to this value makes the narrowing below
    // lossless.
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    eachEntry(list, "runs", error, [&](Fields& f) {
        LanPeerRun r;
        r.uuid = f.text("uuid");
        r.start = f.dayOrTime("start");
        r.fileName = f.text("fileName");
        r.operatorName = f.text("operatorName", true);
        r.seconds = int(f.number("seconds", 0, kMax, 0));
        r.pieces = int(f.number("pieces", 0, kMax, 0));
        r.stitches = int(f.number("stitches", 0, kMax, 0));
        r.bobbin = int(f.number("bobbin", 0, kMax, 0));
        r.standby = int(f.number("standby", 0, kMax, 0));
        r.pause = int(f.number("pause", 0, kMax, 0));
        r.pitch = int(f.number("pitch", 0, kMax, 0));
        // Must be read after stitches, which is its fallback: a run with 5000 stitches and no
        // "completed" counts as completed at 5000.
        r.completed = int(f.number("completed", 0, kMax, r.stitches));
        r.standbyFlagged = f.flag("standbyFlagged");
        if (machineKnown(f, seed, r.uuid)) {
            seed->runs.append(r);
            // Called only for a run that was accepted, so a rejected entry cannot move the latest
            // day. The other log readers keep the same order.
            noteLogDay(f, seed, r.start);
        }
    });
}

// A time of a power period, an alarm or a stop: "yyyy-MM-dd HH:mm:ss"
// under key, or, when the entry gives "day" (whole days from today, 0
// today), a time of that day "HH:mm:ss" under key; dated demo data then
// always has today.
QString timeOnDay(Fields& f, const char* key)
{
    // Lies outside the range accepted for "day", so getting it back means there is no usable day
    // and the full time is read instead.
    constexpr qint64 kNoDay = 1000000;
    const qint64 day = f.number("day", -3650, 3650, kNoDay);
    if (day == kNoDay)
        return f.time(key);
    // The times of one entry share its "day" and so fall on the same date. A period from 22:00:00
    // to 06:00:00 would therefore be refused by ordered(); one that crosses midnight needs full
    // times and no "day".
    const QString t = QLocale::c().toString(lanpeerclock::today().addDays(day), QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char(' ') + f.text(key);
    if (f.ok() && !LanPeerSeed::validTime(t))
        f.fail(QStringLiteral("%1 must be a time of day \"HH:mm:ss\" with day").arg(QLatin1String(key)));
    return t;
}

void readPower(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "power", error, [&](Fields& f) {
        LanPeerPower p;
        p.uuid = f.text("uuid");
        p.boot = timeOnDay(f, "boot");
        p.shutdown = timeOnDay(f, "shutdown");
        // The checks run left to right and the first failure wins, so an unknown machine is
        // reported before a wrong order of times.
        if (machineKnown(f, seed, p.uuid) && ordered(f, p.boot, p.shutdown)) {
            seed->power.append(p);
            noteLogDay(f, seed, p.boot);
        }
    });
}

void readAlarms(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "alarms", error, [&](Fields& f) {
        LanPeerAlarm a;
        a.uuid = f.text("uuid");
        a.time = timeOnDay(f, "time");
        a.content = f.text("content");
        // An empty "solved" is an alarm nobody has solved yet.
        if (!f.text("solved", true).isEmpty())
            a.solved = timeOnDay(f, "solved");
        // An open alarm has no end to compare; an empty text sorts before any time and would be
        // refused as ending before it starts.
        if (machineKnown(f, seed, a.uuid) && (a.solved.isEmpty() || ordered(f, a.time, a.solved))) {
            seed->alarms.append(a);
            noteLogDay(f, seed, a.time);
        }
    });
}

void readAbnormal(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "abnormal", error, [&](Fields& f) {
        LanPeerAbnormal a;
        a.uuid = f.text("uuid");
        a.reason = int(f.number("reason", 0, 12, 0));
        a.type = f.text("type");
        // Depends on reason having been read. Without "kind", a reason of 1 to 7 is used as the
        // kind itself and anything else becomes 7: reason 3 gives 3, reasons 0 and 9 give 7. A
        // kind in the file overrides this.
        a.kind = int(f.number("kind", 0, 255, a.reason >= 1 && a.reason <= 7 ? a.reason : 7));
        a.sub = int(f.number("sub", 0, 255, 0));
        a.start = timeOnDay(f, "start");
        a.inplace = timeOnDay(f, "inplace");
        a.end = timeOnDay(f, "end");
        // Two comparisons enforce start <= inplace <= end.
        if (machineKnown(f, seed, a.uuid) && ordered(f, a.start, a.inplace) && ordered(f, a.inplace, a.end)) {
            seed->abnormal.append(a);
            noteLogDay(f, seed, a.start);
        }
    });
}

void readStops(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "stops", error, [&](Fields& f) {
        LanPeerStop s;
        s.uuid = f.text("uuid");
        s.reason = int(f.number("reason", 0, 127, 0));
        s.start = timeOnDay(f, "start");
        s.end = timeOnDay(f, "end");
        if (machineKnown(f, seed, s.uuid) && ordered(f, s.start, s.end)) {
            seed->stops.append(s);
            noteLogDay(f, seed, s.start);
        }
    });
}

void readPlans(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "plans", error, [&](Fields& f) {
        LanPeerPlan p;
        // Plans and workshop plans are not passed to noteLogDay(), so a fixed date here has no
        // effect on lastFixedLogDay.
        p.date = f.dayOrDate("date");
        p.uuid = f.text("uuid");
        p.fileName = f.text("fileName");
        p.count = int(f.number("count", 0, std::numeric_limits<qint32>::max(), 0));
        p.notify = int(f.number("notify", 0, 100, 0));
        if (machineKnown(f, seed, p.uuid))
            seed->plans.append(p);
    });
}

void readOrders(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "workshopPlans", error, [&](Fields& f) {
        LanPeerOrder o;
        o.date = f.dayOrDate("date");
        o.name = f.text("name");
        o.fileName = f.text("fileName");
        o.notify = int(f.number("notify", 0, 100, 0));
        const QJsonObject counts = f.object("machines");
        for (auto it = counts.begin(); it != counts.end() && f.ok(); ++it) {
            // The default of -1 makes a value that is not a number fail the test below along with
            // the negative ones. Zero is a valid count.
            const double n = it.value().toDouble(-1);
            if (!seed->machine(it.key()) || n < 0 || n != int(n))
                return f.fail(QStringLiteral("machines must map seeded machines to counts"));
            o.counts.insert(it.key(), int(n));
        }
        if (!f.ok())
            return;
        // By now a "day" offset has become a date, so an entry with day 0 and one with today's
        // date written out clash if their names are equal. The same name on another date is fine.
        for (const LanPeerOrder& known : seed->orders)
            if (known.date == o.date && known.name == o.name)
                return f.fail(QStringLiteral("order listed twice on its date"));
        seed->orders.append(o);
    });
}

// weekdays: {"0": ..., "6": ...}; each value is read by `read`.
template <typename Read>
bool readWeekdays(Fields& f, const QJsonObject& weekdays, Read read)
{
    for (auto it = weekdays.begin(); it != weekdays.end() && f.ok(); ++it) {
        bool isNumber = false;
        // JSON keys are texts, so the weekday is parsed here; "Mon" and "7" are both refused. The
        // callback can rely on a day from 0 to 6.
        const int day = it.key().toInt(&isNumber);
        if (!isNumber || day < 0 || day > 6) {
            f.fail(QStringLiteral("weekdays are 0 (Monday) to 6"));
            return false;
        }
        // The callback only says whether the value has the right shape; the message naming the
        // weekday is made here.
        if (!read(day, it.value())) {
            f.fail(QStringLiteral("weekday %1 is not well formed").arg(day));
            return false;
        }
    }
    return f.ok();
}

void readShutItems(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "oee.shutItems", error, [&](Fields& f) {
        LanPeerShutItem item;
        item.id = int(f.number("id", 1, std::numeric_limits<qint32>::max(), 0));
        item.name = f.text("name");
        const QJsonArray settings = f.array("settings");
        for (int k = 0; k < settings.size() && f.ok(); ++k) {
            // A second Fields for the nested object, writing to the same error string. A failure
            // in s thus also makes f not ok, which ends this loop and keeps the item out. Its
            // message starts like "oee.shutItems[0].settings".
            Fields s(settings.at(k), f.where() + QStringLiteral(".settings"), error);
            const QString date = s.dayOrDate("date"); // a day offset keeps a demo's settings current
            oee_plan_shut_data data;
            data.name = item.name;
            data.uuids = s.texts("uuids");
            for (const QString& uuid : data.uuids)
                if (!machineKnown(s, seed, uuid))
                    return;
            // The result can be ignored because s.ok() is checked right after and tells the same.
            readWeekdays(s, s.object("weekdays"), [&](int day, const QJsonValue& v) {
                const QJsonArray row = v.toArray();
                // A value that is not a list turns into an empty one and fails the size test.
                // ["a", "b", 30] is taken; ["a", "b"] and ["a", "b", "30"] are refused. What the
                // two texts say is not checked.
                if (row.size() != 3 || !row.at(0).isString() || !row.at(1).isString() || !row.at(2).isDouble())
                    return false;
                data.weekdayValues.insert(day, {row.at(0).toString(), row.at(1).toString(), row.at(2).toDouble()});
                return true;
            });
            if (!s.ok())
                return;
            item.settings.insert(date, data);
        }
        if (!f.ok())
            return;
        // Both the id and the name must be unique on their own: one equal value is enough to
        // refuse the item.
        for (const LanPeerShutItem& known : seed->shutItems)
            if (known.id == item.id || known.name == item.name)
                return f.fail(QStringLiteral("id or name listed twice"));
        seed->shutItems.append(item);
    });
}

void readWorkTimes(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    eachEntry(list, "oee.workTimes", error, [&](Fields& f) {
        const QString date = f.dayOrDate("date");
        QMap<int, oee_worktime_item> days;
        readWeekdays(f, f.object("weekdays"), [&](int day, const QJsonValue& v) {
            // Anything but an object turns into an empty one, whose missing keys fail the type
            // tests below.
            const QJsonObject o = v.toObject();
            if (!o.value(QLatin1String("on")).isString() || !o.value(QLatin1String("off")).isString()
                || !o.value(QLatin1String("minutes")).isDouble())
                return false;
            oee_worktime_item w;
            w.workOn = o.value(QLatin1String("on")).toString();
            w.workOff = o.value(QLatin1String("off")).toString();
            w.workInterval = o.value(QLatin1String("minutes")).toDouble();
            days.insert(day, w);
            // The day is already in the map at this point, but a false result fails the entry and
            // the map is then dropped with it. Both 0 and 1440 minutes are allowed.
            return w.workInterval >= 0.0 && w.workInterval <= 24 * 60;
        });
        if (!f.ok())
            return;
        if (seed->workTimes.contains(date))
            return f.fail(QStringLiteral("date listed twice"));
        seed->workTimes.insert(date, days);
    });
}

void readOee(const QJsonValue& value, LanPeerSeed* seed, QString* error)
{
    // The "oee" object is optional. The error test keeps a problem from an earlier section from
    // being followed by more work.
    if (value.isUndefined() || !error->isEmpty())
        return;
    Fields f(value, QStringLiteral("oee"), error);
    const QJsonArray shutItems = f.array("shutItems");
    const QStringList outShutItems = f.texts("outShutItems");
    const QJsonArray workTimes = f.array("workTimes");
    if (!f.ok())
        return;
    seed->outShutItems = outShutItems;
    // The two lists are read only after all three keys proved to have the right type. Their
    // entries carry names of their own, such as "oee.workTimes[1]".
    readShutItems(shutItems, seed, error);
    readWorkTimes(workTimes, seed, error);
}

void readScreen(const QJsonValue& value, LanPeerSeed* seed, QString* error)
{
    if (value.isUndefined() || !error->isEmpty())
        return;
    Fields f(value, QStringLiteral("remoteScreen"), error);
    LanPeerScreen s;
    // The fallback is the value LanPeerScreen starts with, so a seed may give just one of the two
    // sizes and keep the other.
    s.width = int(f.number("width", 1, 65535, s.width));
    s.height = int(f.number("height", 1, 65535, s.height));
    s.pageId = unsigned(f.number("pageId", 0, 0xFFFFFFFFLL, 0));
    s.attr = f.base64("attr");
    s.image = f.base64("image");
    s.picture = f.base64("picture");
    // The screen is filled on the side and copied as a whole, so a failed read leaves the seed's
    // own as it was.
    if (f.ok())
        seed->screen = s;
}

} // namespace

bool LanPeerSeed::fromJson(const QByteArray& json, LanPeerSeed* seed, QString* error)
{
    // Fields needs a string to write to even when the caller passes no error pointer, hence the
    // local one.
    QString problem;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        problem = QStringLiteral("not a JSON object (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
    }
    // Everything is read into a local seed that is copied to *seed only on success. When this
    // returns false the caller's seed is unchanged.
    LanPeerSeed out;
    // After a parse error this is an empty object. The readers below still run, but find their
    // sections missing and problem already set, so the first message survives.
    const QJsonObject root = doc.object();
    // Order matters: later sections refer to groups, machines and accounts.
    readGroups(section(root, "groups", &problem), &out, &problem);
    readUsers(section(root, "users", &problem), &out, &problem);
    readMachines(section(root, "machines", &problem), &out, &problem);
    readOperators(section(root, "operators", &problem), &out, &problem);
    readPrices(section(root, "filePrices", &problem), &out, &problem);
    // Needs the users and the machines, both read above; moved before them it would refuse valid
    // pairs as unknown.
    readRights(section(root, "machineRights", &problem), &out, &problem);
    readMachineFiles(section(root, "machineFiles", &problem), &out, &problem);
    readSharedFiles(section(root, "sharedFiles", &problem), &out, &problem);
    readRuns(section(root, "runs", &problem), &out, &problem);
    readPower(section(root, "power", &problem), &out, &problem);
    readAlarms(section(root, "alarms", &problem), &out, &problem);
    readAbnormal(section(root, "abnormal", &problem), &out, &problem);
    readStops(section(root, "stops", &problem), &out, &problem);
    readPlans(section(root, "plans", &problem), &out, &problem);
    readOrders(section(root, "workshopPlans", &problem), &out, &problem);
    readOee(root.value(QLatin1String("oee")), &out, &problem);
    readScreen(root.value(QLatin1String("remoteScreen")), &out, &problem);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // The price query's records are the runs counted per style and
    // operator, so the price statistics of a day and its processing
    // records tell the same story.
    out.deriveProduction();
    *seed = out;
    return true;
}

bool LanPeerSeed::load(const QString& path, LanPeerSeed* seed, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // A seed is a few kilobytes; anything far larger is not one.
    constexpr qint64 kMaxSeedBytes = 4 * 1024 * 1024;
    // Checked before readAll(), so an oversized file is not pulled into memory first.
    if (file.size() > kMaxSeedBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large for a seed file").arg(path);
        return false;
    }
    QString problem;
    if (!fromJson(file.readAll(), seed, &problem)) {
        // The path is put in front of the entry's message, giving for example "seed.json:
        // users[2]: account listed twice".
        if (error)
            *error = path + QStringLiteral(": ") + problem;
        return false;
    }
    return true;
}

// Adds to the groups already there and returns only the new level-1 names, which
// placeInGroupGrid() takes as its list. With 2 and 3 as counts, the format arguments are 01 and 02
// for level 1, and A, B and C for the level-2 names of each.
QStringList LanPeerSeed::addGroupGrid(const QString& lv1Format, const QString& lv2Format, int lv1Count, int lv2PerLv1)
{
    QStringList added;
    for (int g = 0; g < lv1Count; ++g) {
        const QString lv1 = lv1Format.arg(g + 1, 2, 10, QLatin1Char('0'));
        QStringList lv2Names;
        for (int l = 0; l < lv2PerLv1; ++l)
            lv2Names << lv2Format.arg(QChar(u'A' + l));
        added << lv1;
        lv1Names << lv1;
        groups.insert(lv1, lv2Names);
    }
    return added;
}

void LanPeerSeed::placeInGroupGrid(const QStringList& lv1Names, int lv2PerLv1, int index, QString* lv1,
                                   QString* lv2) const
{
    // Fills one level-1 group before going to the next and starts over after the last. With 3
    // groups of 4, index 17 becomes 5: group 5 / 4 = 1 and place 5 % 4 = 1, the second of each.
    // The list must not be empty, lv2PerLv1 must be above 0, and each listed group needs at least
    // that many names.
    const int group = index % (lv1Names.size() * lv2PerLv1);
    *lv1 = lv1Names.at(group / lv2PerLv1);
    *lv2 = groups.value(*lv1).at(group % lv2PerLv1);
}

// The first machines keep the uuid and name they have in base, so records naming them still match;
// only their group changes. Machines beyond those in base are generated from their index, so equal
// arguments give equal machines.
LanPeerSeed LanPeerSeed::scaled(const LanPeerSeed& base, int machines)
{
    LanPeerSeed seed = base;
    // At least one machine, which planScale() relies on when it takes remainders by the number of
    // machines.
    machines = qMax(1, machines);
    const QStringList lv1Names =
        seed.addGroupGrid(QStringLiteral("规模车间%1"), QStringLiteral("%1线"), kScaledLv1Groups, kScaledLv2PerLv1);

    seed.machines.clear();
    for (int i = 0; i < machines; ++i) {
        mac_info m;
        if (i < base.machines.size()) {
            m = base.machines.at(i);
        } else {
            // The index is padded to 12 digits to keep the uuid shape: i = 9 ends in 000000000010.
            m.uuid = QStringLiteral("5ca1ed00-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0'));
            m.macName = QStringLiteral("M%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            // Mixes the states without randomness: i = 10 gives (70 + 3) % 4 = 1.
            m.state = static_cast<unsigned char>((i * 7 + i / 3) % 4);
            m.ip = QStringLiteral("10.%1.%2.%3").arg((i >> 16) & 0xff).arg((i >> 8) & 0xff).arg(i & 0xff);
        }
        seed.placeInGroupGrid(lv1Names, kScaledLv2PerLv1, i, &m.lv1Name, &m.lv2Name);
        seed.machines << m;
    }
    return seed;
}

LanPeerSeed LanPeerSeed::workshopScale(int machines, int orders, int rows, int records)
{
    LanPeerSeed seed;
    // At least one machine and one order, because both are divisors below.
    machines = qMax(1, machines);
    orders = qMax(1, orders);
    const QStringList lv1{QStringLiteral("一车间"), QStringLiteral("二车间")};
    seed.lv1Names = lv1;
    seed.groups.insert(lv1.at(0), {QStringLiteral("A线"), QStringLiteral("B线")});
    seed.groups.insert(lv1.at(1), {QStringLiteral("C线"), QStringLiteral("D线")});
    for (int i = 0; i < machines; ++i) {
        mac_info m;
        m.uuid = QStringLiteral("scale-%1").arg(i, 5, 10, QLatin1Char('0'));
        m.macName = QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
        m.state = quint8(i % 4);
        m.lv1Name = lv1.at(i % 2);
        // Four machines in turn cover the four lines: i = 0, 1, 2, 3 go to A线, C线, B线, D线. As the
        // state is i % 4, the machines of one line share one state.
        m.lv2Name = seed.groups.value(m.lv1Name).at((i / 2) % 2);
        seed.machines.append(m);
    }
    // Taken once, so orders and runs carry the same day even if midnight passes during the build.
    const QString today = lanpeerclock::todayText();
    // Row j of order o runs on machine (o * 17 + j) % machines: distinct
    // machines within an order as long as it has no more rows than machines.
    QList<QPair<QString, QString>> rowKeys; // machine, file
    for (int o = 0; o < orders; ++o) {
        LanPeerOrder order;
        order.date = today;
        order.name = QStringLiteral("订单%1").arg(o, 3, 10, QLatin1Char('0'));
        // Only 50 file names exist, so orders 0 and 50 share F00.dst.
        order.fileName = QStringLiteral("F%1.dst").arg(o % 50, 2, 10, QLatin1Char('0'));
        order.notify = (o % 5) * 20;
        // Spreads the rows evenly and gives the remainder to the first orders: 10 rows over 4
        // orders make 3, 3, 2 and 2.
        const int count = rows / orders + (o < rows % orders ? 1 : 0);
        // The cap at the number of machines prevents the same machine from coming up twice in an
        // order. With 4 machines, 1 order and 10 rows only 4 rows are made.
        for (int j = 0; j < count && j < machines; ++j) {
            const QString uuid = seed.machines.at((o * 17 + j) % machines).uuid;
            order.counts.insert(uuid, 50 + (o + j) % 100);
            rowKeys.append(qMakePair(uuid, order.fileName));
        }
        seed.orders.append(order);
    }
    // The runs are spread over the 36000 seconds from 08:00 to 18:00: with 100 records, k = 50
    // starts at 13:00:00, and the last one starts before 18:00. The product is computed in 64 bits
    // because k * 36000 leaves the int range from k = 59653 on.
    const QTime begin(8, 0);
    // Without any order row there is no machine and file to run, and the remainder below would
    // divide by zero.
    for (int k = 0; k < records && !rowKeys.isEmpty(); ++k) {
        // Goes round the order rows, so each run has the machine and file of an existing row.
        const QPair<QString, QString>& key = rowKeys.at(k % rowKeys.size());
        LanPeerRun run;
        run.uuid = key.first;
        run.fileName = key.second;
        // In the C locale, as the day above: the client reads ASCII digits.
        run.start = today + QLatin1Char(' ')
                    + QLocale::c().toString(begin.addSecs(int(qint64(k) * 36000 / qMax(1, records))),
                                            QStringLiteral("HH:mm:ss"));
        run.pieces = 1 + k % 3;
        seed.runs.append(run);
    }
    return seed;
}

LanPeerSeed LanPeerSeed::planScale(const LanPeerSeed& base, int machines, int yearPlans, int todayPlans)
{
    LanPeerSeed seed = scaled(base, machines);
    const int n = seed.machines.size();
    const QDate today = lanpeerclock::today();
    const QString todayText = QLocale::c().toString(today, QStringLiteral("yyyy-MM-dd"));
    static const int kNotify[] = {0, 50, 80, 90};
    // Only the plans of base are dropped; its production stays and today's entries are added to
    // it.
    seed.plans.clear();
    for (int i = 0; i < yearPlans; ++i) {
        LanPeerPlan p;
        // Goes from yesterday back to 365 days ago, then starts over: i = 0 and i = 365 are both
        // yesterday. None of these plans falls on today, which the second loop fills.
        p.date = QLocale::c().toString(today.addDays(-1 - i % 365), QStringLiteral("yyyy-MM-dd"));
        p.uuid = seed.machines.at(i % n).uuid;
        // The number goes up with each pass over the year, so plans sharing a date differ in file:
        // i = 0 has Y000.dst, i = 365 has Y001.dst.
        p.fileName = QStringLiteral("Y%1.dst").arg(i / 365, 3, 10, QLatin1Char('0'));
        p.count = 50 + (i * 13) % 150;
        p.notify = kNotify[i % 4];
        seed.plans << p;
    }
    for (int i = 0; i < todayPlans; ++i) {
        LanPeerPlan p;
        p.date = todayText;
        p.uuid = seed.machines.at(i % n).uuid;
        // Each round over the machines uses a new file, so no machine has the same file twice
        // today. With 10 machines, i = 23 is the machine at index 3 with P002.dst.
        p.fileName = QStringLiteral("P%1.dst").arg(i / n, 3, 10, QLatin1Char('0'));
        p.count = 100 + (i * 7) % 200;
        p.notify = kNotify[(i / 3) % 4];
        seed.plans << p;
        // The remainder keeps the produced number below the planned one, so no plan starts out
        // finished: i = 5 has a count of 135 and 155 % 135 = 20. The count is at least 100, so it
        // is a valid divisor.
        seed.production << LanPeerProduction{p.uuid, todayText, p.fileName, QString(), (i * 31) % p.count};
    }
    return seed;
}

QString LanPeerSeed::defaultPath()
{
    // LANPEER_SEED_FILE must expand to a string literal, as QStringLiteral takes nothing else.
    return QStringLiteral(LANPEER_SEED_FILE);
}

// Returns a pointer into the list, or nullptr for an unknown account. It must not be kept across a
// change to users, since an append may move the elements. The readers above use it only to test
// for existence.
const user_info* LanPeerSeed::user(const QString& account) const
{
    for (const user_info& u : users)
        if (u.account == account)
            return &u;
    return nullptr;
}

const mac_info* LanPeerSeed::machine(const QString& uuid) const
{
    for (const mac_info& m : machines)
        if (equalText(m.uuid, uuid))
            return &m;
    return nullptr;
}

// Names are not checked for uniqueness on reading, so the first machine with the name wins. An
// unknown name gives an empty string.
QString LanPeerSeed::uuidOfMachineNamed(const QString& name) const
{
    for (const mac_info& m : machines)
        if (m.macName == name)
            return m.uuid;
    return QString();
}

bool LanPeerSeed::isMachineUser(const QString& account)
{
    if (account.size() != 11)
        return false;
    // Compares with '0' and '9' because QChar::isDigit() would also accept the digits of other
    // scripts.
    for (const QChar c : account)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const operator_user* LanPeerSeed::findOperator(const QString& user) const
{
    for (const operator_user& o : operators)
        if (o.user == user)
            return &o;
    return nullptr;
}

bool LanPeerSeed::hasGroup(const QString& lv1Name, const QString& lv2Name) const
{
    // value() gives an empty list for an unknown level-1 name and does not add it to groups, so
    // this works on a const seed.
    return groups.value(lv1Name).contains(lv2Name);
}

QStringList LanPeerSeed::operatorUsers() const
{
    QStringList out;
    for (const operator_user& o : operators)
        out.append(o.user);
    return out;
}

QMap<QString, operator_user> LanPeerSeed::operatorMap() const
{
    QMap<QString, operator_user> out;
    for (const operator_user& o : operators)
        out.insert(o.user, o);
    return out;
}

bool LanPeerSeed::validDate(const QString& text)
{
    // The length check holds the text to the fixed width that string comparison needs;
    // fromString() then refuses days that do not exist, such as 2023-02-29.
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool LanPeerSeed::validTime(const QString& text)
{
    // 19 is ten characters of date, one space and eight of time.
    return text.size() == 19 && QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

namespace {

constexpr int kMaxPath = 255;

// Segments of a path: no empty ones, no "." or "..", no backslash or NUL.
bool cleanSegments(const QString& path)
{
    // The empty path is refused here. Splitting at slashes then leaves an empty part for a
    // leading, trailing or doubled slash, so "/a", "a/" and "a//b" are refused by the loop.
    if (path.isEmpty() || path.size() > kMaxPath || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

bool LanPeerSeed::validMachinePath(const QString& path)
{
    // The leading slash is removed first because it would give an empty first segment; "/" alone
    // leaves nothing and is refused. The length is checked on the whole path, as cleanSegments()
    // sees one character less.
    return path.startsWith(QLatin1Char('/')) && path.size() <= kMaxPath && cleanSegments(path.mid(1));
}

bool LanPeerSeed::validRelativePath(const QString& path)
{
    // No separate test for absolute paths is needed: a leading slash already fails as an empty
    // segment.
    return cleanSegments(path);
}
