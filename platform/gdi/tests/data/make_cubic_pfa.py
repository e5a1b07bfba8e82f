#!/usr/bin/env python3
"""Writes cubic.pfa: a Type 1 font with one glyph, 'A', whose outline has a
cubic curve (TrueType fonts have none). Run once; the output is kept.

Glyph A, in font units (1000 an em), advance 600:
  move (100, 0), line to (500, 0),
  curve with controls (500, 300), (400, 700) to (100, 700), close.
"""
import sys


def num(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([v // 256 + 247, v % 256])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([v // 256 + 251, v % 256])
    return bytes([255]) + v.to_bytes(4, 'big', signed=True)


def encrypt(data, r):
    out = bytearray()
    for p in data:
        c = p ^ (r >> 8)
        r = ((c + r) * 52845 + 22719) & 0xFFFF
        out.append(c)
    return bytes(out)


def charstring(*ops):
    plain = b'\0\0\0\0'  # lenIV 4
    for op in ops:
        if isinstance(op, int):
            plain += num(op)
        else:
            plain += bytes([{'hsbw': 13, 'rmoveto': 21, 'rlineto': 5, 'rrcurveto': 8,
                             'closepath': 9, 'endchar': 14}[op]])
    return encrypt(plain, 4330)


notdef = charstring(0, 500, 'hsbw', 'endchar')
glyph_a = charstring(0, 600, 'hsbw', 100, 0, 'rmoveto', 400, 0, 'rlineto',
                     0, 300, -100, 400, -300, 0, 'rrcurveto', 'closepath', 'endchar')

private = (b'\0\0\0\0'
           b'dup /Private 8 dict dup begin\n'
           b'/RD{string currentfile exch readstring pop}executeonly def\n'
           b'/ND{noaccess def}executeonly def\n'
           b'/NP{noaccess put}executeonly def\n'
           b'/MinFeature{16 16}def\n'
           b'/password 5839 def\n'
           b'/BlueValues [] def\n'
           b'2 index /CharStrings 2 dict dup begin\n'
           b'/.notdef ' + str(len(notdef)).encode() + b' RD ' + notdef + b' ND\n'
           b'/A ' + str(len(glyph_a)).encode() + b' RD ' + glyph_a + b' ND\n'
           b'end\nend\nreadonly put\nnoaccess put\n'
           b'dup /FontName get exch definefont pop\n'
           b'mark currentfile closefile\n')

head = """%!PS-AdobeFont-1.0: KavroCubic 001.000
11 dict begin
/FontInfo 3 dict dup begin
/version (001.000) readonly def
/FamilyName (KavroCubic) readonly def
/FullName (KavroCubic) readonly def
end readonly def
/FontName /KavroCubic def
/Encoding 256 array
0 1 255 {1 index exch /.notdef put} for
dup 65 /A put
readonly def
/PaintType 0 def
/FontType 1 def
/FontMatrix [0.001 0 0 0.001 0 0] readonly def
/FontBBox {0 0 600 700} readonly def
currentdict end
currentfile eexec
"""

hexed = encrypt(private, 55665).hex()
lines = [hexed[i:i + 64] for i in range(0, len(hexed), 64)]
tail = ('0' * 64 + '\n') * 8 + 'cleartomark\n'
sys.stdout.write(head + '\n'.join(lines) + '\n' + tail)
