#!/usr/bin/env python3
"""Fails when a source text that the code marks for translation has no
finished entry in a catalogue.

usage: check_catalogue.py LUPDATE CATALOGUE ALLOWED SOURCE_DIR...

The extraction runs on a copy in a temporary folder, so the catalogue in
the tree keeps its layout. ALLOWED lists the texts that need no translation
(form placeholders, formats), one "context<TAB>source" a line; "*" as the
context matches every context."""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def allowed_texts(path):
    allowed = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            context, source = line.split("\t", 1)
            allowed.add((context, source))
    return allowed


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    lupdate, catalogue, allow_file, sources = argv[1], argv[2], argv[3], argv[4:]
    allowed = allowed_texts(allow_file)
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, os.path.basename(catalogue))
        shutil.copyfile(catalogue, copy)
        run = subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", *sources, "-ts", copy],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout, file=sys.stderr)
            return 2
        root = ET.parse(copy).getroot()
    missing = []
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            finished = translation is not None and translation.get("type") is None and (translation.text or "")
            if finished or (name, source) in allowed or ("*", source) in allowed:
                continue
            missing.append("%s: %r" % (name, source))
    for line in missing:
        print("no translation in %s: %s" % (os.path.basename(catalogue), line))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
