#!/usr/bin/env python3
"""Fails on an include that runs against the folders' direction.

    check_include_direction.py SOURCE_DIR

Reads the table under "## Which folder may include which" in
SOURCE_DIR/docs/development.md (a row a folder of src/: its name, what it
holds, the folders it may include) and checks every #include "folder/..."
in the code under SOURCE_DIR/src against it. Tests, fuzz targets,
perftests and the helpers only tests include (NAME_test_util.h) may include
any folder. Also fails when a folder of src/ has no
row, when a row names a folder that src/ lacks, or when the table runs in a
circle. Prints each fault as FILE:LINE: what is wrong; exits 1 on any.
"""

import os
import re
import sys

HEADING = "## Which folder may include which"
EXEMPT = re.compile(r"_(test|fuzzer|perftest)\.cc$|_test_util\.h$")
CODE = re.compile(r"\.(h|cc|cc\.in)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')
FOLDER_CELL = re.compile(r"`([a-z_]+)/`")


def read_table(doc_path):
    """The table as {folder: set of folders it may include}, and its line numbers."""
    allowed, lines = {}, {}
    in_section = False
    with open(doc_path, encoding="utf-8") as doc:
        for number, line in enumerate(doc, 1):
            if line.startswith("#"):
                in_section = line.strip() == HEADING
                continue
            if not in_section or not line.startswith("|"):
                continue
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            folder = FOLDER_CELL.fullmatch(cells[0])
            if not folder:
                continue  # the header row and its rule
            allowed[folder.group(1)] = set(FOLDER_CELL.findall(cells[-1]))
            lines[folder.group(1)] = number
    return allowed, lines


def circle(allowed):
    """A list of folders that include each other in a circle, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for other in sorted(allowed.get(folder, ())):
            if state.get(other) == "open":
                return path[path.index(other):] + [other]
            if other not in state:
                found = visit(other, path + [other])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in sorted(allowed):
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    doc = os.path.join(root, "docs", "development.md")
    src = os.path.join(root, "src")
    allowed, table_lines = read_table(doc)
    faults = []
    if not allowed:
        faults.append(f"{doc}: no table under '{HEADING}'")
    folders = sorted(name for name in os.listdir(src)
                     if os.path.isdir(os.path.join(src, name)))
    for folder in folders:
        if folder not in allowed:
            faults.append(f"{doc}: src/{folder}/ has no row in the table")
    for folder in sorted(set(allowed) - set(folders)):
        faults.append(f"{doc}:{table_lines[folder]}: src/{folder}/ does not exist")
    for folder, others in sorted(allowed.items()):
        for other in sorted(others - set(allowed)):
            faults.append(f"{doc}:{table_lines[folder]}: {folder}/ may include "
                          f"{other}/, which has no row")
    found = circle(allowed)
    if found:
        faults.append(f"{doc}: the table runs in a circle: " + " -> ".join(found))

    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not CODE.search(name) or EXEMPT.search(name):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as code:
                    for number, line in enumerate(code, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        other = match.group(1)
                        if other == folder or other not in folders:
                            continue
                        if other not in allowed.get(folder, ()):
                            faults.append(
                                f"{os.path.relpath(path, root)}:{number}: {folder}/ may not "
                                f"include {other}/ (docs/development.md, '{HEADING[3:]}')")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
