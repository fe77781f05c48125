// Small xlsx packages built from the texts of their parts, the way other
// spreadsheet programs and scripts write them, so a reader test states the
// very XML it feeds in and needs neither a binary fixture nor Python.
// Parts are stored uncompressed: the reader's inflating is tested elsewhere.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace xlsxtest {

struct Part {
    QByteArray name;
    QByteArray data;
};

inline quint32 crc32Of(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

inline void put32(QByteArray& out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

inline void put64(QByteArray& out, quint64 v)
{
    put32(out, quint32(v));
    put32(out, quint32(v >> 32));
}

// A zip archive of the parts, each stored. wide: in the 64-bit form that
// some writers always use, the sizes and offsets in 64-bit extra fields and
// in a second end record.
inline QByteArray zip(const QList<Part>& parts, bool wide = false)
{
    const quint32 mark = 0xFFFFFFFFu;  // "see the 64-bit field"
    QByteArray out, directory;
    for (const Part& p : parts) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32Of(p.data);
        const quint32 size = quint32(p.data.size());
        auto header = [&](QByteArray& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 45);  // made by
            put16(to, wide ? 45 : 20);  // needed to extract
            put16(to, 0);       // flags
            put16(to, 0);       // stored
            put32(to, 0);       // time and date
            put32(to, crc);
            put32(to, wide ? mark : size);
            put32(to, wide ? mark : size);
            put16(to, quint32(p.name.size()));
            put16(to, wide ? (central ? 28 : 20) : 0);  // extra
            if (central) {
                put16(to, 0);  // comment
                put16(to, 0);  // disk
                put16(to, 0);  // internal attributes
                put32(to, 0);  // external attributes
                put32(to, wide ? mark : offset);
            }
            to.append(p.name);
            if (wide) {
                put16(to, 0x0001);
                put16(to, central ? 24 : 16);
                put64(to, size);  // inflated
                put64(to, size);  // compressed
                if (central)
                    put64(to, offset);
            }
        };
        header(out, false);
        out.append(p.data);
        header(directory, true);
    }
    const quint32 at = quint32(out.size());
    out.append(directory);
    if (wide) {
        const quint64 record = quint64(out.size());
        put32(out, 0x06064b50);
        put64(out, 44);  // size of the rest of the record
        put16(out, 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put64(out, quint64(parts.size()));
        put64(out, quint64(parts.size()));
        put64(out, quint64(directory.size()));
        put64(out, at);
        put32(out, 0x07064b50);  // locator
        put32(out, 0);
        put64(out, record);
        put32(out, 1);
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, wide ? 0xFFFF : quint32(parts.size()));
    put16(out, wide ? 0xFFFF : quint32(parts.size()));
    put32(out, wide ? mark : quint32(directory.size()));
    put32(out, wide ? mark : at);
    put16(out, 0);
    return out;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A one-sheet workbook: rows is the content of <sheetData>; styles, when
// given, is the content of <styleSheet>; workbookPr goes into <workbook>
// before the sheets (for example "<workbookPr date1904=\"1\"/>"); wide
// packs it in the 64-bit zip form.
inline QByteArray workbook(const QByteArray& rows, const QByteArray& styles = QByteArray(),
                           const QByteArray& workbookPr = QByteArray(), bool wide = false)
{
    const QByteArray ns = QByteArray("xmlns=\"") + kMain + "\"";
    QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    QList<Part> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook " + ns + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             + workbookPr + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"styles.xml\"/>";
        parts.append({"xl/styles.xml", "<styleSheet " + ns + ">" + styles + "</styleSheet>"});
    }
    parts.append({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    return zip(parts, wide);
}

// An inline text cell, as scripts write them.
inline QByteArray text(const char* ref, const QByteArray& value)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
}

inline bool save(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace xlsxtest
