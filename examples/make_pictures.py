#!/usr/bin/env python3
"""Runs the example programs without a display and turns the pictures they save into PNG files.

    python3 examples/make_pictures.py VORAL32 [OUTDIR]

VORAL32 is the built interpreter; OUTDIR defaults to docs/images. Each example runs in a
scratch folder with VORAL_EXAMPLE_FRAMES set, so the run-mode ones stop by themselves after
that many frames and save their picture; the PNG files are named after the examples.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# example script, the BMP it saves, frames before it stops
EXAMPLES = [
    ("wireframe.v", "wireframe.bmp", "6"),
    ("paint.v", "paint.bmp", "3"),
    ("mandelbrot.v", "mandelbrot.bmp", "1"),
]


def read_bmp(data):
    """(width, height, rows) of a bottom-up 24-bit BMP; rows from the top, each bytes r g b."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    header_size, w, h, _planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 24 or compression != 0 or w <= 0 or h <= 0:
        raise ValueError("only uncompressed bottom-up 24-bit files are read")
    stride = (3 * w + 3) & ~3
    start = 14 + header_size
    rows = []
    for y in range(h):
        at = start + (h - 1 - y) * stride
        bgr = data[at:at + 3 * w]
        rgb = bytearray(3 * w)
        rgb[0::3] = bgr[2::3]
        rgb[1::3] = bgr[1::3]
        rgb[2::3] = bgr[0::3]
        rows.append(bytes(rgb))
    return w, h, rows


def png(w, h, rows):
    """An 8-bit RGB PNG file of the rows."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def run_example(voral, script, frames, folder):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["VORAL_EXAMPLE_FRAMES"] = frames
    subprocess.run([voral, os.path.join(HERE, script)], cwd=folder, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=600)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    voral = os.path.abspath(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(HERE), "docs",
                                                              "images")
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        for script, bmp_name, frames in EXAMPLES:
            run_example(voral, script, frames, folder)
            with open(os.path.join(folder, bmp_name), "rb") as f:
                w, h, rows = read_bmp(f.read())
            target = os.path.join(out, os.path.splitext(bmp_name)[0] + ".png")
            with open(target, "wb") as f:
                f.write(png(w, h, rows))
            print(f"{target}: {w} x {h}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
