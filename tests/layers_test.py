#!/usr/bin/env python3
"""Checks that the layers point one way: every #include "..." of a source file names a file of
its own layer or of a layer below it.

    core <- io <- lib (and prelude) <- host <- program

The one list of builtins, program/builtins.def, is data that every layer reads: each layer's
header takes its own entries from it, so any layer may include it. The line codec
(io/codec.*) is all that veil links of ours, so it includes nothing else of ours.

Before the tree is checked, the check is run on a small made-up tree with one edge of each
kind, so that a checker that sees nothing cannot pass.

    python3 layers_test.py [--root DIR]
"""
import argparse
import os
import posixpath
import re
import sys

RANKS = {"core": 0, "io": 1, "lib": 2, "prelude": 2, "host": 3, "program": 4}
SHARED_LIST = "program/builtins.def"
CODEC_FILES = {"io/codec.h", "io/codec.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def include_problems(files):
    """Problems of a tree given as {path: text}; paths are relative to the root, with "/"."""
    problems = []
    for path in sorted(files):
        layer = path.split("/")[0]
        if layer not in RANKS:
            continue
        for target in INCLUDE.findall(files[path]):
            if "/" not in target or target.startswith("."):
                target = posixpath.normpath(posixpath.join(posixpath.dirname(path), target))
            target_layer = target.split("/")[0]
            if path in CODEC_FILES and target not in CODEC_FILES:
                problems.append(f"{path}: the codec includes {target}")
            elif target == SHARED_LIST:
                continue
            elif target_layer in RANKS and RANKS[target_layer] > RANKS[layer]:
                problems.append(f"{path}: {layer} includes {target} of {target_layer}, above it")
    return problems


def self_check():
    """The checker itself: each kind of bad edge is found, and the allowed ones pass."""
    tree = {
        "core/eval.cpp": '#include "core/eval.h"\n#include "io/console.h"\n',
        "core/builtins.h": '#include "program/builtins.def"\n',
        "io/reader.cpp": '#include "../host/window.h"\n#include "core/eval.h"\n',
        "io/codec.cpp": '#include "io/codec.h"\n#include "core/object.h"\n',
        "lib/os.cpp": '  #  include "prelude/prelude.h"\n#include "io/channel.h"\n',
        "prelude/prelude.cpp": '#include "host/startup.h"\n',
        "host/startup.cpp": '#include "program/builtins.h"\n#include "prelude/prelude.h"\n',
        "program/main.cpp": '#include "host/startup.h"\n',
        "tests/unit.cpp": '#include "program/builtins.h"\n',
    }
    expected = {
        "core/eval.cpp: core includes io/console.h of io, above it",
        "io/reader.cpp: io includes host/window.h of host, above it",
        "io/codec.cpp: the codec includes core/object.h",
        "prelude/prelude.cpp: prelude includes host/startup.h of host, above it",
        "host/startup.cpp: host includes program/builtins.h of program, above it",
    }
    found = set(include_problems(tree))
    return [f"self-check: expected {p!r}" for p in sorted(expected - found)] + \
           [f"self-check: unexpected {p!r}" for p in sorted(found - expected)]


def read_tree(root):
    files = {}
    for layer in RANKS:
        folder = os.path.join(root, layer)
        for dirpath, _, names in os.walk(folder):
            for name in names:
                if name.endswith((".h", ".cpp", ".def")):
                    full = os.path.join(dirpath, name)
                    with open(full, encoding="utf-8", errors="replace") as f:
                        files[os.path.relpath(full, root).replace(os.sep, "/")] = f.read()
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    options = parser.parse_args()
    problems = self_check()
    files = read_tree(options.root)
    for layer in RANKS:
        if not any(path.startswith(layer + "/") for path in files):
            problems.append(f"no source files found under {layer}/")
    problems += include_problems(files)
    for problem in problems:
        print(problem)
    failing = {problem.split(":")[0] for problem in problems}
    print(f"{len(files) - len(failing & set(files))} passed, {len(failing)} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
