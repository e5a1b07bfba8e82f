// The handheld exchange file out and in.
#include "exchange/handheld/handheld.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "core/edits/importedits.h"
#include "core/edits/layeredits.h"
#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "map/fonts/vectorfont.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::handheld {

using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::TableDef;
using kavro::db::Value;
using kavro::store::NoValue;

namespace {

constexpr const char* kEol = "\r\n";
constexpr double kDegrees = 57.29577951308232;

// Gives nullptr outside 0 to 6, which ObjectLineWidth turns into an empty field. The short forms
// "0.5", "0.7" and "1.0" belong to object records; layer lines use the two-decimal table in
// LayerLineWidth.
const char* widthText(int cls) {
    static const char* widths[] = {"0.13", "0.18", "0.25", "0.35", "0.5", "0.7", "1.0"};
    return cls >= 0 && cls < 7 ? widths[cls] : nullptr;
}

// ";" and '"' cannot be read back inside a field: "," and "'" in their place.
std::string field(std::string s, int& replaced) {
    bool any = false;
    for (char& c : s) {
        if (c == ';') c = ',', any = true;
        else if (c == '"') c = '\'', any = true;
    }
    // Counts changed fields, not characters: "a;b;c" becomes "a,b,c" and adds 1.
    replaced += any;
    return s;
}

// Strips spaces only; tabs stay.
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Rounds in two steps, first to 15 significant digits and then to the wanted decimals, so that
// noise in the last bits cannot tip the result. With 0 decimals 1.4999999999999998 first becomes
// 1.5 and is written "2"; direct formatting would give "1".
std::string FormatHandheldNumber(double v, int decimals) {
    // Written as a negated comparison so that NaN, too, gives an empty field, as do values above
    // 1e15.
    if (!(v <= 1e15)) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    const double rounded = std::strtod(buf, nullptr);
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 12), rounded);
    return buf;
}

// The lowest byte of the number is red and is written first: 255 gives "FF0000". A value of -1
// would come out as "FFFFFF", so callers for objects and texts test for "no colour" before
// calling.
std::string ColorToHexRgb(std::int64_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", static_cast<unsigned>(c & 0xFF), static_cast<unsigned>((c >> 8) & 0xFF),
                  static_cast<unsigned>((c >> 16) & 0xFF));
    return buf;
}

// The inverse of ColorToHexRgb: "00FF00" gives 256 * 255 = 65280. An empty field is -1, no colour;
// a pair that is absent or does not start with a hex digit counts as 0, so "FF" alone is 255.
std::int32_t ParseHexColor(std::string_view t) {
    if (t.empty()) return -1;
    auto byte = [&](std::size_t at) {
        if (at >= t.size()) return 0;
        unsigned v = 0;
        const std::string_view part = t.substr(at, 2);
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v, 16);
        return r.ec == std::errc() ? static_cast<int>(v) : 0;
    };
    return byte(0) + 256 * byte(2) + 65536 * byte(4);
}

// The low byte holds the style and the next byte the width class. 257 is 0x0101: style 1 gives "0"
// here, and class 1 gives "0.18" in LayerLineWidth.
std::string LayerLineStyle(std::int32_t typLini) {
    const unsigned low = static_cast<std::uint16_t>(typLini) & 0xFF;
    return low >= 1 && low <= 3 ? "0" : "1";
}

// The class is masked to a byte and so is never negative; from 7 upwards the width is written as
// "0.00".
std::string LayerLineWidth(std::int32_t typLini) {
    const int cls = (static_cast<std::uint16_t>(typLini) >> 8) & 0xFF;
    static const char* widths[] = {"0.13", "0.18", "0.25", "0.35", "0.50", "0.70", "1.00"};
    return cls < 7 ? widths[cls] : "0.00";
}

// Zero means the object has no style of its own and leaves the field empty. Only the low 16 bits
// count, taken as signed: a negative value gives "0", and a positive one gives "1" when its low
// byte is 4 or more.
std::string ObjectLineStyle(std::int32_t typL) {
    const auto v = static_cast<std::int16_t>(typL);
    if (v == 0) return {};
    return v > 0 && (v & 0xFF) >= 4 ? "1" : "0";
}

// The class is the signed 16-bit value divided by 256, rounding towards zero: 512 is class 2,
// "0.25", and 1 is class 0, "0.13". Zero and classes without a width leave the field empty.
std::string ObjectLineWidth(std::int32_t typL) {
    const auto v = static_cast<std::int16_t>(typL);
    if (v == 0) return {};
    const char* w = widthText(v / 256);
    return w ? w : "";
}

// Turns tenths of a degree into radians, adding one full turn to a negative angle: -900 becomes
// 2700, that is 270 degrees, written "4.71238898".
std::string AngleField(std::int32_t kat) {
    if (kat < 0) kat += 3600;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8f", kat / 10.0 / kDegrees);
    return buf;
}

// The way back from AngleField: 1.57079633 radians is about 900.000002 tenths and gives 900.
// Negative angles stay negative, and just one turn is taken off a value above 3600, so 3600 itself
// stays.
std::int32_t KatOfAngle(double radians) {
    if (radians == 0 || !std::isfinite(radians)) return 0;
    double v = radians * kDegrees * 10;
    if (v > 3600) v -= 3600;
    // Keeps the cast at the end within 32 bits whatever number the file held.
    v = std::clamp(v, -2e9, 2e9);
    // nearbyint follows the current rounding mode, so the mode is set to nearest for this one call
    // and then put back for the caller. Halves go to the even number: 12.5 gives 12.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return static_cast<std::int32_t>(r);
}

// zone2000 is a position in the meridian table, so 2 gives "2000/21", while zone1965 is written as
// it is. A zone2000 outside 0 to 4 leaves the part after the slash empty.
std::string ProjectionName(int kind, int zone1965, int zone2000) {
    static const char* meridians[] = {"15", "18", "21", "24", "27"};
    switch (kind) {
        case 0: return "none";
        case 1: return "1965/" + std::to_string(zone1965);
        case 2: return "współczynnik";
        case 3: return zone2000 >= 0 && zone2000 < 5 ? std::string("2000/") + meridians[zone2000] : "2000/";
        case 4: return "1992";
        default: return {};
    }
}

// Works in passes: find the layers, collect the points that objects and layers need into a scratch
// table, build the record lines, and only then write the text, because the header carries the
// counts. Overwrites the vertices loaded in t and leaves VertexCount at 0.
ExportResult HandheldFileBytes(Ttabele& t, const ExportRequest& req) {
    ExportResult result;
    // Checked before any table is opened, so a refusal costs nothing and returns only the error.
    if (req.Layers.size() > MaxLayers) {
        result.Error = "Plik Pocket Kavro mieści najwyżej " + std::to_string(MaxLayers) + " warstw; zaznaczono " +
                       std::to_string(req.Layers.size()) + ".";
        return result;
    }
    try {
        const int d = t.Options.XYDecimals, hd = t.Options.HDecimals;
        struct Layer {
            std::int32_t Nr;
            std::string Name;
            std::string Kind;
            bool Visible, Selectable, Editable;
            std::int64_t Colour, TypLini;
        };
        std::vector<Layer> layers;
        std::map<std::int32_t, std::int32_t> indexOf;  // Nr -> index
        if (t.HasMapTables()) {
            Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
            for (const std::string& name : req.Layers)
                for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                    if (opis["Nazwa"].asString() == name) {
                        const auto nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
                        // Layers keep the order of the request, and the position in this list is
                        // the index used throughout the file. A name that is not found takes no
                        // position, so the indexes have no gaps.
                        layers.push_back({nr, name, opis["Typ_w"].asString(), opis["Widoczna"].asBool(),
                                          opis["Wybieralna"].asBool(), opis["Edytowalna"].asBool(),
                                          opis["Kolor"].asInteger(), opis["Typ_lini"].asInteger()});
                        indexOf.emplace(nr, static_cast<std::int32_t>(layers.size() - 1));
                        break;
                    }
        }
        // A point on a layer that is not exported, yet used by an exported object, is put on index
        // 0.
        auto index = [&](std::int64_t nr) {
            const auto it = indexOf.find(static_cast<std::int32_t>(nr));
            return it == indexOf.end() ? 0 : it->second;
        };
        // The scratch table of the points written.
        TableDef def;
        // The primary index on id_p lets collect see that a point is already there, so a point
        // shared by several objects is written once.
        def.fields = {{"id_p", FieldType::Int32}, {"x", FieldType::Float}, {"y", FieldType::Float}, {"h", FieldType::Float},
                      {"warstwa", FieldType::Int32}, {"kod", FieldType::Text, 10}, {"numer", FieldType::Text, 30}};
        def.indexes = {kavro::db::primaryIndex("id_p", "id_p")};
        Table tmp = Table::createInMemory(def);
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        p.setIndex("");
        auto collect = [&](std::int32_t id) {
            // The order of the tests matters: the last one leaves p standing on the found record,
            // which the lines below read. A missing point is passed over here; objects that use it
            // are dropped when the records are built.
            if (id <= 0 || tmp.findKey({Value(id)}) || !p.findKey({Value(id)})) return;
            tmp.append();
            tmp.field("id_p").setInteger(id);
            tmp.field("numer").setString(p["Numer"].asString());
            tmp.field("kod").setString(kavro::text::leftChars(t.GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger())), 10));
            tmp.field("warstwa").setInteger(index(p["Warstwa"].asInteger()));
            // NoValue keeps a missing coordinate apart from a real 0.
            tmp.field("x").setFloat(p["X"].isNull() ? NoValue : p["X"].asFloat());
            tmp.field("y").setFloat(p["Y"].isNull() ? NoValue : p["Y"].asFloat());
            tmp.field("h").setFloat(p["H"].isNull() ? NoValue : p["H"].asFloat());
            tmp.post();
        };
        // Moves p as a side effect, so it must not be called inside a loop that walks p.
        auto exists = [&](std::int32_t id) { return id > 0 && p.findKey({Value(id)}); };

        // A copy of the object fields both passes need, so that the object table is read once per
        // layer and no cursor stays open while LoadObject runs.
        struct Item {
            std::int32_t IdO, Id;
            char Typ;
            std::int64_t Kolor, TypL;
            double MinX, MaxX;
        };
        auto objectsOf = [&](std::int32_t nr) {
            std::vector<Item> items;
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            o.setIndex("");
            for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                // Rows with a non-empty "wyb" are left out. Fields are tested with hasField first
                // because not every table has them.
                if (o["Warstwa"].asInteger() != nr || (o.hasField("wyb") && !o["wyb"].asString().empty())) continue;
                // With OnlyMarked set, a table without "ozn" gives no objects at all.
                if (req.OnlyMarked && !(o.hasField("ozn") && o["ozn"].asBool())) continue;
                const std::string typ = o["Typ"].asString();
                // Absent fields get neutral values: -1 for the colour and 0 for the line type both
                // end up as empty fields in the record.
                items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()), static_cast<std::int32_t>(o["Id"].asInteger()),
                                 typ.empty() ? '\0' : typ[0], o.hasField("kolor") ? o["kolor"].asInteger() : -1,
                                 o.hasField("Typ_l") ? o["Typ_l"].asInteger() : 0, o["Min_x"].asFloat(), o["Max_x"].asFloat()});
            }
            // Fixes the order of records by type and then by object id, independent of the order
            // in the table. Types compare as characters, so 'S' comes before the small letters.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                return a.Typ != b.Typ ? a.Typ < b.Typ : a.IdO < b.IdO;
            });
            return items;
        };
        // Object types stored as a chain of vertices. Type 'e', the circle, is handled apart, and
        // other types are not exported.
        const std::string chains = "Sbdhlosuz";
        // First pass: the points of the objects; second: the layers' own.
        std::vector<std::vector<Item>> objects;
        // Filled in step with layers: objects[li] belongs to layers[li], and the record pass
        // relies on that.
        for (const Layer& l : layers) objects.push_back(objectsOf(l.Nr));
        for (const auto& items : objects)
            for (const Item& it : items) {
                // For a circle Id is the id of its centre point, and 0 means it has none.
                if (it.Typ == 'e') {
                    if (it.Id != 0) collect(it.Id);
                    continue;
                }
                if (chains.find(it.Typ) == std::string::npos || it.Typ == 0) continue;
                // LoadObject puts the chain into t.Vertices and VertexCount, replacing the one
                // before, so the points must be collected before the next object is loaded.
                if (!t.LoadObject(it.IdO, it.Id, it.Typ)) continue;
                for (int k = 0; k < t.VertexCount; ++k) collect(t.Vertices[static_cast<std::size_t>(k)].PointId);
            }
        for (const Layer& l : layers) {
            // The ids are gathered first and collected afterwards, because collect looks points up
            // through the same p and would move it away from the place this loop has reached.
            std::vector<std::int32_t> ids;
            for (p.first(); p.hasCurrent() && !p.eof(); p.next())
                if (p["Warstwa"].asInteger() == l.Nr) ids.push_back(static_cast<std::int32_t>(p["Id_p"].asInteger()));
            for (std::int32_t id : ids) collect(id);
        }

        // Object and text records.
        std::vector<std::string> records;
        for (std::size_t li = 0; li < layers.size(); ++li)
            for (const Item& it : objects[li]) {
                const std::string layer = std::to_string(li);
                // An empty colour field says the object has no colour of its own.
                const std::string colour = it.Kolor == -1 ? std::string() : ColorToHexRgb(it.Kolor);
                const std::string style = ObjectLineStyle(static_cast<std::int32_t>(it.TypL));
                const std::string width = ObjectLineWidth(static_cast<std::int32_t>(it.TypL));
                if (it.Typ == 'e') {
                    if (it.Id == 0 || !exists(it.Id)) continue;
                    // The radius is half the width of the stored extent: Min_x 10 and Max_x 14
                    // give 2.
                    records.push_back("3;" + layer + ";" + colour + ";" + style + ";" + width + ";" + std::to_string(it.Id) +
                                      ";" + FormatHandheldNumber((it.MaxX - it.MinX) / 2, d));
                    continue;
                }
                if (chains.find(it.Typ) == std::string::npos || it.Typ == 0) continue;
                if (!t.LoadObject(it.IdO, it.Id, it.Typ) || t.VertexCount < 1) continue;
                std::string ids;
                bool complete = true;
                // Stops at the first vertex whose point no longer exists. The whole object is then
                // left out, since a record must not name an id that is absent from the [Points]
                // section.
                for (int k = 0; k < t.VertexCount && complete; ++k) {
                    const std::int32_t id = t.Vertices[static_cast<std::size_t>(k)].PointId;
                    complete = exists(id);
                    ids += ";" + std::to_string(id);
                }
                if (!complete) continue;
                // Types in this set become kind 2, areas; the remaining chain types become kind 1,
                // lines.
                const bool area = std::string_view("Sduz").find(it.Typ) != std::string_view::npos;
                // A line reads, for example, "1;0;FF0000;0;0.18;2;5;6": kind, layer, colour,
                // style, width, vertex count and point ids. An area has two more empty fields
                // between colour and style, which the reader skips for kind 2.
                records.push_back(std::string(area ? "2;" : "1;") + layer + ";" + colour + (area ? ";;;" : ";") + style + ";" +
                                  width + ";" + std::to_string(t.VertexCount) + ids);
            }
        t.VertexCount = 0;
        // Taken before the texts join the same list, so it counts objects alone, while ObjCount in
        // the header covers both.
        result.Objects = static_cast<int>(records.size());
        for (std::size_t li = 0; li < layers.size(); ++li) {
            Table n = t.N.openAnother(OpenMode::ReadOnly);
            n.setIndex("");
            for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
                if (n["Warstwa"].asInteger() != layers[li].Nr || (n.hasField("wyb") && !n["wyb"].asString().empty())) continue;
                const std::string font = n["Font"].asString();
                // Texts with this font mark are left out of the file and of the count.
                if (font == "@RTF@") continue;
                std::string text = n["Napis"].asString();
                // A line break inside a text would split the record in two. Each character is
                // replaced separately, so CR LF becomes two spaces.
                for (char& c : text)
                    if (c == '\r' || c == '\n') c = ' ';
                const std::int64_t kolor = n.hasField("kolor") && !n["kolor"].isNull() ? n["kolor"].asInteger() : -1;
                // The style is coded in the last character of the font name; ImportHandheld
                // appends such a letter when it stores a text.
                const std::uint8_t flags = font.empty() ? 0 : FontStyleFlags(font.back());
                // Double underline is tested first and wins when both flags are set.
                const char* underline = flags & fontstyle::DoubleUnderline ? "2"
                                        : flags & fontstyle::Underline     ? "1"
                                                                                  : "0";
                // field turns inner quotes into apostrophes, so the quotes added here are the only
                // ones and the reader can drop the first and last character. After the text come
                // X, Y, colour, height, bold, italic, frame, underline and angle, in the order
                // ReadHandheldFile takes them.
                records.push_back("6;" + std::to_string(li) + ";\"" + field(text, result.Replaced) + "\";" +
                                  FormatHandheldNumber(n["X"].asFloat(), d) + ";" + FormatHandheldNumber(n["Y"].asFloat(), d) +
                                  ";" + (kolor < 0 ? std::string() : ColorToHexRgb(kolor)) + ";" +
                                  FormatHandheldNumber(n["W"].asFloat(), 1) + ";" + (flags & fontstyle::Bold ? "1" : "0") +
                                  ";" + (flags & fontstyle::Italic ? "1" : "0") + ";" +
                                  (flags & fontstyle::OpaqueFrame ? "1" : "0") + ";" + underline + ";" +
                                  AngleField(static_cast<std::int32_t>(n["Kat"].asInteger())));
                ++result.Texts;
            }
        }
        result.Points = static_cast<int>(tmp.recordCount());

        // The count lines are written only when they are not zero.
        std::string out = std::string("[kavro]") + kEol + "Version=1.0" + kEol + "Projection=" + req.Projection + kEol;
        if (result.Points > 0) out += "PtsCount=" + std::to_string(result.Points) + kEol;
        if (!records.empty()) out += "ObjCount=" + std::to_string(records.size()) + kEol;
        out += kEol;
        // The file names a single editable layer: the first one that allows editing, or index 0
        // when none does.
        std::int32_t editable = 0;
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i].Editable) {
                editable = static_cast<std::int32_t>(i);
                break;
            }
        out += std::string("[Layers]") + kEol + "Editable=" + std::to_string(editable) + kEol;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Layer& l = layers[i];
            const char* kind = l.Kind == "b" ? "1" : l.Kind == "d" ? "2" : l.Kind == "u" ? "3" : "0";
            // The empty field after the colour is the place the reader takes as Fill, where empty
            // gives -1.
            out += std::to_string(i) + "=" + field(l.Name, result.Replaced) + ";" + kind + ";" + (l.Visible ? "1" : "0") + ";" +
                   (l.Selectable ? "1" : "0") + ";" + ColorToHexRgb(l.Colour) + ";;" +
                   LayerLineStyle(static_cast<std::int32_t>(l.TypLini)) + ";" +
                   LayerLineWidth(static_cast<std::int32_t>(l.TypLini)) + kEol;
        }
        // The empty line before each heading is part of the format: the reader ends a section at
        // the first empty line.
        out += kEol + std::string("[Points]") + kEol;
        tmp.setIndex("");
        for (tmp.first(); tmp.hasCurrent() && !tmp.eof(); tmp.next())
            out += std::to_string(tmp["id_p"].asInteger()) + "=" + field(tmp["numer"].asString(), result.Replaced) + ";" +
                   std::to_string(tmp["warstwa"].asInteger()) + ";" + FormatHandheldNumber(tmp["x"].asFloat(), d) + ";" +
                   FormatHandheldNumber(tmp["y"].asFloat(), d) + ";" + FormatHandheldNumber(tmp["h"].asFloat(), hd) + ";" +
                   field(tmp["kod"].asString(), result.Replaced) + ";;" + kEol;
        // No line end follows the heading because each record starts with its own; the last record
        // therefore ends the file without one.
        out += kEol + std::string("[Objects]");
        for (std::size_t i = 0; i < records.size(); ++i) out += kEol + std::to_string(i) + "=" + records[i];
        // The text is built in UTF-8 and converted once, at the end, so the limits and
        // replacements above work on whole characters.
        result.Bytes = kavro::text::fromUtf8(out, kavro::text::CodePage::Cp1250);
        result.Done = true;
    } catch (const DbError& e) {
        // Clears the counts gathered so far, so a failed export returns nothing but the message.
        result = {};
        result.Error = e.message();
    }
    // Repeated here for the error path, where a loaded object may still be in t.
    t.VertexCount = 0;
    return result;
}

// ---- reading ----

namespace {

// The fields of a record line: the key before "=", then each field before
// the next ";", the rest losing its leading blanks after each.
struct Fields {
    // Without "=" the whole line is the key and there are no fields. rest points into the caller's
    // line, which must outlive this object.
    explicit Fields(std::string_view line) {
        const std::size_t eq = line.find('=');
        key = std::string(line.substr(0, eq));
        rest = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    }
    // Past the end it keeps returning empty strings, so a line cut short reads as if its last
    // fields were empty and the caller decides whether that is allowed.
    std::string Next() {
        const std::size_t semi = rest.find(';');
        std::string f(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        return f;
    }
    // True after a closing ";" as well: "5;6;" gives two fields, not three.
    bool Empty() const { return rest.empty(); }
    std::string key;
    std::string_view rest;
};

// The whole text must be a number that fits in 32 bits: "12a", " 5", "+5" and an empty text all
// give nullopt. Callers trim first where blanks may occur.
std::optional<std::int32_t> integer(std::string_view t) {
    std::int32_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

// A real field: "," for ".", empty 0; nullopt when no number.
std::optional<double> real(std::string t) {
    // Replaces the first comma only, so "1,5" is 1.5 while "1,234,5" is no number.
    if (const std::size_t c = t.find(','); c != std::string::npos) t[c] = '.';
    if (t.empty()) return 0.0;
    std::string_view v = t;
    // from_chars does not accept a leading plus.
    if (v.front() == '+') v.remove_prefix(1);
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    // from_chars also reads "inf" and "nan", which must not get into coordinates, hence the test
    // for a finite value.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// A coordinate: empty is none.
std::optional<double> coordinate(const std::string& t) {
    // Differs from real only for an empty field, which is NoValue here and not 0.
    if (t.empty()) return NoValue;
    return real(t);
}

// Carries the name of the unreadable field from need up to the loop over the lines, where it
// becomes an Errors entry and reading goes on with the next line.
struct BadField {
    std::string What;
};

std::int32_t need(std::optional<std::int32_t> v, const char* what) {
    if (!v) throw BadField{what};
    return *v;
}
double need(std::optional<double> v, const char* what) {
    if (!v) throw BadField{what};
    return *v;
}

std::string utf8(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); }

}  // namespace

// Reads in one go over split lines: first the counts, then the layers, points and records. Each
// section is searched from the top, so their order in the file does not matter and a missing one
// gives an empty list. Bad lines are reported in Errors and leave out just themselves; ids and
// layer indexes are not matched here but in ImportHandheld.
HandheldFile ReadHandheldFile(std::string_view bytes) {
    HandheldFile file;
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view l = bytes.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // Trimming makes a line of blanks empty, and so such a line ends a section too.
        lines.push_back(trimmed(l));
        pos = next;
    }
    auto bad = [&](std::size_t i, const std::string& what) {
        // i counts from 0, the reported line from 1.
        file.Errors.push_back("wiersz " + std::to_string(i + 1) + ": " + what);
    };
    auto count = [&](const std::string& l) -> std::int64_t {
        // An unreadable count is 0. The caller has made sure that "=" is there.
        const auto v = integer(trimmed(std::string_view(l).substr(l.find('=') + 1)));
        return v.value_or(0);
    };
    for (const std::string& l : lines) {
        // Looked for in all lines, not just the header; when a count occurs twice the last one
        // stays.
        if (l.rfind("PtsCount", 0) == 0 && l.find('=') != std::string::npos) file.PtsCount = count(l);
        if (l.rfind("ObjCount", 0) == 0 && l.find('=') != std::string::npos) file.ObjCount = count(l);
    }
    // Layers: after the first line naming them, up to an empty line.
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("Layers") == std::string::npos) ++i;
    // Steps over the heading itself. When no heading was found, i is already past the last line
    // and the loop does not run.
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        // Skips the "Editable=" line, whatever the case of its first letter. The size test keeps
        // position 1 inside the line.
        if (lines[i].size() > 1 && lines[i].compare(1, 7, "ditable") == 0) continue;
        try {
            Fields f(lines[i]);
            FileLayer l;
            l.Line = static_cast<int>(i + 1);
            // Only the index is required, because records refer to it. The other numbers fall back
            // to 0, and an empty colour to -1.
            l.Index = need(integer(f.key), "indeks warstwy");
            l.Name = utf8(f.Next());
            l.Kind = integer(f.Next()).value_or(0);
            l.Visible = f.Next() == "1";
            l.Selectable = f.Next() == "1";
            l.Colour = ParseHexColor(f.Next());
            l.Fill = ParseHexColor(f.Next());
            l.Style = integer(f.Next()).value_or(0);
            l.Width = real(f.Next()).value_or(0);
            // Reached only when the whole line was read, so a line that fails leaves no
            // half-filled layer behind.
            file.Layers.push_back(std::move(l));
        } catch (const BadField& e) {
            bad(i, e.What + " nie jest liczbą całkowitą");
        }
    }
    i = 0;
    while (i < lines.size() && lines[i].rfind("[Points]", 0) != 0) ++i;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        try {
            Fields f(lines[i]);
            FilePoint p;
            p.Line = static_cast<int>(i + 1);
            p.Id = need(integer(f.key), "identyfikator punktu");
            // Decoded before it is cut, so the limit counts characters and cannot split a letter
            // of several bytes.
            p.Number = kavro::text::leftChars(utf8(f.Next()), PointRecord::NumberLength);
            // Fields can only be taken in order, so an unused one must still be read to get to the
            // next.
            f.Next();  // the layer index
            p.X = need(coordinate(f.Next()), "X");
            p.Y = need(coordinate(f.Next()), "Y");
            p.H = need(coordinate(f.Next()), "H");
            p.Code = kavro::text::leftChars(utf8(f.Next()), PointRecord::CodeLength);
            file.Points.push_back(std::move(p));
        } catch (const BadField& e) {
            bad(i, e.What + " nie jest liczbą");
        }
    }
    i = 0;
    while (i < lines.size() && lines[i].rfind("[Objects]", 0) != 0) ++i;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        try {
            Fields f(lines[i]);
            FileRecord r;
            r.Line = static_cast<int>(i + 1);
            // The number before "=" is ignored; the kind is the first field after it.
            r.Kind = need(integer(f.Next()), "rodzaj rekordu");
            // Other kinds are passed over without an error.
            if (r.Kind != 1 && r.Kind != 2 && r.Kind != 3 && r.Kind != 6) continue;
            r.Layer = need(integer(f.Next()), "indeks warstwy");
            if (r.Kind == 1 || r.Kind == 2) {
                f.Next();  // colour
                // The two extra fields an area has before its style.
                if (r.Kind == 2) f.Next(), f.Next();
                f.Next();  // style
                f.Next();  // width
                // The stated count is not used: the ids are read to the end of the line, so a
                // wrong count does no harm to the record.
                f.Next();  // count
                while (!f.Empty()) r.Points.push_back(need(integer(trimmed(f.Next())), "identyfikator punktu"));
            } else if (r.Kind == 3) {
                // Colour, style and width.
                f.Next();
                f.Next();
                f.Next();
                r.Points.push_back(need(integer(trimmed(f.Next())), "identyfikator środka"));
                // An empty radius reads as 0 and passes here; the import refuses it later.
                r.Radius = need(real(f.Next()), "promień");
            } else {
                const std::string text = f.Next();
                // Drops the first and last character as the quotes, without looking at them. A
                // field shorter than two characters gives an empty text.
                r.Text = utf8(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string());
                r.X = need(real(f.Next()), "X");
                r.Y = need(real(f.Next()), "Y");
                f.Next();  // colour
                r.Size = need(real(f.Next()), "wysokość");
                if (f.Next() == "1") r.Flags |= fontstyle::Bold;
                if (f.Next() == "1") r.Flags |= fontstyle::Italic;
                if (f.Next() == "1") r.Flags |= fontstyle::OpaqueFrame;
                if (f.Next() == "1") r.Flags |= fontstyle::Underline;
                // The file holds radians; Angle is in tenths of a degree.
                r.Angle = KatOfAngle(need(real(f.Next()), "kąt"));
            }
            file.Records.push_back(std::move(r));
        } catch (const BadField& e) {
            bad(i, e.What + " nie jest liczbą");
        }
    }
    return file;
}

// Works in three steps that build on each other: layers give the map from file index to layer
// number, points the table from file id to stored point, and records are then resolved through
// both. What cannot be taken is noted in SkippedWhat and the import goes on; only a DbError or an
// aborted point store ends it early.
ImportResult ImportHandheld(Ttabele& t, const HandheldFile& file, const std::vector<std::string>& targets,
                            PointStoreSession& session, const std::string& textFont) {
    ImportResult result;
    // Lines the reader could not use count as skipped, so the caller gets a single list.
    for (const std::string& e : file.Errors) {
        ++result.Skipped;
        result.SkippedWhat.push_back(e);
    }
    auto skip = [&](int line, const std::string& why) {
        ++result.Skipped;
        result.SkippedWhat.push_back("wiersz " + std::to_string(line) + ": " + why);
    };
    try {
        // Thrown here to end in the same handler as real table errors.
        if (!t.HasMapTables()) throw DbError(DbError::Kind::NotFound, "Tabela nie ma mapy.");
        // Layers: index -> map layer number.
        std::map<std::int32_t, std::int32_t> layerOf;
        for (std::size_t k = 0; k < file.Layers.size(); ++k) {
            const FileLayer& l = file.Layers[k];
            // targets goes by the position of the layer in the file, not by its Index. An absent
            // or empty entry keeps the file's own name.
            const std::string name = k < targets.size() && !targets[k].empty() ? targets[k] : l.Name;
            std::optional<std::int32_t> nr;
            {
                // Opened in a block of its own, so this view of the layer table is closed before
                // AddLayer changes it.
                Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
                for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
                    if (opis["Nazwa"].asString() == name) {
                        nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
                        break;
                    }
            }
            if (!nr) {
                std::int32_t added = 0;
                // A layer without a colour gets 0. 257 is style 1 and width class 1, which
                // LayerLineWidth writes as "0.18".
                if (!::AddLayer(t, name, l.Colour < 0 ? 0 : l.Colour, 257, added)) {
                    skip(l.Line, "warstwa \"" + name + "\" nie została dodana");
                    // The index stays out of layerOf, so records on this layer are skipped as
                    // well, each with its own message.
                    continue;
                }
                nr = added;
                ++result.LayersAdded;
            }
            // When an index is repeated in the file, the first layer keeps it.
            layerOf.emplace(l.Index, *nr);
        }
        // "tmp_pkt": file id -> Id_p and place of the stored point.
        TableDef def;
        def.fields = {{"id", FieldType::Int32}, {"id_cg", FieldType::Int32}, {"x", FieldType::Float}, {"y", FieldType::Float}};
        def.indexes = {kavro::db::primaryIndex("id", "id")};
        Table tmp = Table::createInMemory(def);
        BeginPointStore(session);
        for (const FilePoint& fp : file.Points) {
            if (session.StoreAborted) break;
            PointRecord rec;
            rec.number = fp.Number;
            rec.X = fp.X;
            rec.Y = fp.Y;
            rec.H = fp.H;
            rec.code = fp.Code;
            // -1 marks "nothing stored". Without this reset, the id of the point before would be
            // taken for this one after a refusal.
            t.LastPointId = -1;
            StorePoint(session, rec, nullptr, &t);
            if (session.StoreAborted) break;
            if (t.LastPointId == -1) {
                // Not taken under its number: a helper point.
                const bool unnumbered = session.StoreUnnumberedPoints;
                // The second try goes without a number and allows unnumbered points for this one
                // call; the caller's setting is put back right after it.
                session.StoreUnnumberedPoints = true;
                rec.number.clear();
                StorePoint(session, rec, nullptr, &t);
                session.StoreUnnumberedPoints = unnumbered;
            }
            if (t.LastPointId == -1) {
                skip(fp.Line, "punkt " + fp.Number + " nie został zapisany");
                continue;
            }
            // Coordinates come from the stored point, not from the file, so that object vertices
            // agree with the point they refer to.
            const TablePointState& s = PointState(t);
            // An id given twice ends up pointing to the later point; both are counted.
            if (tmp.findKey({Value(fp.Id)})) tmp.edit();
            else {
                tmp.append();
                tmp.field("id").setInteger(fp.Id);
            }
            tmp.field("id_cg").setInteger(t.LastPointId);
            tmp.field("x").setFloat(s.LastPointX);
            tmp.field("y").setFloat(s.LastPointY);
            tmp.post();
            ++result.Points;
        }
        EndPointStore(session, &t);
        // Returns before any record is stored. Done stays false, while the counts show what was
        // taken up to then.
        if (session.StoreAborted) {
            result.Aborted = true;
            return result;
        }
        // Opened only after the point store has been ended; objects and circles go through it, and
        // Commit closes the work.
        kavro::edits::ImportBatch batch(t);
        std::vector<VertexEntry> v;
        for (const FileRecord& r : file.Records) {
            const auto layer = layerOf.find(r.Layer);
            if (layer == layerOf.end()) {
                skip(r.Line, "warstwa o indeksie " + std::to_string(r.Layer) + " nie jest opisana w pliku");
                continue;
            }
            if (r.Kind == 6) {
                // The style letter is appended to the font name, where HandheldFileBytes looks for
                // it, and is also passed on its own. Texts go in directly, not through the batch.
                kavro::edits::InsertText(t, r.Text, textFont + FontStyleLetter(r.Flags), r.X, r.Y, r.Size, r.Angle,
                                         layer->second, 0, 0, false, std::string(1, FontStyleLetter(r.Flags)));
                ++result.Texts;
                continue;
            }
            v.clear();
            bool known = true;
            // One unknown id drops the whole record, since a chain with a vertex left out would be
            // a different shape.
            for (std::int32_t id : r.Points) {
                if (!tmp.findKey({Value(id)})) {
                    known = false;
                    skip(r.Line, "punkt o identyfikatorze " + std::to_string(id) + " nie jest opisany w pliku");
                    break;
                }
                v.push_back({static_cast<std::int32_t>(tmp["id_cg"].asInteger()), tmp["x"].asFloat(), tmp["y"].asFloat(), 0});
            }
            if (!known) continue;
            if (r.Kind == 3) {
                // The negated comparison refuses zero and negative radii alike.
                if (v.size() != 1 || !(r.Radius > 0)) {
                    skip(r.Line, "okrąg bez środka lub promienia");
                    continue;
                }
                batch.StoreDrawnCircle(layer->second, v[0].X, v[0].Y, r.Radius);
                ++result.Circles;
                continue;
            }
            // A line needs at least 2 vertices, an area 3, and neither may exceed what the table
            // can load.
            if (v.size() < 2 || (r.Kind == 2 && v.size() < 3) || v.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) {
                skip(r.Line, "obiekt o " + std::to_string(v.size()) + " wierzchołkach");
                continue;
            }
            // The types chosen keep the kind on a later export: 'o' is written as 1 again, and 'z'
            // as 2.
            batch.StoreObject(r.Kind == 1 ? 'o' : 'z', layer->second, v);
            ++result.Objects;
        }
        batch.Commit();
        // Set only after Commit has returned, so an exception on the way leaves it false.
        result.Done = true;
    } catch (const DbError& e) {
        // Unlike the export, the counts and skipped lines gathered so far are kept beside the
        // error.
        t.VertexCount = 0;
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::handheld
