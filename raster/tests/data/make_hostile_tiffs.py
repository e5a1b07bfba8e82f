#!/usr/bin/env python3
"""Remakes the hostile TIFF fixtures (hostile_*.tif) and the G4, JPEG and old
JPEG pages (page_*.tif). Needs python3 and libtiff-tools (ppm2tiff, tiffcp).
Run here: python3 make_hostile_tiffs.py

Most bombs take one real block of a white image, compressed by tiffcp, and
point many strips of a tall image at its bytes; the others claim a large block
from a few bytes.
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TMP = tempfile.mkdtemp()

SIZES = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 6: 1, 7: 1, 8: 2, 9: 4, 10: 8, 11: 4, 12: 8, 16: 8}


def read_tiff(path):
    """The first directory of a little-endian classic TIFF: {tag: (type, values)},
    values a list of numbers (bytes for types 1, 2, 6, 7), and the file."""
    data = open(path, 'rb').read()
    assert data[:4] == b'II*\0', path
    ifd = struct.unpack_from('<I', data, 4)[0]
    tags = {}
    for i in range(struct.unpack_from('<H', data, ifd)[0]):
        tag, typ, count = struct.unpack_from('<HHI', data, ifd + 2 + 12 * i)
        size = SIZES[typ] * count
        at = ifd + 2 + 12 * i + 8
        if size > 4:
            at = struct.unpack_from('<I', data, at)[0]
        raw = data[at:at + size]
        if typ in (1, 2, 6, 7):
            tags[tag] = (typ, raw)
        elif typ == 3:
            tags[tag] = (typ, list(struct.unpack('<%dH' % count, raw)))
        elif typ == 4:
            tags[tag] = (typ, list(struct.unpack('<%dI' % count, raw)))
        elif typ == 5:
            tags[tag] = (typ, list(struct.unpack('<%dI' % (2 * count), raw)))
        else:
            raise ValueError('tag type %d' % typ)
    return tags, data


def strip(path, i=0):
    tags, data = read_tiff(path)
    off, cnt = tags[273][1][i], tags[279][1][i]
    return tags, data[off:off + cnt]


def write_tiff(path, tags, blobs, offsets, counts):
    """A little-endian classic TIFF with the tags and the blobs stored after
    the header; StripOffsets index the blobs (by number), StripByteCounts as given
    (None: the blob's length)."""
    out = bytearray(b'II*\0\0\0\0\0')
    where = []
    for b in blobs:
        where.append(len(out))
        out += b
        if len(out) % 2:
            out += b'\0'
    tags = dict(tags)
    tags[273] = (4, [where[b] for b in offsets])
    tags[279] = (4, [len(blobs[b]) if c is None else c for b, c in zip(offsets, counts)])
    for t in (273, 279):
        if max(tags[t][1]) < 65536:
            tags[t] = (3, tags[t][1])
    ifd = len(out)
    struct.pack_into('<I', out, 4, ifd)
    entries = sorted(tags.items())
    extra = ifd + 2 + 12 * len(entries) + 4
    tail = bytearray()
    body = bytearray(struct.pack('<H', len(entries)))
    for tag, (typ, values) in entries:
        if typ in (1, 2, 6, 7):
            raw, count = bytes(values), len(values)
        elif typ == 3:
            raw, count = struct.pack('<%dH' % len(values), *values), len(values)
        elif typ == 4:
            raw, count = struct.pack('<%dI' % len(values), *values), len(values)
        else:
            raw, count = struct.pack('<%dI' % len(values), *values), len(values) // 2
        if len(raw) <= 4:
            body += struct.pack('<HHI', tag, typ, count) + raw.ljust(4, b'\0')
        else:
            body += struct.pack('<HHII', tag, typ, count, extra + len(tail))
            tail += raw
            if len(tail) % 2:
                tail += b'\0'
    out += body + b'\0\0\0\0' + tail
    with open(os.path.join(HERE, path), 'wb') as f:
        f.write(out)


def pnm(name, kind, w, h, value):
    """A PBM (value 1 = black), PGM or PPM (value an (r, g, b)) of w x h."""
    path = os.path.join(TMP, name)
    with open(path, 'wb') as f:
        if kind == 'P4':
            f.write(b'P4\n%d %d\n' % (w, h))
            stride = (w + 7) // 8
            for y in range(h):
                row = bytearray(stride)
                for x in range(w):
                    if value(x, y):
                        row[x // 8] |= 0x80 >> (x % 8)
                f.write(row)
        else:
            f.write(b'%s\n%d %d\n255\n' % (kind.encode(), w, h))
            row = bytearray()
            for y in range(h):
                for x in range(w):
                    v = value(x, y)
                    row += bytes(v) if kind == 'P6' else bytes([v])
            f.write(row)
    return path


def tiff_of(src, codec, rows, name):
    """src (PNM) through ppm2tiff and tiffcp into a TIFF of the codec."""
    plain = os.path.join(TMP, name + '.plain.tif')
    out = os.path.join(TMP, name + '.tif')
    subprocess.run(['ppm2tiff', '-c', 'none', '-r', str(rows), src, plain], check=True)
    subprocess.run(['tiffcp', '-c', codec, '-r', str(rows), plain, out], check=True)
    return out


def shared(name, src_tif, copies):
    """src_tif's first strip as every one of `copies` strips of a tall image."""
    tags, blob = strip(src_tif)
    rows = tags[278][1][0]
    tags = {t: v for t, v in tags.items() if t not in (273, 279)}
    tags[257] = (4, [rows * copies])
    write_tiff(name, tags, [blob], [0] * copies, [None] * copies)


def bilevel_tags(w, h, rows, compression, **extra):
    tags = {256: (4, [w]), 257: (4, [h]), 258: (3, [1]), 259: (3, [compression]), 262: (3, [0]),
            277: (3, [1]), 278: (4, [rows])}
    tags.update(extra)
    return tags


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, code):
        self.bits += [int(c) for c in code]

    def value(self, v, n):
        self.bits += [(v >> (n - 1 - i)) & 1 for i in range(n)]

    def align(self, n):
        while len(self.bits) % n:
            self.bits.append(0)

    def bytes(self):
        self.align(8)
        return bytes(int(''.join(map(str, self.bits[i:i + 8])), 2) for i in range(0, len(self.bits), 8))


WHITE_2560 = '000000011111'   # MH make-up code of a white run of 2560
WHITE_0 = '00110101'          # MH terminating code of a white run of 0


def mh_white_rows(w, rows, align):
    """Modified Huffman rows, each one white run of w (a multiple of 2560), each
    row aligned to `align` bits (CCITT RLE 8, RLE/W 16)."""
    b = Bits()
    for _ in range(rows):
        for _ in range(w // 2560):
            b.put(WHITE_2560)
        b.put(WHITE_0)
        b.align(align)
    return b.bytes()


def baseline_jpeg(w, h, dc):
    """A baseline grey JPEG whose 8 x 8 block (bx, by) is flat at dc(bx, by)
    (0..255): unit quantisation, a DC table of twelve 4-bit codes, an AC table of
    EOB alone."""
    def seg(marker, payload):
        return struct.pack('>BBH', 0xFF, marker, len(payload) + 2) + payload
    dqt = seg(0xDB, b'\0' + b'\1' * 64)
    sof = seg(0xC0, struct.pack('>BHHB', 8, h, w, 1) + b'\1\x11\0')
    dc_table = b'\0' + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12))
    ac_table = b'\x10' + bytes([1] + [0] * 15) + b'\0'
    dht = seg(0xC4, dc_table + ac_table)
    sos = seg(0xDA, b'\1\1\0\0\x3F\0')
    b = Bits()
    prev = 0
    for by in range((h + 7) // 8):
        for bx in range((w + 7) // 8):
            coef = 8 * (dc(bx, by) - 128)
            diff, prev = coef - prev, coef
            cat = abs(diff).bit_length()
            b.value(cat, 4)
            if cat:
                b.value(diff if diff > 0 else diff + (1 << cat) - 1, cat)
            b.put('0')  # EOB
    while len(b.bits) % 8:
        b.bits.append(1)
    data = b.bytes().replace(b'\xFF', b'\xFF\0')
    return b'\xFF\xD8' + dqt + sof + dht + sos + data + b'\xFF\xD9'


def ojpeg(name, w, h, stream, count=None):
    """An old-style JPEG TIFF of one strip holding the whole JPEG stream."""
    tags = {256: (4, [w]), 257: (4, [h]), 258: (3, [8]), 259: (3, [6]), 262: (3, [1]), 277: (3, [1]),
            278: (4, [h]), 513: (4, [8]), 514: (4, [len(stream)])}
    write_tiff(name, tags, [stream], [0], [count])


def page_pattern(x, y):
    return (x // 3 + y // 5) % 7 == 0 or (40 <= x < 90 and 30 <= y < 34)


def grey_gradient(x, y):
    return (2 * x + 3 * y) % 256 if (x + y) < 160 else 255 - (x + 2 * y) % 128


def block_dc(bx, by):
    return (37 * bx + 61 * by) % 256


def main():
    os.chdir(HERE)
    # Pages read pixel for pixel.
    pbm = pnm('page.pbm', 'P4', 301, 203, page_pattern)
    subprocess.run(['ppm2tiff', '-c', 'g4', '-r', '64', pbm, 'page_g4_301x203.tif'], check=True)
    pgm = pnm('grey.pgm', 'P5', 97, 61, grey_gradient)
    subprocess.run(['ppm2tiff', '-c', 'jpeg:95', '-r', '16', pgm, 'page_jpeg_grey97x61.tif'], check=True)
    ojpeg('page_ojpeg_grey48x40.tif', 48, 40, baseline_jpeg(48, 40, block_dc))

    # Shared blocks, refused for the file: decoded bytes (or pixels) beyond what
    # the file's size allows.
    white8 = pnm('white4096x256.pgm', 'P5', 4096, 256, lambda x, y: 255)
    shared('hostile_packbits_shared.tif', tiff_of(white8, 'packbits', 32, 'pb'), 1024)
    shared('hostile_lzw_shared.tif', tiff_of(white8, 'lzw', 256, 'lzw'), 256)
    shared('hostile_deflate_shared.tif', tiff_of(white8, 'zip', 256, 'zip'), 128)
    shared('hostile_zstd_shared.tif', tiff_of(white8, 'zstd', 256, 'zstd'), 128)
    shared('hostile_lzma_shared.tif', tiff_of(white8, 'lzma', 256, 'lzma'), 128)
    shared('hostile_lerc_shared.tif', tiff_of(white8, 'lerc', 256, 'lerc'), 128)
    white24 = pnm('white1024x342.ppm', 'P6', 1024, 342, lambda x, y: (255, 255, 255))
    shared('hostile_webp_shared.tif', tiff_of(white24, 'webp', 342, 'webp'), 128)
    white_j = pnm('white2048x256.pgm', 'P5', 2048, 256, lambda x, y: 255)
    shared('hostile_jpeg_shared.tif', tiff_of(white_j, 'jpeg', 256, 'jpeg'), 256)
    white1 = pnm('white25600x64.pbm', 'P4', 25600, 64, lambda x, y: False)
    shared('hostile_g3_1d_shared.tif', tiff_of(white1, 'g3:1d', 64, 'g31'), 512)
    shared('hostile_g3_2d_shared.tif', tiff_of(white1, 'g3:2d', 64, 'g32'), 512)
    shared('hostile_g4_shared.tif', tiff_of(white1, 'g4', 64, 'g4'), 512)
    shared('hostile_jbig_shared.tif', tiff_of(white1, 'jbig', 64, 'jbig'), 512)
    for name, compression, align in (('rle', 2, 8), ('rlew', 32771, 16)):
        rows = mh_white_rows(25600, 64, align)
        write_tiff('hostile_%s_shared.tif' % name, bilevel_tags(25600, 64 * 512, 64, compression),
                   [rows], [0] * 512, [None] * 512)
    # G4 rows of one bit (V0 on a white line): a white page of 65536 x 524288
    # from 64 strips sharing 1 KB.
    v0 = b'\xFF' * 1024
    write_tiff('hostile_g4_wide.tif', bilevel_tags(65536, 8192 * 64, 8192, 4), [v0], [0] * 64, [None] * 64)
    # A JPEG and an old JPEG stream of a large image cut after a few bytes of
    # data: libjpeg would make up the rest.
    big_j = pnm('white4096x1024.pgm', 'P5', 4096, 1024, lambda x, y: 255)
    tags, blob = strip(tiff_of(big_j, 'jpeg', 1024, 'jpegcut'))
    tags = {t: v for t, v in tags.items() if t not in (273, 279)}
    write_tiff('hostile_jpeg_cut.tif', tags, [blob[:300]], [0], [None])
    ojpeg('hostile_ojpeg_cut.tif', 8192, 8192, baseline_jpeg(8192, 8192, lambda x, y: 128)[:400])
    # Blocks claiming more than their bytes can hold.
    write_tiff('hostile_g4_cut.tif', bilevel_tags(8192, 32768, 32768, 4), [b'\xFF' * 16], [0], [None])
    write_tiff('hostile_next_cut.tif', {256: (4, [4096]), 257: (4, [4096]), 258: (3, [2]), 259: (3, [32766]),
                                        262: (3, [1]), 277: (3, [1]), 278: (4, [4096])},
               [b'\x00' * 8], [0], [None])
    write_tiff('hostile_thunder_cut.tif', {256: (4, [4096]), 257: (4, [4096]), 258: (3, [4]),
                                           259: (3, [32809]), 262: (3, [1]), 277: (3, [1]), 278: (4, [4096])},
               [b'\x3F' * 16], [0], [None])
    write_tiff('hostile_sgilog_cut.tif', {256: (4, [2048]), 257: (4, [2048]), 258: (3, [16]), 259: (3, [34676]),
                                          262: (3, [32844]), 277: (3, [1]), 278: (4, [2048]),
                                          339: (3, [2])},
               [b'\xFF\0' * 8], [0], [None])
    # Within the bounds: a white A0 sheet at 400 dpi in G4, one bit a row.
    write_tiff('hostile_g4_white_a0.tif', bilevel_tags(13244, 18724, 18724, 4),
               [b'\xFF' * (18724 // 8) + b'\xF0\x01\x00\x10\x01'], [0], [None])


def seeds():
    """Small files of the JPEG, old JPEG, fax and other codecs for the TIFF fuzzer."""
    out = os.path.join(HERE, '..', '..', 'fuzz', 'seeds_tiff')
    pbm = pnm('seed.pbm', 'P4', 61, 37, page_pattern)
    pgm = pnm('seed.pgm', 'P5', 45, 29, grey_gradient)
    ppm = pnm('seed.ppm', 'P6', 45, 29, lambda x, y: (grey_gradient(x, y), (5 * x) % 256, (9 * y) % 256))
    plain = {}
    for name, src in (('bits', pbm), ('grey', pgm), ('rgb', ppm)):
        plain[name] = os.path.join(TMP, 'seed_' + name + '.tif')
        subprocess.run(['ppm2tiff', '-c', 'none', src, plain[name]], check=True)
    def cp(src, name, *args):
        subprocess.run(['tiffcp', *args, plain[src], os.path.join(out, name)], check=True)
    cp('bits', 'seed_g3_1d.tif', '-c', 'g3:1d', '-r', '16')
    cp('bits', 'seed_g3_2d.tif', '-c', 'g3:2d', '-r', '16')
    cp('bits', 'seed_g3_2d_fill.tif', '-c', 'g3:2d:fill', '-r', '40')
    cp('bits', 'seed_g4.tif', '-c', 'g4', '-r', '8')
    cp('bits', 'seed_g4_tiled.tif', '-c', 'g4', '-t', '-w', '32', '-l', '16')
    cp('bits', 'seed_jbig.tif', '-c', 'jbig')
    cp('grey', 'seed_jpeg_grey.tif', '-c', 'jpeg:90', '-r', '16')
    cp('rgb', 'seed_jpeg_ycbcr.tif', '-c', 'jpeg', '-r', '16')
    cp('rgb', 'seed_jpeg_rgb_tiled.tif', '-c', 'jpeg:r', '-t', '-w', '16', '-l', '16')
    cp('grey', 'seed_zstd.tif', '-c', 'zstd', '-r', '8')
    cp('grey', 'seed_lzma.tif', '-c', 'lzma', '-r', '8')
    cp('rgb', 'seed_webp.tif', '-c', 'webp', '-r', '29')
    cp('grey', 'seed_lerc.tif', '-c', 'lerc', '-r', '8')
    rows = mh_white_rows(2560, 3, 8)
    write_tiff(os.path.join(out, 'seed_rle.tif'), bilevel_tags(2560, 3, 3, 2), [rows], [0], [None])
    write_tiff(os.path.join(out, 'seed_rlew.tif'), bilevel_tags(2560, 3, 3, 32771), [rows], [0], [None])
    stream = baseline_jpeg(24, 16, block_dc)
    tags = {256: (4, [24]), 257: (4, [16]), 258: (3, [8]), 259: (3, [6]), 262: (3, [1]), 277: (3, [1]),
            278: (4, [16]), 513: (4, [8]), 514: (4, [len(stream)])}
    write_tiff(os.path.join(out, 'seed_ojpeg.tif'), tags, [stream], [0], [None])
    # Old JPEG with the stream's headers apart from the strip's data.
    head = stream[:stream.index(b'\xFF\xDA') + 10]
    tags[514] = (4, [len(head)])
    write_tiff(os.path.join(out, 'seed_ojpeg_split.tif'), tags, [head, stream[len(head):]], [1], [None])
    # Old JPEG in strips of 8 rows, one stream running through them.
    stream = baseline_jpeg(40, 48, block_dc)
    head = stream[:stream.index(b'\xFF\xDA') + 10]
    data = stream[len(head):]
    parts = [data[i * len(data) // 6:(i + 1) * len(data) // 6] for i in range(6)]
    tags.update({256: (4, [40]), 257: (4, [48]), 278: (4, [8]), 514: (4, [len(head)])})
    write_tiff(os.path.join(out, 'seed_ojpeg_strips.tif'), tags, [head] + parts, list(range(1, 7)), [None] * 6)


if __name__ == '__main__':
    main()
    seeds()
