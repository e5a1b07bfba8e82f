/*
 * Writes a table's points and layer objects as GEO-INFO text, either as one file for each export
 * row (the batch functions) or as one file of sections (the 26 functions). Both load all points
 * into a Context first, find the layer by the row's name, and load its objects one after another
 * into the table's own vertex buffer, whose ids are then looked up among the points. Writer
 * gathers UTF-8 lines and converts them once at the end. The vertex buffer is shared with the
 * table's other users, so its count is set back to 0 after use.
 */
#include "exchange/geoinfo/geoinfoexport.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "core/datasets/datasetsupport.h"
#include "core/store/Ttabele.h"
#include "exchange/export/geoinfoletters.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::geoinfo {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {


// The value of a point's "pomoc" field that makes PointRow::Hidden true; it is the greatest 32-bit
// signed integer.
constexpr std::int64_t kHidden = 2147483647;
const char* const kBanner = "#-------------------------------------------------------------";

// Changes only a to z. The bytes of Polish letters pass through as they are, so names compared
// this way must agree in the case of those letters.
std::string asciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string fixed(double v, int decimals) {
    // A missing value, a NaN, or a number too long for the buffer gives empty text, which leaves
    // an empty column in the file.
    if (!(v < kNoValue) || v != v) return {};
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 12));
    if (r.ec != std::errc()) return {};
    std::string s(buf, r.ptr);
    // Rounding can leave a zero with a minus sign: -0.001 with 2 decimals comes out as "-0.00" and
    // is written as "0.00". A text with any other digit, such as "-0.01", keeps its sign.
    if (s.rfind("-0", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

double floatOf(Table& t, const char* name) {
    if (!t.hasField(name)) return kNoValue;
    auto f = t[name];
    return f.isNull() ? kNoValue : f.asFloat();
}

std::string textOf(Table& t, const std::string& name) {
    if (!t.hasField(name)) return {};
    auto f = t[name];
    return f.isNull() ? std::string() : f.asString();
}

// Zbior says that the layer has a data set. TypZ says what its rows are keyed by here: a point's
// Id_p when set, an object's Id_o when not. NameField and AreaField name the data set's columns
// for the object's name and area.
struct Layer {
    std::int32_t Nr = 0;
    bool Zbior = false, TypZ = false;
    std::string NameField, AreaField;  // N_n, N_p
};

std::optional<Layer> layerNamed(Ttabele& t, const std::string& name) {
    if (!t.HasMapTables() || !t.Opis.isOpen()) return std::nullopt;
    // The search runs on a handle of its own, so the position of the table's Opis is not moved.
    // The name must match exactly, and the first row that has it wins.
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        if (opis["Nazwa"].asString() != name) continue;
        Layer l;
        l.Nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
        l.Zbior = opis.hasField("Zbior") && opis["Zbior"].asBool();
        l.TypZ = opis.hasField("Typ_z") && opis["Typ_z"].asBool();
        l.NameField = textOf(opis, "N_n");
        l.AreaField = textOf(opis, "N_p");
        return l;
    }
    return std::nullopt;
}

// The layer's data set, when it has a table, positioned by key.
class DataSet {
public:
    // With `open` false or no table file, set_ stays empty and every method answers "nothing":
    // false, empty text or kNoValue. Callers therefore need no test of their own.
    DataSet(Ttabele& t, std::int32_t nr, bool open) {
        if (!open || !kavro::fs::exists(t.MapFolder() + "/" + std::to_string(nr) + ".db")) return;
        set_.emplace(kavro::datasets::OpenSetTable(t, nr));
        set_->setIndex("");  // Id_o
    }
    bool find(std::int64_t id) { return set_ && set_->findKey({Value(id)}); }
    bool has(const std::string& field) const { return set_ && set_->hasField(field); }
    // Reads the current row, so a find that returned true has to come first.
    std::string text(const std::string& field) const { return set_ ? textOf(*set_, field) : std::string(); }
    double number(const std::string& field) const {
        if (!has(field)) return kNoValue;
        auto f = (*set_)[field];
        if (f.isNull()) return kNoValue;
        try {
            return f.asFloat();
        } catch (...) {
            // A field that does not convert to a number is read from its text instead. Parsing
            // ends at the first character that is no part of the number, so "12.5 m" gives 12.5,
            // and text with no number at its start leaves kNoValue.
            const std::string s = f.asString();
            double v = kNoValue;
            std::from_chars(s.data(), s.data() + s.size(), v);
            return v;
        }
    }

private:
    // Mutable because the const methods read fields through functions that take a non-const Table.
    mutable std::optional<Table> set_;
};

struct PointRow {
    std::int64_t Id = 0, Kod = -1, Layer = 0;
    std::string Numer, Snum, Arkusz, Obreb;
    double X = kNoValue, Y = kNoValue, H = kNoValue;
    bool Hidden = false;
};

// Reads the point table once into memory, as each object's vertices need many lookups by id. The
// map holds positions in rows_, which stay right while the vector grows; pointers to rows can be
// kept only because nothing is added after the constructor.
class Points {
public:
    explicit Points(Ttabele& t) {
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        hasSheet_ = p.hasField("arkusz");
        hasPrecinct_ = p.hasField("obreb");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            PointRow r;
            r.Id = p["Id_p"].asInteger();
            // -1 stands for a point without a code, which keeps it apart from code 0.
            r.Kod = p["Kod"].isNull() ? -1 : p["Kod"].asInteger();
            r.Layer = p["warstwa"].isNull() ? 0 : p["warstwa"].asInteger();
            r.Numer = textOf(p, "Numer");
            r.Snum = textOf(p, "snum");
            r.Arkusz = textOf(p, "arkusz");
            r.Obreb = textOf(p, "obreb");
            r.X = floatOf(p, "X");
            r.Y = floatOf(p, "Y");
            r.H = floatOf(p, "H");
            r.Hidden = !p["pomoc"].isNull() && p["pomoc"].asInteger() == kHidden;
            byId_[r.Id] = rows_.size();
            rows_.push_back(std::move(r));
        }
    }
    const PointRow* byId(std::int64_t id) const {
        const auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : &rows_[it->second];
    }
    const std::vector<PointRow>& rows() const { return rows_; }
    bool hasSheet() const { return hasSheet_; }
    bool hasPrecinct() const { return hasPrecinct_; }

private:
    std::vector<PointRow> rows_;
    std::map<std::int64_t, std::size_t> byId_;
    bool hasSheet_ = false, hasPrecinct_ = false;
};

// A point-table field of a point by the name an export row gives.
std::string pointField(Ttabele& t, std::int64_t id, const std::string& name) {
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    // "Stary_nr" in any case of its letters stands for the field snum; other names are used as
    // given. A field or a point that is not found gives empty text.
    const std::string field = asciiUpper(name) == "STARY_NR" ? "snum" : name;
    p.setIndex("");
    if (!p.hasField(field) || !p.findKey({Value(id)})) return {};
    return textOf(p, field);
}

struct ObjectRef {
    std::int32_t IdO = 0, Id = 0;
    char Typ = 0;
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Marked = false;
};

// Copies the rows out before any object is loaded, so that LoadObject works when this cursor is
// closed.
std::vector<ObjectRef> layerObjects(Ttabele& t, std::int32_t nr) {
    std::vector<ObjectRef> out;
    Table o = t.O.openAnother(OpenMode::ReadOnly);
    o.setIndex(kavro::datasets::IndexNamed(o, "war"));
    // Both ends of the range are the same key with the layer number second, so the loop meets rows
    // of this one layer only.
    o.setRange({Value(), Value(nr)}, {Value(), Value(nr)});
    for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
        ObjectRef r;
        r.IdO = static_cast<std::int32_t>(o["Id_o"].asInteger());
        r.Id = static_cast<std::int32_t>(o["Id"].asInteger());
        const std::string typ = o["Typ"].asString();
        // An empty type becomes '\0', which none of the type tests below accepts, so such an
        // object is left out.
        r.Typ = typ.empty() ? '\0' : typ[0];
        r.MinX = o["Min_x"].asFloat();
        r.MinY = o["Min_y"].asFloat();
        r.MaxX = o["Max_x"].asFloat();
        r.MaxY = o["Max_y"].asFloat();
        r.Marked = o.hasField("ozn") && !o["ozn"].isNull() && o["ozn"].asBool();
        out.push_back(r);
    }
    return out;
}

class Writer {
public:
    void line(const std::string& s) { text_ += s, text_ += "\r\n"; }
    std::string bytes() const { return kavro::text::fromUtf8(text_, kavro::text::CodePage::Cp852); }

private:
    std::string text_;
};

const char* const kCoordinateColumns = "X_w_ukł_bieżącym;Y_w_ukł_bieżącym;H_w_ukł_bieżącym";

// Holds references to the table and the request, which must both outlive it. Stop and Pump may be
// unset: the export then runs to its end without calling out.
struct Context {
    Ttabele& T;
    const GeoInfoExportRequest& Req;
    Points P;
    bool stopped() const { return Req.Stop && Req.Stop(); }
    void pump() const {
        if (Req.Pump) Req.Pump();
    }
    std::string xy(double v) const { return fixed(v, T.Options.XYDecimals); }
    std::string h(double v) const { return fixed(v, T.Options.HDecimals); }
};

// Mode "gi": the points file. Helper points that objects name ("@" numbers)
// are written too, so the structure files refer to points the file holds.
std::string batchPoints(Context& c, const GeoInfoExportRow& row) {
    Writer w;
    w.line(kBanner);
    w.line("#  Plik wsadowy dla GEO_INFO ");
    w.line(kBanner);
    w.line("#");
    std::vector<const PointRow*> order;
    for (const PointRow& r : c.P.rows()) order.push_back(&r);
    // A new section opens whenever the code changes, so equal codes must lie together or one code
    // would be split over several sections. The sort is stable to keep the table's order within a
    // code.
    std::stable_sort(order.begin(), order.end(), [](const PointRow* a, const PointRow* b) { return a->Kod < b->Kod; });
    std::string extras;
    if (c.Req.ExtraInfo)
        for (const GeoInfoExportField& f : row.Fields) extras += ";" + f.TargetField;
    const auto header = [&](std::int64_t kod) {
        const std::string cls = GeoInfoPointClass(c.T.GetCodeText(static_cast<std::int32_t>(kod)));
        // GeoInfoEncodeLetters is given Cp1250 bytes, so the class name is converted for the call
        // and back to UTF-8 afterwards.
        const std::string coded = kavro::text::toUtf8(
            GeoInfoEncodeLetters(kavro::text::fromUtf8(cls, kavro::text::CodePage::Cp1250)),
            kavro::text::CodePage::Cp1250);
        w.line("#" + coded + "=Kod;Dotychczasowy_numer;" + kCoordinateColumns + extras);
    };
    // A flag of its own is needed because a code may have any value, 0 and -1 among them, so no
    // start value of `current` could mean "no section yet".
    bool open = false;
    std::int64_t current = 0;
    for (const PointRow* p : order) {
        if (c.stopped()) break;
        if (p->Hidden && p->Numer.rfind("@", 0) != 0) continue;
        if (!open || p->Kod != current) {
            if (open) w.line("#KONIEC");
            current = p->Kod;
            open = true;
            header(current);
        }
        std::string s = c.T.GetCodeText(static_cast<std::int32_t>(p->Kod)) + ";" + p->Numer + ";" + c.xy(p->X) + ";" +
                        c.xy(p->Y) + ";" + c.h(p->H);
        // One value is added for each field, even an empty one, so that the columns stay in step
        // with the header's.
        if (c.Req.ExtraInfo)
            for (const GeoInfoExportField& f : row.Fields) s += ";" + pointField(c.T, p->Id, f.SourceField);
        w.line(s);
        c.pump();
    }
    // With no point written the file still gets one empty section, headed by the lowest code or,
    // for a table without points, by -1.
    if (!open) header(order.empty() ? -1 : order.front()->Kod);
    w.line("#KONIEC");
    return w.bytes();
}

bool areaLetter(char typ) { return typ == 'b' || typ == 'd' || typ == 'o' || typ == 'u' || typ == 'z'; }

// Mode "gi": one layer's structure file.
std::string batchLayer(Context& c, const GeoInfoExportRow& row, const Layer& layer) {
    // Only a data set keyed by objects can be searched by Id_o below; otherwise the set stays
    // closed and the row's own code is used.
    const bool h = layer.Zbior && !layer.TypZ;
    DataSet set(c.T, layer.Nr, h);
    const std::string n = layer.NameField;
    // The code and the name have fixed columns already, so they are left out of the extra ones, in
    // the heading and in the object lines alike.
    const auto extraField = [&](const GeoInfoExportField& f) {
        return asciiUpper(f.SourceField) != "KOD" && f.SourceField != n;
    };
    Writer w;
    w.line(kBanner);
    w.line("#  Plik wsadowy dla GEO_INFO 2.0");
    w.line(kBanner);
    std::string head = "#STRUKTURY=Kod;Dotychczasowy_numer;Nowy_numer;Numer_arkusza_ew";
    if (c.Req.ExtraInfo)
        for (const GeoInfoExportField& f : row.Fields)
            if (extraField(f)) head += ";" + f.TargetField;
    w.line(head);
    w.line("#PUNKTY=Kod;Nowy_numer;Numer_arkusza_ew");
    w.line("#");
    for (const ObjectRef& o : layerObjects(c.T, layer.Nr)) {
        if (c.stopped()) break;
        c.pump();
        const bool inRange = !c.Req.InRange || c.Req.InRange(c.Req.WhollyInside, o.MinX, o.MinY, o.MaxX, o.MaxY);
        if (!inRange || !areaLetter(o.Typ)) continue;
        // Fills the table's Vertices and VertexCount, which the vertex loop reads; an object that
        // does not load is passed over.
        if (!c.T.LoadObject(o.IdO, o.Id, o.Typ)) continue;
        std::string code = row.Code.substr(0, 5), name, extras;
        const bool found = h && set.find(o.IdO);
        if (found) {
            if (set.has("Kod") && !set.text("Kod").empty()) code = set.text("Kod").substr(0, 5);
            if (!n.empty()) name = set.text(n).substr(0, 10);
            if (c.Req.ExtraInfo)
                for (const GeoInfoExportField& f : row.Fields)
                    if (extraField(f) && set.has(f.SourceField)) extras += ";" + set.text(f.SourceField);
        }
        // Code "A", name "12" and one extra "x" give "A;12;;;x": the new number and the sheet stay
        // empty and the extra falls into the fifth column.
        w.line(code + ";" + name + ";;" + extras);
        // A vertex whose point id is not among the loaded points gets no line.
        for (int i = 0; i < c.T.VertexCount; ++i)
            if (const PointRow* p = c.P.byId(c.T.Vertices[static_cast<std::size_t>(i)].PointId))
                w.line(c.T.GetCodeText(static_cast<std::int32_t>(p->Kod)) + ";" + p->Numer + ";");
    }
    c.T.VertexCount = 0;
    w.line("#KONIEC");
    return w.bytes();
}

void section26(Context& c, Writer& w, const GeoInfoExportRow& row, const Layer& layer, bool pointSection) {
    // A point section needs a data set keyed by points, any other section one keyed by objects.
    // The set is opened only when extra information is asked for too; without it an object line
    // holds just the row's code.
    const bool d = layer.Zbior && (pointSection ? layer.TypZ : !layer.TypZ);
    const bool e = d && c.Req.ExtraInfo;
    DataSet set(c.T, layer.Nr, e);
    if (pointSection) {
        std::string head = "#" + row.Target + "=Kod;Dotychczasowy_numer;" + kCoordinateColumns;
        if (e)
            for (const GeoInfoExportField& f : row.Fields) head += ";" + f.TargetField;
        w.line(head);
        for (const PointRow& p : c.P.rows()) {
            // Points belong to the section by their layer number alone; the marks and the range
            // are not asked here.
            if (p.Layer != layer.Nr) continue;
            std::string s = c.T.GetCodeText(static_cast<std::int32_t>(p.Kod)) + ";" + p.Numer + ";" + c.xy(p.X) + ";" +
                            c.xy(p.Y) + ";" + c.h(p.H);
            if (e && set.find(p.Id))
                for (const GeoInfoExportField& f : row.Fields) {
                    std::string v = pointField(c.T, p.Id, f.SourceField);
                    // The data set comes before the point table: when it has the field its text is
                    // taken, even if empty.
                    if (set.has(f.SourceField)) v = set.text(f.SourceField);
                    s += ";" + v;
                }
            w.line(s);
        }
        return;
    }
    std::string head = "#" + row.Target + "=";
    if (e)
        for (const GeoInfoExportField& f : row.Fields) head += f.TargetField + ";";
    else
        head += "KOD";
    w.line(head);
    for (const ObjectRef& o : layerObjects(c.T, layer.Nr)) {
        if (c.Req.MarkedOnly && !o.Marked) continue;
        // Type 'b', which the batch files accept, is not written here.
        if (!(o.Typ == 'd' || o.Typ == 'o' || o.Typ == 'u' || o.Typ == 'z')) continue;
        if (!c.T.LoadObject(o.IdO, o.Id, o.Typ)) continue;
        std::string s;
        if (e && set.find(o.IdO)) {
            for (const GeoInfoExportField& f : row.Fields) {
                std::string v = set.text(f.SourceField);
                // Covers both an empty code and a data set with no such field, since text() gives
                // empty for each.
                if (asciiUpper(f.SourceField) == "KOD" && v.empty()) v = row.Code;
                // The area column is recognised by its field name and rewritten in the unit and
                // decimals asked for; other columns go out as they are stored.
                if (!layer.AreaField.empty() && asciiUpper(f.SourceField) == asciiUpper(layer.AreaField))
                    v = GeoInfoArea(set.number(f.SourceField), c.Req.AreaDecimals, c.Req.AreaUnit);
                s += v + ";";
            }
        } else {
            s = row.Code + ";";
        }
        w.line(s);
        // Seven values in the order of the "#_PUNKTY" heading that GeoInfo26Bytes writes; a change
        // to one needs the same change to the other.
        for (int i = 0; i < c.T.VertexCount; ++i)
            if (const PointRow* p = c.P.byId(c.T.Vertices[static_cast<std::size_t>(i)].PointId))
                w.line(c.T.GetCodeText(static_cast<std::int32_t>(p->Kod)) + ";" + p->Numer + ";" + c.xy(p->X) + ";" +
                       c.xy(p->Y) + ";" + c.h(p->H) + ";" + p->Arkusz + ";" + p->Obreb);
    }
    c.T.VertexCount = 0;
}

// The word may stand anywhere in the name, so "Osnowa pozioma" counts as a point section.
bool pointSectionName(const std::string& name) {
    const std::string u = asciiUpper(name);
    return u.find("PUNKTY") != std::string::npos || u.find("OSNOWA") != std::string::npos;
}

}  // namespace

std::string GeoInfoPointClass(const std::string& codeText) {
    return asciiUpper(codeText) == "SPSŁH" ? "PUNKTY_SYTUACYJNE" : "PUNKTY_EWIDENCYJNE";
}

std::string GeoInfoArea(double m2, int decimals, const std::string& unit) {
    // Any unit but " a" (with its leading blank) and "ha" leaves square metres. 12345.6 with "ha"
    // and 4 decimals becomes 1.23456 and is written "1.2346".
    if (!(m2 < kNoValue)) return {};
    if (unit == " a") m2 /= 100;
    else if (unit == "ha") m2 /= 10000;
    return fixed(m2, decimals);
}

std::vector<std::pair<std::string, std::string>> GeoInfoBatchFiles(Ttabele& table, const GeoInfoExportRequest& req) {
    std::vector<std::pair<std::string, std::string>> out;
    Context c{table, req, Points(table)};
    for (const GeoInfoExportRow& row : req.Rows) {
        // A stop between rows keeps the files made so far. One inside a row ends that file early,
        // but still with its "#KONIEC".
        if (c.stopped()) break;
        if (row.IsPointsRow) {
            out.emplace_back(row.Target, batchPoints(c, row));
        } else if (const std::optional<Layer> l = layerNamed(table, row.Name)) {
            out.emplace_back(row.Target, batchLayer(c, row, *l));
        }
    }
    return out;
}

GeoInfoExportResult ExportGeoInfoBatch(Ttabele& table, const std::string& folder, const GeoInfoExportRequest& req) {
    GeoInfoExportResult r;
    try {
        kavro::fs::makeDirectories(folder);
        // The whole list is built before the first pass of the loop, so a database error while
        // building it leaves no file written.
        for (const auto& [name, bytes] : GeoInfoBatchFiles(table, req)) {
            // The name must be a plain file name within the folder. A refusal ends the export,
            // while files written before it stay on disk and in r.Files.
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
                r.Error = "Blad pliku";
                return r;
            }
            const std::string path = folder + "/" + name;
            kavro::fs::writeFileAtomic(path, bytes);
            r.Files.push_back(path);
        }
    } catch (const kavro::fs::FsError&) {
        r.Error = "Blad pliku";
        return r;
    } catch (const kavro::db::DbError& e) {
        r.Error = e.message();
        return r;
    }
    r.Done = true;
    return r;
}

std::string GeoInfo26Bytes(Ttabele& table, const GeoInfoExportRequest& req) {
    Context c{table, req, Points(table)};
    Writer w;
    // The vertex columns as the vertex lines hold them, so that the objects'
    // points come back with their coordinates, sheet and precinct.
    w.line(std::string("#_PUNKTY=Kod;Dotychczasowy_numer;") + kCoordinateColumns + ";Numer_arkusza_ew;Numer_obrębu");
    // Point sections go out in the first pass and all others in the second, each in the order of
    // the rows: "Budynki" before "Osnowa" in the request still comes after it in the file.
    for (int pass = 0; pass < 2; ++pass)
        for (const GeoInfoExportRow& row : req.Rows) {
            if (row.IsPointsRow || pointSectionName(row.Name) != (pass == 0)) continue;
            const std::optional<Layer> l = layerNamed(table, row.Name);
            if (!l) continue;
            section26(c, w, row, *l, pass == 0);
            w.line("#KONIEC");
        }
    // One more end mark after those of the sections, written even when no section was.
    w.line("#KONIEC");
    return w.bytes();
}

GeoInfoExportResult ExportGeoInfo26File(Ttabele& table, const std::string& fileName, const GeoInfoExportRequest& req) {
    GeoInfoExportResult r;
    try {
        const std::string bytes = GeoInfo26Bytes(table, req);
        kavro::fs::writeFileAtomic(fileName, bytes);
        r.Files.push_back(fileName);
        r.Done = true;
    } catch (const kavro::fs::FsError&) {
        r.Error = "Błąd pliku";
    } catch (const kavro::db::DbError& e) {
        r.Error = e.message();
    }
    // Reached after an error as well, when section26 was left before its own reset of the count.
    table.VertexCount = 0;
    return r;
}

}  // namespace kavro::exchange::geoinfo
