#!/usr/bin/env python3
"""Runs transcript cases: console input (and fixture files) against the exact expected output.

A transcript file holds cases. Each case starts with a line "### name" and has sections, each
starting with a header line and running to the next header:

  <<< input            bytes fed to standard input (each line ends with a newline)
  <<< input noeol      the same, without the newline after the last line
  <<< file NAME        a fixture file written into the case's folder before the run
  <<< args             one line: the command-line arguments (shell words)
  <<< program veil     run veil instead of voral32
  <<< env NAME=VALUE   an environment variable for the run
  >>> stdout           expected standard output
  >>> stderr           expected standard error (empty when not given)
  >>> merged           expected output with standard error sent into the same pipe
  >>> status N         expected exit status (0 when not given)
  >>> file NAME        expected contents of a file the run left behind

Lines of a section are taken literally, except that blank lines at its end are dropped (they
separate cases). "\\" at the very start of a line escapes a line that would otherwise read as a
header, or keeps an empty line at the end. A header may end in "noeol" to drop the final newline.

voral32 runs as a fresh copy in an empty temporary folder, so no start-up script lies beside
it; the folder's path reads as $DIR in the outputs, and its banner (the five lines up to "# Initialize (2) complete.") is checked and removed
from stdout or merged before they are compared, unless the case's name ends in "[banner]".
"""
import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

BANNER_END = b"# Initialize (2) complete.\n"
BANNER_LINES = 5
TIMEOUT = 60


class Case:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.input = b""
        self.files = []
        self.args = []
        self.program = "voral32"
        self.env = {}
        self.stdout = None
        self.stderr = None
        self.merged = None
        self.status = 0
        self.expect_files = []


def parse(path):
    cases = []
    case = None
    section = None
    lines = []

    def close():
        if case is None or section is None:
            return
        kind, arg, noeol = section
        while lines and lines[-1] is None:
            lines.pop()  # blank lines between cases
        text = "".join((line or "") + "\n" for line in lines)
        if noeol and text.endswith("\n"):
            text = text[:-1]
        data = text.encode("latin-1")
        if kind == "<<< input":
            case.input = data
        elif kind == "<<< file":
            case.files.append((arg, data))
        elif kind == "<<< args":
            case.args = shlex.split(text.strip())
        elif kind == ">>> stdout":
            case.stdout = data
        elif kind == ">>> stderr":
            case.stderr = data
        elif kind == ">>> merged":
            case.merged = data
        elif kind == ">>> file":
            case.expect_files.append((arg, data))

    with open(path, encoding="latin-1", newline="") as f:
        raw = f.read().split("\n")
    if raw and raw[-1] == "":
        raw.pop()
    for number, line in enumerate(raw, 1):
        if line.startswith("### "):
            close()
            case = Case(line[4:].strip(), f"{path}:{number}")
            cases.append(case)
            section = None
            lines = []
        elif line.startswith("<<< ") or line.startswith(">>> "):
            close()
            words = line.split()
            head = words[0] + " " + words[1]
            rest = words[2:]
            noeol = bool(rest) and rest[-1] == "noeol"
            if noeol:
                rest = rest[:-1]
            arg = " ".join(rest)
            lines = []
            section = None
            if head == ">>> status":
                case.status = int(arg)
            elif head == "<<< program":
                case.program = arg
            elif head == "<<< env":
                key, _, value = arg.partition("=")
                case.env[key] = value
            else:
                section = (head, arg, noeol)
        elif case is not None and section is not None:
            lines.append(line[1:] if line.startswith("\\") else (line or None))
    close()
    return cases


def strip_banner(out):
    at = out.find(BANNER_END)
    if at < 0 or out[:at].count(b"\n") != BANNER_LINES - 1:
        return None
    return out[at + len(BANNER_END):]


def show(data):
    return data.decode("latin-1")


def run_case(case, binaries):
    folder = tempfile.mkdtemp(prefix="voral-case-")
    try:
        program = os.path.join(folder, case.program)
        shutil.copy2(binaries[case.program], program)
        for name, data in case.files:
            target = os.path.join(folder, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
        env = {k: v for k, v in os.environ.items()
               if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "PATH", "LANG", "LC_"))}
        env["HOME"] = folder
        env.update(case.env)
        merged = case.merged is not None
        proc = subprocess.run([program] + case.args, input=case.input, cwd=folder, env=env,
                              stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT if merged else subprocess.PIPE,
                              timeout=TIMEOUT)
        problems = []
        real = os.path.realpath(folder).encode()
        out = proc.stdout.replace(real, b"$DIR")
        err = proc.stderr.replace(real, b"$DIR") if proc.stderr is not None else None
        if case.program == "voral32" and not case.name.endswith("[banner]"):
            stripped = strip_banner(out)
            if stripped is None:
                problems.append("banner missing:\n" + show(out))
                stripped = out
            out = stripped
        if merged:
            if out != case.merged:
                problems.append(f"merged output differs\n--- expected\n{show(case.merged)}"
                                f"--- actual\n{show(out)}---")
        else:
            if case.stdout is not None and out != case.stdout:
                problems.append(f"stdout differs\n--- expected\n{show(case.stdout)}"
                                f"--- actual\n{show(out)}---")
            expected_err = case.stderr if case.stderr is not None else b""
            if err != expected_err:
                problems.append(f"stderr differs\n--- expected\n{show(expected_err)}"
                                f"--- actual\n{show(err)}---")
        if proc.returncode != case.status:
            problems.append(f"status {proc.returncode}, expected {case.status}")
        for name, data in case.expect_files:
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    actual = f.read()
            except OSError:
                actual = None
            if actual != data:
                problems.append(f"file {name} differs\n--- expected\n{show(data)}--- actual\n"
                                f"{show(actual) if actual is not None else '(missing)'}---")
        return problems
    except subprocess.TimeoutExpired:
        return [f"timed out after {TIMEOUT} s"]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("--veil", required=True)
    parser.add_argument("files", nargs="+")
    parser.add_argument("-k", help="run only cases whose name contains this")
    options = parser.parse_args()
    binaries = {"voral32": os.path.abspath(options.voral), "veil": os.path.abspath(options.veil)}
    passed = failed = 0
    for path in options.files:
        for case in parse(path):
            if options.k and options.k not in case.name:
                continue
            problems = run_case(case, binaries)
            if problems:
                failed += 1
                print(f"FAIL {case.name} ({case.where})")
                for p in problems:
                    print("  " + p.replace("\n", "\n  "))
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
