#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: make_fuzz_corpus.py DIR.

DIR/dib holds a bitmap file of every kind the saver's reader accepts and
the usual malformed ones; DIR/profile, DIR/message, DIR/rc and
DIR/input_script hold a few inputs of their formats."""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bmp(width=4, height=2, bits=24, compression=0, header_size=40, clr_used=0,
        colors=None, masks=b"", pixels=None, planes=1, offset=None, size_image=0):
    if colors is None:
        count = clr_used or (1 << bits if bits <= 8 else 0)
        colors = b"".join(struct.pack("<BBBB", i * 7 & 255, i * 13 & 255, 255 - i & 255, 0)
                          for i in range(count))
    if pixels is None:
        row = (abs(width) * bits + 31) // 32 * 4
        pixels = bytes((i * 37 + 11) & 255 for i in range(row * abs(height)))
    header = struct.pack("<IiiHHIIiiII", header_size, width, height, planes, bits, compression,
                         size_image, 2835, 2835, clr_used, 0)
    header = header.ljust(header_size, b"\0") if header_size >= 40 else header[:header_size]
    start = 14 + len(header) + len(masks) + len(colors)
    if offset is None:
        offset = start
    return (b"BM" + struct.pack("<IHHI", start + len(pixels), 0, 0, offset) + header + masks +
            colors + pixels)


def core(width=3, height=2, bits=8):
    header = struct.pack("<IHHHH", 12, width, height, 1, bits)
    colors = b"".join(bytes((i, 255 - i, i * 3 & 255)) for i in range(1 << bits))
    row = (width * bits + 31) // 32 * 4
    pixels = bytes(range(row * height))
    start = 14 + 12 + len(colors)
    return b"BM" + struct.pack("<IHHI", start + len(pixels), 0, 0, start) + header + colors + pixels


def pictures():
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    masks888 = struct.pack("<III", 0xFF0000, 0x00FF00, 0x0000FF)
    rle8 = bytes([3, 1, 0, 0, 2, 5, 0, 2, 1, 0, 0, 3, 1, 2, 3, 0, 0, 1])
    rle4 = bytes([4, 0x12, 0, 0, 0, 3, 0x45, 0x60, 0, 1])
    good = bmp()
    yield "bits1", bmp(bits=1, width=33, height=10)
    yield "bits4", bmp(bits=4, width=5, height=3)
    yield "bits8", bmp(bits=8, width=7, height=5)
    yield "bits8_used20", bmp(bits=8, clr_used=20)
    yield "bits16", bmp(bits=16)
    yield "bits24", good
    yield "bits24_colors16", bmp(bits=24, clr_used=16)
    yield "bits32", bmp(bits=32)
    yield "topdown", bmp(height=-3)
    yield "bitfields16", bmp(bits=16, compression=3, masks=masks565)
    yield "bitfields32", bmp(bits=32, compression=3, masks=masks888)
    yield "bitfields_gap", bmp(bits=16, compression=3, masks=struct.pack("<III", 0xF801, 0x7E0, 0x1E))
    yield "rle8", bmp(bits=8, compression=1, width=4, height=3, pixels=rle8)
    yield "rle4", bmp(bits=4, compression=2, width=6, height=2, pixels=rle4)
    yield "v4_header", bmp(bits=8, header_size=108, clr_used=4)
    yield "v5_header", bmp(bits=32, compression=3, header_size=124)
    yield "zero_offset", bmp(bits=8, offset=0)
    yield "gap_before_pixels", bmp(bits=8)[:-10] + bytes(10)
    yield "two_planes", bmp(planes=2)
    # Malformed.
    yield "core_header", core()
    yield "not_bm", b"XY" + good[2:]
    yield "truncated_header", good[:30]
    yield "no_pixels", good[:54]
    yield "truncated_pixels", bmp(width=64, height=64)[:-100]
    yield "huge_claim", bmp(width=16000, height=16000, bits=32, pixels=bytes(4))
    yield "zero_width", bmp(width=0, pixels=b"\0")
    yield "negative_width", bmp(width=-4, pixels=b"\0" * 8)
    yield "unknown_depth", bmp(bits=7, pixels=b"\0" * 8)
    yield "jpeg", bmp(compression=4, pixels=b"\0")
    yield "absurd_colors", bmp(bits=8, clr_used=0x7FFFFFFF, colors=b"\0" * 8)
    yield "offset_past_end", bmp(offset=1 << 30)
    yield "header_64", bmp(header_size=64)
    yield "small_size_image", bmp(width=64, height=64, size_image=16)


def profiles():
    readme = open(os.path.join(ROOT, "README.md"), encoding="utf-8").read()
    start = readme.index("    [Screen Saver.Pelorin]")
    section = "\r\n".join(line[4:] for line in readme[start:].split("\n\n")[0].split("\n"))
    yield "control", (section + "\r\n").encode() + b"\0Screen Saver.Pelorin\0Delay\0 50 "
    yield "quoted", b"[a]\nx=\"/home/anna/Quotes\"\ny='v'\n[b]\nx=1\0a\0x\0\"new\""
    yield "duplicates", b"\xEF\xBB\xBF[a]\r\nk=1\r\nK=2\r\n[A]\r\nk=3\r\n\0a\0k\0"
    yield "new_section", b"; comment\n[x]\nFont=Arial,-16,0,0,0,400,0,0,0,0,3,2,1,34\n\0new\0key\0v"
    yield "junk", b"\0\xff=\x01\n[a\nb=c\n\0a\0b\0"


def messages():
    yield "crlf", b"abc\r\ndef"
    yield "ctrl_z", b"one\ntwo\x1athree\n"
    yield "long_line", b"x" * 400 + b"\n" + b"y" * 199 + b"\nz"
    yield "words", b"The quick brown fox jumps over the lazy dog and keeps running\n\n\t tabs \n"
    yield "high_bytes", bytes(range(1, 256)) + b"\n"
    # Text that is shaped: joined, right to left, mixed, marks, Thai, emoji.
    yield "scripts", ("\u0627\u0644\u0633\u0644\u0627\u0645 \u05e9\u05e0\u05ea 2024 abc\n"
                      "\u0915\u094d\u0937 \u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22 a\u0301\u0323\n"
                      "\U0001f44d\U0001f3fd \U0001f468\u200d\U0001f469\u200d\U0001f467 \u2764\ufe0f\n"
                      "\u202e\u05d0(b[c\u05d1)\u202c \u0e9e\u0eb2\u0eaa\u0eb2 \u1797\u17b6\u179f\n").encode()


def scripts():
    for name in ("saver/resources/pelorin.rc", "tools/rc/testdata/fixture.rc",
                 "saver/resources/pelorin.def"):
        yield os.path.basename(name), open(os.path.join(ROOT, name), "rb").read()
    yield "dialog", (b'#define IDC_X 101\nSTRINGTABLE\nBEGIN\n 500, "A %d"\nEND\n'
                     b'D DIALOG 0, 0, 100, 50\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION "T"\n'
                     b'FONT 8, "Helv"\nBEGIN\n DEFPUSHBUTTON "OK", IDOK, 5, 5, 40, 14\n'
                     b' CONTROL "", IDC_X, "EDIT", 0x50810080, 5, 25, 40, 12\nEND\n')


def inputs():
    yield "readme", (b"# move, click, type, then switch away\n1000 move 10 10\n1500 down left\n"
                     b"1600 up left\n2000 keydown 65\n2050 keyup 65\n3000 deactivate\n")
    yield "bad_lines", b"x move\n10 move -5 99999999\n20 keydown 0\n30 keydown 256\n 40\tup middle \r\n"
    yield "late", b"4294967295 move 1 1\n4294967296 move 2 2\n"


def main():
    out = sys.argv[1]
    for target, items in (("dib", pictures()), ("profile", profiles()), ("message", messages()),
                          ("rc", scripts()), ("input_script", inputs())):
        os.makedirs(os.path.join(out, target), exist_ok=True)
        for name, data in items:
            with open(os.path.join(out, target, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
