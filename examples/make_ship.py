#!/usr/bin/env python3
"""Writes ship.3da, the model that wireframe.v shows: a small spaceship of four objects.

    python3 examples/make_ship.py [OUTFILE]      (default: ship.3da beside this script)

The file uses long records ("3DA v81"). Each polygon record holds up to four vertex numbers,
counted from the start of the model's vertex array, in the order the outline runs; a triangle
has 65535 in the fourth place, a number that lies outside any vertex array of this size.
"""
import math
import os
import struct
import sys

NO_VERTEX = 65535


class Builder:
    def __init__(self):
        self.vertices = []  # (x, y, z) in model units
        self.polygons = []  # four vertex numbers each
        self.objects = []   # (name, vertex count, first vertex, polygon count, first polygon)
        self._start = None

    def begin(self):
        self._start = (len(self.vertices), len(self.polygons))

    def end(self, name):
        v0, p0 = self._start
        self.objects.append((name, len(self.vertices) - v0, v0, len(self.polygons) - p0, p0))

    def vertex(self, x, y, z):
        self.vertices.append((x, y, z))
        return len(self.vertices) - 1

    def polygon(self, *numbers):
        self.polygons.append(tuple(numbers) + (NO_VERTEX,) * (4 - len(numbers)))

    def box(self, x0, y0, z0, x1, y1, z1):
        v = [self.vertex(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
        for a, b, c, d in ((0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6),
                           (0, 2, 6, 4), (1, 3, 7, 5)):
            self.polygon(v[a], v[b], v[c], v[d])


def ship():
    m = Builder()
    sides = 6

    # Hull: a nose point, three hexagonal rings (squashed in height) and the centre of the
    # flat stern.
    m.begin()
    nose = m.vertex(0.0, 0.0, 2.6)
    rings = []
    for z, r in ((1.4, 0.45), (-0.6, 0.6), (-1.7, 0.45)):
        ring = []
        for k in range(sides):
            a = 2 * math.pi * k / sides
            ring.append(m.vertex(r * math.cos(a), 0.7 * r * math.sin(a), z))
        rings.append(ring)
    stern = m.vertex(0.0, 0.0, -1.7)
    for k in range(sides):
        n = (k + 1) % sides
        m.polygon(nose, rings[0][k], rings[0][n])
    for front, back in zip(rings, rings[1:]):
        for k in range(sides):
            n = (k + 1) % sides
            m.polygon(front[k], front[n], back[n], back[k])
    for k in range(sides):
        m.polygon(stern, rings[2][(k + 1) % sides], rings[2][k])
    m.end(b"hull")

    # Wings: a flat swept wing on each side with an upturned triangle at its tip.
    m.begin()
    for s in (1, -1):
        root_front = m.vertex(s * 0.5, -0.1, 0.6)
        root_back = m.vertex(s * 0.55, -0.1, -1.3)
        tip_back = m.vertex(s * 2.2, -0.1, -1.6)
        tip_front = m.vertex(s * 2.1, -0.1, -0.9)
        tip_top = m.vertex(s * 2.25, 0.45, -1.55)
        m.polygon(root_front, root_back, tip_back, tip_front)
        m.polygon(tip_front, tip_back, tip_top)
    m.end(b"wings")

    # Fin: one upright quad on the back of the hull.
    m.begin()
    m.polygon(m.vertex(0.0, 0.36, -0.4), m.vertex(0.0, 1.15, -1.3),
              m.vertex(0.0, 1.15, -1.8), m.vertex(0.0, 0.3, -1.7))
    m.end(b"fin")

    # Engines: a box under each wing.
    m.begin()
    for s in (1, -1):
        m.box(s * 0.95, -0.4, -1.5, s * 1.3, -0.1, -0.1)
    m.end(b"engines")
    return m


def fixed(v):
    """A number as signed 16.16 fixed point."""
    return int(round(v * 65536))


def block(data):
    """A block: its 16-byte header (the length first) and its data."""
    return struct.pack(">I", len(data)) + b"\0" * 12 + data


def model_file(m, current=0):
    head = b"3DA v81" + b"\0" * 5 + struct.pack(">HH", len(m.objects), current)
    head = head.ljust(904, b"\0")
    objects = b"".join(b"\0" * 4 + name[:16].ljust(16, b"\0") + b"\0\0"
                       + struct.pack(">IIII", nv, fv, np_, fp) + b"\0\0"
                       for (name, nv, fv, np_, fp) in m.objects)
    vertices = b"".join(struct.pack(">iiiI", fixed(x), fixed(y), fixed(z), 0)
                        for (x, y, z) in m.vertices)
    polygons = b"".join(struct.pack(">iiiH", a, b, c, d) + b"\0\0"
                        for (a, b, c, d) in m.polygons)
    return head + b"".join(block(d) for d in (b"", objects, b"", b"", vertices, polygons))


def main():
    # An option (--help, -h ...) is no file name: say how to call the script instead.
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "ship.3da")
    with open(out, "wb") as f:
        f.write(model_file(ship()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
