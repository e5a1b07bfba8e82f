#pragma once
// The centroid files of a task: GEO (the district and its raster's corners),
// SWDE (the centroids as SWDE 2.00 records) and CTD (a plain list), written
// in code page 1250 with CR LF, and their readers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TBigIniFile;

namespace kavro::swde {

struct Centroid {
    std::string Number;  // numer
    double X = 0, Y = 0;
    std::string Parcel;  // nr_dzialki
};

// The moment the writing started.
struct Timestamp {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// year.month.day-hour:minute:second without leading zeros.
std::string TimestampText(const Timestamp& t);

// Fixed point, two decimals, "." whatever the locale.
std::string Fixed2(double v);

// What the GEO file holds besides the task.
struct GeoData {
    std::string SystemCode;
    std::string DistrictName;
    std::string Corner[4];  // corners 1..4 as "x y", a single blank when unknown
};

// The task's corners x1,y1 .. x4,y4 as text from its swd.INI section.
GeoData GeoDataOf(TBigIniFile& ini, const std::string& task, int taskIndex);

// The files' lines, UTF-8, joined with CR LF (each line ended).
std::string GeoText(const std::string& task, const GeoData& geo);
std::string SwdeText(const std::string& task, const std::vector<Centroid>& centroids, bool geoInfo,
                     const Timestamp& stamp);
std::string CtdText(const std::string& task, const std::string& systemCode, const std::vector<Centroid>& centroids);

// The centroids of the data set `2.db` at `path`, in table order.
std::vector<Centroid> ReadCentroidSet(const std::string& path);

// The paths of a task's files in the project.
struct TaskFiles {
    std::string Folder, Geo, Swde, Ctd, CentroidSet;
};
TaskFiles TaskFilesOf(const std::string& projectDir, const std::string& task);

// What writing the files came to: the messages to show, in order.
struct WrittenFiles {
    bool Swde = false, Ctd = false;
    std::vector<std::string> Messages;
};

// Writes the three files of the current task (number `taskIndex` in the
// list) into <project>/SWDE; a missing centroid set stops SWDE and CTD with
// a message each. File errors throw std::runtime_error; what was written
// stays.
WrittenFiles WriteCentroidFiles(const std::string& projectDir, const std::string& task, int taskIndex,
                                bool geoInfo, const Timestamp& stamp);

// Text to code page 1250 with CR LF written whole over `path`.
void WriteCp1250File(const std::string& path, const std::string& utf8);

// ----------------------------------------------------------------- readers

// Largest file the readers take.
constexpr std::size_t kMaxCentroidFileBytes = 64u << 20;

struct GeoFile {
    std::string Raster, District, DistrictName;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // north, west, south, east edges
    bool HasCorners = false;
};

struct CentroidRecord {
    std::string District, Number;
    double X = 0, Y = 0;
    int Sheet = 0;  // the number after "AR_" in the district, 0 none
};

// Readers of the files' bytes (code page 1250, also plain UTF-8); lines end
// in CR LF or LF.
GeoFile ParseGeo(std::string_view bytes);
std::vector<CentroidRecord> ParseCtd(std::string_view bytes);
std::vector<CentroidRecord> ParseSwde(std::string_view bytes);

// The bytes of a file no larger than kMaxCentroidFileBytes; throws
// std::runtime_error naming it otherwise.
std::string ReadCentroidFile(const std::string& path);

}  // namespace kavro::swde
