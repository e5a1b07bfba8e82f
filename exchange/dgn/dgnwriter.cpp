/*
 * Builds a design in memory and saves it. begin() must succeed first: it fills out_ with the
 * seed's elements and patches the control block, and the drawing methods then append to out_ until
 * finish() takes it away. Each drawing method checks its input against the plane before it
 * appends, so a refusal leaves out_ as it was. Coordinates become UORs in ux() and uy(), and
 * element() puts the common header around the data; line strings and shapes go through chain(),
 * which splits the long ones.
 */
#include "exchange/dgn/dgnwriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "exchange/dgn/dgncodec.h"

namespace kavro::dgn {

namespace {

// The largest magnitude DgnRoundToInt returns. A position within it is never altered by the limit
// there.
constexpr double kPlane = 2147483646.0;

// The helpers below give one encoded value each, so an element's data can be written as a sum in
// file order. The high word comes first, each word low byte first: 0x0A0B0C0D is 0B 0A 0D 0C.
std::string int32(std::int32_t v) {
    std::string s(4, '\0');
    PutMiddleEndian(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
std::string word(std::uint16_t v) {
    std::string s(2, '\0');
    PutWord(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
std::string vax(double v) {
    std::string s(8, '\0');
    DgnDoubleToVax(v, reinterpret_cast<std::uint8_t*>(s.data()), VaxClip::MapWriter);
    return s;
}

}  // namespace

// uor_ is per metre: 10 UORs per millimetre give 10000. The origin is kept negated, so adding the
// offset to a map coordinate gives its distance from the design's centre. A count of zero or less
// is accepted here and refused by begin().
DgnWriter::DgnWriter(int uorPerSubUnit, double originEast, double originNorth)
    : uor_(1000.0 * uorPerSubUnit), uorPerSub_(uorPerSubUnit), offsetX_(-originEast), offsetY_(-originNorth) {}

bool DgnWriter::begin(std::string_view seed, std::string& error) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(seed.data());
    if (uorPerSub_ <= 0) {
        error = "Jednostki robocze bez UOR";
        return false;
    }
    // The four bytes are a control block of 0x02FE = 766 words to follow, 4 + 2 * 766 = 1536
    // bytes. The loop below copies it whole as the first element, so the patches at offsets 1108
    // to 1255 stay inside out_.
    if (seed.size() < 1536 || b[0] != 0x08 || b[1] != 0x09 || b[2] != 0xFE || b[3] != 0x02) {
        error = "Plik wzorcowy nie jest dwuwymiarowym projektem DGN V7";
        return false;
    }
    std::size_t pos = 0;
    out_.clear();
    while (pos + 4 <= seed.size()) {
        if (b[pos] == 0xFF && b[pos + 1] == 0xFF) break;
        const std::size_t words = GetWord(b + pos + 2);
        // A zero word count ends the walk just as FF FF does, so zero padding is not copied as
        // elements.
        if (words == 0) break;
        const std::size_t size = 4 + 2 * words;
        if (pos + size > seed.size()) {
            error = "Plik wzorcowy DGN jest ucięty";
            return false;
        }
        // The top bit of the type byte and the upper two bits of the level byte, among them the
        // complex bit, are flags and must not take part in the comparison.
        const int type = b[pos + 1] & 0x7F, level = b[pos] & 0x3F;
        if (type == 66 && level == 23) out_ += DgnLineStyleNameElements();
        else if (!(type == 5 && level == 1)) out_.append(seed.substr(pos, size));
        pos += size;
    }
    // Taken only after the loop, since appending may move the string's storage.
    auto* t = reinterpret_cast<std::uint8_t*>(out_.data());
    // The width of the whole plane in metres: with 10000 UORs per metre, 4294967296 / 10000 rounds
    // to 429497. The check on uorPerSub_ above keeps the divisor from being zero.
    PutMiddleEndian(t + 1108, DgnRoundToInt(4294967296.0 / uor_));
    PutMiddleEndian(t + 1112, 1000);
    PutMiddleEndian(t + 1116, uorPerSub_);
    t[1120] = 'm';
    t[1121] = 0;
    t[1122] = 'm';
    t[1123] = 'm';
    // The origin is stored in UORs as a double because it may lie far outside 32 bits: an easting
    // of 500000 m at 10000 UORs per metre is -5000000000.
    DgnDoubleToVax(offsetX_ * uor_, t + 1240, VaxClip::MapWriter);
    DgnDoubleToVax(offsetY_ * uor_, t + 1248, VaxClip::MapWriter);
    return true;
}

// Rounds before comparing, so the test is made on the value that would be stored. Infinity fails
// as well.
bool DgnWriter::onPlane(double east, double north) const {
    const double x = std::nearbyint((east + offsetX_) * uor_), y = std::nearbyint((north + offsetY_) * uor_);
    return std::fabs(x) <= kPlane && std::fabs(y) <= kPlane;  // false for NaN too
}

// Call these only for positions onPlane() has accepted: beyond the plane DgnRoundToInt returns its
// limit, and the vertex would silently move to the edge.
std::int32_t DgnWriter::ux(double east) const { return DgnRoundToInt((east + offsetX_) * uor_); }
std::int32_t DgnWriter::uy(double north) const { return DgnRoundToInt((north + offsetY_) * uor_); }

// Lays out 36 header bytes, the data padded to a whole word, then the linkages. A plain line has
// 16 data bytes: 52 bytes in all, 24 words to follow, and 8 data words give an attribute index of
// 10. A linkage of 8 bytes raises the words to follow to 28 and leaves the index at 10.
std::string DgnWriter::element(int type, const DgnSymbology& s, const std::string& data, bool component,
                               std::int32_t xlo, std::int32_t ylo, std::int32_t xhi, std::int32_t yhi,
                               std::uint16_t properties, const std::string& linkages) const {
    std::string e(36, '\0');
    e += data;
    if (e.size() % 2) e.push_back('\0');
    // Counted before the linkages are added, because a reader finds where they start from this
    // number.
    const std::size_t dataWords = (e.size() - 36) / 2;
    e += linkages;
    auto* p = reinterpret_cast<std::uint8_t*>(e.data());
    p[0] = static_cast<std::uint8_t>((s.level & 0x3F) | (component ? 0x80 : 0));
    p[1] = static_cast<std::uint8_t>(type);
    PutWord(p + 2, static_cast<std::uint16_t>(e.size() / 2 - 2));
    PutRange(p + 4, xlo);
    PutRange(p + 8, ylo);
    PutRange(p + 16, xhi);
    PutRange(p + 20, yhi);
    std::fill(p + 24, p + 28, 0xFF);  // zlow stays 0: the full z extent
    PutWord(p + 30, static_cast<std::uint16_t>(dataWords + 2));
    // Tells readers that linkages follow the data; it has to agree with what was appended above.
    if (!linkages.empty()) properties |= 0x0800;
    PutWord(p + 32, properties);
    // Weight takes the upper five bits and style the lower three: weight 2 with style 1 is 0x11.
    p[34] = static_cast<std::uint8_t>(((s.weight & 0x1F) << 3) | (s.style & 7));
    p[35] = static_cast<std::uint8_t>(s.colour);
    return e;
}

// The low byte of each linkage's first word counts the words after it, 3 and 7 here, so adding or
// dropping a word means changing it too. A linkage is a whole number of words, which element()
// relies on for its counts.
std::string DgnWriter::linkages(const DgnSymbology& s, bool closed) {
    std::string l;
    if (s.customStyle < 0)
        l += word(0x1003) + word(0x79F9) + word(static_cast<std::uint16_t>(static_cast<std::int16_t>(s.customStyle))) +
             word(0xFFFF);
    // Colour index 0 is a real fill, so only a negative value means unfilled. Open elements pass
    // closed as false and get no fill.
    if (closed && s.fillColour >= 0)
        l += word(0x1007) + word(0x0041) + word(0x0802) + word(0x0001) +
             word(static_cast<std::uint16_t>(s.fillColour & 0xFF)) + word(0) + word(0) + word(0);
    return l;
}

// The range spans the plane because the data are not examined here.
std::string DgnWriter::elementBytes(int type, const DgnSymbology& s, const std::string& data) const {
    return element(type, s, data, false, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
}

bool DgnWriter::line(const DgnSymbology& s, const DgnPoint& a, const DgnPoint& b) {
    // Both ends are tested before anything is appended; the range then takes minimum and maximum,
    // as the ends come in any order.
    if (!onPlane(a.x, a.y) || !onPlane(b.x, b.y)) return false;
    const std::int32_t x0 = ux(a.x), y0 = uy(a.y), x1 = ux(b.x), y1 = uy(b.y);
    out_ += element(3, s, int32(x0) + int32(y0) + int32(x1) + int32(y1), false, std::min(x0, x1), std::min(y0, y1),
                    std::max(x0, x1), std::max(y0, y1), 0x0200, linkages(s, false));
    return true;
}

// The caller has checked the count and the plane; an empty span would break the closing step. The
// closing vertex counts towards the limit: a ring of 100 vertices has 101 points and stays one
// shape, a ring of 101 becomes a complex shape.
void DgnWriter::chain(const DgnSymbology& s, std::span<const DgnPoint> v, bool closed) {
    // Vertices in UORs, a closed one back on its first.
    std::vector<std::int32_t> xs, ys;
    for (const DgnPoint& p : v) {
        xs.push_back(ux(p.x));
        ys.push_back(uy(p.y));
    }
    if (closed) {
        xs.push_back(xs.front());
        ys.push_back(ys.front());
    }
    // Encodes the points from `from` up to but not including `to`, with their own range.
    // Components carry no linkages, since the complex header holds them for the whole chain.
    const auto piece = [&](std::size_t from, std::size_t to, int type, bool component) {
        std::string d = word(static_cast<std::uint16_t>(to - from));
        std::int32_t xlo = xs[from], xhi = xs[from], ylo = ys[from], yhi = ys[from];
        for (std::size_t i = from; i < to; ++i) {
            d += int32(xs[i]) + int32(ys[i]);
            xlo = std::min(xlo, xs[i]);
            xhi = std::max(xhi, xs[i]);
            ylo = std::min(ylo, ys[i]);
            yhi = std::max(yhi, ys[i]);
        }
        return element(type, s, d, component, xlo, ylo, xhi, yhi, 0x0200, component ? std::string() : linkages(s, closed));
    };
    const std::size_t n = xs.size();
    if (n <= DgnMaxElementVertices) {
        out_ += piece(0, n, closed ? 6 : 4, false);
        return;
    }
    // Line strings of at most 101 vertices, each starting on the last of
    // the one before.
    std::string parts;
    std::size_t components = 0, words = 0;
    // The step is one less than the limit, so neighbours share a vertex. 201 points give 0-100 and
    // 100-200, and 202 add a third piece of two points; the loop condition rules out a piece of a
    // single point.
    for (std::size_t from = 0; from + 1 < n; from += DgnMaxElementVertices - 1) {
        const std::string p = piece(from, std::min(n, from + DgnMaxElementVertices), 4, true);
        words += p.size() / 2;
        parts += p;
        ++components;
    }
    const auto [xlo, xhi] = std::minmax_element(xs.begin(), xs.end());
    const auto [ylo, yhi] = std::minmax_element(ys.begin(), ys.end());
    // The four zero words go in with the linkages, so they are not counted as data and the
    // attribute bit is set on every complex header.
    const std::string links = word(0) + word(0) + word(0) + word(0) + linkages(s, closed);
    std::string header = element(closed ? 14 : 12, s, word(0) + word(static_cast<std::uint16_t>(components)), false,
                                 *xlo, *ylo, *xhi, *yhi, 0x4200, links);
    const std::size_t headerWords = header.size() / 2 - 2;
    // The total counts the words after its own position, in the header and the components. Two
    // open pieces of 101 vertices take 423 words each; with a header of 24 words and no style the
    // total is 22 - 17 + 846 = 851. It is filled in last because it depends on the finished
    // header's length.
    PutWord(reinterpret_cast<std::uint8_t*>(header.data()) + 36, static_cast<std::uint16_t>(headerWords - 17 + words));
    out_ += header;
    out_ += parts;
}

bool DgnWriter::lineString(const DgnSymbology& s, std::span<const DgnPoint> v) {
    if (v.size() < 2 || v.size() > DgnMaxVertices) return false;
    for (const DgnPoint& p : v)
        if (!onPlane(p.x, p.y)) return false;
    chain(s, v, false);
    return true;
}

bool DgnWriter::shape(const DgnSymbology& s, std::span<const DgnPoint> ring) {
    if (ring.size() < 3 || ring.size() > DgnMaxVertices) return false;
    for (const DgnPoint& p : ring)
        if (!onPlane(p.x, p.y)) return false;
    chain(s, ring, true);
    return true;
}

bool DgnWriter::curve(const DgnSymbology& s, std::span<const DgnPoint> v, bool closed) {
    if (v.size() < 2 || v.size() > DgnMaxVertices) return false;
    for (const DgnPoint& p : v)
        if (!onPlane(p.x, p.y)) return false;
    // The closed form repeats the first three vertices, so two points are written as an open
    // curve.
    if (v.size() < 3) closed = false;
    const std::size_t p = v.size();
    // 64 bits, because the extrapolated lead points can exceed 32 bits before DgnRoundToInt limits
    // them.
    std::vector<std::int64_t> xs, ys;
    for (const DgnPoint& q : v) {
        xs.push_back(ux(q.x));
        ys.push_back(uy(q.y));
    }
    // The whole sequence: lead-in, vertices, lead-out.
    std::vector<std::pair<std::int32_t, std::int32_t>> seq;
    const auto add = [&](std::int64_t x, std::int64_t y) {
        seq.emplace_back(DgnRoundToInt(static_cast<double>(x)), DgnRoundToInt(static_cast<double>(y)));
    };
    // A closed curve borrows its lead points from the ring: A, B, C becomes B C, A B C, A B C,
    // where the second A closes it and the last two points lead out.
    if (closed) {
        add(xs[p - 2], ys[p - 2]);
        add(xs[p - 1], ys[p - 1]);
    } else {
        // An open curve continues its end segments at equal steps: x of 0 then 10 leads in with
        // -20 and -10.
        add(3 * xs[0] - 2 * xs[1], 3 * ys[0] - 2 * ys[1]);
        add(2 * xs[0] - xs[1], 2 * ys[0] - ys[1]);
    }
    for (std::size_t i = 0; i < p; ++i) add(xs[i], ys[i]);
    if (closed) {
        for (std::size_t i = 0; i < 3; ++i) add(xs[i], ys[i]);
    } else {
        add(2 * xs[p - 1] - xs[p - 2], 2 * ys[p - 1] - ys[p - 2]);
        add(3 * xs[p - 1] - 2 * xs[p - 2], 3 * ys[p - 1] - 2 * ys[p - 2]);
    }
    // Taken from the vertices alone, without the lead points, and shared by the header and all
    // components.
    std::int32_t xlo = INT32_MAX, ylo = INT32_MAX, xhi = INT32_MIN, yhi = INT32_MIN;
    for (std::size_t i = 0; i < p; ++i) {
        xlo = std::min(xlo, static_cast<std::int32_t>(xs[i]));
        xhi = std::max(xhi, static_cast<std::int32_t>(xs[i]));
        ylo = std::min(ylo, static_cast<std::int32_t>(ys[i]));
        yhi = std::max(yhi, static_cast<std::int32_t>(ys[i]));
    }
    // Segments divided by 90, rounded up; an open curve has p - 1 segments, a closed one p. Open,
    // 91 vertices make one element and 92 make two.
    const std::size_t n = (p + (closed ? 1 : 0) + 88) / 90;
    const auto piece = [&](std::size_t from, std::size_t to, bool component) {
        std::string d = word(static_cast<std::uint16_t>(to - from));
        for (std::size_t i = from; i < to; ++i) d += int32(seq[i].first) + int32(seq[i].second);
        // The fill linkage is left out even for a closed curve.
        return element(11, s, d, component, xlo, ylo, xhi, yhi, 0x0200, component ? std::string() : linkages(s, false));
    };
    if (n <= 1) {
        out_ += piece(0, seq.size(), false);
        return true;
    }
    // Component k holds vertices 90k.. with the two points before them and
    // the three after them (at the end, the curve's own lead-out).
    std::string parts;
    std::size_t words = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t from = 90 * k, last = std::min(p, from + 90);
        // An inner component has 95 points: two leading in, 91 vertices for 90 segments, and two
        // leading out. With 92 open vertices the first takes sequence points 0-94 and the second
        // 90-95, meeting at vertex 90.
        const std::size_t to = k + 1 == n ? seq.size() : std::min(seq.size(), last + 2 + 3);
        const std::string e = piece(from, to, true);
        words += e.size() / 2;
        parts += e;
    }
    const std::string links = word(0) + word(0) + word(0) + word(0) + linkages(s, false);
    std::string header = element(12, s, word(0) + word(static_cast<std::uint16_t>(n)), false, xlo, ylo, xhi, yhi, 0x4200, links);
    const std::size_t headerWords = header.size() / 2 - 2;
    PutWord(reinterpret_cast<std::uint8_t*>(header.data()) + 36, static_cast<std::uint16_t>(headerWords - 17 + words));
    out_ += header;
    out_ += parts;
    return true;
}

bool DgnWriter::circle(const DgnSymbology& s, const DgnPoint& c, double r) {
    // Written as !(r > 0) so that NaN is refused too. Two opposite corners of the box suffice, as
    // the other two reuse their coordinates.
    if (!(r > 0) || !onPlane(c.x - r, c.y - r) || !onPlane(c.x + r, c.y + r)) return false;
    const double ru = r * uor_;
    out_ += element(15, s, vax(ru) + vax(ru) + int32(0) + vax((c.x + offsetX_) * uor_) + vax((c.y + offsetY_) * uor_),
                    false, ux(c.x - r), uy(c.y - r), ux(c.x + r), uy(c.y + r), 0x0200, linkages(s, true));
    return true;
}

// Angles are stored in 1/360000 degree, so 90 degrees are 32400000. The range is that of the full
// circle, whatever part the arc covers.
bool DgnWriter::arc(const DgnSymbology& s, const DgnPoint& c, double r, double startDeg, double sweepDeg) {
    if (!(r > 0) || !(sweepDeg > 0) || sweepDeg > 360 || !onPlane(c.x - r, c.y - r) || !onPlane(c.x + r, c.y + r))
        return false;
    const double ru = r * uor_;
    out_ += element(16, s,
                    int32(DgnRoundToInt(startDeg * 360000)) + int32(DgnRoundToInt(sweepDeg * 360000)) + vax(ru) +
                        vax(ru) + int32(0) + vax((c.x + offsetX_) * uor_) + vax((c.y + offsetY_) * uor_),
                    false, ux(c.x - r), uy(c.y - r), ux(c.x + r), uy(c.y + r), 0x0200, linkages(s, false));
    return true;
}

bool DgnWriter::text(const DgnSymbology& s, std::string_view chars, const DgnPoint& o, double height,
                     double angleDeg, int font, double width) {
    // The length is stored in one byte, hence the limit of 255.
    if (chars.empty() || chars.size() > 255 || !(height > 0) || !onPlane(o.x, o.y)) return false;
    const double a = angleDeg * 3.14159265358979323846 / 180;
    const double w = height * static_cast<double>(chars.size());
    const DgnPoint corners[4] = {o,
                                 {o.x + std::cos(a) * w, o.y + std::sin(a) * w, 1e20},
                                 {o.x - std::sin(a) * height, o.y + std::cos(a) * height, 1e20},
                                 {o.x + std::cos(a) * w - std::sin(a) * height, o.y + std::sin(a) * w + std::cos(a) * height, 1e20}};
    // A NaN angle gives NaN corners and is refused here.
    for (const DgnPoint& p : corners)
        if (!onPlane(p.x, p.y)) return false;
    std::int32_t xlo = ux(o.x), xhi = xlo, ylo = uy(o.y), yhi = ylo;
    for (const DgnPoint& p : corners) {
        xlo = std::min(xlo, ux(p.x));
        xhi = std::max(xhi, ux(p.x));
        ylo = std::min(ylo, uy(p.y));
        yhi = std::max(yhi, uy(p.y));
    }
    // One unit of the multiplier is 6/1000 UOR: a height of 1.5 m at 10000 UORs per metre gives
    // 2500000.
    const std::int32_t mult = DgnRoundToInt(height * uor_ * 1000 / 6);
    const std::int32_t lengthMult = width > 0 ? DgnRoundToInt(width * uor_ * 1000 / 6) : mult;
    std::string d;
    d += static_cast<char>(font & 0xFF);
    d += '\2';
    d += int32(lengthMult) + int32(mult) + int32(DgnRoundToInt(angleDeg * 360000)) + int32(ux(o.x)) + int32(uy(o.y));
    d += static_cast<char>(chars.size());
    d += '\0';
    d += chars;
    out_ += element(17, s, d, false, xlo, ylo, xhi, yhi);
    return true;
}

std::string DgnWriter::finish() {
    std::string out = std::move(out_);
    // A moved-from string has unspecified content, so it is cleared. The next design needs begin()
    // again.
    out_.clear();
    out += "\xFF\xFF";
    // A design that already fills its last block gets no extra one; 1590 bytes, marker included,
    // grow by 458 to 2048.
    if (out.size() % 512) out.append(512 - out.size() % 512, '\0');
    return out;
}

// The three code ranges join without gaps into -1 to -63, and 64 per class keeps the classes
// apart: code 24 in class 1 is -22 - 64 = -86. An unmapped code gives 0 in every class, since the
// class is subtracted only from a real number.
int DgnLineStyleNumber(int code, int scaleClass) {
    const int n = code >= 2 && code <= 22 ? 1 - code : code >= 24 && code <= 37 ? 2 - code
                  : code >= 40 && code <= 67 ? 4 - code : 0;
    return n == 0 ? 0 : n - 64 * scaleClass;
}

std::string DgnLineStyleNameElements() {
    static const char* const suffixes[] = {"_5", "_1", "_2", "_50"};
    std::vector<std::string> entries;
    for (int c = 0; c < 4; ++c) {
        for (int code = 2; code <= 66; ++code) {
            const int number = DgnLineStyleNumber(code, c);
            if (number == 0) continue;
            std::string e(4, '\0');
            const auto u = static_cast<std::uint32_t>(number);
            // Plain little-endian, unlike the other 32-bit values of the design: -86 is AA FF FF
            // FF.
            for (int i = 0; i < 4; ++i) e[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
            e += "l" + std::to_string(code) + suffixes[c];
            e += '\0';
            entries.push_back(std::move(e));
        }
    }
    std::string out;
    // Entries are never split between elements. Each is far shorter than 1480 bytes, so every
    // round takes at least one and the loop ends.
    for (std::size_t k = 0; k < entries.size();) {
        std::string packed;
        while (k < entries.size() && packed.size() + entries[k].size() <= 1480) packed += entries[k++];
        std::string e(36 + 2 * 742, '\0');
        auto* p = reinterpret_cast<std::uint8_t*>(e.data());
        p[0] = 23;
        p[1] = 66;
        // The sizes are fixed and belong together: 1520 bytes are 758 words to follow, and 742
        // data words give the index 744. Changing the capacity means changing all of them; the
        // unused tail stays zero.
        PutWord(p + 2, 758);
        for (int off : {16, 20, 24}) std::fill(p + off, p + off + 4, 0xFF);
        PutWord(p + 28, 1);
        PutWord(p + 30, 744);
        PutWord(p + 32, 0x0300);
        PutWord(p + 38, static_cast<std::uint16_t>(packed.size()));
        std::copy(packed.begin(), packed.end(), e.begin() + 40);
        out += e;
    }
    return out;
}

// The temporary file lies in the same directory, so the rename stays on one file system and an
// earlier design at `path` remains until the new one is complete.
bool WriteDgnFile(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, as a full disk may show only when the buffer is written out.
        if (f) f.flush();
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            error = "Nie można zapisać pliku " + path;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "Nie można zapisać pliku " + path;
        return false;
    }
    return true;
}

}  // namespace kavro::dgn
