/*
 * Assembles metafile bytes in memory by appending little-endian fields to strings, without
 * checking that the values make sense, so damaged records can be built as easily as good ones. The
 * drawing methods funnel into a raw method that adds the record's size and type and returns the
 * object, so calls chain in playing order. The header and closing record are made when the bytes
 * are asked for, because they depend on the finished body. WMF creation records carry no object
 * index, while the EMF ones take it from the caller.
 */
#pragma once
// Small WMF and EMF files built record by record, for tests and seeds.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kavro::metafile::testing {

// Keeps the low 16 bits, so negatives come out in two's complement: -40 becomes D8 FF. Larger
// values wrap silently: 70000 is written as 4464.
inline void put16(std::string& s, int v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
inline void putF(std::string& s, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(s, v);
}
// Red sits in the low byte and blue in the third, the reverse of Qt's QRgb: rgbRef(255, 0, 0) is
// 0x0000FF.
constexpr std::uint32_t rgbRef(int r, int g, int b) { return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16); }

// A 24-bit bottom-up DIB (header and bits) of w x h pixels, rows given top first.
inline std::string dib24(int w, int h, const std::vector<std::uint32_t>& topFirst, std::string* bitsOnly = nullptr) {
    std::string info;
    put32(info, 40);
    put32(info, std::uint32_t(w));
    put32(info, std::uint32_t(h));
    put16(info, 1);
    put16(info, 24);
    for (int i = 0; i < 6; ++i) put32(info, 0);
    std::string bits;
    // Rows are padded to a multiple of four bytes: two pixels take 6 bytes and a stride of 8, one
    // pixel takes 3 and a stride of 4.
    const int stride = (w * 3 + 3) & ~3;
    // The positive height in the header means the bottom row is stored first, so the rows are
    // walked backwards. topFirst must hold at least w * h colours.
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = topFirst[std::size_t(y * w + x)];
            row += char((c >> 16) & 0xFF);  // blue
            row += char((c >> 8) & 0xFF);
            row += char(c & 0xFF);
        }
        row.resize(std::size_t(stride), '\0');
        bits += row;
    }
    // EMF bitmap records locate header and bits by separate offsets, so a caller can take them
    // apart; otherwise they come back joined, as the WMF record wants them.
    if (bitsOnly) {
        *bitsOnly = bits;
        return info;
    }
    return info + bits;
}

// WMF records: function and 16-bit words, or raw parameter bytes.
class Wmf {
public:
    Wmf& rec(int fn, std::initializer_list<int> words) {
        std::string p;
        for (int w : words) put16(p, w);
        return raw(fn, p);
    }
    Wmf& raw(int fn, std::string params) {
        if (params.size() % 2) params += '\0';
        // The size counts 16-bit words and includes its own two and the function's one: a
        // rectangle with four parameters gives 7. The padding above must come first, or an odd
        // byte would be lost in the division.
        put32(body_, std::uint32_t(3 + params.size() / 2));
        put16(body_, fn);
        body_ += params;
        return *this;
    }
    // WMF parameters are stored last argument first, hence y before x and height before width
    // here, and bottom, right, top, left in the shapes below.
    Wmf& window(int x, int y, int w, int h) { return rec(0x020B, {y, x}).rec(0x020C, {h, w}); }
    Wmf& pen(int style, int width, std::uint32_t c) {
        std::string p;
        put16(p, style);
        put16(p, width);
        put16(p, 0);
        put32(p, c);
        return raw(0x02FA, p);
    }
    Wmf& brush(int style, std::uint32_t c, int hatch = 0) {
        std::string p;
        put16(p, style);
        put32(p, c);
        put16(p, hatch);
        return raw(0x02FC, p);
    }
    Wmf& font(int height, int weight, const std::string& face, int charset = 238) {
        std::string p;
        put16(p, height);
        for (int i = 0; i < 3; ++i) put16(p, 0);
        put16(p, weight);
        // The explicit length matters: built from the bare literal, the string would stop at the
        // first zero byte and be empty.
        p += std::string("\0\0\0", 3);
        p += char(charset);
        p += std::string(4, '\0');
        p += face;
        p += '\0';
        return raw(0x02FB, p);
    }
    // The index is a slot in the player's object table, which the caller has to track: the first
    // object created is 0, and a removed slot is reused by the next creation.
    Wmf& select(int i) { return rec(0x012D, {i}); }
    Wmf& remove(int i) { return rec(0x01F0, {i}); }
    Wmf& rectangle(int l, int t, int r, int b) { return rec(0x041B, {b, r, t, l}); }
    Wmf& ellipse(int l, int t, int r, int b) { return rec(0x0418, {b, r, t, l}); }
    Wmf& poly(int fn, std::initializer_list<int> xy) {
        std::string p;
        put16(p, int(xy.size() / 2));
        for (int v : xy) put16(p, v);
        return raw(fn, p);
    }
    Wmf& text(int x, int y, const std::string& s) {
        std::string p;
        put16(p, int(s.size()));
        p += s;
        // The padding has to go here, since y and x follow the string; raw() pads just the
        // record's end. The count above stays the unpadded length.
        if (s.size() % 2) p += '\0';
        put16(p, y);
        put16(p, x);
        return raw(0x0521, p);
    }
    // The standard metafile; `objects` is the header's object count.
    std::string bytes(int objects = 8) const {
        std::string b = body_;
        put32(b, 3);
        put16(b, 0);
        std::string h;
        put16(h, 1);
        put16(h, 9);
        put16(h, 0x0300);
        // The file size is in words and covers this 18-byte header and the end record: an empty
        // body gives (18 + 6) / 2 = 12.
        put32(h, std::uint32_t((18 + b.size()) / 2));
        put16(h, objects);
        put32(h, 0);
        put16(h, 0);
        return h + b;
    }
    // With a placeable header over the box at `inch` units an inch.
    std::string placeable(int l, int t, int r, int b, int inch, int objects = 8) const {
        std::string h;
        put32(h, 0x9AC6CDD7);
        put16(h, 0);
        put16(h, l);
        put16(h, t);
        put16(h, r);
        put16(h, b);
        put16(h, inch);
        put32(h, 0);
        std::uint16_t sum = 0;
        // The checksum is the XOR of the ten words before it, so it must be computed once they are
        // all written. The cast to an unsigned byte keeps values above 0x7F from sign-extending
        // into the high byte.
        for (std::size_t i = 0; i < h.size(); i += 2) sum ^= std::uint16_t(std::uint8_t(h[i]) | (std::uint8_t(h[i + 1]) << 8));
        put16(h, sum);
        return h + bytes(objects);
    }

private:
    // Holds the drawing records alone, so one object can be extended or written out repeatedly,
    // with or without the placeable header.
    std::string body_;
};

// EMF records: type and 32-bit words.
class Emf {
public:
    // Device of 1000 x 1000 pixels on 100 x 100 mm; the frame in 0.01 mm.
    Emf(int frameL, int frameT, int frameR, int frameB) : frame_{frameL, frameT, frameR, frameB} {}
    Emf& rec(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
        std::string p;
        for (std::uint32_t w : words) put32(p, w);
        return raw(type, p);
    }
    Emf& raw(std::uint32_t type, std::string params) {
        while (params.size() % 4) params += '\0';
        put32(body_, type);
        // Unlike WMF, the size is in bytes and includes the 8 bytes of type and size: a
        // rectangle's 16 parameter bytes give 24.
        put32(body_, std::uint32_t(8 + params.size()));
        body_ += params;
        ++records_;
        return *this;
    }
    static std::uint32_t u(int v) { return std::uint32_t(v); }
    Emf& rectangle(int l, int t, int r, int b) { return rec(43, {u(l), u(t), u(r), u(b)}); }
    Emf& ellipse(int l, int t, int r, int b) { return rec(42, {u(l), u(t), u(r), u(b)}); }
    Emf& brush(std::uint32_t index, std::uint32_t c) { return rec(39, {index, 0, c, 0}); }
    Emf& pen(std::uint32_t index, int style, int width, std::uint32_t c) { return rec(38, {index, u(style), u(width), 0, c}); }
    Emf& select(std::uint32_t index) { return rec(37, {index}); }
    Emf& poly16(std::uint32_t type, std::initializer_list<int> xy) {
        std::string p;
        for (int i = 0; i < 4; ++i) put32(p, 0);
        put32(p, std::uint32_t(xy.size() / 2));
        for (int v : xy) put16(p, v);
        return raw(type, p);
    }
    Emf& xform(std::uint32_t type, float m11, float m12, float m21, float m22, float dx, float dy, int mode = -1) {
        std::string p;
        for (float f : {m11, m12, m21, m22, dx, dy}) putF(p, f);
        // The mode field belongs to the record that modifies the transform; a negative mode leaves
        // it out, so the plain setting record ends after its six floats.
        if (mode >= 0) put32(p, std::uint32_t(mode));
        return raw(type, p);
    }
    Emf& textW(int x, int y, const std::u16string& s) {
        std::string p;
        for (int i = 0; i < 4; ++i) put32(p, 0);  // bounds
        put32(p, 1);
        putF(p, 0);
        putF(p, 0);
        put32(p, u(x));
        put32(p, u(y));
        put32(p, std::uint32_t(s.size()));
        // Offsets count from the start of the record, type and size included. The fields through
        // the dx offset end at 76 and two zero words follow, so the text starts at 84; adding a
        // field here means changing this sum.
        put32(p, 8 + 68 + 8);  // the string after the fixed part and the dx offset's gap
        put32(p, 0);
        for (int i = 0; i < 4; ++i) put32(p, 0);
        put32(p, 0);  // no dx
        put32(p, 0);
        put32(p, 0);
        for (char16_t c : s) put16(p, c);
        return raw(84, p);
    }
    Emf& stretchDib(int x, int y, int w, int h, int srcW, int srcH, const std::string& info, const std::string& bits) {
        std::string p;
        for (int i = 0; i < 4; ++i) put32(p, 0);
        for (int v : {x, y, 0, 0, srcW, srcH}) put32(p, u(v));
        // The 72 bytes are the 18 fields before the bitmap, width and height included. A 40-byte
        // header thus lies at 80 and its bits at 120.
        const std::uint32_t fixed = 8 + 72;
        for (std::uint32_t v : {fixed, std::uint32_t(info.size()), fixed + std::uint32_t(info.size()),
                                std::uint32_t(bits.size()), 0u, 0x00CC0020u})
            put32(p, v);
        put32(p, u(w));
        put32(p, u(h));
        return raw(81, p + info + bits);
    }
    std::string bytes() const {
        std::string h;
        put32(h, 1);
        put32(h, 88);
        for (int v : {0, 0, 999, 999}) put32(h, std::uint32_t(v));
        for (int v : frame_) put32(h, std::uint32_t(v));
        put32(h, 0x464D4520);
        put32(h, 0x10000);
        std::string eof;
        put32(eof, 14);
        put32(eof, 20);
        put32(eof, 0);
        put32(eof, 16);
        put32(eof, 20);
        put32(h, std::uint32_t(88 + body_.size() + eof.size()));
        // The two extra records are the header and the end record, which raw() never counts.
        put32(h, std::uint32_t(records_ + 2));
        put16(h, 16);
        put16(h, 0);
        put32(h, 0);
        put32(h, 0);
        put32(h, 0);
        put32(h, 1000);
        put32(h, 1000);
        put32(h, 100);
        put32(h, 100);
        return h + body_ + eof;
    }

private:
    // Left, top, right, bottom. At ten pixels a millimetre, 5000 is 50 mm, or pixel 500.
    int frame_[4];
    std::string body_;
    std::size_t records_ = 0;
};

}  // namespace kavro::metafile::testing
