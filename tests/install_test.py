#!/usr/bin/env python3
"""Installs a build into a temporary folder the way `make install DESTDIR=...` does
(tools/install.py, with a record of its own) and checks what arrives: the two programs, which run
from their new place, and the three manual pages, which must render without a warning, have their
sections and be found by man(1). Then `make uninstall`'s part must leave the folder as empty as
it was.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLER = os.path.join(os.path.dirname(HERE), "tools", "install.py")
PREFIX = "/usr/local"
EXPECTED = {
    "bin/voral32",
    "bin/veil",
    "share/man/man1/voral32.1",
    "share/man/man1/veil.1",
    "share/man/man7/voral-builtins.7",
}
SECTIONS = {
    "voral32.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMAND LINE", "START-UP", "THE CONSOLE",
                  "LIMITS", "ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"],
    "veil.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS"],
    "voral-builtins.7": ["NAME", "DESCRIPTION", "READING AN ENTRY", "EVALUATION AND THE TOP LEVEL",
                         "LISTS", "THE START-UP LIBRARY", "SEE ALSO"],
}


class Failure(Exception):
    pass


def installed_files(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def check_programs(bin_dir, work):
    for name in ("voral32", "veil"):
        if not os.access(os.path.join(bin_dir, name), os.X_OK):
            raise Failure(f"{name} is not executable")
    run = subprocess.run([os.path.join(bin_dir, "voral32")], input=b"(+ 1 2)\n",
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=work, timeout=60)
    if run.returncode != 0 or not run.stdout.endswith(b"=> 3\n=> \n"):
        raise Failure(f"the installed voral32 gave status {run.returncode}: {run.stdout!r}")
    plain = os.path.join(work, "plain.v")
    with open(plain, "w") as f:
        f.write("abc\n")
    run = subprocess.run([os.path.join(bin_dir, "veil"), "e", plain], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, timeout=60)
    if run.returncode != 0 or run.stdout != b"!626163\n":
        raise Failure(f"the installed veil gave status {run.returncode}: {run.stdout!r}")


def check_page(path):
    text = open(path, encoding="utf-8").read()
    headings = [line[4:].strip().strip('"') for line in text.splitlines()
                if line.startswith(".SH ")]
    missing = [s for s in SECTIONS[os.path.basename(path)] if s not in headings]
    if missing:
        raise Failure(f"{os.path.basename(path)} lacks the sections {missing}")
    if shutil.which("groff") is None:
        return  # the text is there; rendering is checked where groff is installed
    run = subprocess.run(["groff", "-t", "-man", "-Tutf8", "-ww", "-z", path],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=60)
    if run.returncode != 0 or run.stderr:
        raise Failure(f"{os.path.basename(path)} renders with warnings:\n"
                      f"{run.stderr.decode(errors='replace')}")


def man(*args, manpath):
    """What man(1) shows, as plain text."""
    env = dict(os.environ, MANPATH=manpath, MANPAGER="cat", PAGER="cat", MANWIDTH="80",
               MAN_KEEP_FORMATTING="", LANG="C.UTF-8")
    run = subprocess.run(["man", *args], env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if run.returncode != 0:
        raise Failure(f"man {' '.join(args)} gave status {run.returncode}: "
                      f"{run.stderr.decode(errors='replace')}")
    text = run.stdout.decode(errors="replace")
    while "\b" in text:  # overstriking, where a man ignores MAN_KEEP_FORMATTING
        at = text.index("\b")
        text = text[:at - 1] + text[at + 1:]
    return text


def check_man(prefix):
    """The reference is found by name and by path, and the interpreter's page points to it."""
    if shutil.which("man") is None:
        return
    manpath = os.path.join(prefix, "share", "man")
    page = os.path.join(manpath, "man7", "voral-builtins.7")
    for text in (man("voral-builtins", manpath=manpath), man("-l", page, manpath=manpath)):
        if "voral-builtins - the builtins of VORAL" not in text or "(car list)" not in text:
            raise Failure(f"man voral-builtins shows:\n{text[:600]}")
    see_also = man("voral32", manpath=manpath).split("SEE ALSO")[-1]
    if "voral-builtins(7)" not in see_also:
        raise Failure(f"the SEE ALSO of voral32(1) does not name voral-builtins(7):{see_also}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the CMake build folder")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        os.mkdir(root)
        record = os.path.join(work, "installed.txt")

        def installer(*args):
            run = subprocess.run([sys.executable, INSTALLER, *args, "--build", options.build,
                                  "--record", record], stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            if run.returncode != 0:
                raise Failure(f"{args[0]} failed:\n{run.stdout.decode(errors='replace')}")

        try:
            installer("install", "--prefix", PREFIX, "--destdir", root)
            files = installed_files(os.path.join(root, PREFIX.lstrip("/")))
            if installed_files(root) != {os.path.join(PREFIX.lstrip("/"), f) for f in files}:
                raise Failure("files were installed outside the prefix")
            if files != EXPECTED:
                raise Failure(f"installed {sorted(files)}, expected {sorted(EXPECTED)}")
            prefix = os.path.join(root, PREFIX.lstrip("/"))
            check_programs(os.path.join(prefix, "bin"), work)
            for page in EXPECTED:
                if "/man/" in page:
                    check_page(os.path.join(prefix, page))
            check_man(prefix)
            installer("uninstall")
            left = [os.path.relpath(os.path.join(folder, name), root)
                    for folder, folders, names in os.walk(root) for name in folders + names]
            if left or os.path.exists(record):
                raise Failure(f"uninstall left {sorted(left)} behind")
        except Failure as problem:
            print(f"FAIL install: {problem}")
            print("0 passed, 1 failed")
            return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
