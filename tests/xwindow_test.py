#!/usr/bin/env python3
"""Drives voral32's drawing window on a private X server (Xvfb).

Checks that drawn pixels reach the screen, that run mode calls the mouse handlers with the button
code and the position, and that closing the window ends the program with status 0, in both
interactive and run mode. The pointer and the buttons are worked with xdotool, the screen is read
with xwd; the window is closed the way a window manager's close button does it, with a
WM_DELETE_WINDOW message.

Exits 77 (skipped) when Xvfb, xdotool or xwd is missing or the server does not start.
"""
import argparse
import ctypes
import os
import queue
import shutil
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
        close_window(display, window)
        status = voral.finish()
        if status != 0:
            raise Failure(f"closing the interactive window gave status {status}")
    except Failure as problem:
        raise Failure(f"{problem}\n--- voral32 output:\n{voral.output()}") from None
    finally:
        voral.kill()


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
                     run_mode_calls_handlers_and_closes):
            folder = tempfile.mkdtemp(prefix="voral-x-")
            try:
                case(binary, display, folder)
                passed += 1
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
