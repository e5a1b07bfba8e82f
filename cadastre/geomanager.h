#pragma once
// The districts of a project as the GEO, CTD and XML manager keeps them: the
// project's geo.ini, the district list, GEO files that make a district's
// table and map, CTD and SWDE files whose centroids go into the districts'
// point tables, and the choice of the table a district opens.
//
// Names read from files become paths only when they are plain: a raster is a
// bare file name beside its GEO file, and a district is a task identifier.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cadastre/swdefiles.h"

class Tlisttabele;
class Ttabele;

namespace kavro::geo {

inline constexpr std::size_t kMaxDistricts = 512;
inline constexpr std::size_t kDistrictNameChars = 30;
inline constexpr std::size_t kDistrictIdChars = 20;

std::string GeoIniPath(const std::string& projectDir);

// The 5 characters after "AR_" of a table name or identifier, empty without.
std::string SheetOf(std::string_view name);

// A raster named by a file: a bare file name (no folder, not "." or "..").
bool IsBareFileName(std::string_view name);

// "FloatToText" with 6 decimals and a point.
std::string Fixed6(double v);

struct District {
    std::string Name;        // NAZWA_OBR, at most 30 characters
    std::string Identifier;  // NR_OBR, at most 20 characters
};

struct DistrictList {
    std::vector<District> Entries;  // at most kMaxDistricts
    std::size_t Dropped = 0;        // districts beyond the list's room
};

// The districts of the project: for each <name>.db of the project folder, in
// name order, the NR_OBR of section <name> (the file name up to its first
// "."), each identifier once.
DistrictList ReadDistricts(const std::string& projectDir);

// The table a district opens: with "AM" empty and no <base>.db, base-AR_1;
// else base-AR_<AM> when it exists, else base. Empty when the identifier is
// no task identifier or the sheet no plain number.
std::string DistrictTable(const std::string& projectDir, const std::string& identifier, const std::string& sheet);
bool TableExists(const std::string& projectDir, const std::string& table);

// What reading the files needs from the program.
struct GeoEnv {
    std::string ProjectDir;
    std::string BinDir;  // <program>/bin
    Tlisttabele* Tables = nullptr;
    kavro::swde::Timestamp Now;
    // Makes <program>/raster/<table>.rcf of the CIT file with the district's
    // corners, showing `progress` while it runs; false after its own message,
    // when nothing was made.
    std::function<bool(const std::string& citFile, const std::string& table, const kavro::swde::GeoFile& geo,
                       const std::string& progress)>
        ConvertCit;
    // The file's place among those read together, for the progress texts.
    std::size_t FileNumber = 1, FileCount = 1;
};

// The raster converter's text for the CIT of the file `number` of `count`.
std::string CitProgressText(const std::string& raster, std::size_t number, std::size_t count);

// Makes a district's point table, its map folder and tables, and its scale
// and date in projekt.ini; false after the message of the step that failed
// ("Tabela już istnieje", "Blad tworzenia katalogu", "Blad tworzenia tabel").
bool CreateDistrictTable(const std::string& projectDir, const std::string& table, const kavro::swde::Timestamp& now);

// A district identifier that may name files: a task identifier, or a name of
// letters, digits, "_", "-" and "." that is not "." or "..".
bool IsPlainName(std::string_view name);

// <program>/raster/<table>.rcf
std::string RasterPathOf(const std::string& binDir, const std::string& table);

// The six lines of the world file of a CIT district: Y2, -1, 0, X2, Y1, X1.
std::string CitWorldFileText(const kavro::swde::GeoFile& geo);

// Gives a bitmap without a colour table (used colours 0) a black and a white
// entry after its 54-byte header; false when the bytes are no such bitmap.
bool AddBlackWhitePalette(std::string& bmp);

struct GeoOutcome {
    bool Read = false;            // the district's section was written
    std::string Table;
    bool Created = false;         // its table and map were made
    bool Cit = false;             // its raster is a CIT file
    bool RasterConverted = false;
};

// Reads one GEO file into the project; messages are shown on the way. A file
// whose district is no task identifier is not read. A CIT raster that is no
// bare file name or cannot be converted stops that file's raster steps (the
// map then names no raster).
GeoOutcome ReadGeoFile(const GeoEnv& env, const std::string& path);

// What reading a CTD or SWDE file came to.
struct CentroidImport {
    std::size_t Added = 0;
    std::size_t Present = 0;     // already in their table
    std::size_t Unassigned = 0;  // no table of their district
    std::size_t Skipped = 0;     // lines that name no task identifier or are not centroids
};

// The table a centroid's district goes into, empty when none exists: the
// district's table, else (for a sheet) the district's without "-AR_<n>",
// else (CTD only) that with "-AR_1".
std::string CentroidTable(const std::string& projectDir, const std::string& district, bool sheetFallback);

// Appends the centroids of a CTD file (the sheet in h) or an SWDE file (no
// height) that their tables lack; each table is opened once per file and
// written in one batch. File and table errors throw.
CentroidImport ReadCtdFile(const GeoEnv& env, const std::string& path);
CentroidImport ReadSwdeFile(const GeoEnv& env, const std::string& path);
// The same over records already read, for tests and benchmarks.
CentroidImport ImportCentroids(const GeoEnv& env, const std::vector<kavro::swde::CentroidRecord>& records,
                               bool sheetAsHeight);

// The message for skipped lines, empty when none were.
std::string SkippedMessage(const std::string& fileName, const CentroidImport& r);

// What the parcel search found in a district's table: the centroid point
// (by number and sheet in h, else by number alone) and the parcel object of
// the layer-2 data set (by Numer_dzialki and AM). Numbers match without
// regard to case from their beginning.
struct ParcelFind {
    bool Point = false;
    std::int32_t PointId = 0;
    double X = 0, Y = 0;
    std::string PointNumber;
    bool Exact = false;  // the point's number is the one asked for
    bool Object = false;
    std::int32_t ObjectId = 0;
    std::string ObjectNumber;
};
// The data set is searched only when no point matched exactly.
ParcelFind FindParcel(Ttabele& table, const std::string& number, const std::string& sheet);

// The table's section of geo.ini: DZ_NR after an exact find.
void WriteFoundParcel(const std::string& projectDir, const std::string& table, const std::string& number);

}  // namespace kavro::geo
