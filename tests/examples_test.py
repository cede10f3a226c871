#!/usr/bin/env python3
"""Runs the programs of examples/ the way a user starts them, `voral32 examples/NAME.v`, without
a display, and checks the pictures they save.

The run-mode examples stop by themselves after VORAL_EXAMPLE_FRAMES frames (the paint program
first plays its demonstration strokes through its own mouse handlers). Each run happens in a
fresh folder holding a copy of voral32, so no init.v or voral32.v from the build folder is
loaded, and the script is named by its absolute path, so the examples must find their files
from their own folder.
    python3 examples_test.py --voral build/voral32 [-k NAME]
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")
sys.path.insert(0, HERE)

from gfx_fixtures import sample_model  # noqa: E402

TIMEOUT = 300  # the Mandelbrot set is computed by the interpreter, slowly under sanitizers

BLACK, BLUE, RED, MAGENTA = (0, 0, 0), (0, 0, 255), (255, 0, 0), (255, 0, 255)
GREEN, CYAN, YELLOW, WHITE = (0, 255, 0), (0, 255, 255), (255, 255, 0), (255, 255, 255)
BASIC = [BLACK, BLUE, RED, MAGENTA, GREEN, CYAN, YELLOW, WHITE]  # colour numbers 0 to 7


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Run:
    """One run of an example: exit status, outputs and the pictures it left behind."""

    def __init__(self, status, stdout, stderr, files):
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.files = files

    def picture(self, name):
        check(name in self.files, f"{name} was not saved; stdout:\n{self.stdout}"
                                  f"\nstderr:\n{self.stderr}")
        return Picture(self.files[name])

    def expect_clean_end(self, saved):
        check(self.status == 0, f"exit status {self.status}")
        text = self.stdout + self.stderr
        check("ERROR" not in text, "an error was reported:\n" + text)
        done = f"# Saving BMP: {saved} ...done.\n"
        check(self.stdout.count(done) == 1, f"expected one {done!r} in:\n{self.stdout}")


def run_example(voral, script, frames=None, env=None, files=()):
    folder = tempfile.mkdtemp(prefix="voral-example-")
    try:
        program = os.path.join(folder, "voral32")
        shutil.copy2(voral, program)
        for name, data in files:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        run_env = {k: v for k, v in os.environ.items()
                   if k.startswith(("ASAN_", "UBSAN_", "LSAN_", "PATH", "LANG", "LC_"))}
        run_env["HOME"] = folder
        if frames is not None:
            run_env["VORAL_EXAMPLE_FRAMES"] = str(frames)
        run_env.update(env or {})
        proc = subprocess.run([program, os.path.join(EXAMPLES, script)], cwd=folder, env=run_env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=TIMEOUT)
        saved = {}
        for name in os.listdir(folder):
            if name.endswith(".bmp"):
                with open(os.path.join(folder, name), "rb") as f:
                    saved[name] = f.read()
        return Run(proc.returncode, proc.stdout.decode("latin-1"),
                   proc.stderr.decode("latin-1"), saved)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Picture:
    """A 24-bit bottom-up BMP file as saveBMP writes it."""

    def __init__(self, data):
        check(data[:2] == b"BM", "not a BMP file")
        _size, _r1, _r2, offset = struct.unpack_from("<IHHI", data, 2)
        header, self.width, self.height, _planes, bits, compression = struct.unpack_from(
            "<IiiHHI", data, 14)
        check(bits == 24 and compression == 0 and offset == 54 and header == 40,
              f"unexpected header: {bits} bits, compression {compression}, offset {offset}")
        self.stride = (3 * self.width + 3) & ~3
        check(len(data) == 54 + self.stride * self.height, f"file size {len(data)}")
        self.data = data

    def __getitem__(self, xy):
        x, y = xy
        at = 54 + (self.height - 1 - y) * self.stride + 3 * x
        b, g, r = self.data[at:at + 3]
        return (r, g, b)

    def row(self, y):
        return [self[x, y] for x in range(self.width)]

    def region(self, x0, y0, x1, y1):
        """The pixels of the inclusive rectangle, with their positions."""
        return [((x, y), self[x, y]) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def expect_size(picture, w, h):
    check((picture.width, picture.height) == (w, h),
          f"picture is {picture.width} x {picture.height}, expected {w} x {h}")


def expect_pixels(picture, expected):
    wrong = [f"{xy}: {picture[xy]} instead of {rgb}" for xy, rgb in expected.items()
             if picture[xy] != rgb]
    check(not wrong, "pixels differ:\n" + "\n".join(wrong))


# ---------------------------------------------------------------------------------------------
# mandelbrot.v

def reader_flonum(text):
    """A decimal literal's value as the reader builds it: s * (i + f * 10^-k)."""
    sign = -1.0 if text.startswith("-") else 1.0
    whole, fraction = text.lstrip("+-").split(".")
    return sign * (float(int(whole or "0")) + int(fraction) * 10.0 ** -len(fraction))


def in_set(cr, ci, max_iter):
    """Whether the point stays inside for max_iter steps, computed as mandelbrot.v does."""
    zr = zi = zr2 = zi2 = 0.0
    n = 0
    while n < max_iter and zr2 + zi2 < 4.0:
        zi = 2.0 * (zr * zi) + ci
        zr = (zr2 - zi2) + cr
        zr2 = zr * zr
        zi2 = zi * zi
        n += 1
    return n == max_iter


def test_mandelbrot_draws_the_set_and_saves_it(voral):
    run = run_example(voral, "mandelbrot.v")
    run.expect_clean_end("mandelbrot.bmp")
    pic = run.picture("mandelbrot.bmp")
    w, h, max_iter = 320, 240, 64
    expect_size(pic, w, h)
    re_min, re_max = reader_flonum("-2.2"), reader_flonum("0.9")
    step = (re_max - re_min) / float(w - 1)
    im_top = step * (float(h - 1) / 2.0)
    # Black exactly where the point stays inside, on a grid over the whole picture.
    wrong = []
    for y in range(0, h, 4):
        for x in range(0, w, 4):
            inside = in_set(re_min + x * step, im_top - y * step, max_iter)
            if (pic[x, y] == BLACK) != inside:
                wrong.append(f"({x}, {y}) is {pic[x, y]}, point {'in' if inside else 'outside'}"
                             " the set")
    check(not wrong, f"{len(wrong)} grid points wrong:\n" + "\n".join(wrong[:10]))
    # The rows below the real axis are drawn as the mirror images of the rows above.
    for y in range(h // 2):
        check(pic.row(y) == pic.row(h - 1 - y), f"rows {y} and {h - 1 - y} differ")
    # The corner leaves at the first step: the darkest colour of the ramp, half blue; points
    # near the set are brighter.
    check(pic[0, 0] == (0, 0, 127), f"corner is {pic[0, 0]}")
    check(sum(pic[0, 0]) < sum(pic[w // 2, 60]), "the far corner is not the darkest")


# ---------------------------------------------------------------------------------------------
# wireframe.v

SHIP_SUMMARY = ["Header verified: ", "ttl_obj_num: 4", "crr_obj_id: 0"]
OBJECT_COLORS = [CYAN, YELLOW, RED, GREEN]  # hull, wings, fin, engines
MODEL_AREA = (0, 24, 319, 215)  # between the title line and the object names


def model_pixels(pic):
    return [(xy, rgb) for xy, rgb in pic.region(*MODEL_AREA) if rgb != BLACK]


def test_wireframe_spins_the_shipped_model(voral):
    runs = {n: run_example(voral, "wireframe.v", frames=n) for n in (4, 5)}
    for n, run in runs.items():
        run.expect_clean_end("wireframe.bmp")
        check(run.stdout.count("# Entering run mode...\n") == 1, "run mode not entered once")
        lines = run.stderr.splitlines()
        check(lines[:3] == SHIP_SUMMARY and "object[3]: engines" in lines,
              "load3da's summary of ship.3da is missing:\n" + run.stderr)
        pic = run.picture("wireframe.bmp")
        expect_size(pic, 320, 240)
        drawn = model_pixels(pic)
        colors = {rgb for _, rgb in drawn}
        check(colors == set(OBJECT_COLORS), f"model drawn in {colors}")
        # The model is moved so that the middle of its bounding box is on the window's centre.
        xs = [x for (x, _), _ in drawn]
        ys = [y for (_, y), _ in drawn]
        middle = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
        check(abs(middle[0] - 160) < 40 and abs(middle[1] - 120) < 40,
              f"model drawn around {middle}, not near the centre")
        check(max(xs) - min(xs) > 120, "model drawn too small")
    check(model_pixels(runs[4].picture("wireframe.bmp"))
          != model_pixels(runs[5].picture("wireframe.bmp")),
          "the model did not turn between frames 4 and 5")


def test_wireframe_shows_another_model_with_short_records(voral):
    # Two objects; a polygon record with vertex numbers beyond the model (7 and 65535) keeps the
    # outline through the numbers that do exist.
    run = run_example(voral, "wireframe.v", frames=2, env={"WIREFRAME_MODEL": "short.3da"},
                      files=[("short.3da", sample_model("0").file())])
    run.expect_clean_end("wireframe.bmp")
    colors = {rgb for _, rgb in model_pixels(run.picture("wireframe.bmp"))}
    check(colors == {CYAN, YELLOW}, f"model drawn in {colors}")


def test_make_ship_writes_the_shipped_model_and_no_file_named_like_an_option(voral):
    del voral  # the model maker is plain Python
    script = os.path.join(EXAMPLES, "make_ship.py")
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sys.executable, script, "out.3da"], cwd=folder, check=True,
                       timeout=TIMEOUT)
        with open(os.path.join(folder, "out.3da"), "rb") as made, \
                open(os.path.join(EXAMPLES, "ship.3da"), "rb") as shipped:
            check(made.read() == shipped.read(), "examples/ship.3da is not what make_ship.py makes")
        for option in ("--help", "-h"):
            run = subprocess.run([sys.executable, script, option], cwd=folder, timeout=TIMEOUT,
                                 capture_output=True, text=True)
            check(run.returncode == 2 and "OUTFILE" in run.stderr,
                  f"make_ship.py {option}: status {run.returncode}, stderr {run.stderr!r}")
            check(not os.path.exists(os.path.join(folder, option)),
                  f"make_ship.py {option} wrote a model named {option}")


# ---------------------------------------------------------------------------------------------
# paint.v

def swatch_left(c):
    return 3 + 24 * c


def test_paint_demonstration_is_saved_by_its_save_button(voral):
    run = run_example(voral, "paint.v", frames=3)
    run.expect_clean_end("paint.bmp")
    pic = run.picture("paint.bmp")
    expect_size(pic, 320, 240)
    grey = (127, 127, 127)
    expected = {}
    for c, rgb in enumerate(BASIC):
        expected[swatch_left(c) + 10, 11] = rgb
        # The last colour picked, green, is framed in white; the others in grey.
        expected[swatch_left(c) - 1, 11] = WHITE if rgb == GREEN else grey
    expected.update({
        (255, 75): YELLOW,    # inside the sun: filled up to its outline
        (290, 75): YELLOW,    # a ray
        (30, 40): WHITE,      # a star
        (31, 41): WHITE,      # the brush is two pixels wide
        (32, 42): BLACK,
        (75, 180): RED,       # inside the house
        (100, 125): MAGENTA,  # inside the roof
        (90, 185): BLUE,      # the door's outline, not filled
        (100, 185): RED,
        (76, 156): RED,       # inside the window's outline
        (160, 235): GREEN,    # below the hill's wave
        (200, 150): BLACK,    # the sky: no fill leaked out of an outline
        (10, 120): BLACK,
        (0, 22): grey,        # the line under the bar
    })
    expect_pixels(pic, expected)


TESTS = [
    test_mandelbrot_draws_the_set_and_saves_it,
    test_wireframe_spins_the_shipped_model,
    test_wireframe_shows_another_model_with_short_records,
    test_make_ship_writes_the_shipped_model_and_no_file_named_like_an_option,
    test_paint_demonstration_is_saved_by_its_save_button,
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("-k", help="run only tests whose name contains this")
    options = parser.parse_args()
    voral = os.path.abspath(options.voral)
    passed = failed = 0
    for test in TESTS:
        if options.k and options.k not in test.__name__:
            continue
        try:
            test(voral)
            passed += 1
        except (Failure, subprocess.TimeoutExpired) as e:
            failed += 1
            print(f"FAIL {test.__name__}")
            print("  " + str(e).replace("\n", "\n  "))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
