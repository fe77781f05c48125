#include "zvspreadsheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>
#include <vector>

#include <sys/stat.h>

#include "zv_platform_filemode.h"

namespace {

constexpr int kMaxText = 32767;     // longest text a cell may hold
constexpr int kMaxSheetName = 31;
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellStyles = 65536;  // more than any spreadsheet program makes

struct Cell {
    int row;     // 0-based
    int column;  // 0-based
    QVariant value;
    int look;    // index into the look cache, -1 for none
};

struct Merge {
    int r1, c1, r2, c2;  // 0-based
    int look;
};

struct Sheet {
    QString name;
    std::vector<Cell> cells;
    std::vector<Merge> merges;
    std::map<int, std::pair<int, double>> widths;  // first -> (last, width)
    std::map<int, double> heights;
};

bool sameLook(const ZVCellLook& a, const ZVCellLook& b)
{
    return a.centred == b.centred && a.wrap == b.wrap && a.fill.isValid() == b.fill.isValid()
        && (!a.fill.isValid() || a.fill.rgb() == b.fill.rgb());
}

// Cuts a text to what a cell holds without splitting a surrogate pair.
QString cellText(const QString& s)
{
    if (s.size() <= kMaxText)
        return s;
    int n = kMaxText;
    if (s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

bool isNumberType(int t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// "B12" -> (12, 2); false when it is no cell reference.
bool parseRef(const QStringRef& ref, int* row, int* column)
{
    int i = 0, c = 0, r = 0;
    const int n = ref.size();
    while (i < n && ref.at(i).isLetter()) {
        const ushort ch = ref.at(i).toUpper().unicode();
        if (ch < 'A' || ch > 'Z')
            return false;
        c = c * 26 + (ch - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == n)
        return false;
    for (; i < n; ++i) {
        const ushort ch = ref.at(i).unicode();
        if (ch < '0' || ch > '9')
            return false;
        r = r * 10 + (ch - '0');
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    *row = r;
    *column = c;
    return true;
}

// (12, 2) -> "B12", as a spreadsheet program names the cell.
QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(ushort('A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

// The date and time letters (y, m, d, h, s) of a number format's first
// section, lower-case and in order, passing over quoted words, escaped,
// padded or repeated characters, colour and locale brackets and the AM/PM
// markers (their M is no month); an elapsed-time bracket ([h], [mm], [ss])
// stands as '['. Null when a quote or bracket is never closed.
QString dateLetters(const QString& code)
{
    QString letters(QLatin1String(""));
    for (int i = 0; i < code.size(); ++i) {
        const ushort ch = code.at(i).toLower().unicode();
        switch (ch) {
        case ';':
            return letters;
        case '"': {
            const int close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return QString();
            i = close;
            continue;
        }
        case '\\': case '_': case '*':
            ++i;  // the next character is shown, padded or repeated as it is
            continue;
        case '[': {
            const int close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return QString();
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && (inside.at(0) == QLatin1Char('h') || inside.at(0) == QLatin1Char('m')
                    || inside.at(0) == QLatin1Char('s')))
                letters += QLatin1Char('[');
            i = close;
            continue;
        }
        case 'a':
            if (code.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0)
                i += 4;
            else if (code.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0)
                i += 2;
            continue;
        case 'y': case 'm': case 'd': case 'h': case 's':
            letters += QChar(ch);
            continue;
        default:
            continue;
        }
    }
    return letters;
}

// Whether a number format shows its number as a date or a time: built-in
// formats by number (the East Asian ones among them), custom ones by a date
// or time code in their first section.
bool isDateFormat(int id, const QString& code)
{
    if (code.isEmpty())
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
            || (id >= 50 && id <= 58);
    return !dateLetters(code).isEmpty();
}

// Whether a date format shows the time of day alone (no year, day or
// month), so that a person sees "12:00:00" and never the day the serial
// number falls on. Elapsed-time brackets count hours past a day and are
// left to the caller.
bool isTimeOfDayFormat(int id, const QString& code)
{
    if (code.isEmpty())
        return (id >= 18 && id <= 21) || id == 45 || id == 47 || (id >= 32 && id <= 35) || id == 55 || id == 56;
    const QString letters = dateLetters(code);
    if (letters.isEmpty() || letters.contains(QLatin1Char('[')) || letters.contains(QLatin1Char('y'))
        || letters.contains(QLatin1Char('d')))
        return false;
    // An m is a month unless the code letter before it is an hour or the one
    // after it a second (words between do not count: h"时"mm"分" is minutes).
    for (int i = 0; i < letters.size(); ++i) {
        if (letters.at(i) != QLatin1Char('m'))
            continue;
        int after = i;
        while (after < letters.size() && letters.at(after) == QLatin1Char('m'))
            ++after;
        if (!(i > 0 && letters.at(i - 1) == QLatin1Char('h'))
            && !(after < letters.size() && letters.at(after) == QLatin1Char('s')))
            return false;
        i = after - 1;
    }
    return true;
}

// The width of a format that shows whole numbers padded with zeros
// ("000" shows 7 as 007, the usual way to keep an ID's leading zeros);
// 0 for any other format.
int zeroPaddedWidth(const QString& code)
{
    if (code.size() < 2 || code.size() > 15)
        return 0;
    for (const QChar ch : code)
        if (ch != QLatin1Char('0'))
            return 0;
    return code.size();
}

// A date serial number as the date and time it shows; invalid outside the
// years a spreadsheet program shows (1900 or 1904 to 9999).
QDateTime dateOfSerial(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= (from1904 ? 2957004.0 : 2958466.0))
        return QDateTime();
    double days = std::floor(serial);
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    // The 1900 system counts a 29 February 1900 that never was: serials
    // before it start one day later.
    const QDate base = from1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    return QDateTime(base.addDays(qint64(days)), QTime(0, 0).addMSecs(int(ms)), Qt::UTC);
}

// Undoes the _xHHHH_ escapes that keep control characters in xml texts.
QString unescapeText(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x')
            && s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(ushort(code)));
                i += 6;
                continue;
            }
        }
        out.append(s.at(i));
    }
    return out;
}

} // namespace

struct ZVSpreadsheet::Private {
    // writing
    std::vector<Sheet> sheets;
    std::vector<ZVCellLook> looks;
    int current = -1;
    int active = 0;
    bool ownerOnly = false;
    // Cells and merges that lie past the last row or column a sheet holds:
    // a file without them would look complete and not be, so save() refuses.
    qint64 beyondSheet = 0;
    // reading
    QHash<quint64, QVariant> cells;
    QSet<quint64> errorCells;  // cells holding an error value such as #N/A
    int minRow = 0, minCol = 0, maxRow = 0, maxCol = 0;
    int readActive = 0;
    QString readActiveName;
    QString error;

    int lookIndex(const ZVCellLook& look)
    {
        if (!look.centred && !look.wrap && !look.fill.isValid())
            return -1;
        for (size_t i = 0; i < looks.size(); ++i)
            if (sameLook(looks[i], look))
                return int(i);
        looks.push_back(look);
        return int(looks.size()) - 1;
    }

    Sheet* sheet()
    {
        if (sheets.empty()) {
            sheets.push_back(Sheet{QStringLiteral("Sheet1"), {}, {}, {}, {}});
            current = 0;
        }
        return &sheets[size_t(current)];
    }

    bool writeTo(const QString& fileName);
    bool readArchive(const QByteArray& bytes, const Limits& limits);
};

ZVSpreadsheet::ZVSpreadsheet() : d(new Private) {}
ZVSpreadsheet::~ZVSpreadsheet() = default;

QString ZVSpreadsheet::sanitizeSheetName(const QString& name)
{
    QString s = name;
    for (QChar& ch : s) {
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = QLatin1Char('_');
    }
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    if (s.size() > kMaxSheetName) {
        int n = kMaxSheetName;
        if (s.at(n - 1).isHighSurrogate())
            --n;
        s = s.left(n);
        while (s.endsWith(QLatin1Char('\'')))
            s.chop(1);
    }
    if (s.trimmed().isEmpty())
        s = QStringLiteral("Sheet");
    return s;
}

QString ZVSpreadsheet::addSheet(const QString& name)
{
    const QString base = sanitizeSheetName(name);
    auto taken = [this](const QString& n) {
        for (const Sheet& sh : d->sheets)
            if (sh.name.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString used = base;
    for (int k = 2; taken(used); ++k) {
        const QString suffix = QStringLiteral(" (%1)").arg(k);
        used = base.left(kMaxSheetName - suffix.size()) + suffix;
    }
    d->sheets.push_back(Sheet{used, {}, {}, {}, {}});
    d->current = int(d->sheets.size()) - 1;
    return used;
}

int ZVSpreadsheet::sheetCount() const { return int(d->sheets.size()); }

QString ZVSpreadsheet::sheetName(int index) const
{
    return index >= 0 && index < sheetCount() ? d->sheets[size_t(index)].name : QString();
}

bool ZVSpreadsheet::setCurrentSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return false;
    d->current = index;
    return true;
}

int ZVSpreadsheet::currentSheet() const { return d->current; }

void ZVSpreadsheet::write(int row, int column, const QVariant& value, const ZVCellLook& look)
{
    if (row < 1 || column < 1)
        return;
    if (row > kMaxRows || column > kMaxColumns) {
        ++d->beyondSheet;
        return;
    }
    d->sheet()->cells.push_back(Cell{row - 1, column - 1, value, d->lookIndex(look)});
}

void ZVSpreadsheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    if (firstColumn < 1 || lastColumn < firstColumn || lastColumn > kMaxColumns)
        return;
    d->sheet()->widths[firstColumn - 1] = {lastColumn - 1, width};
}

void ZVSpreadsheet::setRowHeight(int row, double height)
{
    if (row < 1 || row > kMaxRows)
        return;
    d->sheet()->heights[row - 1] = height;
}

void ZVSpreadsheet::mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn,
                               const ZVCellLook& look)
{
    if (firstRow < 1 || firstColumn < 1 || lastRow < firstRow || lastColumn < firstColumn)
        return;
    if (lastRow > kMaxRows || lastColumn > kMaxColumns) {
        ++d->beyondSheet;
        return;
    }
    if (firstRow == lastRow && firstColumn == lastColumn)
        return;
    d->sheet()->merges.push_back(
        Merge{firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1, d->lookIndex(look)});
}

void ZVSpreadsheet::setActiveSheet(int index) { d->active = index; }

QString ZVSpreadsheet::errorString() const { return d->error; }

namespace {

// libxlsxwriter prints its numbers (cell values, widths, heights, margins)
// with printf, which follows the C library's locale: under a decimal comma
// the sheet's XML would say "0,7" and no reader would open the file. The
// writing thread uses the C conventions for numbers while it writes.
class CNumbers {
public:
    CNumbers()
    {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        if (!base)
            return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_old = uselocale(m_c);
    }
    ~CNumbers()
    {
        if (!m_c)
            return;
        uselocale(m_old);
        freelocale(m_c);
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t m_c = locale_t(0);
    locale_t m_old = locale_t(0);
};

} // namespace

bool ZVSpreadsheet::Private::writeTo(const QString& fileName)
{
    const CNumbers numbers;
    const QByteArray name = QFile::encodeName(fileName);
    lxw_workbook* wb = workbook_new(name.constData());
    if (!wb) {
        error = QCoreApplication::translate("ZVSpreadsheet", "无法创建工作簿");
        return false;
    }
    std::vector<lxw_format*> formats;
    for (const ZVCellLook& look : looks) {
        lxw_format* f = workbook_add_format(wb);
        if (look.centred) {
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (look.wrap)
            format_set_text_wrap(f);
        if (look.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(look.fill.rgb() & 0xFFFFFF));
        }
        formats.push_back(f);
    }
    auto fmt = [&](int i) { return i < 0 ? nullptr : formats[size_t(i)]; };

    std::vector<Sheet> all = sheets;
    if (all.empty())
        all.push_back(Sheet{QStringLiteral("Sheet1"), {}, {}, {}, {}});
    bool ok = true;
    std::vector<lxw_worksheet*> ws;
    for (const Sheet& sh : all) {
        const QByteArray n = sh.name.toUtf8();
        lxw_worksheet* w = workbook_add_worksheet(wb, n.constData());
        if (!w) {
            error = QCoreApplication::translate("ZVSpreadsheet", "工作表名称“%1”不被接受").arg(sh.name);
            ok = false;
            break;
        }
        ws.push_back(w);
        for (const auto& wd : sh.widths)
            worksheet_set_column(w, lxw_col_t(wd.first), lxw_col_t(wd.second.first), wd.second.second, nullptr);
        for (const auto& h : sh.heights)
            worksheet_set_row(w, lxw_row_t(h.first), h.second, nullptr);
        for (const Merge& m : sh.merges)
            worksheet_merge_range(w, lxw_row_t(m.r1), lxw_col_t(m.c1), lxw_row_t(m.r2), lxw_col_t(m.c2), "", fmt(m.look));
        for (const Cell& c : sh.cells) {
            const lxw_row_t r = lxw_row_t(c.row);
            const lxw_col_t col = lxw_col_t(c.column);
            lxw_format* f = fmt(c.look);
            const int t = c.value.userType();
            if (!c.value.isValid() || c.value.isNull()) {
                worksheet_write_blank(w, r, col, f);
            } else if (t == QMetaType::Bool) {
                worksheet_write_boolean(w, r, col, c.value.toBool(), f);
            } else if (isNumberType(t)) {
                const double v = c.value.toDouble();
                if (std::isfinite(v))
                    worksheet_write_number(w, r, col, v, f);
                else
                    worksheet_write_blank(w, r, col, f);
            } else {
                const QByteArray s = cellText(c.value.toString()).toUtf8();
                if (s.isEmpty())
                    worksheet_write_blank(w, r, col, f);
                else
                    worksheet_write_string(w, r, col, s.constData(), f);
            }
        }
    }
    if (ok && !ws.empty())
        worksheet_activate(ws[size_t(active >= 0 && active < int(ws.size()) ? active : 0)]);
    const lxw_error rc = workbook_close(wb);
    if (ok && rc != LXW_NO_ERROR) {
        error = QCoreApplication::translate("ZVSpreadsheet", "无法写入工作簿：%1")
                    .arg(QString::fromUtf8(lxw_strerror(rc)));
        ok = false;
    }
    return ok;
}

void ZVSpreadsheet::setOwnerOnly(bool ownerOnly)
{
    d->ownerOnly = ownerOnly;
}

namespace {

// The template of the temporary file saved beside `fileName`: a hidden name
// after it, cut short where needed so that it stays within the 255 bytes a
// file name may have. Otherwise a long name the file system accepts could
// not be saved, its temporary file being 8 bytes longer.
QString temporaryNameBeside(const QString& fileName)
{
    constexpr int kNameMax = 255;
    const QString suffix = QStringLiteral(".XXXXXX");
    QString stem = QLatin1Char('.') + fileName;
    while (stem.size() > 1 && QFile::encodeName(stem + suffix).size() > kNameMax) {
        stem.chop(1);
        if (stem.size() > 1 && stem.at(stem.size() - 1).isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix;
}

} // namespace

bool ZVSpreadsheet::save(const QString& path)
{
    d->error.clear();
    if (d->beyondSheet > 0) {
        d->error = QCoreApplication::translate("ZVSpreadsheet",
                                               "%1 个单元格超出了工作表的最后一行（%2）或最后一列（%3）")
                       .arg(d->beyondSheet)
                       .arg(kMaxRows)
                       .arg(kMaxColumns);
        return false;
    }
    const QFileInfo target(path);
    QTemporaryFile tmp(target.absolutePath() + QLatin1Char('/') + temporaryNameBeside(target.fileName()));
    if (!tmp.open() || tmp.fileName().isEmpty()) {
        d->error = QCoreApplication::translate("ZVSpreadsheet", "无法在 %1 中写入：%2")
                       .arg(target.absolutePath(), tmp.errorString());
        return false;
    }
    const QString tmpName = tmp.fileName();
    tmp.close();
    if (!d->writeTo(tmpName))
        return false;
    // The new file gets the old file's permissions, or those the user's
    // mask gives a new file; an owner-only file keeps the temporary file's
    // 0600 from the start.
    if (d->ownerOnly)
        QFile::setPermissions(tmpName, QFile::ReadOwner | QFile::WriteOwner);
    else if (target.exists())
        QFile::setPermissions(tmpName, QFile::permissions(path));
    else
        ::chmod(QFile::encodeName(tmpName).constData(), mode_t(zvplatform::createdFileMode()));
    // rename() replaces the target in one step, so a reader never sees half
    // a file and a failure leaves the old one.
    if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        d->error = QCoreApplication::translate("ZVSpreadsheet", "无法替换 %1：%2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    tmp.setAutoRemove(false);
    return true;
}

// ---------------------------------------------------------------- reading

namespace {

// The workbook's zip archive, held in memory. Parts are inflated with zlib
// while counting what comes out: the size fields of the archive are not
// trusted, and the CRC of each part is checked, so a damaged or truncated
// archive is an error rather than a short sheet.
class Archive {
public:
    Archive(const QByteArray& data, const ZVSpreadsheet::Limits& limits, QString* error)
        : data_(data), limits_(limits), error_(error) {}

    bool load()
    {
        const int n = data_.size();
        const uchar* p = reinterpret_cast<const uchar*>(data_.constData());
        int eocd = -1;
        for (int i = n - 22; i >= 0 && i >= n - 22 - 65535; --i) {
            if (p[i] == 'P' && p[i + 1] == 'K' && p[i + 2] == 5 && p[i + 3] == 6) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0) {
            *error_ = QCoreApplication::translate("ZVSpreadsheet", "此文件不是 xlsx 工作簿，或压缩包已损坏");
            return false;
        }
        quint64 count = u16(p + eocd + 10);
        quint64 cdSize = u32(p + eocd + 12);
        quint64 cdOffset = u32(p + eocd + 16);
        qint64 cdEnd = eocd;  // the central directory ends before this
        // Some writers always use the 64-bit form of the archive: the real
        // figures are in a second record that a locator before this one
        // points to.
        const qint64 locator = qint64(eocd) - 20;
        if ((count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu) && locator >= 0
            && u32(p + locator) == 0x07064b50) {
            const quint64 record = u64(p + locator + 8);
            if (record > quint64(locator) || quint64(locator) - record < 56 || u32(p + record) != 0x06064b50)
                return damaged();
            count = u64(p + record + 32);
            cdSize = u64(p + record + 40);
            cdOffset = u64(p + record + 48);
            cdEnd = qint64(record);
        }
        if (cdOffset > quint64(cdEnd) || cdSize > quint64(cdEnd) - cdOffset)
            return damaged();
        qint64 at = qint64(cdOffset);
        for (quint64 k = 0; k < count; ++k) {
            if (at + 46 > cdEnd || u32(p + at) != 0x02014b50)
                return damaged();
            Entry e;
            e.flags = u16(p + at + 8);
            e.method = u16(p + at + 10);
            e.crc = u32(p + at + 16);
            quint64 compressed = u32(p + at + 20);
            const quint32 inflated = u32(p + at + 24);
            const quint32 nameLen = u16(p + at + 28);
            const quint32 extraLen = u16(p + at + 30);
            const quint32 commentLen = u16(p + at + 32);
            quint64 local = u32(p + at + 42);
            if (at + 46 + nameLen + extraLen > cdEnd)
                return damaged();
            if ((inflated == 0xFFFFFFFFu || compressed == 0xFFFFFFFFu || local == 0xFFFFFFFFu)
                && !readWideFields(p + at + 46 + nameLen, extraLen, inflated == 0xFFFFFFFFu, &compressed, &local))
                return damaged();
            // The file itself is smaller than 4 GiB (see the limits).
            if (compressed > 0xFFFFFFFFu || local > 0xFFFFFFFFu)
                return damaged();
            e.compressed = quint32(compressed);
            e.local = quint32(local);
            const QString name = QString::fromUtf8(data_.constData() + at + 46, int(nameLen));
            entries_.insert(name, e);
            at += 46 + nameLen + extraLen + commentLen;
        }
        return true;
    }

    bool has(const QString& part) const { return entries_.contains(part); }

    bool read(const QString& part, QByteArray* out)
    {
        const auto it = entries_.constFind(part);
        if (it == entries_.constEnd()) {
            *error_ = QCoreApplication::translate("ZVSpreadsheet", "缺少部件 %1").arg(part);
            return false;
        }
        const Entry& e = *it;
        if (e.flags & 1) {
            *error_ = QCoreApplication::translate("ZVSpreadsheet", "文件已加密");
            return false;
        }
        const uchar* p = reinterpret_cast<const uchar*>(data_.constData());
        const qint64 n = data_.size();
        if (qint64(e.local) + 30 > n || u32(p + e.local) != 0x04034b50) {
            partDamaged(part);
            return false;
        }
        const qint64 start = qint64(e.local) + 30 + u16(p + e.local + 26) + u16(p + e.local + 28);
        if (start + qint64(e.compressed) > n) {
            partTruncated(part);
            return false;
        }
        out->clear();
        qint64 produced = 0;
        auto take = [&](const char* bytes, qint64 len) {
            produced += len;
            total_ += len;
            if (produced > limits_.maxPartBytes || total_ > limits_.maxTotalBytes) {
                *error_ = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 解压后超出允许的大小").arg(part);
                return false;
            }
            out->append(bytes, int(len));
            return true;
        };
        if (e.method == 0) {
            if (!take(data_.constData() + start, e.compressed))
                return false;
        } else if (e.method == 8) {
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
                *error_ = QCoreApplication::translate("ZVSpreadsheet", "无法解压部件 %1").arg(part);
                return false;
            }
            z.next_in = const_cast<Bytef*>(p + start);
            z.avail_in = e.compressed;
            char buf[65536];
            int rc = Z_OK;
            while (rc != Z_STREAM_END) {
                z.next_out = reinterpret_cast<Bytef*>(buf);
                z.avail_out = sizeof buf;
                rc = inflate(&z, Z_NO_FLUSH);
                if (rc != Z_OK && rc != Z_STREAM_END) {
                    inflateEnd(&z);
                    partDamaged(part);
                    return false;
                }
                const qint64 got = qint64(sizeof buf) - z.avail_out;
                if (!take(buf, got)) {
                    inflateEnd(&z);
                    return false;
                }
                if (rc == Z_OK && got == 0 && z.avail_in == 0) {
                    inflateEnd(&z);
                    partTruncated(part);
                    return false;
                }
            }
            inflateEnd(&z);
        } else {
            *error_ = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 使用了未知的压缩方式").arg(part);
            return false;
        }
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out->constData()), uInt(out->size()));
        if (crc != e.crc) {
            partDamaged(part);
            return false;
        }
        return true;
    }

private:
    struct Entry {
        quint32 flags = 0, method = 0, crc = 0, compressed = 0, local = 0;
    };
    static quint32 u16(const uchar* q) { return quint32(q[0]) | quint32(q[1]) << 8; }
    static quint32 u32(const uchar* q) { return u16(q) | u16(q + 2) << 16; }
    static quint64 u64(const uchar* q) { return u32(q) | quint64(u32(q + 4)) << 32; }

    void partDamaged(const QString& part)
    {
        *error_ = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 已损坏").arg(part);
    }

    void partTruncated(const QString& part)
    {
        *error_ = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 不完整").arg(part);
    }

    bool damaged()
    {
        *error_ = QCoreApplication::translate("ZVSpreadsheet", "压缩包已损坏或不完整");
        return false;
    }

    // The 64-bit extra field of a directory entry holds, in this order, the
    // inflated size, the compressed size and the local header's offset,
    // each only where the entry's own field says 0xFFFFFFFF.
    static bool readWideFields(const uchar* extra, quint32 length, bool wideInflated, quint64* compressed,
                               quint64* local)
    {
        for (quint32 i = 0; i + 4 <= length;) {
            const quint32 id = u16(extra + i);
            const quint32 size = u16(extra + i + 2);
            if (i + 4 + size > length)
                return false;
            if (id == 0x0001) {
                const uchar* q = extra + i + 4;
                const uchar* end = q + size;
                quint64* wanted[] = {nullptr, compressed, local};
                for (int f = 0; f < 3; ++f) {
                    const bool present = f == 0 ? wideInflated : *wanted[f] == 0xFFFFFFFFu;
                    if (!present)
                        continue;
                    if (end - q < 8)
                        return false;
                    if (wanted[f])
                        *wanted[f] = u64(q);
                    q += 8;
                }
                return true;
            }
            i += 4 + size;
        }
        return false;
    }

    QByteArray data_;
    QHash<QString, Entry> entries_;
    ZVSpreadsheet::Limits limits_;
    QString* error_;
    qint64 total_ = 0;
};

bool xmlFailed(QXmlStreamReader& x, const QString& part, QString* error)
{
    if (x.tokenType() == QXmlStreamReader::DTD) {
        *error = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 含有 DTD，已拒绝读取").arg(part);
        return true;
    }
    if (x.hasError()) {
        // The parser's own message is English whatever the user's language;
        // the line is what helps to find the fault.
        *error = QCoreApplication::translate("ZVSpreadsheet", "部件 %1 不是格式正确的 XML（第 %2 行）")
                     .arg(part, QString::number(x.lineNumber()));
        return true;
    }
    return false;
}

// Resolves a relationship target against the folder of its source part;
// nullptr-like empty result for a target leaving the archive.
QString resolveTarget(const QString& baseDir, const QString& target)
{
    if (target.contains(QLatin1String("://")))
        return QString();
    QString p = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseDir + target;
    QStringList out;
    for (const QString& seg : p.split(QLatin1Char('/'))) {
        if (seg.isEmpty() || seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (out.isEmpty())
                return QString();
            out.removeLast();
        } else {
            out.append(seg);
        }
    }
    return out.join(QLatin1Char('/'));
}

// Text of an <si> or <is> element: <t> children, and <t> of rich runs;
// phonetic runs are skipped. Leaves the reader on the closing element.
QString readStringItem(QXmlStreamReader& x)
{
    QString s;
    const QString end = x.name().toString();
    int skipDepth = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++skipDepth;
            else if (x.name() == QLatin1String("t") && skipDepth == 0)
                s += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --skipDepth;
            else if (x.name() == end)
                break;
        }
    }
    return unescapeText(s);
}

} // namespace

bool ZVSpreadsheet::open(const QString& path, const Limits& limits)
{
    // Opening a pipe waits for a writer and a device never ends: either
    // would keep the reading task, and the busy indicator over it, forever.
    const QFileInfo info(path);
    if (info.exists() && !info.isDir() && !info.isFile()) {
        d->error = QCoreApplication::translate("ZVSpreadsheet", "无法打开 %1：不是普通文件").arg(path);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // QFile's own reason is English whatever the user's language: the
        // usual causes are told here instead.
        const char* why = !info.exists() ? QT_TRANSLATE_NOOP("ZVSpreadsheet", "无法打开 %1：文件不存在")
            : info.isDir()               ? QT_TRANSLATE_NOOP("ZVSpreadsheet", "无法打开 %1：这是一个文件夹")
            : !info.isReadable()         ? QT_TRANSLATE_NOOP("ZVSpreadsheet", "无法打开 %1：没有读取权限")
                                         : QT_TRANSLATE_NOOP("ZVSpreadsheet", "无法打开 %1");
        d->error = QCoreApplication::translate("ZVSpreadsheet", why).arg(path);
        return false;
    }
    if (f.size() > limits.maxTotalBytes) {
        d->error = QCoreApplication::translate("ZVSpreadsheet", "文件 %1 太大").arg(path);
        return false;
    }
    return d->readArchive(f.readAll(), limits);
}

bool ZVSpreadsheet::open(const QByteArray& data, const Limits& limits)
{
    return d->readArchive(data, limits);
}

bool ZVSpreadsheet::Private::readArchive(const QByteArray& bytes, const Limits& limits)
{
    cells.clear();
    errorCells.clear();
    minRow = minCol = maxRow = maxCol = 0;
    readActive = 0;
    readActiveName.clear();
    error.clear();
    if (bytes.startsWith("\xD0\xCF\x11\xE0")) {
        // A workbook saved with a password is such a container too, holding
        // the encrypted package under this stream name.
        static const QByteArray encrypted = [] {
            QByteArray name;  // UTF-16LE, as the container's directory holds it
            for (const char* c = "EncryptedPackage"; *c; ++c)
                name.append(*c).append('\0');
            return name;
        }();
        error = bytes.contains(encrypted)
            ? QCoreApplication::translate("ZVSpreadsheet", "工作簿受密码保护：请先另存一份不设密码的副本")
            : QCoreApplication::translate("ZVSpreadsheet", "这是旧的二进制电子表格，不是 xlsx 工作簿：请先另存为 xlsx");
        return false;
    }
    Archive ar(bytes, limits, &error);
    if (!ar.load())
        return false;
    QByteArray data;
    // Other zip-based files renamed to .xlsx: say what they are rather than
    // which part of a workbook they lack.
    if (!ar.has(QStringLiteral("xl/workbook.xml"))) {
        if (ar.has(QStringLiteral("mimetype")) && ar.read(QStringLiteral("mimetype"), &data)
            && data.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
            error = QCoreApplication::translate("ZVSpreadsheet",
                                                "这是 OpenDocument 电子表格（.ods），不是 xlsx 工作簿：请先另存为 xlsx");
        else
            error = QCoreApplication::translate("ZVSpreadsheet",
                                                "此 zip 压缩包不是 xlsx 工作簿：其中没有 xl/workbook.xml");
        return false;
    }

    // Workbook: sheets in order and the active tab.
    if (!ar.read(QStringLiteral("xl/workbook.xml"), &data))
        return false;
    struct SheetRef { QString name, rid; };
    std::vector<SheetRef> refs;
    bool from1904 = false;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.tokenType() == QXmlStreamReader::DTD)
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("sheet")) {
                QString rid;
                for (const QXmlStreamAttribute& a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
                refs.push_back({x.attributes().value(QLatin1String("name")).toString(), rid});
            } else if (x.name() == QLatin1String("workbookPr")) {
                const QStringRef v = x.attributes().value(QLatin1String("date1904"));
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("workbookView")) {
                const QStringRef t = x.attributes().value(QLatin1String("activeTab"));
                if (!t.isEmpty())
                    readActive = t.toInt();
            }
        }
        if (xmlFailed(x, QStringLiteral("xl/workbook.xml"), &error))
            return false;
    }
    if (refs.empty()) {
        error = QCoreApplication::translate("ZVSpreadsheet", "工作簿中没有工作表");
        return false;
    }
    if (readActive < 0 || readActive >= int(refs.size()))
        readActive = 0;
    readActiveName = refs[size_t(readActive)].name;

    // Relationships: the active sheet's part and the shared strings.
    if (!ar.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &data))
        return false;
    QString sheetPart, stringsPart, stylesPart;
    {
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.tokenType() == QXmlStreamReader::DTD)
                break;
            if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
                continue;
            const QString id = x.attributes().value(QLatin1String("Id")).toString();
            const QString type = x.attributes().value(QLatin1String("Type")).toString();
            const QString target = x.attributes().value(QLatin1String("Target")).toString();
            const bool wanted = id == refs[size_t(readActive)].rid;
            const bool strings = type.endsWith(QLatin1String("/sharedStrings"));
            const bool styles = type.endsWith(QLatin1String("/styles"));
            if (!wanted && !strings && !styles)
                continue;
            const QString resolved = resolveTarget(QStringLiteral("xl/"), target);
            if (resolved.isEmpty()) {
                error = QCoreApplication::translate("ZVSpreadsheet", "有部件指向工作簿之外：%1").arg(target);
                return false;
            }
            (wanted ? sheetPart : strings ? stringsPart : stylesPart) = resolved;
        }
        if (xmlFailed(x, QStringLiteral("xl/_rels/workbook.xml.rels"), &error))
            return false;
    }
    if (sheetPart.isEmpty()) {
        error = QCoreApplication::translate("ZVSpreadsheet", "工作表“%1”没有对应的部件").arg(readActiveName);
        return false;
    }

    QStringList shared;
    if (!stringsPart.isEmpty()) {
        if (!ar.read(stringsPart, &data))
            return false;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.tokenType() == QXmlStreamReader::DTD)
                break;
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                shared.append(readStringItem(x));
                if (shared.size() > limits.maxCells) {
                    error = QCoreApplication::translate("ZVSpreadsheet", "工作簿中的文本过多");
                    return false;
                }
            }
        }
        if (xmlFailed(x, stringsPart, &error))
            return false;
    }

    // Cell styles whose number a person sees as something else: a date or
    // time (read as such, not as its serial number), or a whole number
    // padded with zeros (read as that text).
    struct NumberLook {
        bool date = false;
        bool timeOfDay = false;
        int padded = 0;
    };
    std::vector<NumberLook> looks;
    if (!stylesPart.isEmpty()) {
        if (!ar.read(stylesPart, &data))
            return false;
        QHash<int, QString> codes;
        std::vector<int> formats;
        int depth = 0;  // inside <cellXfs>
        // Inside <numFmts>: the formats of conditional formatting (<dxfs>)
        // may reuse a number with another code and are no cell's format.
        bool inFormats = false;
        QXmlStreamReader x(data);
        while (!x.atEnd()) {
            x.readNext();
            if (x.tokenType() == QXmlStreamReader::DTD)
                break;
            if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                depth = 0;
            if (x.isEndElement() && x.name() == QLatin1String("numFmts"))
                inFormats = false;
            if (!x.isStartElement())
                continue;
            const QXmlStreamAttributes at = x.attributes();
            if (x.name() == QLatin1String("cellXfs")) {
                depth = 1;
            } else if (x.name() == QLatin1String("numFmts")) {
                inFormats = true;
            } else if (inFormats && x.name() == QLatin1String("numFmt")) {
                if (codes.size() >= kMaxCellStyles) {
                    error = QCoreApplication::translate("ZVSpreadsheet", "工作簿中的数字格式过多");
                    return false;
                }
                codes.insert(at.value(QLatin1String("numFmtId")).toInt(),
                             at.value(QLatin1String("formatCode")).toString());
            } else if (depth && x.name() == QLatin1String("xf")) {
                if (formats.size() >= size_t(kMaxCellStyles)) {
                    error = QCoreApplication::translate("ZVSpreadsheet", "工作簿中的单元格样式过多");
                    return false;
                }
                formats.push_back(at.value(QLatin1String("numFmtId")).toInt());
            }
        }
        if (xmlFailed(x, stylesPart, &error))
            return false;
        for (const int id : formats) {
            const bool date = isDateFormat(id, codes.value(id));
            looks.push_back({date, date && isTimeOfDayFormat(id, codes.value(id)), zeroPaddedWidth(codes.value(id))});
        }
    }

    if (!ar.read(sheetPart, &data))
        return false;
    QXmlStreamReader x(data);
    int row = 0, col = 0;
    bool any = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.tokenType() == QXmlStreamReader::DTD)
            break;
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const QStringRef r = x.attributes().value(QLatin1String("r"));
            bool ok = false;
            const int n = r.toInt(&ok);
            row = ok && n >= 1 && n <= kMaxRows ? n : row + 1;
            col = 0;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes at = x.attributes();
        int r = 0, c = 0;
        if (parseRef(at.value(QLatin1String("r")), &r, &c)) {
            row = r;
            col = c;
        } else {
            if (row == 0)
                row = 1;
            ++col;
        }
        if (row > kMaxRows || col > kMaxColumns) {
            error = QCoreApplication::translate("ZVSpreadsheet", "有单元格位于工作表之外");
            return false;
        }
        const QString type = at.value(QLatin1String("t")).toString();
        QString v;
        bool haveV = false;
        QString inlineText;
        bool haveInline = false;
        bool haveFormula = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("f")) {
                    haveFormula = true;
                } else if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    haveV = true;
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = readStringItem(x);
                    haveInline = true;
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                break;
            }
        }
        if (x.hasError())
            break;
        // Writers that cannot calculate store a formula with no result, or
        // an empty one; reading that as an empty cell would lose the value
        // every spreadsheet program shows there.
        if (haveFormula && (!haveV || (v.trimmed().isEmpty() && type != QLatin1String("str")))) {
            error = QCoreApplication::translate("ZVSpreadsheet", "单元格 %1 中的公式没有保存计算结果："
                                                                 "请用电子表格程序打开此文件并重新保存")
                        .arg(cellName(row, col));
            cells.clear();
            return false;
        }
        QVariant value;
        if (type == QLatin1String("inlineStr")) {
            if (haveInline)
                value = inlineText;
        } else if (haveV) {
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = v.toInt(&ok);
                if (!ok || i < 0 || i >= shared.size()) {
                    error = QCoreApplication::translate("ZVSpreadsheet", "有单元格引用了不存在的文本");
                    return false;
                }
                value = shared.at(i);
            } else if (type == QLatin1String("b")) {
                value = v.trimmed() == QLatin1String("1");
            } else if (type == QLatin1String("d")) {
                QDateTime date = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
                if (date.timeSpec() == Qt::LocalTime)
                    date.setTimeSpec(Qt::UTC);  // the written time, whatever the zone here
                value = date.isValid() ? QVariant(date) : QVariant(v);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                value = unescapeText(v);
            } else {
                bool ok = false;
                const double dv = v.trimmed().toDouble(&ok);  // always the C locale
                const uint style = ok && !looks.empty() ? at.value(QLatin1String("s")).toUInt() : 0;
                const NumberLook look = ok && style < looks.size() ? looks[style] : NumberLook();
                const QDateTime date = look.date ? dateOfSerial(dv, from1904) : QDateTime();
                if (date.isValid() && look.timeOfDay)
                    value = date.time();
                else if (date.isValid())
                    value = date;
                else if (look.padded && dv >= 0 && dv < 1e15 && std::floor(dv) == dv)
                    value = QString::number(qint64(dv)).rightJustified(look.padded, QLatin1Char('0'));
                else if (ok)
                    value = dv;
                else
                    value = v;
            }
        }
        if (!value.isValid())
            continue;
        const quint64 key = (quint64(quint32(row)) << 32) | quint32(col);
        cells.insert(key, value);
        if (type == QLatin1String("e"))
            errorCells.insert(key);
        else
            errorCells.remove(key);
        if (cells.size() > limits.maxCells) {
            error = QCoreApplication::translate("ZVSpreadsheet", "工作表中的单元格超过 %1 个").arg(limits.maxCells);
            cells.clear();
            return false;
        }
        if (!any) {
            minRow = maxRow = row;
            minCol = maxCol = col;
            any = true;
        } else {
            minRow = qMin(minRow, row);
            maxRow = qMax(maxRow, row);
            minCol = qMin(minCol, col);
            maxCol = qMax(maxCol, col);
        }
    }
    if (xmlFailed(x, sheetPart, &error)) {
        cells.clear();
        minRow = minCol = maxRow = maxCol = 0;
        return false;
    }
    return true;
}

int ZVSpreadsheet::activeSheet() const { return d->readActive; }
QString ZVSpreadsheet::activeSheetName() const { return d->readActiveName; }

bool ZVSpreadsheet::usedRange(int* firstRow, int* firstColumn, int* lastRow, int* lastColumn) const
{
    if (d->cells.isEmpty())
        return false;
    *firstRow = d->minRow;
    *firstColumn = d->minCol;
    *lastRow = d->maxRow;
    *lastColumn = d->maxCol;
    return true;
}

bool ZVSpreadsheet::isError(int row, int column) const
{
    return row >= 1 && column >= 1 && d->errorCells.contains((quint64(quint32(row)) << 32) | quint32(column));
}

QVariant ZVSpreadsheet::read(int row, int column) const
{
    if (row < 1 || column < 1)
        return QVariant();
    return d->cells.value((quint64(quint32(row)) << 32) | quint32(column));
}
