#!/usr/bin/env python3
"""Runs voral32 under tight resource limits, so that what it holds runs out early.

Little address space (RLIMIT_AS): a program whose strings and vectors all become garbage must
run to its end: the refusal starts a collection, which must not need memory of its own, and the
storage it frees is used again. Skipped for a sanitizer build, whose shadow memory needs far
more address space.

Few file descriptors (RLIMIT_NOFILE): a program that drops the channels it opens, instead of
closing them, must run to its end: an open that finds no descriptor left starts a collection,
which closes the channels nothing reaches (writing out what an output channel still holds).
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

MEMORY_LIMIT = 60000 * 1024  # bytes of address space
LARGE_MEMORY_LIMIT = 1 << 30  # bytes of address space: a dozen of the vectors below, not twenty
FILE_LIMIT = 64  # descriptors

GARBAGE_PROGRAM = b"""(setq s "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")
(setq s (strconc (strconc s s) (strconc s s)))
(setq s (strconc s s))
(don 200000 (strconc s "x"))
(don 100000 (vector 100))
(print (strlen s))
"""

# Large vectors dropped while few cells are made: their arrays must be given back long before the
# address space runs out, for a refusal would stop the blocks growing where they stand, and the
# long list after them would find the cells exhausted.
LARGE_GARBAGE_PROGRAM = b"""(don 20 (vector 10000000))
(setq l nil)
(don 300000 (setq l (cons 1 l)))
(print (length l))
"""

CHANNELS_PROGRAM = b"""(setq o (fopen "dropped.txt" "w"))
(princ "kept" o)
(setq o nil)
(don 500 (read (fopen "data.txt" "r")))
(print (read (fopen "data.txt" "r")))
"""


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def limit_large_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LARGE_MEMORY_LIMIT, LARGE_MEMORY_LIMIT))


def limit_files():
    resource.setrlimit(resource.RLIMIT_NOFILE, (FILE_LIMIT, FILE_LIMIT))


# name, the limit, program, files, the end of the expected output, the files expected after the
# run, whether a sanitizer build runs it.
CASES = [
    ("strings_and_vectors_that_are_all_garbage", limit_memory, GARBAGE_PROGRAM, {},
     b"=> nil\n=> nil\n=> 792\n792\n=> \n", {}, False),  # the two loops, then print
    ("large_vectors_dropped_among_few_cells_are_given_back_in_time", limit_large_memory,
     LARGE_GARBAGE_PROGRAM, {}, b"=> 300000\n300000\n=> \n", {}, False),
    ("dropped_channels_are_closed_when_descriptors_run_out", limit_files, CHANNELS_PROGRAM,
     {"data.txt": b"(a b)\n"}, b"=> nil\n=> (a b)\n(a b)\n=> \n", {"dropped.txt": b"kept\n"},
     True),
]


def run_case(binary, sanitized, case):
    name, limit, program, files, expected, expect_files, under_sanitizer = case
    if sanitized and not under_sanitizer:
        return None
    folder = tempfile.mkdtemp(prefix="voral-limits-")
    try:
        for file_name, data in files.items():
            with open(os.path.join(folder, file_name), "wb") as f:
                f.write(data)
        result = subprocess.run([binary], input=program, cwd=folder,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                preexec_fn=limit, timeout=120)
        output = result.stdout.split(b"# Initialize (2) complete.\n", 1)[-1]
        problems = []
        if result.returncode != 0 or not output.endswith(expected):
            problems.append(f"status {result.returncode}, output {output[-300:]!r}")
        for file_name, data in expect_files.items():
            with open(os.path.join(folder, file_name), "rb") as f:
                actual = f.read()
            if actual != data:
                problems.append(f"{file_name} holds {actual!r}, expected {data!r}")
        return problems
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    options = parser.parse_args()
    binary = os.path.abspath(options.voral)
    with open(binary, "rb") as program:
        sanitized = b"__asan_init" in program.read()
    passed = failed = 0
    for case in CASES:
        problems = run_case(binary, sanitized, case)
        if problems is None:
            print(f"skipped {case[0]}: a sanitizer build")
        elif problems:
            failed += 1
            print(f"FAIL {case[0]}")
            for p in problems:
                print("  " + p)
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
