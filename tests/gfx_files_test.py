#!/usr/bin/env python3
"""Image and model files that a transcript cannot hold as text: BMP files of 8 and 24 bits with
odd widths, truncated and lying headers, the exact bytes saveBMP writes, a drawing compared with
a reference image, and 3DA models of both record versions with their broken variants.

Each case runs voral32 in a fresh folder with binary fixture files and compares its output
exactly, as the transcript runner does (its run_case is reused).
    python3 gfx_files_test.py --voral build/voral32 [-k NAME]
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import run_transcripts  # noqa: E402
from gfx_fixtures import bmp, saved_bmp, sample_model, Model  # noqa: E402

REFERENCE_PROGRAM = os.path.join(HERE, "fixtures", "drawing.v")
REFERENCE_IMAGE = os.path.join(HERE, "fixtures", "drawing_reference.bmp")

CASES = []


def case(name, lines, stdout, stderr="", files=(), expect_files=()):
    c = run_transcripts.Case(name, __file__)
    c.input = "".join(line + "\n" for line in lines).encode("latin-1")
    c.files = list(files)
    c.stdout = "".join(line + "\n" for line in stdout).encode("latin-1")
    c.stderr = "".join(line + "\n" for line in stderr).encode("latin-1")
    c.expect_files = list(expect_files)
    CASES.append(c)


def answers(*values):
    """The console's lines for one value per input line, and the final prompt."""
    return [f"=> {v}" for v in values] + ["=> "]


def bad_bmp(name):
    return f'ERROR, load: bad BMP/VMP file: "{name}"'


def bad_3da(name):
    return f'ERROR, load3da: bad 3DA file: "{name}"'


# ---------------------------------------------------------------------------------------------
# Loading BMP files

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)


def number(rgb):
    """The colour number pget gives for a device colour."""
    r, g, b = rgb
    return -(r * 65536 + g * 256 + b)


# A 10 by 5 image: the file's first stored row is the bottom one, window row 4.
TEN_BY_FIVE = [[(x * 20, y * 50, 7) for x in range(10)] for y in range(5)]
case("image_24_bits_sets_the_window_size_and_draws_bottom_up",
     ['(load "ten.bmp")', "(list (screenX) (screenY))",
      "(list (pget 0 0) (pget 9 0) (pget 0 4) (pget 9 4) (pget 5 2))"],
     answers("t", "(10 5)", "(%d %d %d %d %d)" % (
         number(TEN_BY_FIVE[0][0]), number(TEN_BY_FIVE[0][9]), number(TEN_BY_FIVE[4][0]),
         number(TEN_BY_FIVE[4][9]), number(TEN_BY_FIVE[2][5]))),
     files=[("ten.bmp", bmp(TEN_BY_FIVE))])

# Widths 1, 3 and 5 need 1, 3 and 1 padding bytes per 24-bit row.
ODD = {w: [[((x * 37 + y) % 256, (y * 91) % 256, 200) for x in range(w)] for y in range(3)]
       for w in (1, 3, 5)}
for w, rows in ODD.items():
    probes = " ".join(f"(pget {x} {y})" for y in range(3) for x in range(w))
    values = " ".join(str(number(rows[y][x])) for y in range(3) for x in range(w))
    case(f"image_24_bits_of_width_{w}_skips_its_row_padding",
         [f'(load "odd{w}.VMP")', "(list (screenX) (screenY))", f"(list {probes})"],
         answers("t", f"({w} 3)", f"({values})"),
         files=[(f"odd{w}.VMP", bmp(rows))])

PALETTE = [(0, 0, 0), RED, GREEN, BLUE]
case("image_8_bits_uses_its_palette_and_draws_missing_entries_black",
     ['(load "pal.bmp")', "(list (screenX) (screenY))",
      "(list (pget 0 0) (pget 1 0) (pget 2 0) (pget 3 0) (pget 4 0) (pget 4 1))"],
     answers("t", "(5 2)", "(0 %d %d %d 0 %d)" % (number(RED), number(GREEN), number(BLUE),
                                                    number(RED))),
     files=[("pal.bmp", bmp([[0, 1, 2, 3, 200], [3, 2, 1, 0, 1]], bits=8, colors_used=4,
                            palette=PALETTE))])

FULL_PALETTE = [(i, 255 - i, i // 2) for i in range(256)]
case("image_8_bits_with_colours_used_0_has_256_entries",
     ['(load "full.bmp")', "(list (pget 0 0) (pget 1 0) (pget 2 0))"],
     answers("t", "(%d %d %d)" % (number(FULL_PALETTE[0]), number(FULL_PALETTE[128]),
                                  number(FULL_PALETTE[255]))),
     files=[("full.bmp", bmp([[0, 128, 255]], bits=8, palette=FULL_PALETTE))])

# 300 entries: the pixels follow all of them, and indexes beyond 255 cannot exist.
LONG_PALETTE = [(i % 256, 0, 1) for i in range(300)]
case("image_8_bits_with_more_than_256_entries_reads_past_the_extra_ones",
     ['(load "many.bmp")', "(list (pget 0 0) (pget 1 0))"],
     answers("t", "(%d %d)" % (number(LONG_PALETTE[5]), number(LONG_PALETTE[255]))),
     files=[("many.bmp", bmp([[5, 255]], bits=8, colors_used=300, palette=LONG_PALETTE))])

# The data offset is not consulted: the gap's bytes are taken as the first pixels.
case("image_data_follows_the_palette_whatever_the_offset_field_says",
     ['(load "gap.bmp")', "(list (pget 0 0) (pget 1 0))"],
     answers("t", "(%d %d)" % (number(RED), number((9, 9, 9)))),
     files=[("gap.bmp", bmp([[(9, 9, 9), (9, 9, 9)]], gap=b"\x00\x00\xff\x09\x09\x09\0\0",
                            data_offset=70, width=2, height=1))])

case("image_whose_last_row_lacks_its_padding_is_accepted",
     ['(load "nopad.bmp")', "(pget 0 0)"],
     answers("t", str(number(GREEN))),
     files=[("nopad.bmp", bmp([[GREEN], [RED]], pad_last_row=False))])

# Refused at the headers: the window keeps its size.
BAD_HEADERS = [
    ("topdown.bmp", bmp([[(1, 2, 3)]], height=-1)),
    ("nowidth.bmp", bmp([[(1, 2, 3)]], width=0)),
    ("huge.bmp", bmp([[(1, 2, 3)]], width=2000000000)),
    ("toowide.bmp", bmp([[(1, 2, 3)]], width=32768)),
    ("tall.bmp", bmp([[(1, 2, 3)]], height=100000)),
    ("toomany.bmp", bmp([[(1, 2, 3)]], width=16385, height=16384)),
    ("core.bmp", bmp([[(1, 2, 3)]], header_size=12)),
    ("sig.bmp", b"BX" + bmp([[(1, 2, 3)]])[2:]),
    ("b.bmp", b"B"),
    ("cutfile.bmp", bmp([[(1, 2, 3)]], cut=13)),
    ("cutinfo.bmp", bmp([[(1, 2, 3)]], cut=30)),
]
case("images_with_bad_headers_are_refused_before_the_window_changes",
     [f'(protect (load "{name}"))' for name, _ in BAD_HEADERS] + ["(list (screenX) (screenY))"],
     answers(*(["nil"] * len(BAD_HEADERS) + ["(200 200)"])),
     [bad_bmp(name) for name, _ in BAD_HEADERS],
     files=BAD_HEADERS)

# Refused by the decoder: the window has already taken the image's size and been whitened.
BAD_BODIES = [
    ("bits16.bmp", bmp([[1, 2]], bits=16, width=1)),
    ("bits32.bmp", bmp([[1, 2, 3, 4]], bits=32, width=1)),
    ("bits1.bmp", bmp([[0]], bits=1, palette=[(0, 0, 0), WHITE])),
    ("rle.bmp", bmp([[0]], bits=8, compression=1, palette=PALETTE)),
    ("farheader.bmp", bmp([[(1, 2, 3)]], header_size=2147483647)),
    ("cutpal.bmp", bmp([[0]], bits=8, colors_used=4, palette=PALETTE, cut=60)),
    ("nopal.bmp", bmp([[0]], bits=8, colors_used=0, palette=PALETTE)),
    ("norows.bmp", bmp([[(1, 2, 3)]], cut=54)),
]
case("images_with_bad_bodies_are_refused_after_the_window_is_whitened",
     ["(setColor 2)", "(rectFill 0 0 5 5)"] +
     [f'(protect (load "{name}"))' for name, _ in BAD_BODIES] +
     ["(list (screenX) (screenY) (pget 0 0))"],
     answers(*(["2"] + ["nil"] * (len(BAD_BODIES) + 1) + ["(1 1 -16777215)"])),
     [bad_bmp(name) for name, _ in BAD_BODIES],
     files=BAD_BODIES)

# The bound is on the pixels, not on each side: a strip wider than the largest square loads whole.
case("image_wider_than_the_largest_square_loads_whole",
     ['(load "strip.bmp")', "(list (screenX) (screenY) (pget 0 0) (pget 19999 0))"],
     answers("t", "(20000 1 %d %d)" % (number(RED), number(BLUE))),
     files=[("strip.bmp", bmp([[RED] + [GREEN] * 19998 + [BLUE]]))])

# A file cut in its pixel rows: the window is resized and whitened, the rows read stay drawn.
CUT_ROWS = [[RED] * 4, [GREEN] * 4, [BLUE] * 4]
case("image_cut_in_its_rows_keeps_what_was_drawn",
     ['(protect (load "cut.bmp"))', "(list (screenX) (screenY))",
      "(list (pget 0 2) (pget 3 2) (pget 0 1) (pget 1 1) (pget 3 1) (pget 0 0))"],
     answers("nil", "(4 3)", "(%d %d %d %d %d %d)" % (
         number(BLUE), number(BLUE), number(GREEN), number(GREEN), number(WHITE),
         number(WHITE))),
     [bad_bmp("cut.bmp")],
     files=[("cut.bmp", bmp(CUT_ROWS, cut=54 + 12 + 7))])

# ---------------------------------------------------------------------------------------------
# Saving BMP files

BLACK = (0, 0, 0)
case("save_writes_the_default_window_as_120054_bytes_of_white",
     ['(saveBMP "w.bmp")'],
     ["=> # Saving BMP: w.bmp ...", "# Saving BMP: w.bmp ...done.", "nil", "=> "],
     expect_files=[("w.bmp", saved_bmp([[WHITE] * 200 for _ in range(200)]))])

SMALL = [[RED, BLACK, BLACK, BLACK, BLACK],
         [BLACK, BLACK, BLACK, BLACK, BLACK],
         [BLACK, BLACK, BLACK, BLACK, (0x12, 0x34, 0x56)]]
case("save_writes_each_pixel_bottom_row_first",
     ["(resize 5 3)", "(win 0)", "(setColor 2)", "(pset 0 0)", "(setColor -1193046)",
      "(pset 4 2)", '(saveBMP "s.bmp")'],
     answers("nil", "nil", "2", "nil", "-1193046", "nil")[:-1] +
     ["=> # Saving BMP: s.bmp ...", "# Saving BMP: s.bmp ...done.", "nil", "=> "],
     expect_files=[("s.bmp", saved_bmp(SMALL))])

# A width of 201 gives rows of 603 bytes and one padding byte.
case("save_pads_rows_of_odd_width",
     ["(resize 201 2)", "(win 0)", "(setColor 4)", "(pset 200 1)", '(saveBMP "p.bmp")'],
     answers("nil", "nil", "4", "nil")[:-1] +
     ["=> # Saving BMP: p.bmp ...", "# Saving BMP: p.bmp ...done.", "nil", "=> "],
     expect_files=[("p.bmp", saved_bmp([[BLACK] * 201, [BLACK] * 200 + [GREEN]]))])

# The requested size is saved; beyond the window's own pixels the file is white.
case("save_of_a_window_larger_than_any_surface_is_refused",
     ["(resize 40000 10)", '(protect (saveBMP "big.bmp"))'],
     ["=> nil", "=> # Saving BMP: big.bmp ...", "nil", "=> "],
     ['ERROR, saveBMP: can\'t save BMP: "big.bmp"'])


def reference_case():
    with open(REFERENCE_PROGRAM, "rb") as f:
        program = f.read()
    with open(REFERENCE_IMAGE, "rb") as f:
        reference = f.read()
    case("drawing_matches_the_reference_image",
         ['(load "drawing.v")'],
         ["=> # Saving BMP: out.bmp ...", "# Saving BMP: out.bmp ...done.", "t", "=> "],
         files=[("drawing.v", program)],
         expect_files=[("out.bmp", reference)])


reference_case()

# ---------------------------------------------------------------------------------------------
# 3DA models

ACCESSORS = [
    "(list (3daNumOfObject) (3daCurrentObject))",
    "(list (3daNumOfVertex 0) (3daNumOfVertex 1) (3daNumOfVertex -1) (3daNumOfVertex 2))",
    "(list (3daNumOfPolygon 0) (3daNumOfPolygon 1) (3daNumOfPolygon -5) (3daNumOfPolygon 2))",
    "(list (3daTopOfVertex 1) (3daTopOfVertex -1) (3daTopOfPolygon 1) (3daTopOfPolygon -1))",
    "(list (3daObjectSymbol 0) (3daObjectSymbol 1) (3daObjectSymbol 2) (3daObjectSymbol -1))",
    "(strlen (3daObjectSymbol 1))",
    "(3daPosOfVertex 0)",
    "(list (3daPosOfVertex 1) (3daPosOfVertex 2))",
    "(list (3daPosOfVertex 3) (3daPosOfVertex 4) (3daPosOfVertex -1))",
    "(list (3daPolygonInfo 0) (3daPolygonInfo 1) (3daPolygonInfo 2) (3daPolygonInfo -1))",
]


def accessor_answers(version):
    last_polygon = ("(-1 2147483647 -2147483648 65535)" if version == "8" else
                    "(65535 3 2 1)")
    return answers(
        "t", "(2 1)", "(3 1 4 nil)", "(1 1 2 nil)", "(3 0 1 0)",
        '("cube" "ABCDEFGHIJKLMNOP" nil nil)', "16",
        "(1.500000 -1.000000 0.000000)",
        "((0.250000 -2.500000 100.000000) (-0.500000 0.000015 -0.000015))",
        "((3.000000 4.000000 5.000000) nil nil)",
        f"((0 1 2 7) {last_polygon} nil nil)")


for version, label in (("8", "long"), ("0", "short")):
    model = sample_model(version)
    case(f"model_with_{label}_records_loads_and_answers_its_accessors",
         [f'(load3da "m{version}.3da")'] + ACCESSORS,
         accessor_answers(version),
         model.summary(),
         files=[(f"m{version}.3da", model.file())])

LONG = sample_model("8")
LONG_FILE = LONG.file()
SUMMARY = LONG.summary()
BLOCK2_AT = 904 + 16 + len(LONG.blocks()[0])


def lines_upto(text):
    """The summary lines up to and including the first that starts with text."""
    for i, line in enumerate(SUMMARY):
        if line.startswith(text):
            return SUMMARY[:i + 1]
    raise ValueError(text)


# Models whose counts promise more vertices or polygons than their arrays hold.
MORE_VERTICES = Model("8", [(b"cube", 4, 0, 1, 0), (b"ABCDEFGHIJKLMNOP", 1, 3, 1, 1)],
                      LONG.vertices, LONG.polygons, current=1)
MORE_POLYGONS = Model("8", [(b"cube", 3, 0, 2, 0), (b"ABCDEFGHIJKLMNOP", 1, 3, 1, 1)],
                      LONG.vertices, LONG.polygons, current=1)
HEAD = lines_upto("crr_obj_id")

# name, file, the summary lines printed before the fault is found
BAD_MODELS = [
    ("tiny.3da", b"3DA", []),
    ("header.3da", LONG_FILE[:500], HEAD),
    ("nochain.3da", LONG_FILE[:904 + 10], HEAD),
    ("block1.3da", LONG.file(lengths={0: 5000}), HEAD + ["data_size1: 5000"]),
    ("block2cut.3da", LONG_FILE[:BLOCK2_AT + 16 + 50], lines_upto("data_size2")),
    ("count.3da", LONG.file(object_count=3),
     ["Header verified: ", "ttl_obj_num: 3", "crr_obj_id: 1", "data_size1: 9",
      "data_size2: 80"]),
    ("vertices.3da", MORE_VERTICES.file(), MORE_VERTICES.summary()[:-2]),
    ("polygons.3da", MORE_POLYGONS.file(), MORE_POLYGONS.summary()[:-2]),
    ("lastblock.3da", LONG.file(lengths={5: 4096}), lines_upto("data_size5") +
     ["data_size6: 4096"]),
    ("tooshort.3da", LONG_FILE[:-1], lines_upto("data_size6")),
    ("version1.3da", LONG.file(signature=b"3DA v11"), []),
    ("sig.3da", LONG.file(signature=b"3DB v81"), []),
]
case("broken_models_are_refused_and_leave_no_model",
     ['(load3da "good.3da")'] +
     [f'(protect (load3da "{name}"))' for name, _, _ in BAD_MODELS] +
     ["(list (3daNumOfObject) (3daNumOfVertex -1) (3daPosOfVertex 0) (3daPolygonInfo 0))"],
     answers(*(["t"] + ["nil"] * len(BAD_MODELS) + ["(nil nil nil nil)"])),
     SUMMARY + [line for name, _, printed in BAD_MODELS for line in printed + [bad_3da(name)]],
     files=[("good.3da", LONG_FILE)] + [(name, data) for name, data, _ in BAD_MODELS])

# A file the size of the buffer is read whole.
case("model_of_exactly_one_mebibyte_loads",
     ['(load3da "full.3da")', "(3daNumOfObject)"],
     answers("t", "2"),
     SUMMARY,
     files=[("full.3da", LONG.file(tail=b"\0" * (1048576 - len(LONG_FILE))))])

# Only the first mebibyte is read: what follows it is never looked at, and a model that needs
# more of the file is refused like a short one.
class FarModel(Model):
    def blocks(self):
        blocks = super().blocks()
        blocks[3] = b"\0" * 1048576
        return blocks


FAR = FarModel("8", LONG.objects, LONG.vertices, LONG.polygons, current=1)
case("models_are_read_from_their_first_mebibyte",
     ['(load3da "long.3da")', "(3daNumOfObject)", '(protect (load3da "far.3da"))'],
     answers("t", "2", "nil"),
     SUMMARY + FAR.summary()[:FAR.summary().index("data_size4: 1048576") + 1] +
     [bad_3da("far.3da")],
     files=[("long.3da", LONG.file(tail=b"\0" * 1048576)), ("far.3da", FAR.file())])

# A short file read after a long one must not see the long one's bytes in the buffer.
BIG_MODEL = Model("8", [(b"big", 4000, 0, 0, 0)], [(i, i, i) for i in range(4000)], [])
BIG_FILE = BIG_MODEL.file()
case("bytes_of_an_earlier_load_are_never_taken_for_a_later_file",
     ['(load3da "big.3da")', '(protect (load3da "prefix.3da"))', "(3daNumOfObject)"],
     answers("t", "nil", "nil"),
     BIG_MODEL.summary() + BIG_MODEL.summary()[:BIG_MODEL.summary().index("data_size5: 64000")
                                                + 1] + [bad_3da("prefix.3da")],
     files=[("big.3da", BIG_FILE), ("prefix.3da", BIG_FILE[:len(BIG_FILE) - 20000])])


def run_in_folder(binary, setup, lines, ordinary_user=False, open_files=None):
    """voral32 fed lines in a fresh folder open to all, after setup(folder) made its files: as an
    ordinary user's (nobody's) when asked, since root may write any file, and with at most
    open_files descriptors when given. Returns (folder, result); the caller removes the folder."""
    folder = tempfile.mkdtemp(prefix="voral-gfx-")
    os.chmod(folder, 0o777)
    program = os.path.join(folder, "voral32")
    shutil.copy(binary, program)
    os.chmod(program, 0o755)
    setup(folder)

    def limits():
        if open_files is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, open_files))
        if ordinary_user and os.geteuid() == 0:
            os.setgroups([])
            os.setgid(65534)
            os.setuid(65534)

    result = subprocess.run([program], input="".join(line + "\n" for line in lines).encode(),
                            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=limits, timeout=60)
    return folder, result


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


# Where saveBMP cannot make its new file beside the picture, it writes the picture in place, as
# opening the file for writing would: a name too long for the new file's suffix, a folder the user
# may not write (the picture in it may be writable), every descriptor held by channels nothing
# reaches any more (the collection frees them). A picture its owner made read-only is kept.
LONG_NAME = "p" * 250 + ".bmp"
SAVE_PLACES = [
    # (name, setup(folder), saved name, ordinary user, descriptor limit, expected stderr)
    ("read_only_picture", lambda d: write_mode(os.path.join(d, "keep.bmp"), b"old", 0o444),
     "keep.bmp", True, None, 'ERROR, saveBMP: can\'t save BMP: "keep.bmp"\n'),
    ("writable_picture_in_a_read_only_folder",
     lambda d: (os.mkdir(os.path.join(d, "ro")), write_mode(os.path.join(d, "ro", "p.bmp"),
                                                             b"old", 0o666),
                os.chmod(os.path.join(d, "ro"), 0o555)),
     "ro/p.bmp", True, None, ""),
    ("new_picture_in_a_read_only_folder",
     lambda d: (os.mkdir(os.path.join(d, "ro")), os.chmod(os.path.join(d, "ro"), 0o555)),
     "ro/p.bmp", True, None, 'ERROR, saveBMP: can\'t save BMP: "ro/p.bmp"\n'),
    ("name_too_long_for_a_suffix", lambda d: None, LONG_NAME, False, None, ""),
    ("descriptors_held_by_unreachable_channels", lambda d: None, "fd.bmp", False, 40, ""),
]
# Opens channels until none more can be opened, then lets go of them all.
HOLD_EVERY_DESCRIPTOR = [
    "(setq held nil)",
    '(don 100 (setq held (cons (fopen "x.txt" "w") held)))',
    "(setq held nil)",
]


def write_mode(path, data, mode):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def saving_where_no_new_file_can_be_made(binary):
    problems = []
    for what, setup, name, ordinary, limit, stderr in SAVE_PLACES:
        lines = ["(setColor 2)", "(rectFill 0 0 9 9)"]
        if limit is not None:
            lines += HOLD_EVERY_DESCRIPTOR
        lines += [f'(protect (saveBMP "{name}"))']
        folder, result = run_in_folder(binary, setup, lines, ordinary, limit)
        try:
            errors = result.stderr.decode("latin-1")
            if limit is not None:  # the fopen that found no descriptor left
                errors = errors.replace('ERROR, fopen: can\'t open file: "x.txt"\n', "", 1)
            if errors != stderr:
                problems.append(f"{what}: stderr {errors!r}")
            path = os.path.join(folder, name)
            if os.path.exists(path):
                data = read_file(path)
                wanted = b"old" if stderr else saved_bmp(
                    [[RED] * 10 + [BLACK] * 190 for _ in range(10)] +
                    [[BLACK] * 200 for _ in range(190)])
                if data != wanted:
                    problems.append(f"{what}: {name} holds {data[:20]!r}... ({len(data)} bytes)")
            elif not stderr:
                problems.append(f"{what}: {name} was not written")
            left = sorted(f for f in os.listdir(os.path.dirname(path))
                          if f not in ("voral32", "x.txt", os.path.basename(name)))
            if left:
                problems.append(f"{what}: files left behind: {left}")
        finally:
            for root, dirs, _ in os.walk(folder):
                for d in dirs:
                    os.chmod(os.path.join(root, d), 0o755)
            shutil.rmtree(folder, ignore_errors=True)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voral", required=True)
    parser.add_argument("-k", help="run only cases whose name contains this")
    options = parser.parse_args()
    binaries = {"voral32": os.path.abspath(options.voral)}
    runs = [(c.name, lambda c=c: run_transcripts.run_case(c, binaries)) for c in CASES]
    runs.append(("saving_where_no_new_file_can_be_made",
                 lambda: saving_where_no_new_file_can_be_made(binaries["voral32"])))
    passed = failed = 0
    for name, run in runs:
        if options.k and options.k not in name:
            continue
        problems = run()
        if problems:
            failed += 1
            print(f"FAIL {name}")
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
