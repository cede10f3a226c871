#!/usr/bin/env python3
"""The standard streams when they are not what a terminal gives: standard output or error that
cannot be written (/dev/full, a pipe whose reader has gone), and standard input, output or error
closed when the program starts.

A closed standard descriptor must never be taken by a file the program opens: results, prompts
and error lines would land in the user's file, or the console would read the script's bytes.
Output that could not be written makes the exit status 2, with one line on standard error.
    python3 standard_streams_test.py --voral build/voral32
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 60
BANNER_END = b"# Initialize (2) complete.\n"
LOST = b"voral32: can't write output\n"
PADDING = b"; a comment line that makes the script longer than an input buffer\n" * 200


def closing(fd):
    return lambda: os.close(fd)


# Standard output given as a pipe whose reading end is closed before the program starts.
BROKEN_PIPE = "broken pipe"

# name, files, arguments, input, how the standard streams are set up (stdin, stdout, stderr,
# a descriptor to close, environment variables), and what is expected: status, stdout after the banner (None: not
# checked), stderr, files.
CASES = [
    ("stdout_on_a_full_device_ends_with_status_2",
     {}, [], b"(print 'result)\n", {"stdout": "/dev/full"},
     2, None, LOST, {}),
    ("error_lines_lost_on_a_full_stderr_end_with_status_2",
     {}, [], b"(car 1)\n", {"stderr": "/dev/full"},
     2, b"=> =1=> \n[VORAL top level]\n=> \n", None, {}),
    ("closed_stdout_is_not_taken_by_a_file",
     {}, [], b"(setq ch (fopen \"mine.txt\" \"w\"))\n(print 'mine ch)\n(fclose ch)\n"
             b"(print 'result)\n(car 1)\n", {"close": 1},
     2, None, b"ERROR, car: list expected: 1\n" + LOST, {"mine.txt": b"mine\n"}),
    ("closed_stderr_is_not_taken_by_a_file",
     {}, [], b"(setq ch (fopen \"mine.txt\" \"w\"))\n(print 'mine ch)\n(car 1)\n(fclose ch)\n",
     {"close": 2},
     0, None, None, {"mine.txt": b"mine\n"}),
    # The reader of the output has gone: the program ends at its first print, as a broken pipe
    # ends it, but writes out the file it has open and says that output was lost. A quiet script
    # run, so that no banner meets the broken pipe before the file is opened.
    ("closed_pipe_on_stdout_ends_the_program_and_keeps_open_files",
     {"s.v": b"(setq ch (fopen \"mine.txt\" \"w\"))\n(princ \"kept\" ch)\n"
             b"(don 3 (print 'result))\n(princ \"never\" ch)\n"},
     ["s.v"], None, {"stdout": BROKEN_PIPE, "env": {"VORAL_SCRIPT": "1"}},
     2, b"", LOST, {"mine.txt": b"kept"}),
    # The script is longer than a file's input buffer, so that a console reading the script's
    # descriptor would find the rest of it there.
    ("closed_stdin_does_not_make_the_console_read_the_script",
     {"s.v": b"(print (read))\n" + PADDING + b"(print 'after)\n"}, ["s.v"], None, {"close": 0},
     0, b"# Loading s.v\neof\n# load: eof\nafter\n# load: after\n# Loading done.\n=> \n", b"",
     {}),
]


def run_case(binary, case):
    name, files, args, stdin_text, streams, status, stdout, stderr, expect_files = case
    folder = tempfile.mkdtemp(prefix="voral-streams-")
    try:
        program = os.path.join(folder, "voral32")
        shutil.copy2(binary, program)
        for file_name, data in files.items():
            with open(os.path.join(folder, file_name), "wb") as f:
                f.write(data)
        env = {k: v for k, v in os.environ.items()
               if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "TSAN_", "PATH", "LANG", "LC_"))}
        env["HOME"] = folder
        env.update(streams.get("env", {}))
        out_path = os.path.join(folder, "stdout.txt")
        err_path = os.path.join(folder, "stderr.txt")
        with open(out_path, "wb") as out_file, open(err_path, "wb") as err_file, \
                open(os.devnull, "rb") as no_input:
            stdout_target = out_file
            if streams.get("stdout") == BROKEN_PIPE:
                reading_end, writing_end = os.pipe()
                os.close(reading_end)
                stdout_target = os.fdopen(writing_end, "wb")
            elif streams.get("stdout"):
                stdout_target = open(streams["stdout"], "wb")
            stderr_target = open(streams["stderr"], "wb") if streams.get("stderr") else err_file
            try:
                proc = subprocess.Popen(
                    [program] + args, cwd=folder, env=env,
                    stdin=subprocess.PIPE if stdin_text is not None else no_input,
                    stdout=stdout_target, stderr=stderr_target,
                    preexec_fn=closing(streams["close"]) if "close" in streams else None)
                if stdin_text is not None:
                    try:
                        proc.stdin.write(stdin_text)
                        proc.stdin.close()
                    except BrokenPipeError:
                        pass
                code = proc.wait(timeout=TIMEOUT)
            finally:
                if stdout_target is not out_file:
                    stdout_target.close()
                if stderr_target is not err_file:
                    stderr_target.close()
        problems = []
        if code != status:
            problems.append(f"status {code}, expected {status}")
        with open(out_path, "rb") as f:
            out = f.read()
        if stdout is not None:
            at = out.find(BANNER_END)
            shown = out[at + len(BANNER_END):] if at >= 0 else out
            if shown != stdout:
                problems.append(f"stdout {shown!r}, expected {stdout!r}")
        with open(err_path, "rb") as f:
            err = f.read()
        if stderr is not None and err != stderr:
            problems.append(f"stderr {err!r}, expected {stderr!r}")
        for file_name, data in expect_files.items():
            with open(os.path.join(folder, file_name), "rb") as f:
                actual = f.read()
            if actual != data:
                problems.append(f"{file_name} holds {actual!r}, expected {data!r}")
        return problems
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return [f"timed out after {TIMEOUT} s"]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    options = parser.parse_args()
    binary = os.path.abspath(options.voral)
    passed = failed = 0
    for case in CASES:
        problems = run_case(binary, case)
        if problems:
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
