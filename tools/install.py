#!/usr/bin/env python3
"""make install and make uninstall: installs a CMake build and removes exactly what it put.

    install.py install --build BUILD --prefix PREFIX [--destdir DESTDIR] [--record FILE]
    install.py uninstall --build BUILD [--record FILE]

install runs `cmake --install` (DESTDIR, when given, is put in front of PREFIX) and keeps a
record, BUILD/installed.txt unless --record names another file: every file that CMake's install
manifest lists, and every folder that the installation had to make for them. To know those
folders it first installs into a private staging folder and looks which of the places the files
go to do not exist yet. A second install into the same build adds to the record.

uninstall removes the recorded files, then the recorded folders that are empty by then (deepest
first), and the record itself. Nothing else is touched: a folder that was there before the install
stays, and so does anything someone else put into a folder the install made.
"""
import argparse
import os
import subprocess
import sys
import tempfile


def run_install(build, prefix, destdir, quiet):
    """Installs; returns the paths of the installed files, DESTDIR included."""
    env = dict(os.environ)
    env["DESTDIR"] = destdir
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], env=env,
                            stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE if quiet else None,
                            stderr=subprocess.STDOUT if quiet else None)
    if result.returncode != 0:
        if quiet:
            sys.stdout.write(result.stdout.decode(errors="replace"))
        sys.exit(f"install: cmake --install failed with status {result.returncode}")
    with open(os.path.join(build, "install_manifest.txt"), encoding="utf-8") as f:
        listed = [line for line in f.read().split("\n") if line]
    # CMake lists the paths without DESTDIR (some versions with it).
    return [p if destdir and p.startswith(destdir + "/") else destdir + p for p in listed]


def read_record(path):
    files, folders = [], []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f.read().split("\n"):
                kind, _, where = line.partition(" ")
                if kind == "file":
                    files.append(where)
                elif kind == "folder":
                    folders.append(where)
    return files, folders


def install(options):
    if not os.path.isabs(options.prefix):
        sys.exit(f"install: PREFIX must be an absolute path, not {options.prefix!r}")
    destdir = options.destdir.rstrip("/")
    # Where the files will go, from an installation into a staging folder.
    with tempfile.TemporaryDirectory(prefix="voral-stage-") as stage:
        staged = run_install(options.build, options.prefix, stage, quiet=True)
        targets = [destdir + path[len(stage):] for path in staged]
    new_folders = []
    for target in targets:
        folder = os.path.dirname(target)
        while folder not in ("", "/") and not os.path.isdir(folder):
            if folder not in new_folders:
                new_folders.append(folder)
            folder = os.path.dirname(folder)
    installed = run_install(options.build, options.prefix, destdir, quiet=False)
    files, folders = read_record(options.record)
    files += [f for f in installed if f not in files]
    folders += [f for f in new_folders if f not in folders]
    with open(options.record, "w", encoding="utf-8") as f:
        f.write("".join(f"file {p}\n" for p in files))
        f.write("".join(f"folder {p}\n" for p in folders))


def uninstall(options):
    if not os.path.exists(options.record):
        print(f"uninstall: nothing recorded as installed from {options.build}")
        return
    files, folders = read_record(options.record)
    for path in files:
        if os.path.lexists(path):
            print(f"-- Removing: {path}")
            os.remove(path)
        else:
            print(f"-- Already gone: {path}")
    for folder in sorted(folders, key=lambda p: p.count("/"), reverse=True):
        try:
            os.rmdir(folder)
            print(f"-- Removing folder: {folder}")
        except FileNotFoundError:
            pass
        except OSError:
            print(f"-- Keeping folder (not empty): {folder}")
    os.remove(options.record)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("action", choices=["install", "uninstall"])
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--prefix", default="/usr/local")
    parser.add_argument("--destdir", default="")
    parser.add_argument("--record", help="the record of the install (BUILD/installed.txt)")
    options = parser.parse_args()
    if options.record is None:
        options.record = os.path.join(options.build, "installed.txt")
    if options.action == "install":
        install(options)
    else:
        uninstall(options)


if __name__ == "__main__":
    main()
