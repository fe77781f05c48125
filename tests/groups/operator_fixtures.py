#!/usr/bin/env python3
"""Makes operator-list workbooks with openpyxl for the operator import tests.

  operator_fixtures.py DIR KIND...    writes DIR/KIND.xlsx for every KIND

Exit 77 when openpyxl is missing, 2 for an unknown kind.
"""
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(77)

HEADER = ["用户名", "昵称", "密码"]

KINDS = {
    # A staff list: names and numbers, no passwords.
    "staff": [["姓名", "工号"], ["张三", 1001], ["李四", 1002]],
    # Row 3 has no password.
    "nopassword": [HEADER, ["op61", "六一", "p61"], ["op62", "六二", None], ["op63", "六三", "p63"]],
    # Row 3 and row 5 name operators the server holds.
    "known": [HEADER, ["op71", "七一", "p71"], ["op01", "赵磊", "x1"], ["op72", "七二", "p72"],
              ["op03", "孙强", "x3"]],
    # The export's header in the other two languages; numbers as a
    # spreadsheet program keeps them.
    "english": [["User name", "Nickname", "Password"], ["op81", "八一", "p81"], [13800000081, "八二", 8282]],
    "traditional": [["用戶名", "暱稱", "密碼"], ["op83", "八三", "p83"]],
}


def make(path, kind):
    if kind not in KINDS:
        sys.exit(2)
    wb = openpyxl.Workbook()
    ws = wb.active
    for row in KINDS[kind]:
        ws.append(row)
    wb.save(path)


if __name__ == "__main__":
    for k in sys.argv[2:]:
        make("%s/%s.xlsx" % (sys.argv[1], k), k)
