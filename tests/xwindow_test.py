#!/usr/bin/env python3
"""Drives voral32's drawing window on a private X server (Xvfb).

Checks that drawn pixels reach the screen, that run mode calls the mouse handlers with the button
code and the position, and that closing the window ends the program with status 0, in both
interactive and run mode, with the files it was writing written out, whether the program waits
for console input or is busy (printing, pausing, waiting for a command or for the other end of a
FIFO). Ending with the window open never crashes, an idle window does not wake the program, and
under a window manager (openbox, when installed; its case is skipped
otherwise) the window leaves the keyboard with the window that had it. The pointer and the
buttons are worked with xdotool, the screen is read with xwd; the window is closed the way a
window manager's close button does it, with a WM_DELETE_WINDOW message. A display that goes
away (its server killed) ends the program in order too, with status 1 and its files written out,
and a fatal error in run mode ends it after its pause, however many events arrive meanwhile.
Closing the run-mode window ends the program also while a break loop waits for a line, and
after a flood of pointer moves that the program could not keep up with.

Exits 77 (skipped) when Xvfb, xdotool or xwd is missing or the server does not start.
"""
import argparse
import ctypes
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
TIMEOUT = 20.0

# A direct colour number and the pixel it gives: -(R * 65536 + G * 256 + B).
COLOR_NUMBER = -(0x12 * 65536 + 0x34 * 256 + 0x56)
COLOR_RGB = (0x12, 0x34, 0x56)


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def start_xvfb():
    """Starts Xvfb on a free display number (the server picks it); returns (process, ':N')."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    os.set_blocking(read_end, False)
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        try:
            chunk = os.read(read_end, 16)
        except BlockingIOError:
            chunk = None
        if chunk == b"":
            break
        if chunk:
            number += chunk
        else:
            time.sleep(0.05)
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number.strip().decode()


class Voral:
    """voral32 running in its own folder, with its output lines collected as they come."""

    def __init__(self, binary, folder, display, args, stdin_text):
        env = dict(os.environ)
        env["DISPLAY"] = display
        env.pop("WAYLAND_DISPLAY", None)
        program = os.path.join(folder, "voral32")
        shutil.copy2(binary, program)
        self.proc = subprocess.Popen([program] + args, cwd=folder, env=env,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT)
        if stdin_text:
            self.proc.stdin.write(stdin_text.encode())
            self.proc.stdin.flush()  # stdin stays open: the program waits at its prompt
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._collect, daemon=True).start()

    def _collect(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("latin-1").rstrip("\n"))
        self.lines.put(None)

    def expect(self, wanted):
        """Waits for a line ending in wanted (the prompt may precede it); skips other lines."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"no line {wanted!r}")
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise Failure(f"output ended before {wanted!r}")
            self.seen.append(line)
            if line.endswith(wanted):
                return

    def output(self):
        """Every line seen so far, for a failure report."""
        while True:
            try:
                line = self.lines.get_nowait()
            except queue.Empty:
                break
            if line is not None:
                self.seen.append(line)
        return "\n".join(self.seen)

    def finish(self):
        try:
            return self.proc.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("voral32 did not end after its window was closed")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def xdotool(display, *args):
    result = subprocess.run(["xdotool"] + list(args), env={**os.environ, "DISPLAY": display},
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    return result.returncode, result.stdout.decode().split()


def find_window(display, title):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        status, ids = xdotool(display, "search", "--name", f"^{title}$")
        if status == 0 and ids:
            return int(ids[0])
        time.sleep(0.1)
    raise Failure(f"no window titled {title!r}")


def expect_geometry(display, window, size):
    deadline = time.monotonic() + TIMEOUT
    while True:
        _, words = xdotool(display, "getwindowgeometry", str(window))
        if size in words:
            return
        if time.monotonic() > deadline:
            raise Failure(f"window geometry {' '.join(words)}, expected {size}")
        time.sleep(0.1)


def window_titled(display, title):
    status, ids = xdotool(display, "search", "--name", f"^{title}$")
    return status == 0 and bool(ids)


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


def close_window(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display to close the window")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def screenshot(display, folder):
    """The whole screen as (width, height, pixel(x, y) -> (r, g, b)), read with xwd."""
    path = os.path.join(folder, "screen.xwd")
    subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", path], check=True,
                   timeout=TIMEOUT)
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        raise Failure(f"unexpected screen format: {bits_per_pixel} bits per pixel")
    size = bits_per_pixel // 8
    start = header_size + ncolors * 12
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        at = start + y * bytes_per_line + x * size
        value = int.from_bytes(data[at:at + size], order)
        return (channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask))

    return width, height, pixel


def expect_pixels(display, folder, cases):
    """Waits until every (x, y, rgb) of cases shows on the screen."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        _, _, pixel = screenshot(display, folder)
        wrong = [(x, y, rgb, pixel(x, y)) for x, y, rgb in cases if pixel(x, y) != rgb]
        if not wrong:
            return
        if time.monotonic() > deadline:
            raise Failure(f"pixels (x, y, expected, actual): {wrong}")
        time.sleep(0.1)


def interactive_window_shows_drawing_and_closes(binary, display, folder):
    voral = Voral(binary, folder, display, [],
                  f"(setColor {COLOR_NUMBER})\n(rectFill 10 20 59 49)\n(print 'drawn)\n")
    try:
        voral.expect("drawn")
        window = find_window(display, "main")
        expect_pixels(display, folder, [(10, 20, COLOR_RGB), (59, 49, COLOR_RGB),
                                        (60, 49, (0, 0, 0)), (199, 199, (0, 0, 0))])
        # The window follows a resize and keeps what was drawn; the new area is black.
        voral.proc.stdin.write(b"(resize 300 100)\n(rectFill 250 90 299 99)\n(print 'resized)\n")
        voral.proc.stdin.flush()
        voral.expect("resized")
        expect_geometry(display, window, "300x100")
        expect_pixels(display, folder, [(10, 20, COLOR_RGB), (249, 89, (0, 0, 0)),
                                        (250, 90, COLOR_RGB), (299, 99, COLOR_RGB)])
        # A window asked to be larger than the screen (640 x 480) is cut to it: what lies beyond
        # could not be seen, and showing it would keep the window too busy to be closed.
        voral.proc.stdin.write(b"(resize 32767 32767)\n(rectFill 600 470 639 479)\n"
                               b"(print (list (screenX) (screenY)))\n")
        voral.proc.stdin.flush()
        voral.expect("(32767 8192)")
        expect_geometry(display, window, "640x480")
        expect_pixels(display, folder, [(600, 470, COLOR_RGB), (639, 479, COLOR_RGB)])
        # Closed while the console waits: the line begun in the file is written out.
        voral.proc.stdin.write(b'(setq ch (fopen "left.txt" "w"))\n(princ "unfinished" ch)\n')
        voral.proc.stdin.flush()
        voral.expect('"unfinished"')
        close_window(display, window)
        status = voral.finish()
        if status != 0:
            raise Failure(f"closing the interactive window gave status {status}")
        expect_file(folder, "left.txt", b"unfinished")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


def expect_file(folder, name, data):
    with open(os.path.join(folder, name), "rb") as f:
        actual = f.read()
    if actual != data:
        raise Failure(f"{name} holds {actual[:200]!r}, expected {data!r}")


# Programs that are busy when their window is closed: the program ends at its next step, with
# status 0 and what it wrote to its file whole.
BUSY_PROGRAMS = [
    ("printing", "(don 100000000 (princ \"y\" ch) (print 'x))"),
    ("waiting", "(wait 1000)"),
    # Waits outside the console: a command run through the shell, a FIFO with nobody at its
    # other end opened for a picture.
    ("running a command", '(system "sleep 60")'),
    ("saving to a FIFO", '(saveBMP "fifo.bmp")'),
    ("loading from a FIFO", '(load "fifo.bmp")'),
    # Opened for reading and writing, the FIFO has a writer, which never writes, and a reader,
    # which never reads.
    ("reading a model from a FIFO", '(progn (fopen "fifo.bmp" "r+") (load3da "fifo.bmp"))'),
    ("writing a picture to a FIFO", '(progn (fopen "fifo.bmp" "r+") (saveBMP "fifo.bmp"))'),
]


def window_closed_while_busy_ends_the_program(binary, display, folder):
    fifo = os.path.join(folder, "fifo.bmp")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    for what, busy in BUSY_PROGRAMS:
        voral = Voral(binary, folder, display, [],
                      '(setq ch (fopen "busy.txt" "w"))\n(princ "start" ch)\n'
                      f"(rectFill 0 0 9 9)\n(print 'busy)\n{busy}\n")
        try:
            voral.expect("busy")
            window = find_window(display, "main")
            time.sleep(0.3)
            close_window(display, window)
            status = voral.finish()
            if status != 0:
                raise Failure(f"closing the window while {what} gave status {status}")
            with open(os.path.join(folder, "busy.txt"), "rb") as f:
                written = f.read()
            if not written.startswith(b"start") or written.strip(b"y") != b"start":
                raise Failure(f"busy.txt holds {written[:80]!r}... ({len(written)} bytes)")
        except Failure as problem:
            raise Failure(f"{what}: {problem}\n--- voral32 output:\n{voral.output()}") from None
        finally:
            voral.kill()


def ending_with_the_window_open_never_crashes(binary, display, folder):
    """Ending while the window thread works in SDL: repeated, as a crash came 1 run in 6."""
    for ending, wanted in [("", 0), ("(exit 3)\n", 3)] * 4:
        voral = Voral(binary, folder, display, [],
                      f"(rectFill 1 1 5 5)\n(resize 120 120)\n{ending}")
        try:
            voral.proc.stdin.close()
            status = voral.finish()
            if status != wanted:
                raise Failure(f"ending with {ending.strip() or 'end of input'} gave status "
                              f"{status}, expected {wanted}")
        except Failure as problem:
            raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
        finally:
            voral.kill()


def a_signal_with_the_window_open_ends_in_order(binary, display, folder):
    """SIGTERM while the window thread runs: at the prompt (the signal's thread ends the program)
    and while printing (the interpreter does); the window thread is stopped on the way and the
    file keeps every line, with the text still pending in its channel.

    Under ThreadSanitizer only the second: it runs a signal's handler when the thread next
    enters a call it watches, and a thread waiting in the C library's own read of standard
    input enters none, so the signal at the prompt would never be seen."""
    with open(binary, "rb") as program:
        thread_sanitized = b"__tsan_init" in program.read()
    cases = [("at the prompt", "(print 'ready)"),
             ("printing", "(progn (print 'ready) (while t (print 'x ch)))")]
    for what, busy in cases[1:] if thread_sanitized else cases:
        voral = Voral(binary, folder, display, [],
                      '(setq ch (fopen "sig.txt" "w"))\n(princ "start" ch)\n'
                      f"(rectFill 0 0 9 9)\n{busy}\n")
        try:
            voral.expect("ready")
            find_window(display, "main")
            time.sleep(0.3)
            voral.proc.send_signal(signal.SIGTERM)
            status = voral.finish()
            if status != -signal.SIGTERM:
                raise Failure(f"SIGTERM {what} gave status {status}")
            with open(os.path.join(folder, "sig.txt"), "rb") as f:
                written = f.read()
            rest = written[len(b"start"):]
            if not written.startswith(b"start") or rest != b"x\n" * (len(rest) // 2):
                raise Failure(f"sig.txt holds {written[:80]!r}... ({len(written)} bytes)")
        except Failure as problem:
            raise Failure(f"{what}: {problem}\n--- voral32 output:\n{voral.output()}") from None
        finally:
            voral.kill()


IDLE_SECONDS = 5


def thread_wakeups(pid, name):
    """How often the named thread of process pid has gone to sleep and woken since it began."""
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/comm") as f:
            if f.read().strip() != name:
                continue
        with open(f"/proc/{pid}/task/{task}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
    raise Failure(f"no thread named {name!r}")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_window_does_not_wake(binary, display, folder):
    """With the window open and the console waiting, nothing runs: the window thread sleeps
    until something happens (it used to wake 60 times a second)."""
    voral = Voral(binary, folder, display, [], "(rectFill 1 1 5 5)\n(print 'drawn)\n")
    try:
        voral.expect("drawn")
        find_window(display, "main")
        time.sleep(1)  # the window's first events settle
        pid = voral.proc.pid
        wakeups, cpu = thread_wakeups(pid, "voral-window"), cpu_seconds(pid)
        time.sleep(IDLE_SECONDS)
        wakeups = thread_wakeups(pid, "voral-window") - wakeups
        cpu = cpu_seconds(pid) - cpu
        # Generous bounds: a thread that polls wakes hundreds of times in this period.
        if wakeups > 10 or cpu > 0.25:
            raise Failure(f"idle for {IDLE_SECONDS} s, the window thread woke {wakeups} times "
                          f"and the program used {cpu:.2f} s of processor time")
        voral.proc.stdin.close()
        if voral.finish() != 0:
            raise Failure("the program did not end at the end of its input")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


class ClientWindow:
    """A plain X window of the test's own, standing for the terminal the user types in."""

    def __init__(self, display, title):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.x11.XCreateSimpleWindow.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        self.x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = self.x11.XOpenDisplay(display.encode())
        if not self.connection:
            raise Failure("cannot open the display for the client window")
        root = self.x11.XDefaultRootWindow(self.connection)
        self.window = self.x11.XCreateSimpleWindow(self.connection, root, 300, 200, 200, 100,
                                                   0, 0, 0xFFFFFF)
        self.x11.XStoreName(self.connection, self.window, title.encode())
        self.x11.XMapWindow(self.connection, self.window)
        self.x11.XFlush(self.connection)

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def active_window(display):
    status, words = xdotool(display, "getactivewindow")
    return int(words[0]) if status == 0 and words else None


def expect_active(display, window, when):
    """The window stays active over a short while (activation may be taken late)."""
    deadline = time.monotonic() + 1.0
    while time.monotonic() < deadline:
        active = active_window(display)
        if active != window:
            raise Failure(f"{when}, the active window is {active}, not the terminal {window}")
        time.sleep(0.1)


def drawing_keeps_the_keyboard_with_the_terminal(binary, display, folder):
    """Under a window manager the drawing window appears and is restored without taking
    activation from the window the user types in."""
    if shutil.which("openbox") is None:
        raise Skipped("openbox is not installed")
    server, wm_display = start_xvfb()
    if server is None:
        raise Skipped("a second Xvfb did not start")
    manager = client = voral = None
    try:
        manager = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": wm_display},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        client = ClientWindow(wm_display, "terminal")
        # Activated as the user would, once the window manager runs and manages the window.
        deadline = time.monotonic() + TIMEOUT
        while active_window(wm_display) != client.window:
            if time.monotonic() > deadline:
                raise Failure("the window manager did not activate the terminal window")
            xdotool(wm_display, "windowactivate", str(client.window))
            time.sleep(0.2)
        voral = Voral(binary, folder, wm_display, [], "(rectFill 1 1 5 5)\n(print 'drawn)\n")
        voral.expect("drawn")
        window = find_window(wm_display, "main")
        expect_active(wm_display, client.window, "after the first drawing")
        steps = [(b"(resize 150 120)\n(print 'resized)\n", "resized"),
                 (b"(win -1)\n(win 1)\n(print 'restored)\n", "restored")]
        for text, answer in steps:
            voral.proc.stdin.write(text)
            voral.proc.stdin.flush()
            voral.expect(answer)
            expect_active(wm_display, client.window, f"once {answer}")
        close_window(wm_display, window)
        if voral.finish() != 0:
            raise Failure("closing the window did not end the program with status 0")
    except Failure as problem:
        output = voral.output() if voral is not None else ""
        raise Failure(f"{problem}\n--- voral32 output:\n{output}") from None
    finally:
        if voral is not None:
            voral.kill()
        if client is not None:
            client.close()
        if manager is not None:
            manager.terminate()
            manager.wait()
        server.terminate()
        server.wait()


RUN_SCRIPT = f"""\
(rectFill 0 0 5 5)
(fun mouseDown (b x y) (print (list 'down b x y)))
(fun mouseUp (b x y) (print (list 'up b x y)))
(fun mouseMove (b x y) (print (list 'move b x y)))
(fun init () (setColor {COLOR_NUMBER}) (rectFill 10 20 59 49))
(fun paint () (print 'painted))
(run)
"""


def run_mode_calls_handlers_and_closes(binary, display, folder):
    with open(os.path.join(folder, "app.v"), "w") as f:
        f.write(RUN_SCRIPT)
    voral = Voral(binary, folder, display, ["app.v"], "")
    try:
        voral.expect("# Entering run mode...")
        voral.expect("painted")
        window = find_window(display, "app.v")
        if window_titled(display, "main"):
            raise Failure("the interactive window outlived the start of run mode")
        # The interactive drawing went with its window; init's drawing is on the new one.
        expect_pixels(display, folder, [(2, 2, (0, 0, 0)), (10, 20, COLOR_RGB),
                                        (59, 49, COLOR_RGB), (60, 50, (0, 0, 0))])
        xdotool(display, "mousemove", "30", "40")
        voral.expect("(move 0 30 40)")
        xdotool(display, "click", "1")
        voral.expect("(down 1 30 40)")
        voral.expect("(up 1 30 40)")
        # A drag reports the held button with every move.
        xdotool(display, "mousedown", "1")
        voral.expect("(down 1 30 40)")
        xdotool(display, "mousemove", "35", "45")
        voral.expect("(move 1 35 45)")
        xdotool(display, "mouseup", "1")
        voral.expect("(up 1 35 45)")
        xdotool(display, "mousemove", "160", "170")
        voral.expect("(move 0 160 170)")
        xdotool(display, "click", "3")
        voral.expect("(down 2 160 170)")
        voral.expect("(up 2 160 170)")
        xdotool(display, "click", "2")
        voral.expect("(down 3 160 170)")
        voral.expect("(up 3 160 170)")
        close_window(display, window)
        status = voral.finish()
        if status != 0:
            raise Failure(f"closing the run-mode window gave status {status}")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


RAISING_SCRIPT = """\
(fun mouseDown (b x y) (print (list 'down b x y)))
(fun paint () (print 'painted))
(fun loopback () (win 1))
(run)
"""


def clicks_reach_a_program_that_keeps_raising_its_window(binary, display, folder):
    """Raising the window runs no handler for the focus and paint it causes, but the clicks
    that wait meanwhile are the user's and still reach mouseDown."""
    with open(os.path.join(folder, "raise.v"), "w") as f:
        f.write(RAISING_SCRIPT)
    voral = Voral(binary, folder, display, ["raise.v"], "")
    try:
        voral.expect("painted")
        window = find_window(display, "raise.v")
        xdotool(display, "mousemove", "20", "30")
        for _ in range(2):
            xdotool(display, "click", "1")
            voral.expect("(down 1 20 30)")
        close_window(display, window)
        status = voral.finish()
        if status != 0:
            raise Failure(f"closing the window gave status {status}")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


def drawing_at_a_break_in_run_mode_shows_at_once(binary, display, folder):
    """In run mode the window is served only between handlers; what is drawn at the prompt of
    the break loop that a failed handler opened still shows without waiting for an event."""
    with open(os.path.join(folder, "broken.v"), "w") as f:
        f.write("(fun paint () (print 'painted))\n"
                "(fun mouseDown (b x y) (error 'mouseDown \"boom\"))\n(run)\n")
    voral = Voral(binary, folder, display, ["broken.v"], "")
    try:
        voral.expect("painted")
        find_window(display, "broken.v")
        xdotool(display, "mousemove", "20", "30")
        xdotool(display, "click", "1")
        voral.expect("ERROR, mouseDown: boom")
        voral.proc.stdin.write(f"(setColor {COLOR_NUMBER})\n(rectFill 10 20 59 49)\n".encode())
        voral.proc.stdin.flush()
        expect_pixels(display, folder, [(10, 20, COLOR_RGB), (59, 49, COLOR_RGB),
                                        (60, 50, (0, 0, 0))])
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


BREAK_SCRIPT = """\
(setq ch (fopen "kept.txt" "w"))
(princ "kept" ch)
(fun paint () (print 'painted))
(fun mouseDown (b x y) (print (list 'down x y)) (cond ((= x 20) (error 'mouseDown "boom"))))
(run)
"""


def closing_the_window_at_a_break_in_run_mode_ends_the_program(binary, display, folder):
    """While the break loop that a failed handler opened waits for a line, no handler runs: a
    click made then waits for the next time the window is served. Closing the window ends the
    program at once, as at any other time, with its file written out (it used to be ignored
    until the console's next line)."""
    with open(os.path.join(folder, "break.v"), "w") as f:
        f.write(BREAK_SCRIPT)
    voral = Voral(binary, folder, display, ["break.v"], "")
    try:
        voral.expect("painted")
        window = find_window(display, "break.v")
        xdotool(display, "mousemove", "20", "30")
        xdotool(display, "click", "1")
        voral.expect("ERROR, mouseDown: boom")
        xdotool(display, "mousemove", "40", "30")
        xdotool(display, "click", "1")
        time.sleep(0.3)
        voral.proc.stdin.write(b"(wait 0.3)\n(print 'waited)\n")
        voral.proc.stdin.flush()
        voral.expect("(down 40 30)")
        voral.expect("waited")
        close_window(display, window)
        status = voral.finish()
        if status != 0:
            raise Failure(f"closing the window at a break gave status {status}")
        expect_file(folder, "kept.txt", b"kept")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


def fake_moves(display, count):
    """Moves the pointer count times as fast as the server takes it, through XTest."""
    x11 = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.c_int, ctypes.c_ulong]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open the display to move the pointer")
    for i in range(count):
        xtest.XTestFakeMotionEvent(connection, -1, 10 + i % 100, 10 + i // 100 % 100, 0)
        if i % 1000 == 999:
            x11.XSync(connection, 0)
    x11.XSync(connection, 0)
    x11.XCloseDisplay(connection)


# Run-mode programs that take the window's events more slowly than a flood of pointer moves
# brings them: a busy loopback, and a break loop waiting for a line.
SLOW_PROGRAMS = [
    ("busy", "(fun loopback () (don 2000 (list 1 2)))\n(run)\n", None),
    ("at a break", "(fun mouseDown (b x y) (error 'mouseDown \"boom\"))\n(run)\n",
     "ERROR, mouseDown: boom"),
]


def a_flood_of_moves_never_hides_the_close(binary, display, folder):
    """Moves waiting in the queue are merged into the latest, so that they never fill it: a
    close request that came after a hundred thousand moves was dropped, and the program ran on."""
    for what, program, broken in SLOW_PROGRAMS:
        with open(os.path.join(folder, "slow.v"), "w") as f:
            f.write("(setq moves 0)\n(fun mouseMove (b x y) (setq moves (+ moves 1)))\n"
                    f"(fun paint () (print 'painted))\n{program}")
        voral = Voral(binary, folder, display, ["slow.v"], "")
        try:
            voral.expect("painted")
            window = find_window(display, "slow.v")
            if broken:
                xdotool(display, "mousemove", "20", "30")
                xdotool(display, "click", "1")
                voral.expect(broken)
            fake_moves(display, 100000)
            close_window(display, window)
            status = voral.finish()
            if status != 0:
                raise Failure(f"closing the window gave status {status}")
        except Failure as problem:
            raise Failure(f"{what}: {problem}\n--- voral32 output:\n{voral.output()}") from None
        finally:
            voral.kill()


# The display's server is killed while the program draws and writes, in either mode, or while
# it waits for console input: the program ends with status 1, what it wrote to its file whole.
DISPLAY_LOSS_PROGRAMS = [
    ("drawing", "(rectFill 0 0 9 9)\n(print 'busy)\n(don 100000000 (pset 1 1) (princ \"y\" ch))\n"),
    ("at the console", "(rectFill 0 0 9 9)\n(princ \"y\" ch)\n(print 'busy)\n"),
    ("in run mode", "(fun loopback () (princ \"y\" ch) (pset 1 1))\n"
                    "(fun paint () (print 'busy))\n(run)\n"),
]


def losing_the_display_ends_the_program_in_order(binary, display, folder):
    for what, program in DISPLAY_LOSS_PROGRAMS:
        server, own_display = start_xvfb()
        if server is None:
            raise Skipped("a second Xvfb did not start")
        voral = Voral(binary, folder, own_display, [],
                      f'(setq ch (fopen "lost.txt" "w"))\n(princ "start" ch)\n{program}')
        try:
            voral.expect("busy")
            time.sleep(0.3)
            server.kill()
            server.wait()
            status = voral.finish()
            voral.expect("voral32: lost the connection to the display")
            if status != 1:
                raise Failure(f"losing the display {what} gave status {status}")
            with open(os.path.join(folder, "lost.txt"), "rb") as f:
                written = f.read()
            if not written.startswith(b"starty") or written.strip(b"y") != b"start":
                raise Failure(f"lost.txt holds {written[:80]!r}... ({len(written)} bytes)")
        except Failure as problem:
            raise Failure(f"{what}: {problem}\n--- voral32 output:\n{voral.output()}") from None
        finally:
            voral.kill()
            if server.poll() is None:
                server.kill()
                server.wait()


FATAL_IN_HANDLER = """\
(setq many nil)
(don 5000 (setq many (cons 1 many)))
(fun mouseMove (b x y) (print 'moved) (apply (quote list) many))
(fun paint () (print 'painted))
(run)
"""


def fatal_error_in_run_mode_runs_no_more_handlers(binary, display, folder):
    """The fatal error's pause keeps the window alive but runs no handler: a handler run then
    would meet the fatal state again, and a stream of events kept the program from ending."""
    with open(os.path.join(folder, "fatal.v"), "w") as f:
        f.write(FATAL_IN_HANDLER)
    voral = Voral(binary, folder, display, ["fatal.v"], "")
    try:
        voral.expect("painted")
        find_window(display, "fatal.v")
        voral.proc.stdin.close()
        for step in range(30):
            xdotool(display, "mousemove", str(20 + step % 2), "30")
            time.sleep(0.1)
            if voral.proc.poll() is not None:
                break
        status = voral.finish()
        fatal_lines = voral.output().count("FATAL ERROR: argument stack overflow")
        if status != 1 or fatal_lines != 1:
            raise Failure(f"status {status} and {fatal_lines} fatal error lines, expected 1 and 1")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    options = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    server, display = start_xvfb()
    if server is None:
        print("skipped: Xvfb did not start")
        return SKIP
    binary = os.path.abspath(options.voral)
    passed = failed = 0
    try:
        for case in (interactive_window_shows_drawing_and_closes,
                     run_mode_calls_handlers_and_closes,
                     clicks_reach_a_program_that_keeps_raising_its_window,
                     drawing_at_a_break_in_run_mode_shows_at_once,
                     closing_the_window_at_a_break_in_run_mode_ends_the_program,
                     a_flood_of_moves_never_hides_the_close,
                     window_closed_while_busy_ends_the_program,
                     ending_with_the_window_open_never_crashes,
                     a_signal_with_the_window_open_ends_in_order,
                     idle_window_does_not_wake,
                     losing_the_display_ends_the_program_in_order,
                     fatal_error_in_run_mode_runs_no_more_handlers,
                     drawing_keeps_the_keyboard_with_the_terminal):
            folder = tempfile.mkdtemp(prefix="voral-x-")
            try:
                case(binary, display, folder)
                passed += 1
            except Skipped as reason:
                print(f"skipped {case.__name__}: {reason}")
            except Failure as problem:
                failed += 1
                print(f"FAIL {case.__name__}: {problem}")
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
