#!/usr/bin/env python3
"""Runs voral32 with little address space (RLIMIT_AS), so that the heap refuses memory early.

A program whose strings and vectors all become garbage must run to its end: the refusal starts
a collection, which must not need memory of its own, and the storage it frees is used again.

Exits 77 (skipped) for a sanitizer build, whose shadow memory needs far more address space.
"""
import argparse
import resource
import subprocess
import sys

LIMIT = 60000 * 1024  # bytes of address space

PROGRAM = b"""(setq s "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")
(setq s (strconc (strconc s s) (strconc s s)))
(setq s (strconc s s))
(don 200000 (strconc s "x"))
(don 100000 (vector 100))
(print (strlen s))
"""

EXPECTED = b"=> nil\n=> nil\n=> 792\n792\n=> \n"  # the two loops, then print


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    options = parser.parse_args()
    with open(options.voral, "rb") as program:
        if b"__asan_init" in program.read():
            print("skipped: a sanitizer build")
            return 77
    result = subprocess.run([options.voral], input=PROGRAM,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            preexec_fn=limit_memory, timeout=120)
    output = result.stdout.split(b"# Initialize (2) complete.\n", 1)[-1]
    if result.returncode != 0 or not output.endswith(EXPECTED):
        print(f"FAIL strings_and_vectors_that_are_all_garbage: status {result.returncode}, "
              f"output {output[-300:]!r}")
        print("0 passed, 1 failed")
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
