#!/usr/bin/env python3
"""Writes the seed inputs of the vector font fuzzer into seeds/: a small valid
font and damaged copies of it. Run from this folder."""
import os
import struct

def font(stroke=1, records=None, em=(1000, 1000)):
    head = struct.pack('<I6iB', 0x01666743, em[0], em[1], 10, 20, 100, -150, stroke)
    glyphs = records or {}
    body = b''
    for code in range(1, 256):
        g = glyphs.get(code)
        if g is None:
            body += struct.pack('<i', 0)
            continue
        points, lengths, advance = g
        body += struct.pack('<4i', 1, len(points), len(lengths), advance)
        body += b''.join(struct.pack('<2i', x, y) for x, y in points)
        body += b''.join(struct.pack('<i', n) for n in lengths)
    return head + body

GLYPHS = {
    ord('0'): ([(0, 0), (500, 0), (500, -1000), (0, -1000), (100, -100), (100, -900), (400, -900), (400, -100)],
               [4, 4], 500),
    ord('A'): ([(0, 0), (250, 1000), (500, 0)], [3], 500),
    ord('b'): ([(0, 0), (0, 1000), (0, 500), (300, 500)], [2, 2], 300),
    0xA5: ([(0, 0), (100, 0)], [2], 200),
}

def main():
    os.makedirs('seeds', exist_ok=True)
    good = font(records=GLYPHS)
    filled = font(stroke=0, records=GLYPHS)
    seeds = {
        'valid_stroke.cgf': good,
        'valid_filled.cgf': filled,
        'truncated_header.cgf': good[:17],
        'truncated_glyph.cgf': good[:len(good) // 2],
        'bad_magic.cgf': b'GIF8' + good[4:],
        'zero_em.cgf': font(records=GLYPHS, em=(0, 1000)),
        'huge_point_count.cgf': font(records={65: ([(0, 0)], [1], 10)}).replace(
            struct.pack('<4i', 1, 1, 1, 10), struct.pack('<4i', 1, 0x7fffffff, 1, 10)),
        'strokes_exceed_points.cgf': font(records={65: ([(0, 0), (1, 1)], [3], 10)}),
        'negative_stroke.cgf': font(records={65: ([(0, 0), (1, 1)], [-1, 2], 10)}),
        'extreme_values.cgf': font(records={65: ([(-2**31, 2**31 - 1), (2**31 - 1, -2**31)], [2], 2**31 - 1),
                                            32: ([], [], -2**31)}),
    }
    for name, data in seeds.items():
        with open(os.path.join('seeds', name), 'wb') as f:
            f.write(data)

if __name__ == '__main__':
    main()
