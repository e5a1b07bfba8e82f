/*
 * Decodes the bytes of a design into drawable items. The control block comes first, since it fixes
 * the units, the global origin and the size of a vertex, which later steps build on. The elements
 * are then taken in file order: each drawable one is counted on its level, decoded, and stored or
 * joined to the open complex chain. A refused file gives a design with an error text and no items;
 * a refused element is counted under its reason and reading goes on.
 */
#include "exchange/dgn/dgnreader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "exchange/dgn/dgncodec.h"
#include "platform/text/codepage.h"

namespace kavro::dgn {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kTcbBytes = 1536;  // 4 + 2 x 0x02FE

// State of one read. run() moves the design out on every return, so an object serves for one call.
// The bytes are viewed, not copied, and must outlive it.
class Reader {
public:
    Reader(std::string_view bytes, const std::array<std::uint32_t, 256>& colours)
        : b_(reinterpret_cast<const std::uint8_t*>(bytes.data())), n_(bytes.size()), colours_(colours) {}

    DgnDesign run() {
        static constexpr std::uint8_t kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (n_ >= 8 && std::memcmp(b_, kOle, 8) == 0) {
            d_.error = "Plik jest projektem DGN V8; czytane są tylko projekty DGN V7";
            return std::move(d_);
        }
        if (n_ < 4 || (b_[0] != 0x08 && b_[0] != 0xC8) || b_[1] != 0x09 || b_[2] != 0xFE || b_[3] != 0x02) {
            d_.error = "Plik nie jest projektem DGN V7";
            return std::move(d_);
        }
        // Fields up to byte 1255 are read below, so a block cut short has to stop here.
        if (n_ < kTcbBytes) {
            d_.error = "Projekt DGN jest ucięty w bloku sterującym";
            return std::move(d_);
        }
        d_.threeD = (b_[0] & 0xC0) == 0xC0;
        const std::int64_t sub = GetMiddleEndian(b_ + 1112), uorPerSub = GetMiddleEndian(b_ + 1116);
        if (sub <= 0 || uorPerSub <= 0) {
            d_.error = "Projekt DGN nie ma jednostek roboczych (0 UOR na jednostkę główną)";
            return std::move(d_);
        }
        // UORs per master unit: 1000 sub-units of 10 UORs give 10000, so a stored 25000 is 2.5
        // master units before the offset. Both factors become double first, so the product cannot
        // overflow an integer.
        uor_ = static_cast<double>(sub) * static_cast<double>(uorPerSub);
        d_.uorPerMaster = uor_;
        d_.offsetX = -DgnVaxToDouble(b_ + 1240) / uor_;
        d_.offsetY = -DgnVaxToDouble(b_ + 1248) / uor_;
        walk();
        std::sort(d_.styles.begin(), d_.styles.end());
        return std::move(d_);
    }

private:
    // A chain or shape being joined; `remaining` counts the components still expected. `deleted`
    // marks a header deleted in the file and also a chain refused midway: its components are still
    // consumed, and endComplex() drops the whole without counting it again.
    struct Complex {
        DgnItem item;
        int remaining = 0;
        bool deleted = false;
    };

    void skip(const char* why) { ++d_.skipped[why]; }

    // The second word of an element gives the number of 16-bit words after the first four bytes,
    // so 766 words make 1536 bytes. FF FF or a zero length ends the walk.
    void walk() {
        std::size_t pos = 0;
        while (pos + 4 <= n_) {
            const std::uint8_t* e = b_ + pos;
            if (e[0] == 0xFF && e[1] == 0xFF) break;
            const std::size_t words = GetWord(e + 2);
            if (words == 0) break;
            const std::size_t size = 4 + 2 * words;
            if (pos + size > n_) {
                skip("element ucięty na końcu pliku");
                break;
            }
            element(e, size);
            pos += size;
        }
        endComplex();
    }

    DgnPoint vertex(const std::uint8_t* p) const {
        DgnPoint v;
        v.x = GetMiddleEndian(p) / uor_ + d_.offsetX;
        v.y = GetMiddleEndian(p + 4) / uor_ + d_.offsetY;
        if (d_.threeD) v.z = GetMiddleEndian(p + 8) / uor_;
        return v;
    }
    std::size_t vertexBytes() const { return d_.threeD ? 12 : 8; }

    // A level record for the level first met, with that element's colour
    // and symbology; components of a complex chain count on the chain's.
    void level(int lv, int colour, int weight, int style) {
        ++d_.elements;
        if (!d_.levels.count(lv)) {
            DgnLevel l;
            l.level = lv;
            l.colour = colour;
            // Entry 0 is the background, so colour 0 takes entry 1 and colour 255 wraps round to
            // entry 0. The value is fixed here; a colour table met later does not change it.
            l.rgb = colours_[(colour + 1) & 0xFF];
            l.weight = weight;
            l.style = style;
            d_.levels[lv] = l;
        }
        if (std::find(d_.styles.begin(), d_.styles.end(), style) == d_.styles.end()) d_.styles.push_back(style);
    }

    // Routes one element by its type; types that are not drawable are passed over. They return
    // before the chain's countdown, so one marked as a component leaves `remaining` above zero and
    // endComplex() refuses the chain.
    void element(const std::uint8_t* e, std::size_t size) {
        const int type = e[1] & 0x7F;
        const bool deleted = (e[1] & 0x80) != 0;
        const bool component = (e[0] & 0x80) != 0;
        // Whatever its type, an element that is no awaited component closes the open chain, so
        // this comes before the type tests.
        if (complex_ && !(component && complex_->remaining > 0)) endComplex();
        if (type == 5) {
            // The 256 triples end at byte 806. Levels already recorded keep their colour; those
            // first met from here on use the new table.
            if ((e[0] & 0x3F) == 1 && !deleted && size >= 38 + 768)
                for (int i = 0; i < 256; ++i)
                    colours_[i] = std::uint32_t{e[38 + 3 * i]} | (std::uint32_t{e[39 + 3 * i]} << 8) |
                                  (std::uint32_t{e[40 + 3 * i]} << 16);
            return;
        }
        if (type == 12 || type == 14) {
            if (size < 40) return skip("nagłówek łańcucha złożonego bez danych");
            Complex c;
            c.item = header(e, type == 12 ? DgnKind::LineString : DgnKind::Shape);
            c.remaining = GetWord(e + 38);
            c.deleted = deleted;
            if (c.remaining == 0) return skip("pusty łańcuch złożony");
            complex_ = std::move(c);
            return;
        }
        if (type != 3 && type != 4 && type != 6 && type != 11 && type != 15 && type != 16 && type != 17) return;
        if (size < 36) return skip("element bez nagłówka");
        if (complex_ && component && complex_->remaining > 0)
            level(complex_->item.level, complex_->item.colour, complex_->item.weight, complex_->item.style);
        else
            level(e[0] & 0x3F, e[35], e[34] >> 3, e[34] & 7);
        std::optional<DgnItem> item = read(e, size, type);
        if (complex_ && component && complex_->remaining > 0) {
            // Counted down even when the chain is already refused, so its other pieces are
            // swallowed here and do not become items of their own.
            --complex_->remaining;
            if (complex_->deleted) return;
            if (!item || item->points.empty() || type == 15 || type == 16 || type == 17) {
                complex_->deleted = true;  // a chain with a piece that is no line leaves out the whole
                skip("łańcuch złożony z elementem, który nie jest linią");
                return;
            }
            std::vector<DgnPoint>& all = complex_->item.points;
            const std::vector<DgnPoint>& add = item->points;
            std::size_t from = 0;
            // An end point shared by two pieces is kept once: 5 and 4 vertices make 8. Equal
            // stored integers go through the same arithmetic, so the exact comparison holds.
            if (!all.empty() && all.back().x == add.front().x && all.back().y == add.front().y) from = 1;
            if (all.size() + add.size() - from > DgnMaxVertices) {
                complex_->deleted = true;
                skip("obiekt ponad 5117 wierzchołków");
                return;
            }
            all.insert(all.end(), add.begin() + static_cast<std::ptrdiff_t>(from), add.end());
            if (complex_->remaining == 0) endComplex();
            return;
        }
        if (!item) return;
        if (deleted) return;
        d_.items.push_back(std::move(*item));
    }

    void endComplex() {
        if (!complex_) return;
        Complex c = std::move(*complex_);
        // Emptied before the checks, so a chain refused below does not stay open.
        complex_.reset();
        if (c.deleted) return;
        if (c.remaining > 0) return skip("łańcuch złożony bez wszystkich elementów");
        std::vector<DgnPoint>& v = c.item.points;
        if (c.item.kind == DgnKind::Shape) {
            while (v.size() > 1 && v.back().x == v.front().x && v.back().y == v.front().y) v.pop_back();
            if (v.size() < 3) return skip("kształt złożony bez trzech wierzchołków");
        } else if (v.size() < 2) {
            return skip("łańcuch złożony bez dwóch wierzchołków");
        }
        d_.items.push_back(std::move(c.item));
    }

    // One byte holds the style in bits 0-2 and the weight in bits 3-7: 0x2B is style 3, weight 5.
    // The caller makes sure of 36 bytes.
    static DgnItem header(const std::uint8_t* e, DgnKind kind) {
        DgnItem it;
        it.kind = kind;
        it.level = e[0] & 0x3F;
        it.deleted = (e[1] & 0x80) != 0;
        it.style = e[34] & 7;
        it.weight = e[34] >> 3;
        it.colour = e[35];
        return it;
    }

    // Decodes one element's own data, testing sizes before the bytes are touched. In the refusals
    // the comma runs skip(), which returns nothing, and then yields nullopt.
    std::optional<DgnItem> read(const std::uint8_t* e, std::size_t size, int type) {
        const std::size_t vb = vertexBytes();
        switch (type) {
            case 3: {
                if (size < 36 + 2 * vb) return skip("linia bez wierzchołków"), std::nullopt;
                DgnItem it = header(e, DgnKind::Line);
                it.points = {vertex(e + 36), vertex(e + 36 + vb)};
                return it;
            }
            case 4:
            case 6:
            case 11: {
                if (size < 38) return skip("linia łamana bez wierzchołków"), std::nullopt;
                const std::size_t count = GetWord(e + 36);
                // The count is two bytes and may claim 65535 vertices, so it is held against the
                // element's size before anything is reserved.
                if (38 + count * vb > size) return skip("liczba wierzchołków ponad długość elementu"), std::nullopt;
                if (count > DgnMaxVertices) return skip("obiekt ponad 5117 wierzchołków"), std::nullopt;
                DgnItem it = header(e, type == 4 ? DgnKind::LineString : type == 6 ? DgnKind::Shape : DgnKind::Curve);
                it.points.reserve(count);
                for (std::size_t i = 0; i < count; ++i) it.points.push_back(vertex(e + 38 + i * vb));
                // A component of a complex shape is checked with the whole; one
                // met outside a complex element is a shape of its own.
                if (it.kind == DgnKind::Shape && !(complex_ && (e[0] & 0x80) != 0)) {
                    if (it.points.size() > 1 && it.points.back().x == it.points.front().x &&
                        it.points.back().y == it.points.front().y)
                        it.points.pop_back();
                    if (it.points.size() < 3) return skip("kształt bez trzech wierzchołków"), std::nullopt;
                } else if (it.points.size() < 2) {
                    return skip("linia łamana bez dwóch wierzchołków"), std::nullopt;
                }
                return it;
            }
            case 15: {
                if (size < 72) return skip("elipsa bez danych"), std::nullopt;
                const double a = DgnVaxToDouble(e + 36) / uor_, b = DgnVaxToDouble(e + 44) / uor_;
                if (a != b) return skip("elipsa o różnych osiach"), std::nullopt;
                if (!(a > 0) || !std::isfinite(a)) return skip("okrąg bez promienia"), std::nullopt;
                DgnItem it = header(e, DgnKind::Circle);
                it.radius = a;
                it.points = {DgnPoint{DgnVaxToDouble(e + 56) / uor_ + d_.offsetX,
                                      DgnVaxToDouble(e + 64) / uor_ + d_.offsetY, 1e20}};
                return it;
            }
            case 16: {
                if (size < 80) return skip("łuk bez danych"), std::nullopt;
                const double a = DgnVaxToDouble(e + 44) / uor_, b = DgnVaxToDouble(e + 52) / uor_;
                if (a != b) return skip("łuk elipsy o różnych osiach"), std::nullopt;
                if (!(a > 0) || !std::isfinite(a)) return skip("łuk bez promienia"), std::nullopt;
                // The sweep is sign and magnitude, not two's complement: the top bit means
                // negative and the other 31 give the size, so 0x80000000 plus 32400000 is -90
                // degrees.
                const auto sweepBits = static_cast<std::uint32_t>(GetMiddleEndian(e + 40));
                double sweep = static_cast<double>(sweepBits & 0x7FFFFFFFu);
                if (sweepBits & 0x80000000u) sweep = -sweep;
                if (sweep == 0) return skip("łuk bez rozwarcia"), std::nullopt;
                // Start angle plus the rotation of the axes. The first term is a double, so two
                // large angles cannot overflow an int.
                const double s = static_cast<double>(GetMiddleEndian(e + 36)) + GetMiddleEndian(e + 60);
                const double ox = DgnVaxToDouble(e + 64) / uor_ + d_.offsetX;
                const double oy = DgnVaxToDouble(e + 72) / uor_ + d_.offsetY;
                // Angles come in 360000ths of a degree: 32400000 is 90 degrees, which lands at
                // (ox, oy + a).
                const auto at = [&](double units) {
                    const double t = units / 360000.0 * kPi / 180.0;
                    return DgnPoint{ox + std::cos(t) * a, oy + std::sin(t) * b, 1e20};
                };
                DgnItem it = header(e, DgnKind::Arc);
                it.radius = a;
                // Half the signed sweep puts the middle on the drawn side: from 0 by -90 degrees,
                // the end is at -90 and the middle at -45. Start and end alone would not tell
                // which way the arc runs.
                it.points = {at(s), at(s + sweep), at(s + sweep / 2)};
                return it;
            }
            case 17: {
                const std::size_t at = d_.threeD ? 76 : 60;
                if (size < at) return skip("napis bez danych"), std::nullopt;
                const std::size_t count = e[d_.threeD ? 74 : 58];
                if (at + count > size) return skip("liczba znaków ponad długość elementu"), std::nullopt;
                DgnItem it = header(e, DgnKind::Text);
                std::string_view chars(reinterpret_cast<const char*>(e + at), count);
                while (!chars.empty() && chars.back() == '\0') chars.remove_suffix(1);
                if (chars.empty()) return skip("pusty napis"), std::nullopt;
                it.text = kavro::text::decodeLegacyText(chars, kavro::text::CodePage::Cp1250);
                // The stored height is in units of 6/1000 UOR: 500000 is 3000 UORs, or 3 master
                // units at 1000 UORs each.
                it.height = GetMiddleEndian(e + 42) * 6.0 / 1000.0 / uor_;
                const double angle = d_.threeD ? 0.0 : std::nearbyint(GetMiddleEndian(e + 46) / 360000.0);
                it.angle = angle;
                const std::uint8_t* o = e + (d_.threeD ? 62 : 50);
                const double ox = GetMiddleEndian(o) / uor_ + d_.offsetX;
                const double oy = GetMiddleEndian(o + 4) / uor_ + d_.offsetY;
                // The map's anchor is the top of the text.
                const double r = angle * kPi / 180.0;
                // Moves the origin by one text height at right angles to the baseline: (10, 20)
                // with height 3 becomes (10, 23) at 0 degrees and (7, 20) at 90.
                it.points = {DgnPoint{ox - std::sin(r) * it.height, oy + std::cos(r) * it.height, 1e20}};
                return it;
            }
        }
        return std::nullopt;
    }

    const std::uint8_t* b_;
    std::size_t n_;
    // A copy, because a colour table element overwrites it during the read.
    std::array<std::uint32_t, 256> colours_;
    double uor_ = 1;
    DgnDesign d_;
    std::optional<Complex> complex_;
};

}  // namespace

// Red goes to the low byte: the triple 10, 20, 30 gives 0x001E140A.
std::array<std::uint32_t, 256> DgnColourTable(std::string_view bytes) {
    std::array<std::uint32_t, 256> t{};
    if (bytes.size() < 768) return t;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (int i = 0; i < 256; ++i)
        t[i] = std::uint32_t{b[3 * i]} | (std::uint32_t{b[3 * i + 1]} << 8) | (std::uint32_t{b[3 * i + 2]} << 16);
    return t;
}

DgnDesign ReadDgn(std::string_view bytes, const std::array<std::uint32_t, 256>& colours) {
    return Reader(bytes, colours).run();
}

}  // namespace kavro::dgn
