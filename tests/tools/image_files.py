#!/usr/bin/env python3
"""Small PNG, JPEG and BMP files made from scratch, valid and hostile, for the
tests of image files and the seeds of the image file fuzz target. The JPEG
builder writes real Huffman-coded scans (a DC difference and at most one AC
coefficient per block), so a file is as small as its structure allows.

  image_files.py DIR           writes every valid and hostile file into DIR
  image_files.py --valid DIR   only the files that are taken

HOSTILE is the table of files that tvk3-plot must refuse: name, bytes (or
a special kind: "folder", "fifo", "device", "missing") and what standard
error must hold.
"""
import pathlib
import struct
import sys
import zlib

# --- PNG ------------------------------------------------------------------------


def png_chunk(kind, data, crc=None):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) if crc is None else crc)


def png_ihdr(width, height, depth=8, colour=2, interlace=0):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def png(width, height, rows=None, depth=8, colour=2, palette=None, idat=None, end=True):
    """rows: the raw rows, each with its filter byte (default: a gradient)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour, 1)
    if rows is None:
        row_bytes = (width * channels * depth + 7) // 8
        rows = b"".join(b"\0" + bytes((x * 37 + y * 11) & 0xFF for x in range(row_bytes))
                        for y in range(height))
    out = b"\x89PNG\r\n\x1a\n" + png_ihdr(width, height, depth, colour)
    if palette is not None:
        out += png_chunk(b"PLTE", palette)
    out += png_chunk(b"IDAT", zlib.compress(rows) if idat is None else idat)
    if end:
        out += png_chunk(b"IEND", b"")
    return out


def adam7_rows(width, height, channels):
    """The raw rows of an interlaced 8-bit image, pass by pass, filter 0."""
    out = b""
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4),
                           (1, 0, 2, 2), (0, 1, 1, 2)):
        pw = (width - x0 + dx - 1) // dx if width > x0 else 0
        ph = (height - y0 + dy - 1) // dy if height > y0 else 0
        if pw and ph:
            out += b"".join(b"\0" + bytes((x * 29 + y * 13 + x0) & 0xFF for x in range(pw * channels))
                            for y in range(ph))
    return out


# --- BMP ------------------------------------------------------------------------


def bmp(width, height, bpp=24, palette_entries=None, pixels=None, header_height=None):
    """A bottom-up BMP with a 40-byte header; pixels default to a pattern."""
    stride = (width * bpp + 31) // 32 * 4
    entries = (1 << bpp if bpp <= 8 else 0) if palette_entries is None else palette_entries
    palette = b"".join(bytes((i * 40 & 0xFF, i * 80 & 0xFF, i * 120 & 0xFF, 0)) for i in range(entries))
    if pixels is None:
        pixels = bytes((i * 7) & (0xFF if bpp > 8 else (1 << bpp) - 1) for i in range(stride * height))
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height if header_height is None else header_height,
                       1, bpp, 0, len(pixels), 2835, 2835, entries, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


# --- JPEG -----------------------------------------------------------------------

# Two small Huffman tables: DC categories 0, 1 and 2 (codes 00, 01, 10), AC
# symbols end of block and (run 0, size 1) (codes 00, 01).
DC_COUNTS = [0, 3] + [0] * 14
DC_SYMBOLS = [0, 1, 2]
AC_COUNTS = [0, 2] + [0] * 14
AC_SYMBOLS = [0x00, 0x01]


def segment(marker, body):
    return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body


def dht(table_class, number, counts, symbols):
    return segment(0xC4, bytes([table_class << 4 | number] + counts + symbols))


def dqt(number=0):
    return segment(0xDB, bytes([number]) + bytes([2] * 64))


def sof(width, height, components=1, marker=0xC0, precision=8):
    body = struct.pack(">BHHB", precision, height, width, components)
    for c in range(components):
        body += bytes((c + 1, 0x11, 0))
    return segment(marker, body)


def sos(components=1, ss=0, se=63, ah_al=0, tables=0x00):
    body = bytes([components])
    for c in range(components):
        body += bytes((c + 1, tables))
    return segment(0xDA, body + bytes((ss, se, ah_al)))


class bits:
    def __init__(self):
        self.text = ""

    def add(self, code):
        self.text += code

    def data(self):
        text = self.text + "1" * (-len(self.text) % 8)
        out = bytearray()
        for i in range(0, len(text), 8):
            b = int(text[i:i + 8], 2)
            out.append(b)
            if b == 0xFF:
                out.append(0)  # stuffed
        return bytes(out)


def baseline_blocks(blocks, seed=1):
    """Entropy-coded blocks: a DC difference of -1, 0 or +1 and sometimes one AC."""
    out = bits()
    state = seed
    for _ in range(blocks):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        choice = state >> 16
        out.add(["00", "010", "011"][choice % 3])  # DC: category 0, or 1 with its bit
        if choice & 4:
            out.add("01" + str(choice >> 3 & 1))  # one AC coefficient of size 1
        out.add("00")  # end of block
    return out.data()


def jpeg(width, height, components=1, blocks=None, extra=b"", frame=None, end=True):
    """A baseline JPEG; `blocks` entropy-coded blocks (default: all the frame's)."""
    if blocks is None:
        blocks = ((width + 7) // 8) * ((height + 7) // 8) * components
    head = b"\xff\xd8" + dqt() + (frame or sof(width, height, components))
    tables = dht(0, 0, DC_COUNTS, DC_SYMBOLS) + dht(1, 0, AC_COUNTS, AC_SYMBOLS)
    out = head + extra + tables + sos(components) + baseline_blocks(blocks)
    return out + (b"\xff\xd9" if end else b"")


def progressive_jpeg(width, height, dc_blocks=None, ac_scan=True, ac_scans=1):
    """A progressive JPEG of one component: a first DC scan and a first AC scan."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    dc = bits()
    for i in range(blocks if dc_blocks is None else dc_blocks):
        dc.add(["00", "010", "011"][i % 3])
    ac = bits()
    for _ in range(blocks if ac_scan else 0):
        ac.add("00")  # end of block (a run of one)
    return (b"\xff\xd8" + dqt() + sof(width, height, 1, marker=0xC2) +
            dht(0, 0, DC_COUNTS, DC_SYMBOLS) + dht(1, 0, AC_COUNTS, AC_SYMBOLS) +
            sos(1, 0, 0, 0) + dc.data() + ((sos(1, 1, 63, 0) + ac.data()) * ac_scans if ac_scan else b"") + b"\xff\xd9")


# --- The files ------------------------------------------------------------------

VALID = {
    "gradient.png": png(7, 5),
    "grey16.png": png(3, 4, depth=16, colour=0),
    "rgba.png": png(4, 3, colour=6),
    "palette.png": png(6, 2, colour=3, palette=bytes(range(48)),
                       rows=b"".join(b"\0" + bytes((x + y) % 16 for x in range(6)) for y in range(2))),
    "interlaced.png": b"\x89PNG\r\n\x1a\n" + png_ihdr(9, 9, interlace=1) +
    png_chunk(b"IDAT", zlib.compress(adam7_rows(9, 9, 3))) + png_chunk(b"IEND", b""),
    "baseline.jpg": jpeg(24, 16),
    "colour.jpg": jpeg(16, 16, components=3),
    "progressive.jpg": progressive_jpeg(32, 16),
    "progressive_100_scans.jpg": progressive_jpeg(8, 8, ac_scans=99),
    "rgb24.bmp": bmp(5, 3),
    "palette4.bmp": bmp(9, 4, bpp=4),
    "mono.bmp": bmp(17, 3, bpp=1),
    "top_down.bmp": bmp(4, 2, header_height=-2),
}

# A 256-index palette image whose palette has one entry (indices up to 255).
ONE_ENTRY_PALETTE = png(16, 16, colour=3, palette=b"\xff\x00\x00",
                        rows=b"".join(b"\0" + bytes((x * 16 + y) & 0xFF for x in range(16)) for y in range(16)))

# 2040 codes in one Huffman table: eight lengths of 255 codes each.
HUGE_TABLE = dht(1, 1, [0] * 8 + [255] * 8, [0] * 2040)

cut_png = png(40, 40)
corrupt_idat = bytearray(zlib.compress(bytes(41 * 10)))
corrupt_idat[2] |= 0x06  # block type 3, which does not exist
bmp_100 = bmp(100, 100)

HOSTILE = [
    ("dht_2040_codes.jpg", jpeg(16, 16, extra=HUGE_TABLE),
     "refused: corrupt data (a Huffman table of 2040 codes, at most 256)"),
    ("jpeg_23000_header.jpg", b"\xff\xd8" + dqt() + sof(23000, 23000) + b"\xff\xd9",
     "refused: claimed size over the budget (it claims 23000 x 23000 pixels; the budget is 50000000 pixels"),
    ("progressive_bomb.jpg", b"\xff\xd8" + dqt() + sof(30000, 20000, 1, marker=0xC2) +
     dht(0, 0, DC_COUNTS, DC_SYMBOLS) + sos(1, 0, 0, 0) + b"\0" * 16 + b"\xff\xd9",
     "refused: claimed size over the budget (it claims 30000 x 20000 pixels"),
    ("progressive_short_data.jpg", progressive_jpeg(7000, 7000, dc_blocks=400, ac_scan=False),
     "refused: frame larger than its data (a scan ends after"),
    ("jpeg_many_scans.jpg", progressive_jpeg(8, 8, ac_scans=300),
     "refused: unsupported coding (a JPEG of more than 100 scans)"),
    ("jpeg_frame_larger_than_data.jpg", jpeg(1600, 1600, blocks=4),
     "refused: frame larger than its data (a scan ends after 4 of the 40000 block units"),
    ("jpeg_cut_in_scan.jpg", jpeg(64, 64, end=False)[:-20],
     "refused: truncated file (the file ends inside a scan"),
    ("jpeg_12_bit.jpg", jpeg(8, 8, frame=sof(8, 8, precision=12)),
     "refused: unsupported depth (12-bit JPEG samples)"),
    ("jpeg_arithmetic.jpg", jpeg(8, 8, frame=sof(8, 8, marker=0xC9)),
     "refused: unsupported coding (a lossless, hierarchical or arithmetic-coded JPEG)"),
    ("jpeg_table_missing.jpg", b"\xff\xd8" + dqt() + sof(8, 8) + dht(0, 0, DC_COUNTS, DC_SYMBOLS) + sos(1) +
     b"\0\0\xff\xd9", "refused: corrupt data (a scan uses AC Huffman table 0, which is not defined)"),
    ("png_100000_square.png", b"\x89PNG\r\n\x1a\n" + png_ihdr(100000, 100000) + png_chunk(b"IEND", b""),
     "refused: claimed size over the budget (it claims 100000 x 100000 pixels"),
    ("png_depth_7.png", png(4, 4, depth=7, rows=bytes(4 * 5)),
     "refused: unsupported depth (bit depth 7 with colour type 2)"),
    ("png_zero_width.png", png(0, 16, rows=bytes(16)),
     "refused: corrupt data (IHDR gives a size of 0 x 16 pixels)"),
    ("png_corrupt_idat.png", png(10, 10, idat=bytes(corrupt_idat)),
     "refused: corrupt data (the compressed data cannot be inflated"),
    ("png_short_idat.png", png(10, 10, rows=bytes(31 * 4)),
     "refused: frame larger than its data (the compressed data holds 124 of the 310 bytes"),
    ("png_zlib_bomb.png", png(1, 1, rows=bytes(1 << 20)),
     "refused: corrupt data (the compressed data holds more than the image's rows)"),
    ("png_cut_in_idat.png", cut_png[:len(cut_png) - 40],
     "refused: truncated file (chunk IDAT of"),
    ("png_bad_crc.png", b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0), crc=1),
     "refused: corrupt data (the CRC of chunk IHDR does not match)"),
    ("png_signature_only.png", b"\x89PNG\r\n\x1a\n",
     "refused: truncated file (the file ends at byte 8 without an IEND chunk)"),
    ("bmp_20000_truncated.bmp", bmp(20000, 20000, pixels=bytes(64)),
     "refused: claimed size over the budget (it claims 20000 x 20000 pixels"),
    ("bmp_4bit_9x16776196.bmp", bmp(9, 16776196, bpp=4, pixels=bytes(35)),
     "refused: claimed size over the budget (it claims 9 x 16776196 pixels"),
    ("bmp_truncated.bmp", bmp_100[:len(bmp_100) // 2],
     "refused: truncated file (the pixels of 100 x 100 need 30000 bytes after byte 54; the file holds"),
    ("bmp_palette_index_beyond.bmp", bmp(4, 1, bpp=8, palette_entries=2, pixels=bytes((0, 1, 7, 0))),
     "refused: corrupt data (pixel (2, 0) uses palette entry 7 of a palette of 2)"),
    ("bmp_2_bit.bmp", bmp(4, 1, bpp=2, pixels=bytes(4)),
     "refused: unsupported depth (2 bits per pixel)"),
    ("text.png", b"not an image at all\n",
     "refused: not a PNG, JPEG or BMP image (its first bytes are none of their signatures)"),
    ("empty.jpg", b"", "refused: not a PNG, JPEG or BMP image (the file is empty)"),
    ("folder.png", "folder", "refused: not a regular file (a folder)"),
    ("fifo.png", "fifo", "refused: not a regular file (a FIFO)"),
    ("device.png", "device", "refused: not a regular file (a character device)"),
    ("missing.png", "missing", "cannot read the image file"),
]

# Files that are taken, with what they must decode to: the one-entry palette
# is made whole with opaque black.
TAKEN = [("one_entry_palette.png", ONE_ENTRY_PALETTE)]


def write_all(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in list(VALID.items()) + TAKEN + [(n, d) for n, d, _ in HOSTILE if isinstance(d, bytes)]:
        (folder / name).write_bytes(data)


def write_valid(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in list(VALID.items()) + TAKEN:
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--valid":
        write_valid(sys.argv[2])
    elif len(sys.argv) == 2:
        write_all(sys.argv[1])
    else:
        sys.exit("usage: image_files.py [--valid] DIR")
