#!/usr/bin/env python3
"""Runs every example of a Markdown document and checks its output exactly.

Three kinds of fenced block are examples; every other block (```sh, plain ```) is prose.

  ```voral            A console session, as it looks at a terminal. A line that begins with a
                      prompt ("=> ", "=1=> " ...) is one line typed after that prompt; every other
                      line is output (results, "==> " echoes, "ERROR, " lines, which come from
                      standard error). Input ends after the last typed line, and the session must
                      then be back at the top-level prompt: the block may show that last "=> "
                      or leave it out. The session runs as one voral32 run in a fresh folder.
  ```voral exit=N     The same, but the last typed line ends the program with status N, so no
                      prompt follows it.
  ```voral fixtures   The same, with the binary sample files that tests/gfx_fixtures.py writes
                      (long.3da, rgb24.bmp ...) in the folder.
  ```voral file NAME  Not run: the file NAME, written into the folder of every later example of
                      the same document.
  ```console          One shell command, "$ " then optional NAME=VALUE words (environment),
                      voral32 or veil, its arguments, and optionally "< FILE" (standard input
                      from one of the files above; empty otherwise). The lines after it are its
                      output, standard error included. voral32's banner is checked when the
                      block shows it and left out of the comparison otherwise (a script run
                      with VORAL_SCRIPT or GATEWAY_INTERFACE set has none). A fence with
                      exit=N expects that status; 0 otherwise.

Each session goes through the transcript runner's run_case, so it sees the same clean folder and
environment as the transcript tests.

With --builtins LIST (program/builtins.def) the document is also checked to be a complete
reference: every builtin of the list is named in exactly one "### " heading, and the kind
written under that heading (*subr*, *lsubr*, *fsubr*, *msubr*) is the list's.
    python3 doc_examples_test.py --voral build/voral32 --veil build/veil [--builtins LIST] FILE.md...
"""
import argparse
import functools
import os
import re
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import run_transcripts  # noqa: E402

PROMPT = re.compile(r"^(=>|=[0-9]+=>)(?: (.*))?$")
BANNER_START = "# VORAL for "


class DocError(Exception):
    """An example that this runner cannot read; reported as a failure of the document."""


def fenced_blocks(path):
    """(line number, info words, lines) of every fenced block of the document."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks = []
    at = 0
    while at < len(lines):
        line = lines[at]
        if line.startswith("```"):
            info = line[3:].split()
            start = at + 1
            at = start
            while at < len(lines) and not lines[at].startswith("```"):
                at += 1
            if at == len(lines):
                raise DocError(f"{path}:{start}: fenced block without its end")
            blocks.append((start, info, lines[start:at]))
        at += 1
    return blocks


def attribute(info, name, default):
    for word in info[1:]:
        key, _, value = word.partition("=")
        if key == name:
            return int(value)
    return default


def encode(text):
    return text.encode("utf-8")


@functools.lru_cache(maxsize=None)
def binary_fixtures():
    """The files that gfx_fixtures.py writes, by name."""
    with tempfile.TemporaryDirectory(prefix="voral-fixtures-") as folder:
        subprocess.run([sys.executable, os.path.join(HERE, "gfx_fixtures.py"), folder], check=True)
        found = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = f.read()
        return found


def session_case(where, info, lines, files):
    """A console session: typed lines in, the terminal's view without them out."""
    case = run_transcripts.Case(where, where)
    exit_status = attribute(info, "exit", None)
    typed = []
    expected = []
    last_prompt = None
    for number, line in enumerate(lines):
        match = PROMPT.match(line)
        if match is None:
            expected.append(line + "\n")
            last_prompt = None
            continue
        prompt = match.group(1) + " "
        text = match.group(2) or ""
        if text == "" and number != len(lines) - 1:
            raise DocError(f"{where}: an empty input line is shown only as the last line")
        expected.append(prompt)
        if text != "":
            typed.append(text)
            last_prompt = None
        else:
            last_prompt = prompt
    if exit_status is None:
        if last_prompt is None:
            expected.append("=> ")
            last_prompt = "=> "
        if last_prompt != "=> ":
            raise DocError(f"{where}: a session must end at the top-level prompt")
        expected.append("\n")  # what end of input prints there
    elif last_prompt is not None:
        raise DocError(f"{where}: a session that ends the program has no prompt after it")
    case.input = encode("".join(t + "\n" for t in typed))
    case.merged = encode("".join(expected))
    case.status = exit_status or 0
    case.files = list(files.items())
    if "fixtures" in info[1:]:
        case.files += list(binary_fixtures().items())
    return case


def console_case(where, info, lines, files):
    """One shell command and its output."""
    if not lines or not lines[0].startswith("$ "):
        raise DocError(f"{where}: a console block begins with a \"$ \" command")
    words = shlex.split(lines[0][2:])
    case = run_transcripts.Case(where, where)
    while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
        key, _, value = words.pop(0).partition("=")
        case.env[key] = value
    if not words or words[0] not in ("voral32", "veil"):
        raise DocError(f"{where}: the command is voral32 or veil")
    case.program = words.pop(0)
    if len(words) >= 2 and words[-2] == "<":
        name = words[-1]
        if name not in files:
            raise DocError(f"{where}: no file block named {name} before this one")
        case.input = files[name]
        words = words[:-2]
    case.args = words
    output = lines[1:]
    # A script run without a console has no banner: its whole output is compared.
    quiet = case.env.get("VORAL_SCRIPT", "") not in ("", "0") or case.env.get("GATEWAY_INTERFACE")
    if case.program == "voral32" and (quiet or (output and output[0].startswith(BANNER_START))):
        case.name += " [banner]"  # the runner keeps the banner for such a case
    case.merged = encode("".join(line + "\n" for line in output))
    case.status = attribute(info, "exit", 0)
    case.files = list(files.items())
    return case


def document_cases(path):
    """Every example of one document, in order, as runner cases."""
    cases = []
    files = {}
    name = os.path.relpath(os.path.abspath(path), os.path.dirname(HERE))  # as from the top folder
    for start, info, lines in fenced_blocks(path):
        if not info:
            continue
        where = f"{name}:{start}"
        if info[0] == "voral" and len(info) >= 3 and info[1] == "file":
            files[info[2]] = encode("".join(line + "\n" for line in lines))
        elif info[0] == "voral":
            cases.append(session_case(where, info, lines, files))
        elif info[0] == "console":
            cases.append(console_case(where, info, lines, files))
    return cases


KIND_WORDS = {"SUBR": "subr", "LSUBR": "lsubr", "FSUBR": "fsubr", "MSUBR": "msubr"}


def registered_builtins(list_path):
    """(name, kind word) of every entry of the builtin list, in order; None when some entry
    line does not read as one."""
    with open(list_path, encoding="utf-8") as f:
        text = f.read()
    entries = re.findall(r'^BUILTIN\(\s*[A-Z]+,\s*"((?:[^"\\]|\\.)*)",\s*([A-Z]+),', text,
                         re.MULTILINE)
    if len(entries) != len(re.findall(r"^BUILTIN\(", text, re.MULTILINE)):
        return None
    return [(name, KIND_WORDS[kind]) for name, kind in entries]


def reference_problems(path, list_path):
    """What keeps the document from being the reference of every registered builtin."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    documented = {}
    for at, line in enumerate(lines):
        if not line.startswith("### "):
            continue
        kind_line = next((x for x in lines[at + 1:] if x.strip()), "")
        kind = re.match(r"^\*([a-z]+)\*", kind_line)
        for name in re.findall(r"`([^`]+)`", line):
            documented.setdefault(name, []).append((at + 1, kind.group(1) if kind else None))
    problems = []
    builtins = registered_builtins(list_path)
    if not builtins:
        problems.append(f"no builtins found in {list_path}, or an entry that does not read")
    for name, kind in builtins or []:
        places = documented.get(name, [])
        if len(places) != 1:
            problems.append(f"{name}: named in {len(places)} headings, expected 1")
        elif places[0][1] != kind:
            problems.append(f"{name} (line {places[0][0]}): kind {places[0][1]}, expected {kind}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("--veil", required=True)
    parser.add_argument("documents", nargs="+")
    parser.add_argument("--builtins", help="builtin list the documents must cover")
    parser.add_argument("-k", help="run only examples whose place (file:line) contains this")
    options = parser.parse_args()
    binaries = {"voral32": os.path.abspath(options.voral), "veil": os.path.abspath(options.veil)}
    passed = failed = 0
    for path in options.documents:
        if options.builtins:
            problems = reference_problems(path, options.builtins)
            if problems:
                failed += 1
                print(f"FAIL {path} as the reference of {options.builtins}")
                for p in problems:
                    print("  " + p)
            else:
                passed += 1
        try:
            cases = document_cases(path)
        except DocError as e:
            failed += 1
            print(f"FAIL {e}")
            continue
        if not cases:
            failed += 1
            print(f"FAIL {path}: no examples found")
        for case in cases:
            if options.k and options.k not in case.where:
                continue
            problems = run_transcripts.run_case(case, binaries)
            if problems:
                failed += 1
                print(f"FAIL {case.where}")
                for p in problems:
                    print("  " + p.replace("\n", "\n  "))
            else:
                passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
