#!/usr/bin/env python3
"""Every machine stop has one name in each language: the pages that name
stops (the machine day page, the OEE settings and charts, the log pages)
translate each stop's Chinese name the same way in a catalogue.

usage: check_stop_names.py CATALOGUE.ts...
"""
import sys
import xml.etree.ElementTree as ET

# The stops the machine day page names; the OEE default items call the
# last one 其它.
STOPS = ["离岗", "换料", "抛线", "跳针", "球线", "尺寸", "设备故障", "品质不良",
         "等待模板", "等待物料", "换线调试", "断针", "其他"]


def names(path):
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        where = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            if source in STOPS:
                text = message.findtext("translation") or ""
                found.setdefault(source, {}).setdefault(text, []).append(where)
    return found


def main(paths):
    if not paths:
        print(__doc__, file=sys.stderr)
        return 2
    failed = False
    for path in paths:
        found = names(path)
        missing = [s for s in STOPS if s not in found]
        if missing:
            print(f"{path}: no entry for {', '.join(missing)}")
            failed = True
        for source, texts in found.items():
            if len(texts) > 1:
                print(f"{path}: {source} has {len(texts)} names: {texts}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
