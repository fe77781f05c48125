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

// A zip archive of the parts, each stored.
inline QByteArray zip(const QList<Part>& parts)
{
    QByteArray out, directory;
    for (const Part& p : parts) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32Of(p.data);
        auto header = [&](QByteArray& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 20);  // made by
            put16(to, 20);      // needed to extract
            put16(to, 0);       // flags
            put16(to, 0);       // stored
            put32(to, 0);       // time and date
            put32(to, crc);
            put32(to, quint32(p.data.size()));
            put32(to, quint32(p.data.size()));
            put16(to, quint32(p.name.size()));
            put16(to, 0);  // extra
            if (central) {
                put16(to, 0);  // comment
                put16(to, 0);  // disk
                put16(to, 0);  // internal attributes
                put32(to, 0);  // external attributes
                put32(to, offset);
            }
            to.append(p.name);
        };
        header(out, false);
        out.append(p.data);
        header(directory, true);
    }
    const quint32 at = quint32(out.size());
    out.append(directory);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(parts.size()));
    put16(out, quint32(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A one-sheet workbook: rows is the content of <sheetData>; styles, when
// given, is the content of <styleSheet>; workbookPr goes into <workbook>
// before the sheets (for example "<workbookPr date1904=\"1\"/>").
inline QByteArray workbook(const QByteArray& rows, const QByteArray& styles = QByteArray(),
                           const QByteArray& workbookPr = QByteArray())
{
    const QByteArray ns = QByteArray("xmlns=\"") + kMain + "\"";
    QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    QList<Part> parts{
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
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
    return zip(parts);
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
