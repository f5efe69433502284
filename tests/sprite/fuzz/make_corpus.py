#!/usr/bin/env python3
"""Writes the seed corpus of the .BMP fuzz target: a few valid files of
each kind and a few broken ones. Run from anywhere; writes ../corpus/."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def bmp(w, h, bits, table, clr_used=0, size_image=0, bi_size=40, compression=0,
        pixels=None, cut=None):
    stride = (w * bits + 31) // 32 * 4
    if pixels is None:
        pixels = bytes((i * 29 + 7) & 0xFF for i in range(stride * abs(h)))
    colours = b"".join(struct.pack("<BBBB", (i * 40) & 255, (i * 90) & 255, (i * 150) & 255, 0)
                       for i in range(table))
    off = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", bi_size, w, h, 1, bits, compression, size_image,
                       2835, 2835, clr_used, 0)
    data = struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off) + info + colours + pixels
    return data[:cut] if cut is not None else data


FILES = {
    "valid_4bit_40x20.bmp": bmp(40, 20, 4, 16),
    "valid_1bit_17x9.bmp": bmp(17, 9, 1, 2),
    "valid_8bit_16x12.bmp": bmp(16, 12, 8, 256),
    "valid_8bit_5colours.bmp": bmp(6, 6, 8, 5, clr_used=5),
    "valid_24bit_10x7.bmp": bmp(10, 7, 24, 0),
    "valid_32bit_topdown_stored_size.bmp": bmp(5, -4, 32, 0, size_image=80),
    "valid_rle8.bmp": bmp(8, 2, 8, 256, compression=1, size_image=12,
                          pixels=bytes([4, 1, 4, 2, 0, 0, 8, 3, 0, 0, 0, 1])),
    "broken_truncated_bits.bmp": bmp(40, 20, 4, 16, cut=118 + 150),
    "broken_core_header.bmp": bmp(8, 8, 4, 16, bi_size=12),
    "broken_huge_size_image.bmp": bmp(8, 8, 4, 16, size_image=0xFFFFFF00),
    "broken_negative_height.bmp": bmp(8, -8, 4, 16),
    "broken_15_bits.bmp": bmp(4, 4, 15, 0, size_image=0),
    "broken_huge_colour_count.bmp": bmp(4, 4, 8, 16, clr_used=0x40000000),
}

os.makedirs(OUT, exist_ok=True)
for name, data in FILES.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
