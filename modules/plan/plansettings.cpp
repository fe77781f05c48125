/*
 * Loads and saves the window's colours and dock layout in one INI file, and checks a saved layout
 * byte by byte before it is handed out. Reading starts from white colours and an empty layout,
 * then replaces only the entries that pass their check, gathering the faults into one warning.
 * Writing goes through three steps in a fixed order: refuse a target that is not a regular file,
 * remove contents that cannot be parsed, then set the keys and sync. Colours and layout are
 * written separately, and each write keeps the other's keys.
 */
#include "plansettings.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>

#include "planlog.h"

namespace zvplan {

namespace {

const QString kFileName = QStringLiteral("planpagebgcolor.ini");

// Logs the fault and, when out is given, stores the same text there. A second call with the same
// out replaces the first text, so a caller with several faults joins them beforehand.
void warn(const QString& path, const QString& fault, QString* out)
{
    // Both values go into one arg() call, so a path that itself contains "%2" is not expanded
    // again.
    const QString text = QStringLiteral("plan settings %1: %2").arg(path, fault);
    qCWarning(planLog).noquote() << text;
    if (out)
        *out = text;
}

// One pass over a saved main-window state, bounded in depth and counts.
class LayoutShape
{
public:
    // The stream version is fixed at Qt_5_0, so the decoding does not shift with the Qt version
    // the program is built with.
    LayoutShape(const QByteArray& state, const QStringList& names)
        : m_stream(state)
        , m_names(names)
    {
        m_stream.setVersion(QDataStream::Qt_5_0);
    }

    // Works once per object, because the stream is consumed by the pass. The fault is copied out
    // only on failure and only when the caller asked for it.
    bool check(QString* fault)
    {
        const bool ok = checkAll();
        if (!ok && fault)
            *fault = m_fault;
        return ok;
    }

private:
    // Keeps the first reason given and returns false, so a check can end with "return fail(...)"
    // or "condition || fail(...)".
    bool fail(const char* why)
    {
        if (m_fault.isEmpty())
            m_fault = QLatin1String(why);
        return false;
    }

    bool good() { return m_stream.status() == QDataStream::Ok; }

    // Reads a 32-bit value and accepts lo and hi themselves. *v changes only on success. The
    // stream status is tested before the range, so a short input is reported as truncated and not
    // as a bad value.
    bool readInt(int* v, int lo, int hi, const char* why)
    {
        qint32 x = 0;
        m_stream >> x;
        if (!good())
            return fail("truncated layout");
        if (x < lo || x > hi)
            return fail(why);
        *v = x;
        return true;
    }

    bool readByte(uchar* v)
    {
        quint8 x = 0;
        m_stream >> x;
        if (!good())
            return fail("truncated layout");
        *v = x;
        return true;
    }

    bool expectByte(uchar want, const char* why)
    {
        uchar b = 0;
        return readByte(&b) && (b == want || fail(why));
    }

    // -1 is allowed because an unset QSize holds -1 for width and height.
    bool readSize(const char* why)
    {
        int w = 0;
        int h = 0;
        return readInt(&w, -1, 1000000, why) && readInt(&h, -1, 1000000, why);
    }

    // Decodes the name by hand instead of with the stream's QString operator, so the stated length
    // is checked before any memory is taken for it. The stream holds a byte count followed by
    // UTF-16 units.
    bool readName()
    {
        quint32 bytes = 0;
        m_stream >> bytes;
        if (!good())
            return fail("truncated layout");
        // 0xffffffff is how QDataStream writes a null string. 128 bytes are 64 characters, and an
        // odd count cannot be UTF-16; the even count also keeps raw.at(i + 1) below within bounds.
        if (bytes == 0xffffffffu || bytes > 128 || bytes % 2 != 0)
            return fail("unknown dock name");
        QString name;
        QByteArray raw(int(bytes), Qt::Uninitialized);
        if (m_stream.readRawData(raw.data(), int(bytes)) != int(bytes))
            return fail("truncated layout");
        // QDataStream is big-endian by default, so the high byte comes first: 0x00 0x41 gives
        // U+0041, "A".
        for (int i = 0; i < raw.size(); i += 2)
            name.append(QChar(ushort((uchar(raw.at(i)) << 8) | uchar(raw.at(i + 1)))));
        return m_names.contains(name) || fail("unknown dock name");
    }

    // Position, size and the minimum and maximum extent of an item (a
    // widget's extents stop at QWIDGETSIZE_MAX).
    bool readItemGeometry()
    {
        int v = 0;
        return readInt(&v, -1, 16777215, "bad item position") && readInt(&v, -1, 16777215, "bad item size")
            && readInt(&v, -1, 16777215, "bad item extent") && readInt(&v, -1, 16777215, "bad item extent");
    }

    // Reads one sequence or tab group and calls itself for nested ones. The outermost group has
    // depth 1, so a fifth level is refused before any of its bytes are read, which bounds the
    // recursion.
    bool readInfo(int depth)
    {
        if (depth > 4)
            return fail("layout nested too deep");
        uchar marker = 0;
        if (!readByte(&marker))
            return false;
        int v = 0;
        // Only a tab group carries an index after its marker. With at most four items the index
        // ends at 3, and -1 stands for no current tab.
        if (marker == 0xfa) {
            if (!readInt(&v, -1, 3, "bad tab index"))
                return false;
        } else if (marker != 0xfc) {
            return fail("bad sequence marker");
        }
        uchar orientation = 0;
        if (!readByte(&orientation))
            return false;
        if (orientation != 1 && orientation != 2)
            return fail("bad orientation");
        // The count is limited before the loop, so a corrupt number cannot drive a long run of
        // reads.
        int count = 0;
        if (!readInt(&count, 0, 4, "too many items"))
            return false;
        for (int i = 0; i < count; ++i) {
            uchar kind = 0;
            if (!readByte(&kind))
                return false;
            if (kind == 0xfb) {
                uchar flags = 0;
                if (!readName() || !readByte(&flags))
                    return false;
                // Only the two lowest bits may be set. Bit value 2 decides which four integers
                // follow, so it must be known before reading on.
                if (flags & ~uchar(3))
                    return fail("bad dock flags");
                if (flags & 2) { // floating: a window rectangle
                    for (int k = 0; k < 4; ++k)
                        if (!readInt(&v, -1000000, 1000000, "bad window rectangle"))
                            return false;
                } else if (!readItemGeometry()) {
                    return false;
                }
            } else if (kind == 0xfc) {
                if (!readItemGeometry() || !readInfo(depth + 1))
                    return false;
            } else {
                return fail("bad item marker");
            }
        }
        return true;
    }

    // Walks the sections in the order they are stored; each read depends on the one before it
    // having consumed exactly its bytes. The values are only range-checked, so v is reused and its
    // content dropped.
    bool checkAll()
    {
        int v = 0;
        if (!readInt(&v, 0xff, 0xff, "not a layout") || !readInt(&v, 0, 0, "wrong layout version"))
            return false;
        if (!expectByte(0xfd, "no dock section"))
            return false;
        int areas = 0;
        if (!readInt(&areas, 0, 4, "too many dock areas"))
            return false;
        for (int a = 0; a < areas; ++a) {
            if (!readInt(&v, 0, 3, "bad dock position") || !readSize("bad area size") || !readInfo(1))
                return false;
        }
        if (!readSize("bad central size"))
            return false;
        for (int c = 0; c < 4; ++c)
            if (!readInt(&v, 1, 8, "bad corner"))
                return false;
        if (!expectByte(0xfc, "no toolbar section") || !readInt(&v, 0, 0, "unexpected toolbars"))
            return false;
        // A state that is valid up to here but longer than expected is refused as well.
        if (!m_stream.atEnd())
            return fail("trailing bytes");
        return true;
    }

    QDataStream m_stream;
    QStringList m_names;
    QString m_fault;
};

// What stands at path: false (and a fault) when it must not be read.
bool readableFile(const QString& path, QString* fault)
{
    const QFileInfo info(path);
    // A file that does not exist is no fault: the reader then gets the defaults without a warning.
    if (!info.exists())
        return true;
    if (!info.isFile()) {
        *fault = QStringLiteral("not a regular file");
        return false;
    }
    // Exactly 1 MiB is still accepted. The size is tested before QSettings opens the file, since
    // QSettings would load it whole.
    if (info.size() > kMaxPlanSettingsBytes) {
        *fault = QStringLiteral("larger than 1 MiB, not read");
        return false;
    }
    return true;
}

// QSettings reads almost anything as INI; a file with NUL bytes, or one
// with text but no key at all, is not this window's file.
bool looksLikeIni(const QByteArray& bytes, const QSettings& settings)
{
    if (bytes.contains('\0'))
        return false;
    // An empty or blank file passes, as it simply holds no entries yet.
    return bytes.trimmed().isEmpty() || !settings.allKeys().isEmpty();
}

bool looksLikeIni(const QString& path, const QSettings& settings)
{
    QFile file(path);
    if (!file.exists())
        return true;
    // A file that exists but does not open counts as not INI, so the reader falls back to the
    // defaults with a warning.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return looksLikeIni(file.read(kMaxPlanSettingsBytes), settings);
}

// Before a write: a file whose contents cannot be read is replaced, not
// merged. One that does not open at all (no descriptor left, say) says
// nothing about its contents: it stays, for the write to fail on.
void dropUnreadable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    QString fault;
    // A file over the size limit is dropped without being opened; a smaller one has to be parsed
    // first.
    bool drop = !readableFile(path, &fault);
    if (!drop) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.read(kMaxPlanSettingsBytes);
        if (file.error() != QFileDevice::NoError)
            return;
        // The probe sets no key, so it writes nothing, and it is destroyed at the end of this
        // block, before the file is removed.
        QSettings probe(path, QSettings::IniFormat);
        if (probe.status() == QSettings::AccessError)
            return;
        drop = probe.status() != QSettings::NoError || !looksLikeIni(bytes, probe);
    }
    if (drop)
        QFile::remove(path);
}

// Before a write: only a regular file (or none) is written. QSettings would
// read a pipe at path before writing, and wait there for a writer, with
// the window that saves on hiding stuck.
bool writableTarget(const QString& path, QString* warning)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return true;
    warn(path, QStringLiteral("not a regular file, not written"), warning);
    return false;
}

bool syncChecked(QSettings& s, const QString& path, QString* warning)
{
    // Writes now instead of in the destructor, where nobody could look at the status any more.
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    warn(path, s.status() == QSettings::AccessError ? QStringLiteral("cannot be written, kept as it was")
                                                     : QStringLiteral("could not be saved"),
        warning);
    return false;
}

} // namespace

const QStringList& planColorKeys()
{
    static const QStringList keys{QStringLiteral("file"), QStringLiteral("mac"), QStringLiteral("table"),
        QStringLiteral("total")};
    return keys;
}

QString planSettingsPath(const QString& programPath)
{
    return programPath + kFileName;
}

bool isPlanLayoutShape(const QByteArray& state, const QStringList& dockNames, QString* fault)
{
    return LayoutShape(state, dockNames).check(fault);
}

PlanSettings readPlanSettings(const QString& path, const QStringList& dockNames, QString* warning)
{
    PlanSettings out;
    // Filled before the first return, so the map has all four keys on every path out of here.
    for (const QString& key : planColorKeys())
        out.colors.insert(key, QColor(Qt::white));
    QString fault;
    if (!readableFile(path, &fault)) {
        warn(path, fault, warning);
        return out;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError || !looksLikeIni(path, settings)) {
        warn(path, QStringLiteral("not an INI file"), warning);
        return out;
    }
    QStringList faults;
    for (const QString& key : planColorKeys()) {
        // A key absent from the file reads as white and is no fault. Text that is no colour, such
        // as "12", is reported and leaves the white set above.
        const QString name = settings.value(key, QStringLiteral("#ffffff")).toString();
        const QColor color(name);
        if (color.isValid())
            out.colors[key] = color;
        else
            faults << QStringLiteral("\"%1\" is no colour").arg(key);
    }
    const QVariant layout = settings.value(QStringLiteral("layout"));
    if (layout.isValid()) {
        const QByteArray state = layout.toByteArray();
        QString why;
        if (isPlanLayoutShape(state, dockNames, &why))
            out.layout = state;
        else
            faults << QStringLiteral("layout refused (%1)").arg(why);
    }
    // One call for all faults, because each call to warn replaces *warning.
    if (!faults.isEmpty())
        warn(path, faults.join(QStringLiteral(", ")), warning);
    return out;
}

bool writePlanColors(const QString& path, const QMap<QString, QColor>& colors, QString* warning)
{
    if (!writableTarget(path, warning))
        return false;
    dropUnreadable(path);
    QSettings settings(path, QSettings::IniFormat);
    // A key absent from colors is written as white, and keys outside planColorKeys are ignored.
    // name() gives "#rrggbb", so transparency is not stored.
    for (const QString& key : planColorKeys())
        settings.setValue(key, colors.value(key, QColor(Qt::white)).name());
    return syncChecked(settings, path, warning);
}

bool writePlanLayout(const QString& path, const QByteArray& layout, QString* warning)
{
    if (!writableTarget(path, warning))
        return false;
    dropUnreadable(path);
    QSettings settings(path, QSettings::IniFormat);
    // The bytes are stored unchecked; isPlanLayoutShape is applied when they are read back.
    settings.setValue(QStringLiteral("layout"), layout);
    return syncChecked(settings, path, warning);
}

} // namespace zvplan
