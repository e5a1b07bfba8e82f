/*
 * Decodes a binary CGM metafile in one forward pass. Reader::run cuts the bytes into elements and
 * joins the partitions of each, then element() sends the parameters to a handler through a Params
 * cursor. Setting elements change the number widths, colours, text height and angle kept in
 * Reader, and primitives are decoded with whatever is in force at that moment, so elements must be
 * handled in file order. Every stored item passes room(), which holds the total size down. A short
 * parameter list ends only its own element, but a cut file or a refused precision sets the error.
 */
#include "exchange/cad/cgmreader.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace kavro::cad {

namespace cgmreader_detail {

// For fixed point the bits are split in halves, so the default is a 16-bit whole part and a 16-bit
// fraction.
struct RealFormat {
    bool fixed = true;
    int bits = 32;  // 32 or 64
};

// The parameters of one element.
class Params {
public:
    // Only looks at the bytes. Reader::run reuses the buffer behind them for the next element, so
    // whatever is kept must be copied out.
    explicit Params(std::string_view bytes) : s_(bytes) {}
    bool empty() const { return i_ >= s_.size(); }
    std::size_t left() const { return s_.size() - i_; }

    // Reads big-endian whole bytes: 01 2C at 16 bits gives 300. When too few bytes are left,
    // neither the cursor nor out changes.
    bool uint(int bits, std::uint64_t& out) {
        const std::size_t n = static_cast<std::size_t>(bits / 8);
        if (left() < n) return false;
        out = 0;
        for (std::size_t k = 0; k < n; ++k) out = (out << 8) | static_cast<unsigned char>(s_[i_ + k]);
        i_ += n;
        return true;
    }
    bool sint(int bits, std::int64_t& out) {
        std::uint64_t u = 0;
        if (!uint(bits, u)) return false;
        const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
        // Two's complement by hand for any width: FF FE at 16 bits is 65534, the sign bit is set,
        // and 65534 - 65536 gives -2.
        out = (u & sign) ? static_cast<std::int64_t>(u) - static_cast<std::int64_t>(sign << 1) : static_cast<std::int64_t>(u);
        return true;
    }
    bool real(const RealFormat& f, double& out) {
        if (f.fixed) {
            const int half = f.bits / 2;
            std::int64_t whole = 0;
            std::uint64_t fraction = 0;
            if (!sint(half, whole) || !uint(half, fraction)) return false;
            // The fraction is unsigned and always added, for negative numbers too: -1.5 is stored
            // as whole -2 and fraction 32768, and -2 + 32768/65536 = -1.5.
            out = static_cast<double>(whole) + static_cast<double>(fraction) / std::ldexp(1.0, half);
            return true;
        }
        std::uint64_t u = 0;
        if (!uint(f.bits, u)) return false;
        if (f.bits == 32) out = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(u)));
        else out = std::bit_cast<double>(u);
        // Infinity and NaN count as a failed read, so a point list ends there and no such
        // coordinate is stored.
        return std::isfinite(out);
    }
    // A string: a count byte, or 255 and counted partitions.
    bool string(std::string& out) {
        std::uint64_t n = 0;
        if (!uint(8, n)) return false;
        out.clear();
        if (n < 255) return bytes(static_cast<std::size_t>(n), out);
        // The low 15 bits of each head are the length and the top bit says that another partition
        // follows. Each round uses up at least the two head bytes, so the loop ends with the
        // parameters. After a failure out may hold part of the text, and the callers then drop it.
        for (;;) {
            std::uint64_t head = 0;
            if (!uint(16, head)) return false;
            if (!bytes(static_cast<std::size_t>(head & 0x7FFF), out)) return false;
            if (!(head & 0x8000)) return true;
        }
    }

private:
    bool bytes(std::size_t n, std::string& out) {
        if (left() < n) return false;
        out.append(s_.substr(i_, n));
        i_ += n;
        return true;
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

// Latin-1 codes are the Unicode code points, so two bytes are enough: E9 becomes C3 A9. Codes
// below 0x20, line breaks among them, are dropped.
std::string latin1ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20) continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The direction of a vector as an angle from 0 up to 360, counter-clockwise from east: (0, -1)
// gives -90 from atan2 and 270 here.
double degrees(double dx, double dy) {
    double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360.0;
    return a;
}

// Params::uint reads bits / 8 bytes, so only whole-byte widths can be taken.
bool validInteger(std::int64_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {
        // The default colour table: white background, black foreground.
        table_.fill(CgmColour{0, 0, 0});
        table_[0] = CgmColour{255, 255, 255};
    }

    // Moves the drawing out, so a Reader serves one run. With an error set the drawing may still
    // hold the items read before it, so the caller must look at the error first. A file that stops
    // between two elements without END METAFILE is accepted.
    CgmDrawing run() {
        bool first = true;
        std::string params;
        while (pos_ + 2 <= s_.size()) {
            const unsigned head = word(pos_);
            pos_ += 2;
            // The head word holds 4 bits of class, 7 of id and 5 of length: 0x4024 is class 4, id
            // 1 with 4 bytes of parameters, a polyline.
            const int cls = static_cast<int>(head >> 12);
            const int id = static_cast<int>((head >> 5) & 0x7F);
            std::size_t length = head & 0x1F;
            params.clear();
            // A length of 31 marks the long form, where counted partitions follow, each with a
            // flag for one more. They are joined first, since a number may lie across a partition
            // border.
            if (length < 31) {
                if (!take(length, params)) return cutShort();
            } else {
                for (;;) {
                    if (pos_ + 2 > s_.size()) return cutShort();
                    const unsigned part = word(pos_);
                    pos_ += 2;
                    if (!take(part & 0x7FFF, params)) return cutShort();
                    if (!(part & 0x8000)) break;
                }
            }
            // BEGIN METAFILE has to come first. This is the one test that tells a metafile from
            // other bytes.
            if (first) {
                if (cls != 0 || id != 1) {
                    d_.error = "Plik nie jest metaplikiem CGM w kodowaniu binarnym";
                    return std::move(d_);
                }
                first = false;
                continue;
            }
            if (cls == 0 && id == 2) break;  // END METAFILE
            element(cls, id, Params(params));
            // After a refused precision the widths of later parameters are not known, so reading
            // stops.
            if (!d_.error.empty()) break;
        }
        if (first) d_.error = "Plik nie jest metaplikiem CGM w kodowaniu binarnym";
        return std::move(d_);
    }

private:
    unsigned word(std::size_t at) const {
        return (static_cast<unsigned>(static_cast<unsigned char>(s_[at])) << 8) |
               static_cast<unsigned char>(s_[at + 1]);
    }

    // The bytes of one partition and the pad byte after an odd count.
    bool take(std::size_t n, std::string& out) {
        // pos_ never passes the size, so the subtraction cannot wrap. The clamp below keeps that
        // true when the last odd partition has no pad byte.
        if (s_.size() - pos_ < n) return false;
        out.append(s_.substr(pos_, n));
        pos_ += n + (n % 2);
        if (pos_ > s_.size()) pos_ = s_.size();
        return true;
    }

    CgmDrawing cutShort() {
        d_.error = "Metaplik CGM jest niepełny";
        return std::move(d_);
    }

    void element(int cls, int id, Params p) {
        // An id is at most 127, so class * 256 + id is unique. The handlers work on this call's
        // copy of the cursor, and parameters they leave unread are ignored.
        switch (cls * 256 + id) {
            case 0 * 256 + 0:  // no-op
            case 0 * 256 + 3:  // BEGIN PICTURE
            case 0 * 256 + 4:  // BEGIN PICTURE BODY
            case 0 * 256 + 5:  // END PICTURE
            case 1 * 256 + 1:  // METAFILE VERSION
            case 1 * 256 + 2:  // METAFILE DESCRIPTION
            case 1 * 256 + 9:  // MAXIMUM COLOUR INDEX
            case 1 * 256 + 11: // METAFILE ELEMENT LIST
            case 1 * 256 + 13: // FONT LIST
            case 2 * 256 + 1:  // SCALING MODE
            case 2 * 256 + 7:  // BACKGROUND COLOUR
                return;
            case 1 * 256 + 3: vdcReal_ = enumeration(p) == 1; return;
            case 1 * 256 + 4: precision(p, intBits_); return;
            case 1 * 256 + 5: realPrecision(p, real_); return;
            case 1 * 256 + 6: precision(p, indexBits_); return;
            case 1 * 256 + 7: precision(p, colourBits_); return;
            case 1 * 256 + 8: precision(p, colourIndexBits_); return;
            case 1 * 256 + 10: colourExtent(p); return;
            case 2 * 256 + 2: direct_ = enumeration(p) == 1; return;
            case 2 * 256 + 6: extent(p); return;
            case 3 * 256 + 1: precision(p, vdcIntBits_); return;
            case 3 * 256 + 2: realPrecision(p, vdcRealFormat_); return;
            case 4 * 256 + 1: polyline(p, false); return;
            case 4 * 256 + 2: disjoint(p); return;
            case 4 * 256 + 3: markers(p); return;
            case 4 * 256 + 4: text(p, false); return;
            case 4 * 256 + 5: text(p, true); return;
            case 4 * 256 + 6: appendText(p); return;
            case 4 * 256 + 7: polyline(p, true); return;
            case 4 * 256 + 8: polygonSet(p); return;
            case 4 * 256 + 11: rectangle(p); return;
            case 4 * 256 + 12: circle(p); return;
            // The closed arcs share the readers of the open ones: their closing parameter is not
            // read and the arc alone is kept.
            case 4 * 256 + 13:
            case 4 * 256 + 14: arc3(p); return;
            case 4 * 256 + 15:
            case 4 * 256 + 16: arcCentre(p); return;
            case 5 * 256 + 4: colour(p, lineColour_); return;
            case 5 * 256 + 8: colour(p, markerColour_); return;
            case 5 * 256 + 14: colour(p, textColour_); return;
            // A height that cannot be read does not undo the mark of an earlier one.
            case 5 * 256 + 15: heightSet_ = vdc(p, height_) || heightSet_; return;
            case 5 * 256 + 16: orientation(p); return;
            case 5 * 256 + 23: colour(p, fillColour_); return;
            case 5 * 256 + 29: colour(p, edgeColour_); return;
            case 5 * 256 + 34: colourTable(p); return;
            default:
                // Primitives not read are told; other settings change nothing read here.
                if (cls == 4) ++d_.skipped[std::to_string(cls) + "/" + std::to_string(id)];
                return;
        }
    }

    // Enumerations are 16 bits whatever integer precision is set. A lacking one gives -1, which
    // callers treat as a failed read or as a value that matches nothing.
    int enumeration(Params& p) {
        std::int64_t v = 0;
        return p.sint(16, v) ? static_cast<int>(v) : -1;
    }

    // The width is itself read at the current integer precision. bits may be intBits_, so it is
    // written last and holds from the next element on.
    void precision(Params& p, int& bits) {
        std::int64_t v = 0;
        if (!p.sint(intBits_, v)) return;
        if (!validInteger(v)) {
            d_.error = "Nieobsługiwana precyzja w metapliku CGM: " + std::to_string(v);
            return;
        }
        bits = static_cast<int>(v);
    }

    void realPrecision(Params& p, RealFormat& f) {
        std::int64_t form = 0, a = 0, b = 0;
        if (!p.sint(16, form) || !p.sint(intBits_, a) || !p.sint(intBits_, b)) return;
        // The pairs are field widths. Floating point with 9 and 23 is a 32-bit IEEE number and
        // with 12 and 52 a 64-bit one; the fixed point pairs are the whole part and the fraction.
        if (form == 0 && a == 9 && b == 23) f = {false, 32};
        else if (form == 0 && a == 12 && b == 52) f = {false, 64};
        else if (form == 1 && a == 16 && b == 16) f = {true, 32};
        else if (form == 1 && a == 32 && b == 32) f = {true, 64};
        else d_.error = "Nieobsługiwana precyzja liczb rzeczywistych w metapliku CGM";
    }

    // Coordinates and lengths both come through here, so a change of VDC type or precision reaches
    // all later elements and leaves stored items alone.
    bool vdc(Params& p, double& out) {
        if (vdcReal_) return p.real(vdcRealFormat_, out);
        std::int64_t v = 0;
        if (!p.sint(vdcIntBits_, v)) return false;
        out = static_cast<double>(v);
        return true;
    }
    bool point(Params& p, CgmPoint& out) { return vdc(p, out.x) && vdc(p, out.y); }

    bool direct(Params& p, CgmColour& out) {
        std::uint64_t c[3] = {0, 0, 0};
        // All three parts are read before out is touched, so a short list leaves the former colour
        // whole.
        for (auto& v : c)
            if (!p.uint(colourBits_, v)) return false;
        std::uint8_t* dst[3] = {&out.r, &out.g, &out.b};
        for (int k = 0; k < 3; ++k) {
            const double lo = static_cast<double>(extentMin_[k]), hi = static_cast<double>(extentMax_[k]);
            // Scales the part from the colour extent to 0..255: with an extent of 0 to 1023, 512
            // gives 0.5005 and then 128. An extent without width gives 0 instead of a division by
            // zero.
            double t = hi > lo ? (static_cast<double>(c[k]) - lo) / (hi - lo) : 0;
            t = std::fmin(1.0, std::fmax(0.0, t));
            *dst[k] = static_cast<std::uint8_t>(std::lround(t * 255));
        }
        return true;
    }

    void colour(Params& p, CgmColour& out) {
        if (direct_) {
            direct(p, out);
            return;
        }
        std::uint64_t index = 0;
        if (!p.uint(colourIndexBits_, index)) return;
        // The index is resolved now, so a later COLOUR TABLE does not change a colour already set.
        // An index past the table gives black.
        out = index < table_.size() ? table_[index] : CgmColour{};
    }

    void colourExtent(Params& p) {
        // Three minima, then three maxima. They are stored only when all six were read, so the
        // extent never mixes old and new values.
        std::array<std::uint64_t, 6> v{};
        for (auto& x : v)
            if (!p.uint(colourBits_, x)) return;
        for (int k = 0; k < 3; ++k) {
            extentMin_[k] = v[static_cast<std::size_t>(k)];
            extentMax_[k] = v[static_cast<std::size_t>(k + 3)];
        }
    }

    void colourTable(Params& p) {
        std::uint64_t index = 0;
        if (!p.uint(colourIndexBits_, index)) return;
        const bool wasDirect = direct_;
        for (CgmColour c; !p.empty(); ++index) {
            if (!direct(p, c)) break;
            // Entries past the table are still read but dropped, and the count goes on. The
            // entries are direct colours whichever colour mode is in force.
            if (index < table_.size()) table_[index] = c;
        }
        direct_ = wasDirect;
    }

    // Texts are a hundredth of the picture high until told otherwise.
    void extent(Params& p) {
        CgmPoint a, b;
        // Once a height was set by its own element, the extent of a later picture does not replace
        // it.
        if (!point(p, a) || !point(p, b) || heightSet_) return;
        // The longer side counts: an extent from (0, 0) to (32767, 20000) gives 327.67.
        const double h = std::fmax(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) / 100;
        if (std::isfinite(h) && h > 0) height_ = h;
    }

    void orientation(Params& p) {
        double xu = 0, yu = 0, xb = 0, yb = 0;
        // The up vector is read only to get to the base vector, which gives the angle: (0, 1) is
        // 90 degrees. A zero base vector has no direction and keeps the former angle.
        if (vdc(p, xu) && vdc(p, yu) && vdc(p, xb) && vdc(p, yb) && (xb != 0 || yb != 0)) angle_ = degrees(xb, yb);
    }

    // Books one item and its vertices against the limits, so it must be asked once per item, just
    // before the item is stored. A refused item is counted in overLimit and adds no vertices.
    // Circles are booked as 2, arcs as 3, markers and texts as 1.
    bool room(std::int64_t vertices) {
        const std::size_t items = d_.polylines.size() + d_.markers.size() + d_.arcs.size() + d_.texts.size();
        if (items >= CgmMaxItems || d_.vertexCount + vertices > CgmMaxVertices) {
            ++d_.overLimit;
            return false;
        }
        d_.vertexCount += vertices;
        return true;
    }

    void store(std::vector<CgmPoint> pts, bool closed, const CgmColour& c) {
        // Keeps the rule that a closed polyline has no repeated last point. The polygon A, B, A
        // becomes A, B, which encloses nothing and is stored as an open line. A single point is
        // dropped.
        if (closed && pts.size() >= 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) pts.pop_back();
        if (pts.size() < 2 || (closed && pts.size() < 3)) {
            if (pts.size() < 2) return;
            closed = false;
        }
        if (!room(static_cast<std::int64_t>(pts.size()))) return;
        d_.polylines.push_back({std::move(pts), closed, c});
    }

    void polyline(Params& p, bool polygon) {
        std::vector<CgmPoint> pts;
        // There is no point count in the element: the list runs until the parameters do, and half
        // a point at the end is dropped.
        for (CgmPoint v; point(p, v);) pts.push_back(v);
        store(std::move(pts), polygon, polygon ? fillColour_ : lineColour_);
    }

    void disjoint(Params& p) {
        // Each pair of points is a segment of its own. An odd last point is left out.
        for (CgmPoint a, b; point(p, a) && point(p, b);) store({a, b}, false, lineColour_);
    }

    void markers(Params& p) {
        // Goes on past the limit, so that each refused marker is counted.
        for (CgmPoint v; point(p, v);)
            if (room(1)) d_.markers.push_back({v, markerColour_});
    }

    void polygonSet(Params& p) {
        std::vector<CgmPoint> pts;
        CgmPoint v;
        while (point(p, v)) {
            const int flag = enumeration(p);
            if (flag < 0) break;
            pts.push_back(v);
            if (flag >= 2) {  // close visible or invisible: one polygon ends
                store(std::move(pts), true, fillColour_);
                // A moved-from vector has no promised content, so it is emptied before the next
                // polygon starts.
                pts.clear();
            }
        }
        // Points left without a closing flag still make a closed polygon.
        if (!pts.empty()) store(std::move(pts), true, fillColour_);
    }

    void rectangle(Params& p) {
        CgmPoint a, b;
        if (!point(p, a) || !point(p, b)) return;
        // The two points are opposite corners: (0, 0) and (4, 2) give (0, 0), (4, 0), (4, 2), (0,
        // 2).
        store({a, {b.x, a.y}, b, {a.x, b.y}}, true, fillColour_);
    }

    void circle(Params& p) {
        CgmArc a;
        // Written as !(radius > 0) so that NaN would be refused along with zero and negative
        // radii.
        if (!point(p, a.centre) || !vdc(p, a.radius) || !(a.radius > 0)) return;
        a.colour = lineColour_;
        if (room(2)) d_.arcs.push_back(a);
    }

    // Finds the circle through three points. For (1, 0), (0, 1), (-1, 0) det is 4, the centre (0,
    // 0), the radius 1, and the arc runs from 0 to 180.
    void arc3(Params& p) {
        CgmPoint s, m, e;
        if (!point(p, s) || !point(p, m) || !point(p, e)) return;
        const double det = 2 * (s.x * (m.y - e.y) + m.x * (e.y - s.y) + e.x * (s.y - m.y));
        // Points on one line have no circle through them, and det is the divisor below, so they
        // are kept as an open polyline.
        if (det == 0 || !std::isfinite(det)) {
            store({s, m, e}, false, lineColour_);
            return;
        }
        const double s2 = s.x * s.x + s.y * s.y, m2 = m.x * m.x + m.y * m.y, e2 = e.x * e.x + e.y * e.y;
        CgmArc a;
        a.circle = false;
        a.colour = lineColour_;
        a.centre = {(s2 * (m.y - e.y) + m2 * (e.y - s.y) + e2 * (s.y - m.y)) / det,
                    (s2 * (e.x - m.x) + m2 * (s.x - e.x) + e2 * (m.x - s.x)) / det};
        a.radius = std::hypot(s.x - a.centre.x, s.y - a.centre.y);
        a.start = degrees(s.x - a.centre.x, s.y - a.centre.y);
        a.end = degrees(e.x - a.centre.x, e.y - a.centre.y);
        const double mid = degrees(m.x - a.centre.x, m.y - a.centre.y);
        const auto sweep = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
        // Stored arcs run counter-clockwise. When the middle point is not met on the way from
        // start to end, the arc was given clockwise and its ends change places: through (0, -1),
        // 270 is more than 180, so 0 to 180 becomes 180 to 0.
        if (sweep(a.start, mid) > sweep(a.start, a.end)) std::swap(a.start, a.end);
        if (!std::isfinite(a.radius) || !(a.radius > 0)) return;
        if (room(3)) d_.arcs.push_back(a);
    }

    void arcCentre(Params& p) {
        CgmArc a;
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (!point(p, a.centre) || !vdc(p, sx) || !vdc(p, sy) || !vdc(p, ex) || !vdc(p, ey) || !vdc(p, a.radius))
            return;
        // The start and end are direction vectors from the centre, and only their angle is used:
        // (1, 0) and (0, 5) give 0 to 90. A zero vector has no angle, so the arc is dropped.
        if (!(a.radius > 0) || (sx == 0 && sy == 0) || (ex == 0 && ey == 0)) return;
        a.circle = false;
        a.colour = lineColour_;
        a.start = degrees(sx, sy);
        a.end = degrees(ex, ey);
        if (room(3)) d_.arcs.push_back(a);
    }

    void text(Params& p, bool restricted) {
        CgmText t;
        double dx = 0, dy = 0;
        // Restricted text has the size of its box first. It is read to reach the position and is
        // not used.
        if (restricted && (!vdc(p, dx) || !vdc(p, dy))) return;
        std::string raw;
        if (!point(p, t.at) || enumeration(p) < 0 || !p.string(raw)) return;
        t.text = latin1ToUtf8(raw);
        t.height = height_;
        t.angle = angle_;
        t.colour = textColour_;
        if (!room(1)) {
            // Without this, a following APPEND TEXT would be added to an older text that it does
            // not belong to.
            appendable_ = false;
            return;
        }
        d_.texts.push_back(std::move(t));
        appendable_ = true;
    }

    void appendText(Params& p) {
        std::string raw;
        if (enumeration(p) < 0 || !p.string(raw)) return;
        // Joins the last stored text, which keeps its own height, angle and colour. The added part
        // is not booked with room().
        if (appendable_ && !d_.texts.empty()) d_.texts.back().text += latin1ToUtf8(raw);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    CgmDrawing d_;
    std::array<CgmColour, 256> table_{};
    // The widths in force until the metafile sets its own.
    int intBits_ = 16, indexBits_ = 16, colourBits_ = 8, colourIndexBits_ = 8, vdcIntBits_ = 16;
    RealFormat real_, vdcRealFormat_;
    bool vdcReal_ = false, direct_ = false, appendable_ = false, heightSet_ = false;
    std::uint64_t extentMin_[3] = {0, 0, 0}, extentMax_[3] = {255, 255, 255};
    CgmColour lineColour_, markerColour_, textColour_, fillColour_, edgeColour_;
    double height_ = 1, angle_ = 0;
};

}  // namespace cgmreader_detail

// The result owns its strings and points, so the bytes are needed only during the call.
CgmDrawing ReadCgm(std::string_view bytes) { return cgmreader_detail::Reader(bytes).run(); }

}  // namespace kavro::cad
