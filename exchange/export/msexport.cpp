/*
 * Walks the selected layer rows once and sends points, symbols, texts, boundary segments and
 * objects to either a key-in script or a design file. The output type is fixed at construction,
 * and small drawing steps such as vertex() and reset() hide it from the code that reads the
 * tables. A run has to open the output, draw the layers and then close, since the design exists
 * only between open() and close(). Symbology is a running state: what is drawn takes the level,
 * colour, weight and line code set last. Object geometry passes through the vertex list of the
 * shared Ttabele, which load() refills for each object.
 */
#include "exchange/export/msexport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "core/store/Ttabele.h"
#include "exchange/dgn/texport.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "map/symbols/symbollibrary.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::exchange {

namespace msexport_detail {

using kavro::db::Table;
using kavro::db::Value;

// Coordinates of this magnitude or more count as not set; both the map extent and the points are
// tested against it.
constexpr double kNoValue = 1e20;
constexpr std::size_t kPendingVertices = 1025;

// Uses to_chars, so the decimal sign is a point whatever the locale. A number that does not fit
// the 64 characters comes out as "0".
std::string fixed(double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// Accepts a decimal comma as well as a point, and skips leading blanks because from_chars does
// not. Text that is no number leaves v at 0, while trailing text is ignored: " 12,5 m" gives 12.5.
double parseNumber(std::string s) {
    for (char& c : s)
        if (c == ',') c = '.';
    double v = 0;
    const char* b = s.data();
    while (*b == ' ') ++b;
    std::from_chars(b, s.data() + s.size(), v);
    return v;
}


char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds only A to Z; other bytes, such as those of Polish letters, have to match exactly.
bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

struct Layer {
    // Points into the dialog's rows, so these have to stay in place while the layer is being
    // drawn.
    const ExportLayerRow* row = nullptr;
    std::int64_t nr = 0;
    std::string kind;  // Typ_w
    std::uint16_t lineType = 0;
};

class Exporter {
public:
    // State and Parameters are dereferenced here and must not be null. The exporter keeps
    // references to them and to the input, so all have to outlive run().
    Exporter(Ttabele& t, const MicroStationExportInput& in)
        : t_(t), in_(in), s_(*in.State), o_(in.State->Options), p_(*in.Parameters) {
        // Without a positive map scale, 1:500 is assumed, which also selects scale class 0.
        scale_ = t.MapScale > 0 ? t.MapScale : 500;
        class_ = MicroStationScaleClass(scale_);
        dgn_ = o_.FileType == 1;
    }

    MicroStationExportResult run() {
        if (!open()) return r_;
        if (!dgn_) {
            if (p_.GlobalOrigin)
                keyIn("GO=" + fixed(parseNumber(p_.OriginY), 2) + "," + fixed(parseNumber(p_.OriginX), 2));
            keyIn("Macro " + in_.ProgramDir + "/bin/loc0");
            if (p_.Symbols == MsSymbols::Cells) keyIn("Attach Library " + MicroStationCellLibrary(class_));
        }
        Table opis = t_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        opis.setIndex("nazwai");
        for (const ExportLayerRow& row : s_.Rows) {
            if (s_.Cancelled) break;
            // The points row is no layer of its own here: points are drawn with the layer they
            // belong to, in points().
            if (!row.Selected || row.IsPointsRow) continue;
            if (!opis.findKey({Value(row.Name)})) continue;
            Layer l;
            l.row = &row;
            l.nr = opis["Nr"].asInteger();
            l.kind = opis.hasField("Typ_w") ? opis["Typ_w"].asString() : std::string();
            // A missing line type becomes 0. Otherwise the low 16 bits are kept, the form
            // lineCode() takes apart.
            l.lineType = static_cast<std::uint16_t>(opis["Typ_lini"].isNull() ? 0 : opis["Typ_lini"].asInteger());
            layer(l);
        }
        if (!dgn_) {
            keyIn("Macro " + in_.ProgramDir + "/bin/loc10");
            keyIn("Filedesign");
        }
        // A cancelled run also gets here, so the output is finished normally, keeps what was drawn
        // so far and can still be reported as written.
        close();
        return r_;
    }

private:
    bool open() {
        if (dgn_) {
            kavro::dgn::TExportSetup setup;
            setup.SeedFile = in_.SeedFile;
            // A new design is centred on the map so that its coordinates fit the plane.
            const MapExtent e = t_.GetMapExtent();
            // An extent that is unset or reversed gives no centre, and the setup keeps its own
            // default.
            if (std::fabs(e.MinX) < kNoValue && std::fabs(e.MaxX) < kNoValue && e.MinX <= e.MaxX && e.MinY <= e.MaxY)
                setup.Centre = std::pair{(e.MinX + e.MaxX) / 2, (e.MinY + e.MaxY) / 2};
            try {
                design_ = std::make_unique<kavro::dgn::tExport>(s_.OutputFile, setup);
            } catch (const kavro::dgn::TExportError& e) {
                // The exception ends here: run() then returns at once with this error text and
                // Written still false.
                r_.Error = e.what();
                return false;
            }
            return true;
        }
        script_.open(s_.OutputFile, std::ios::binary | std::ios::trunc);
        if (!script_) {
            r_.Error = "Błąd pliku";
            return false;
        }
        return true;
    }

    void close() {
        if (design_) {
            try {
                design_->Finish();
                r_.Written = true;
            } catch (const kavro::dgn::TExportError& e) {
                r_.Error = e.what();
            }
            // The counts are taken whether or not Finish() succeeded, and before reset() destroys
            // the design.
            r_.Elements = design_->Written();
            r_.Refused = design_->Refused();
            design_.reset();
            return;
        }
        // Flushed before the state is tested, so that a failure to write out buffered text also
        // shows up in Written.
        script_.flush();
        r_.Written = static_cast<bool>(script_);
        if (!r_.Written) r_.Error = "Błąd pliku";
        script_.close();
    }

    // Called after each point, text and object. The callback may set Cancelled in the dialog
    // state, which the loops read again on every round.
    void pump() {
        if (in_.Pump) in_.Pump();
    }

    // Takes UTF-8 and writes one code page 1250 line. KeyIns therefore counts lines, and a design
    // is left untouched.
    void keyIn(const std::string& text) {
        if (dgn_) return;
        script_ << kavro::text::fromUtf8(text, kavro::text::CodePage::Cp1250) << "\r\n";
        ++r_.KeyIns;
    }

    std::string xy(double v) const { return fixed(v, in_.XYDecimals); }

    // The steps: key-ins for a script, element writer calls for a design.
    void symbology(const std::string& level, int colour, const std::string& weight, const std::string& lineCode) {
        // SetSymbology takes the line code before the weight, the reverse of this method's own
        // parameters. Both are strings, so the compiler would not notice a swap.
        if (design_) return design_->SetSymbology(level, colour, lineCode, weight);
        keyIn("lv=" + level);
        keyIn("co=" + std::to_string(colour));
        keyIn("wt=" + weight);
        keyIn("lc=" + lineCode);
    }
    // A begin step is followed by its vertices and then by reset() or closeShape(). For a design
    // that last call is what writes the element, so leaving it out loses the element.
    void lineString() { design_ ? design_->BeginLineString() : keyIn("Place lstring"); }
    void shape() { design_ ? design_->BeginShape() : keyIn("PLace Shape"); }
    void closeShape() { design_ ? design_->WriteElement() : keyIn("Close Element"); }
    // The script takes the map's Y first: with two decimals, vertex(1.5, 2.25) becomes
    // "xy=2.25,1.50". The design gets x and y in their own order.
    void vertex(double x, double y) { design_ ? design_->AddVertex(x, y) : keyIn("xy=" + xy(y) + "," + xy(x)); }
    void circle() { design_ ? design_->BeginEllipse() : keyIn("Place circle center"); }
    void radius(double r) { design_ ? design_->SetRadius(r) : keyIn("dl=" + xy(r)); }
    void arc(bool centre) { design_ ? design_->BeginArc(centre) : keyIn(std::string("Place Arc ") + (centre ? "Center" : "Edge")); }
    void reset() { design_ ? design_->WriteElement() : keyIn("Reset"); }
    // In a design a point is a line string with a single vertex, which closePoint() then writes.
    void placePoint(double x, double y) {
        if (design_) {
            design_->BeginLineString();
            design_->AddVertex(x, y);
            return;
        }
        keyIn("Place point");
        vertex(x, y);
    }
    void closePoint() { design_ ? design_->WriteElement() : keyIn("Close"); }
    // A design gets a plain line string through the same vertices; ArcMode matters only to the
    // script.
    void curve() {
        if (design_) return design_->BeginLineString();
        keyIn(p_.ArcMode == 1 ? "Place curve" : "Construct arcs interpolation");
    }
    void cell(const std::string& name, double angle) {
        keyIn("aa=" + fixed(angle, 2));
        keyIn("ac=" + name);
    }

    // One text a line, each line 1.5 heights below the one before.
    void text(const std::string& napis, double angleTenths, bool underlined, bool italic, double size, double x,
              double y) {
        // The angle comes in tenths of a degree, so 450 is written as "45.0" and turned into
        // radians for the line offsets.
        if (napis.empty()) return;
        if (design_) {
            design_->BeginText(napis, static_cast<std::int32_t>(std::lround(angleTenths)), x, y, size);
            return;
        }
        const double a = angleTenths / 10 * M_PI / 180;
        const std::vector<std::string> lines = kavro::dgn::TextLineBreaks(napis);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) continue;
            const double d = 1.5 * size * static_cast<double>(i);
            if (underlined) keyIn("Active txunderline on");
            keyIn("Active Angle " + fixed(angleTenths / 10, 1));
            keyIn("Active TXJ=lt");
            keyIn("Place Text vi");
            keyIn("Active txsize " + xy(size));
            keyIn("Ft=" + std::to_string(italic ? p_.SlantedFont : p_.Font));
            keyIn(lines[i]);
            vertex(x - std::cos(a) * d, y + std::sin(a) * d);
            if (underlined) keyIn("Active txunderline off");
        }
    }

    const SymbolLibrary& library() const { return in_.Library ? *in_.Library : SymbolLibraryOf(class_); }

    // The symbol's elements in millimetres of the sheet about (x, y).
    void vectorSymbol(int symbol, double angle, double x, double y) {
        const SymbolLibrary& lib = library();
        const SymbolIndexEntry* entry = lib.Entry(symbol);
        // A symbol without an entry, or with a First of 0, draws nothing.
        if (!entry || entry->First == 0) return;
        // Millimetres of the sheet to map units: at 1:500, k is 0.5.
        const double k = scale_ / 1000;
        const double c = angle == 0 ? 1 : std::cos(angle * M_PI / 180), s = angle == 0 ? 0 : std::sin(angle * M_PI / 180);
        // Turns the element and swaps its axes, as the sheet's upward direction is the map's X. At
        // angle 0 and 1:500, element point (2, 3) lands at (x - 1.5, y + 1).
        const auto place = [&](double ex, double ey) {
            return std::pair{x + (ex * s - ey * c) * k, y + (ex * c + ey * s) * k};
        };
        std::vector<std::pair<double, double>> pending;
        const auto add = [&](std::pair<double, double> v) {
            // Vertices beyond the limit are dropped silently, so the figure is drawn from the
            // first ones.
            if (pending.size() < kPendingVertices) pending.push_back(v);
        };
        const auto all = [&] {
            for (const auto& [px, py] : pending) vertex(px, py);
        };
        for (const SymbolElement& e : lib.ElementsOf(symbol)) {
            const auto p1 = place(e.X1, e.Y1), p2 = place(e.X2, e.Y2);
            switch (SymbolElementKind(e.Kind)) {
                case 0:  // l
                    add(p1);
                    add(p2);
                    lineString();
                    all();
                    reset();
                    pending.clear();
                    break;
                case 3: add(p1); break;  // 1
                case 4:                  // 2
                    add(p1);
                    add(p2);
                    break;
                case 5:  // p
                case 6:  // q
                    add(p1);
                    add(p2);
                    shape();
                    all();
                    closeShape();
                    pending.clear();
                    break;
                case 1:  // e
                case 8:  // k
                case 9:  // m
                    circle();
                    vertex(p1.first, p1.second);
                    // For the circle kinds X2 holds the radius, not a coordinate, so it is scaled
                    // but neither turned nor shifted.
                    radius(e.X2 * k);
                    reset();
                    pending.clear();
                    break;
                case 2:  // a
                    // An arc needs exactly two gathered points. They go out as the first and third
                    // point, with the element's own point, the centre, between them; any other
                    // number draws nothing.
                    if (pending.size() == 2) {
                        arc(true);
                        vertex(pending[0].first, pending[0].second);
                        vertex(p1.first, p1.second);
                        vertex(pending[1].first, pending[1].second);
                        reset();
                    }
                    pending.clear();
                    break;
                case 7:   // r
                case 10:  // n
                    // These kinds draw nothing but still end the gathering, so that earlier
                    // vertices do not leak into the next figure.
                    pending.clear();
                    break;
                default: break;
            }
        }
    }

    // The line code and weight of a 16-bit line type.
    std::pair<std::string, std::string> lineCode(std::uint16_t code) const {
        // The low byte is the style and the high byte the weight: 0x0203 takes entry 2 of the line
        // codes, as styles count from 1, and entry 2 of the weights, which count from 0.
        int style = code & 0xFF;
        // A style with the high bit set is no direct table position; it is first resolved for the
        // scale class.
        if (style & 0x80) style = ResolveLineType(code, class_).Style & 0xFF;
        // The table goes by the exact scale, not by the scale class: 1:1500 is class 1 but uses
        // table 0.
        const auto& table = p_.LineCodes[static_cast<std::size_t>(MicroStationScaleTable(scale_))];
        std::string lc = style >= 1 && static_cast<std::size_t>(style) <= table.size() ? table[static_cast<std::size_t>(style - 1)] : "0";
        if (lc.empty()) lc = "0";
        const std::size_t w = code >> 8;
        std::string wt = w < p_.Weights.size() ? p_.Weights[w] : "0";
        if (wt.empty()) wt = "0";
        return {lc, wt};
    }

    // A database error counts as an object that cannot be loaded, so one bad object is skipped and
    // the export goes on. The count is cleared so that no vertices of the previous object remain
    // in use.
    bool load(std::int64_t idO, std::int64_t id, char typ) {
        try {
            return t_.LoadObject(static_cast<std::int32_t>(idO), static_cast<std::int32_t>(id), typ);
        } catch (const kavro::db::DbError&) {
            t_.VertexCount = 0;
            return false;
        }
    }

    void layer(const Layer& l) {
        const std::string& level = l.row->Target;
        const int colour = l.row->Colour;
        points(l, level, colour);
        // Texts take only the line code from the layer's type; their weight is fixed at 1.
        const auto [textCode, textWeight] = lineCode(l.lineType);
        (void)textWeight;
        symbology(level, colour, "1", textCode);
        texts(l);
        const bool parcels = l.kind == "d" || l.kind == "u";
        // segments() reads the whole segment table and not one layer's part, so the flags let only
        // the first parcel or land use layer write it. With Fronts the segments replace the
        // outlines, which object() then skips; without it only the loose ones are added after the
        // objects.
        if (parcels && in_.Fronts && !segmentsWritten_) {
            segmentsWritten_ = true;
            segments(false);
        }
        objects(l, level, colour);
        if (parcels && !in_.Fronts && !looseWritten_) {
            looseWritten_ = true;
            segments(true);
        }
    }

    void points(const Layer& l, const std::string& level, int colour) {
        Table pts = t_.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        pts.setIndex("war");
        pts.setRange({Value(l.nr)}, {Value(l.nr)});
        for (pts.first(); pts.hasCurrent() && !pts.eof() && !s_.Cancelled; pts.next()) {
            const double x = pts["x"].asFloat(), y = pts["y"].asFloat();
            // Written as a negated "less than" so that NaN is skipped too.
            if (!(std::fabs(x) < kNoValue) || !(std::fabs(y) < kNoValue)) continue;
            const double kat = pts["kat"].isNull() ? 0 : pts["kat"].asFloat();
            const std::int32_t code = pts["Kod"].isNull() ? -1 : static_cast<std::int32_t>(pts["Kod"].asInteger());
            if (p_.ExportPoints) {
                // The point size travels as the line weight, which sets how large the dot appears.
                symbology(level, colour, std::to_string(p_.PointSize), "0");
                placePoint(x, y);
                closePoint();
            }
            if (p_.Symbols != MsSymbols::None) {
                symbology(level, colour, "0", "0");
                if (p_.Symbols == MsSymbols::Cells && !dgn_) {
                    std::string text = t_.GetCodeText(code);
                    // At most 10 bytes of the code text are compared. The first assignment that
                    // matches is placed, and a code without one gets no symbol.
                    if (text.size() > 10) text.resize(10);
                    for (const CellAssignment& c : p_.Cells) {
                        if (!equalNoCase(c.Code, text)) continue;
                        cell(c.Cell, kat);
                        vertex(x, y);
                        reset();
                        break;
                    }
                } else {
                    // Tells the caller that the design holds vector symbols although cells were
                    // chosen.
                    if (p_.Symbols == MsSymbols::Cells) r_.CellsAsVectors = true;
                    vectorSymbol(SymbolOfCode(t_.Options.Codes, code), kat, x, y);
                }
            }
            pump();
        }
    }

    void texts(const Layer& l) {
        Table n = t_.N.openAnother(kavro::db::OpenMode::ReadOnly);
        n.setIndex("war");
        n.setRange({Value(), Value(l.nr)}, {Value(), Value(l.nr)});
        for (n.first(); n.hasCurrent() && !n.eof() && !s_.Cancelled; n.next()) {
            const std::string font = n["Font"].asString();
            // The font's last character carries two flags: a letter in upper case means
            // underlined, and K, A, C or M in either case means slanted. So 'k' is slanted only,
            // 'B' underlined only and 'K' both.
            const char c = font.empty() ? ' ' : font.back();
            const bool underlined = upperAscii(c) == c;
            const bool italic = std::string_view("KACM").find(upperAscii(c)) != std::string_view::npos;
            // The height is stored in millimetres of the sheet: 2.5 at 1:500 becomes 1.25 map
            // units.
            const double size = n["W"].asFloat() * scale_ / 1000;
            text(n["Napis"].asString(), n["Kat"].isNull() ? 0 : n["Kat"].asFloat(), underlined, italic, size,
                 n["X"].asFloat(), n["Y"].asFloat());
            reset();
            pump();
        }
    }

    // The segments of parcels and land use; `loose`: only those no chain uses.
    void segments(bool loose) {
        Table cz = t_.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        Table dp = t_.DP.openAnother(kavro::db::OpenMode::ReadOnly);
        cz.setIndex("");
        dp.setIndex("i");
        for (cz.first(); cz.hasCurrent() && !cz.eof() && !s_.Cancelled; cz.next()) {
            // A segment whose Id is found in DP belongs to a chain and is already drawn with that
            // outline.
            if (loose && dp.findKey({Value(cz["Id"].asInteger())})) continue;
            const double x1 = cz["x1"].asFloat(), y1 = cz["y1"].asFloat(), x2 = cz["x2"].asFloat(),
                         y2 = cz["y2"].asFloat();
            if (!s_.InExportRange(o_.WhollyInside, x1, y1, x2, y2)) continue;
            // No symbology is set here, so the segments take whatever the calling layer set last.
            lineString();
            vertex(x1, y1);
            vertex(x2, y2);
            reset();
        }
    }

    void objects(const Layer& l, const std::string& level, int colour) {
        Table o = t_.O.openAnother(kavro::db::OpenMode::ReadOnly);
        o.setIndex("war");
        o.setRange({Value(), Value(l.nr)}, {Value(), Value(l.nr)});
        for (o.first(); o.hasCurrent() && !o.eof() && !s_.Cancelled; o.next()) {
            object(o, l, level, colour);
            pump();
        }
    }

    void object(Table& o, const Layer& l, const std::string& level, int colour) {
        const std::uint16_t own = static_cast<std::uint16_t>(o["Typ_l"].isNull() ? 0 : o["Typ_l"].asInteger());
        // The object's own type counts only if its style byte is not 0, and then its weight counts
        // too. An own type of 0x0300 is passed over as a whole, weight 3 included, for the
        // layer's.
        const auto [lc, wt] = lineCode((own & 0xFF) != 0 ? own : l.lineType);
        const std::string typText = o["Typ"].asString();
        const char typ = typText.empty() ? ' ' : typText[0];
        if (!load(o["Id_o"].asInteger(), o["Id"].asInteger(), typ)) return;
        // Without an "ozn" field no object counts as marked, so nothing passes when only marked
        // ones are wanted.
        if (o_.MarkedOnly && !(o.hasField("ozn") && o["ozn"].asBool())) return;
        if (!s_.InExportRange(o_.WhollyInside, o["Min_x"].asFloat(), o["Min_y"].asFloat(), o["Max_x"].asFloat(),
                              o["Max_y"].asFloat()))
            return;
        symbology(level, colour, wt, lc);
        const auto& v = t_.Vertices;
        const int n = t_.VertexCount;
        const auto all = [&](int from) {
            for (int i = from; i < n; ++i) vertex(v[static_cast<std::size_t>(i)].X, v[static_cast<std::size_t>(i)].Y);
        };
        switch (typ) {
            case 'd':
            case 'u':
                if (in_.Fronts) break;
                [[fallthrough]];
            case 'z':
                if (n < 1) break;
                // In a script, an outline of 100 or more vertices becomes a smart line, closed by
                // repeating the first vertex. A design takes a shape of any length here.
                if (n < 100 || design_) {
                    shape();
                    all(0);
                    closeShape();
                } else {
                    keyIn("Place Smartline");
                    all(0);
                    vertex(v[0].X, v[0].Y);
                    reset();
                }
                break;
            case 'b':
            case 'h':
                if (p_.Contours == MsContours::Polyline) {
                    t_.ExpandVertices3D();
                    lineString();
                } else {
                    curve();
                }
                all(0);
                reset();
                break;
            case 'S':
            case 's':
                lineString();
                // Entry 0 is not drawn for these types; the line starts at entry 1.
                all(1);
                reset();
                break;
            case 'l':
            case 'o':
                lineString();
                all(0);
                reset();
                break;
            case 'e':  // the centre, and the radius in the X of entry 1
                circle();
                vertex(v[0].X, v[0].Y);
                radius(v[1].X);
                reset();
                break;
            case 'w':
                // Each pair of entries is a line of its own. An odd last entry is ignored, so five
                // entries give two lines.
                for (int i = 0; i + 1 < n; i += 2) {
                    lineString();
                    vertex(v[static_cast<std::size_t>(i)].X, v[static_cast<std::size_t>(i)].Y);
                    vertex(v[static_cast<std::size_t>(i + 1)].X, v[static_cast<std::size_t>(i + 1)].Y);
                    reset();
                }
                break;
            case 'a':
                if (n < 3) break;
                arc(false);
                // The entries go out in the order 0, 2, 1, which must be kept, as the arc depends
                // on the order of its points.
                vertex(v[0].X, v[0].Y);
                vertex(v[2].X, v[2].Y);
                vertex(v[1].X, v[1].Y);
                reset();
                break;
            default: break;
        }
    }

    Ttabele& t_;
    const MicroStationExportInput& in_;
    const ExportDialogState& s_;
    const ExportOptions& o_;
    const MicroStationParameters& p_;
    double scale_ = 500;
    int class_ = 0;
    bool dgn_ = false;
    // Set on the first use and never cleared, so each kind of segment pass happens at most once in
    // a run.
    bool segmentsWritten_ = false, looseWritten_ = false;
    std::ofstream script_;
    // Null for a script. The drawing steps choose their branch by this pointer, while dgn_ also
    // holds before open() and after close().
    std::unique_ptr<kavro::dgn::tExport> design_;
    MicroStationExportResult r_;
};

}  // namespace msexport_detail

// A scale on a bound stays in the lower class: 700 gives 0, 1500 gives 1 and 3000 gives 2.
int MicroStationScaleClass(double s) { return s > 3000 ? 3 : s > 1500 ? 2 : s > 700 ? 1 : 0; }

std::string MicroStationCellLibrary(int c) {
    static const std::array<const char*, 4> names{"kavro500.cel", "kavro1000.cel", "kavro2000.cel", "kavro5000.cel"};
    // Classes out of range go to the nearest library: -1 gives the first name and 7 the last.
    return names[static_cast<std::size_t>(std::clamp(c, 0, 3))];
}

// Each call has an exporter of its own, so the counters and the once-only flags start afresh.
MicroStationExportResult ExportMicroStation(Ttabele& table, const MicroStationExportInput& in) {
    return msexport_detail::Exporter(table, in).run();
}

}  // namespace kavro::exchange
