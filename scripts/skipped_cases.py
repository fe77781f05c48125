#!/usr/bin/env python3
"""usage: scripts/skipped_cases.py [-h] NAME REPORT_DIR

Sums up one ctest run from the GoogleTest XML reports its tests wrote into
REPORT_DIR (one file per CTest test; see cmake/ZvTests.cmake): prints how
many cases passed, failed and skipped, then every skipped case with its
reason. A skip whose reason names something scripts/setup.sh installs (a
package, or a program one brings: Xvfb, openpyxl, lua5.4, LibreOffice ...)
means the run tested less than it should: it is marked and the exit status
is 1. Skips asked for on purpose (screenshots gated by a variable) and those
the machine cannot help (no root, no second file system, a machine too busy
for timing checks) are listed and allowed. NAME labels the run's lines
(e.g. "release tests"). Reads files only; changes nothing.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

# Programs and modules a package of setup.sh brings, as skip reasons name
# them; the package names themselves count too.
BROUGHT_BY = {
    "xvfb": ["Xvfb", "xvfb-run"],
    "python3-openpyxl": ["openpyxl"],
    "libreoffice-calc-nogui": ["LibreOffice", "soffice"],
    "zbar-tools": ["zbarimg"],
    "lua5.4": ["lua5.4"],
    "dbus-daemon": ["dbus-run-session"],
}


def installed_words(root):
    """Every package of setup.sh's list and the names its programs go by."""
    with open(os.path.join(root, "scripts", "setup.sh"), encoding="utf-8") as fh:
        text = fh.read()
    block = re.search(r"^PACKAGES=\((.*?)^\)", text, re.S | re.M)
    packages = block.group(1).split() if block else []
    words = set(packages)
    for package in packages:
        words.update(BROUGHT_BY.get(package, []))
    return words


def names_installed(reason, words):
    """The first installed thing the reason names as a whole word, or None."""
    for word in sorted(words):
        if re.search(r"(?<![\w.-])" + re.escape(word) + r"(?![\w-])", reason, re.I):
            return word
    return None


def read_reports(folder):
    """(passed, failed, [(program report, case, reason)]) over every report."""
    passed = failed = 0
    skipped = []
    for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        report = os.path.splitext(os.path.basename(path))[0]
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError as e:
            print(f"{path}: unreadable report ({e})")
            failed += 1
            continue
        for suite in root.iter("testsuite"):
            for case in suite.iter("testcase"):
                if case.get("status", "run") != "run":
                    continue  # filtered out or disabled
                name = f"{suite.get('name')}.{case.get('name')}"
                if case.find("failure") is not None:
                    failed += 1
                elif case.get("result") == "skipped" or case.find("skipped") is not None:
                    skip = case.find("skipped")
                    message = skip.get("message", "") if skip is not None else ""
                    # "file:line\nreason": the reason is what follows the place.
                    lines = [l for l in message.splitlines() if l.strip()]
                    reason = " ".join(lines[1:] if len(lines) > 1 else lines) or "(no reason given)"
                    skipped.append((report, name, reason))
                else:
                    passed += 1
    return passed, failed, skipped


def main(argv):
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if len(argv) != 3:
        print("usage: scripts/skipped_cases.py NAME REPORT_DIR (see --help)", file=sys.stderr)
        return 2
    name, folder = argv[1], argv[2]
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    words = installed_words(root)
    if not glob.glob(os.path.join(folder, "*.xml")):
        # Shards registered before reports were asked for write none: a run
        # that counts nothing must not pass for one that skipped nothing.
        print(f"{name}: no test reports in {folder}; relink the test programs (cmake/ZvTests.cmake)")
        return 1
    passed, failed, skipped = read_reports(folder)
    wrong = 0
    if skipped:
        print(f"{name}: skipped {len(skipped)} {'case' if len(skipped) == 1 else 'cases'}:")
        for report, case, reason in skipped:
            missing = names_installed(reason, words)
            mark = ""
            if missing:
                wrong += 1
                mark = f"  <- FAILS THE RUN: scripts/setup.sh installs {missing}"
            print(f"  {case} ({report}): {reason}{mark}")
    if wrong:
        print(f"{name}: {wrong} skipped for want of something scripts/setup.sh installs")
    print(f"{name}: {passed} passed, {failed} failed, {len(skipped)} skipped")
    return 1 if wrong or failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
