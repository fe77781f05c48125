// Seed file reading. Every entry is checked (types, unique keys, references
// to groups, machines and accounts) so that a broken seed fails at start with
// the entry named, instead of confusing a test later.
#include "lanpeerseed.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <limits>

namespace {

// Reads the fields of one JSON object; the first problem is kept with the
// entry's name and later reads become no-ops.
class Fields
{
public:
    Fields(const QJsonValue& value, QString where, QString* error)
        : m_where(std::move(where)), m_error(error)
    {
        if (!value.isObject())
            fail(QStringLiteral("not an object"));
        m_object = value.toObject();
    }

    // allowEmpty: the key may also be missing.
    QString text(const char* key, bool allowEmpty = false)
    {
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
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (!ok() || v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!v.isDouble() || d != qint64(d) || d < double(low) || d > double(high)) {
            fail(QStringLiteral("%1 must be a whole number from %2 to %3").arg(QLatin1String(key)).arg(low).arg(high));
            return fallback;
        }
        return qint64(d);
    }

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
        if (ok())
            *m_error = m_where + QStringLiteral(": ") + why;
    }

    bool ok() const { return m_error->isEmpty(); }

private:
    QJsonObject m_object;
    QString m_where;
    QString* m_error;
};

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
    return QStringLiteral("%1[%2]").arg(QLatin1String(sectionName)).arg(index);
}

void readGroups(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("groups", i), error);
        const QString lv1 = f.text("lv1Name");
        QStringList lv2 = f.texts("lv2Names");
        if (!f.ok())
            return;
        if (seed->groups.contains(lv1))
            return f.fail(QStringLiteral("level-1 group listed twice"));
        if (lv2.isEmpty() || lv2.removeDuplicates() != 0)
            return f.fail(QStringLiteral("lv2Names must hold distinct names"));
        seed->lv1Names.append(lv1);
        seed->groups.insert(lv1, lv2);
    }
}

void readUsers(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("users", i), error);
        user_info u;
        u.account = f.text("account");
        u.name = f.text("name", true);
        u.password = f.text("password", true);
        u.permissionValue = int(f.number("permissionValue", 0, std::numeric_limits<qint32>::max(), 0));
        u.isAdmin = f.flag("isAdmin");
        const bool isSuper = f.flag("isSuper");
        u.lv1Name = f.text("lv1Name");
        u.lv2Name = f.text("lv2Name");
        const QJsonObject granted = f.object("mapGroups");
        for (auto it = granted.begin(); it != granted.end() && f.ok(); ++it) {
            if (!it.value().isArray())
                return f.fail(QStringLiteral("mapGroups entries must be lists"));
            QStringList lv2Names;
            for (const QJsonValue& name : it.value().toArray()) {
                if (!seed->hasGroup(it.key(), name.toString()))
                    return f.fail(QStringLiteral("mapGroups names an unknown group"));
                lv2Names.append(name.toString());
            }
            u.mapGroups.insert(it.key(), lv2Names);
        }
        if (!f.ok())
            return;
        if (seed->user(u.account))
            return f.fail(QStringLiteral("account listed twice"));
        if (!seed->hasGroup(u.lv1Name, u.lv2Name))
            return f.fail(QStringLiteral("unknown group"));
        if (isSuper)
            seed->superAccounts.insert(u.account);
        seed->users.append(u);
    }
}

void readMachines(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("machines", i), error);
        mac_info m;
        m.uuid = f.text("uuid");
        m.macName = f.text("macName");
        m.state = static_cast<unsigned char>(f.number("state", 0, 3, 0));
        m.ip = f.text("ip", true);
        m.lv1Name = f.text("lv1Name");
        m.lv2Name = f.text("lv2Name");
        m.dateTotal = int(f.number("dateTotal", 0, std::numeric_limits<qint32>::max(), 0));
        if (!f.ok())
            return;
        if (seed->machine(m.uuid))
            return f.fail(QStringLiteral("uuid listed twice"));
        if (!seed->hasGroup(m.lv1Name, m.lv2Name))
            return f.fail(QStringLiteral("unknown group"));
        seed->machines.append(m);
    }
}

void readOperators(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("operators", i), error);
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
    }
}

void readPrices(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("filePrices", i), error);
        const QString file = f.text("file");
        const double price = f.real("price");
        if (!f.ok())
            return;
        if (seed->prices.contains(file))
            return f.fail(QStringLiteral("file listed twice"));
        seed->priceFiles.append(file);
        seed->prices.insert(file, price);
    }
}

void readRights(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("machineRights", i), error);
        mac_user_power p;
        p.uuid = f.text("uuid");
        p.user = f.text("user");
        p.power = gntp_user2_power::fromUInt(quint32(f.number("power", 0, 0xFFFFFFFFLL, 0)));
        if (!f.ok())
            return;
        if (!seed->machine(p.uuid) || !seed->user(p.user))
            return f.fail(QStringLiteral("unknown machine or account"));
        for (const mac_user_power& known : seed->permissions)
            if (known.uuid == p.uuid && known.user == p.user)
                return f.fail(QStringLiteral("pair listed twice"));
        seed->permissions.append(p);
    }
}

void readProduction(const QJsonArray& list, LanPeerSeed* seed, QString* error)
{
    for (int i = 0; i < list.size() && error->isEmpty(); ++i) {
        Fields f(list.at(i), entryName("production", i), error);
        LanPeerProduction p;
        p.uuid = f.text("uuid");
        p.date = f.text("date");
        p.fileName = f.text("fileName");
        p.operatorName = f.text("operatorName", true);
        p.count = int(f.number("count", 0, std::numeric_limits<qint32>::max(), 0));
        if (!f.ok())
            return;
        if (!seed->machine(p.uuid))
            return f.fail(QStringLiteral("unknown machine"));
        seed->production.append(p);
    }
}

} // namespace

bool LanPeerSeed::fromJson(const QByteArray& json, LanPeerSeed* seed, QString* error)
{
    QString problem;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        problem = QStringLiteral("not a JSON object (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
    }
    LanPeerSeed out;
    const QJsonObject root = doc.object();
    // Order matters: later sections refer to groups, machines and accounts.
    readGroups(section(root, "groups", &problem), &out, &problem);
    readUsers(section(root, "users", &problem), &out, &problem);
    readMachines(section(root, "machines", &problem), &out, &problem);
    readOperators(section(root, "operators", &problem), &out, &problem);
    readPrices(section(root, "filePrices", &problem), &out, &problem);
    readRights(section(root, "machineRights", &problem), &out, &problem);
    readProduction(section(root, "production", &problem), &out, &problem);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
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
    if (file.size() > kMaxSeedBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large for a seed file").arg(path);
        return false;
    }
    QString problem;
    if (!fromJson(file.readAll(), seed, &problem)) {
        if (error)
            *error = path + QStringLiteral(": ") + problem;
        return false;
    }
    return true;
}

QString LanPeerSeed::defaultPath()
{
    return QStringLiteral(LANPEER_SEED_FILE);
}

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
        if (m.uuid == uuid)
            return &m;
    return nullptr;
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
