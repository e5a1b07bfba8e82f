#pragma once
// Contour lines from a triangle network: the levels that cross a triangle,
// the crossings of one level, the segments of every triangle, their work
// file, the chaining of segments into lines, and the run that stores the
// lines as contour objects ('h') with their height labels.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

// Three vertices in the order of the object's chain.
struct ContourTriangle {
    std::array<double, 3> X{}, Y{}, H{};
};

inline constexpr int MaxLevelsInTriangle = 256;

// The levels k x interval (k whole) that cross the triangle, edge by edge
// from the higher end down, each level once: from the higher end itself
// down to just above the lower end. A level is rounded to 1e-9 m, so that
// 0.3 is 0.3 whichever triangle makes it. Nullopt when the levels would be
// more than MaxLevelsInTriangle; none for an interval that is not positive.
std::optional<std::vector<double>> LevelsInTriangle(const ContourTriangle& t, double interval);

struct ContourCrossing {
    double X = 0, Y = 0;
    bool Downhill = false;  // the height falls along the edge
};

// The crossings of `level`, edge by edge (0-1, 1-2, 2-0): a vertex at the
// level is one (not downhill); a level strictly between an edge's heights
// gives the interpolated point. Two vertices or more at the level give none.
std::vector<ContourCrossing> ContourCrossings(const ContourTriangle& t, double level);

// A piece of a contour within one triangle (both ends equal where the level
// touches only a vertex).
struct ContourSegment {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double Level = 0;
    bool Free = true;
    bool Downhill = false;  // of the first end's crossing; flips when the ends swap
    bool operator==(const ContourSegment&) const = default;
};

// The segments of every triangle at every level of `interval`, triangle by
// triangle, level by level. Nullopt when a triangle has too many levels.
std::optional<std::vector<ContourSegment>> CutTriangles(std::span<const ContourTriangle> triangles,
                                                        double interval);

// A triangle or a grid cell of a terrain model: its corners in order.
struct ContourPolygon {
    int Corners = 3;  // 3 or 4
    std::array<double, 4> X{}, Y{}, H{};
};
// As LevelsInTriangle and ContourCrossings, side by side of the polygon.
std::optional<std::vector<double>> LevelsInPolygon(const ContourPolygon& p, double interval);
std::vector<ContourCrossing> PolygonCrossings(const ContourPolygon& p, double level);
// Appends the polygon's segments, level by level: one crossing gives a
// zero-length segment, two give one segment, four (a saddle cell) the
// segments 1-2 and 3-4. False when the polygon has too many levels.
bool CutPolygon(const ContourPolygon& p, double interval, std::vector<ContourSegment>& out);

// The work file: 44-byte little-endian records (four ends, the level, the
// free and orientation flags, two unused bytes). False on any write error.
bool WriteContourWorkFile(const std::string& path, std::span<const ContourSegment> segments);
// Nullopt when the file cannot be read; a short last record is ignored.
std::optional<std::vector<ContourSegment>> ReadContourWorkFile(const std::string& path);

// A chained line: its vertices, whether it closes on itself (the first
// vertex not repeated), the level and orientation flag of its last segment.
struct ContourLine {
    std::vector<std::array<double, 2>> Points;
    bool Closed = false;
    double Level = 0;
    bool Downhill = false;
};

// Ends within this distance (in X and in Y) meet.
inline constexpr double ContourJoinTolerance = 0.001;

// Chains segments whose ends meet, in file order: each free segment, its
// ends put west to east, starts a line that grows at its front and back by
// the first free segment meeting either. Lines of fewer than three vertices
// are dropped; a line back on its first vertex is closed.
std::vector<ContourLine> ChainContourSegments(std::vector<ContourSegment> segments);

// One contour class of the dialog.
struct ContourClass {
    double Interval = 1;
    bool On = false;
    bool Label = true;
    std::int32_t LineType = 1;
    std::int32_t Layer = 1;
};

// Index, normal, auxiliary, supplementary: line types 769, 1, 12, 4; labels
// 2.5 for the index class, else 1.5.
struct ContourSettings {
    std::array<ContourClass, 4> Classes{};
    std::int32_t TriangleLayer = 0;  // 0: none chosen
    std::string TextFont;            // the options' text font
    static ContourSettings Defaults();
};
inline constexpr std::array<std::int32_t, 4> ContourLineTypes{769, 1, 12, 4};

// The smallest interval of the classes that are on (a class whose interval
// is not a positive number counts as off); 0 when none is on.
double CuttingInterval(const ContourSettings& s);
// The first class (in table order) that is on and whose interval divides the
// level to within a millionth of the interval; -1 when none does.
int ClassOfLevel(const ContourSettings& s, double level);
// The level with two decimals, one final "0" removed: 105.5, 100.0.
std::string ContourLabelText(double level);
// The label's angle in tenths of a degree (negative: it turns with the view)
// from the azimuth in grads across the middle vertex and the orientation.
std::int32_t ContourLabelAngle(double azimuthGrads, bool downhill);

// Lines longer than this are stored as several objects that share their
// joints.
inline constexpr int MaxContourVertices = 2048;

struct ContourRunResult {
    enum class Status {
        Nothing,        // no triangle layer or no class on
        TooManyLevels,  // "Za małe cięcie warstwicowe"
        DiskError,      // "Błąd w czasie operacji dyskowych lub pełny dysk"
        Done,
    };
    Status State = Status::Nothing;
    int Triangles = 0;
    int Objects = 0;
    int Labels = 0;
    std::vector<std::int32_t> ObjectIds, TextIds;
};

// Stores the chained lines as contour objects with their labels, each on
// its class's layer with its line type, in one transaction; lines longer
// than MaxContourVertices go in pieces that share their joints. A level of
// no class goes on the layer of the cutting interval's class, line type 0.
// Counts and ids are added to `result`.
void StoreContourLines(Ttabele& table, const ContourSettings& settings, std::span<const ContourLine> lines,
                       ContourRunResult& result);

// The triangles of the layer: its closed objects of exactly three vertices
// whose points exist and have a height below 1e19 in magnitude.
std::vector<ContourTriangle> ReadTriangles(Ttabele& table, std::int32_t layer);

// The whole run over the table: triangles cut into the work file at
// `workFile`, read back, chained and stored with their labels in one
// transaction (an error leaves the tables as they were and reaches the
// caller as kavro::db::DbError), then the tables flushed.
ContourRunResult InterpolateContours(Ttabele& table, const ContourSettings& settings, const std::string& workFile);

}  // namespace kavro::edits
