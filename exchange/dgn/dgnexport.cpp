/*
 * Turns the open map into one design file by walking its tables and handing elements to a
 * DgnWriter. Layers are read first, because the symbology, the colour table and the level names
 * all come from them. Objects, texts and points are then walked twice by the same code: a dry run
 * that only notes what lies off the plane, and a second pass that writes. The pass in force is a
 * flag that put() consults, so both passes take the same decisions. Map X is north and map Y is
 * east, so coordinates are swapped wherever a DgnPoint is made.
 */
#include "exchange/dgn/dgnexport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <map>
#include <sstream>

#include "core/store/Ttabele.h"
#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnwriter.h"
#include "platform/db/table.h"
#include "map/symbols/linestyles.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::dgn {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The comparison is negated so that a NaN counts as bad too, as do infinities and magnitudes from
// 1e19 up.
bool bad(double v) { return !(std::fabs(v) < 1e19); }

// The symbology a layer lends to its objects, texts and points. A layer number not found in the
// table has no Layer, and symbology() then falls back to level 63.
struct Layer {
    int level = 63;
    int colour = 0;
    int style = 0;  // line-style number, negative a custom style
    int weight = 0;
    int fill = 0;   // fill pattern
};

// The limits are exclusive: 500 and 700 give class 0, 1000 gives 1, 2000 gives 2 and 5000 gives 3.
int scaleClassOf(double scale) { return scale > 3000 ? 3 : scale > 1500 ? 2 : scale > 700 ? 1 : 0; }

// The nearest colour of the cube of four levels a channel (`step` 64), or of
// two (128).
int cubeColour(std::uint32_t rgb, int step) {
    // The low byte is the first channel and weighs most. With step 64 the result runs from 127 to
    // 190, which are table entries 128 to 191; 0x0000FF gives 127 + 16 * 3 = 175. With step 128
    // each channel adds only 0 or 1 of its weight, so the largest result is 148.
    return 127 + 16 * static_cast<int>((rgb & 0xFF) / step) + 4 * static_cast<int>(((rgb >> 8) & 0xFF) / step) +
           static_cast<int>(((rgb >> 16) & 0xFF) / step);
}

// A level name entry: its level, name and kind letter.
struct LevelName {
    int level = 0;
    std::string name, kind;
};

// The type 66 level 6 elements naming the levels, 8 entries each: the
// level word, up to 33 characters of name and the layer kind's description.
std::string levelNameElements(const std::vector<LevelName>& names) {
    std::string out;
    for (std::size_t from = 0; from < names.size(); from += 8) {
        // The data is 6 bytes and 8 entries of 104, which is 838 bytes or 419 words. The whole
        // element is 874 bytes, hence 435 words after the first four bytes and 421 words from byte
        // 32 on. Changing the entry size or count means changing all three numbers.
        std::string e(36 + 2 * 419, '\0');
        auto* p = reinterpret_cast<std::uint8_t*>(e.data());
        p[0] = 6;
        p[1] = 66;
        PutWord(p + 2, 435);
        // The range's high limits become all ones while the low limits stay zero. With the sign
        // bit flipped in storage, that spans the whole 32-bit plane.
        for (int off : {16, 20, 24}) std::fill(p + off, p + off + 4, 0xFF);
        PutWord(p + 30, 421);
        PutWord(p + 32, 0x0200);
        // Ten names make two elements, with 8 and 2 entries. The second keeps its full length and
        // its unused entries stay zero.
        const std::size_t n = std::min<std::size_t>(8, names.size() - from);
        PutWord(p + 36 + 4, static_cast<std::uint16_t>(n));
        for (std::size_t j = 0; j < n; ++j) {
            const LevelName& l = names[from + j];
            std::uint8_t* entry = p + 36 + 6 + 104 * j;
            PutWord(entry, static_cast<std::uint16_t>(l.level));
            // Converted before it is cut: in the code page a character is one byte, so 33 bytes
            // are 33 characters and none is split. The name ends at byte 34 of the entry, leaving
            // a zero before the description at 36.
            const std::string name = kavro::text::fromUtf8(l.name, kavro::text::CodePage::Cp1250).substr(0, 33);
            std::copy(name.begin(), name.end(), entry + 2);
            const char* what = l.kind == "b" ? "Warstwa Budynków" : l.kind == "d" ? "Warstwa Działek"
                               : l.kind == "u" ? "Warstwa Użytków" : "";
            const std::string description = kavro::text::fromUtf8(what, kavro::text::CodePage::Cp1250);
            std::copy(description.begin(), description.end(), entry + 36);
        }
        out += e;
    }
    return out;
}

// Does one export and is used once: run() fills the layer maps and the result as it goes. The
// order inside run() matters, since objects(), texts() and points() read what layers() collected
// and follow dryRun_.
class Exporter {
public:
    Exporter(Ttabele& t, const DgnExportOptions& o) : t_(t), o_(o) {}

    DgnExportResult run(const std::string& path) {
        const MapExtent e = t_.GetMapExtent();
        // The offsets are what is added to map coordinates, so the centre is their negative: an
        // offsetX of -6500000 puts the centre at east 6500000.
        const double east = o_.hasOffsets ? -o_.offsetX : (e.MinY + e.MaxY) / 2;
        const double north = o_.hasOffsets ? -o_.offsetY : (e.MinX + e.MaxX) / 2;
        writer_ = std::make_unique<DgnWriter>(o_.uorPerSubUnit, east, north);
        if (!writer_->begin(o_.seed, r_.error)) return r_;
        layers();
        // First only look for what is off the plane.
        dryRun_ = true;
        objects();
        texts();
        points();
        // The list of off-plane items goes back to the caller in either case; with skipOffPlane it
        // tells what was left out of a file that is still written.
        if (!r_.offPlane.empty() && !o_.skipOffPlane) return r_;
        // From here put() writes. It no longer adds to offPlane, so the names gathered by the dry
        // run are not doubled.
        dryRun_ = false;
        r_.objects = r_.texts = r_.points = 0;
        writer_->raw(colourTable());
        writer_->raw(levelNameElements(levelNames_));
        objects();
        texts();
        points();
        r_.written = WriteDgnFile(path, writer_->finish(), r_.error);
        return r_;
    }

private:
    void layers() {
        kavro::db::Table opis = t_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("");
        int k = 0;
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            // The level and colour follow the row's position in the table, not its Nr; Nr is only
            // the key under which objects find the layer.
            ++k;
            Layer l;
            // The first 62 layers have a level of their own; later ones share level 63.
            l.level = k <= 62 ? k : 63;
            std::uint32_t rgb = static_cast<std::uint32_t>(opis["Kolor"].isNull() ? 0 : opis["Kolor"].asInteger());
            // White and black follow the background.
            if (rgb == 0xFFFFFF || rgb == 0) rgb = o_.darkBackground ? 0xFFFFFF : 0;
            // The first 63 layers own a colour entry. An element's colour index is one less than
            // its table entry, so layer 1 has index 191 and entry 192, and layer 63 has index 253
            // and entry 254. Later layers take a colour of the fixed cube.
            if (k <= 63) {
                l.colour = 190 + k;
                colours_[191 + k] = rgb;
            } else {
                l.colour = cubeColour(rgb, 64);
            }
            if (opis.hasField("Typ_lini") && !opis["Typ_lini"].isNull())
                lineType(static_cast<std::uint16_t>(opis["Typ_lini"].asInteger()), l.style, l.weight);
            if (opis.hasField("wzor") && !opis["wzor"].isNull()) l.fill = static_cast<int>(opis["wzor"].asInteger());
            layers_[static_cast<std::int32_t>(opis["Nr"].asInteger())] = l;
            const std::string name = opis["Nazwa"].asString();
            // Level 63 may hold several layers, so it gets no name entry.
            if (l.level < 63 && !name.empty())
                levelNames_.push_back({l.level, name, opis.hasField("Typ_w") ? opis["Typ_w"].asString() : ""});
        }
    }

    // The type 5 colour table: entry 0 the background, entry k colour
    // index k - 1.
    // 0-127 from the colour file, 128-191 a cube of four levels a channel,
    // 192-254 grey unless a layer took the entry, 255 light grey; on a light
    // background entry 0 is white and four pairs are exchanged.
    std::array<std::uint32_t, 256> palette() const {
        std::array<std::uint32_t, 256> c{};
        const auto* f = reinterpret_cast<const std::uint8_t*>(o_.colours.data());
        // Only whole triplets are taken: a file of 383 bytes fills entries 0 to 126 and leaves 127
        // black.
        for (std::size_t i = 0; i < 128 && 3 * i + 2 < o_.colours.size(); ++i)
            c[i] = f[3 * i] | f[3 * i + 1] << 8 | static_cast<std::uint32_t>(f[3 * i + 2]) << 16;
        static constexpr std::uint32_t level[4] = {0, 127, 212, 255};
        // Uses the same channel weights as cubeColour(), so its indices land on the matching
        // entries. Pure first channel gives index 175, entry 176, here i = 48, which is 255, 0, 0.
        for (std::uint32_t i = 0; i < 64; ++i)
            c[128 + i] = level[(i >> 4) & 3] | level[(i >> 2) & 3] << 8 | level[i & 3] << 16;
        for (int i = 192; i < 255; ++i) c[static_cast<std::size_t>(i)] = 0x808080;
        if (!o_.darkBackground) {
            c[0] = 0xFFFFFF;
            for (auto [a, b] : {std::pair{1, 113}, {17, 97}, {33, 81}, {49, 65}})
                std::swap(c[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(b)]);
        }
        c[255] = 0xC0C0C0;
        // Layer colours come last so that they replace the grey set above. Their keys run from 192
        // to 254, so the cube and entry 255 stay as they are.
        for (const auto& [i, rgb] : colours_) c[static_cast<std::size_t>(i)] = rgb;
        return c;
    }

    std::string colourTable() const {
        // Two zero bytes, 256 triplets of three bytes, two more zero bytes and 64 spaces, 836
        // bytes in all. Entry i starts at 2 + 3 * i.
        std::string data(2 + 768 + 2 + 64, '\0');
        const std::array<std::uint32_t, 256> table = palette();
        for (int i = 0; i < 256; ++i) {
            const std::uint32_t c = table[static_cast<std::size_t>(i)];
            data[2 + 3 * i] = static_cast<char>(c & 0xFF);
            data[3 + 3 * i] = static_cast<char>((c >> 8) & 0xFF);
            data[4 + 3 * i] = static_cast<char>((c >> 16) & 0xFF);
        }
        std::fill(data.begin() + 772, data.end(), ' ');
        return writer_->elementBytes(5, DgnSymbology{1, 1, 0, 0}, data);
    }

    // The line-style number and weight of a line-type code.
    void lineType(std::uint16_t code, int& style, int& weight) const {
        const LineStyle32 r = ResolveLineType(code, class_);
        // With bit 7 set the style number comes from the resolved line type; otherwise the low
        // seven bits are the number. The width is taken from the resolved type in both cases.
        style = DgnLineStyleNumber((code & 0x80) ? r.Style : (code & 0x7F), class_);
        weight = r.Width;
    }

    static void setStyle(DgnSymbology& s, int style, int weight) {
        s.customStyle = style < 0 ? style : 0;
        // Only the low five bits are kept, a weight of 0 to 31.
        s.weight = weight & 0x1F;
    }

    DgnSymbology symbology(std::int32_t layer) const {
        DgnSymbology s;
        if (auto it = layers_.find(layer); it != layers_.end()) {
            s.level = it->second.level;
            s.colour = it->second.colour;
            setStyle(s, it->second.style, it->second.weight);
        } else {
            s.level = 63;
        }
        return s;
    }

    // An object's own line type and fill over its layer's.
    DgnSymbology objectSymbology(kavro::db::Table& o) const {
        const std::int32_t layer = static_cast<std::int32_t>(o["Warstwa"].asInteger());
        DgnSymbology s = symbology(layer);
        const auto it = layers_.find(layer);
        const std::uint16_t code = o.hasField("Typ_l") && !o["Typ_l"].isNull()
                                       ? static_cast<std::uint16_t>(o["Typ_l"].asInteger()) : 0;
        // A zero low byte means the object has no line type of its own, and the layer's style and
        // weight stay.
        if (code & 0xFF) {
            int style = 0, weight = 0;
            lineType(code, style, weight);
            setStyle(s, style, weight);
        }
        int pattern = o.hasField("wzor") && !o["wzor"].isNull() ? static_cast<int>(o["wzor"].asInteger()) : 0;
        int fill = s.colour;
        if (pattern != 0) {
            const std::uint32_t rgb = o.hasField("wzor_kolor") && !o["wzor_kolor"].isNull()
                                          ? static_cast<std::uint32_t>(o["wzor_kolor"].asInteger()) : 0;
            // Pattern 1 picks from the four-level cube, the others from two levels a channel. On a
            // light background 42 = 2 * 16 + 2 * 4 + 2 moves each channel two levels up, so the
            // results run from 169 to 190 instead of 127 to 148.
            fill = pattern == 1 ? cubeColour(rgb, 64) : cubeColour(rgb, 128) + (o_.darkBackground ? 0 : 42);
        } else if (it != layers_.end()) {
            // Without its own pattern the object takes its layer's pattern, drawn in the layer's
            // colour already held in fill.
            pattern = it->second.fill;
        }
        // Patterns above 7 all use colour 112, whatever was chosen above. A pattern of 0 leaves
        // fillColour at its default.
        if (pattern > 0) s.fillColour = pattern > 7 ? 112 : fill;
        return s;
    }

    bool onPlane(const std::vector<DgnPoint>& v) const {
        for (const DgnPoint& p : v)
            if (!writer_->onPlane(p.x, p.y)) return false;
        return true;
    }

    // Written, or in the dry run looked at; off the plane is noted there.
    bool put(const std::string& what, const std::vector<DgnPoint>& reach, const std::function<bool()>& write) {
        if (!onPlane(reach)) {
            if (dryRun_) r_.offPlane.push_back(what);
            return false;
        }
        if (dryRun_) return true;
        if (!write()) ++r_.skipped;
        return true;
    }

    bool load(std::int64_t idO, std::int64_t id, char typ) {
        try {
            return t_.LoadObject(static_cast<std::int32_t>(idO), static_cast<std::int32_t>(id), typ);
        } catch (const kavro::db::DbError&) {
            // The count is cleared so that vertices of a partly loaded object, or of the one
            // before, are not taken for this one.
            t_.VertexCount = 0;
            return false;
        }
    }

    // Copies the vertices of the object loaded last, so load() must come first. Map Y becomes x
    // and map X becomes y.
    std::vector<DgnPoint> buffer(int from = 0) const {
        std::vector<DgnPoint> v;
        for (int i = from; i < t_.VertexCount; ++i) v.push_back({t_.Vertices[i].Y, t_.Vertices[i].X, 1e20});
        return v;
    }

    void objects() {
        kavro::db::Table o = t_.O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
            const std::string typText = o["Typ"].asString();
            // A row without a type gets a blank, which matches no case below and writes nothing.
            const char typ = typText.empty() ? ' ' : static_cast<char>(std::tolower(typText[0]));
            const std::int64_t idO = o["Id_o"].asInteger(), id = o["Id"].asInteger();
            DgnSymbology s = objectSymbology(o);
            // Filled: shapes, parcels, land uses and ellipses.
            if (typ != 'z' && typ != 'd' && typ != 'u' && typ != 'e') s.fillColour = -1;
            const double minX = o["Min_x"].asFloat(), minY = o["Min_y"].asFloat(), maxX = o["Max_x"].asFloat(),
                         maxY = o["Max_y"].asFloat();
            const std::string what = "obiekt " + std::to_string(idO);
            bool counted = false;
            switch (typ) {
                case 'b':
                case 'h': {
                    if (!load(idO, id, typ) || t_.VertexCount < 2) break;
                    std::vector<DgnPoint> v = buffer();
                    // Back on its first vertex: a closed curve.
                    const bool closed = v.size() > 3 && v.back().x == v.front().x && v.back().y == v.front().y;
                    // The repeated vertex goes because the closed flag already says it: five
                    // stored vertices ending on the first become a closed curve of four.
                    if (closed) v.pop_back();
                    counted = put(what, v, [&] { return writer_->curve(s, v, closed); });
                    break;
                }
                case 'o':
                case 'z':
                case 'd':
                case 'u': {
                    if (!load(idO, id, typ) || t_.VertexCount < 2) break;
                    std::vector<DgnPoint> v = buffer();
                    const bool closed = typ == 'z' || typ == 'd' || typ == 'u';
                    // The shape is handed over without its repeated last vertex. Type 'o' keeps it
                    // and stays a line string.
                    if (closed && v.size() > 1 && v.back().x == v.front().x && v.back().y == v.front().y) v.pop_back();
                    counted = put(what, v, [&] { return closed ? writer_->shape(s, v) : writer_->lineString(s, v); });
                    break;
                }
                case 's':
                    // Vertex 0 is not part of the drawn line, so three vertices are needed to
                    // leave two.
                    if (!load(idO, id, typ) || t_.VertexCount < 3) break;
                    counted = put(what, buffer(1), [&] { return writer_->lineString(s, buffer(1)); });
                    break;
                case 'l': {
                    // No vertices are loaded: the line is a diagonal of the object's box, and Id
                    // tells which. For X 0 to 10 and Y 0 to 5, a non-zero Id joins (X 0, Y 0) to
                    // (X 10, Y 5), and Id 0 joins (X 10, Y 0) to (X 0, Y 5).
                    const DgnPoint a = id != 0 ? DgnPoint{minY, minX, 1e20} : DgnPoint{minY, maxX, 1e20};
                    const DgnPoint b = id != 0 ? DgnPoint{maxY, maxX, 1e20} : DgnPoint{maxY, minX, 1e20};
                    counted = put(what, {a, b}, [&] { return writer_->line(s, a, b); });
                    break;
                }
                case 'w':
                    if (!load(idO, id, typ)) break;
                    // Vertices pair up as separate segments, 0-1, 2-3 and so on; an odd last
                    // vertex is ignored.
                    for (int i = 0; i + 1 < t_.VertexCount; i += 2) {
                        const DgnPoint a{t_.Vertices[i].Y, t_.Vertices[i].X, 1e20};
                        const DgnPoint b{t_.Vertices[i + 1].Y, t_.Vertices[i + 1].X, 1e20};
                        // put() stands left of the || so that it runs for each segment; the other
                        // way round, nothing would be written after the first success.
                        counted = put(what, {a, b}, [&] { return writer_->line(s, a, b); }) || counted;
                    }
                    break;
                case 'e': {
                    // The radius comes from the Y extent alone, the centre from both extents.
                    const double r = (maxY - minY) / 2;
                    const DgnPoint c{(minY + maxY) / 2, (minX + maxX) / 2, 1e20};
                    counted = put(what, {{c.x - r, c.y - r, 1e20}, {c.x + r, c.y + r, 1e20}},
                                  [&] { return writer_->circle(s, c, r); });
                    break;
                }
                case 'a': {
                    if (!load(idO, id, typ) || t_.VertexCount < 3) break;
                    const std::vector<DgnPoint> v = buffer();
                    counted = arc(what, s, v[0], v[1], v[2]);
                    break;
                }
                default: break;
            }
            if (counted && !dryRun_) ++r_.objects;
        }
    }

    // The arc through p1, p2, p3 (p3 on it between them): counterclockwise
    // from whichever end makes the sweep pass p3.
    bool arc(const std::string& what, const DgnSymbology& s, DgnPoint p1, DgnPoint p2, DgnPoint p3) {
        const double ax = p1.x, ay = p1.y, bx = p2.x, by = p2.y, cx = p3.x, cy = p3.y;
        // Twice the cross product of the three points, the divisor of the circumcentre formulas.
        // It nears zero when they lie on a line, and the negated test below also stops a NaN.
        const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        if (!(std::fabs(d) >= 1e-20)) return false;
        const double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d;
        const double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d;
        const double r = std::hypot(ax - ux, ay - uy);
        const auto deg = [&](double x, double y) {
            double a = std::atan2(y - uy, x - ux) * 180 / kPi;
            return a < 0 ? a + 360 : a;
        };
        double a1 = deg(ax, ay), a2 = deg(bx, by);
        const double a3 = deg(cx, cy);
        // Adding 720 keeps the fmod argument positive, so from 350 to 10 gives 20.
        const auto ccw = [](double from, double to) { return std::fmod(to - from + 720, 360); };
        // Start at p1 when going counterclockwise from p1 reaches p3 before p2.
        if (ccw(a1, a3) > ccw(a1, a2)) std::swap(a1, a2);
        const DgnPoint c{ux, uy, 1e20};
        // The whole circle has to lie on the plane, not just the arc drawn.
        return put(what, {{ux - r, uy - r, 1e20}, {ux + r, uy + r, 1e20}},
                   [&] { return writer_->arc(s, c, r, a1, ccw(a1, a2)); });
    }

    void texts() {
        kavro::db::Table n = t_.N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.setIndex("");
        const double scale = t_.MapScale > 0 ? t_.MapScale : 500;
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
            const std::string napis = n["Napis"].asString();
            const double x = n["X"].asFloat(), y = n["Y"].asFloat(), w = n["W"].asFloat();
            // Written as !(w > 0) so that a NaN height is skipped along with zero and negative
            // ones.
            if (napis.empty() || bad(x) || bad(y) || !(w > 0)) continue;
            double kat = n["Kat"].asFloat();
            if (kat < 0) kat += 3600;
            // Kat is in tenths of a degree and W in millimetres on the sheet: a height of 2 at
            // 1:500 is 1 metre.
            const double a = kat / 10 * kPi / 180, h = w * scale / 1000;
            // The font's number and width; the text's own width D, else its height.
            const int code = fontCode(n["Font"].asString());
            const double d = n.hasField("D") && !n["D"].isNull() ? n["D"].asFloat() : 0;
            // The high byte of the code plus 35 is a percentage: 16767 is 0x417F, so 65 + 35 = 100
            // %. A D of 2 at 1:500 then gives a width of 1; 0 leaves the choice to the writer.
            const double width = d > 0 ? (((code >> 8) & 0xFF) + 35) / 100.0 * d * scale / 1000 : 0;
            const DgnSymbology s = [&] {
                DgnSymbology v = symbology(static_cast<std::int32_t>(n["Warstwa"].asInteger()));
                v.weight = 1;
                v.customStyle = 0;
                return v;
            }();
            const std::string what = "napis " + std::to_string(n["Id_n"].asInteger());
            std::stringstream lines(napis);
            std::string line;
            bool counted = false;
            // The index also counts empty lines, so a blank line writes nothing but keeps its
            // space. With a height of 1, the first three lines lie 1, 2.5 and 4 below the anchor.
            for (int i = 0; std::getline(lines, line); ++i) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.empty()) continue;
                // The map's anchor is the top of the text; each line drops
                // 1.5 heights.
                const double k = 1 + 1.5 * i;
                const DgnPoint o{y + std::sin(a) * k * h, x - std::cos(a) * k * h, 1e20};
                const std::string bytes = kavro::text::fromUtf8(line, kavro::text::CodePage::Cp1250);
                // Cut after the conversion, where a byte is a character. As with the segments
                // above, put() comes first so that each line is handled.
                counted = put(what, {o}, [&] { return writer_->text(s, bytes.substr(0, 255), o, h, kat / 10, code & 0xFF, width); }) ||
                          counted;
            }
            if (counted && !dryRun_) ++r_.texts;
        }
    }

    // Each point a line from itself to itself on its layer's level.
    void points() {
        if (o_.points != 1 && o_.points != 2) return;
        kavro::db::Table p = t_.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        const bool hasHelper = p.hasField("pomoc");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            const double x = p["X"].asFloat(), y = p["Y"].asFloat();
            if (bad(x) || bad(y)) continue;
            // This value marks a helper point, left out only when points is 2.
            if (o_.points == 2 && hasHelper && !p["pomoc"].isNull() && p["pomoc"].asInteger() == 2147483647) continue;
            DgnSymbology s = symbology(static_cast<std::int32_t>(p["Warstwa"].asInteger()));
            s.weight = 1;
            s.customStyle = 0;
            const DgnPoint a{y, x, 1e20};
            const bool counted = put("punkt " + std::to_string(p["Id_p"].asInteger()), {a}, [&] { return writer_->line(s, a, a); });
            if (counted && !dryRun_) ++r_.points;
        }
    }

    int fontCode(const std::string& font) {
        const std::string name = DgnNormaliseFont(font);
        // A font list given by the caller wins over the settings file. Otherwise codes are kept by
        // normalised name, since DgnFontCode() opens the file on each call.
        if (o_.fonts) return DgnFontListCode(*o_.fonts, name);
        auto it = fonts_.find(name);
        if (it == fonts_.end()) it = fonts_.emplace(name, DgnFontCode(o_.fontSettings, name)).first;
        return it->second;
    }

    Ttabele& t_;
    const DgnExportOptions& o_;
    DgnExportResult r_;
    std::map<std::string, int> fonts_;
    std::unique_ptr<DgnWriter> writer_;
    std::map<std::int32_t, Layer> layers_;
    std::map<int, std::uint32_t> colours_;
    std::vector<LevelName> levelNames_;
    bool dryRun_ = false;
    // Reads t_, so it relies on t_ being declared, and thus initialised, before it.
    int class_ = scaleClassOf(t_.MapScale > 0 ? t_.MapScale : 500);
};

}  // namespace

std::string DgnNormaliseFont(std::string name) {
    if (name.empty()) return name;
    char& c = name.back();
    // Only the last character is folded, and at most once, as no replacement letter occurs in a
    // later group. A name ending in P ends in n; one ending in l is unchanged.
    for (const auto& [letters, to] : {std::pair{"NPTUnptu", 'n'}, {"BDHJbdhj", 'b'}, {"KMQSkmqs", 'k'},
                                      {"ACGIacgi", 'a'}})
        if (std::string_view(letters).find(c) != std::string_view::npos) c = to;
    return name;
}

int DgnFontCode(const std::string& settingsFile, const std::string& font) {
    constexpr int kDefault = 16767;  // font 127, 100 %
    int code = kDefault;
    if (!settingsFile.empty() && !font.empty()) {
        TBigIniFile ini(settingsFile);
        code = ini.ReadInteger("czcionki", font, kDefault);
    }
    // A width byte of 0 would mean 35 %, so it is taken as unset: code 5 becomes 0x4105, font 5 at
    // 100 %.
    if (((code >> 8) & 0xFF) == 0) code += 0x4100;
    return code;
}

DgnExportResult ExportDgnMap(Ttabele& table, const std::string& path, const DgnExportOptions& options) {
    return Exporter(table, options).run(path);
}

}  // namespace kavro::dgn
