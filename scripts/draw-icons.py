#!/usr/bin/env python3
"""Draws the program's pictures: an open book with a magnifier over it.

Writes data/icons/kelmo.ico (32 x 32 and 16 x 16, 24-bit), data/icons/tray.bmp
(16 x 16, 24-bit), PNGs for the desktop's icon theme (16 to 256 pixels, with a
transparent background; the 16-pixel one is drawn pixel by pixel, since the
drawing scaled down blurs at that size), the same drawing as SVG for launchers
that scale, and
src/resources/picture_data.cpp, which compiles the .ico and the bitmap into the
program. Run it again after changing a drawing; the output is committed.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

BACKGROUND = (255, 255, 255)
COVER = (32, 74, 135)
PAGE = (250, 248, 236)
TEXT_LINE = (150, 150, 160)
RIM = (60, 60, 60)
GLASS = (190, 220, 250)
HANDLE = (120, 72, 28)


def inside_book(x, y):
    """Shape of the open book in a 32 x 32 frame: colour or None."""
    # Cover: a slightly wider rectangle below the pages.
    if 2 <= x <= 29 and 7 <= y <= 25:
        # Pages, split by the spine at x = 16.
        if 4 <= x <= 27 and 6 <= y <= 23 and abs(x - 16) > 0.6:
            # Lines of text on both pages.
            local_x = x - 4 if x < 16 else x - 17
            if 2 <= local_x <= 9.5 and int(y) % 3 == 0 and 9 <= y <= 21:
                return TEXT_LINE
            return PAGE
        return COVER
    return None


def magnifier(x, y):
    """The magnifier at the lower right: colour or None."""
    cx, cy, r = 20.0, 17.0, 7.0
    d = math.hypot(x - cx, y - cy)
    if d <= r - 2.2:
        return GLASS
    if d <= r:
        return RIM
    # Handle: a thick segment from the rim toward the corner.
    hx, hy = cx + r * 0.7, cy + r * 0.7
    ex, ey = 30.5, 30.5
    vx, vy = ex - hx, ey - hy
    t = ((x - hx) * vx + (y - hy) * vy) / (vx * vx + vy * vy)
    if 0 <= t <= 1:
        px, py = hx + t * vx, hy + t * vy
        if math.hypot(x - px, y - py) <= 1.8:
            return HANDLE
    return None


def colour_at(x, y):
    """Colour of the 32 x 32 drawing at a point, or None outside it."""
    return magnifier(x, y) or inside_book(x, y)


def render_rgba(size):
    """Rows top to bottom of (r, g, b, a), supersampled 4 x 4 per pixel: the
    alpha is the share of samples inside the drawing, the colour their mean."""
    scale = 32.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc, inside = [0, 0, 0], 0
            for sy in range(4):
                for sx in range(4):
                    c = colour_at((px + (sx + 0.5) / 4) * scale, (py + (sy + 0.5) / 4) * scale)
                    if c:
                        inside += 1
                        for i in range(3):
                            acc[i] += c[i]
            if inside == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(v // inside for v in acc) + ((inside * 255 + 8) // 16,))
        rows.append(row)
    return rows


def render(size):
    """Rows top to bottom of (r, g, b) on the white background of the
    handheld's resources, supersampled 4 x 4 per pixel."""
    scale = 32.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    c = colour_at((px + (sx + 0.5) / 4) * scale, (py + (sy + 0.5) / 4) * scale) or BACKGROUND
                    for i in range(3):
                        acc[i] += c[i]
            row.append(tuple(v // 16 for v in acc))
        rows.append(row)
    return rows


# The 16-pixel icon, one letter a pixel: the same book and magnifier, with
# the rim, the handle and the spine on whole pixels and the text lines one
# pixel high, where the scaled drawing smears them into grey.
SMALL_ICON = (
    "................",
    "................",
    "................",
    "..PPPPP..PPPPP..",
    ".CPPPPPCCPPPPPC.",
    ".CPTTTPCRRRPPPC.",
    ".CPPPPPRGGGRPPC.",
    ".CPTTTRGGGGGRPC.",
    ".CPPPPRGGGGGRPC.",
    ".CPTTTRGGGGGRPC.",
    ".CPPPPPRGGGRHPC.",
    ".CCCCCCCRRRHHHC.",
    "............HHH.",
    ".............HHH",
    "..............HH",
    "................",
)
SMALL_COLOURS = {"C": COVER, "P": PAGE, "T": TEXT_LINE, "R": RIM, "G": GLASS, "H": HANDLE}


def small_icon_rgba():
    return [[SMALL_COLOURS[c] + (255,) if c in SMALL_COLOURS else (0, 0, 0, 0) for c in row] for row in SMALL_ICON]


def dib(rows, with_mask):
    """A BITMAPINFOHEADER and 24-bit bottom-up pixels (and an AND mask)."""
    size = len(rows)
    stride = (size * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    mask = b""
    if with_mask:
        mask_stride = ((size + 31) // 32) * 4
        mask = b"\0" * (mask_stride * size)  # every pixel opaque
    height = size * 2 if with_mask else size
    header = struct.pack("<IiiHHIIiiII", 40, size, height, 1, 24, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for size, rows in images:
        blob = dib(rows, True)
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 24, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def png(rows):
    """An 8-bit RGBA PNG of (r, g, b, a) rows."""
    raw = b"".join(b"\0" + b"".join(bytes(c) for c in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg():
    """The drawing of colour_at as vector shapes, in its 32 x 32 frame."""
    def hex_colour(c):
        return "#%02x%02x%02x" % c

    parts = ['<rect x="2" y="7" width="27" height="18" fill="%s"/>' % hex_colour(COVER)]
    for x0, x1 in ((4, 15.4), (16.6, 27)):
        parts.append('<rect x="%g" y="7" width="%g" height="16" fill="%s"/>' % (x0, x1 - x0, hex_colour(PAGE)))
    for y in range(9, 22, 3):
        for x0 in (6, 19):
            parts.append('<rect x="%d" y="%d" width="7.5" height="1" fill="%s"/>' % (x0, y, hex_colour(TEXT_LINE)))
    cx, cy, r = 20.0, 17.0, 7.0
    hx, hy = cx + r * 0.7, cy + r * 0.7
    parts.append('<line x1="%g" y1="%g" x2="30.5" y2="30.5" stroke="%s" stroke-width="3.6"/>' % (hx, hy, hex_colour(HANDLE)))
    parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r, hex_colour(RIM)))
    parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r - 2.2, hex_colour(GLASS)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n  ' +
            "\n  ".join(parts) + "\n</svg>\n")


def c_array(name, data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    return "extern const unsigned char %s[] = {\n%s\n};\nextern const unsigned int %s_size = %d;\n" % (
        name, "\n".join(lines), name, len(data))


def main():
    big, small = render(32), render(16)
    icon = ico([(32, big), (16, small)])
    tray = dib(small, False)
    icons = os.path.join(ROOT, "data", "icons")
    os.makedirs(icons, exist_ok=True)
    with open(os.path.join(icons, "kelmo.ico"), "wb") as f:
        f.write(icon)
    with open(os.path.join(icons, "tray.bmp"), "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(tray), 0, 0, 14 + 40) + tray)
    with open(os.path.join(icons, "kelmo-16.png"), "wb") as f:
        f.write(png(small_icon_rgba()))
    # Larger sizes for launchers on high-density screens.
    for size in (32, 48, 64, 128, 256):
        with open(os.path.join(icons, "kelmo-%d.png" % size), "wb") as f:
            f.write(png(render_rgba(size)))
    with open(os.path.join(icons, "kelmo.svg"), "w") as f:
        f.write(svg())
    with open(os.path.join(ROOT, "src", "resources", "picture_data.cpp"), "w") as f:
        f.write("// Generated by scripts/draw-icons.py: the icon group and the tray bitmap.\n")
        f.write('#include "resources/picture_data.h"\n\n')
        f.write(c_array("kelmo_icon_group", icon) + "\n")
        f.write(c_array("kelmo_tray_bitmap", tray))


if __name__ == "__main__":
    main()
