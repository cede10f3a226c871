#!/usr/bin/env python3
"""A question written without a newline is on the screen before the program waits for its
answer, whichever builtin reads the console: the program is fed through a pipe that stays open,
and the answer is sent only once the question has arrived (or the wait has given up on it).
    python3 console_questions_test.py --voral build/voral32
"""
import argparse
import os
import selectors
import shutil
import subprocess
import sys
import tempfile

WAIT = 20  # seconds to wait for the question before calling it lost

# name, the form that asks, its answer, what stdout then shows after the question
CASES = [
    ("read", b'(progn (princ "Q? ") (read))\n', b"abc\n", b"(abc)\n"),
    ("getc", b'(progn (princ "Q? ") (getc stdin))\n', b"x\n", b'"x"\n'),
    ("fgets", b'(progn (princ "Q? ") (fgets stdin))\n', b"an answer\n", b'"an answer"\n'),
    ("readin", b'(progn (princ "Q? ") (readin 2))\n', b"ok\n", b'"ok"\n'),
    ("fgets_question_on_stderr", b'(progn (princ "Q? " stderr) (fgets stdin))\n', b"y\n",
     b'"y"\n'),
]


def read_until(proc, wanted, seconds):
    """Everything proc writes until wanted has arrived, or until seconds pass without it."""
    got = b""
    with selectors.DefaultSelector() as sel:
        sel.register(proc.stdout, selectors.EVENT_READ)
        while wanted not in got:
            if not sel.select(seconds):
                break
            chunk = os.read(proc.stdout.fileno(), 4096)
            if not chunk:
                break
            got += chunk
    return got


def run_case(binary, folder, name, form, answer, after):
    proc = subprocess.Popen([binary], cwd=folder, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        read_until(proc, b"=> ", WAIT)  # the banner and the first prompt
        proc.stdin.write(form)
        proc.stdin.flush()
        shown = read_until(proc, b"Q? ", WAIT)
        proc.stdin.write(answer)
        proc.stdin.close()
        rest = proc.stdout.read()
        proc.wait(timeout=WAIT)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    problems = []
    if b"Q? " not in shown:
        problems.append("the question was not shown before the answer: %r" % shown)
    whole = shown + rest
    if after not in whole or proc.returncode != 0:
        problems.append("status %d, output %r" % (proc.returncode, whole))
    for p in problems:
        print("FAIL %s: %s" % (name, p))
    return not problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="voral-questions-")
    try:
        binary = os.path.join(folder, "voral32")
        shutil.copy(args.voral, binary)
        failed = [c[0] for c in CASES if not run_case(binary, folder, *c)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, %d failed" % (len(CASES) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
