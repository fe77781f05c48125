#!/usr/bin/env python3
"""Makes price-list workbooks with openpyxl for the price import tests.

  price_fixtures.py DIR KIND...    writes DIR/KIND.xlsx for every KIND

Exit 77 when openpyxl is missing, 2 for an unknown kind.
"""
import sys
import zipfile

try:
    import openpyxl
except ImportError:
    sys.exit(77)

SHEET = "xl/worksheets/sheet1.xml"


def rewrite_sheet(path, edit, chunks=None):
    """Replaces the sheet part by edit(old text); chunks, when given, yields
    the new part's bytes piece by piece instead."""
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    sheet = parts.pop(SHEET).decode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for n, data in parts.items():
            z.writestr(n, data)
        if chunks is None:
            z.writestr(SHEET, edit(sheet).encode())
        else:
            with z.open(SHEET, "w", force_zip64=True) as f:
                for c in chunks(sheet):
                    f.write(c)


def make(path, kind):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["款式", "单价"])
    if kind == "header":
        pass
    elif kind == "duplicate":
        ws.append(["A", 1.5])
        ws.append(["A", 2])
        ws.append(["  B  ", "3.25"])
        ws.append([1001, 4])
        ws.append([12.5, 0])
        ws.append([None, 9])
    elif kind == "lowdata":
        # Nothing in row 1, the header in row 2, data from row 3 on.
        ws.delete_rows(1)
        ws["A2"], ws["B2"] = "款式", "单价"
        for i in range(3, 9):
            ws.cell(row=i, column=1, value="S%d" % i)
            ws.cell(row=i, column=2, value=i)
    elif kind == "noheader":
        # The header cells emptied: the prices start in row 2.
        ws.delete_rows(1)
        for i in range(2, 5):
            ws.cell(row=i, column=1, value="N%d" % i)
            ws.cell(row=i, column=2, value=i)
    elif kind == "invalid":
        ws.append(["ok1", 1])       # row 2
        ws.append(["blank", None])  # row 3
        ws.append(["text", "abc"])  # row 4
        ws.append(["comma", "12,5"])  # row 5
        ws.append(["neg", -1])      # row 6
        ws.append(["nan", 0.5])     # row 7, made NaN below
        ws.append(["bool", True])   # row 8
        ws.append(["big", 1000000])  # row 9
        ws.append(["ok2", "12.50"])  # row 10
        ws.append(["exp", "1e3"])   # row 11
    elif kind == "digits":
        # What the server keeps is the price's six significant digits.
        ws.append(["keep1", 1234.56])       # row 2
        ws.append(["keep2", 0.85])          # row 3
        ws.append(["cut1", 12345.67])       # row 4: kept as 12345.7
        ws.append(["cut2", 999999.99])      # row 5: kept as 1e+06
        ws.append(["cut3", "12345.67"])     # row 6: the same as text
        ws.append(["keep3", 99999.5])       # row 7
        ws.append(["big", 1000000])         # row 8: at the bound
    elif kind == "allinvalid":
        ws.append(["A", "x"])
        ws.append(["B", None])
    elif kind == "many":
        ws.append(["S", 1])  # replaced below by 100 001 names
    elif kind == "binary":
        with open(path, "wb") as f:
            f.write(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 4096)
        return
    elif kind in ("dtd", "bomb"):
        ws.append(["A", 1])
    else:
        sys.exit(2)
    wb.save(path)
    if kind == "invalid":
        rewrite_sheet(path, lambda s: s.replace('<c r="B7" t="n"><v>0.5</v></c>', '<c r="B7"><v>nan</v></c>'))
    elif kind == "dtd":
        rewrite_sheet(path, lambda s: s.replace(
            "<worksheet", '<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]><worksheet', 1))
    elif kind == "many":
        rows = '<row r="1"><c r="A1" t="inlineStr"><is><t>h</t></is></c></row>' + "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>S%06d</t></is></c><c r="B%d"><v>1</v></c></row>'
                       % (i + 2, i + 2, i, i + 2) for i in range(100001))
        rewrite_sheet(path, lambda s: s[:s.index("<sheetData>") + 11] + rows + s[s.index("</sheetData>"):])
    elif kind == "bomb":
        # Far more than a sheet part may inflate to, a few hundred
        # kilobytes compressed.
        def blanks(s):
            head, tail = s.split("<sheetData>", 1)
            yield head.encode()
            block = b" " * (1 << 20)
            for _ in range(80):
                yield block
            yield ("<sheetData>" + tail).encode()
        rewrite_sheet(path, None, blanks)


if __name__ == "__main__":
    for k in sys.argv[2:]:
        make("%s/%s.xlsx" % (sys.argv[1], k), k)
