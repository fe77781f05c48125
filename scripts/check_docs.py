#!/usr/bin/env python3
"""check_docs.py [SOURCE_DIR]: checks that what README.md and docs/*.md quote
exists, so the documents do not drift from the tree.

In every `quoted` span and code block line:
- a path into the tree (its first folder exists at the top) must exist;
- a path into a build tree (build/, build-bench/, ...) must end in a name the
  sources know (a target, a generated folder or file);
- an option (--name) and an environment variable (ZV_..., LANPEER_...) must
  appear in the sources;
and every script under scripts/ that is run rather than sourced (it starts
with #!) answers --help and -h with its usage ("usage: scripts/NAME ..."),
exit status 0, and leaves the tree as it was; `scripts/build.sh` refuses an
option as its first argument.
Prints each fault and exits 1 when there is one. Fast; no network, no build.
"""
import os
import re
import subprocess
import sys

SOURCE_EXT = {".cpp", ".h", ".c", ".txt", ".sh", ".py", ".json", ".cmake", ".conf", ".ts"}
SOURCE_DIRS = ["client", "src", "tools", "tests", "bench", "scripts", "installer", "modules",
               "ZVProtocolResolver", "cmake"]
# Options of the programs we call but do not write.
FOREIGN_OPTIONS = ("--benchmark_", "--gtest_", "--build", "--target", "--test-dir", "--help", "--version")


def source_text(root):
    parts = []
    for d in SOURCE_DIRS:
        for base, dirs, files in os.walk(os.path.join(root, d)):
            dirs[:] = [x for x in dirs if x not in ("corpus",)]
            for f in files:
                parts.append(os.path.splitext(f)[0])  # programs named after their source file
                if os.path.splitext(f)[1] in SOURCE_EXT or f == "CMakeLists.txt":
                    try:
                        with open(os.path.join(base, f), encoding="utf-8", errors="replace") as fh:
                            parts.append(fh.read())
                    except OSError:
                        pass
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as fh:
        parts.append(fh.read())
    # Whole words only: a name must not pass for being part of a longer one.
    return set(re.findall(r"[A-Za-z0-9_.+-]+", "\n".join(parts))) | set(
        re.findall(r"[A-Za-z0-9_+-]+", "\n".join(parts)))


def quoted_spans(text):
    spans = []
    in_block = False
    for line in text.splitlines():
        if line.startswith("```"):
            in_block = not in_block
            continue
        if in_block:
            spans.append(line.split("#", 1)[0])
        else:
            spans.extend(re.findall(r"`([^`]+)`", line))
    return spans


def check_span(span, root, known, faults, where):
    words = span.replace("|", " ").split()
    for word in words:
        word = word.strip(",;:.()'\"")
        if not word:
            continue
        env = re.match(r"^((?:ZV|LANPEER)_[A-Z0-9_]*[A-Z0-9])(?:=|$)", word)
        if env:
            name = env.group(1)
            if name.endswith("_COMn"):
                name = name[:-1]  # ZV_SERIAL_COMn: the sources build the name
            if name not in known:
                faults.append(f"{where}: environment variable {name} is read nowhere")
            continue
        if word.startswith("--"):
            name = word.split("=", 1)[0]
            if not name.startswith(FOREIGN_OPTIONS) and name[2:] not in known:
                faults.append(f"{where}: option {name} is taken by nothing in the sources")
            continue
        if "/" not in word or word.startswith(("/", "~", "<", "http")) or "<" in word or "*" in word:
            continue
        path = word.split("=", 1)[-1]
        first = path.split("/", 1)[0]
        if re.match(r"^build(-[a-z]+)?$", first):
            name = path.rstrip("/").rsplit("/", 1)[-1]
            if name and name not in known:
                faults.append(f"{where}: {path}: nothing in the sources makes {name}")
        elif os.path.isdir(os.path.join(root, first)) and not os.path.exists(os.path.join(root, path)):
            faults.append(f"{where}: {path} does not exist")


def run_scripts(root):
    """The scripts under scripts/ that are run, not sourced: those with a #! line."""
    found = []
    for name in sorted(os.listdir(os.path.join(root, "scripts"))):
        path = os.path.join(root, "scripts", name)
        if os.path.isfile(path):
            with open(path, "rb") as fh:
                if fh.read(2) == b"#!":
                    found.append("scripts/" + name)
    return found


def tree_state(root):
    """Every path of the checkout with its size and time, and the names at its
    top; the build trees' insides and .git change under running tests."""
    state = {name: None for name in os.listdir(root)}
    for base, dirs, files in os.walk(root):
        if base == root:
            dirs[:] = [d for d in dirs if d != ".git" and not re.match(r"^build(-[a-z]+)?$", d)]
        for name in dirs + files:
            path = os.path.join(base, name)
            try:
                st = os.lstat(path)
            except OSError:
                continue
            state[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return state


def check_scripts(root, faults):
    before = tree_state(root)
    for script in run_scripts(root):
        command = [sys.executable] if script.endswith(".py") else ["bash"]
        for arg in ("--help", "-h"):
            try:
                r = subprocess.run(command + [script, arg], cwd=root, capture_output=True, text=True, timeout=20)
            except subprocess.TimeoutExpired:
                faults.append(f"{script} {arg}: still running after 20 s")
                continue
            if r.returncode != 0 or not r.stdout.startswith("usage: " + script):
                faults.append(f"{script} {arg}: exit {r.returncode}, output {r.stdout[:60]!r}")
    r = subprocess.run(["bash", "scripts/build.sh", "-DZV_BENCH=ON"], cwd=root, capture_output=True, text=True,
                       timeout=20)
    if r.returncode == 0 or "build folder" not in r.stderr:
        faults.append(f"scripts/build.sh -DZV_BENCH=ON: exit {r.returncode}, {r.stderr[:80]!r}")
    after = tree_state(root)
    changed = sorted(k for k in set(before) | set(after) if before.get(k, 0) != after.get(k, 0))
    if changed:
        faults.append("a --help run changed the tree: " + " ".join(changed[:10]))


def main():
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print("usage: scripts/" + __doc__.strip())
        return 0
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    known = source_text(root)
    docs = ["README.md"] + sorted(os.path.join("docs", f) for f in os.listdir(os.path.join(root, "docs"))
                                  if f.endswith(".md"))
    faults = []
    for doc in docs:
        with open(os.path.join(root, doc), encoding="utf-8") as fh:
            for span in quoted_spans(fh.read()):
                check_span(span, root, known, faults, doc)
    check_scripts(root, faults)
    for f in faults:
        print(f)
    print(f"check_docs: {len(docs)} documents, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
