#!/usr/bin/env python3
"""The test run's skip summary (scripts/skipped_cases.py) over reports of the
kind GoogleTest writes: the counts, every skipped case with its reason, and
exit status 1 exactly when a skip names something scripts/setup.sh installs
or a case failed; a folder without reports fails too."""
import os
import subprocess
import sys
import tempfile

SUMMARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "skipped_cases.py")
REPORT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuites><testsuite name="S">
<testcase name="Ran" status="run" result="completed"/>
<testcase name="Off" status="notrun" result="suppressed"/>
{cases}
</testsuite></testsuites>
"""


def skip(name, reason):
    return (f'<testcase name="{name}" status="run" result="skipped">'
            f'<skipped message="t.cpp:9&#x0A;{reason}"/></testcase>')


def run(cases):
    with tempfile.TemporaryDirectory() as folder:
        if cases is not None:
            with open(os.path.join(folder, "prog_S.Ran.xml"), "w", encoding="utf-8") as fh:
                fh.write(REPORT.format(cases="\n".join(cases)))
        r = subprocess.run([sys.executable, SUMMARY, "tests", folder], capture_output=True, text=True, timeout=30)
        return r.returncode, r.stdout


def main():
    faults = []
    allowed = [skip("Shots", "ZV_GROUPS_SCREENSHOTS not set"),
               skip("Busy", "flood: timing not judged, the machine was too busy")]
    table = [
        # cases, exit status, lines the output must hold
        (allowed, 0, ["tests: skipped 2 cases:", "  S.Shots (prog_S.Ran): ZV_GROUPS_SCREENSHOTS not set",
                      "tests: 1 passed, 0 failed, 2 skipped"]),
        (allowed + [skip("Display", "needs Xvfb")], 1,
         ["  S.Display (prog_S.Ran): needs Xvfb  <- FAILS THE RUN: scripts/setup.sh installs Xvfb",
          "tests: 1 passed, 0 failed, 3 skipped"]),
        ([skip("Sheet", "python3-openpyxl"), skip("Office", "soffice (libreoffice-calc-nogui)"),
          skip("Lua", "lua5.4 is not installed")], 1, ["tests: 3 skipped for want of something scripts/setup.sh installs"]),
        (['<testcase name="Bad" status="run" result="completed"><failure message="x"/></testcase>'], 1,
         ["tests: 1 passed, 1 failed, 0 skipped"]),
        (None, 1, ["tests: no test reports in"]),
    ]
    for cases, status, lines in table:
        code, out = run(cases)
        if code != status:
            faults.append(f"exit {code}, not {status}:\n{out}")
        for line in lines:
            if not any(l.startswith(line) for l in out.splitlines()):
                faults.append(f"no line {line!r} in:\n{out}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
