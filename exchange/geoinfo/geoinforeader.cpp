/*
 * Turns the text of a GEO-INFO exchange file into records and stores them as points, objects and
 * attribute rows of a Ttabele. The text is decoded to UTF-8, split into lines and cut into records
 * by section headers and by the codes that open a record. An Importer then works in two passes
 * over these records. The first creates layers, data sets and columns, and the second, which
 * relies on the plans of the first, writes the rows under one edit. Points are matched through a
 * map loaded before that edit, which grows as new points are stored.
 */
#include "exchange/geoinfo/geoinforeader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>
#include <span>
#include <tuple>

#include "core/codes/codelookups.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/importedits.h"
#include "core/edits/importlayers.h"
#include "core/edits/layeredits.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/objectgeometry.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::geoinfo {

using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace readerdetail {

// Marks a missing number. Since number() rejects anything at or beyond this size, the test v < kNo
// is enough to tell that a value was given.
constexpr double kNo = 1e20;

// Changes only a to z. The bytes of Polish letters in UTF-8 pass through as they are, so names
// that contain them need equalsNoCase or toUpper where their case may differ.
std::string capitals(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Gives the form in which names are keys in the config maps, the plan's fields and the point map.
// Insertion and lookup must both use it, or entries are not found.
std::string fold(std::string_view s) { return kavro::text::foldCase(s); }

// Strips spaces and tabs only; a field made of nothing else becomes empty.
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

bool sameName(const std::string& a, const std::string& b) { return capitals(a) == capitals(b); }

// The whole trimmed field must be a number with a decimal point: "12.50" gives 12.5, while "12,50"
// stops at the comma and gives kNo. Empty text, infinities and NaN give kNo too. A leading plus is
// stepped over because from_chars does not take one.
double number(const std::string& field) {
    const std::string s = trim(field);
    double v = kNo;
    const char* b = s.data();
    if (!s.empty() && s[0] == '+') ++b;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !(v > -kNo && v < kNo)) return kNo;
    return v;
}

// Accepts 32-bit values only, although `out` is wider. On false `out` may already hold the leading
// digits, 12 for "12x", so callers may use it only after true.
bool wholeNumber(const std::string& s, std::int64_t& out) {
    const std::string t = trim(s);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && out >= INT32_MIN && out <= INT32_MAX;
}

// A match anywhere in the name is enough. The result decides whether a record is stored as a point
// or as an object, and whether a new layer needs a data set.
bool pointSection(const std::string& name) {
    const std::string u = capitals(name);
    return u.find("PUNKTY") != std::string::npos || u.find("OSNOWA") != std::string::npos;
}

// `section` must already be in capitals. `value` may list several sections: with "DZIAŁKI,BUDYNKI"
// the code opens a record in either of the two.
bool codeStartsRecord(const std::string& section, const std::string& value) {
    if (value.find(',') == std::string::npos) return section == capitals(value);
    for (const std::string& s : SplitGeoInfoFields(value, ","))
        if (section == capitals(trim(s))) return true;
    return false;
}

// The empty name is refused first, so nothing gathered before the first section header is ever
// emitted.
bool isChosen(const std::vector<std::string>& chosen, const std::string& name) {
    if (name.empty()) return false;
    const std::string u = capitals(name);
    return std::any_of(chosen.begin(), chosen.end(), [&](const std::string& c) { return capitals(c) == u; });
}

// Takes both LF and CR LF. Empty lines inside the text are kept, but the empty piece after a final
// line break is not a line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string l(text.substr(at, end - at));
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (end == text.size() && l.empty()) break;
        out.push_back(std::move(l));
        at = end + 1;
    }
    return out;
}

}  // namespace readerdetail

using namespace readerdetail;

// An unknown section and one set to 0 look the same to callers: neither is treated as a section.
int GeoInfoConfig::SectionValue(const std::string& name) const {
    const auto it = Sections.find(fold(name));
    return it == Sections.end() ? 0 : it->second;
}

// The word returned for an unknown code is compared with section names like any other value, so
// such a code opens no record unless a section bears that name.
std::string GeoInfoConfig::CodeValue(const std::string& code) const {
    const auto it = CodeSections.find(fold(code));
    return it == CodeSections.end() ? std::string("blad") : it->second;
}

// A missing file gives an empty config, with which no section is recognised and so no record is
// read. If a name occurs twice, the later line wins.
GeoInfoConfig ReadGeoInfoConfig(const std::string& iniFile) {
    GeoInfoConfig c;
    if (!kavro::fs::exists(iniFile)) return c;
    TBigIniFile ini(iniFile);
    TStrings rows;
    ini.ReadSectionValues("Tablice", rows);
    for (const std::string& r : rows) {
        const auto eq = r.find('=');
        if (eq == std::string::npos) continue;
        std::int64_t v = 0;
        // Text after the sign that is not a whole number counts as 0, which switches the section
        // off.
        c.Sections[fold(trim(r.substr(0, eq)))] = wholeNumber(r.substr(eq + 1), v) ? static_cast<int>(v) : 0;
    }
    rows.clear();
    ini.ReadSectionValues("Kody-Tablice", rows);
    for (const std::string& r : rows) {
        const auto eq = r.find('=');
        if (eq == std::string::npos) continue;
        c.CodeSections[fold(trim(r.substr(0, eq)))] = trim(r.substr(eq + 1));
    }
    return c;
}

// Keeps empty fields, so positions stay in step with the column list: "a;;b;" gives "a", "", "b"
// and "". An empty line gives one empty field.
std::vector<std::string> SplitGeoInfoFields(std::string_view line, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator would be found at every position without moving `at` forward, and the
    // loop would never end.
    if (sep.empty()) sep = ";";
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = line.find(sep, at);
        if (next == std::string_view::npos) {
            out.emplace_back(line.substr(at));
            return out;
        }
        out.emplace_back(line.substr(at, next - at));
        at = next + sep.size();
    }
}

// Lists the sections a user can choose from, in order of first appearance. Only the config value 1
// qualifies here, whereas ReadGeoInfoRecords takes any value but 0 as a section.
std::vector<std::string> GeoInfoSectionNames(std::string_view text, const GeoInfoConfig& config) {
    std::vector<std::string> out;
    for (const std::string& l : lines(text)) {
        if (l.empty() || l[0] != '#') continue;
        // The name starts after the '#', so its length is one less than the position of '=': in
        // "#ABC=x" the sign is at 4 and 3 characters are taken.
        const std::string name = l.substr(1, l.find('=') == std::string::npos ? std::string::npos : l.find('=') - 1);
        if (config.SectionValue(name) == 1 && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

// Walks the lines once, gathering a record until something closes it: a line whose code opens the
// next one, a KONIEC line, a change of section or the end of the text. If code A maps to the
// current section and P does not, the lines "A;1", "P;2", "P;3", "A;2" give a first record of
// three lines, with the attributes in front and the vertices after. Sections that were not chosen
// are gathered too, but never emitted.
std::vector<GeoInfoRecord> ReadGeoInfoRecords(std::string_view text, const GeoInfoConfig& config,
                                              const std::vector<std::string>& chosen,
                                              const std::function<std::string(const std::string&)>& codeOf,
                                              const std::function<bool()>& stop) {
    std::vector<GeoInfoRecord> out;
    std::string sep = ";";
    std::string section, previous;
    std::vector<std::string> columns, previousColumns;
    const std::vector<std::string> defaultVertex{"Kod", "Dotychczasowy_numer"};
    std::vector<std::string> vertex = defaultVertex, previousVertex = defaultVertex;
    std::vector<std::string> record;
    // The separator in force at this moment is stored with the record, because the importer splits
    // the raw lines later and a file may change it on the way.
    const auto emit = [&](const std::string& name, const std::vector<std::string>& cols,
                          const std::vector<std::string>& vcols) {
        if (record.empty()) return;
        out.push_back({name, cols, vcols, record, sep});
    };
    bool stopped = false;
    for (const std::string& l : lines(text)) {
        // The header: a separator, a section, the vertex columns.
        const std::string upper = capitals(l);
        const auto eq = l.find('=');
        // A new separator counts from this very line on, so it must come before the headers and
        // data that use it. A blank one is ignored.
        if (upper.find("SEPARATOR") != std::string::npos && eq != std::string::npos) {
            const std::string s = trim(l.substr(eq + 1));
            if (!s.empty()) sep = s;
        }
        // Without '=' the whole line is the name. Data lines pass through here as well and are
        // told from headers only by the config lookup.
        std::string name = l.substr(0, eq);
        name.erase(std::remove(name.begin(), name.end(), '#'), name.end());
        if (!name.empty()) {
            if (config.SectionValue(name) != 0) {
                section = name;
                // The last record of the old section is emitted a few lines below, after `columns`
                // has been replaced, so its own list is put aside first.
                previousColumns = columns;
                columns = eq == std::string::npos ? std::vector<std::string>{}
                                                  : SplitGeoInfoFields(std::string_view(l).substr(eq + 1), sep);
            } else if (name == "_PUNKTY" && eq != std::string::npos) {
                previousVertex = vertex;
                vertex = SplitGeoInfoFields(std::string_view(l).substr(eq + 1), sep);
            }
        }
        // The pending record belongs to the section just left and must go out under that name
        // before it is cleared. For the first section `previous` is empty and nothing is emitted.
        if (section != previous) {
            if (isChosen(chosen, previous)) emit(previous, previousColumns, previousVertex);
            previous = section;
            record.clear();
        }
        const bool end = upper.find("KONIEC") != std::string::npos;
        // Lines starting with '#' keep this marker as their key, which the test below turns into a
        // value without asking the config, so a header cannot pass for a coded line.
        std::string key = "bald";
        if (l.empty() || l[0] != '#') key = l.substr(0, l.find(sep));
        const std::string code = codeOf ? codeOf(key) : key;
        const std::string value = key == "bald" ? std::string("blad") : config.CodeValue(code);
        if (codeStartsRecord(capitals(section), value) || end) {
            if (isChosen(chosen, section)) emit(section, columns, vertex);
            record.clear();
            // Asked each time a record has been closed. A stop drops the line at hand but returns
            // the records gathered so far, and ImportGeoInfoBytes goes on to store those.
            if (stop && stop()) {
                stopped = true;
                break;
            }
            if (!end) record.push_back(l);
        } else if (!l.empty() && l[0] != '#' && l[0] != '_') {
            record.push_back(l);
        }
    }
    // The last record has no following line to close it when the text ends without KONIEC.
    if (!stopped && isChosen(chosen, section)) emit(section, columns, vertex);
    return out;
}

// The column name picks the table: "10" becomes "VI" under Klasa and "Ba" under Użytek. Under
// other columns, or with a number the table lacks, the value comes back unchanged. The match is
// exact, so "07" is not "7".
std::string LandClassSymbol(const std::string& value, const std::string& fieldName) {
    static const std::map<std::string, std::string> klasa{{"1", "I"},    {"2", "II"},  {"3", "III"}, {"4", "IIIa"},
                                                          {"5", "IIIb"}, {"6", "IV"},  {"7", "IVa"}, {"8", "IVb"},
                                                          {"9", "V"},    {"10", "VI"}, {"11", "VIz"}};
    static const std::map<std::string, std::string> uzytek{
        {"1", "B"},    {"2", "B1"},   {"3", "B2"},   {"4", "B3"},   {"5", "E"},    {"10", "Ba"},  {"19", "Ba1"},
        {"20", "Ba2"}, {"21", "Ba3"}, {"22", "Bi"},  {"23", "Bi1"}, {"24", "Bi2"}, {"25", "Bi3"}, {"26", "Bi4"},
        {"31", "Bp"},  {"40", "Bz"},  {"46", "Chm"}, {"47", "dr"},  {"48", "drS"}, {"49", "drz"}, {"50", "K"},
        {"51", "Kg"},  {"52", "Kk"},  {"53", "Kp"},  {"54", "Kr"},  {"55", "Ks"},  {"56", "Kt"},  {"57", "Kw"},
        {"58", "Kż"},  {"59", "Ls"},  {"60", "Ls"},  {"61", "Ls"},  {"62", "Ls"},  {"63", "Lz"},  {"64", "Ł"},
        {"65", "N"},   {"66", "Nb"},  {"67", "Nk"},  {"68", "Np"},  {"69", "Ps"},  {"70", "PsZ"}, {"71", "R"},
        {"72", "RZ"},  {"73", "S"},   {"77", "Ti"},  {"78", "Tk"},  {"79", "TkS"}, {"80", "Tkz"}, {"81", "Tr"},
        {"82", "W"},   {"83", "Win"}, {"84", "WL"},  {"85", "Wp"},  {"86", "WS"},  {"87", "Wz"},  {"88", "Ws"},
        {"89", "Wm"},  {"90", "Wsr"}};
    const std::map<std::string, std::string>* table = nullptr;
    if (sameName(fieldName, "Klasa")) table = &klasa;
    else if (sameName(fieldName, "Użytek") || sameName(fieldName, "Uzytek")) table = &uzytek;
    if (!table) return value;
    const auto it = table->find(value);
    return it == table->end() ? value : it->second;
}

// Everything behind this call works in UTF-8, as do the section and column names with Polish
// letters that the code compares with.
std::string GeoInfoFileText(std::string_view bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp852); }

namespace readerdetail {

// What prepare() finds out or sets up for one section, kept so that run() need not look up the
// layer or its fields again for each record.
struct LayerPlan {
    std::int32_t Nr = 0;
    // With TypZ set, or without Zbior, objects are stored but get no attribute row.
    bool Zbior = false, TypZ = false;
    std::string Kind;  // Typ_w before the import
    bool Existed = false;
    // The object kind handed to StoreObject, which also selects the limits on the number of
    // vertices. 'o' stays for sections not named in prepare().
    char Letter = 'o';
    // The set's fields by folded name: real name and type.
    std::map<std::string, std::pair<std::string, FieldType>> Fields;
};

// Serves one import: prepare() must succeed before run(), since run() skips sections without a
// plan. Counts and errors go straight into the caller's result.
class Importer {
public:
    Importer(Ttabele& t, const GeoInfoConfig& c, GeoInfoImportResult& r) : t_(t), config_(c), r_(r) {}

    // Makes all changes of structure before any row is written. Returns false only if a point
    // table column cannot be added; data set columns that are refused are merely reported and the
    // import goes on.
    bool prepare(const std::vector<GeoInfoRecord>& records) {
        for (const char* f : {"arkusz", "obreb"}) {
            if (t_.Points.hasField(f)) continue;
            if (!AddPointTableField(t_, {f, 0, std::string(f) == "arkusz" ? 12 : 20})) {
                r_.Error = std::string("Nie można dodać do tabeli punktów kolumny ") + f +
                           ". Import przerwany, nic nie zapisano.";
                return false;
            }
        }
        std::set<std::string> refused;
        for (const GeoInfoRecord& rec : records) {
            // The first record of a section speaks for all: its column list alone decides which
            // fields are added to the set.
            if (plans_.count(rec.Section)) continue;
            // Without map tables only point sections get a plan, and the layer work below is
            // skipped for them.
            if (!t_.HasMapTables()) {
                if (!pointSection(rec.Section)) continue;
            }
            LayerPlan& p = plans_[rec.Section];
            if (!t_.HasMapTables()) continue;
            readLayer(rec.Section, p);
            if (!p.Existed) {
                p.Nr = kavro::edits::EnsureImportLayer(t_, rec.Section);
                int kind = kavro::datasets::ObjectSet;
                if (rec.Section == "DZIAŁKI") MakeParcelLayer(t_, rec.Section), kind = kavro::datasets::ParcelSet;
                else if (rec.Section == "BUDYNKI") MakeBuildingLayer(t_, rec.Section), kind = kavro::datasets::BuildingSet;
                else if (rec.Section == "UŻYTKI") MakeLandUseLayer(t_, rec.Section), kind = kavro::datasets::LandUseSet;
                // The plan still holds what was found before the layer was made. Nr is already set
                // by now, so this second reading does not mark the layer as having existed.
                readLayer(rec.Section, p);
                // Their attributes need a set; a point layer has none.
                if (!p.Zbior && !pointSection(rec.Section)) {
                    CreateLayerDataSet(t_, p.Nr, kind);
                    readLayer(rec.Section, p);
                }
            }
            const std::string u = kavro::text::toUpper(rec.Section);
            if (u == "DZIAŁKI") p.Letter = 'd';
            else if (u == "KLASOUŻYTKI") p.Letter = p.Existed && p.Kind == "u" ? 'u' : 'z';
            else if (u == "UŻYTKI") p.Letter = 'u';
            else if (u == "BUDYNKI" || u == "ARKUSZE_EWID") p.Letter = 'z';
            else if (u == "WARSTWICE") p.Letter = 'b';
            if (!p.Zbior || !kavro::fs::exists(t_.MapFolder() + "/" + std::to_string(p.Nr) + ".db")) continue;
            // Columns the set lacks: a text field each, under a name the engine takes.
            for (std::size_t i = 0; i < rec.Columns.size(); ++i) {
                // objectRecord() puts column names through the same conversion and folding. The
                // two must stay alike, or values will not find the fields added here.
                const std::string name = ToFileNameChars(rec.Columns[i]);
                if (name.empty() || p.Fields.count(fold(name))) continue;
                if (!kavro::datasets::AcceptableFieldName(name) || !AddDataSetField(t_, p.Nr, name, 1, 30)) {
                    refused.insert(rec.Columns[i]);
                    // The empty real name marks the field as refused: the key stops a second
                    // attempt, and the writing code skips such fields.
                    p.Fields[fold(name)] = {"", FieldType::Blob};  // asked once
                    continue;
                }
                p.Fields[fold(name)] = {name, FieldType::Text};
            }
        }
        r_.RefusedColumns.assign(refused.begin(), refused.end());
        return true;
    }

    // Points are read before the edit opens, and the batch is committed before the scope around
    // it. An exception from a record leaves both without a commit.
    void run(const std::vector<GeoInfoRecord>& records) {
        loadPoints();
        kavro::edits::PointMapScope edit(t_);
        kavro::edits::ImportBatch batch(t_);
        batch_ = &batch;
        // File order matters. A vertex line with only a code and a number finds its point only if
        // that point was in the table already or came earlier in the file.
        for (const GeoInfoRecord& rec : records) {
            const auto plan = plans_.find(rec.Section);
            if (plan == plans_.end()) continue;
            if (pointSection(rec.Section)) pointRecord(rec);
            else if (t_.HasMapTables()) objectRecord(rec, plan->second);
        }
        batch_ = nullptr;
        batch.Commit();
        edit.commit();
    }

private:
    using Key = std::tuple<std::string, std::int32_t, std::string, std::string>;
    // The coordinates are kept beside the id so that a vertex line without its own can take them
    // from here.
    struct Known {
        std::int32_t Id;
        double X, Y;
    };

    // Fills the plan from the first row with this name, in any case of letters. Called again after
    // each change to a new layer; if no row matches, only the field list is emptied.
    void readLayer(const std::string& name, LayerPlan& p) {
        Table opis = t_.Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
            if (!kavro::text::equalsNoCase(opis["Nazwa"].asString(), name)) continue;
            // Holds only on the first call for a section that has a row, so Existed and Kind keep
            // the state from before the import.
            if (!p.Existed && p.Nr == 0) {
                p.Existed = true;
                p.Kind = opis.hasField("Typ_w") ? opis["Typ_w"].asString() : std::string();
            }
            p.Nr = static_cast<std::int32_t>(opis["Nr"].asInteger());
            p.Zbior = opis.hasField("Zbior") && opis["Zbior"].asBool();
            p.TypZ = opis.hasField("Typ_z") && opis["Typ_z"].asBool();
            break;
        }
        p.Fields.clear();
        if (p.Zbior && kavro::fs::exists(t_.MapFolder() + "/" + std::to_string(p.Nr) + ".db")) {
            Table set = kavro::datasets::OpenSetTable(t_, p.Nr);
            for (const auto& f : set.fields()) p.Fields[fold(f.name)] = {f.name, f.type};
        }
    }

    void loadPoints() {
        Table p = t_.Points.openAnother(OpenMode::ReadOnly);
        const bool sheet = p.hasField("arkusz"), precinct = p.hasField("obreb");
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            const Key k{fold(p["Numer"].asString()), static_cast<std::int32_t>(p["Kod"].asInteger()),
                        sheet ? trim(p["arkusz"].asString()) : std::string(),
                        precinct ? trim(p["obreb"].asString()) : std::string()};
            // emplace keeps the first row when several share a key, so later duplicates are never
            // matched.
            known_.emplace(k, Known{static_cast<std::int32_t>(p["Id_p"].asInteger()), p["x"].asFloat(), p["y"].asFloat()});
        }
    }

    // All four parts must agree: number 12 on sheet 1 is a different point from number 12 on sheet
    // 2. Codes missing from the dictionary share whatever negative id FindCodeId gives for them.
    const Known* find(const std::string& number, std::int32_t code, const std::string& sheet,
                      const std::string& precinct) const {
        const auto it = known_.find(Key{fold(number), code, sheet, precinct});
        return it == known_.end() ? nullptr : &it->second;
    }

    // Stores a point unconditionally; callers look for an existing one first. `h` may be kNo when
    // the file gives no height.
    std::int32_t addPoint(const std::string& number, const std::string& old, const std::string& code, double x,
                          double y, double h, const std::string& sheet, const std::string& precinct) {
        kavro::edits::ImportedPoint ip;
        ip.Number = number;
        ip.Snum = old.empty() ? number : old;
        ip.Code = t_.FindCodeId(code);
        ip.X = x;
        ip.Y = y;
        ip.H = h;
        ip.CodeToLayer = true;
        const std::int32_t id = batch_->StorePoint(ip);
        if (!old.empty() || !sheet.empty() || !precinct.empty()) {
            // snum keeps the old number alone; the number sorts the row.
            const kavro::edits::PointCell cells[] = {
                {"snum", Value(old)}, {"arkusz", Value(sheet)}, {"obreb", Value(precinct)}};
            kavro::edits::SetPointCells(t_, id, cells);
        }
        // Lets later records of the same file find the point, so repeated lines do not store it
        // again and objects share it as a vertex.
        known_.emplace(Key{fold(number), ip.Code, sheet, precinct}, Known{id, x, y});
        ++r_.Points;
        return id;
    }

    // Uses the first line of the record only. Fields beyond the column list are ignored, but a
    // line with fewer fields is counted and skipped.
    void pointRecord(const GeoInfoRecord& rec) {
        const std::vector<std::string> o = SplitGeoInfoFields(rec.Lines.front(), rec.Separator);
        if (o.size() < rec.Columns.size()) {
            ++r_.ShortLines;
            return;
        }
        // Where columns repeat, the first filled one wins for the numbers, sheet and precinct, and
        // the last one for the code, x and y.
        std::string num, code, sheet, precinct, old;
        double x = kNo, y = kNo, h = kNo;
        for (std::size_t i = 0; i < rec.Columns.size(); ++i) {
            const std::string& c = rec.Columns[i];
            const std::string& f = o[i];
            if (sameName(c, "Nowy_numer")) {
                if (num.empty()) num = f;
            } else if (sameName(c, "Kod")) {
                code = f;
            } else if (sameName(c, "Numer_arkusza_ew")) {
                if (sheet.empty()) sheet = trim(f);
            } else if (kavro::text::equalsNoCase(c, "Numer_obrębu")) {
                if (precinct.empty()) precinct = trim(f);
            } else if (sameName(c, "Dotychczasowy_numer")) {
                if (old.empty()) old = f;
            } else if (kavro::text::equalsNoCase(c, "X_w_ukł_bieżącym")) {
                x = number(f);
            } else if (kavro::text::equalsNoCase(c, "Y_w_ukł_bieżącym")) {
                y = number(f);
            } else if (kavro::text::equalsNoCase(c, "H_w_ukł_bieżącym")) {
                if (!trim(f).empty()) h = number(f);
            }
        }
        // Without a new number the point keeps its old one, as vertex lines
        // name it.
        if (num.empty()) num = old;
        // Cut first, then trimmed, so leading blanks use up part of the 15 characters. This comes
        // before the lookup: two numbers that differ only after the cut are the same point if
        // code, sheet and precinct agree.
        num = trim(kavro::text::leftChars(num, 15));
        old = kavro::text::leftChars(old, 15);
        code = trim(kavro::text::leftChars(code, 5));
        // A point without a usable x or y is counted with the short lines, even if its line has
        // all its fields.
        if (!(x < kNo) || !(y < kNo)) {
            ++r_.ShortLines;
            return;
        }
        const std::int32_t id = t_.FindCodeId(code);
        // A point already known is left as it is; coordinates and height from the file do not
        // update it. Only if the dictionary's text for the id differs from the code in the file is
        // another one stored, and the map then still leads to the first.
        if (const Known* k = find(num, id, sheet, precinct)) {
            // A code the dictionary lacks is matched by number alone.
            if (id < 0 || capitals(t_.GetCodeText(id)) == capitals(code)) return;
            (void)k;
        }
        addPoint(num, old, code, x, y, h, sheet, precinct);
    }

    void objectRecord(const GeoInfoRecord& rec, const LayerPlan& plan) {
        std::vector<VertexEntry> vertices;
        for (std::size_t li = 1; li < rec.Lines.size(); ++li) {
            const std::vector<std::string> f = SplitGeoInfoFields(rec.Lines[li], rec.Separator);
            std::string num, code, sheet, precinct;
            double x = kNo, y = kNo, h = kNo;
            for (std::size_t i = 0; i < rec.VertexColumns.size() && i < f.size(); ++i) {
                const std::string& c = rec.VertexColumns[i];
                if (sameName(c, "Kod")) code = f[i];
                else if (sameName(c, "Nowy_numer")) num = f[i];
                else if (sameName(c, "Numer_arkusza_ew")) sheet = trim(f[i]);
                else if (kavro::text::equalsNoCase(c, "Numer_obrębu")) precinct = trim(f[i]);
                else if (kavro::text::equalsNoCase(c, "X_w_ukł_bieżącym")) x = number(f[i]);
                else if (kavro::text::equalsNoCase(c, "Y_w_ukł_bieżącym")) y = number(f[i]);
                else if (kavro::text::equalsNoCase(c, "H_w_ukł_bieżącym")) h = number(f[i]);
                else if (sameName(c, "Dotychczasowy_numer") && num.empty()) num = f[i];
            }
            num = trim(num);
            code = trim(code);
            const std::int32_t codeId = t_.FindCodeId(code);
            // Coordinates from the file take precedence, each axis by itself: with only x given, y
            // comes from the stored point. This moves the vertex entry, not the point. An unknown
            // point without both coordinates adds no vertex.
            if (const Known* k = find(num, codeId, sheet, precinct)) {
                vertices.push_back({k->Id, x < kNo ? x : k->X, y < kNo ? y : k->Y, 0});
            } else if (x < kNo && y < kNo) {
                vertices.push_back({addPoint(num, "", code, x, y, h, sheet, precinct), x, y, 0});
            }
            if (vertices.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) break;
        }
        const kavro::store::EntryBounds b = kavro::store::StoreEntryBounds(plan.Letter);
        const int n = static_cast<int>(vertices.size());
        // A negative limit means there is none, but two vertices are the least in any case. Points
        // added for the vertices above remain stored when the object is dropped here.
        if (n < 2 || (b.MinEntries >= 0 && n < b.MinEntries) || (b.MaxEntries >= 0 && n > b.MaxEntries)) return;
        const std::int32_t idO = batch_->StoreObject(plan.Letter, plan.Nr, vertices);
        ++r_.Objects;
        if (!plan.Zbior || plan.TypZ || idO < 0) return;

        const std::vector<std::string> o = SplitGeoInfoFields(rec.Lines.front(), rec.Separator);
        std::string objectNumber, objectCode;
        for (std::size_t i = 0; i < rec.Columns.size() && i < o.size(); ++i) {
            const std::string& c = rec.Columns[i];
            // The ordinal number is only a fallback: with "7" here and "12/3" in Nowy_numer the
            // result is "12/3" whichever column comes first.
            if (c == "Numer_porządkowy") {
                if (objectNumber.empty()) objectNumber = trim(o[i]);
            } else if (c == "Nowy_numer" || c == "Numer_budynku" || c == "Numer_dzialki" || c == "Numer_uzytku" ||
                       c == "Nazwa_obiektu" || kavro::text::equalsNoCase(c, "Kod_klasoużytku")) {
                objectNumber = trim(o[i]);
            } else if (sameName(c, "KOD")) {
                objectCode = trim(o[i]);
            }
        }
        std::vector<kavro::edits::DataSetCell> cells;
        // Converts a value to the field's type and queues it. Fields that the set lacks or that
        // were refused are passed over, as are numbers that do not parse and types not handled
        // here.
        const auto put = [&](const std::string& folded, const std::string& value) {
            const auto f = plan.Fields.find(folded);
            if (f == plan.Fields.end() || f->second.first.empty()) return;
            const auto [name, type] = f->second;
            // A later value replaces an earlier one for the same column. The old cell is only
            // blanked here and removed before writing, so each column reaches the row at most
            // once.
            for (auto& c : cells)
                if (fold(c.Column) == folded) {
                    c.Value = Value();
                    c.Column.clear();
                }
            if (type == FieldType::Text || type == FieldType::Memo) {
                cells.push_back({name, Value(LandClassSymbol(value, name))});
            } else if (type == FieldType::Int16 || type == FieldType::Int32) {
                std::int64_t v = 0;
                // The value must fit the field: "40000" is written to an Int32 field but left out
                // for an Int16 one.
                if (wholeNumber(value, v) && (type == FieldType::Int32 || (v >= -32768 && v <= 32767)))
                    cells.push_back({name, Value(v)});
            } else if (type == FieldType::Float) {
                const double v = number(value);
                if (v < kNo) cells.push_back({name, Value(v)});
            }
        };
        // The general values go in first, into those of these fields the set has, so that the
        // file's own columns can override them below.
        for (const char* f : {"numer_budynku", "numer_dzialki", "numer_obiektu", "numer_uzytku", "nazwa_obiektu"})
            put(f, objectNumber);
        put("kod", objectCode);
        for (std::size_t i = 0; i < rec.Columns.size() && i < o.size(); ++i)
            put(fold(ToFileNameChars(rec.Columns[i])), o[i]);
        cells.erase(std::remove_if(cells.begin(), cells.end(), [](const auto& c) { return c.Column.empty(); }),
                    cells.end());
        batch_->WriteDataSetRow(plan.Nr, idO, cells);
    }

    Ttabele& t_;
    const GeoInfoConfig& config_;
    GeoInfoImportResult& r_;
    kavro::edits::ImportBatch* batch_ = nullptr;
    std::map<std::string, LayerPlan> plans_;
    // Keyed by folded number, code id, sheet and precinct. Holds the points of the table and those
    // added by this import.
    std::map<Key, Known> known_;
};

}  // namespace readerdetail

// Parses everything before touching the table, then prepares and runs. Done is set only after both
// commits; a failed prepare() returns early with its own error text.
GeoInfoImportResult ImportGeoInfoBytes(Ttabele& table, std::string_view bytes, const GeoInfoConfig& config,
                                       const std::vector<std::string>& chosen, const std::function<bool()>& stop) {
    GeoInfoImportResult r;
    const std::string text = GeoInfoFileText(bytes);
    // Config codes are looked up by the dictionary's character code, so the key from the file is
    // translated first. A key the dictionary lacks is used as it stands.
    const auto codeOf = [&table](const std::string& key) {
        const std::int32_t id = table.FindCodeId(key);
        return id >= 0 ? table.GetCharCodeText(id) : key;
    };
    const std::vector<GeoInfoRecord> records = ReadGeoInfoRecords(text, config, chosen, codeOf, stop);
    try {
        // The sections' layers, their sets and columns are made first, each
        // change of structure on its own; the rows then go in as one edit.
        Importer im(table, config, r);
        if (!im.prepare(records)) return r;
        im.run(records);
        r.Done = true;
    } catch (const kavro::db::DbError& e) {
        // The counts describe rows whose commit did not complete, so they are reset. The refused
        // columns come from the earlier pass and are still reported.
        const std::vector<std::string> refused = r.RefusedColumns;
        r = {};
        r.RefusedColumns = refused;
        r.Error = e.message();
    }
    table.VertexCount = 0;
    return r;
}

// A file that cannot be read gives an error text, whereas a missing one gives an empty result,
// with Done false and no error, which the caller has to tell apart.
GeoInfoImportResult ImportGeoInfoFile(Ttabele& table, const std::string& fileName, const GeoInfoConfig& config,
                                      const std::vector<std::string>& chosen, const std::function<bool()>& stop) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError& e) {
        GeoInfoImportResult r;
        r.Error = std::string("Błąd pliku ") + fileName + ": " + e.what();
        return r;
    }
    if (!bytes) return {};  // no such file: nothing
    return ImportGeoInfoBytes(table, *bytes, config, chosen, stop);
}

}  // namespace kavro::exchange::geoinfo
