#!/usr/bin/env python3
"""Writes that fail for want of room: a 64 KiB tmpfs mounted for the test, /dev/full, and a
closed standard output. voral32 must report each failure where the program sees it and never
answer success for it, a failed saveBMP must leave the old picture whole, and veil must end
with status 253 (as it must when its standard output is the file it reads).

Mounting needs root (CI runs as root); elsewhere the tmpfs cases are skipped with a message and
the others still run.
    python3 full_disk_test.py --voral build/voral32 --veil build/veil
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import run_transcripts  # noqa: E402
from gfx_fixtures import bmp  # noqa: E402

TIMEOUT = 120
DISK_SIZE = "64k"


def environment(folder):
    env = {k: v for k, v in os.environ.items()
           if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "PATH", "LANG", "LC_"))}
    env["HOME"] = folder
    return env


def run_voral(binaries, folder, lines):
    """voral32 (a copy, so that no start-up script lies beside it) fed these console lines:
    its output without the banner, its standard error and its status."""
    program = os.path.join(folder, "voral32")
    shutil.copy2(binaries["voral32"], program)
    proc = subprocess.run([program], input="".join(line + "\n" for line in lines).encode(),
                          cwd=folder, env=environment(folder), capture_output=True,
                          timeout=TIMEOUT)
    out = run_transcripts.strip_banner(proc.stdout)
    return (out if out is not None else proc.stdout).decode("latin-1"), \
        proc.stderr.decode("latin-1"), proc.returncode


def run_veil(binaries, folder, args, stdout):
    """veil with its standard output on the given file object, or closed when None."""
    redirect = {"stdout": stdout} if stdout is not None else {"stdout": subprocess.DEVNULL}
    close = [] if stdout is not None else ["sh", "-c", 'exec "$0" "$@" >&-']
    proc = subprocess.run(close + [binaries["veil"]] + args, cwd=folder, env=environment(folder),
                          stderr=subprocess.PIPE, timeout=TIMEOUT, **redirect)
    return proc.stderr.decode("latin-1"), proc.returncode


def expect(problems, what, actual, expected):
    if actual != expected:
        problems.append(f"{what}\n--- expected\n{expected}\n--- actual\n{actual}\n---")


# ---------------------------------------------------------------------------------------------
# Cases on a full disk: each gets a folder holding a fresh 64 KiB tmpfs named "disk".

def printing_to_a_full_disk_is_an_error_and_fclose_does_not_answer_t(binaries, folder, disk):
    out, err, status = run_voral(binaries, folder, [
        '(setq ch (fopen "disk/out.txt" "w"))',
        "(protect (don 3000 (print 'a-line-of-text-to-fill-the-disk ch)))",
        "(protect (fclose ch))",
        "(stream? ch)",
    ])
    problems = []
    expect(problems, "stdout", out, "=> <channel:5>\n=> nil\n=> nil\n=> nil\n=> \n")
    expect(problems, "stderr", err, "ERROR, print: can't write file: <channel:5>\n"
                                    "ERROR, fclose: can't write file: <@:5>\n")
    expect(problems, "status", status, 0)
    return problems


def a_failed_save_keeps_the_old_picture(binaries, folder, disk):
    good = bmp([[(0, 0, 0)] * 40 for _ in range(30)])
    with open(os.path.join(disk, "pic.bmp"), "wb") as f:
        f.write(good)
    os.chmod(os.path.join(disk, "pic.bmp"), 0o640)
    out, err, status = run_voral(binaries, folder, [
        "(resize 300 300)",
        '(protect (saveBMP "disk/pic.bmp"))',
    ])
    problems = []
    expect(problems, "stdout", out, "=> nil\n=> # Saving BMP: disk/pic.bmp ...\nnil\n=> \n")
    expect(problems, "stderr", err, 'ERROR, saveBMP: can\'t save BMP: "disk/pic.bmp"\n')
    with open(os.path.join(disk, "pic.bmp"), "rb") as f:
        expect(problems, "the old picture", f.read() == good, True)
    expect(problems, "files on the disk", sorted(os.listdir(disk)), ["pic.bmp"])
    return problems


def a_save_that_fits_replaces_the_picture_and_keeps_its_permissions(binaries, folder, disk):
    path = os.path.join(disk, "pic.bmp")
    with open(path, "wb") as f:
        f.write(bmp([[(0, 0, 0)] * 40 for _ in range(30)]))
    os.chmod(path, 0o640)
    out, err, status = run_voral(binaries, folder, [
        "(resize 4 2)",
        "(win 0)",
        '(saveBMP "disk/pic.bmp")',
    ])
    problems = []
    expect(problems, "stdout", out, "=> nil\n=> nil\n=> # Saving BMP: disk/pic.bmp ...\n"
                                    "# Saving BMP: disk/pic.bmp ...done.\nnil\n=> \n")
    expect(problems, "stderr", err, "")
    with open(path, "rb") as f:
        expect(problems, "the new picture", f.read(), bmp([[(0, 0, 0)] * 4] * 2))
    expect(problems, "permissions", oct(os.stat(path).st_mode & 0o777), oct(0o640))
    expect(problems, "files on the disk", sorted(os.listdir(disk)), ["pic.bmp"])
    return problems


def veil_onto_a_full_disk_exits_253(binaries, folder, disk):
    with open(os.path.join(folder, "big.v"), "w") as f:
        for i in range(2000):
            f.write(f"(print '(line {i} of a script that is far too long for the disk))\n")
    with open(os.path.join(disk, "big-shipped.v"), "wb") as out:
        err, status = run_veil(binaries, folder, ["e", "big.v"], out)
    problems = []
    expect(problems, "stderr", err, "veil: cannot write standard output: "
                                    "No space left on device\n")
    expect(problems, "status", status, 253)
    return problems


DISK_CASES = [
    printing_to_a_full_disk_is_an_error_and_fclose_does_not_answer_t,
    a_failed_save_keeps_the_old_picture,
    a_save_that_fits_replaces_the_picture_and_keeps_its_permissions,
    veil_onto_a_full_disk_exits_253,
]


# ---------------------------------------------------------------------------------------------
# Cases without a disk of their own.

def veil_onto_dev_full_or_a_closed_stdout_exits_253(binaries, folder):
    with open(os.path.join(folder, "f.v"), "w") as f:
        f.write("abc\n")
    problems = []
    with open("/dev/full", "wb") as full:
        err, status = run_veil(binaries, folder, ["e", "f.v"], full)
    expect(problems, "/dev/full stderr", err, "veil: cannot write standard output: "
                                              "No space left on device\n")
    expect(problems, "/dev/full status", status, 253)
    err, status = run_veil(binaries, folder, ["d", "f.v"], None)
    expect(problems, "closed stdout stderr", err, "veil: cannot write standard output: "
                                                  "Bad file descriptor\n")
    expect(problems, "closed stdout status", status, 253)
    return problems


def veil_onto_its_own_input_exits_253_and_leaves_it_whole(binaries, folder):
    """Standard output appending to the file being read would feed every line written back in
    as input: the file grew until a line was too long to encode, its text scrambled."""
    script = "".join(f"(print '(line {i} of a script longer than a stdio buffer))\n"
                     for i in range(200))
    path = os.path.join(folder, "self.v")
    with open(path, "w") as f:
        f.write(script)
    problems = []
    for mode in ("e", "d"):
        with open(path, "ab") as out:
            err, status = run_veil(binaries, folder, [mode, "self.v"], out)
        expect(problems, f"veil {mode} stderr", err,
               "veil: cannot write standard output: it is the file self.v\n")
        expect(problems, f"veil {mode} status", status, 253)
        with open(path, "rb") as f:
            expect(problems, f"veil {mode} file size", len(f.read()), len(script))
    return problems


PLAIN_CASES = [
    veil_onto_dev_full_or_a_closed_stdout_exits_253,
    veil_onto_its_own_input_exits_253_and_leaves_it_whole,
]


def mount_disk(path):
    """Mounts a small tmpfs at path; the reason when it cannot be done."""
    if os.geteuid() != 0:
        return "mounting a tmpfs needs root"
    proc = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DISK_SIZE}", "tmpfs", path],
                          capture_output=True, timeout=TIMEOUT)
    if proc.returncode != 0:
        return "mount failed: " + proc.stderr.decode("latin-1").strip()
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("--veil", required=True)
    parser.add_argument("-k", help="run only cases whose name contains this")
    options = parser.parse_args()
    binaries = {"voral32": os.path.abspath(options.voral), "veil": os.path.abspath(options.veil)}
    passed = failed = 0

    def report(name, problems):
        nonlocal passed, failed
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            passed += 1

    for case in DISK_CASES + PLAIN_CASES:
        name = case.__name__
        if options.k and options.k not in name:
            continue
        folder = tempfile.mkdtemp(prefix="voral-disk-")
        disk = os.path.join(folder, "disk")
        mounted = False
        try:
            if case in DISK_CASES:
                os.mkdir(disk)
                why = mount_disk(disk)
                if why is not None:
                    print(f"SKIP {name}: {why}")
                    continue
                mounted = True
                report(name, case(binaries, folder, disk))
            else:
                report(name, case(binaries, folder))
        except subprocess.TimeoutExpired:
            report(name, [f"timed out after {TIMEOUT} s"])
        finally:
            if mounted:
                subprocess.run(["umount", disk], timeout=TIMEOUT)
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
