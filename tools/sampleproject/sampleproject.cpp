/*
 * Creates a small survey project in the program's projekty folder, with settings, points, layers,
 * outlines and texts, and adds a code table and object templates to bin where there are none.
 * MakeSampleProject redirects the global folder variables for the length of the call, has
 * buildProject fill a scratch folder, and renames that folder into place once it is complete.
 * Inside buildProject the points come first, because map objects refer to them by row id, and the
 * code dictionary is set before the map is made. Existing projects, code tables and templates are
 * left as they are.
 */
#include "tools/sampleproject/sampleproject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/edits/maptexts.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "map/templates/templateeditor.h"
#include "map/templates/templatestore.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/session/session.h"

namespace {

using kavro::db::Table;
using kavro::db::Value;

// The survey: an invented street of the 2000 system, zone 7 (meridian 21).
// Coordinates are offsets in metres from the origin (X north, Y east).
constexpr double kX0 = 5'789'200.0;
// In the 2000 system the easting starts with the zone number and the meridian has 500 000, so this
// origin lies 3 400 m east of meridian 21.
constexpr double kY0 = 7'503'400.0;

// x and y are offsets from the origin, while h is the full height. Point 102 is stored as 5 789
// 200.35, 7 503 430.12. The number is also the key by which kObjects names its vertices.
struct SamplePoint {
    const char* number;
    double x, y, h;
    const char* code;  // kod_z of the sample code table
};

const SamplePoint kPoints[] = {
    {"5001", -12.34, -17.56, 112.48, "PKT"}, {"5002", 52.87, 78.21, 113.02, "PKT"},
    // Corners of the parcels 12/3 and 12/4.
    {"101", 0.00, 0.00, 112.61, "PGR"},      {"102", 0.35, 30.12, 112.70, "PGR"},
    {"103", 0.71, 60.08, 112.77, "PGR"},     {"104", 40.52, 59.64, 113.15, "PGR"},
    {"105", 40.18, 29.87, 113.08, "PGR"},    {"106", 39.84, -0.21, 112.96, "PGR"},
    // A house on 12/3 and an outbuilding on 12/4.
    {"201", 8.12, 6.05, 112.85, "BUDM"},     {"202", 8.20, 18.47, 112.86, "BUDM"},
    {"203", 19.63, 18.40, 112.90, "BUDM"},   {"204", 19.55, 5.98, 112.89, "BUDM"},
    {"211", 10.40, 38.22, 112.93, "BUDG"},   {"212", 10.45, 50.10, 112.95, "BUDG"},
    {"213", 17.95, 50.06, 112.99, "BUDG"},   {"214", 17.90, 38.18, 112.98, "BUDG"},
    // The steps before the house's door.
    {"221", 8.15, 10.50, 112.84, "SCH"},     {"222", 8.17, 13.50, 112.84, "SCH"},
    {"223", 6.30, 13.51, 112.70, "SCH"},     {"224", 6.28, 10.49, 112.70, "SCH"},
    // The fence along the street and the kerb.
    {"301", 1.02, 0.95, 112.64, "OGR"},      {"302", 1.30, 29.90, 112.71, "OGR"},
    {"303", 1.66, 59.20, 112.78, "OGR"},     {"311", -6.10, -10.00, 112.40, "KRA"},
    {"312", -5.80, 30.05, 112.52, "KRA"},    {"313", -5.52, 70.10, 112.58, "KRA"},
    // Details.
    {"401", 30.25, 10.40, 113.01, "DRZ"},    {"402", 32.10, 52.30, 113.12, "DRZI"},
    {"411", -3.05, 15.20, 112.47, "HYD"},    {"421", -3.10, 45.00, 112.55, "LAM"},
};

// Line types: width class in bits 8..11, then a style number or, with bit
// 0x80, an entry of the line-type table of set 0 (line.txt), which picks the
// style of linie.txt for the scale.
constexpr std::int32_t kWidth1 = 0x100, kWidth4 = 0x400, kTableEntry = 0x80;
// The parts are joined with |: the fence gets 0x100 | 0x80 | 1 = 0x181, the kerb 0x185 and a house
// outline 0x400 | 1 = 0x401.
constexpr std::int32_t kSolid = 1, kDashed = 2;
constexpr std::int32_t kFenceEntry = 1, kKerbEntry = 5;  // "Ogrodzenie trwałe", "Krawężnik"

// The points are numbers from kPoints in drawing order; a number not found there makes writeMap
// throw. A pattern of 0 means that no fill is written.
struct SampleObject {
    char typ;
    const char* code;   // the layer is the code's; nullptr: the parcel layer
    std::int32_t lineType;
    std::vector<const char*> points;
    std::int32_t pattern = 0;  // o.wzor: 2 horizontal hatch lines ... 7 crossed diagonals
};

// Closed outlines name their corners in order round the shape and do not repeat the first one. The
// two parcels share the edge 102-105, so both name these points.
const SampleObject kObjects[] = {
    {'z', "BUDM", kWidth4 | kSolid, {"201", "202", "203", "204"}},
    {'z', "BUDG", kWidth4 | kSolid, {"211", "212", "213", "214"}},
    // Steps are hatched across their run.
    {'z', "SCH", kWidth1 | kSolid, {"221", "222", "223", "224"}, 3},
    {'o', "OGR", kWidth1 | kTableEntry | kFenceEntry, {"301", "302", "303"}},
    {'o', "KRA", kWidth1 | kTableEntry | kKerbEntry, {"311", "312", "313"}},
    {'d', nullptr, kWidth1 | kDashed, {"101", "102", "105", "106"}},
    {'d', nullptr, kWidth1 | kDashed, {"102", "103", "104", "105"}},
};

// x and y are offsets of the text's centre; writeText works out the corner that is stored.
struct SampleText {
    const char* text;
    double x, y;
    bool parcelLayer;  // else the text layer
};

// Parcel numbers stand in the open part of their parcels, clear of the
// buildings, the tree and the boundaries.
const SampleText kTexts[] = {
    {"12/3", 28.0, 22.0, true},
    {"12/4", 28.0, 44.0, true},
    {"ul. Jaworowa", -9.0, 22.0, false},
    {"m2", 13.9, 12.2, false},
    {"g", 14.2, 44.1, false},
};

// Saved in code page 1250, so only characters of that page belong here.
const char* const kDescription[] = {
    "Projekt przykładowy",
    "Pomiar sytuacyjny działek 12/3 i 12/4 przy ulicy Jaworowej, obręb Lipnik Mały",
    "Układ współrzędnych 2000, strefa 7 (południk 21°)",
    "Dane zmyślone, do nauki i prób programu.",
};

constexpr const char* kParcelLayer = "Działki";
constexpr const char* kTextLayer = "Opisy";

// Restores the program's folders.
class GlobalsScope {
public:
    // The old values are copied in the initialiser list, before the body overwrites the globals.
    explicit GlobalsScope(const std::string& programDir) : programDir_(ProgramDir), projectsDir_(ProjectsDir) {
        ProgramDir = programDir;
        ProjectsDir = programDir + "/projekty";
    }
    // Runs on an exception too, so a failed build does not leave the globals pointing at the
    // sample's program folder.
    ~GlobalsScope() {
        ProjectsDir = projectsDir_;
        ProgramDir = programDir_;
    }
    // A copy would restore the globals a second time, at the end of its own life.
    GlobalsScope(const GlobalsScope&) = delete;
    GlobalsScope& operator=(const GlobalsScope&) = delete;

private:
    std::string programDir_, projectsDir_;
};

// A folder made with mkdtemp, removed with its content unless released.
class ScratchFolder {
public:
    // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable string,
    // and p holds the real path afterwards.
    explicit ScratchFolder(const std::string& pattern) {
        std::string p = pattern + "XXXXXX";
        if (!::mkdtemp(p.data()))
            throw std::runtime_error("Nie można utworzyć katalogu " + pattern + ": " + std::strerror(errno));
        // The umask can be read only by setting it, so it is set to 0 and put back at once below.
        // A mask of 022 gives the folder mode 0755.
        path_ = p;
        // mkdtemp keeps the folder private; the project gets the usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(path_.c_str(), 0777 & ~mask);
    }
    // Uses the error_code form because this may run while another exception is on its way, when a
    // second one would end the program.
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    // Called once the folder has been renamed: it now belongs to the project, and the destructor
    // then does nothing.
    void release() { path_.clear(); }

private:
    std::string path_;
};

// Local time as days since 30 December 1899.
double nowAsDays() {
    // 25569 is the number of days from 30 December 1899 to 1 January 1970. tm_gmtoff shifts UTC to
    // local time, daylight saving included: the Unix epoch seen at UTC+1 gives 3600 / 86400 +
    // 25569 = 25569.0417.
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return (static_cast<double>(t) + static_cast<double>(tm.tm_gmtoff)) / 86400.0 + 25569.0;
}

// Writes the three plain files of the project. The folder must exist already; the tables are added
// later by buildProject.
void writeProjectFiles(const std::string& folder) {
    {
        TBigIniFile ini(folder + "/projekt.INI");
        ini.WriteString("main", "opis", "Przykładowy projekt: działki 12/3 i 12/4, ul. Jaworowa");
        ini.WriteString("main", "data", kavro::ini::formatFloat(nowAsDays()));
        ini.WriteString("main", "user", CurrentUser);
        ini.WriteString("main", "folder", "");
        ini.WriteString("Dane mapy", SampleTableName, "500");
        // The work table, which the computations fetch their points from.
        ini.WriteString("Dane podstawowe", "Nazwa roboczego", SampleTableName);
        ini.UpdateFile();
        ini.Modified = false;
    }
    {
        // Decimal places, the 2000 system on meridian 21, K-1 codes, degrees
        // and hectares.
        TBigIniFile ini(folder + "/opcje.INI");
        ini.WriteInteger("dok", "xy", 2);
        ini.WriteInteger("dok", "h", 2);
        ini.WriteInteger("dok", "pow", 4);
        ini.WriteInteger("dok", "kpoz", 4);
        ini.WriteInteger("dok", "strefa", 0);
        ini.WriteInteger("dok", "poludnik", 2);
        ini.WriteInteger("dok", "odwzorowanie", 3);
        ini.WriteString("dok", "wsp_odwz", "");
        ini.WriteInteger("Instrukcja", "numer", 0);
        // In each group of three exactly one flag is on, stopnie for the angles and hektary for
        // the areas, and the other two are written as off.
        ini.WriteBool("jednostki", "grady", false);
        ini.WriteBool("jednostki", "stopnie", true);
        ini.WriteBool("jednostki", "stopnie2", false);
        ini.WriteBool("jednostki", "hektary", true);
        ini.WriteBool("jednostki", "ary", false);
        ini.WriteBool("jednostki", "m2", false);
        ini.UpdateFile();
        ini.Modified = false;
    }
    // Each line ends in CR LF, and the whole text is converted from UTF-8 to code page 1250 before
    // it is written.
    std::string text;
    for (const char* line : kDescription) text += std::string(line) + "\r\n";
    kavro::fs::writeFileAtomic(folder + "/opis.txt", kavro::text::fromUtf8(text, kavro::text::CodePage::Cp1250));
}

// Maps the short code to its numeric id. Callers look codes up with at, so a code in the sample
// data that is absent from SampleK1Codes stops the build with an exception.
std::map<std::string, std::int32_t> sampleCodeIds() {
    std::map<std::string, std::int32_t> ids;
    for (const CodeRecord& r : SampleK1Codes()) ids[r.kod_z] = r.id_k;
    return ids;
}

// What a map vertex needs of a point: its row id and its full coordinates, with the origin already
// added.
struct StoredPoint {
    std::int32_t id;
    double x, y;
};

// Stores all sample points in one transaction and returns them keyed by point number, for writeMap
// to turn the numbers in kObjects into vertices.
std::map<std::string, StoredPoint> writePoints(Ttabele& t) {
    const std::map<std::string, std::int32_t> codes = sampleCodeIds();
    std::map<std::string, StoredPoint> out;
    Table p = t.Points.openAnother();
    kavro::db::Transaction tx(p);
    for (const SamplePoint& s : kPoints) {
        const double x = kX0 + s.x, y = kY0 + s.y;
        p.append();
        p.field("Numer").setString(s.number);
        p.field("x").setFloat(x);
        p.field("y").setFloat(y);
        p.field("h").setFloat(s.h);
        p.field("Kod").setInteger(codes.at(s.code));
        p.field("Ozn").setBool(false);
        p.field("pomoc").setInteger(0);
        p.field("kat").setFloat(0);
        p.field("sort").setInteger(NumberSortValue(s.number));
        p.field("warstwa").setInteger(0);
        // The kolor column is optional, so it is checked before use.
        if (p.hasField("kolor")) p.field("kolor").setInteger(-1);
        p.post();
        // The row id is taken after post, when the row has been stored.
        out[s.number] = {static_cast<std::int32_t>(p.rowId()), x, y};
    }
    tx.commit();
    return out;
}

// Appends a layer after the others and returns its number.
std::int32_t addLayer(Ttabele& t, const std::string& name, const std::string& kind, std::int32_t lineType,
                      std::int32_t colour) {
    // The new number is the last row's Nr plus one: after a last row numbered 7 it is 8, and in an
    // empty table 1. It is a fresh number only while the last row in this order has the highest
    // Nr.
    t.Opis.setIndex("");
    t.Opis.last();
    const std::int32_t nr = t.Opis.hasCurrent() ? static_cast<std::int32_t>(t.LayerFields.Nr->asInteger()) + 1 : 1;
    t.Opis.append();
    t.LayerFields.Nr->setInteger(nr);
    t.LayerFields.Nazwa->setString(name);
    t.LayerFields.Wybieralna->setBool(true);
    t.LayerFields.Edytowalna->setBool(true);
    t.LayerFields.Widoczna->setBool(true);
    t.LayerFields.Kolor->setInteger(colour);
    t.LayerFields.Typ_lini->setInteger(lineType);
    t.LayerFields.Zbior->setBool(false);
    t.LayerFields.Typ_z->setBool(false);
    t.LayerFields.Typ_w->setString(kind);
    t.LayerFields.N_n->setString("");
    t.LayerFields.N_p->setString("");
    // The pointer is null in tables without this column.
    if (t.LayerFields.Kolej) t.LayerFields.Kolej->setInteger(nr);
    t.Opis.post();
    return nr;
}

// Looks up the layer assigned to a code and falls back to layer 1 when the code has no row. The
// rows must exist by now, so this works only after EnsureTableAndMap has run with the dictionary
// set.
std::int32_t layerOfCode(Ttabele& t, std::int32_t code) {
    t.Owik.setIndex("");
    if (!t.Owik.findKey({Value(code)})) return 1;
    return static_cast<std::int32_t>(t.CodeLayerFields.Id_w->asInteger());
}

// A free text centred on (x, y), 2.5 mm high, with the box the text
// operations give it (measured as they measure it).
void writeText(Ttabele& t, const std::string& text, double x, double y, std::int32_t layer) {
    // Height and width are millimetres on paper, and the width is that of one character: 1.25 mm
    // here.
    const double height = 2.5, width = height * 0.5;
    // Metres on the ground for a tenth of a millimetre on paper: 0.05 at scale 500. The sizes
    // below are therefore multiplied by 10, which makes the height 25 tenths, or 1.25 m on the
    // ground.
    const double s = t.MapScale * 0.0001;
    const double w = static_cast<double>(kavro::text::lengthInChars(text)) * width * 10, h = height * 10;
    // X grows north and Y east, so this moves from the centre to the upper left corner. At scale
    // 500 "12/3" is 4 * 12.5 = 50 tenths wide, so the corner lies 0.625 m north and 1.25 m west of
    // the centre.
    x += h * s / 2;
    y -= w * s / 2;
    const kavro::edits::TextSize size =
        kavro::edits::MeasureMapText(text, "Arial", height, width, kavro::edits::ParseTextStyle("n"));
    // The full diagonal of the measured text, taken in all four directions from the corner, so the
    // box covers the text whichever way it is turned about that corner.
    const double r = s * std::hypot(size.W, size.H);
    t.N.append();
    t.TextFields.Warstwa->setInteger(layer);
    t.TextFields.X->setFloat(x);
    t.TextFields.Y->setFloat(y);
    t.TextFields.W->setFloat(height);
    t.TextFields.D->setFloat(width);
    t.TextFields.Kat->setInteger(0);
    t.TextFields.Napis->setString(text);
    // The font name with the style letter n appended, the same pair as was measured above.
    t.TextFields.Font->setString("Arialn");
    t.TextFields.Max_x->setFloat(x + r);
    t.TextFields.Max_y->setFloat(y + r);
    t.TextFields.Min_x->setFloat(x - r);
    t.TextFields.Min_y->setFloat(y - r);
    t.TextFields.Id_o->setInteger(0);
    t.TextFields.typ_o->setString("");
    if (t.TextFields.kolor) t.TextFields.kolor->setInteger(-1);
    t.N.post();
}

// Needs the map tables and the layers made from the codes, and the points as writePoints returned
// them. Layers come first because objects and texts store their layer numbers.
void writeMap(Ttabele& t, const std::map<std::string, StoredPoint>& points) {
    const std::map<std::string, std::int32_t> codes = sampleCodeIds();
    // One transaction spans all six tables, so that layers, objects, vertices and texts are
    // committed together.
    kavro::db::Transaction tx{&t.Opis, &t.O, &t.L, &t.DP, &t.CZ, &t.N};
    // Layers made from the codes are kinds of their own where they hold
    // buildings and their steps.
    const std::pair<const char*, std::int32_t> buildingLayers[] = {
        {"BUDM", kWidth4 | kSolid}, {"BUDG", kWidth4 | kSolid}, {"SCH", kWidth1 | kSolid}};
    for (const auto& [code, lineType] : buildingLayers) {
        t.Opis.setIndex("");
        // Looked up afresh for each code; a layer number without a row is skipped.
        if (!t.Opis.findKey({Value(layerOfCode(t, codes.at(code)))})) continue;
        t.Opis.edit();
        t.LayerFields.Typ_w->setString("b");
        t.LayerFields.Typ_lini->setInteger(lineType);
        t.Opis.post();
    }
    // Parcels and texts have no code to take a layer from, so they get layers of their own, added
    // here to have their numbers ready for the loops below.
    const std::int32_t parcels = addLayer(t, kParcelLayer, "d", kWidth1 | kDashed, 255);
    const std::int32_t texts = addLayer(t, kTextLayer, "", kWidth1 | kSolid, 16711680);

    for (const SampleObject& o : kObjects) {
        int n = 0;
        for (const char* number : o.points) {
            const StoredPoint& p = points.at(number);
            // StoreObject gets no vertex list as an argument: the outline is passed in t.Vertices
            // and t.VertexCount, which must be filled before the call.
            t.Vertices[static_cast<std::size_t>(n++)] = {p.id, p.x, p.y, 0};
        }
        // The buffer is shared by all objects, so the count has to be set for each one. The fence
        // has 3 vertices and follows the steps with 4, whose last vertex is still in the buffer.
        t.VertexCount = n;
        double area = 0;
        const std::int32_t idO =
            t.StoreObject(-1, o.code ? layerOfCode(t, codes.at(o.code)) : parcels, o.lineType, o.typ, false, area);
        // The fill is not among StoreObject's arguments, so the stored row is found again by its
        // id and edited. In the sample only the steps have one.
        if (o.pattern != 0) {
            t.O.setIndex("");
            if (!t.O.findKey({Value(idO)})) throw std::runtime_error("Nie można zapisać wypełnienia obiektu");
            t.O.edit();
            t.ObjectFields.wzor->setInteger(o.pattern);
            t.ObjectFields.wzor_kolor->setInteger(0);  // black hatch lines
            t.O.post();
        }
    }
    for (const SampleText& s : kTexts) writeText(t, s.text, kX0 + s.x, kY0 + s.y, s.parcelLayer ? parcels : texts);
    tx.commit();
    // Done after the commit, when both added layers are in the table.
    t.RenumberLayerOrder();
}

// Fills an existing empty folder with the whole project. Any failure leaves by an exception, and
// the caller's ScratchFolder then removes what was written so far.
void buildProject(const std::string& folder, Topcja& options) {
    writeProjectFiles(folder);

    // Layers take the names of the sample codes, from a dictionary of our own.
    ScratchFolder codeFolder(std::filesystem::temp_directory_path().string() + "/kavro-codes-");
    // A code table already in the program's bin may hold other codes. This one is written from the
    // sample codes, so the layers match the ids that sampleCodeIds returns.
    WriteSampleK1CodeTable(codeFolder.path());
    tkodk dictionary;
    dictionary.Folder = codeFolder.path();
    dictionary.TableName = "i_k1";
    dictionary.Load();

    // The list is given the addresses of options and, further down, of dictionary. Both must
    // outlive it, which is why dictionary is declared before it.
    Tlisttabele list(folder, &options, true);
    if (!CreatePointTable(folder, SampleTableName))
        throw std::runtime_error(std::string("Nie można utworzyć tabeli ") + SampleTableName);
    std::map<std::string, StoredPoint> points;
    {
        // The inner block ends the use of the table before the map is made; the points stay
        // available in the map declared outside.
        ScopedTable t(list, SampleTableName);
        if (!t) throw std::runtime_error(std::string("Nie można otworzyć tabeli ") + SampleTableName);
        points = writePoints(*t);
    }
    // Has to come before EnsureTableAndMap, so that the dictionary is there when the layers are
    // made from the codes.
    list.SetCodeDictionary(&dictionary);
    EnsureTableAndMap(folder, SampleTableName, &list);
    {
        // Taken anew now that the map tables exist; without them writeMap would have nothing to
        // write into.
        ScopedTable t(list, SampleTableName);
        if (!t || !t->HasMapTables()) throw std::runtime_error("Nie można otworzyć mapy tabeli " + folder);
        writeMap(*t, points);
        // Everything is flushed while the files are still under the scratch path, before the
        // caller renames the folder.
        t->FlushTables();
    }
}

}  // namespace

namespace {

// Object templates of the sample codes, for the K1 objects window: buildings
// by outline and label, fences, walls, kerbs and hedges by line, point
// objects by their code's symbol. Written only into a program without
// templates.
bool writeSampleTemplates(const std::string& bin) {
    namespace tp = kavro::templates;
    tp::TemplateStore store(bin);
    // Checked before anything is created, so a program with templates of its own keeps them
    // unchanged, and the false result goes into the report.
    if (store.TemplatesExist()) return false;
    tp::CreateTemplateTables(bin);
    std::map<std::string, CodeRecord> codes;
    for (const CodeRecord& c : SampleK1Codes()) codes[c.kod_z] = c;
    struct Sample {
        const char* code;
        const char* layer;
        tp::ElementKind kind;
        const char* element;
    } samples[] = {
        {"BUD", tp::BuildingLayer, tp::ElementKind::Closed, "obrys budynku"},
        {"BUDM", tp::BuildingLayer, tp::ElementKind::Closed, "obrys budynku"},
        {"BUDG", tp::BuildingLayer, tp::ElementKind::Closed, "obrys budynku"},
        {"GAR", tp::BuildingLayer, tp::ElementKind::Closed, "obrys garażu"},
        {"SCH", tp::BuildingLayer, tp::ElementKind::Closed, "obrys schodów"},
        {"PKT", "OSNOWA", tp::ElementKind::Symbol, "znak punktu"},
        {"REP", "OSNOWA", tp::ElementKind::Symbol, "znak repera"},
        {"PGR", "GRANICE", tp::ElementKind::Symbol, "znak punktu granicznego"},
        {"SLP", "UZBROJENIE", tp::ElementKind::Symbol, "znak słupa"},
        {"LAM", "UZBROJENIE", tp::ElementKind::Symbol, "znak latarni"},
        {"HYD", "UZBROJENIE", tp::ElementKind::Symbol, "znak hydrantu"},
        {"ZAS", "UZBROJENIE", tp::ElementKind::Symbol, "znak zasuwy"},
        {"STU", "UZBROJENIE", tp::ElementKind::Symbol, "znak studzienki"},
        {"KRA", "DROGI", tp::ElementKind::Open, "krawężnik"},
        {"DRZ", "ROŚLINNOŚĆ", tp::ElementKind::Symbol, "znak drzewa"},
        {"DRZI", "ROŚLINNOŚĆ", tp::ElementKind::Symbol, "znak drzewa"},
        {"ŻYW", "ROŚLINNOŚĆ", tp::ElementKind::Open, "żywopłot"},
        {"OGR", "OGRODZENIA", tp::ElementKind::Open, "ogrodzenie"},
        {"MUR", "OGRODZENIA", tp::ElementKind::Open, "mur"},
    };
    // Every sample becomes one template with one drawn element, and closed outlines get a text
    // label as well: 19 templates with 24 elements, as 5 of them are closed.
    for (const Sample& sample : samples) {
        // Throws if a code in the list above is absent from the sample codes.
        const CodeRecord& c = codes.at(sample.code);
        // The returned id ties the elements below to this template, so the template has to be
        // added first.
        const std::int32_t id = store.AddTemplate({0, c.kod_z, c.kod_l, c.n_obiektu, sample.layer});
        tp::ElementRecord e = tp::NewElementRecord(sample.kind, id);
        e.Nazwa = sample.element;
        e.Kod_z = c.kod_z;
        e.Kod_l = c.kod_l;
        if (sample.kind != tp::ElementKind::Symbol) e.F = {1.8, 1.8, 2.5, 3.5};  // tenths of a mm per scale
        store.AddElement(e);
        if (sample.kind == tp::ElementKind::Closed) {
            tp::ElementRecord label = tp::NewElementRecord(tp::ElementKind::Text, id);
            label.Nazwa = "opis";
            label.Kod_z = c.kod_z;
            label.F = {2.5, 2.5, 2.5, 3.5};  // mm per scale
            // The label shows the short code itself, for example BUDM inside a house.
            label.S1 = c.kod_z;
            store.AddElement(label);
        }
    }
    return true;
}

}  // namespace

// Can be run repeatedly: each part is made only where it is absent, and the report tells which
// parts this call made. Failures come out as exceptions.
SampleProjectReport MakeSampleProject(const std::string& programDir) {
    Topcja options;
    options.XYDecimals = 2;
    options.MapFontName = "Arial";
    options.MapFontSize = 2.5;
    // Must stand before the first use of ProjectsDir below; the old folders come back on return or
    // on an exception.
    const GlobalsScope globals(programDir);
    SampleProjectReport report;

    const std::string bin = ProgramFile("bin");
    kavro::fs::makeDirectories(bin);
    // The name is matched without regard to case, so a table stored as I_K1.DB also counts as
    // present and is not overwritten.
    if (!kavro::fs::exists(kavro::fs::resolveNoCase(bin, "i_k1.db"))) {
        WriteSampleK1CodeTable(bin);
        report.CodeTableWritten = true;
    }
    report.TemplatesWritten = writeSampleTemplates(bin);

    kavro::fs::makeDirectories(ProjectsDir);
    report.ProjectFolder = kavro::fs::resolveNoCase(ProjectsDir, SampleProjectName);
    if (!kavro::fs::exists(report.ProjectFolder)) {
        // Made inside ProjectsDir because a rename works only within one file system. The leading
        // dot keeps the unfinished folder out of ordinary listings.
        ScratchFolder work(ProjectsDir + "/." + SampleProjectName + "-");
        buildProject(work.path(), options);
        // RENAME_NOREPLACE makes the check and the move one step. If the project folder has
        // appeared since the test above, the call fails with EEXIST, that folder is kept, and the
        // work folder is removed by its destructor.
        if (::renameat2(AT_FDCWD, work.path().c_str(), AT_FDCWD, report.ProjectFolder.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EEXIST)
                throw std::runtime_error("Nie można utworzyć katalogu " + report.ProjectFolder + ": " +
                                         std::strerror(errno));
        } else {
            work.release();
            report.ProjectCreated = true;
        }
    }

    TBigIniFile layout(ProgramBinFile("c.INI"));
    // A project already named here is the user's choice and stays; the window settings are then
    // left alone too.
    if (layout.ReadString("projekt", "projekt", "").empty()) {
        layout.WriteString("projekt", "projekt", SampleProjectName);
        // The first start shows the sample's map.
        if (layout.ReadInteger("ile", "mapa", 0) == 0) {
            layout.WriteString("mapa1", "baza", report.ProjectFolder);
            layout.WriteString("mapa1", "tabela", SampleTableName);
            layout.WriteString("mapa1", "state", "wsmaximized");
            layout.WriteInteger("ile", "mapa", 1);
        }
        // Written only when something was changed; otherwise c.INI is just read.
        layout.UpdateFile();
        report.LastProjectSet = true;
    }
    layout.Modified = false;
    return report;
}
