#!/usr/bin/env python3
"""Checks the slots of the host-called classes under Microsoft's C++ ABI.

clang, targeting x86_64-pc-windows-msvc, lays out the virtual function tables
of msvc_layout.cpp (with the mingw-w64 standard library headers standing in
for Microsoft's, which this machine lacks) and dumps them. Two checks:

1. every operation of msvc_slots.txt sits in its slot there (the destructor
   is one entry, at slot 0);
2. every class's table holds the same operations in the same order as GCC's
   table of the same class (g++ -fdump-lang-class), GCC's two destructor
   entries counting as one: a build with Microsoft's compiler calls through
   the same slots as this build, shifted by one after the destructor.

  check_msvc_slots.py CLANG MINGW_GXX TRANSLATION_UNIT SLOT_TABLE WORK_DIR -I... ...
"""
import os
import re
import subprocess
import sys


def search_dirs(gxx):
    """The mingw compiler's own include directories, without its compiler
    headers (clang brings its own)."""
    run = subprocess.run([gxx, "-xc++", "-E", "-v", "/dev/null"], capture_output=True, text=True)
    dirs, inside = [], False
    for line in run.stderr.splitlines():
        if line.startswith("#include <...> search starts here"):
            inside = True
        elif line.startswith("End of search list"):
            break
        elif inside:
            path = os.path.normpath(line.strip())
            if "/lib/gcc/" in path and "/c++" not in path:
                continue
            dirs.append(path)
    return dirs


def name_of(signature):
    if "[scalar deleting]" in signature or "::~" in signature:
        return "~"
    found = re.findall(r"::(~?\w+)\(", signature)
    return found[-1] if found else None


def msvc_tables(text):
    """{class: [[operation, ...] per vftable]} from clang's dump."""
    tables = {}
    for block in re.finditer(r"^VFTable for (.+?) \((\d+) entries\)\.\n((?:.*\n)*?)\n", text, re.M):
        path = re.findall(r"'([^']+)'", block.group(1))
        entries = []
        for line in block.group(3).splitlines():
            m = re.match(r"\s*(\d+) \| (.*)", line)
            if not m or m.group(2).endswith(" RTTI"):
                continue
            entries.append(name_of(m.group(2)))
        tables.setdefault(path[-1], []).append(entries)
    return tables


def gcc_primary_tables(text):
    """{class: [operation, ...]} of each class's primary vtable from GCC's dump."""
    tables = {}
    for block in re.finditer(r"^Vtable for (\S+)\n\S+: \d+ entries\n((?:\d+ .*\n)*)", text, re.M):
        entries, started = [], False
        for line in block.group(2).splitlines():
            value = line.split(None, 1)[1]
            if "_ZTI" in value:
                if started:
                    break  # a secondary table begins
                started = True
                continue
            if not started:
                continue
            if re.match(r"\(int \(\*\)\(\.\.\.\)\)-?\d+$", value):
                break
            m = re.search(r"\)\)(?:&\s*)?(.*)$", value)
            name = m.group(1).split("::")[-1] if m else value
            if name.startswith("~"):
                name = "~"
                if entries and entries[-1] == "~":
                    continue  # the deleting destructor, GCC's second entry
            entries.append(name)
        tables[block.group(1)] = entries
    return tables


def main():
    clang, gxx, unit, slot_table, work = sys.argv[1:6]
    includes = sys.argv[6:]
    system = []
    for d in search_dirs(gxx):
        system += ["-isystem", d]
    # The mingw headers read as Microsoft's: gnu extensions on (its standard
    # library needs __int128), the universal C run-time's declarations.
    msvc = [clang, "--target=x86_64-pc-windows-msvc", "-std=gnu++20", "-fgnuc-version=12",
            "-D_UCRT", "-nostdinc++", *system, *includes, "-Xclang", "-fdump-vtable-layouts",
            "-emit-llvm", "-S", "-o", "/dev/null", unit]
    run = subprocess.run(msvc, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("clang for the MSVC target failed:\n" + run.stderr[-4000:] + run.stdout[-2000:])
    ms = msvc_tables(run.stdout)

    dump = f"{work}/gcc-classes.txt"
    run = subprocess.run([gxx, "-std=c++20", "-fsyntax-only", f"-fdump-lang-class={dump}",
                          *includes, unit], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("g++ failed:\n" + run.stderr[-4000:])
    with open(dump, encoding="utf-8", errors="replace") as f:
        gcc = gcc_primary_tables(f.read())

    failures = []
    wanted = []
    with open(slot_table, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            cls, slot, op = line.split()
            wanted.append((cls, int(slot), op))
    classes = sorted({cls for cls, _, _ in wanted})
    for cls, slot, op in wanted:
        tables = ms.get(cls)
        if not tables:
            failures.append(f"{cls}: clang laid out no table")
            continue
        if not any(slot < len(t) and t[slot] == op for t in tables):
            where = [i for t in tables for i, name in enumerate(t) if name == op]
            failures.append(f"{cls}::{op} is not in slot {slot} under the MSVC ABI (slots {where})")
    for cls in classes:
        if cls not in gcc or cls not in ms:
            failures.append(f"{cls}: no table from {'g++' if cls not in gcc else 'clang'}")
            continue
        if not any(t == gcc[cls] for t in ms[cls]):
            ms_first = ms[cls][0]
            for i, (a, b) in enumerate(zip(gcc[cls], ms_first)):
                if a != b:
                    failures.append(f"{cls}: slot {i} holds {b} under the MSVC ABI, {a} under GCC's")
                    break
            else:
                failures.append(f"{cls}: {len(ms_first)} slots under the MSVC ABI, "
                                f"{len(gcc[cls])} under GCC's")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(wanted)} slots of {len(classes)} classes as expected under the MSVC ABI")


if __name__ == "__main__":
    main()
