// The spreadsheet reader under arbitrary input: it must give values or an
// error text, within small limits, and never crash, hang or read past what
// it was given.
//
// The low two bits of the first byte choose what the input is:
//   mode 0: a whole file, first byte included (a zip starts with 'P', mode 0);
//   mode 1, 2, 3: the rest is the sheet, the shared strings or the workbook
//   part (in mode 3, the styles part when bit 3 of the byte is set, else the
//   workbook's relationships when bit 6 is) of an otherwise sound package
//   built here (bit 2 of the byte: that part is deflated rather than stored),
//   so the mutations reach the XML readers and the resolving of part targets
//   instead of dying at the archive's checksums.
// On start the harness writes workbooks made by our writer into the corpus
// folder it was given (whole-file seeds), so no binary file is kept in the
// repository.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "zvspreadsheet.h"

namespace {

const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
const char* const kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* const kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
const char* const kStrings = "<sst><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r></si></sst>";
// A date format, a zero-padded one and a plain one.
const char* const kStyles =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"000\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>"
    "</styleSheet>";
const char* const kSheet =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>2.5</v></c>"
    "<c r=\"C1\" s=\"2\"><v>7</v></c><c r=\"D1\" s=\"3\"><v>45000</v></c></row>"
    "</sheetData></worksheet>";

void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

QByteArray rawDeflate(const QByteArray& in)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        abort();
    QByteArray out(int(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        abort();
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

struct Part {
    const char* name;
    QByteArray data;
    bool deflated;
};

// A zip archive of the parts with sound headers and checksums.
QByteArray package(const Part* parts, int count)
{
    QByteArray out, central;
    for (int i = 0; i < count; ++i) {
        const Part& p = parts[i];
        const QByteArray body = p.deflated ? rawDeflate(p.data) : p.data;
        const quint32 crc = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(p.data.constData()),
                                          uInt(p.data.size())));
        const quint32 nameLen = quint32(strlen(p.name));
        const quint32 offset = quint32(out.size());
        const quint32 method = p.deflated ? 8 : 0;
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put32(out, 0);
        put32(out, crc);
        put32(out, quint32(body.size()));
        put32(out, quint32(p.data.size()));
        put16(out, nameLen);
        put16(out, 0);
        out.append(p.name, int(nameLen));
        out.append(body);

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, method);
        put32(central, 0);
        put32(central, crc);
        put32(central, quint32(body.size()));
        put32(central, quint32(p.data.size()));
        put16(central, nameLen);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.append(p.name, int(nameLen));
    }
    const quint32 at = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(count));
    put16(out, quint32(count));
    put32(out, quint32(central.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

QByteArray withPart(int which, bool styles, bool rels, const QByteArray& data, bool deflated)
{
    Part parts[] = {
        {"[Content_Types].xml", QByteArray(kContentTypes), false},
        {"xl/workbook.xml", QByteArray(kWorkbook), false},
        {"xl/_rels/workbook.xml.rels", QByteArray(kWorkbookRels), false},
        {"xl/sharedStrings.xml", QByteArray(kStrings), false},
        {"xl/worksheets/sheet1.xml", QByteArray(kSheet), false},
        {"xl/styles.xml", QByteArray(kStyles), false},
    };
    const int index = which == 1 ? 4 : which == 2 ? 3 : styles ? 5 : rels ? 2 : 1;
    parts[index].data = data;
    parts[index].deflated = deflated;
    return package(parts, 6);
}

// Whole-file seeds from our own writer, written once into each corpus folder.
void writeSeeds(const QString& folder)
{
    const QString first = QDir(folder).filePath(QStringLiteral("writer-cells.xlsx"));
    if (QFile::exists(first))
        return;
    {
        ZVSpreadsheet book;
        book.addSheet(QStringLiteral("加工记录"));
        ZVCellLook look;
        look.centred = true;
        look.wrap = true;
        book.write(1, 1, QStringLiteral("设备"), look);
        book.write(1, 2, 2.5);
        book.write(2, 1, QStringLiteral("=1+1"));
        book.write(2, 2, true);
        book.write(3, 3, QStringLiteral("a\x01z"));
        book.mergeCells(4, 1, 5, 2, look);
        book.write(4, 1, 42);
        book.setColumnWidth(1, 2, 15);
        book.setRowHeight(1, 30);
        book.addSheet(QStringLiteral("报警记录"));
        book.write(1, 1, QStringLiteral("x"));
        book.setActiveSheet(1);
        book.save(first);
    }
    {
        ZVSpreadsheet book;
        book.save(QDir(folder).filePath(QStringLiteral("writer-empty.xlsx")));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (arg[0] != '-' && QDir(QString::fromLocal8Bit(arg)).exists())
            writeSeeds(QString::fromLocal8Bit(arg));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const int mode = data[0] & 3;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QByteArray file = mode == 0 ? QByteArray(reinterpret_cast<const char*>(data), int(size))
                                      : withPart(mode, data[0] & 8, data[0] & 0x40, rest, data[0] & 4);

    // Small limits: a bomb or a huge sheet must stop at them, quickly.
    ZVSpreadsheetLimits limits;
    limits.maxPartBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxCells = 20000;
    ZVSpreadsheet book;
    if (!book.open(file, limits)) {
        if (book.errorString().isEmpty())
            abort(); // a refusal always says why
        return 0;
    }
    (void)book.activeSheet();
    (void)book.activeSheetName();
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    if (!book.usedRange(&r0, &c0, &r1, &c1))
        return 0;
    if (r0 < 1 || c0 < 1 || r1 < r0 || c1 < c0)
        abort();
    // Nothing lies outside the used range.
    if (book.read(r1 + 1, c0).isValid() || book.read(r0, c1 + 1).isValid() || book.read(r0 - 1, c0).isValid())
        abort();
    for (int r = r0; r <= r1 && r < r0 + 32; ++r)
        for (int c = c0; c <= c1 && c < c0 + 32; ++c)
            (void)book.read(r, c).toString();
    return 0;
}
