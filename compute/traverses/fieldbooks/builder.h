#pragma once
// A book task built from tachymetry station files (.tch): the reference
// rows of each chosen station become an angle book and a side book, and
// every target observed twice at a station a row of the direction book.
// Each chosen entry is built from its own file, so a point occupied twice
// gives each occupation's observations once.
#include <string>
#include <vector>

#include "compute/traverses/fieldbooks/dzitask.h"
#include "compute/traverses/fieldbooks/fieldbook.h"
#include "core/services/geometry/geometry.h"

namespace kavro::fieldbook {

inline constexpr int kMaxStationFiles = 512;
inline constexpr int kMaxReferenceRows = 100;
inline constexpr int kMaxStationRows = 700;
inline constexpr std::size_t kStationNameLength = 12;

struct TachReferenceRow {
    std::string Number;  // trimmed
    double Direction = NoValue;
    double Vertical = NoValue;  // zenith angle, or a height difference
    double Distance = NoValue;  // slope, or horizontal
    double TargetHeight = NoValue;
};

struct TachObservation {
    std::string Number;  // trimmed, at most 12 characters
    double Direction = NoValue;
    double Distance = NoValue;
    double Vertical = NoValue;
};

struct TachStationFile {
    std::string Path;
    std::string Station;    // at most 12 characters; the file's name when it names none
    std::string FileStem;   // the file name without extension, at most 12 characters
    double InstrumentHeight = 0;
    bool ReducedDistances = true;
    bool HeightDifferences = false;
    std::vector<TachReferenceRow> References;  // the flagged rows, at most 100
    std::vector<TachObservation> Rows;         // every row up to the first without direction and distance
    // "NAME - [STEM]": the entry of the station lists.
    std::string Entry() const;
};

// Reads one station file; false when it cannot be read.
bool ReadTachStationFile(const std::string& path, TachStationFile& out);
// The .tch files of a folder (by name, at most 512) read as stations; files
// that do not read are left out.
std::vector<TachStationFile> ListTachStations(const std::string& folder);

// The horizontal distance of an observation: as it stands in reduced mode;
// from the height difference in that mode; else from the zenith angle
// (the options' angle unit). Empty when it cannot be formed.
double ReducedObservationDistance(const TachObservation& row, bool reduced, bool heightDifferences,
                                  const kavro::geometry::GeometryOptions& units);

struct BuildOutcome {
    FieldBooks Books;
    int DirectionRowsDropped = 0;  // pairs past the direction book's 500 rows
    int RecordsDropped = 0;        // angle or side records past kMaxBookRecords
};

// The books of the chosen stations, in the order given.
BuildOutcome BuildFieldBooks(const std::vector<TachStationFile>& chosen, const kavro::geometry::GeometryOptions& units);

// Builds and writes the task (an existing file is replaced) in one write.
// Errors of the file reach the caller (kavro::IniError).
BuildOutcome WriteBuiltFieldBook(const std::string& path, const std::vector<TachStationFile>& chosen,
                                 const DziFormat& format);

}  // namespace kavro::fieldbook
