/*
 * Turns the parcels of a WFS file into closed objects on layer 2 of a district's map.
 * ImportWfsFile checks and reads the file, prepares the geo.ini section, table and map layers,
 * then hands the bytes to ParseWfs and the parsed document to ImportWfsDocument. Parsing touches
 * no tables: it yields plain parcels whose pairs are already in X, Y order, plus reasons for
 * refused rings and a count of holes. Conversion from degrees waits until storing, because it
 * needs the target system from the environment. Text shown to the user is in Polish.
 */
#include "exchange/gml/wfsimport.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <memory>
#include <span>

#include "cadastre/geomanager.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/importedits.h"
#include "core/edits/layeredits.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/layersetfile.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::gml {

namespace {

// Drops the namespace prefix, so "gml:posList" and "posList" compare equal. The result is a view
// into the node's own name and is valid only while the document lives.
std::string_view localName(const char* name) {
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Changes ASCII letters only; bytes of multi-byte characters lie outside a..z and pass through
// unchanged.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return std::string(s);
}

// Accepts the text only if all of it is one finite number: "12.5" passes, "12.5m" does not. The
// leading plus is removed because from_chars rejects it, and the comparisons at the end keep out
// "nan" and "inf", which from_chars accepts. v may be overwritten even when the result is false,
// so use it only on true.
bool readNumber(std::string_view s, double& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v == v && v < 1e300 && v > -1e300;
}

// The prefix is compared as text, not resolved to a namespace. The first three names must match in
// case; the last may be in upper, lower or mixed case.
bool isFeature(const pugi::xml_node& n) {
    const std::string_view name(n.name());
    if (name == "wfs:GO" || name == "wfs:PZ" || name == "wfs:DR") return true;
    return upper(name) == "INGR:DZIALKA";
}

// The nearest srsName and srsDimension of the node or its ancestors.
std::string srsNameOf(pugi::xml_node n) {
    for (; n; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute("srsName")) return a.value();
    return {};
}

int dimensionOf(pugi::xml_node n) {
    for (; n; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute("srsDimension")) {
            // The nearest attribute ends the search even when its value is unusable. The 0
            // returned then makes readRing refuse the ring instead of falling back to two
            // dimensions.
            const int d = a.as_int(0);
            return d >= 1 && d <= 4 ? d : 0;
        }
    return 2;
}

bool containsWgs84(const pugi::xml_node& feature) {
    // An explicit stack replaces recursion, so deeply nested XML cannot exhaust the call stack.
    // The visiting order does not matter, since one hit anywhere in the feature's text or
    // attributes decides.
    std::vector<pugi::xml_node> stack{feature};
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        if (std::strstr(n.value(), "WGS84")) return true;
        for (const pugi::xml_attribute a : n.attributes())
            if (std::strstr(a.value(), "WGS84")) return true;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) stack.push_back(c);
    }
    return false;
}

// Codes for which the authority's own definition puts the northing or latitude first.
// AxesOfSrsName consults it only for the URN and URL forms of a srsName.
bool northingFirst(int code) {
    return code == 4326 || code == 4258 || (code >= 2172 && code <= 2180) || code == 3120;
}

// Reads the pairs of one ring into `out`; an empty text when they were read,
// else why not.
std::string readRing(const pugi::xml_node& ring, std::vector<std::pair<double, double>>& out) {
    // Refuses the pair that would pass the limit: with 5115 pairs held, the next one returns false
    // and the whole ring is refused, not shortened.
    const auto add = [&](double a, double b) {
        if (out.size() >= kMaxRingVertices) return false;
        out.emplace_back(a, b);
        return true;
    };
    const std::string tooLong = "pierścień ma więcej niż " + std::to_string(kMaxRingVertices) + " wierzchołków";
    // The first child with a known coordinate element decides the result; children with other
    // names are skipped.
    for (pugi::xml_node n = ring.first_child(); n; n = n.next_sibling()) {
        const std::string_view name = localName(n.name());
        if (name == "coordinates") {
            // Missing attributes give the GML 2 defaults, as in "1,2 3,4". Each separator must be
            // a single character because the code below searches for one character, and the
            // decimal mark must be a dot because readNumber understands no other.
            const std::string cs = n.attribute("cs") ? n.attribute("cs").value() : ",";
            const std::string ts = n.attribute("ts") ? n.attribute("ts").value() : " ";
            const std::string dec = n.attribute("decimal") ? n.attribute("decimal").value() : ".";
            if (cs.size() != 1 || ts.size() != 1 || dec != ".") return "nieobsługiwane separatory współrzędnych";
            // With a blank as tuple separator any whitespace splits, so text wrapped over several
            // lines still reads. With another separator, such as ";", only that character splits
            // and trimmed removes the line breaks around each tuple.
            const bool blankTuples = ts == " " || ts == "\t" || ts == "\n";
            std::string_view text(n.child_value());
            while (!text.empty()) {
                std::size_t end = blankTuples ? text.find_first_of(" \t\r\n") : text.find(ts[0]);
                if (end == std::string_view::npos) end = text.size();
                const std::string tuple = trimmed(text.substr(0, end));
                // After the last tuple end equals the text's size, so end + 1 would reach past it;
                // the minimum keeps remove_prefix within bounds.
                text.remove_prefix(std::min(end + 1, text.size()));
                // Runs of blanks and a trailing separator give empty tuples, which are not errors.
                if (tuple.empty()) continue;
                const std::size_t c1 = tuple.find(cs[0]);
                if (c1 == std::string::npos) return "niepełna para współrzędnych \"" + tuple + "\"";
                // A third ordinate is cut off without being checked: in "5,6,7" c1 is 1 and c2 is
                // 3, so the second number is the one character "6". Without a second separator the
                // rest of the tuple is taken.
                const std::size_t c2 = tuple.find(cs[0], c1 + 1);
                double a = 0, b = 0;
                if (!readNumber(trimmed(std::string_view(tuple).substr(0, c1)), a) ||
                    !readNumber(trimmed(std::string_view(tuple).substr(c1 + 1, c2 == std::string::npos ? std::string::npos
                                                                                                       : c2 - c1 - 1)),
                                b))
                    return "niepoprawne współrzędne \"" + tuple + "\"";
                if (!add(a, b)) return tooLong;
            }
            return {};
        }
        if (name == "posList" || name == "pos") {
            // posList holds the ring; a sequence of pos one vertex each.
            for (pugi::xml_node p = n; p; p = name == "pos" ? p.next_sibling() : pugi::xml_node()) {
                // Other elements may stand between the pos elements of a ring; they are passed
                // over without ending the sequence.
                if (localName(p.name()) != name) continue;
                const int dim = dimensionOf(p);
                if (dim < 2) return "nieobsługiwany wymiar współrzędnych";
                std::string_view text(p.child_value());
                std::vector<double> tuple;
                // Collects numbers into groups of dim and keeps the first two of each. With dim 3,
                // "1 2 3 4 5 6" gives the pairs (1, 2) and (4, 5).
                while (true) {
                    const std::size_t b = text.find_first_not_of(" \t\r\n");
                    if (b == std::string_view::npos) break;
                    text.remove_prefix(b);
                    std::size_t e = text.find_first_of(" \t\r\n");
                    if (e == std::string_view::npos) e = text.size();
                    double v = 0;
                    if (!readNumber(text.substr(0, e), v))
                        return "niepoprawna współrzędna \"" + std::string(text.substr(0, std::min<std::size_t>(e, 40))) + "\"";
                    text.remove_prefix(e);
                    tuple.push_back(v);
                    if (static_cast<int>(tuple.size()) == dim) {
                        if (!add(tuple[0], tuple[1])) return tooLong;
                        tuple.clear();
                    }
                }
                // Numbers left over mean the count is not a multiple of the dimension, such as
                // five numbers for dim 2. The group is local to one element, so a short pos is
                // never completed by the next one.
                if (!tuple.empty()) return "niepełna krotka współrzędnych";
            }
            // An element without any numbers also ends here, as success with no pairs;
            // ImportWfsDocument later skips such an empty ring.
            return {};
        }
    }
    return "brak współrzędnych";
}

// Values found once per feature and copied into a parcel for each of its exterior rings.
struct FeatureValues {
    std::string Number, Sheet, Identifier;
    std::optional<double> Area;
};

// Walks the feature and all its descendants, with later finds replacing earlier ones. A fid such
// as "dzialki.123" gives the number "123", which a wfs:ID met afterwards overwrites.
void readValues(const pugi::xml_node& feature, FeatureValues& v) {
    const auto fid = [&](const pugi::xml_node& n) {
        if (const pugi::xml_attribute a = n.attribute("fid")) {
            const std::string value = a.value();
            const std::size_t dot = value.find('.');
            v.Number = dot == std::string::npos ? value : value.substr(dot + 1);
        }
    };
    fid(feature);
    for (const pugi::xpath_node& x : feature.select_nodes(".//*")) {
        const pugi::xml_node n = x.node();
        fid(n);
        const std::string_view name(n.name());
        if (name == "wfs:ID") {
            SplitParcelIdentifier(trimmed(n.child_value()), v.Number, v.Sheet);
        } else if (upper(name) == "WFS:IDENTYFIKATOR") {
            v.Identifier = kavro::text::leftChars(trimmed(n.child_value()), 100);
        } else if (name == "wfs:POW") {
            double a = 0;
            // An unreadable area leaves Area as it was, so a missing value stays distinct from a
            // registered area of 0.
            if (readNumber(trimmed(n.child_value()), a)) v.Area = a;
        }
    }
}

}  // namespace

SrsAxes AxesOfSrsName(std::string_view srs) {
    SrsAxes a;
    if (srs.empty()) return a;
    const std::string u = upper(srs);
    // The code must be positive and run to the end of the name: "EPSG:2180" gives 2180, while
    // "EPSG:2180x" gives nothing.
    const auto codeAfter = [&](std::size_t at) -> std::optional<int> {
        int code = 0;
        const char* b = u.data() + at;
        const char* e = u.data() + u.size();
        const auto r = std::from_chars(b, e, code);
        if (r.ec != std::errc() || r.ptr != e || code <= 0) return std::nullopt;
        return code;
    };
    // CRS84 carries no numeric code and would fall through the forms below, so it is settled
    // first: longitude comes before latitude, in degrees.
    if (u.ends_with("CRS84")) {
        a.EastingFirst = true;
        a.Geographic = true;
        return a;
    }
    // True for the forms that follow the authority's axis order; the short and epsg.xml# forms
    // leave it false.
    bool authority = false;
    if (u.rfind("EPSG:", 0) == 0) {
        a.Epsg = codeAfter(5);
    } else if (const std::size_t h = u.find("EPSG.XML#"); h != std::string::npos) {
        a.Epsg = codeAfter(h + 9);
    } else if (u.rfind("URN:OGC:DEF:CRS:EPSG:", 0) == 0 || u.rfind("URN:X-OGC:DEF:CRS:EPSG:", 0) == 0) {
        // Taking what follows the last colon skips the version field, which may be empty, as in
        // "urn:ogc:def:crs:EPSG::2180".
        a.Epsg = codeAfter(u.rfind(':') + 1);
        authority = true;
    } else if (u.find("OPENGIS.NET/DEF/CRS/EPSG/") != std::string::npos) {
        a.Epsg = codeAfter(u.rfind('/') + 1);
        authority = true;
    }
    // An unrecognised name keeps the defaults and is treated like a missing one: pairs stay as
    // listed and are not converted.
    if (!a.Epsg) return a;
    // "EPSG:2180" gives easting first and the URN of 2180 gives northing first, while a URN whose
    // code northingFirst does not list still gives easting first.
    a.EastingFirst = !authority || !northingFirst(*a.Epsg);
    a.Geographic = *a.Epsg == 4326 || *a.Epsg == 4258;
    return a;
}

// "X.AR_12.345/6" gives the number "345/6" and the sheet "12". Without a dot, or without "AR_"
// before the last one, sheet keeps the value it came in with.
void SplitParcelIdentifier(const std::string& id, std::string& number, std::string& sheet) {
    const std::size_t dot = id.rfind('.');
    if (dot == std::string::npos) {
        number = id;
        return;
    }
    number = id.substr(dot + 1);
    const std::string before = id.substr(0, dot);
    if (const std::size_t ar = before.find("AR_"); ar != std::string::npos) sheet = before.substr(ar + 3, 5);
}

// A document that is too large or malformed returns with only Error set. Problems in a single ring
// go to Refused instead, and reading continues with the next ring.
WfsDocument ParseWfs(std::string_view bytes) {
    WfsDocument out;
    if (bytes.size() > kMaxWfsFileBytes) {
        out.Error = "plik jest za duży";
        return out;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
    if (!r) {
        out.Error = std::string("błąd XML: ") + r.description() + " (znak " + std::to_string(r.offset) + ")";
        return out;
    }
    // These are handles into doc, not copies, so doc must outlive them; everything placed in out
    // is copied as strings and numbers.
    std::vector<pugi::xml_node> features;
    for (const pugi::xpath_node& x : doc.select_nodes("//*"))
        if (isFeature(x.node())) features.push_back(x.node());
    for (const pugi::xml_node& f : features) {
        // A feature inside another is read with the outer one.
        bool nested = false;
        // Looks at all ancestors, not just the parent. The outer feature's search already reaches
        // the inner rings, so reading the inner feature too would store them twice.
        for (pugi::xml_node p = f.parent(); p && !nested; p = p.parent()) nested = isFeature(p);
        if (nested) continue;
        FeatureValues v;
        readValues(f, v);
        // The marker counts for the whole feature, wherever in it the text stands.
        const bool wgs84Marker = containsWgs84(f);
        for (const pugi::xpath_node& x : f.select_nodes(".//*")) {
            const pugi::xml_node n = x.node();
            const std::string_view name = localName(n.name());
            if (name == "innerBoundaryIs" || name == "interior") {
                // Counts boundary elements, whether or not the matching exterior ring is accepted.
                ++out.Holes;
                continue;
            }
            if (name != "outerBoundaryIs" && name != "exterior") continue;
            // Stays a null node when the boundary has no LinearRing child, which becomes the
            // refusal reason below.
            pugi::xml_node ring;
            for (pugi::xml_node c = n.first_child(); c && !ring; c = c.next_sibling())
                if (localName(c.name()) == "LinearRing") ring = c;
            WfsParcel p;
            p.Number = v.Number;
            p.Sheet = v.Sheet;
            p.Identifier = v.Identifier;
            p.Area = v.Area;
            std::vector<std::pair<double, double>> pairs;
            const std::string why = ring ? readRing(ring, pairs) : std::string("brak pierścienia");
            if (!why.empty()) {
                // Only this ring is dropped; other exterior rings of the same feature are still
                // read.
                out.Refused.push_back("Działka " + (v.Number.empty() ? std::string("bez numeru") : v.Number) + ": " + why +
                                      "; nie została wczytana.");
                continue;
            }
            const SrsAxes axes = AxesOfSrsName(srsNameOf(ring));
            // The marker only requests conversion from degrees; the order of the pair still comes
            // from srsName alone.
            p.Geographic = axes.Geographic || wgs84Marker;
            // With easting first, a listed pair (637000, 487000) becomes X 487000, Y 637000.
            for (const auto& [a, b] : pairs)
                p.Ring.push_back(axes.EastingFirst ? WfsVertex{b, a} : WfsVertex{a, b});
            out.Parcels.push_back(std::move(p));
        }
    }
    return out;
}

// The 1965 zone is counted from 1 in the options and from 0 in the index, so zone 3 gives index 2;
// the default case uses that zone too. The returned type does not always equal the projection:
// projection 4 gives type 2.
TargetSystem TargetSystemOf(int projection, int zone1965, int zone2000) {
    switch (projection) {
    case 1: return {1, zone1965 - 1};
    case 3: return {3, zone2000};
    case 4: return {2, -1};
    default: return {0, zone1965 - 1};
    }
}

// Done stays false on the early returns, but Table, Holes and Refused are filled first, so the
// caller can still report them.
WfsImportResult ImportWfsDocument(const WfsImportEnv& env, const std::string& table, const WfsDocument& doc) {
    WfsImportResult out;
    out.Table = table;
    out.Holes = doc.Holes;
    out.Refused = doc.Refused;
    if (!env.Tables) return out;
    ScopedTable held(*env.Tables, table);
    if (!held) return out;
    Ttabele& t = *held;
    if (!t.HasMapTables()) t.OpenMapTables();

    // The ident column is added only when some parcel has an identifier; otherwise the data set
    // keeps its structure.
    const bool identifiers = std::any_of(doc.Parcels.begin(), doc.Parcels.end(),
                                         [](const WfsParcel& p) { return !p.Identifier.empty(); });
    bool identField = false;
    {
        // The inner block ends the life of the read-only table before AddDataSetField changes the
        // same set.
        const std::string setPath = kavro::store::MapFolderPath(env.ProjectDir, table) + "/2.db";
        if (kavro::fs::exists(setPath)) {
            kavro::db::Table set = kavro::db::Table::open(setPath, kavro::db::OpenMode::ReadOnly);
            identField = set.hasField("ident");
        }
    }
    if (identifiers && !identField) {
        // The data window shows the set without the new column: it goes first.
        FreeDataSetFrameFor(t, 2);
        // The result decides whether the rows below include ident, so a failed addition leaves the
        // cell out.
        identField = ::AddDataSetField(t, 2, "ident", 1, 35);
    }

    // Built at the first geographic vertex and reused for the rest; a document without degrees
    // never creates it.
    std::unique_ptr<Ttransf_m_ukladami> converter;
    const auto convert = [&](WfsVertex& v) {
        if (!converter) {
            converter = std::make_unique<Ttransf_m_ukladami>();
            // The true call sets the source side and the false call the target side, taken from
            // the environment.
            converter->SetSystem(true, 4, 0);
            converter->SetSystem(false, env.Target.Type, env.Target.Index);
        }
        TPunkt3 r;
        if (converter->TransformPoint({v.X, v.Y, kavro::store::NoValue}, r)) v = {r.X, r.Y};
    };

    kavro::edits::ImportBatch batch(t);
    std::size_t counter = 0;
    for (const WfsParcel& parcel : doc.Parcels) {
        std::vector<VertexEntry> vertices;
        // The vertex is a copy, so conversion leaves the caller's document unchanged.
        for (WfsVertex v : parcel.Ring) {
            if (parcel.Geographic) convert(v);
            // The counter runs on across parcels: rings of 5 and 4 vertices take p1 to p5 and p6
            // to p9.
            const std::int32_t id = batch.AddVertexPoint(v.X, v.Y, kavro::store::NoValue, "p" + std::to_string(++counter));
            VertexEntry e;
            e.PointId = id;
            e.X = v.X;
            e.Y = v.Y;
            vertices.push_back(e);
        }
        // Counts listed vertices, the closing one included, so a ring of 5 adds 5 although its
        // object has 4 corners.
        out.Points += vertices.size();
        // Also stops empty rings here, since pop_back must not run on an empty vector.
        if (vertices.size() <= 2) continue;
        vertices.pop_back();  // the closing vertex
        double area = kavro::store::NoValue;
        const std::int32_t idO = batch.StoreObject('z', 2, vertices, &area);
        std::vector<kavro::edits::DataSetCell> cells{{"AM", kavro::db::Value(parcel.Sheet)},
                                                     {"Numer_dzialki", kavro::db::Value(parcel.Number)}};
        if (identField) cells.push_back({"ident", kavro::db::Value(parcel.Identifier)});
        // The registered area is what gets written; the area handed back by StoreObject serves
        // only as a condition. Both must be below 1e20.
        if (parcel.Area && *parcel.Area < 1e20 && area < 1e20) cells.push_back({"Pow_ew", kavro::db::Value(*parcel.Area)});
        batch.WriteDataSetRow(2, idO, cells);
        ++out.Parcels;
    }
    // Reached only after every parcel has been handled; an exception earlier skips both the commit
    // and Done.
    batch.Commit();
    out.Done = true;
    return out;
}

WfsImportResult ImportWfsFile(const WfsImportEnv& env, const std::string& path) {
    WfsImportResult out;
    const std::string fileName = kavro::fs::fileName(path);
    const std::size_t dot = fileName.rfind('.');
    // Only the last extension is removed: "a.b.gml" gives the name "a.b" and the table "a-b". The
    // name with its dots is what goes into NR_OBR.
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string table = name;
    std::replace(table.begin(), table.end(), '.', '-');
    out.Table = table;
    // Tested before the name is used for an ini section or a table; a refused file returns with
    // Done false and does not throw.
    if (!kavro::geo::IsPlainName(name)) {
        kavro::ui::showInformation("Plik " + fileName + ": nazwa pliku nie może być nazwą obrębu; plik pominięto.");
        return out;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw std::runtime_error("Nie można otworzyć pliku " + path);
    // The size is tested before reading, so an oversized file is never loaded into memory.
    // ParseWfs repeats the limit for callers that pass bytes directly.
    if (size > kMaxWfsFileBytes) throw std::runtime_error("Za duży plik " + path);
    const std::optional<std::string> bytes = kavro::fs::readFile(path);
    if (!bytes) throw std::runtime_error("Błąd odczytu pliku " + path);

    // No answer counts as an empty district name and the import goes on.
    const std::string district = kavro::ui::current().inputText("Nazwa obrębu", "Nazwa", "").value_or("");
    {
        TBigIniFile ini(kavro::geo::GeoIniPath(env.ProjectDir));
        ini.WriteString(table, "NR_OBR", name);
        ini.WriteString(table, "NAZWA_OBR", district);
        ini.WriteString(table, "AM", kavro::geo::SheetOf(table));
        ini.UpdateFile();
        ini.Modified = false;
    }
    // Must be taken before CreateDistrictTable, after which the table would no longer look new;
    // the layer step below relies on it.
    const bool fresh = !kavro::geo::TableExists(env.ProjectDir, table);
    if (fresh && !kavro::geo::CreateDistrictTable(env.ProjectDir, table, env.Now)) return out;
    if (!env.Tables) return out;
    {
        // This block releases its hold on the table before ImportWfsDocument takes its own.
        ScopedTable held(*env.Tables, table);
        if (!held) return out;
        if (!held->HasMapTables()) held->OpenMapTables();
        // A new map, or one that a GEO file made and nothing was drawn on,
        // takes the parcel layers.
        const bool parcelSet = kavro::fs::exists(kavro::store::MapFolderPath(env.ProjectDir, table) + "/2.db");
        if (fresh || (!parcelSet && held->O.isEmpty())) {
            if (fresh) ClearMap(*held, MapLayers::None);
            const std::string layers = env.BinDir + "/xml.sz";
            // A missing layer file and a failed load end the same way, with one message and no
            // parcels stored.
            if (!kavro::fs::exists(layers) || !kavro::store::LoadLayerSetFile(*held, layers)) {
                kavro::ui::showError("Brak pliku z parametrami mapy (...\\BIN\\XML.SZ)!");
                return out;
            }
        }
    }
    const WfsDocument doc = ParseWfs(*bytes);
    if (!doc.Error.empty()) {
        kavro::ui::showError("Plik " + fileName + " nie został wczytany: " + doc.Error + ".");
        return out;
    }
    // Replaces the whole result, including Table, which is set again from the same name.
    out = ImportWfsDocument(env, table, doc);
    std::string report;
    // Refused rings and skipped holes are gathered into one message, shown even when Done is
    // false; with neither, nothing is shown.
    for (const std::string& r : out.Refused) report += r + "\n";
    if (out.Holes > 0)
        report += "Pominięto otwory działek (" + std::to_string(out.Holes) + "): zapisano tylko obwody zewnętrzne.\n";
    if (!report.empty()) kavro::ui::showInformation("Plik " + fileName + ":\n" + report);
    return out;
}

}  // namespace kavro::exchange::gml
