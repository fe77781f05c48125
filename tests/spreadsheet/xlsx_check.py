#!/usr/bin/env python3
"""Checks or makes workbooks with openpyxl for the spreadsheet tests.

  xlsx_check.py check FILE EXPECT.json   exit 0 when FILE matches EXPECT
  xlsx_check.py make FILE KIND           writes a reader fixture of KIND
  xlsx_check.py dump FILE                prints every sheet as JSON: names,
                                         the active index, and per sheet its
                                         cells by reference, merges, widths
Exit 77 when openpyxl is missing.
"""
import json
import sys

try:
    import openpyxl
    from openpyxl.utils import get_column_letter
except ImportError:
    sys.exit(77)


def fail(msg):
    print(msg)
    sys.exit(1)


def check(path, expect_path):
    with open(expect_path, encoding="utf-8") as f:
        exp = json.load(f)
    wb = openpyxl.load_workbook(path)
    if "sheets" in exp and wb.sheetnames != exp["sheets"]:
        fail("sheets %r != %r" % (wb.sheetnames, exp["sheets"]))
    if "active" in exp and wb.index(wb.active) != exp["active"]:
        fail("active %r != %r" % (wb.index(wb.active), exp["active"]))
    for name, sh in exp.get("content", {}).items():
        ws = wb[name]
        for ref, want in sh.get("values", {}).items():
            got = ws[ref].value
            if want is None:
                if got is not None:
                    fail("%s!%s %r is not empty" % (name, ref, got))
                continue
            if type(want) is float or type(want) is int:
                if type(got) not in (int, float) or float(got) != float(want):
                    fail("%s!%s %r != number %r" % (name, ref, got, want))
            elif type(got) is not type(want) or got != want:
                fail("%s!%s %r (%s) != %r" % (name, ref, got if not isinstance(got, str) else got[:40], type(got).__name__, want if not isinstance(want, str) else want[:40]))
        for ref, n in sh.get("lengths", {}).items():
            got = ws[ref].value
            if not isinstance(got, str) or len(got) != n:
                fail("%s!%s length %r != %d" % (name, ref, None if got is None else len(got), n))
        if "merges" in sh:
            got = sorted(str(r) for r in ws.merged_cells.ranges)
            if got != sorted(sh["merges"]):
                fail("%s merges %r != %r" % (name, got, sh["merges"]))
        for col, w in sh.get("widths", {}).items():
            from openpyxl.utils import column_index_from_string
            idx = column_index_from_string(col)
            got = None
            for dim in ws.column_dimensions.values():  # a range is kept once
                if dim.min is not None and dim.min <= idx <= (dim.max or dim.min):
                    got = dim.width
            if got is None or abs(got - w) > 1:
                fail("%s width %s %r != %r" % (name, col, got, w))
        for row, h in sh.get("heights", {}).items():
            got = ws.row_dimensions[int(row)].height
            if got is None or abs(got - h) > 0.01:
                fail("%s height %s %r != %r" % (name, row, got, h))
        for ref, look in sh.get("looks", {}).items():
            c = ws[ref]
            if "centred" in look:
                centred = c.alignment.horizontal == "center" and c.alignment.vertical == "center"
                if centred != look["centred"]:
                    fail("%s!%s centred %r" % (name, ref, centred))
            if "wrap" in look and bool(c.alignment.wrap_text) != look["wrap"]:
                fail("%s!%s wrap %r" % (name, ref, c.alignment.wrap_text))
            if "fill" in look:
                fill = None
                if c.fill.fill_type == "solid":
                    fill = str(c.fill.fgColor.rgb)[-6:].upper()
                if fill != look["fill"]:
                    fail("%s!%s fill %r != %r" % (name, ref, fill, look["fill"]))
    print("ok")


def make(path, kind):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "First"
    second = wb.create_sheet("Second")
    if kind == "values":
        second["A3"] = "shared"
        second["B3"] = 2.5
        second["C3"] = True
        second["D3"] = 3
        second["A4"] = 7
        ws["A1"] = "not active"
        wb.active = 1
    elif kind == "manycells":
        for r in range(1, 51):
            for c in range(1, 5):
                ws.cell(row=r, column=c, value=r * c)
    wb.save(path)
    if kind in RAW:
        rewrite(path, kind)


SHEET_HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')

# A sheet as other writers make it: a lying dimension, inline and rich texts,
# a formula with its cached value, cells without "r", data from row 3.
RAW_SHEET = SHEET_HEAD + (
    '<dimension ref="A1:B2"/><sheetData>'
    '<row r="3"><c r="B3" t="inlineStr"><is><t>inline</t></is></c>'
    '<c r="C3" t="inlineStr"><is><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r>'
    '<rPh><t>ignored</t></rPh></is></c>'
    '<c r="D3"><f>1+2</f><v>3</v></c><c r="E3" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>'
    '<c r="F3" t="b"><v>1</v></c><c r="G3" t="s"><v>0</v></c></row>'
    '<row r="4"><c><v>1.5</v></c><c t="s"><v>1</v></c><c><v>-2e3</v></c></row>'
    '<row><c t="e"><v>#DIV/0!</v></c></row>'
    '</sheetData></worksheet>')
RAW_STRINGS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
               '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
               '<si><t>plain</t></si><si><r><t>rich </t></r><r><t>shared</t></r></si></sst>')
DTD_SHEET = ('<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa">'
             '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row>'
             '</sheetData></worksheet>')
RAW = ("raw", "dtd", "bomb", "bomblying")


def rewrite(path, kind):
    import zipfile
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    if kind == "raw":
        parts["xl/worksheets/sheet1.xml"] = RAW_SHEET.encode()
        parts["xl/sharedStrings.xml"] = RAW_STRINGS.encode()
        rels = parts["xl/_rels/workbook.xml.rels"].decode()
        if "sharedStrings" not in rels:
            rels = rels.replace("</Relationships>",
                '<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
            parts["xl/_rels/workbook.xml.rels"] = rels.encode()
    elif kind == "dtd":
        parts["xl/worksheets/sheet1.xml"] = DTD_SHEET.encode()
    else:
        # 8 MiB of blanks inside the sheet, a few kilobytes compressed.
        parts["xl/worksheets/sheet1.xml"] = (SHEET_HEAD + " " * (8 << 20) + "<sheetData/></worksheet>").encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in parts.items():
            z.writestr(n, data)
    if kind == "bomblying":
        # Claim a tiny inflated size in both headers of the sheet part.
        import struct
        raw = bytearray(open(path, "rb").read())
        name = b"xl/worksheets/sheet1.xml"
        i = raw.find(b"PK\x03\x04")
        while i >= 0:
            n = struct.unpack_from("<H", raw, i + 26)[0]
            if raw[i + 30:i + 30 + n] == name:
                struct.pack_into("<I", raw, i + 22, 100)
            i = raw.find(b"PK\x03\x04", i + 4)
        i = raw.find(b"PK\x01\x02")
        while i >= 0:
            n = struct.unpack_from("<H", raw, i + 28)[0]
            if raw[i + 46:i + 46 + n] == name:
                struct.pack_into("<I", raw, i + 24, 100)
            i = raw.find(b"PK\x01\x02", i + 4)
        open(path, "wb").write(bytes(raw))


def dump(path):
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "active": wb.index(wb.active), "content": {}}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    cells[c.coordinate] = c.value
        widths = {}
        for dim in ws.column_dimensions.values():
            if dim.min is not None and dim.width:
                for i in range(dim.min, (dim.max or dim.min) + 1):
                    widths[get_column_letter(i)] = dim.width
        out["content"][ws.title] = {"cells": cells, "merges": sorted(str(r) for r in ws.merged_cells.ranges),
                                    "widths": widths}
    print(json.dumps(out, ensure_ascii=False, default=str))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) != 4:
        fail(__doc__)
    if sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        fail(__doc__)
