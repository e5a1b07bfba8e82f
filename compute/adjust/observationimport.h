#pragma once
// Observations of other computation tasks turned into rows of the
// adjustment: traverses (.plg) give angles and distances; tachymetric
// stations (.tch) directions, angles, distances, height differences,
// coordinates and heights; angle-and-side books (.dzi) angles, directions,
// distances and height differences. The tasks are read by their own
// readers; the rows are handed over in memory.
#include <string>
#include <vector>

#include "compute/adjust/adjustment.h"
#include "core/services/geometry/geometry.h"

namespace kavro::adjust {

// One station of a traverse: back, station and forward point, the angle at
// the station (its sign selects the orientation) and the side to the next.
struct TraverseEntry {
    std::string Back, Station, Forward;
    double Angle = NoValue;
    double Distance = NoValue;
};

// The entries of the traverse tasks, in order: every station up to the first
// without angle and side; the first looks back to the back tie, the last
// forward to the forward tie. A task that cannot be read gives none.
std::vector<TraverseEntry> TraverseEntries(const std::vector<std::string>& paths);

// The rows an import adds, table by table, in the order made.
struct ImportedRows {
    std::vector<TAdjPoint> Points;
    std::vector<TAdjAngle> Angles;
    std::vector<TAdjDirection> Directions;
    std::vector<TAdjDistance> Distances;
    std::vector<TAdjHeight> Heights;
    std::vector<TAdjHeightDiff> HeightDiffs;
    bool empty() const;
};

// A distance of every side, an angle of every angle (a negative angle with
// its targets swapped and made positive).
ImportedRows TraverseRows(const std::vector<TraverseEntry>& entries);

struct ImportOptions {
    bool Directions = true;   // "kierunki"
    bool Angles = true;       // "kąty"
    bool Distances = true;    // "odległości"
    bool HeightDiffs = true;  // "przewyższenia"
    bool OnlyTies = false;    // "tylko punkty nawiązania" (tachymetry)
    bool FromFirst = false;   // "od pierwszej pikiety", else "sąsiednie" (tachymetry)
    // The angle unit of the tasks and the grids; the decimals the values are
    // rounded to (coordinates, heights; angles 5).
    kavro::geometry::GeometryOptions Units;
    int XYDecimals = 2;
    int HDecimals = 2;
};

// One picket of a station as the import sees it.
struct Picket {
    std::string Number;
    double Distance = NoValue, Direction = NoValue, Third = NoValue, TargetHeight = NoValue;
    double X = NoValue, Y = NoValue, H = NoValue;
};

// The horizontal distance of a picket: a zenith angle z (in the unit of
// `units`) gives |d·sin z|, a height difference dh gives sqrt(d² - dh²);
// nothing when |dh| exceeds d.
double HorizontalDistance(double d, double third, bool heightDifference,
                          const kavro::geometry::GeometryOptions& units);

// The rows of one station's pickets.
void StationRows(const std::string& station, double instrumentHeight, bool heightDifferences,
                 const std::vector<Picket>& pickets, const ImportOptions& o, ImportedRows& out);

// The rows of the tachymetry tasks and of the books, task by task.
ImportedRows TachymetryRows(const std::vector<std::string>& paths, const ImportOptions& o);
ImportedRows FieldBookRows(const std::vector<std::string>& paths, const ImportOptions& o);

// Puts each table's rows into its free rows (no point number and no value),
// from the first on; what does not fit is dropped. The count of rows placed.
int PlaceImportedRows(Twyrownania& w, const ImportedRows& rows);

}  // namespace kavro::adjust
