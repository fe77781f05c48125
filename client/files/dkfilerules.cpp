#include "dkfilerules.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace filerules {

namespace {

const FileType kTypes[kFileTypeCount] = {
    {QT_TRANSLATE_NOOP("DKFileDockPage", "加工文件"), "/Work/", "xsd", "slw", "slw *.xdg", false},
    {QT_TRANSLATE_NOOP("DKFileDockPage", "参数文件"), "/ConfigParam/", "zvp", "zvp", "zvp", true},
    {QT_TRANSLATE_NOOP("DKFileDockPage", "主板升级文件"), "/", "tfl", "tfl", "tfl", true},
    {QT_TRANSLATE_NOOP("DKFileDockPage", "界面升级文件"), "/", "gnav", "gnav", "gnav", true},
};

const char* const kUnits[] = {"Bytes", "KB", "MB", "GB"};

} // namespace

const FileType* fileType(int index)
{
    return index >= 0 && index < kFileTypeCount ? &kTypes[index] : nullptr;
}

QString machinePath(int type, const QString& name)
{
    const FileType* t = fileType(type);
    if (!t)
        return QString();
    return QStringLiteral("%1%2.%3").arg(QLatin1String(t->folder), name, QLatin1String(t->suffix));
}

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            return false;
    }
    return true;
}

QString exportName(const QString& uuid, const QString& macPath)
{
    const QString file = macPath.mid(macPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString named = QStringLiteral("%1-%2").arg(uuid, file);
    return isPlainName(named) ? named : file;
}

QString localPathIn(const QString& folder, const QString& name, const QString& suffix)
{
    if (folder.isEmpty() || !isPlainName(name))
        return QString();
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(QStringLiteral("%1/%2.%3").arg(base, name, suffix));
    // The name holds no separator, so only "." and ".." tricks could leave
    // the folder; the check stays in case the rule above ever loosens.
    if (QFileInfo(path).path() != base)
        return QString();
    return path;
}

SendTarget sendTarget(int type, const QString& chosenFile)
{
    SendTarget target;
    const FileType* t = fileType(type);
    if (!t)
        return target;
    target.locPath = chosenFile;
    QString name = QFileInfo(chosenFile).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (type == 0) {
        // The machine receives a work file under its own name, the
        // extension in lower case.
        if (dot >= 0)
            name = name.left(dot) + name.mid(dot).toLower();
        if (isPlainName(name))
            target.macPath = QLatin1String(t->folder) + name;
    } else {
        if (dot >= 0)
            name = name.left(dot);
        if (isPlainName(name))
            target.macPath = machinePath(type, name);
    }
    return target;
}

QString listedName(int type, const QString& macPath)
{
    const FileType* t = fileType(type);
    if (!t)
        return QString();
    const QString folder = QLatin1String(t->folder);
    if (!macPath.startsWith(folder))
        return QString();
    // The machine lists a file under its own extension; a file sent in one
    // of the PC formats the send dialog offers (a work file's .slw or
    // .xdg) is taken into that format and listed by the same bare name.
    QStringList suffixes{QLatin1String(t->suffix)};
    for (QString pattern : QString::fromLatin1(t->filter).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        pattern.remove(QStringLiteral("*."));
        if (!suffixes.contains(pattern))
            suffixes << pattern;
    }
    for (const QString& suffix : qAsConst(suffixes)) {
        const QString tail = QLatin1Char('.') + suffix;
        if (!macPath.endsWith(tail) || macPath.size() <= folder.size() + tail.size())
            continue;
        const QString name = macPath.mid(folder.size(), macPath.size() - folder.size() - tail.size());
        return isPlainName(name) ? name : QString();
    }
    return QString();
}

int sizeUnit(qint64 size)
{
    if (size <= 1024)
        return 0;
    int unit = 0;
    double value = double(size);
    while (unit < 3 && value / 1024.0 >= 1.0) {
        value /= 1024.0;
        ++unit;
    }
    return unit;
}

QString threeDigits(double value)
{
    // Three significant digits read well up to 999; past that, or for a
    // few bytes of a large file, the short form would switch to an exponent
    // ("1.02e+03", "9.31e-09") that nobody at a machine reads.
    const QString shortForm = QString::number(value, 'g', 3);
    if (!shortForm.contains(QLatin1Char('e')))
        return shortForm;
    return QString::number(value, 'f', 0);
}

QString formatSize(double bytes, int unit)
{
    if (unit < 0 || unit > 3)
        return QString();
    const double value = bytes / std::pow(1024.0, unit);
    return QStringLiteral("%1 %2").arg(threeDigits(value), QLatin1String(kUnits[unit]));
}

QString sizeText(qint64 pos, qint64 size)
{
    const int unit = sizeUnit(size);
    return QStringLiteral("%1/%2").arg(formatSize(double(pos), unit), formatSize(double(size), unit));
}

double percent(qint64 pos, qint64 size)
{
    if (size <= 0)
        return 0.0;
    const double p = double(pos) * 100.0 / double(size);
    return p < 0.0 ? 0.0 : (p > 100.0 ? 100.0 : p);
}

QString refreshPath(const QString& field)
{
    return field.isEmpty() ? field : field.left(field.size() - 1);
}

QString backPath(const QString& field)
{
    const QString path = refreshPath(field);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

void removeRowRuns(QAbstractItemModel* model, const QList<int>& ascending)
{
    for (int i = ascending.size() - 1; i >= 0;) {
        int first = ascending.at(i);
        const int last = first;
        while (--i >= 0 && ascending.at(i) == first - 1)
            --first;
        model->removeRows(first, last - first + 1);
    }
}

} // namespace filerules
