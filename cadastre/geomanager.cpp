/*
 * Keeps the district tables of a project folder and their entries in geo.ini, whose sections are
 * named after the tables. A GEO file registers its district there and, if the table is new,
 * creates it with its map folder and settings. CTD and SWDE files then add parcel points, but only
 * to tables that already exist, so the GEO files have to be read first. FindParcel looks a parcel
 * number up among those points and then among the map's objects.
 */
#include "cadastre/geomanager.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "cadastre/centroidmap.h"
#include "cadastre/swdetasks.h"
#include "core/edits/importedits.h"
#include "core/edits/layeredits.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::geo {

namespace {

namespace sfs = std::filesystem;
using kavro::swde::CentroidRecord;
using kavro::swde::GeoFile;

// Tries four spellings, since a case-sensitive file system tells them apart. If none exists, the
// lower-case path is returned for the file to be created.
std::string projectIniPath(const std::string& projectDir) {
    for (const char* name : {"projekt.ini", "projekt.INI", "PROJEKT.INI", "PROJEKT.ini"}) {
        const std::string p = projectDir + "/" + name;
        if (kavro::fs::exists(p)) return p;
    }
    return projectDir + "/projekt.ini";
}

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Folds only ASCII letters, which is enough for the extensions compared here.
bool endsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char a = s[s.size() - tail.size() + i], b = tail[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

// Releases an acquired table however the caller leaves.
struct Held {
    Tlisttabele& list;
    std::shared_ptr<Ttabele> table;
    // The body runs before the shared_ptr member is destroyed, so the table still exists while it
    // is released.
    ~Held() {
        if (table) list.ReleaseTable(table.get());
    }
};

}  // namespace

// Makes the point table, the map folder and the map tables in that order, and enters the table in
// the project's ini file only when all three are there. Each failure shows its own message and
// returns false.
bool CreateDistrictTable(const std::string& projectDir, const std::string& table, const kavro::swde::Timestamp& now) {
    if (!CreatePointTable(projectDir, table)) {
        kavro::ui::showError("Tabela już istnieje");
        return false;
    }
    const std::string mapFolder = kavro::store::MapFolderPath(projectDir, table);
    try {
        if (!kavro::fs::isDirectory(mapFolder)) kavro::fs::makeDirectories(mapFolder);
    } catch (const std::exception&) {
        kavro::ui::showInformation("Blad tworzenia katalogu");
        return false;
    }
    bool made = false;
    try {
        made = CreateMapTables(projectDir, table);
    } catch (const std::exception&) {
        made = false;
    }
    if (!made) {
        kavro::ui::showInformation("Blad tworzenia tabel");
        return false;
    }
    TBigIniFile p(projectIniPath(projectDir));
    p.WriteString("Dane mapy", table, "5000");
    p.WriteDateTime("Data", table, kavro::swde::DayNumberOf(now));
    p.UpdateFile();
    p.Modified = false;
    return true;
}

namespace {

// Does nothing without a table list or when the table cannot be acquired. The map tables are
// opened first if they are not open yet, as ClearMap works on them.
void clearMap(const GeoEnv& env, const std::string& table) {
    if (!env.Tables) return;
    Held held{*env.Tables, env.Tables->AcquireTable(table)};
    if (!held.table) return;
    if (!held.table->HasMapTables()) held.table->OpenMapTables();
    ClearMap(*held.table, MapLayers::None);
}

// Non-blank lines after the first: what a CTD file offers as centroids.
std::size_t ctdLines(std::string_view bytes) {
    std::size_t n = 0, line = 0;
    bool blank = true;
    const auto end = [&] {
        if (line++ > 0 && !blank) ++n;
        blank = true;
    };
    for (char c : bytes) {
        if (c == '\n') end();
        else if (c != '\r' && c != ' ' && c != '\t') blank = false;
    }
    if (!blank) end();
    return n;
}

// Counts the lines that hold "RP," once spaces, tabs and carriage returns are dropped, so "R P,"
// counts too. A line counts once however often the text occurs in it.
std::size_t swdeRecords(std::string_view bytes) {
    std::size_t n = 0;
    std::string line;
    const auto end = [&] {
        if (line.find("RP,") != std::string::npos) ++n;
        line.clear();
    };
    for (char c : bytes) {
        if (c == '\n') end();
        else if (c != ' ' && c != '\t' && c != '\r') line += c;
    }
    end();
    return n;
}

}  // namespace

std::string GeoIniPath(const std::string& projectDir) { return projectDir + "/geo.ini"; }

// Takes at most five characters after the first "AR_": "X-AR_12" gives "12", and a name without
// "AR_" gives "".
std::string SheetOf(std::string_view name) {
    const std::size_t at = name.find("AR_");
    if (at == std::string_view::npos) return {};
    return std::string(name.substr(at + 3, 5));
}

// Refuses both kinds of slash, the drive colon and NUL on every platform, so that the name joined
// to a folder stays an entry of that folder.
bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// to_chars ignores the locale, so the decimal separator is always a point: 12.5 gives "12.500000".
// A number too long for the buffer, such as 1e60, gives "0.000000".
std::string Fixed6(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

DistrictList ReadDistricts(const std::string& projectDir) {
    DistrictList out;
    std::vector<std::string> sections;
    std::error_code ec;
    for (sfs::directory_iterator it(projectDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (!endsWithNoCase(name, ".db")) continue;
        // The section name ends at the first dot, so "a.b.db" is looked up as "a".
        sections.push_back(name.substr(0, name.find('.')));
    }
    // Directory order is arbitrary; sorting fixes the order of the list and decides which table
    // stands for an identifier that occurs twice.
    std::sort(sections.begin(), sections.end());
    if (sections.empty() || !kavro::fs::exists(GeoIniPath(projectDir))) return out;
    TBigIniFile ini(GeoIniPath(projectDir));
    std::set<std::string> seen;
    for (const std::string& s : sections) {
        const std::string id = kavro::text::leftChars(ini.ReadString(s, "NR_OBR", ""), kDistrictIdChars);
        // Identifiers are compared after they are shortened, and the first section in sorted order
        // wins. The check comes before the limit, so Dropped counts distinct districts and not
        // repeats.
        if (id.empty() || !seen.insert(id).second) continue;
        if (out.Entries.size() >= kMaxDistricts) {
            ++out.Dropped;
            continue;
        }
        out.Entries.push_back({kavro::text::leftChars(ini.ReadString(s, "NAZWA_OBR", ""), kDistrictNameChars), id});
    }
    return out;
}

// Accepts a task identifier, or up to 64 ASCII letters, digits, "_", "-" and ".". DistrictTable
// relies on this before it makes a table name from the text.
bool IsPlainName(std::string_view name) {
    if (kavro::swde::IsTaskIdentifier(name)) return true;
    if (name.empty() || name == "." || name == ".." || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

bool TableExists(const std::string& projectDir, const std::string& table) {
    return !table.empty() && kavro::fs::exists(kavro::store::TableFilePath(projectDir, table));
}

// With B as the base name, no sheet gives B if that table exists and B-AR_1 otherwise, the latter
// without a check. Sheet "3" gives B-AR_3 if it exists and B otherwise, so callers must still test
// the result. An unacceptable identifier or a sheet that is not all digits gives "".
std::string DistrictTable(const std::string& projectDir, const std::string& identifier, const std::string& sheet) {
    if (!IsPlainName(identifier)) return {};
    if (!sheet.empty() && !allDigits(sheet)) return {};
    const std::string base = kavro::swde::TaskTableName(identifier);
    if (sheet.empty() && !TableExists(projectDir, base)) return base + "-AR_1";
    if (!sheet.empty() && TableExists(projectDir, base + "-AR_" + sheet)) return base + "-AR_" + sheet;
    return base;
}

std::string RasterPathOf(const std::string& binDir, const std::string& table) {
    return kavro::swde::TaskRasterPath(binDir, table);
}

std::string CitWorldFileText(const GeoFile& g) {
    const auto f15 = [](double v) {
        char buf[96];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 15);
        return std::string(buf, r.ptr);
    };
    std::string out;
    for (double v : {g.Y2, -1.0, 0.0, g.X2, g.Y1, g.X1}) out += f15(v) + "\r\n";
    return out;
}

// Works on a BMP whose headers take 14 + 40 = 54 bytes, with the number of colours used at offset
// 46 and of important colours at 50. A file that already states its colours is left alone and
// counts as success; one that is too short or lacks the "BM" mark gives false.
bool AddBlackWhitePalette(std::string& bmp) {
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return false;
    std::uint32_t used = 0;
    std::memcpy(&used, &bmp[46], 4);
    if (used != 0) return true;
    const std::uint32_t two = 2;
    std::memcpy(&bmp[46], &two, 4);
    std::memcpy(&bmp[50], &two, 4);
    // Four bytes a colour: index 0 is black and index 1 white.
    const char palette[8] = {0, 0, 0, 0, '\xFF', '\xFF', '\xFF', 0};
    // The palette overwrites bytes 54 to 61 and moves nothing, so only a shorter file grows.
    if (bmp.size() < 62) bmp.resize(62, '\0');
    std::memcpy(&bmp[54], palette, 8);
    return true;
}

std::string CitProgressText(const std::string& raster, std::size_t number, std::size_t count) {
    return "Konwersja rastra.\n\rPlik: " + raster + " (" + std::to_string(number) + "/" + std::to_string(count) +
           ")\n\rProszę czekać!";
}

// Registers the district in geo.ini whether or not its table exists, so reading a file again
// refreshes the entry. A raster that is refused or not converted does not stop this; only a bad
// district identifier does, and then nothing is written.
GeoOutcome ReadGeoFile(const GeoEnv& env, const std::string& path) {
    GeoOutcome out;
    const GeoFile g = kavro::swde::ParseGeo(kavro::swde::ReadCentroidFile(path));
    const std::string fileName = kavro::fs::fileName(path);
    const std::string folder = kavro::fs::parentPath(path);
    if (!kavro::swde::IsTaskIdentifier(g.District)) {
        kavro::ui::showInformation("Plik " + fileName + ": identyfikator obrębu \"" + g.District +
                                   "\" jest niepoprawny; plik pominięto.");
        return out;
    }
    // The last four characters are taken to be the extension; a name of four or fewer is kept
    // whole.
    const std::string stem = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : fileName;
    out.Table = kavro::swde::TaskTableName(stem);

    out.Cit = endsWithNoCase(g.Raster, ".cit");
    if (out.Cit) {
        // The raster name comes from inside the file and is joined to its folder below, so it must
        // not carry a path of its own.
        if (!IsBareFileName(g.Raster)) {
            kavro::ui::showInformation("Plik " + fileName + ": nazwa rastra \"" + g.Raster +
                                       "\" nie jest nazwą pliku; raster pominięto.");
        } else if (env.ConvertCit) {
            out.RasterConverted = env.ConvertCit(folder + "/" + g.Raster, out.Table, g,
                                                 CitProgressText(g.Raster, env.FileNumber, env.FileCount));
        }
    }

    {
        TBigIniFile ini(GeoIniPath(env.ProjectDir));
        ini.WriteString(out.Table, "CIT", g.Raster);
        ini.WriteString(out.Table, "NR_OBR", g.District);
        ini.WriteString(out.Table, "NAZWA_OBR", g.DistrictName);
        ini.WriteString(out.Table, "AM", SheetOf(out.Table));
        ini.WriteString(out.Table, "X1", Fixed6(g.X1));
        ini.WriteString(out.Table, "Y1", Fixed6(g.Y1));
        ini.WriteString(out.Table, "X2", Fixed6(g.X2));
        ini.WriteString(out.Table, "Y2", Fixed6(g.Y2));
        ini.UpdateFile();
        ini.Modified = false;
    }
    out.Read = true;

    // An existing table keeps its map and its mapa.ini; everything below is for a table made just
    // now.
    if (TableExists(env.ProjectDir, out.Table)) return out;
    if (!CreateDistrictTable(env.ProjectDir, out.Table, env.Now)) return out;
    out.Created = true;
    {
        TBigIniFile m(kavro::store::MapFolderPath(env.ProjectDir, out.Table) + "/mapa.ini");
        if (out.Cit) {
            // A converted raster is entered under the table's name, and a failed conversion leaves
            // no entry. Other rasters are entered by stem and source folder instead.
            if (out.RasterConverted) m.WriteString("Raster", "1", out.Table);
        } else {
            m.WriteString("Raster", "1", stem);
            m.WriteString("Raster", "1p", folder);
        }
        m.WriteString("Raster", "widok", "1.21654");
        m.WriteString("Mapa", "widok", "1.21654");
        m.UpdateFile();
        m.Modified = false;
    }
    clearMap(env, out.Table);
    return out;
}

// Goes from the particular to the general: for the table name D-AR_3 it tries D-AR_3, then D and,
// if `sheetFallback` allows, D-AR_1. A name without "AR_" is tried only as it stands. "" means
// that no table takes the record.
std::string CentroidTable(const std::string& projectDir, const std::string& district, bool sheetFallback) {
    std::string table = kavro::swde::TaskTableName(district);
    if (TableExists(projectDir, table)) return table;
    if (table.find("AR_") == std::string::npos) return {};
    const std::size_t cut = table.find("-AR_");
    if (cut != std::string::npos) table.resize(cut);
    if (TableExists(projectDir, table)) return table;
    if (!sheetFallback) return {};
    table += "-AR_1";
    return TableExists(projectDir, table) ? table : std::string();
}

// Sorts the records by table first, so that each table is acquired once and filled in one batch.
// Every record ends up in exactly one of the counts Skipped, Unassigned, Present or Added, unless
// there is no table list, when the sorted records stay uncounted.
CentroidImport ImportCentroids(const GeoEnv& env, const std::vector<CentroidRecord>& records, bool sheetAsHeight) {
    CentroidImport out;
    // The records by table, in file order.
    std::vector<std::string> order;
    // Holds pointers into `records`, which must stay unchanged until the import ends.
    std::map<std::string, std::vector<const CentroidRecord*>> byTable;
    std::map<std::string, std::string> tableOf;
    for (const CentroidRecord& r : records) {
        if (!kavro::swde::IsTaskIdentifier(r.District) || r.Number.empty()) {
            ++out.Skipped;
            continue;
        }
        // Looks on disk once for each district. An empty answer is remembered too, so later
        // records of that district are counted without another search.
        auto [it, fresh] = tableOf.try_emplace(r.District);
        if (fresh) it->second = CentroidTable(env.ProjectDir, r.District, sheetAsHeight);
        if (it->second.empty()) {
            ++out.Unassigned;
            continue;
        }
        auto& list = byTable[it->second];
        if (list.empty()) order.push_back(it->second);
        list.push_back(&r);
    }
    if (!env.Tables) return out;
    for (const std::string& table : order) {
        // Declared before the batch, and so destroyed after it: the table is released only when
        // the batch is gone.
        Held held{*env.Tables, env.Tables->AcquireTable(table)};
        if (!held.table) {
            out.Unassigned += byTable[table].size();
            continue;
        }
        Ttabele& t = *held.table;
        // (numer, h) of the points there.
        std::set<std::pair<std::string, double>> present;
        {
            kavro::db::Table scan = t.Points.openAnother();
            for (scan.first(); !scan.eof(); scan.next()) {
                kavro::db::Field h = scan.field("h");
                const double hv = h.isNull() ? kavro::store::NoValue : h.asFloat();
                // A null height and one at or above NoValue become the same key, or a point
                // without a height would not be recognised as present.
                present.emplace(scan.field("Numer").asString(), hv >= kavro::store::NoValue ? kavro::store::NoValue : hv);
            }
        }
        kavro::edits::ImportBatch batch(t);
        for (const CentroidRecord* r : byTable[table]) {
            double h = kavro::store::NoValue;
            // The sheet goes in as the height so that equal numbers from different sheets can
            // share one table: parcel 15 of sheets 1 and 2 becomes (15, 1) and (15, 2). FindParcel
            // compares this height with the sheet it is given.
            if (sheetAsHeight && r->District.find("AR_") != std::string::npos) h = r->Sheet;
            // The set also takes in the points added here, so a second record with the same number
            // and height in one file counts as Present.
            if (!present.emplace(r->Number, h).second) {
                ++out.Present;
                continue;
            }
            kavro::edits::ImportedPoint p;
            p.Number = r->Number;
            p.X = r->X;
            p.Y = r->Y;
            p.H = h;
            p.Code = -1;
            p.Layer = 1;
            batch.StorePoint(p);
            ++out.Added;
        }
        batch.Commit();
    }
    return out;
}

CentroidImport ReadCtdFile(const GeoEnv& env, const std::string& path) {
    const std::string bytes = kavro::swde::ReadCentroidFile(path);
    const auto records = kavro::swde::ParseCtd(bytes);
    CentroidImport out = ImportCentroids(env, records, true);
    const std::size_t lines = ctdLines(bytes);
    // Adds the lines the parser gave no record for to the records refused during the import: 10
    // lines, 8 records and 1 without a number give 2 + 1 = 3. The comparison keeps the unsigned
    // difference from wrapping round.
    if (lines > records.size()) out.Skipped += lines - records.size();
    return out;
}

CentroidImport ReadSwdeFile(const GeoEnv& env, const std::string& path) {
    const std::string bytes = kavro::swde::ReadCentroidFile(path);
    const auto records = kavro::swde::ParseSwde(bytes);
    // Sheets are not stored as heights here, which also turns off the fallback to the "-AR_1"
    // table.
    CentroidImport out = ImportCentroids(env, records, false);
    const std::size_t offered = swdeRecords(bytes);
    if (offered > records.size()) out.Skipped += offered - records.size();
    return out;
}

std::string SkippedMessage(const std::string& fileName, const CentroidImport& r) {
    if (r.Skipped == 0) return {};
    return "Plik " + fileName + ": pominięto " + std::to_string(r.Skipped) +
           " linii bez poprawnego identyfikatora działki.";
}

namespace {

// An empty prefix matches every text, so FindParcel without a sheet takes objects of any sheet.
bool startsNoCase(const std::string& text, const std::string& prefix) {
    return kavro::text::foldCase(text).rfind(kavro::text::foldCase(prefix), 0) == 0;
}

// Reads the number at the start and ignores what follows, so "3a" gives 3. An empty or non-numeric
// sheet gives NoValue, which FindParcel matches with points that have no height.
double sheetValue(const std::string& sheet) {
    if (sheet.empty()) return kavro::store::NoValue;
    double v = 0;
    const auto r = std::from_chars(sheet.data(), sheet.data() + sheet.size(), v);
    return r.ec == std::errc() ? v : kavro::store::NoValue;
}

}  // namespace

// Searches by the start of the number and takes the first hit, so "12" may find "12/3"; Exact
// tells whether the number is the same to the letter. A point found that way is kept even when the
// object search also finds something, so both Point and Object can be set.
ParcelFind FindParcel(Ttabele& table, const std::string& number, const std::string& sheet) {
    ParcelFind out;
    const double h = sheetValue(sheet);
    {
        kavro::db::Table p = table.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        if (p.hasIndex("numer")) p.setIndex("numer");
        const auto find = [&](bool bySheet) {
            for (p.first(); !p.eof(); p.next()) {
                const std::string n = p.field("Numer").asString();
                if (!startsNoCase(n, number)) continue;
                if (bySheet) {
                    kavro::db::Field f = p.field("h");
                    const double v = f.isNull() ? kavro::store::NoValue : f.asFloat();
                    if (!(v == h || (v >= kavro::store::NoValue && h >= kavro::store::NoValue))) continue;
                }
                out.Point = true;
                out.PointId = static_cast<std::int32_t>(p.field("Id_p").asInteger());
                out.X = p.field("x").asFloat();
                out.Y = p.field("y").asFloat();
                out.PointNumber = n;
                out.Exact = n == number;
                return true;
            }
            return false;
        };
        // The second pass drops the sheet, so a point stored with another height or none is still
        // found.
        if (!find(true)) find(false);
    }
    // Only an exact point ends the search; after a partial match or none the objects are searched
    // as well.
    if (out.Exact) return out;
    const std::string setPath = kavro::store::MapFolderPath(table.ProjectFolder(), table.TableName()) + "/2.db";
    if (!kavro::fs::exists(setPath)) return out;
    kavro::db::Table d = kavro::db::Table::open(setPath, kavro::db::OpenMode::ReadOnly);
    // A set without these three fields cannot be searched, so the result stays as the points left
    // it.
    if (!d.hasField("numer_dzialki") || !d.hasField("am") || !d.hasField("id_o")) return out;
    for (d.first(); !d.eof(); d.next()) {
        const std::string n = d.field("numer_dzialki").asString();
        if (!startsNoCase(n, number) || !startsNoCase(d.field("am").asString(), sheet)) continue;
        out.Object = true;
        out.ObjectId = static_cast<std::int32_t>(d.field("id_o").asInteger());
        out.ObjectNumber = n;
        break;
    }
    return out;
}

// Writes into the table's own section of geo.ini, next to the district data, and replaces the
// number stored there before.
void WriteFoundParcel(const std::string& projectDir, const std::string& table, const std::string& number) {
    TBigIniFile ini(GeoIniPath(projectDir));
    ini.WriteString(table, "DZ_NR", number);
    ini.UpdateFile();
    ini.Modified = false;
}

}  // namespace kavro::geo
