// EWMAPA files and InRoads point lists.
#include "exchange/ewmapa/ewmapa.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>

#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/boundaryedits.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "exchange/shp/vertexpoints.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::ewmapa {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;

namespace {

// The writers end records with CR LF, while splitLines also takes a bare LF, so reading does not
// depend on this pair.
constexpr const char* kEol = "\r\n";

// Only the bytes a to z change, so comparisons through it ignore case for plain Latin letters
// alone. The bytes of Polish letters pass through untouched and have to match exactly.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Strips blanks and tabs but not line ends, which splitLines removes. The result is a copy, so it
// can outlive the view it was cut from.
std::string trim(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return std::string(s.substr(a, b - a));
}

// Text is UTF-8 in memory and Cp1250 in the files. The writers convert the finished text once. The
// readers cut fields by byte position first and convert each piece afterwards, because a character
// is one byte in the file but may be several in UTF-8.
std::string cp1250(std::string_view utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }
std::string utf8(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); }

// A table without the wyb column counts as blank, so the exporters skip a row only when the column
// exists and holds something.
bool blankWyb(Table& t) { return !t.hasField("wyb") || t["wyb"].asString().empty(); }

// A copy of one row of Opis, so the caller needs no open cursor. NumberField and AreaField hold
// names of columns in the layer's data set and are empty when the layer names none.
struct LayerInfo {
    std::int32_t Nr = 0;
    std::string Name, Kind, NumberField, AreaField;
    bool Zbior = false, TypZ = false;
};

// Scans Opis through a handle of its own and returns the first row the predicate accepts. It gives
// nullopt both when the map tables are absent and when nothing matches, so callers treat the two
// alike.
std::optional<LayerInfo> layerBy(Ttabele& t, const std::function<bool(Table&)>& match) {
    if (!t.HasMapTables() || !t.Opis.isOpen()) return std::nullopt;
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        if (!match(opis)) continue;
        LayerInfo l;
        l.Nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
        l.Name = opis["Nazwa"].asString();
        // Everything except Nr and Nazwa is optional: a missing text column reads as an empty
        // string and a missing flag as false.
        auto text = [&](const char* f) { return opis.hasField(f) ? opis[f].asString() : std::string(); };
        l.Kind = text("Typ_w");
        l.NumberField = trim(text("N_n"));
        l.AreaField = trim(text("N_p"));
        l.Zbior = opis.hasField("Zbior") && opis["Zbior"].asBool();
        l.TypZ = opis.hasField("Typ_z") && opis["Typ_z"].asBool();
        return l;
    }
    return std::nullopt;
}

std::optional<LayerInfo> layerByNr(Ttabele& t, std::int32_t nr) {
    return layerBy(t, [nr](Table& o) { return o["Nr"].asInteger() == nr; });
}

// What the writers need of the points, by Id_p.
struct PointInfo {
    std::string Number;
    // -1 stands for a point without a code, which keeps a null apart from a stored 0.
    std::int32_t Code = -1;
    // NoValue marks a missing height and is tested with H < NoValue, not by comparing with zero,
    // as 0 is a valid height.
    double H = NoValue;
    std::string Register;
};

// Loads the point table once into a map, so that the exporters can resolve each vertex by its
// PointId without a table search. An Id_p not in the map means the vertex refers to a point that
// no longer exists.
std::unordered_map<std::int32_t, PointInfo> readPoints(Ttabele& t) {
    std::unordered_map<std::int32_t, PointInfo> out;
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    const bool reg = p.hasField("operat");
    for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
        PointInfo i;
        // A helper point has no number to give.
        if (p["pomoc"].asInteger() != kavro::store::HelperPointMark) i.Number = p["Numer"].asString();
        i.Code = p["Kod"].isNull() ? -1 : static_cast<std::int32_t>(p["Kod"].asInteger());
        i.H = p["H"].isNull() ? NoValue : p["H"].asFloat();
        if (reg) i.Register = p["operat"].asString();
        // emplace keeps the entry already there, so the first row wins if an Id_p were repeated.
        out.emplace(static_cast<std::int32_t>(p["Id_p"].asInteger()), std::move(i));
    }
    return out;
}

// Label positions: the first text (by Id_n) of each owner.
std::map<std::pair<std::string, std::int32_t>, std::pair<double, double>> readLabels(Ttabele& t) {
    // The key pairs the owner's type letter with its id, because a point "p" and a parcel "d" may
    // share the same number. Looking up by id alone would mix their labels.
    std::map<std::pair<std::string, std::int32_t>, std::pair<double, double>> out;
    if (!t.HasMapTables() || !t.N.isOpen()) return out;
    Table n = t.N.openAnother(OpenMode::ReadOnly);
    n.setIndex("");
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
        const std::int64_t id = n["Id_o"].isNull() ? 0 : n["Id_o"].asInteger();
        const std::string kind = n["typ_o"].asString();
        // Texts without an owner are free map texts and cannot serve as anyone's label.
        if (id == 0 || kind.empty()) continue;
        // emplace does not overwrite, and this is what makes the first text of an owner win over
        // later ones.
        out.emplace(std::pair{kind, static_cast<std::int32_t>(id)}, std::pair{n["X"].asFloat(), n["Y"].asFloat()});
    }
    return out;
}

// "AB" becomes "1#AB" and an empty value "_", so the field is never blank. ParseRemainder drops
// the first two characters again, and ReadParcelFile takes what follows the '#'.
std::string reference(const std::string& value) { return value.empty() ? "_" : "1#" + value; }

// Id_o, Id and Typ are what LoadObject is called with. The box lets the range filter reject an
// object before its vertices are loaded.
struct ObjectItem {
    std::int32_t IdO = 0, Id = 0;
    char Typ = 0;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// The layer's objects by type letter, then Id_o.
std::vector<ObjectItem> layerObjects(Ttabele& t, std::int32_t nr) {
    std::vector<ObjectItem> items;
    Table o = t.O.openAnother(OpenMode::ReadOnly);
    o.setIndex("");
    for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
        if (o["Warstwa"].asInteger() != nr || !blankWyb(o)) continue;
        const std::string typ = o["Typ"].asString();
        // An empty Typ becomes the zero character. Such objects sort first, and the parcel and
        // InRoads writers leave them out by their letter tests.
        items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()), static_cast<std::int32_t>(o["Id"].asInteger()),
                         typ.empty() ? '\0' : typ[0], o["Min_x"].asFloat(), o["Min_y"].asFloat(), o["Max_x"].asFloat(),
                         o["Max_y"].asFloat()});
    }
    // Sorting gives the files an order that does not hang on the table's row order: z 5, d 9, d 2
    // come out as d 2, d 9, z 5.
    std::stable_sort(items.begin(), items.end(),
                     [](const ObjectItem& a, const ObjectItem& b) { return std::tie(a.Typ, a.IdO) < std::tie(b.Typ, b.IdO); });
    return items;
}

// A row of a layer's data set.
struct SetRow {
    std::string Number, Register;
    // True by default, so a data set without an ozn column excludes nothing when only marked
    // objects are wanted.
    bool Marked = true;
};

// Maps id_o to its row. A missing file or a file without id_o gives an empty map, which the caller
// reads as "no data set" and not as an error.
std::unordered_map<std::int32_t, SetRow> dataSetRows(Ttabele& t, const LayerInfo& l) {
    std::unordered_map<std::int32_t, SetRow> out;
    const std::string path = kavro::datasets::DataSetPath(t, l.Nr);
    // The error_code form of exists does not throw; a path that cannot be checked counts as
    // absent.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return out;
    Table s = Table::open(path, OpenMode::ReadOnly);
    const int id = s.fieldIndex("id_o");
    if (id < 0) return out;
    // Column positions are looked up once before the loop, with a negative index meaning that the
    // column is missing and the SetRow default stays.
    const int num = l.NumberField.empty() ? -1 : s.fieldIndex(l.NumberField);
    const int reg = s.fieldIndex("operat");
    const int ozn = s.fieldIndex("ozn");
    for (s.first(); s.hasCurrent() && !s.eof(); s.next()) {
        SetRow r;
        if (num >= 0) r.Number = s.field(num).asString();
        if (reg >= 0) r.Register = s.field(reg).asString();
        if (ozn >= 0) r.Marked = s.field(ozn).asBool();
        // Assignment lets the last row win when an id_o occurs twice, the opposite of readPoints.
        out[static_cast<std::int32_t>(s.field(id).asInteger())] = std::move(r);
    }
    return out;
}

// The gauge takes an int, so larger counts are capped at the greatest int and not wrapped.
int gaugeMaximum(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max())); }

// Both callbacks are optional: without Stop the work runs to the end, and without InRange
// everything is inside.
bool stopped(const EwmapaWriteOptions& o) { return o.Stop && o.Stop(); }
bool inRange(const EwmapaWriteOptions& o, double a, double b, double c, double d) {
    return !o.InRange || o.InRange(a, b, c, d);
}

}  // namespace

// Right-aligns the number in 20 columns, so "125" gets 17 blanks in front. Characters are counted,
// not UTF-8 bytes, since each takes one byte once converted to Cp1250. Text of 20 characters or
// more is returned whole, never cut.
std::string NumberColumn(std::string_view text) {
    const std::size_t n = kavro::text::lengthInChars(text);
    return n >= 20 ? std::string(text) : std::string(20 - n, ' ') + std::string(text);
}

// Formats with a fixed number of decimals, held between 0 and 12 whatever the option says.
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), v);
    // Rounding can leave a sign on a zero: -0.0004 with 3 decimals prints "-0.000", which contains
    // nothing but '-', '0' and '.', so the sign goes. "-0.001" holds a 1 and keeps it.
    std::string s = buf;
    // No "-0.000".
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// The answer has three forms: the table's Value for a matching code, ignoring ASCII case; an empty
// string when that entry's Value is empty; and "0 N" when the table is off, the code is empty or
// nothing matches. PointFileBytes gives the empty form a meaning of its own, so it must not be
// folded into "0 N".
std::string CodePart(const std::string& codeText, bool useTable, const CodeTable& codes) {
    if (useTable && !codeText.empty()) {
        const std::string key = upperAscii(codeText);
        for (const EwmapaCodeEntry& e : codes)
            if (!e.Code.empty() && upperAscii(e.Code) == key) return e.Value;
    }
    return "0 N";
}

// The texts file shares the main file's name except for the last byte: "plan.txt" gives
// "plan.txn". An empty target would make back() undefined, hence the early return.
std::string TextFileName(const std::string& target) {
    if (target.empty()) return "n";
    std::string s = target;
    s.back() = 'n';
    return s;
}

// Writes one line per marked point that has coordinates. The number field is fixed at 20 columns
// and the rest is separated by blanks, which is the layout ReadPointFile and ParseRemainder take
// apart.
std::string PointFileBytes(Ttabele& t, const EwmapaWriteOptions& o) {
    const int d = t.Options.XYDecimals;
    const auto labels = readLabels(t);
    std::string out;
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    const bool reg = p.hasField("operat");
    // A negative record count is raised to 0 first, since converting -1 to an unsigned size would
    // give an enormous gauge.
    kavro::ui::ProgressScope gauge(gaugeMaximum(static_cast<std::size_t>(std::max<std::int64_t>(p.recordCount(), 0))));
    for (p.first(); p.hasCurrent() && !p.eof() && !stopped(o); p.next()) {
        gauge.step();
        const double x = p["X"].asFloat(), y = p["Y"].asFloat();
        // The negated comparison rejects NoValue and anything above it, and also NaN, which a
        // plain x >= NoValue would let through.
        if (!(x < NoValue) || !(y < NoValue) || !p["Ozn"].asBool()) continue;
        const auto id = static_cast<std::int32_t>(p["Id_p"].asInteger());
        // A point without a label is written with 0 0, and ImportPointFile reads a zero label
        // coordinate as "no label".
        double lx = 0, ly = 0;
        if (const auto l = labels.find({"p", id}); l != labels.end()) std::tie(lx, ly) = l->second;
        const std::string codeText = t.GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger()));
        std::string code = CodePart(codeText, o.UseCodeTable, o.Codes);
        // An empty result means the code is in the table without a value, so the field is built
        // from the point kind and a stabilisation letter instead.
        if (code.empty()) {
            std::string stab = o.Stabilisation;
            if (o.FixStabilisation) {
                static const char* control[] = {"OSM", "OSP", "OSJ", "OPX", "OPJ", "GRT", "GRP"};
                // With the option on, the listed codes force T and GRO forces N. Any other code
                // keeps the stabilisation chosen in the options.
                const std::string up = upperAscii(codeText);
                if (std::find(std::begin(control), std::end(control), up) != std::end(control)) stab = "T";
                if (up == "GRO") stab = "N";
            }
            code = o.PointKind + " " + stab;
        }
        out += NumberColumn(p["Numer"].asString()) + "  " + Fixed(x, d) + "  " + Fixed(y, d) + "  " + Fixed(lx, d) +
               "  " + Fixed(ly, d) + "  " + code + " N  7 " + reference(reg ? p["operat"].asString() : "") + kEol;
    }
    return cp1250(out);
}

// Layers of kind "d" or "u" become parcel blocks in Main. Any other layer becomes single segments
// in Main and its texts in Texts. Vertices arrive through t.Vertices and t.VertexCount, which each
// LoadObject call fills anew, so an object must be written out before the next one is loaded.
LayerFiles LayerFileBytes(Ttabele& t, std::int32_t nr, const EwmapaWriteOptions& o) {
    LayerFiles files;
    const std::optional<LayerInfo> layer = layerByNr(t, nr);
    if (!layer || !t.HasMapTables()) return files;
    const int d = t.Options.XYDecimals;
    files.Parcels = layer->Kind == "d" || layer->Kind == "u";
    const std::vector<ObjectItem> items = layerObjects(t, nr);
    std::string out;
    kavro::ui::ProgressScope gauge(gaugeMaximum(items.size()));
    if (files.Parcels) {
        const auto points = readPoints(t);
        const auto labels = readLabels(t);
        const bool numbered = !layer->NumberField.empty();
        // The data set serves only for numbers, references and marks, so it is not opened when the
        // layer has no number field.
        const auto rows = numbered ? dataSetRows(t, *layer) : std::unordered_map<std::int32_t, SetRow>{};
        // With no rows read there is nothing to judge marks by, and MarkedOnly then has no effect.
        const bool haveSet = numbered && !rows.empty();
        for (const ObjectItem& it : items) {
            if (stopped(o)) break;
            gauge.step();
            if (!inRange(o, it.MinX, it.MinY, it.MaxX, it.MaxY)) continue;
            const auto row = rows.find(it.IdO);
            // Only an object whose row says "not marked" is left out. One without a row is still
            // exported.
            if (o.MarkedOnly && haveSet && row != rows.end() && !row->second.Marked) continue;
            if (it.Typ != 'z' && it.Typ != 'd' && it.Typ != 'u') continue;
            // An object that cannot be loaded is skipped. The test for at least one vertex also
            // protects the modulo and Vertices[0] further down.
            if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
            // An object without a row: no number, no reference.
            const SetRow none;
            const SetRow& r = row != rows.end() ? row->second : none;
            // The label is looked up under the object's own type letter, so a point's text with
            // the same id is not taken. Without a label, 0 0 is written.
            double lx = 0, ly = 0;
            if (const auto l = labels.find({std::string(1, it.Typ), it.IdO}); l != labels.end())
                std::tie(lx, ly) = l->second;
            out += NumberColumn(numbered ? r.Number : std::string()) + kEol;
            out += "  " + Fixed(lx, d) + "  " + Fixed(ly, d);
            // The full form repeats the position and adds the reference, making four numbers,
            // while the simple form has two. ImportOptions::Register selects the matching form on
            // reading.
            if (!o.Simple)
                out += "  " + Fixed(lx, d) + "  " + Fixed(ly, d) + "    N  7 " + reference(r.Register);
            out += kEol;
            // The count includes the repeated first vertex: a triangle is announced as 4 and
            // followed by 4 lines. ReadParcelFile subtracts the one again.
            out += std::to_string(t.VertexCount + 1) + kEol;
            for (int k = 0; k <= t.VertexCount; ++k) {
                // The index wraps, so a triangle is written as vertices 0, 1, 2, 0.
                const VertexEntry& v = t.Vertices[static_cast<std::size_t>(k % t.VertexCount)];
                const auto pt = points.find(v.PointId);
                // A vertex whose point is gone: blanks and the values of none.
                const PointInfo nothing;
                const PointInfo& pi = pt != points.end() ? pt->second : nothing;
                // Coordinates come from the object's vertex and not from the point table, so a
                // vertex whose point is gone still has its position.
                out += NumberColumn(pi.Number) + "  " + Fixed(v.X, d) + "  " +
                       Fixed(v.Y, d);
                if (!o.Simple) {
                    double px = 0, py = 0;
                    if (const auto l = labels.find({"p", v.PointId}); pt != points.end() && l != labels.end())
                        std::tie(px, py) = l->second;
                    const std::string code =
                        pt != points.end() ? CodePart(t.GetCodeText(pi.Code), o.UseCodeTable, o.Codes) : "0 N";
                    out += "  " + Fixed(px, d) + "  " + Fixed(py, d) + "  " + code + " N  7 " + reference(pi.Register);
                }
                out += kEol;
            }
            // This empty line ends the object. The reader skips to it after a bad object, so
            // leaving it out would take the next parcel down as well.
            out += kEol;
        }
    } else {
        for (const ObjectItem& it : items) {
            if (stopped(o)) break;
            gauge.step();
            if (!inRange(o, it.MinX, it.MinY, it.MaxX, it.MaxY)) continue;
            if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
            // The segment line carries a fifth number, 0, and ReadVectorFile refuses a line with
            // fewer than five.
            auto seg = [&](const VertexEntry& a, const VertexEntry& b) {
                out += Fixed(a.X, d) + "  " + Fixed(a.Y, d) + "  " + Fixed(b.X, d) + "  " + Fixed(b.Y, d) + "  0" + kEol;
            };
            // Vertices A, B, C give AB and BC. An object with a single vertex gives no line at
            // all.
            for (int k = 1; k < t.VertexCount; ++k)
                seg(t.Vertices[static_cast<std::size_t>(k - 1)], t.Vertices[static_cast<std::size_t>(k)]);
            // A 'z' object is closed by one more segment, CA in the same example. The count test
            // avoids a segment from a lone vertex to itself.
            if (it.Typ == 'z' && t.VertexCount > 1) seg(t.Vertices[static_cast<std::size_t>(t.VertexCount - 1)], t.Vertices[0]);
        }
        // Texts by Id_n. The angle and anchor are written as the reader
        // turns them back: A = 360 - Kat / 10, the anchor moved back by
        // (W + 0.3) / 2 along the text.
        std::string texts;
        Table n = t.N.openAnother(OpenMode::ReadOnly);
        n.setIndex("");
        for (n.first(); n.hasCurrent() && !n.eof() && !stopped(o); n.next()) {
            if (n["Warstwa"].asInteger() != nr || !blankWyb(n)) continue;
            if (!inRange(o, n["Min_x"].asFloat(), n["Min_y"].asFloat(), n["Max_x"].asFloat(), n["Max_y"].asFloat()))
                continue;
            const double w = n["W"].asFloat();
            const double kat = n["Kat"].asFloat() / 10;
            const double theta = kat * std::numbers::pi / 180;
            // Worked example: Kat 900 is 90 degrees, and W 1.7 gives a shift of 1. X stays, Y
            // drops by 1 and the angle is written as 270. ImportTextFile computes 360 - 270 = 90
            // and adds the 1 back to Y.
            const double shift = (w + 0.3) / 2;
            const double x = n["X"].asFloat() - std::cos(theta) * shift;
            const double y = n["Y"].asFloat() - std::sin(theta) * shift;
            // The size always has two decimals and the angle one, independent of the coordinate
            // precision. The quotes are taken off again by ReadTextFile.
            texts += Fixed(x, d) + " " + Fixed(y, d) + " " + Fixed(w, 2) + "  " + Fixed(360 - kat, 1) + "  \"" +
                     n["Napis"].asString() + "\"" + kEol;
        }
        files.Texts = cp1250(texts);
    }
    // The vertex buffer belongs to the shared table object, so it is emptied here to leave no
    // half-used object loaded for other code.
    t.VertexCount = 0;
    files.Main = cp1250(out);
    return files;
}

// Writes one line per vertex with number, X, Y and height, and a flag that separates one object
// from the next. An unknown layer has no objects and so gives an empty string.
std::string InRoadsFileBytes(Ttabele& t, std::int32_t nr, const EwmapaWriteOptions& o) {
    if (!t.HasMapTables()) return {};
    const int d = t.Options.XYDecimals, hd = t.Options.HDecimals;
    const auto points = readPoints(t);
    std::string out;
    const std::vector<ObjectItem> items = layerObjects(t, nr);
    kavro::ui::ProgressScope gauge(gaugeMaximum(items.size()));
    for (const ObjectItem& it : items) {
        if (stopped(o)) break;
        gauge.step();
        if (!inRange(o, it.MinX, it.MinY, it.MaxX, it.MaxY)) continue;
        // Other type letters, and an empty Typ stored as the zero character, are not exported.
        if (std::string_view("dzbuol").find(it.Typ) == std::string_view::npos || it.Typ == 0) continue;
        if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
        auto line = [&](const VertexEntry& v) {
            const auto p = points.find(v.PointId);
            // A vertex whose point is gone or has no height is written with height 0, so the line
            // keeps its number of fields.
            const double h = p != points.end() && p->second.H < NoValue ? p->second.H : 0;
            return (p != points.end() ? p->second.Number : std::string()) + " " + Fixed(v.X, d) + " " + Fixed(v.Y, d) +
                   " " + Fixed(h, hd);
        };
        // The flag is 1 on the object's first vertex and 0 on the others.
        for (int k = 0; k < t.VertexCount; ++k)
            out += line(t.Vertices[static_cast<std::size_t>(k)]) + (k == 0 ? " 1" : " 0") + kEol;
        // Closed types repeat the first vertex without a flag: a triangle gives lines ending in 1,
        // 0, 0 and then the first point once more.
        if (it.Typ == 'z' || it.Typ == 'd' || it.Typ == 'u') out += line(t.Vertices[0]) + kEol;
    }
    t.VertexCount = 0;
    return cp1250(out);
}

// Builds and writes the rows in turn. The first failing write ends the export with Error set.
// Written then still lists the files finished before it, and Done stays as ExportResult starts it.
ExportResult ExportFiles(Ttabele& t, const std::vector<ExportRow>& rows, const std::string& folder,
                         const EwmapaWriteOptions& o, bool inRoads) {
    ExportResult result;
    // A path enters Written only after its write has succeeded. False tells the caller to return
    // at once, with Error already filled in.
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (std::filesystem::path(folder) / name).string();
        try {
            kavro::fs::writeFileAtomic(path, bytes);
        } catch (const kavro::fs::FsError& e) {
            result.Error = "Błąd pliku " + path + ": " + e.what();
            return false;
        }
        result.Written.push_back(path);
        return true;
    };
    try {
        for (const ExportRow& row : rows) {
            if (stopped(o)) break;
            // Point rows have no counterpart in the InRoads form and are passed over there.
            if (row.Points) {
                if (!inRoads && !write(row.Target, PointFileBytes(t, o))) return result;
                continue;
            }
            const std::optional<LayerInfo> l = layerBy(t, [&](Table& opis) { return opis["Nazwa"].asString() == row.Layer; });
            // A layer name that is not in Opis is skipped without ending the export.
            if (!l) continue;
            if (inRoads) {
                if (!write(row.Target, InRoadsFileBytes(t, l->Nr, o))) return result;
                continue;
            }
            const LayerFiles f = LayerFileBytes(t, l->Nr, o);
            if (!write(row.Target, f.Main)) return result;
            // Parcel layers have no separate texts file, because their labels are part of the
            // blocks in Main.
            if (!f.Parcels && !write(TextFileName(row.Target), f.Texts)) return result;
        }
        result.Done = true;
    } catch (const DbError& e) {
        result.Error = e.message();
    }
    // The builders empty the vertex buffer at their end, but an exception leaves them before that,
    // so it is repeated here.
    t.VertexCount = 0;
    return result;
}

// ---- reading ----

namespace {

// The lines of a file, without their CR LF; a NUL ends nothing.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    // The views point into the caller's bytes, so that buffer has to outlive them. Empty lines are
    // kept because parcels are separated by them, while a line end at the very end of the file
    // adds no extra line.
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view l = bytes.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        pos = next;
    }
    return lines;
}

// Numbers read one after another from a line, each after blanks.
class LineReader {
public:
    // A start beyond the line is pulled back to its end, so a line shorter than the number field
    // reads as having no numbers, where substr would otherwise throw.
    explicit LineReader(std::string_view line, std::size_t from = 0) : s_(line), pos_(std::min(from, line.size())) {}
    bool AtEnd() {
        skip();
        return pos_ >= s_.size();
    }
    // The next number; nullopt at the line's end; false in `ok` when the
    // word is no number.
    std::optional<double> Number(bool& ok) {
        skip();
        if (pos_ >= s_.size()) return std::nullopt;
        std::size_t e = pos_;
        while (e < s_.size() && s_[e] != ' ' && s_[e] != '\t') ++e;
        std::string_view w = s_.substr(pos_, e - pos_);
        // std::from_chars does not accept a leading plus sign, so it is taken off here.
        if (!w.empty() && w[0] == '+') w.remove_prefix(1);
        double v = 0;
        const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
        // The whole word has to be used up, so "12.5a" is refused. from_chars also parses "inf"
        // and "nan", and the finite test turns those away.
        if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v)) {
            // The flag is only ever set to false, so the caller has to start it as true. The
            // position stays on the bad word.
            ok = false;
            return std::nullopt;
        }
        pos_ = e;
        return v;
    }
    std::string_view Rest() const { return s_.substr(pos_); }

private:
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    std::string_view s_;
    std::size_t pos_;
};

std::string at(int line, const std::string& what) { return "wiersz " + std::to_string(line) + ": " + what; }

// Four (or `count`) numbers, missing ones 0; false on a word that is no number.
bool numbers(LineReader& r, double* out, int count) {
    for (int i = 0; i < count; ++i) {
        bool ok = true;
        const std::optional<double> v = r.Number(ok);
        // On failure the array is filled only up to the bad word, so the caller must not use it
        // after false.
        if (!ok) return false;
        // Once the line is used up, each further read returns nullopt again, so the remaining
        // places all get 0.
        out[i] = v.value_or(0);
    }
    return true;
}

}  // namespace

// Splits what follows the numbers of a point line. For "0 N N  7 1#AB", the first two words give
// Code "0 N", the characters N and 7 are dropped one after the other, and "1#AB" without its first
// two characters gives Register "AB". Text that ends early leaves the remaining fields as they
// started.
LineRemainder ParseRemainder(std::string_view rest) {
    LineRemainder out;
    std::string s = trim(rest);
    if (s.empty()) return out;
    std::string kind;
    if (const std::size_t b = s.find(' '); b != std::string::npos) {
        kind = trim(s.substr(0, b + 1));
        s = s.substr(b + 1);
        if (s.empty()) return out;
    }
    // Code is set only when a second word is followed by more text. It is joined with one blank so
    // that it can be compared with a table Value such as "0 N".
    if (const std::size_t b = s.find(' '); b != std::string::npos) {
        out.Code = kind + " " + trim(s.substr(0, b + 1));
        s = s.substr(b + 1);
        if (s.empty()) return out;
    }
    // Each pass removes one character, not one word, after skipping blanks.
    for (int i = 0; i < 2; ++i) {
        s = trim(s);
        if (s.empty()) return out;
        s.erase(0, 1);
        if (s.empty()) return out;
    }
    s = trim(s);
    // The "_" of an empty reference is too short for the cut and gives an empty Register.
    out.Register = s.size() > 2 ? utf8(s.substr(2)) : std::string();
    return out;
}

// Stops at the first bad number but keeps the records read so far, so a result can hold both
// records and an Error. Blank lines are skipped yet still counted, which keeps the reported line
// numbers true to the file.
ReadResult<PointLine> ReadPointFile(std::string_view bytes) {
    ReadResult<PointLine> out;
    const auto lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (trim(l).empty()) continue;
        PointLine p;
        p.Line = static_cast<int>(i + 1);
        // The cut is made in file bytes, before conversion to UTF-8. Numbers are read from byte 20
        // on, so digits in the number field are never taken for a coordinate.
        p.Number = utf8(trim(l.substr(0, std::min<std::size_t>(20, l.size()))));
        LineReader r(l, 20);
        double v[4];
        if (!numbers(r, v, 4)) {
            out.Error = at(p.Line, "niepoprawna liczba");
            break;
        }
        p.X = v[0], p.Y = v[1], p.LabelX = v[2], p.LabelY = v[3];
        p.Rest = ParseRemainder(r.Rest());
        out.Records.push_back(std::move(p));
    }
    return out;
}

// Reads blocks of a number line, a label line, a count line and the vertex lines. Unlike the other
// readers it does not stop at a bad line: the object is dropped with a reason, and reading resumes
// after its empty line. The index i is shared with drop, which moves it on.
ReadResult<Parcel> ReadParcelFile(std::string_view bytes, bool register4) {
    ReadResult<Parcel> out;
    const auto lines = splitLines(bytes);
    std::size_t i = 0;
    auto drop = [&](int line, const std::string& why) {
        ++out.Dropped;
        out.DroppedWhat.push_back(at(line, why));
        // On to the empty line that ends the object.
        while (i < lines.size() && !lines[i].empty()) ++i;
    };
    // Only a line of zero length separates objects. A line of 20 blanks is the number line of an
    // object without a number, as NumberColumn writes it, so trimming before the test would lose
    // that object.
    for (;;) {
        while (i < lines.size() && lines[i].empty()) ++i;
        if (i >= lines.size()) break;
        Parcel p;
        p.Line = static_cast<int>(i + 1);
        p.Number = utf8(trim(lines[i++]));
        if (i >= lines.size()) {
            drop(p.Line, "obiekt niepełny");
            break;
        }
        {
            LineReader r(lines[i]);
            double v[4] = {0, 0, 0, 0};
            if (!numbers(r, v, register4 ? 4 : 2)) {
                // After the increment, i equals the 1-based number of the line just read, and so
                // it can go straight into the message. The same holds for countLine and for broken
                // vertices.
                ++i;
                drop(static_cast<int>(i), "niepoprawne współrzędne etykiety");
                continue;
            }
            p.LabelX = v[0], p.LabelY = v[1];
            if (register4) {
                const std::string rest(r.Rest());
                // "N  7 1#AB" gives "AB". A "_" has no '#' and leaves the reference empty.
                const std::size_t hash = rest.find('#');
                if (hash != std::string::npos) p.Register = utf8(trim(rest.substr(hash + 1)));
            }
            ++i;
        }
        if (i >= lines.size()) {
            drop(p.Line, "obiekt niepełny");
            break;
        }
        const std::string countText = trim(lines[i]);
        const int countLine = static_cast<int>(++i);
        long long n = 0;
        const auto cr = std::from_chars(countText.data(), countText.data() + countText.size(), n);
        // The line must hold one whole integer and nothing else, so "4 x" and "4.0" are refused.
        if (countText.empty() || cr.ec != std::errc() || cr.ptr != countText.data() + countText.size()) {
            drop(countLine, "liczba punktów \"" + utf8(countText) + "\" nie jest liczbą całkowitą");
            continue;
        }
        // n - 1 vertices and the closing one; a polygon needs three.
        if (n - 1 < 3 || n - 1 > Ttabele::MaxVertices) {
            // A triangle has n = 4 and just passes, and the upper limit is what the shared vertex
            // buffer holds. This check has to come before n is converted to an unsigned type
            // below.
            drop(countLine, "liczba punktów " + countText + " poza zakresem 4 .. " + std::to_string(Ttabele::MaxVertices + 1));
            continue;
        }
        // Too few lines remain for the announced count, so there is no next object to look for.
        // The index goes to the end and the object is counted as dropped here without a search for
        // its empty line.
        if (i + static_cast<std::size_t>(n) > lines.size()) {
            i = lines.size();
            ++out.Dropped;
            out.DroppedWhat.push_back(at(countLine, "obiekt niepełny"));
            break;
        }
        // A continue inside the inner loop would only reach the next vertex, so the flag carries
        // the failure out to the loop over objects.
        bool broken = false;
        for (long long k = 0; k < n - 1; ++k) {
            const std::string_view l = lines[i++];
            ParcelVertex v;
            // 22 bytes cover the 20-column number and the two blanks the writer puts after it.
            // Blanks inside are removed as well, so "12 a" is read as "12a".
            std::string number(l.substr(0, std::min<std::size_t>(22, l.size())));
            number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
            number.erase(std::remove(number.begin(), number.end(), '\t'), number.end());
            v.Number = utf8(number);
            LineReader r(l, 22);
            bool ok = true;
            // A missing X or Y is no error here: the field keeps the value ParcelVertex starts
            // with, and ImportParcelFile decides by comparing with NoValue. Only a word that is no
            // number breaks the object.
            if (const auto x = r.Number(ok)) {
                v.X = *x;
                if (const auto y = r.Number(ok)) {
                    v.Y = *y;
                    // The vertex's label position is read only to get past it to the code and
                    // reference, and is not kept.
                    double lab[2];
                    if (ok && !r.AtEnd()) {
                        ok = numbers(r, lab, 2);
                        v.Rest = ParseRemainder(r.Rest());
                    }
                }
            }
            if (!ok) {
                broken = true;
                drop(static_cast<int>(i), "niepoprawne współrzędne punktu");
                break;
            }
            p.Vertices.push_back(std::move(v));
        }
        if (broken) continue;
        // The closing line is skipped unread, as it repeats the first vertex. The count check
        // above has made sure it is there.
        ++i;  // the closing vertex
        out.Records.push_back(std::move(p));
    }
    return out;
}

// Each line needs five numbers. The last is checked and then left out of the record. As with
// points, a bad line ends the reading and the earlier records stay.
ReadResult<VectorLine> ReadVectorFile(std::string_view bytes) {
    ReadResult<VectorLine> out;
    const auto lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trim(lines[i]).empty()) continue;
        LineReader r(lines[i]);
        double v[5];
        bool ok = true;
        for (double& x : v) {
            const auto n = r.Number(ok);
            // An empty result means either the line's end or a bad word, and both are errors here,
            // whereas numbers() fills missing values with 0.
            if (!n) {
                ok = false;
                break;
            }
            x = *n;
        }
        if (!ok) {
            out.Error = at(static_cast<int>(i + 1), "niepoprawna liczba");
            break;
        }
        out.Records.push_back({v[0], v[1], v[2], v[3]});
    }
    return out;
}

ReadResult<TextLine> ReadTextFile(std::string_view bytes) {
    ReadResult<TextLine> out;
    const auto lines = splitLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trim(lines[i]).empty()) continue;
        LineReader r(lines[i]);
        double v[4];
        bool ok = true;
        for (double& x : v) {
            const auto n = r.Number(ok);
            if (!n) {
                ok = false;
                break;
            }
            x = *n;
        }
        // A negative size is refused with the same message as a word that is no number.
        if (!ok || !(v[2] >= 0)) {
            out.Error = at(static_cast<int>(i + 1), "niepoprawna liczba");
            break;
        }
        // The text is all that follows the fourth number. Quotes are stripped from both ends,
        // however many there are, while those inside the text stay.
        std::string text = trim(r.Rest());
        while (!text.empty() && text.front() == '"') text.erase(0, 1);
        while (!text.empty() && text.back() == '"') text.pop_back();
        out.Records.push_back({v[0], v[1], v[2], v[3], utf8(text)});
    }
    return out;
}

// Goes through the table in the opposite direction to CodePart: the file's Value leads to the Code
// and from there to its id. If several codes share a Value, the first entry is taken. -1 means no
// code, whether the table is off, the text is empty or nothing matches.
std::int32_t CodeOfEwmapaCode(Ttabele& t, const std::string& code, const ImportOptions& o) {
    if (!o.UseCodeTable || code.empty()) return -1;
    const std::string key = upperAscii(trim(code));
    for (const EwmapaCodeEntry& e : o.Codes)
        if (!e.Code.empty() && upperAscii(trim(e.Value)) == key) return t.FindCodeId(e.Code);
    return -1;
}

// Takes a number such as "15/Ps32" apart: Label is "15", "Ps" is looked up in the table for
// Uzytek, 3 becomes "III" and 2 becomes 'b', so Klasa is "IIIb". Without a slash the whole number
// is the label.
LandUse SplitLandUse(const std::string& number, const std::vector<LandUseRecoding>& table) {
    LandUse u;
    const std::size_t slash = number.find('/');
    if (slash == std::string::npos) {
        u.Label = number;
        return u;
    }
    u.Label = number.substr(0, slash);
    const std::string after = number.substr(slash + 1);
    // Fewer than two bytes after the slash cannot hold a key, so only the label is returned.
    if (after.size() < 2) return u;
    const std::string key = after.substr(0, 2);
    for (const LandUseRecoding& r : table)
        if (r.From == key) {
            u.Uzytek = r.To;
            break;
        }
    static const char* roman[] = {"I", "II", "III", "IV", "V", "VI"};
    // The class is read even when the table does not know the key, leaving Uzytek empty and Klasa
    // set. The letter from the fourth character is optional: "Ps3" gives "III".
    if (after.size() >= 3 && after[2] >= '1' && after[2] <= '6') {
        u.Klasa = roman[after[2] - '1'];
        if (after.size() >= 4 && after[3] >= '1' && after[3] <= '3') u.Klasa += static_cast<char>('a' + (after[3] - '1'));
    }
    return u;
}

namespace {

// Turns a read failure into a message in the result and an empty optional, so the importers return
// before they touch any table.
std::optional<std::string> readAll(const std::string& file, ImportResult& r) {
    std::optional<std::string> text;
    try {
        text = kavro::fs::readFile(file);
    } catch (const kavro::fs::FsError&) {
        text.reset();
    }
    if (!text) r.Error = "Błąd pliku " + file;
    return text;
}

// Numbered points of the table by number; new ones are added as stored.
struct PointIndex {
    struct Entry {
        std::int32_t Id;
        double X, Y;
    };
    // The importers add each point they store, so a number met again later in the same file finds
    // that point and does not create a second one.
    std::unordered_map<std::string, Entry> ByNumber;
    explicit PointIndex(Ttabele& t) {
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            // Helper points are left out so that a number from a file can never be tied to one of
            // them.
            if (p["pomoc"].asInteger() == kavro::store::HelperPointMark) continue;
            // If the table holds a number twice, the first row is the one used.
            ByNumber.emplace(p["Numer"].asString(),
                             Entry{static_cast<std::int32_t>(p["Id_p"].asInteger()), p["X"].asFloat(), p["Y"].asFloat()});
        }
    }
};

kavro::edits::ImportedPoint newPoint(const std::string& number, double x, double y, std::int32_t code) {
    kavro::edits::ImportedPoint p;
    p.Number = number;
    p.Snum = number;
    p.X = x;
    p.Y = y;
    p.Code = code;
    return p;
}

// A new point with its register reference in operat, where the table has it.
std::int32_t storePoint(Ttabele& t, kavro::edits::ImportBatch& batch, const kavro::edits::ImportedPoint& p,
                        const std::string& reg, bool pointsHaveRegister) {
    // The point is stored first because its id is needed to fill the operat cell.
    const std::int32_t id = batch.StorePoint(p);
    if (pointsHaveRegister && !reg.empty()) {
        const kavro::edits::PointCell cell{"operat", Value(reg)};
        kavro::edits::SetPointCells(t, id, std::span(&cell, 1));
    }
    return id;
}

bool pointTableHas(Ttabele& t, const char* field) { return t.Points.openAnother(OpenMode::ReadOnly).hasField(field); }

// Adds the column only when it is missing, so importing into the same layer again is harmless.
// Failure is thrown as DbError, which the importer's catch turns into its Error text.
void addDataSetColumn(Ttabele& t, std::int32_t nr, const char* name, std::int32_t size) {
    const std::string path = kavro::datasets::DataSetPath(t, nr);
    {
        // The read handle lives only inside this block, so it is closed before the file is altered
        // below.
        Table s = Table::open(path, OpenMode::ReadOnly);
        if (s.hasField(name)) return;
    }
    if (!::AddDataSetField(t, nr, name, 1, size))
        throw DbError(DbError::Kind::Conversion, std::string("Nie można dodać pola ") + name);
}

}  // namespace

// Adds the points whose numbers the table does not have yet. A known number keeps its stored
// coordinates and code, and only a label may be added to it. After a bad line, the points read
// before it are still committed, while Read is false and Error names the line.
ImportResult ImportPointFile(Ttabele& t, const std::string& file, const ImportOptions& o) {
    ImportResult result;
    const std::optional<std::string> bytes = readAll(file, result);
    if (!bytes) return result;
    const ReadResult<PointLine> lines = ReadPointFile(*bytes);
    try {
        const bool reg = pointTableHas(t, "operat");
        PointIndex points(t);
        kavro::edits::ImportBatch batch(t);
        for (const PointLine& l : lines.Records) {
            auto found = points.ByNumber.find(l.Number);
            if (found == points.ByNumber.end()) {
                const std::int32_t id = storePoint(t, batch, newPoint(l.Number, l.X, l.Y, CodeOfEwmapaCode(t, l.Rest.Code, o)),
                                                   l.Rest.Register, reg);
                found = points.ByNumber.emplace(l.Number, PointIndex::Entry{id, l.X, l.Y}).first;
                ++result.Points;
            }
            // A zero in either coordinate means no label, matching the 0 0 that PointFileBytes
            // writes for a point without one.
            if (l.LabelX != 0 && l.LabelY != 0 && l.LabelX < NoValue && l.LabelY < NoValue && t.HasMapTables()) {
                kavro::edits::InsertText(t, l.Number, o.TextFont, l.LabelX, l.LabelY, o.TextSize, 0, 1, found->second.Id, 'p',
                                         true, "n");
                ++result.Texts;
            }
        }
        batch.Commit();
        result.Read = lines.Error.empty();
        if (!lines.Error.empty()) result.Error = "Błąd pliku " + file + ", " + lines.Error;
    } catch (const DbError& e) {
        // The counters are cleared, so that a failed import does not report points or texts as
        // added.
        result = {};
        result.Error = e.message();
    }
    return result;
}

// Turns each parcel into an object with its vertices, a data set row and two texts. Vertices are
// tied to existing points by number, numbers not yet known become new points, and vertices without
// a number get helper points.
ImportResult ImportParcelFile(Ttabele& t, const std::string& file, std::int32_t nr, const ImportOptions& o) {
    ImportResult result;
    const std::optional<LayerInfo> layer = layerByNr(t, nr);
    if (!layer || !t.HasMapTables()) {
        result.Error = "Warstwa " + std::to_string(nr) + " nie istnieje.";
        return result;
    }
    const std::optional<std::string> bytes = readAll(file, result);
    if (!bytes) return result;
    const ReadResult<Parcel> parcels = ReadParcelFile(*bytes, o.Register);
    result.Dropped = parcels.Dropped;
    result.DroppedWhat = parcels.DroppedWhat;
    // Any kind other than "u" or "d" is stored as a 'z' object.
    const char letter = layer->Kind == "u" ? 'u' : layer->Kind == "d" ? 'd' : 'z';
    // A layer marked as having a set whose file is gone writes no rows.
    std::error_code ec;
    const bool objectSet =
        layer->Zbior && !layer->TypZ && std::filesystem::exists(kavro::datasets::DataSetPath(t, nr), ec);
    const bool landUse = letter == 'u';
    try {
        // The columns have to exist before WriteDataSetRow names them, so they are added ahead of
        // the batch.
        if (objectSet) {
            if (landUse) {
                addDataSetColumn(t, nr, "uzytek", 10);
                addDataSetColumn(t, nr, "klasa", 10);
            }
            // The operat column is added only if at least one parcel carries a reference, so the
            // set is not widened for nothing.
            if (std::any_of(parcels.Records.begin(), parcels.Records.end(), [](const Parcel& p) { return !p.Register.empty(); }))
                addDataSetColumn(t, nr, "operat", 20);
        }
        const bool reg = pointTableHas(t, "operat");
        PointIndex points(t);
        kavro::edits::ImportBatch batch(t);
        std::vector<VertexEntry> vertices;
        for (const Parcel& p : parcels.Records) {
            vertices.clear();
            bool dropped = false;
            for (const ParcelVertex& v : p.Vertices) {
                const bool located = v.X < NoValue && v.Y < NoValue;
                if (v.Number.empty()) {
                    // A vertex written without a point: a helper point there.
                    if (!located) {
                        dropped = true;
                        break;
                    }
                    vertices.push_back({batch.AddVertexPoint(v.X, v.Y, NoValue, ""), v.X, v.Y, 0});
                    ++result.HelperPoints;
                    continue;
                }
                auto found = points.ByNumber.find(v.Number);
                if (found == points.ByNumber.end()) {
                    if (!located) {
                        dropped = true;
                        break;
                    }
                    kavro::edits::ImportedPoint np = newPoint(v.Number, v.X, v.Y, CodeOfEwmapaCode(t, v.Rest.Code, o));
                    np.CodeToLayer = true;
                    const std::int32_t id = storePoint(t, batch, np, v.Rest.Register, reg);
                    found = points.ByNumber.emplace(v.Number, PointIndex::Entry{id, v.X, v.Y}).first;
                    ++result.Points;
                }
                // The stored point's coordinates go into the object, not those in the file, so an
                // object built on an existing point meets it exactly even if the file differs
                // slightly.
                vertices.push_back({found->second.Id, found->second.X, found->second.Y, 0});
            }
            if (dropped) {
                ++result.Dropped;
                result.DroppedWhat.push_back(at(p.Line, "obiekt " + p.Number + ": punkt bez współrzędnych"));
                continue;
            }
            // StoreObject reports the area through the pointer, and it is used for the cell named
            // by AreaField.
            double area = 0;
            const std::int32_t id = batch.StoreObject(letter, nr, vertices, &area);
            ++result.Objects;
            if (o.Step) o.Step();
            // Without recoding, the full number is the label, slash included, and land use and
            // class stay empty.
            LandUse use{p.Number, "", ""};
            if (landUse && o.Recoding) use = SplitLandUse(p.Number, o.LandUse);
            if (objectSet) {
                std::vector<kavro::edits::DataSetCell> cells;
                if (!layer->NumberField.empty()) cells.push_back({layer->NumberField, Value(use.Label)});
                if (!layer->AreaField.empty()) cells.push_back({layer->AreaField, Value(area)});
                if (landUse && o.Recoding) {
                    // Empty values are left out of the cells, so a land use missing from the table
                    // is not written as an empty text.
                    if (!use.Uzytek.empty()) cells.push_back({"uzytek", Value(use.Uzytek)});
                    if (!use.Klasa.empty()) cells.push_back({"klasa", Value(use.Klasa)});
                }
                if (!p.Register.empty()) cells.push_back({"operat", Value(p.Register)});
                batch.WriteDataSetRow(nr, id, cells);
            }
            // As with points, a zero in either coordinate means no label, and then neither of the
            // two texts is inserted.
            if (p.LabelX != 0 && p.LabelY != 0) {
                kavro::edits::InsertText(t, use.Label, o.TextFont, p.LabelX, p.LabelY, o.TextSize, 0, nr, id, letter, true,
                                         "n");
                std::string second = use.Uzytek + " " + use.Klasa;
                if (use.Uzytek.empty() && use.Klasa.empty()) second = " ";
                // The second text holds land use and class and belongs to no object, its owner id
                // being 0. It is offset in X by the text size at map scale: size 2 at scale 500
                // gives 2 * 500 / 1000 = 1.
                kavro::edits::InsertText(t, second, o.TextFont, p.LabelX - o.TextSize * t.MapScale / 1000, p.LabelY,
                                         o.TextSize, 0, nr, 0, 0, true, "n");
                result.Texts += 2;
            }
        }
        batch.Commit();
        result.Read = true;
    } catch (const DbError& e) {
        t.VertexCount = 0;
        // The dropped objects were found while reading the file and still hold after a database
        // error, so they are carried over the reset that clears the other counters.
        const int dropped = result.Dropped;
        auto what = result.DroppedWhat;
        result = {};
        result.Dropped = dropped;
        result.DroppedWhat = std::move(what);
        result.Error = e.message();
    }
    return result;
}

// On an ordinary layer each line becomes an 'o' object with two vertices. On a "d" or "u" layer it
// becomes a segment between two points instead. Lines before a bad one are still imported, with
// Read false and Error set.
ImportResult ImportVectorFile(Ttabele& t, const std::string& file, std::int32_t nr, const ImportOptions& o) {
    ImportResult result;
    const std::optional<LayerInfo> layer = layerByNr(t, nr);
    if (!layer || !t.HasMapTables()) {
        result.Error = "Warstwa " + std::to_string(nr) + " nie istnieje.";
        return result;
    }
    const std::optional<std::string> bytes = readAll(file, result);
    if (!bytes) return result;
    const ReadResult<VectorLine> lines = ReadVectorFile(*bytes);
    const char target = layer->Kind == "d" ? 'd' : layer->Kind == "u" ? 'u' : 'o';
    try {
        kavro::edits::ImportBatch batch(t);
        // With XYDecimals 2 this passes 0.01, one unit of the last decimal place kept.
        VertexPoints vp(t, batch, std::pow(10.0, -t.Options.XYDecimals));
        std::size_t count = 0;
        for (const VectorLine& l : lines.Records) {
            if (++count % 10 == 0 && o.Step) o.Step();
            double x1 = l.X1, y1 = l.Y1, x2 = l.X2, y2 = l.Y2;
            bool created = false;
            const std::int32_t a = vp.PointAt(x1, y1, NoValue, created);
            // The flag adds 0 or 1, so only points newly made for this file are counted.
            result.HelperPoints += created;
            const std::int32_t b = vp.PointAt(x2, y2, NoValue, created);
            result.HelperPoints += created;
            // Both ends can come out as the same point, and a line from a point to itself is not
            // stored.
            if (a == b) continue;  // a line of no length
            if (target == 'o') {
                const VertexEntry v[2] = {{a, x1, y1, 0}, {b, x2, y2, 0}};
                batch.StoreObject('o', nr, v);
                ++result.Objects;
            } else {
                // FindOrAddSegment works on the tables directly and not through the batch, so
                // points a and b still waiting in the batch are written first.
                batch.Flush();
                if (kavro::edits::FindOrAddSegment(t, a, b, target) > 0) ++result.Segments;
            }
        }
        batch.Commit();
        result.Read = lines.Error.empty();
        if (!lines.Error.empty()) result.Error = "Błąd pliku " + file + ", " + lines.Error;
    } catch (const DbError& e) {
        t.VertexCount = 0;
        result = {};
        result.Error = e.message();
    }
    return result;
}

// Inserts each text with its anchor moved forward along the text by (W + 0.3) / 2, undoing the
// shift LayerFileBytes applies on writing.
ImportResult ImportTextFile(Ttabele& t, const std::string& file, std::int32_t nr, const ImportOptions& o) {
    ImportResult result;
    if (!layerByNr(t, nr) || !t.HasMapTables()) {
        result.Error = "Warstwa " + std::to_string(nr) + " nie istnieje.";
        return result;
    }
    const std::optional<std::string> bytes = readAll(file, result);
    if (!bytes) return result;
    const ReadResult<TextLine> lines = ReadTextFile(*bytes);
    try {
        kavro::edits::ImportBatch batch(t);
        for (const TextLine& l : lines.Records) {
            double a = l.A;
            // One full turn is taken off, so 400 is read as 40 and theta becomes 320.
            if (a > 360) a -= 360;
            const double theta = 360 - a;
            const double r = theta * std::numbers::pi / 180;
            const double shift = (l.W + 0.3) / 2;
            // The angle is stored in tenths of a degree: A = 270 gives theta 90 and 900 tenths.
            // The clamp keeps an absurd angle in the file within the range of a 32-bit integer.
            const auto tenths = static_cast<std::int32_t>(std::lround(std::clamp(theta * 10, -1e9, 1e9)));
            // The owner id is 0, so readLabels will not take these texts for the label of an
            // object.
            kavro::edits::InsertText(t, l.Text, o.TextFont, l.X + std::cos(r) * shift, l.Y + std::sin(r) * shift, l.W, tenths,
                                     nr, 0, 'z', false, "n");
            ++result.Texts;
            if (o.Step) o.Step();
        }
        batch.Commit();
        result.Read = lines.Error.empty();
        if (!lines.Error.empty()) result.Error = "Błąd pliku " + file + ", " + lines.Error;
    } catch (const DbError& e) {
        result = {};
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::ewmapa
