#!/usr/bin/env python3
"""Makes price-list workbooks for the price import tests.

  price_fixtures.py DIR KIND...            writes DIR/KIND.xlsx with openpyxl
  price_fixtures.py --office DIR KIND...   writes DIR/KIND.xlsx with LibreOffice
                                           (headless) from the same rows

Exit 77 when openpyxl (or, with --office, soffice) is missing, 2 for an
unknown kind.
"""
import csv
import os
import shutil
import subprocess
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


# Sheets that are not price lists: the first row holds no price list's
# header. Each is a list of rows, written alike by openpyxl and LibreOffice.
FOREIGN = {
    # Prices from row 1 on, no header at all.
    "headerless": [["H1", 1], ["H2", 2], ["H3", 3]],
    "foobar": [["foo", "bar"], ["F1", 1], ["F2", 2]],
    # The list's header with its columns swapped, and its rows alike.
    "swapped": [["单价", "款式"], [1, "W1"], [2, "W2"]],
}


def make_office(folder, kinds):
    """Writes KIND.csv for every kind and has one LibreOffice run turn them
    into KIND.xlsx."""
    soffice = shutil.which("soffice")
    if soffice is None:
        sys.exit(77)
    source = os.path.join(folder, "office-src")
    os.makedirs(source, exist_ok=True)
    sources = []
    for kind in kinds:
        if kind not in FOREIGN:
            sys.exit(2)
        sources.append(os.path.join(source, kind + ".csv"))
        with open(sources[-1], "w", newline="", encoding="utf-8") as f:
            csv.writer(f).writerows(FOREIGN[kind])
    env = dict(os.environ, LC_ALL="C.UTF-8")
    profile = os.path.join(os.path.expanduser("~"), ".price-fixtures-soffice")
    subprocess.run([soffice, "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
                    "--infilter=CSV:44,34,76,1", "--convert-to", "xlsx:Calc MS Excel 2007 XML",
                    "--outdir", folder] + sources,
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)


def make(path, kind):
    wb = openpyxl.Workbook()
    ws = wb.active
    if kind in FOREIGN:
        for row in FOREIGN[kind]:
            ws.append(row)
        wb.save(path)
        return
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
    elif kind == "english":
        # The list as the English program exports it.
        ws.delete_rows(1)
        ws.append(["Style", "Unit price"])
        ws.append(["E1", 1.25])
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
        rows = ('<row r="1"><c r="A1" t="inlineStr"><is><t>款式</t></is></c>'
                '<c r="B1" t="inlineStr"><is><t>单价</t></is></c></row>') + "".join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>S%06d</t></is></c><c r="B%d"><v>1</v></c></row>'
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
    if sys.argv[1] == "--office":
        make_office(sys.argv[2], sys.argv[3:])
    else:
        for k in sys.argv[2:]:
            make("%s/%s.xlsx" % (sys.argv[1], k), k)
