#!/usr/bin/env python3
"""Installs a build into a temporary folder the way `make install DESTDIR=...` does (cmake
--install with DESTDIR) and checks what arrives: the two programs, which run from their new place,
and the two manual pages, which must render without a warning and have their sections.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

PREFIX = "/usr/local"
EXPECTED = {
    "bin/voral32",
    "bin/veil",
    "share/man/man1/voral32.1",
    "share/man/man1/veil.1",
}
SECTIONS = {
    "voral32.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMAND LINE", "START-UP", "THE CONSOLE",
                  "ENVIRONMENT", "FILES", "EXIT STATUS"],
    "veil.1": ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS"],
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
    run = subprocess.run([os.path.join(bin_dir, "veil"), "e", plain], stdout=subprocess.PIPE,
                         timeout=60)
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
    run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", path], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60)
    if run.returncode != 0 or run.stderr:
        raise Failure(f"{os.path.basename(path)} renders with warnings:\n"
                      f"{run.stderr.decode(errors='replace')}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the CMake build folder")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        root = os.path.join(work, "root")
        env = dict(os.environ)
        env["DESTDIR"] = root
        run = subprocess.run(["cmake", "--install", options.build, "--prefix", PREFIX], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
        try:
            if run.returncode != 0:
                raise Failure(f"cmake --install failed:\n{run.stdout.decode(errors='replace')}")
            files = installed_files(os.path.join(root, PREFIX.lstrip("/")))
            if installed_files(root) != {os.path.join(PREFIX.lstrip("/"), f) for f in files}:
                raise Failure("files were installed outside the prefix")
            if files != EXPECTED:
                raise Failure(f"installed {sorted(files)}, expected {sorted(EXPECTED)}")
            prefix = os.path.join(root, PREFIX.lstrip("/"))
            check_programs(os.path.join(prefix, "bin"), work)
            for page in ("voral32.1", "veil.1"):
                check_page(os.path.join(prefix, "share", "man", "man1", page))
        except Failure as problem:
            print(f"FAIL install: {problem}")
            print("0 passed, 1 failed")
            return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
