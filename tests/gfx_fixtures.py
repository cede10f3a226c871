#!/usr/bin/env python3
"""Builds BMP and 3DA files for the graphics tests, well-formed or deliberately broken.

Imported by gfx_files_test.py. Run on its own, it writes a sample of each kind into a folder:
    python3 gfx_fixtures.py OUTDIR
"""
import os
import struct
import sys


# ---------------------------------------------------------------------------------------------
# BMP

def bmp(rows, bits=24, palette=None, colors_used=0, width=None, height=None, header_size=40,
        compression=0, planes=1, data_offset=None, gap=b"", cut=None, pad_last_row=True):
    """A bottom-up BMP file.

    rows: pixel rows from the top of the image down; each pixel an (r, g, b) tuple for 24 bits
    or a palette index for 8 bits. width and height override the header's values (the rows are
    still written as given). gap: bytes between the palette and the pixels. cut: keep only this
    many bytes of the file.
    """
    w = width if width is not None else (len(rows[0]) if rows else 0)
    h = height if height is not None else len(rows)
    palette = palette or []
    pixel_bytes = b""
    for i, row in enumerate(reversed(rows)):
        if bits == 24:
            data = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        else:
            data = bytes(row)
        pad = (4 - len(data) % 4) % 4
        last = i == len(rows) - 1
        pixel_bytes += data + (b"\0" * pad if pad_last_row or not last else b"")
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", header_size, w, h, planes, bits, compression, 0, 0, 0,
                       colors_used, 0)
    extra = b"\0" * max(0, header_size - 40) if header_size < 1000 else b""
    offset = data_offset if data_offset is not None else 14 + 40 + len(extra) + len(pal)
    body = info + extra + pal + gap + pixel_bytes
    head = b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset)
    data = head + body
    return data if cut is None else data[:cut]


def saved_bmp(rows):
    """Exactly what saveBMP writes for these pixels (24 bits, every unused field 0)."""
    return bmp(rows)


# ---------------------------------------------------------------------------------------------
# 3DA

class Model:
    """A 3DA model. version is "8" (long records) or "0" (short records).

    objects: (name bytes, vertex count, first vertex, polygon count, first polygon) each.
    vertices: (x, y, z) raw signed 16.16 integers. polygons: four values each.
    """

    def __init__(self, version, objects, vertices, polygons, current=0):
        self.version = version
        self.objects = objects
        self.vertices = vertices
        self.polygons = polygons
        self.current = current

    @property
    def long(self):
        return self.version == "8"

    def object_record(self, obj):
        name, nv, fv, np_, fp = obj
        name = name[:16].ljust(16, b"\0")
        if self.long:
            return (b"\0" * 4 + name + b"\0\0" + struct.pack(">IIII", nv, fv, np_, fp)
                    + b"\0\0")
        return b"\0" * 4 + name + b"\0\0" + struct.pack(">HHHH", nv, fv, np_, fp) + b"\0\0"

    def polygon_record(self, p):
        if self.long:
            return struct.pack(">iiiH", p[0], p[1], p[2], p[3]) + b"\0\0"
        return struct.pack(">HHHH", *p)

    def blocks(self):
        return [
            b"block one",
            b"".join(self.object_record(o) for o in self.objects),
            b"",
            b"block four data",
            b"".join(struct.pack(">iiiI", x, y, z, 0) for (x, y, z) in self.vertices),
            b"".join(self.polygon_record(p) for p in self.polygons),
        ]

    def file(self, lengths=None, cut=None, signature=None, object_count=None, tail=b""):
        """The file's bytes. lengths overrides block lengths by index (0-based); cut keeps only
        that many bytes; object_count overrides the header's count."""
        sig = signature if signature is not None else b"3DA v" + self.version.encode() + b"1"
        count = object_count if object_count is not None else len(self.objects)
        head = sig + b"\0" * 5 + struct.pack(">HH", count, self.current)
        head = head.ljust(904, b"\0")
        data = head
        for i, block in enumerate(self.blocks()):
            length = len(block)
            if lengths and i in lengths:
                length = lengths[i]
            data += struct.pack(">I", length) + b"\0" * 12 + block
        data += tail
        return data if cut is None else data[:cut]

    def summary(self):
        """The lines load3da prints for this model, in order."""
        blocks = self.blocks()
        lines = ["Header verified: ", f"ttl_obj_num: {len(self.objects)}",
                 f"crr_obj_id: {self.current}", f"data_size1: {len(blocks[0])}",
                 f"data_size2: {len(blocks[1])}"]
        for i, (name, nv, fv, np_, fp) in enumerate(self.objects):
            shown = name[:16].split(b"\0")[0].decode("latin-1")
            mark = "(*)" if i == self.current else ""
            lines += [f"object[{i}]: {shown}{mark}", f"  num of vertex: {nv} ",
                      f"  1st of vertex: {fv} ", f"  num of polygon: {np_} ",
                      f"  1st of polygon: {fp} "]
        for k in (3, 4, 5, 6):
            lines.append(f"data_size{k}: {len(blocks[k - 1])}")
        lines += [f"Num of total vertex: {sum(o[1] for o in self.objects)}",
                  f"Num of total polygon: {sum(o[3] for o in self.objects)}"]
        return lines


def fixed(v):
    """A number as signed 16.16 fixed point."""
    return int(round(v * 65536))


def sample_model(version):
    """Two objects; the second has a name of all 16 bytes and is the current one."""
    vertices = [(0x00018000, -0x10000, 0), (fixed(0.25), fixed(-2.5), fixed(100)),
                (fixed(-0.5), 1, -1), (fixed(3), fixed(4), fixed(5))]
    if version == "8":
        polygons = [(0, 1, 2, 7), (-1, 2147483647, -2147483648, 65535)]
    else:
        polygons = [(0, 1, 2, 7), (65535, 3, 2, 1)]
    objects = [(b"cube", 3, 0, 1, 0), (b"ABCDEFGHIJKLMNOP", 1, 3, 1, 1)]
    return Model(version, objects, vertices, polygons, current=1)


def main():
    if len(sys.argv) != 2:
        print("usage: gfx_fixtures.py OUTDIR", file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "rgb24.bmp": bmp([[(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(1, 2, 3), (4, 5, 6),
                                                                    (7, 8, 9)]]),
        "indexed8.bmp": bmp([[0, 1, 2, 3, 7]], bits=8, colors_used=4,
                            palette=[(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]),
        "top_down.bmp": bmp([[(1, 1, 1)]], height=-1),
        "long.3da": sample_model("8").file(),
        "short.3da": sample_model("0").file(),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
