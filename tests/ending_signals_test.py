#!/usr/bin/env python3
"""Signals that end voral32: SIGTERM, SIGHUP, and SIGINT when standard input is not a terminal.
However busy the program is (waiting for console input, evaluating, pausing in wait, loading a
script), the end is the orderly one: the text still pending in an open file is written out and
nothing read after the signal is evaluated; then the process dies of the signal itself. A signal
that was ignored when the program started stays ignored.
    python3 ending_signals_test.py --voral build/voral32
"""
import argparse
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

TIMEOUT = 60

# Opens a file and leaves a text in its channel, without a newline, so that only the end of the
# process can write it out.
OPEN = b'(setq ch (fopen "out.txt" "w"))\n(princ "kept" ch)\n'
# Evaluated only when the signal was not taken.
LATE = b'(princ "-late" ch)\n'
BUSY_LOOP = b"(progn (print 'busy) (while t 1))\n"
# a and b: two equal trees of 60 levels, each level the same list twice.
SHARED = (b"(setq a (list 1) b (list 1) i 0)\n"
          b"(while (< i 60) (setq a (list a a) b (list b b) i (1+ i)))\n")

# name, signal (or signals, sent one after the other), files, arguments, environment, input
# before the signal, the output that shows the program is where the signal is meant to meet it,
# input after the signal, a signal ignored from the start, and what is expected: the status
# (negative: the signal that ended the process) and the text of out.txt.
CASES = [
    ("term_at_the_prompt", signal.SIGTERM, {}, [], {},
     OPEN + b"(print 'ready)\n", b"ready\n=> ", LATE, None, -signal.SIGTERM, "kept"),
    ("hangup_at_the_prompt", signal.SIGHUP, {}, [], {},
     OPEN + b"(print 'ready)\n", b"ready\n=> ", LATE, None, -signal.SIGHUP, "kept"),
    ("interrupt_from_a_pipe_at_the_prompt", signal.SIGINT, {}, [], {},
     OPEN + b"(print 'ready)\n", b"ready\n=> ", LATE, None, -signal.SIGINT, "kept"),
    ("term_in_the_break_loop", signal.SIGTERM, {}, [], {},
     OPEN + b"(car 'ready)\n", b"=1=> ", LATE, None, -signal.SIGTERM, "kept"),
    ("term_in_run_mode", signal.SIGTERM, {}, [], {},
     OPEN + b"(run)\n" + LATE, b"# Entering run mode...\n", b"", None, -signal.SIGTERM,
     "kept"),
    # Lines already sent stay unread: the evaluation ends at its next step.
    ("term_while_evaluating", signal.SIGTERM, {}, [], {},
     OPEN + BUSY_LOOP + LATE, b"busy\n", b"", None, -signal.SIGTERM, "kept"),
    ("interrupt_from_a_pipe_while_evaluating", signal.SIGINT, {}, [], {},
     OPEN + BUSY_LOOP + LATE, b"busy\n", b"", None, -signal.SIGINT, "kept"),
    ("term_during_a_wait", signal.SIGTERM, {}, [], {},
     OPEN + b"(progn (print 'busy) (wait 1000))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # A file name given as None is a FIFO, whose open waits for a writer.
    ("term_while_opening_a_fifo", signal.SIGTERM, {"fifo": None}, [], {},
     OPEN + b"(progn (print 'busy) (fopen \"fifo\" \"r\"))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # Every open of a file waits for a FIFO's writer in the same way: a start-up script's, a
    # model's and an image's.
    ("term_while_opening_a_fifo_start_up_script", signal.SIGTERM, {"init.v": None}, [], {},
     b"", b"# Initialize (2) complete.\n", b"", None, -signal.SIGTERM, None),
] + [
    (f"term_while_opening_a_fifo_{what}", signal.SIGTERM, {name: None}, [], {},
     OPEN + b"(progn (print 'busy) " + form + b")\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept")
    for what, name, form in [
        ("model", "m.3da", b'(load3da "m.3da")'),
        ("image", "p.bmp", b'(load "p.bmp")'),
    ]
] + [
    # Opened for reading and writing, the FIFO has a writer at once, which never writes.
    ("term_while_reading_a_fifo", signal.SIGTERM, {"fifo": None}, [], {},
     OPEN + b"(progn (setq f (fopen \"fifo\" \"r+\")) (print 'busy) (read f))\n" + LATE,
     b"busy\n", b"", None, -signal.SIGTERM, "kept"),
] + [
    # Waits outside the console: a command run through the shell, the files of pictures and
    # models opened on a FIFO without a writer or a reader.
    (f"term_while_{what}", signal.SIGTERM, {"fifo.bmp": None}, [], {},
     OPEN + b"(progn (print 'busy) " + form + b")\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept")
    for what, form in [
        ("a_command_runs", b'(system "sleep 60")'),
        ("saving_a_picture_to_a_fifo", b'(saveBMP "fifo.bmp")'),
        ("loading_a_picture_from_a_fifo", b'(load "fifo.bmp")'),
        ("loading_a_model_from_a_fifo", b'(load3da "fifo.bmp")'),
        # The program holds both ends of the FIFO, and reads and writes none.
        ("reading_a_model_from_a_fifo",
         b'(progn (fopen "fifo.bmp" "r+") (load3da "fifo.bmp"))'),
        ("writing_a_picture_to_a_fifo",
         b'(progn (fopen "fifo.bmp" "r+") (saveBMP "fifo.bmp"))'),
    ]
] + [
    ("term_in_a_script_run_without_a_console", signal.SIGTERM,
     {"s.v": OPEN + BUSY_LOOP + LATE}, ["s.v"], {"VORAL_SCRIPT": "1"},
     b"", b"busy\n", b"", None, -signal.SIGTERM, "kept"),
    ("term_in_a_nested_load", signal.SIGTERM,
     {"s.v": OPEN + b"(load \"inner.v\")\n" + LATE, "inner.v": BUSY_LOOP}, ["s.v"], {},
     b"", b"busy\n", b"", None, -signal.SIGTERM, "kept"),
    # Walks over a structure that shares its parts (2^60 paths here) take the end as well.
    ("term_while_comparing_shared_structures", signal.SIGTERM, {}, [], {},
     OPEN + SHARED + b"(progn (print 'busy) (equal a b))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    ("term_while_substituting_in_a_shared_structure", signal.SIGTERM, {}, [], {},
     OPEN + SHARED + b"(progn (print 'busy) (nsubst 2 3 a))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    ("term_while_printing_a_shared_structure", signal.SIGTERM, {}, [], {},
     OPEN + SHARED + b'(setq sink (fopen "/dev/null" "w"))\n'
     b"(progn (print 'busy) (print a sink))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    ("term_while_pretty_printing_a_shared_structure", signal.SIGTERM, {}, [], {},
     OPEN + SHARED + b'(setq sink (fopen "/dev/null" "w"))\n'
     b"(progn (print 'busy) (pp a sink))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # The wait for a shell command ends, and the command (here the shell has become it) is given
    # the signal too: it does not outlive the program, holding its output open.
    ("term_while_a_shell_command_runs", signal.SIGTERM, {}, [], {},
     OPEN + b"(progn (print 'busy) (system \"exec sleep 100\"))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # So does the wait for the file chooser (a stand-in here, never closed).
    ("term_while_the_file_chooser_is_open", signal.SIGTERM,
     {"zenity": b"#!/bin/sh\nexec /bin/sleep 100\n"}, [], {"PATH": ".", "DISPLAY": ":99"},
     OPEN + b"(progn (print 'busy) (dialogFileOpen \"v\"))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # A count near the fixnum range round a circular list, which takes seconds, takes the end
    # on the way.
    ("term_while_counting_round_a_circular_list", signal.SIGTERM, {}, [], {},
     OPEN + b"(setq c (list 1 2))\n(progn (rplacd (cdr c) c) nil)\n"
     b"(progn (print 'busy) (nthcdr 2147483647 c))\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept"),
    # Loops through code made circular that holds atoms alone (a body, cond's clauses, prog's
    # labels) enter no form, and take the end all the same.
] + [
    (f"term_in_a_circular_{what}", signal.SIGTERM, {}, [], {},
     OPEN + setup + b"(progn (print 'busy) " + form + b")\n" + LATE, b"busy\n", b"", None,
     -signal.SIGTERM, "kept")
    for what, setup, form in [
        ("body_of_atoms", b"(setq c (list 1 2))\n(progn (rplacd (cdr c) c) nil)\n",
         b"(eval (cons 'progn c))"),
        ("list_of_nil_clauses", b"(setq c (list nil))\n(progn (rplacd c c) nil)\n",
         b"(eval (cons 'cond c))"),
        ("list_of_labels", b"(setq c (list 'a 'b))\n(progn (rplacd (cdr c) c) nil)\n",
         b"(eval (cons 'prog (cons nil c)))"),
    ]
] + [
    # Started with SIGHUP ignored (nohup): it changes nothing, and the run goes on.
    ("an_ignored_hangup_stays_ignored", signal.SIGHUP, {}, [], {},
     OPEN + b"(print 'ready)\n", b"ready\n=> ", LATE + b"(exit 3)\n", signal.SIGHUP,
     3, "kept-late"),
]


def read_until(proc, marker, deadline):
    seen = b""
    while marker not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([proc.stdout], [], [], left)[0]:
            return seen, False
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            return seen, False
        seen += chunk
    return seen, True


def run_case(binary, case):
    (name, number, files, args, env_extra, before, marker, after, ignored, status,
     kept) = case
    folder = tempfile.mkdtemp(prefix="voral-signals-")
    try:
        program = os.path.join(folder, "voral32")
        shutil.copy2(binary, program)
        for file_name, text in files.items():
            if text is None:
                os.mkfifo(os.path.join(folder, file_name))
                continue
            with open(os.path.join(folder, file_name), "wb") as f:
                f.write(text)
            if text.startswith(b"#!"):
                os.chmod(os.path.join(folder, file_name), 0o755)
        env = {k: v for k, v in os.environ.items()
               if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "PATH", "LANG", "LC_"))}
        env.update(HOME=folder, **env_extra)

        def ignore():
            if ignored is not None:
                signal.signal(ignored, signal.SIG_IGN)

        proc = subprocess.Popen([program] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=folder, env=env, preexec_fn=ignore)
        proc.stdin.write(before)
        proc.stdin.flush()
        seen, ready = read_until(proc, marker, time.monotonic() + TIMEOUT)
        if not ready:
            proc.kill()
            proc.communicate()
            return [f"{name}: {marker!r} never came; the output was:\n{seen.decode('latin-1')}"]
        for signal_number in number if isinstance(number, tuple) else (number,):
            time.sleep(0.1)  # a blocking read or the loop is under way
            proc.send_signal(signal_number)
        try:
            _, err = proc.communicate(after, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.communicate()
            return [f"{name}: the program did not end"]
        problems = []
        if proc.returncode != status:
            problems.append(f"{name}: status {proc.returncode}, expected {status}; "
                            f"stderr:\n{err.decode('latin-1')}")
        path = os.path.join(folder, "out.txt")
        text = open(path).read() if os.path.exists(path) else None
        if text != kept:
            problems.append(f"{name}: out.txt holds {text!r}, expected {kept!r}")
        return problems
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def standard_output_without_room(binary, name, program_text, fill_it):
    """Standard output and standard error are one pipe that nobody reads, so it fills up; then
    SIGTERM. The program must still end the orderly way, by the signal, its open file written
    out. fill_it: the test fills the pipe itself once the program has written "busy", rather
    than the program filling it by printing."""
    folder = tempfile.mkdtemp(prefix="voral-signals-")
    reading, writing = os.pipe()
    try:
        program = os.path.join(folder, "voral32")
        shutil.copy2(binary, program)
        env = {k: v for k, v in os.environ.items()
               if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "PATH", "LANG", "LC_"))}
        env.update(HOME=folder)
        proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=writing,
                                stderr=writing, cwd=folder, env=env)
        proc.stdin.write(OPEN + program_text + LATE)
        proc.stdin.flush()
        deadline = time.monotonic() + TIMEOUT
        if fill_it:
            seen = b""
            while b"busy\n" not in seen and time.monotonic() < deadline:
                seen += os.read(reading, 4096)
            # A writing end of its own, so that the program's stays blocking.
            filler = os.open(f"/proc/self/fd/{writing}", os.O_WRONLY | os.O_NONBLOCK)
            try:
                for size in (4096, 1):
                    while True:
                        os.write(filler, b"f" * size)
            except BlockingIOError:
                pass
            finally:
                os.close(filler)
        else:
            while pipe_fill(reading) < 60000 and time.monotonic() < deadline:
                time.sleep(0.05)
        time.sleep(0.1)  # the write that finds no room, or the loop, is under way
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            return [f"{name}: the program did not end"]
        problems = []
        if proc.returncode != -signal.SIGTERM:
            problems.append(f"{name}: status {proc.returncode}")
        path = os.path.join(folder, "out.txt")
        text = open(path).read() if os.path.exists(path) else None
        if text != "kept":
            problems.append(f"{name}: out.txt holds {text!r}, expected 'kept'")
        return problems
    finally:
        os.close(reading)
        os.close(writing)
        shutil.rmtree(folder, ignore_errors=True)


# name, the program, whether the test fills the pipe itself
NO_ROOM_CASES = [
    ("term_while_standard_output_waits_for_its_reader",
     b"(while t (print 'a-line-to-fill-the-pipe))\n", False),
    ("term_with_standard_output_pending_and_no_room_for_it",
     b"(progn (print 'busy) (princ \"pending\") (while t nil))\n", True),
]


def pipe_fill(fd):
    """The bytes waiting in a pipe to be read."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    options = parser.parse_args()
    problems = []
    for case in CASES:
        problems += run_case(options.voral, case)
    for case in NO_ROOM_CASES:
        problems += standard_output_without_room(options.voral, *case)
    for problem in problems:
        print(problem)
    count = len(CASES) + len(NO_ROOM_CASES)
    print(f"{count - len({p.split(':')[0] for p in problems})}/{count} cases pass")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
