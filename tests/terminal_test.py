#!/usr/bin/env python3
"""Works voral32 at a real terminal: a tmux pane on a private tmux server.

Checks line editing (a correction made with the arrow keys), recall from history within a run and
across runs (the history file under XDG_STATE_HOME), the prompt a program writes before it reads,
Ctrl-C (an endless loop is interrupted into the break loop, where the session goes on; at a prompt
the line is cleared; a program's read and an unfinished form are interrupted; in run mode the
program ends with status 0), Ctrl-D at an empty prompt
(at a break level it leaves that level and the console reads on; at the top level the program
ends with status 0) and Tab completion of symbol names (a builtin, the user's own definition,
and a listing when several names match), bytes that are no character of the terminal's
encoding kept in the line, and a line wider than the screen edited, resized and continued.

Exits 77 (skipped) when tmux is missing.
"""
import argparse
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 30.0  # sanitizer builds start slowly


class Failure(Exception):
    pass


def processes_in(folder):
    """The processes whose working folder is folder or lies in it."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            cwd = os.readlink(f"/proc/{name}/cwd")
        except OSError:
            continue
        if cwd == folder or cwd.startswith(folder + "/"):
            found.append(int(name))
    return found


def end_leftovers(folder):
    """Once the terminal is gone, voral32 ends at its hang-up. A process still running in the
    case's folder a while later (a sanitizer build's leak check can stall when the terminal it
    reports to has gone) is killed, so that it does not run on and slow the tests after it."""
    deadline = time.time() + 5
    while processes_in(folder) and time.time() < deadline:
        time.sleep(0.1)
    for pid in processes_in(folder):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


class Pane:
    """voral32 in a tmux pane of its own; the shell around it reports its exit status."""

    def __init__(self, work, env):
        self.work = work
        self.env = env
        self.starts = 0
        self.socket = None

    def tmux(self, *args):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null"] + list(args),
                                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=TIMEOUT)
        if result.returncode != 0:
            raise Failure(f"tmux {' '.join(args)}: {result.stderr.decode(errors='replace')}")
        return result.stdout.decode(errors="replace")

    def start(self, term="xterm", after=""):
        # A server of its own for every run: a server being shut down must not be reached.
        self.starts += 1
        self.socket = os.path.join(self.work, f"tmux{self.starts}.socket")
        # The shell shares the terminal's process group: it must outlive Ctrl-C to report the
        # status. A trap that does nothing leaves the default handling to voral32.
        command = f"trap : INT; TERM={term} ./voral32; echo EXIT=$?; {after}sleep 600"
        self.tmux("new-session", "-d", "-x", "120", "-y", "50", "-c", self.work, command)

    def stop(self):
        if self.socket is None:
            return
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        end_leftovers(self.work)

    def program_pid(self):
        """The process id of voral32, the child of the pane's shell."""
        shell = self.tmux("display-message", "-p", "#{pane_pid}").strip()
        for task in os.listdir(f"/proc/{shell}/task"):
            with open(f"/proc/{shell}/task/{task}/children") as f:
                for child in f.read().split():
                    with open(f"/proc/{child}/comm") as g:
                        if g.read().strip() == "voral32":
                            return int(child)
        raise Failure("voral32 is not running in the pane")

    def lines(self):
        text = self.tmux("capture-pane", "-p", "-S", "-1000")
        lines = [line.rstrip() for line in text.split("\n")]
        while lines and lines[-1] == "":
            lines.pop()
        return lines

    def wait(self, description, test):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if test(self.lines()):
                # The prompt is on the screen a moment before the editor takes the terminal
                # over; keys sent in between would be echoed by the terminal as well.
                time.sleep(0.2)
                return
            time.sleep(0.1)
        screen = "\n".join(self.lines())
        raise Failure(f"waited in vain for {description}; the screen:\n{screen}")

    def wait_last(self, *wanted):
        """Waits until the screen ends with the lines wanted (trailing blanks dropped)."""
        wanted = [line.rstrip() for line in wanted]
        self.wait(" / ".join(repr(w) for w in wanted),
                  lambda lines: lines[-len(wanted):] == wanted)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def keys(self, *names):
        self.tmux("send-keys", *names)


def editing_loop_and_interrupts(pane, state):
    pane.start()
    pane.wait_last("=> ")

    # Enter at an empty prompt: the reader reads on, and the prompt is shown again.
    pane.keys("Enter")
    pane.wait_last("=>", "=> ")

    # A correction made with the arrow keys: (* 6 8) becomes (* 6 7).
    pane.type("(* 6 8)")
    pane.wait_last("=> (* 6 8)")
    pane.keys("Left", "BSpace")
    pane.type("7")
    pane.wait_last("=> (* 6 7)")
    pane.keys("Enter")
    pane.wait_last("=> (* 6 7)", "42", "=> ")

    # The keys that terminals send as numbered escape sequences edit the line or do nothing;
    # none of them leaves characters in it. (* 6 8) becomes (* 7 8).
    pane.type("(* 6 8)")
    pane.wait_last("=> (* 6 8)")
    pane.keys("C-Left", "C-Left", "DC")
    pane.type("7")
    pane.keys("F5", "PPage", "IC", "Home", "End", "S-Left", "S-Right", "C-Right")
    pane.wait_last("=> (* 7 8)")
    pane.keys("Enter")
    pane.wait_last("=> (* 7 8)", "56", "=> ")

    # The line comes back from history and runs again.
    pane.keys("Up", "Up")
    pane.wait_last("=> (* 7 8)", "56", "=> (* 6 7)")
    pane.keys("Enter")
    pane.wait_last("=> (* 7 8)", "56", "=> (* 6 7)", "42", "=> ")

    # A program's own prompt, written before it reads, stays on the line being edited.
    pane.type('(progn (princ "Name? ") (read))')
    pane.keys("Enter")
    pane.wait_last("Name? ")
    pane.type("(a b)")
    pane.keys("Enter")
    pane.wait_last("Name? (a b)", "(a b)", "=> ")

    # Ctrl-C stops an endless loop; the break loop shows the loop's state and carries on.
    pane.type("(setq n 0)")
    pane.keys("Enter")
    pane.wait_last("=> (setq n 0)", "0", "=> ")
    pane.type("(while t (setq n (+ n 1)))")
    pane.keys("Enter")
    pane.wait_last("=> (while t (setq n (+ n 1)))")
    time.sleep(1.0)  # the line has left the editor and the loop runs
    pane.keys("C-c")
    pane.wait("the error line and the break prompt",
              lambda lines: lines[-1] == "=1=>" and "ERROR, eval: interrupted" in lines[-3:])
    pane.type("(> n 0)")
    pane.keys("Enter")
    pane.wait_last("=1=> (> n 0)", "t", "=1=> ")

    # Ctrl-C at a prompt clears the line; nothing of it is evaluated.
    pane.type("(car 'zzz)")
    pane.wait_last("=1=> (car 'zzz)")
    pane.keys("C-c")
    pane.wait_last("=1=> ")
    pane.type("(reset)")
    pane.keys("Enter")
    pane.wait_last("=1=> (reset)", "", "[VORAL top level]", "=> ")

    # Ctrl-D at an empty prompt ends the program normally.
    pane.keys("C-d")
    pane.wait_last("=> ", "EXIT=0")
    pane.stop()

    history = os.path.join(state, "voral", "history")
    if not os.path.isfile(history):
        raise Failure(f"no history file at {history}")
    if stat.S_IMODE(os.stat(history).st_mode) & 0o077:
        raise Failure("the history file can be read by others")


def history_across_runs_and_run_mode(pane, state):
    pane.start()
    pane.wait_last("=> ")
    pane.keys("Up")  # the last line of the earlier run
    pane.wait_last("=> (reset)")
    pane.keys("C-c")
    pane.wait_last("=> ")
    pane.type("(run)")
    pane.keys("Enter")
    pane.wait_last("=> (run)", "# Entering run mode...")
    time.sleep(0.3)
    pane.keys("C-c")
    pane.wait("the end of the program with status 0", lambda lines: lines[-1] == "EXIT=0")
    pane.stop()


def completion_and_end_of_input(pane, state):
    pane.start()
    pane.wait_last("=> ")

    # One name begins so: it is completed, with a blank after it.
    pane.type("(symc")
    pane.keys("Tab")
    pane.wait_last("=> (symconc ")
    pane.type("'a 'b)")
    pane.keys("Enter")
    pane.wait_last("=> (symconc 'a 'b)", "ab", "=> ")

    # The user's own names are completed as the builtins are.
    pane.type("(fun myTwiceOf (x) (* 2 x))")
    pane.keys("Enter")
    pane.wait_last("myTwiceOf", "=> ")
    pane.type("(myTw")
    pane.keys("Tab")
    pane.wait_last("=> (myTwiceOf ")
    pane.type("21)")
    pane.keys("Enter")
    pane.wait_last("=> (myTwiceOf 21)", "42", "=> ")

    # Several names: completed as far as they agree, then listed below the line, which stays.
    pane.type("(sub")
    pane.keys("Tab")
    pane.wait_last("=> (subst")
    pane.keys("Tab")
    pane.wait("the two names and the line again",
              lambda lines: lines[-1] == "=> (subst" and lines[-2].split() == ["subst", "substr"])
    pane.type("r \"abcd\" 1 2)")
    pane.keys("Enter")
    pane.wait_last("=> (substr \"abcd\" 1 2)", '"bc"', "=> ")

    # Tabs in pasted text stay tabs: they complete nothing.
    pasted = os.path.join(pane.work, "pasted.txt")
    with open(pasted, "w") as f:
        f.write('(list 1\n\t2\t\'sub)\n(strlen "a\tb\tsu")\n')
    pane.tmux("load-buffer", pasted)
    pane.tmux("paste-buffer")
    pane.wait("the values of the pasted lines",
              lambda lines: lines[-2:] == ["6", "=>"] and lines[-4] == "(1 2 sub)")

    # A pasted line too long to read is not kept in the history.
    with open(pasted, "w") as f:
        f.write("(list" + " 'abcdefghi" * 200 + ")\n")
    pane.tmux("load-buffer", pasted)
    pane.tmux("paste-buffer")
    pane.wait_last("=1=> ")
    pane.keys("Up")
    pane.wait("the line before it", lambda lines: lines[-1].startswith('=1=> (strlen "a'))
    pane.keys("C-u", "C-d")
    pane.wait_last("[VORAL top level]", "=> ")

    # Ctrl-D at a break level leaves that level alone, and the console reads on.
    pane.type("(car 1)")
    pane.keys("Enter")
    pane.wait_last("=1=> ")
    pane.keys("Enter")
    pane.wait_last("=1=>", "=1=> ")
    pane.type("(car 2)")
    pane.keys("Enter")
    pane.wait_last("=2=> ")
    pane.keys("C-d")
    pane.wait_last("=2=> nil", "=1=> ")
    pane.type("(+ 1 2)")
    pane.keys("Enter")
    pane.wait_last("=1=> (+ 1 2)", "3", "=1=> ")
    pane.keys("C-d")
    pane.wait_last("=1=>", "[VORAL top level]", "=> ")
    pane.type("(+ 3 4)")
    pane.keys("Enter")
    pane.wait_last("=> (+ 3 4)", "7", "=> ")
    pane.keys("C-d")
    pane.wait_last("=> ", "EXIT=0")
    pane.stop()


def bytes_outside_the_encoding_pass_the_editor(pane, state):
    # At a UTF-8 terminal a Latin-1 byte begins no character; the line keeps it all the same,
    # and a byte that begins a character left unfinished stands alone before the next one.
    pane.start()
    pane.wait_last("=> ")
    pane.type('(setq s "a')
    pane.tmux("send-keys", "-H", "e9")
    pane.type('b\u20ac")')
    pane.keys("Enter")
    pane.wait("the value", lambda lines: lines[-1] == "=>" and lines[-2].startswith('"ab'))
    pane.type("(list (strlen s) (strpeek s 1) (strpeek s 2))")
    pane.keys("Enter")
    pane.wait_last("(6 -23 98)", "=> ")
    pane.type('(strlen "')
    pane.tmux("send-keys", "-H", "c3")
    pane.type('x")')
    pane.keys("Enter")
    pane.wait_last("2", "=> ")
    # Two Shift-JIS characters: Backspace deletes the second whole, and the line comes back
    # from history as it was.
    pane.type('(strlen "')
    pane.tmux("send-keys", "-H", "82", "a0", "83", "41")
    pane.type('z")')
    pane.keys("Left", "Left", "Left", "BSpace", "Enter")
    pane.wait_last("3", "=> ")
    pane.keys("Up", "Enter")
    pane.wait("the line again and its value",
              lambda lines: lines[-1] == "=>" and lines[-2] == lines[-4] == "3"
              and lines[-3] == lines[-5])
    pane.stop()


def end_of_input_without_editing(pane, state):
    # A terminal the editor does not know: the terminal's own Ctrl-D, one level at a time too.
    pane.start(term="dumb")
    pane.wait_last("=> ")
    pane.type("(car 1)")
    pane.keys("Enter")
    pane.wait_last("=1=>")
    pane.keys("C-d")
    pane.wait_last("=1=>", "[VORAL top level]", "=>")
    pane.type("(+ 1 2)")
    pane.keys("Enter")
    pane.wait_last("=> (+ 1 2)", "3", "=>")
    pane.keys("C-d")
    pane.wait_last("=>", "EXIT=0")
    pane.stop()


def a_signal_while_a_line_is_edited_ends_in_order(pane, state):
    # SIGTERM and SIGHUP while the editor has the terminal: the open file gets its pending text,
    # the terminal gets back its modes, and the program dies of the signal.
    for number in (signal.SIGTERM, signal.SIGHUP):
        out = os.path.join(pane.work, "sig.txt")
        if os.path.exists(out):
            os.remove(out)
        pane.start(after="stty -a | tr ' ;' '\\n\\n' | grep -x -e -icanon -e -echo; echo MODES; ")
        pane.wait_last("=> ")
        pane.type('(setq ch (fopen "sig.txt" "w"))')
        pane.keys("Enter")
        pane.wait_last("=> ")  # the next prompt: keys typed ahead would be echoed once more
        pane.type('(princ "kept" ch)')
        pane.keys("Enter")
        pane.wait_last('=> (princ "kept" ch)', '"kept"', "=> ")
        pane.type("(car")
        pane.wait_last("=> (car")
        os.kill(pane.program_pid(), number)
        pane.wait_last(f"EXIT={128 + number}", "MODES")
        pane.stop()
        with open(out) as f:
            if f.read() != "kept":
                raise Failure(f"signal {number}: sig.txt does not hold the pending text")


def wide_lines_edited_resized_and_continued(pane, state):
    # A line wider than the screen: a character put in its first row shifts the rest along on
    # the screen as in the line; after the screen changes its width, and after a stop and a
    # continue from outside (while stopped, someone set the terminal's usual modes), the line is
    # drawn again at its place and the keys go on editing it.
    def rows(line, width):
        return [line[i:i + width] for i in range(0, len(line), width)]

    words = "'aaaaaaaaaa 'bbbbbbbbbbb 'ccccccccccccc 'dddddddddddd 'eeeeeeeeeeee 'ffffffffffff"
    pane.start()
    pane.wait_last("=> ")
    pane.tmux("resize-window", "-x", "80", "-y", "50")
    time.sleep(0.5)  # the terminal tells the program its size a moment later
    pane.type(f"(list {words} 'gg)")
    pane.wait_last(*rows(f"=> (list {words} 'gg)", 80))
    pane.keys("C-a")
    pane.type("X")
    pane.wait_last(*rows(f"=> X(list {words} 'gg)", 80))
    pane.keys("BSpace")
    pane.tmux("resize-window", "-x", "40", "-y", "50")
    pane.wait_last(*rows(f"=> (list {words} 'gg)", 40))
    pane.keys(*["Right"] * 7)  # after (list '
    pane.type("Y")
    line = f"=> (list 'Y{words[1:]} 'gg)"
    pane.wait_last(*rows(line, 40))
    terminal = pane.tmux("display-message", "-p", "#{pane_tty}").strip()
    program = pane.program_pid()
    os.kill(program, signal.SIGSTOP)
    subprocess.run(["stty", "-F", terminal, "sane"], check=True)
    os.kill(program, signal.SIGCONT)
    pane.wait_last(*rows(line, 40))
    pane.keys("BSpace", "C-e", "BSpace")
    pane.type(" 'z)")
    pane.keys("Enter")
    pane.wait("the value", lambda lines: lines[-1] == "=>" and lines[-2].endswith("z)"))
    pane.stop()


def interrupting_a_read_or_an_unfinished_form(pane, state):
    # Ctrl-C on a further line of an unfinished form drops the form, and in a line that the
    # program reads it stops the program, which could otherwise read for ever; on the first line
    # at a prompt it only clears the line.
    pane.start()
    pane.wait_last("=> ")
    pane.type("(list 1")
    pane.keys("Enter")
    time.sleep(1.0)  # the further line is being read: keys typed ahead would be echoed once more
    pane.type(" 2")
    pane.wait_last("=> (list 1", " 2")
    pane.keys("C-c")
    pane.wait_last("=> (list 1", " 2^C", "ERROR, eval: interrupted", "=1=> ")
    pane.type("(while t (print (read)))")
    pane.keys("Enter")
    time.sleep(1.0)  # the read waits: keys typed ahead would be echoed once more
    pane.type("(abc)")
    pane.keys("Enter")
    pane.wait_last("(abc)", "(abc)")
    pane.type("de")
    pane.wait_last("(abc)", "(abc)", "de")
    pane.keys("C-c")
    pane.wait_last("de^C", "ERROR, eval: interrupted", "=2=> ")
    pane.type("(car 'zzz)")
    pane.wait_last("=2=> (car 'zzz)")
    pane.keys("C-c")
    pane.wait_last("ERROR, eval: interrupted", "=2=> ")
    pane.type("(getc stdin)")
    pane.keys("Enter")
    pane.wait_last("=2=> (getc stdin)")
    time.sleep(1.0)  # getc waits
    pane.keys("C-c")
    pane.wait_last("=2=> (getc stdin)", "^C", "ERROR, eval: interrupted", "=3=> ")
    pane.type("(+ 1 2)")
    pane.keys("Enter")
    pane.wait_last("=3=> (+ 1 2)", "3", "=3=> ")
    pane.stop()


def interrupts_end_every_loop(pane, state):
    # Loops whose forms are all atoms, go loops that jump without leaving their prog, an open
    # that waits for a FIFO's writer (of a channel, a script, a picture or a model, or its reader
    # for a picture saved), a read that waits for its bytes and a loop of shell commands (the key
    # ends the command as well): Ctrl-C ends each at its next step, and each opens one break
    # level more.
    os.mkfifo(os.path.join(pane.work, "fifo"))
    pane.start()
    pane.wait_last("=> ")
    loops = ["(while t nil)", "(while t 1)", "(don 2000000000 nil)", "(for (i = 2000000000) i)",
             "(prog () a (go a))", "(prog () a (cond (t (go a))))",
             "(fopen \"fifo\" 'r)", "(read (fopen \"fifo\" \"r+\"))", "(load \"fifo.v\")",
             "(load \"fifo.bmp\")", "(load3da \"fifo\")", "(saveBMP \"fifo.bmp\")",
             "(while t (system \"sleep 5\"))"]
    os.mkfifo(os.path.join(pane.work, "fifo.v"))
    os.mkfifo(os.path.join(pane.work, "fifo.bmp"))
    for level, loop in enumerate(loops):
        pane.type(loop)
        pane.keys("Enter")
        time.sleep(0.5)  # the line has left the editor and the loop runs
        pane.keys("C-c")
        prompt = f"={level + 1}=>"
        pane.wait(f"the error line and the prompt {prompt}",
                  lambda lines: lines[-1] == prompt and "ERROR, eval: interrupted" in lines[-3:])
    # A command that deals with the key itself and goes on keeps it: its status is the result,
    # and no break level opens.
    pane.type("(system \"trap 'exit 7' INT; sleep 5\")")
    pane.keys("Enter")
    time.sleep(0.5)
    pane.keys("C-c")
    prompt = f"={len(loops)}=>"
    pane.wait(f"the result 7 and the prompt {prompt}",
              lambda lines: lines[-1] == prompt and lines[-2].endswith("7"))
    pane.type("(+ 1 2)")
    pane.keys("Enter")
    pane.wait_last(f"={len(loops)}=> (+ 1 2)", "3", f"={len(loops)}=> ")
    pane.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("cases", nargs="*", help="the cases to run (all when none is named)")
    options = parser.parse_args()
    if shutil.which("tmux") is None:
        print("skipped: missing tmux")
        return SKIP
    passed = failed = 0
    with tempfile.TemporaryDirectory() as work:
        shutil.copy2(options.voral, os.path.join(work, "voral32"))  # no start-up script beside it
        state = os.path.join(work, "state")
        home = os.path.join(work, "home")
        os.mkdir(home)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,  # no ~/.editrc of the person running the tests
            "XDG_STATE_HOME": state,
            "LANG": "C.UTF-8",
            "TERM": "xterm",
            "SHELL": "/bin/sh",
        }
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        pane = Pane(work, env)
        for case in (editing_loop_and_interrupts, history_across_runs_and_run_mode,
                     completion_and_end_of_input, bytes_outside_the_encoding_pass_the_editor,
                     end_of_input_without_editing,
                     wide_lines_edited_resized_and_continued,
                     interrupting_a_read_or_an_unfinished_form, interrupts_end_every_loop,
                     a_signal_while_a_line_is_edited_ends_in_order):
            if options.cases and case.__name__ not in options.cases:
                continue
            try:
                case(pane, state)
                passed += 1
            except (Failure, subprocess.TimeoutExpired) as problem:
                failed += 1
                print(f"FAIL {case.__name__}: {problem}")
            finally:
                pane.stop()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
