/*
 * Builds a DGN V7 design as one byte string and writes it out at the end. The constructor loads an
 * existing design or the seed and cuts it at its end marker, so that elements can be appended
 * directly. A begin call selects the kind of element, AddVertex gathers its points, and
 * WriteElement encodes them behind a common header that carries the current symbology. Map points
 * arrive as north, east and are swapped to the design's east, north on the way in. Finish restores
 * the end marker and pads the file.
 */
#include "exchange/dgn/texport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnwriter.h"
#include "platform/text/codepage.h"

namespace kavro::dgn {

namespace texport_detail {

constexpr double kTurnHalf = 3.14159265358979323846;
// One less than the largest 32-bit value, and used for both signs, so a value that passes the
// check can be converted to int32 without overflow.
constexpr double kPlaneUor = 2147483646.0;
constexpr std::size_t kSeedCopy = 10 * 1024;
constexpr std::size_t kTcbSize = 1256;  // through the global origin

std::string putInt(std::int32_t v) {
    std::string s(4, '\0');
    PutMiddleEndian(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
std::string putWordStr(std::uint16_t v) {
    std::string s(2, '\0');
    PutWord(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
std::string putVax(double v) {
    std::string s(8, '\0');
    DgnDoubleToVax(v, reinterpret_cast<std::uint8_t*>(s.data()), VaxClip::ElementWriter);
    return s;
}

// The file's bytes, at most `limit` of them (0: all).
std::string readFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TExportError("Nie można otworzyć pliku " + path);
    if (limit == 0) {
        std::ostringstream s;
        s << in.rdbuf();
        if (in.bad()) throw TExportError("Nie można odczytać pliku " + path);
        return s.str();
    }
    std::string s(limit, '\0');
    in.read(s.data(), static_cast<std::streamsize>(limit));
    // A file shorter than the limit is no error: the string shrinks to what was read.
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

// A 2-D V7 design whose control block is whole.
bool isDesign(std::string_view b) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    // The size test comes first because the later terms read the leading bytes. The word count
    // leaves out the first four bytes: 766 words make an element of 1536 bytes, all of which must
    // be present.
    return b.size() >= kTcbSize && (p[0] == 0x08 || p[0] == 0xC8) && p[1] == 0x09 && p[2] == 0xFE && p[3] == 0x02 &&
           GetWord(p + 2) * 2u + 4 >= kTcbSize && GetWord(p + 2) * 2u + 4 <= b.size();
}

// The offset of the end marker: the first element whose first or second
// byte is FF, a zero word count, or the end of the bytes.
std::size_t seekToEnd(std::string_view b) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    std::size_t pos = 0;
    while (pos + 4 <= b.size()) {
        if (p[pos] == 0xFF || p[pos + 1] == 0xFF) return pos;
        const std::size_t words = GetWord(p + pos + 2);
        // An element that runs past the end counts as the end too. This drops the one cut in half
        // when only the seed's first part is read.
        if (words == 0 || pos + 4 + 2 * words > b.size()) return pos;
        pos += 4 + 2 * words;
    }
    return std::min(pos, b.size());
}

bool wholeNumber(std::string_view s, int& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Nine characters at most, sign included, keep the sum below within an int. On any failure `v`
    // keeps its old value.
    if (s.empty() || s.size() > 9) return false;
    std::size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i == s.size()) return false;
    int r = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        r = r * 10 + (s[k] - '0');
    }
    v = s[0] == '-' ? -r : r;
    return true;
}

// Direction in radians from 0 up to, but not including, a full turn: (0, -1) gives three quarters
// of a turn, not minus one quarter.
double angleOf(double x, double y) {
    const double a = std::atan2(y, x);
    return a < 0 ? a + 2 * kTurnHalf : a;
}

}  // namespace texport_detail

// Starts with one line and adds another at each break, so a break at the end leaves an empty last
// line: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> TextLineBreaks(std::string_view t) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += t[i];
        }
    }
    return lines;
}

using namespace texport_detail;

tExport::tExport(const std::string& fileName, const TExportSetup& setup) : file_(fileName), textWidth_(setup.TextWidth) {
    std::error_code ec;
    const bool existing = std::filesystem::exists(fileName, ec);
    std::string b = existing ? readFile(fileName, 0) : readFile(setup.SeedFile, kSeedCopy);
    if (!isDesign(b))
        throw TExportError((existing ? "Plik " + fileName : "Plik wzorcowy " + setup.SeedFile) +
                           " nie jest dwuwymiarowym projektem DGN V7");
    // The first element was found whole by isDesign, so the cut never falls inside it and the
    // fixed offsets below stay in range. `t` points into `b`, which must not grow while it is in
    // use.
    b.resize(seekToEnd(b));
    auto* t = reinterpret_cast<std::uint8_t*>(b.data());
    if (existing) {
        // The design's own working units and origin.
        const double su = GetMiddleEndian(t + 1112), pu = GetMiddleEndian(t + 1116);
        // Subunits per master unit times UORs per subunit, for example 1000 * 10 = 10000 UORs a
        // metre.
        uor_ = su * pu;
        if (!(uor_ > 0)) throw TExportError("Plik " + fileName + " nie ma jednostek roboczych");
        // The file holds the origin in UORs with the opposite sign. An origin 500 m east at 10000
        // UORs a metre is stored as -5000000 and read back as 500.
        originX_ = -DgnVaxToDouble(t + 1240) / uor_;
        originY_ = -DgnVaxToDouble(t + 1248) / uor_;
        if (!std::isfinite(originX_) || !std::isfinite(originY_))
            throw TExportError("Plik " + fileName + " ma błędny początek układu");
    } else {
        uor_ = 10000;
        if (setup.Centre) {
            // Whole metres, so that UORs stay exact decimals of the map.
            originY_ = std::round(setup.Centre->first);
            originX_ = std::round(setup.Centre->second);
        }
        // The width of the 32-bit plane in master units: 4294967296 / 10000 is about 429497 m.
        PutMiddleEndian(t + 1108, DgnRoundToInt(4294967296.0 / uor_));
        PutMiddleEndian(t + 1112, 1000);
        PutMiddleEndian(t + 1116, 10);
        t[1120] = 'm';
        t[1121] = 0;
        t[1122] = 'm';
        t[1123] = 'm';
        DgnDoubleToVax(-originX_ * uor_, t + 1240, VaxClip::ElementWriter);
        DgnDoubleToVax(-originY_ * uor_, t + 1248, VaxClip::ElementWriter);
    }
    // From here until Finish, `bytes_` ends on an element boundary and has no end marker.
    bytes_ = std::move(b);
}

// A destructor must not throw, so a failed write is swallowed here. A caller that needs to know
// about it has to call Finish itself.
tExport::~tExport() {
    if (finished_) return;
    try {
        Finish();
    } catch (const TExportError&) {
    }
}

// Fields are taken in order up to the first that is not a whole number. With ("5", 3, "x", "2")
// the level becomes 5 and the colour 3, while style and weight keep their old values. A bad level
// changes nothing. The values hold for all later elements until set again.
void tExport::SetSymbology(std::string_view level, int colour, std::string_view style, std::string_view weight) {
    int v = 0;
    if (!wholeNumber(level, v)) return;
    level_ = v;
    colour_ = colour;
    if (!wholeNumber(style, v)) return;
    style_ = v;
    if (!wholeNumber(weight, v)) return;
    weight_ = v;
}

void tExport::BeginLineString() {
    kind_ = Kind::LineString;
    vertices_.clear();
    offPlane_ = false;
}
void tExport::BeginShape() {
    BeginLineString();
    // Set after BeginLineString, which sets its own kind.
    kind_ = Kind::Shape;
}
void tExport::BeginEllipse() {
    kind_ = Kind::Ellipse;
    points_.clear();
    offPlane_ = false;
}
// No begin call resets the radius, so it may be set before or after BeginEllipse and serves later
// ellipses until changed.
void tExport::SetRadius(double radius) { radius_ = radius; }
void tExport::BeginArc(bool centreMode) {
    kind_ = Kind::Arc;
    points_.clear();
    centreMode_ = centreMode;
    offPlane_ = false;
}
void tExport::BeginText(std::string_view utf8, std::int32_t angleTenths, double x, double y, double height) {
    BeginLineString();
    kind_ = Kind::Text;
    text_ = utf8;
    angle_ = angleTenths;
    height_ = height;
    // Goes through AddVertex so that the anchor is swapped, converted and checked like any vertex.
    // The kind must already be Text, as AddVertex acts on it.
    AddVertex(x, y);
}

std::int32_t tExport::roundUor(double v, bool& ok) const {
    // Written as a negated comparison so that NaN fails too. `ok` is only ever cleared, which lets
    // callers pass several values through one flag and test it once.
    if (!(std::fabs(v) <= kPlaneUor)) {
        ok = false;
        return 0;
    }
    return static_cast<std::int32_t>(std::lround(v));
}

std::int32_t tExport::toUor(double metres, double origin, bool& ok) const {
    // Cuts toward zero where roundUor rounds: 12.34567 m from the origin at 10000 UORs a metre is
    // 123456, not 123457.
    const double v = std::trunc((metres - origin) * uor_);
    if (!(std::fabs(v) <= kPlaneUor)) {
        ok = false;
        return 0;
    }
    return static_cast<std::int32_t>(v);
}

// What a point means depends on the open element. An ellipse keeps only the latest point as its
// centre, an arc keeps the first three, and without an open element the point is ignored. One
// vertex off the plane marks the whole line string, shape or text as refused.
void tExport::AddVertex(double x, double y) {
    switch (kind_) {
        case Kind::LineString:
        case Kind::Shape:
        case Kind::Text: {
            if (vertices_.size() >= MaxVertices) return;
            bool ok = true;
            const std::int32_t ux = toUor(y, originX_, ok), uy = toUor(x, originY_, ok);
            if (!ok) offPlane_ = true;
            vertices_.emplace_back(ux, uy);
            return;
        }
        case Kind::Ellipse:
            points_.assign(1, {y, x});
            return;
        case Kind::Arc:
            if (points_.size() < 3) points_.emplace_back(y, x);
            return;
        case Kind::None: return;
    }
}

// Gives the first 36 bytes of an element. `wordsToFollow` counts 16-bit words after the first four
// bytes, so the caller must append exactly 2 * (wordsToFollow - 16) bytes; otherwise a reader
// stepping from element to element loses its place.
std::string tExport::header(int type, bool component, std::size_t wordsToFollow, std::int32_t xlo, std::int32_t ylo,
                            std::int32_t xhi, std::int32_t yhi) const {
    std::string e(36, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(e.data());
    // Level, weight and style are cut to their bit fields of 6, 5 and 3 bits, so level 64 would be
    // stored as 0.
    p[0] = static_cast<std::uint8_t>((level_ & 0x3F) | (component ? 0x80 : 0));
    p[1] = static_cast<std::uint8_t>(type);
    PutWord(p + 2, static_cast<std::uint16_t>(wordsToFollow));
    PutRange(p + 4, xlo);
    PutRange(p + 8, ylo);
    // The elements have no height, so the z range spans everything.
    PutRange(p + 12, INT32_MIN);
    PutRange(p + 16, xhi);
    PutRange(p + 20, yhi);
    PutRange(p + 24, INT32_MAX);
    // Words from byte 32 to the attribute data, here the element's end. A two-vertex line has 25
    // words to follow and 54 bytes, and 32 + 2 * 11 = 54.
    PutWord(p + 30, static_cast<std::uint16_t>(wordsToFollow - 14));
    PutWord(p + 32, 0x0200);
    p[34] = static_cast<std::uint8_t>(((weight_ & 0x1F) << 3) | (style_ & 7));
    p[35] = static_cast<std::uint8_t>(colour_);
    return e;
}

void tExport::chain(bool closed) {
    std::vector<std::pair<std::int32_t, std::int32_t>> v = vertices_;
    // Closed in UORs, so ends that differ on the map but fall on the same UOR get no extra vertex.
    // The list must not be empty; WriteElement sees to that.
    if (closed && v.back() != v.front()) v.push_back(v.front());
    const auto piece = [&](std::size_t from, std::size_t to, int type, bool component) {
        std::int32_t xlo = v[from].first, xhi = xlo, ylo = v[from].second, yhi = ylo;
        std::string d = putWordStr(static_cast<std::uint16_t>(to - from));
        for (std::size_t i = from; i < to; ++i) {
            d += putInt(v[i].first) + putInt(v[i].second);
            xlo = std::min(xlo, v[i].first);
            xhi = std::max(xhi, v[i].first);
            ylo = std::min(ylo, v[i].second);
            yhi = std::max(yhi, v[i].second);
        }
        return header(type, component, 17 + 4 * (to - from), xlo, ylo, xhi, yhi) + d;
    };
    const std::size_t n = v.size();
    if (n <= DgnMaxElementVertices) {
        bytes_ += piece(0, n, closed ? 6 : 4, false);
        return;
    }
    // A complex chain or shape of line strings of at most 101 vertices,
    // each starting on the last vertex of the one before.
    std::string parts;
    std::size_t components = 0;
    // Steps by 100 while taking up to 101 vertices, which gives the shared vertex. The test on
    // `from + 1` avoids a last piece of a single vertex: 201 vertices make two pieces, starting at
    // 0 and 100.
    for (std::size_t from = 0; from + 1 < n; from += DgnMaxElementVertices - 1) {
        parts += piece(from, std::min(n, from + DgnMaxElementVertices), 4, true);
        ++components;
    }
    std::int32_t xlo = v[0].first, xhi = xlo, ylo = v[0].second, yhi = ylo;
    for (const auto& [x, y] : v) {
        xlo = std::min(xlo, x);
        xhi = std::max(xhi, x);
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
    }
    // Total length (the words after it, components included), component
    // count and four zero linkage words.
    const std::size_t words = 22;
    std::string h = header(closed ? 14 : 12, false, words, xlo, ylo, xhi, yhi);
    // Replaces the value from header(): the attributes begin at byte 40, just behind the two count
    // words, so the eight zero bytes belong to them.
    PutWord(reinterpret_cast<std::uint8_t*>(h.data()) + 30, 4);
    PutWord(reinterpret_cast<std::uint8_t*>(h.data()) + 32, 0x0A00);
    // The 5 words from `words - 17` are the component count and the linkage. The vertex limit
    // keeps the total near 21,700 words, well within 16 bits.
    h += putWordStr(static_cast<std::uint16_t>(words - 17 + parts.size() / 2)) + putWordStr(static_cast<std::uint16_t>(components));
    h += std::string(8, '\0');
    bytes_ += h + parts;
}

void tExport::ellipse() {
    // Without a centre or a positive radius nothing is written, and neither counter moves.
    if (points_.empty() || !(radius_ > 0)) return;
    const double cx = points_[0].first - originX_, cy = points_[0].second - originY_;
    const double r = radius_;
    bool ok = true;
    const std::int32_t xlo = roundUor((cx - r) * uor_, ok), ylo = roundUor((cy - r) * uor_, ok),
                       xhi = roundUor((cx + r) * uor_, ok), yhi = roundUor((cy + r) * uor_, ok);
    if (!ok) {
        ++refused_;
        return;
    }
    // Only the range is rounded to whole UORs; radii and centre keep their fractions as doubles.
    bytes_ += header(15, false, 34, xlo, ylo, xhi, yhi) + putVax(r * uor_) + putVax(r * uor_) + putInt(0) + putVax(cx * uor_) +
              putVax(cy * uor_);
    ++written_;
}

void tExport::arc() {
    if (points_.size() < 3) return;
    // About the first point, so that map coordinates keep their precision.
    const double x0 = 0, y0 = 0;
    const double x1 = points_[1].first - points_[0].first, y1 = points_[1].second - points_[0].second;
    const double x2 = points_[2].first - points_[0].first, y2 = points_[2].second - points_[0].second;
    double cx, cy, w = 0;
    if (centreMode_) {
        cx = x1;
        cy = y1;
    } else {
        // Four times the signed area of the triangle of the three points: positive when they run
        // counterclockwise, near zero when they lie on a line and no circle exists. For (0,0),
        // (1,1), (2,0) it is -4, and the centre comes out at (1,0).
        w = 2 * (y0 * (x2 - x1) + y2 * (x1 - x0) + y1 * (x0 - x2));
        if (!(std::fabs(w) >= 1e-20)) return;
        const double b = x1 * x1 + y1 * y1, c = x2 * x2 + y2 * y2;
        cx = (b * (y2 - y0) + c * (y0 - y1)) / w;
        cy = (b * (x0 - x2) + c * (x1 - x0)) / w;
    }
    const double r = std::hypot(x0 - cx, y0 - cy);
    if (!(r > 0)) return;
    double start = angleOf(x0 - cx, y0 - cy), end = angleOf(x2 - cx, y2 - cy);
    // The sweep is written as a positive, counterclockwise angle, so a clockwise arc is stored
    // from its other end. In the example above 180 and 0 degrees become a start of 0 and a sweep
    // of 180. In centre mode the arc runs counterclockwise from the first point to the third.
    if (!centreMode_ && w < 0) std::swap(start, end);
    double sweep = end - start;
    if (sweep < 0) sweep += 2 * kTurnHalf;
    // The centre from the design's origin.
    cx += points_[0].first - originX_;
    cy += points_[0].second - originY_;
    bool ok = true;
    // The range covers the full circle, not just the arc, so the circle as a whole must fit the
    // plane.
    const std::int32_t xlo = roundUor((cx - r) * uor_, ok), ylo = roundUor((cy - r) * uor_, ok),
                       xhi = roundUor((cx + r) * uor_, ok), yhi = roundUor((cy + r) * uor_, ok);
    if (!ok) {
        ++refused_;
        return;
    }
    // Angles are stored in 360000ths of a degree: 90 degrees is 32400000.
    const auto units = [](double rad) { return static_cast<std::int32_t>(std::lround(rad * 180 / kTurnHalf * 360000)); };
    bytes_ += header(16, false, 38, xlo, ylo, xhi, yhi) + putInt(units(start)) + putInt(units(sweep)) + putVax(r * uor_) +
              putVax(r * uor_) + putInt(0) + putVax(cx * uor_) + putVax(cy * uor_);
    ++written_;
}

void tExport::text() {
    if (vertices_.empty() || !(height_ > 0)) return;
    // Text angles are kept to whole degrees: 455 tenths become 46.
    const double a = std::round(angle_ / 10.0);
    const double s = std::sin(a * kTurnHalf / 180), c = std::cos(a * kTurnHalf / 180);
    // The character height and the line pitch of the vector font.
    const double h = height_, p = 1.5 * height_;
    const auto [fx, fy] = vertices_[0];
    bool ok = !offPlane_;
    std::string out;
    const std::vector<std::string> lines = TextLineBreaks(text_);
    // Each line becomes a text element of its own. They gather in `out`, so one line off the plane
    // refuses the whole text, and a text of several lines counts once.
    for (std::size_t i = 0; i < lines.size() && ok; ++i) {
        const double k = static_cast<double>(i);
        // Moves from the text's top left down by one height to the baseline, then one pitch per
        // further line, square to the text direction. Unrotated text 2 m high at 10000 UORs a
        // metre has its baselines 20000 and 50000 below the point.
        const double ox = fx + std::round(s * p * uor_) * k + std::round(h * s * uor_);
        const double oy = fy - std::round(p * c * uor_) * k - std::round(h * c * uor_);
        // In the code page a character is one byte, and the length must fit the single count byte
        // written below.
        const std::string chars = kavro::text::fromUtf8(lines[i], kavro::text::CodePage::Cp1250).substr(0, 255);
        const double width = textWidth_ ? textWidth_(lines[i], h) : 0.6 * h * static_cast<double>(chars.size());
        const double wu = std::round(width * uor_), m = std::round(h * uor_);
        // Corners of the box from half a height below the baseline to one and a half above. All
        // four are needed because the text may be rotated.
        const double bx[4] = {ox + 0.5 * m * s, ox + 0.5 * m * s + wu * c, ox - 1.5 * m * s, ox - 1.5 * m * s + wu * c};
        const double by[4] = {oy - 0.5 * m * c, oy - 0.5 * m * c + wu * s, oy + 1.5 * m * c, oy + 1.5 * m * c + wu * s};
        const double xlo = *std::min_element(bx, bx + 4), xhi = *std::max_element(bx, bx + 4);
        const double ylo = *std::min_element(by, by + 4), yhi = *std::max_element(by, by + 4);
        const std::int32_t rx0 = roundUor(xlo, ok), ry0 = roundUor(ylo, ok), rx1 = roundUor(xhi, ok),
                           ry1 = roundUor(yhi, ok), ux = roundUor(ox, ok), uy = roundUor(oy, ok);
        const std::size_t n = chars.size();
        std::string d;
        d += '\3';  // font
        d += '\3';  // justification
        // Character width, then height, at a ratio of 0.6 that matches the fallback width above.
        // These scaled sizes must fit 32 bits too, or the text is refused.
        d += putInt(roundUor(m * 100, ok)) + putInt(roundUor(std::round(m * 100 * 5 / 3), ok));
        d += putInt(static_cast<std::int32_t>(a * 360000)) + putInt(ux) + putInt(uy);
        d += static_cast<char>(n);
        d += '\0';
        d += chars;
        // Elements are counted in words, so an odd text gets a filler byte: 5 characters give 28 +
        // 3 words, or 66 bytes.
        if (n % 2) d += '\0';
        out += header(17, false, 28 + (n + 1) / 2, rx0, ry0, rx1, ry1) + d;
    }
    if (!ok) {
        ++refused_;
        return;
    }
    bytes_ += out;
    ++written_;
}

void tExport::WriteElement() {
    const Kind k = kind_;
    // Closed before anything is written, so a second call without a new begin call does nothing.
    kind_ = Kind::None;
    switch (k) {
        case Kind::LineString:
        case Kind::Shape:
            if (vertices_.empty()) return;
            if (offPlane_) {
                ++refused_;
                return;
            }
            // A lone vertex is a zero-length line string.
            if (vertices_.size() == 1) vertices_.push_back(vertices_[0]);
            chain(k == Kind::Shape);
            ++written_;
            return;
        case Kind::Text: text(); return;
        case Kind::Ellipse: ellipse(); return;
        case Kind::Arc: arc(); return;
        case Kind::None: return;
    }
}

void tExport::Finish() {
    if (finished_) return;
    // Set before the write, so that the destructor does not try again after a failure, when
    // `bytes_` has already been moved away.
    finished_ = true;
    std::string out = std::move(bytes_);
    out += "\xFF\xFF";
    // Fills up to a multiple of 512 bytes and repeats the marker in the last two: 1592 bytes
    // become 2048. On reopening, seekToEnd stops at the first marker, so the padding is dropped.
    if (out.size() % 512) {
        out.append(512 - out.size() % 512, '\0');
        out[out.size() - 2] = '\xFF';
        out[out.size() - 1] = '\xFF';
    }
    std::string error;
    if (!WriteDgnFile(file_, out, error)) throw TExportError(error);
}

}  // namespace kavro::dgn
