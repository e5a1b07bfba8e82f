#pragma once
// The division of one closed object of a map by a straight line: the object
// read for it, the line of each of the six modes, the two parts and the new
// boundary points where the line cuts the sides, and the report. No widgets:
// the division window shows and edits these values.
#include <cstdint>
#include <string>
#include <vector>

#include "cadastre/divisionsolver.h"
#include "cadastre/reportlines.h"

class Ttabele;

namespace kavro::cadastre {

// The combo box "Linia podziału:" in item order.
enum class DivisionMode { Parallel = 0, Perpendicular, AtAngle, Azimuth, ThroughPoint, ParallelOffset };
inline constexpr int DivisionModeCount = 6;
const char* DivisionModeText(int mode);

// What the window's lists hold.
inline constexpr int MaxDivisionObjectVertices = 511;
inline constexpr int MaxDivisionPartVertices = 512;
inline constexpr int MaxDivisionNewPoints = 32;

struct DivisionObject {
    std::int32_t IdO = 0;
    char Kind = 0;  // 'd', 'u' or 'z'
    std::int32_t Layer = 0;
    // The boundary without its closing repetition and without consecutive
    // duplicates, with each vertex's point number ("" for a helper point).
    std::vector<DivisionVertex> Ring;
    std::vector<std::string> Numbers;
};

enum class DivisionLoad { Loaded, Missing, TooFewVertices, TooManyVertices };
// Reads object `idO` of kind d, u or z (lower case) from the table.
DivisionLoad LoadDivisionObject(Ttabele& table, std::int32_t idO, DivisionObject& out);
// The message for a load that failed with a message ("" none).
std::string DivisionLoadMessage(DivisionLoad load);

// The controls that place the line. NoValue (DivisionNoValue) marks an
// empty field.
struct DivisionLine {
    int Mode = 0;
    double X1 = DivisionNoValue, Y1 = DivisionNoValue;  // P1
    double X2 = DivisionNoValue, Y2 = DivisionNoValue;  // P2
    double AngleGrads = DivisionNoValue;
    double Offset = DivisionNoValue;  // metres, mode 5
    double TargetArea = DivisionNoValue;  // m2
    bool Reverse = false;  // "odwrotnie"
};

struct DivisionCrossing {
    std::int32_t PointA = 0, PointB = 0;  // the cut side's end points, the smaller first
    double X = 0, Y = 0;
};

// A new point stands in both parts with its crossing's index (Crossing) and
// no point id until it is stored.
struct DivisionResult {
    // False: the recomputation stopped (missing line points, a negative
    // target, no direction) and the previous result stands.
    bool Computed = false;
    bool HasLine = false;
    double X0 = 0, Y0 = 0, dX = 0, dY = 0;
    std::vector<DivisionVertex> Part1;  // right of the line: the designed part
    std::vector<DivisionVertex> Part2;
    std::vector<DivisionCrossing> Crossings;  // in boundary order, which is part 1's
    // The line cuts more sides than one division can take (through a point:
    // more than one; otherwise more than two).
    bool CrossingFlag = false;
    DivisionWarning Warning = DivisionWarning::None;
};

DivisionResult ComputeDivision(const DivisionObject& object, const DivisionLine& line);

// The three-line refusal of a line that cuts too many sides.
std::string DivisionCrossingMessage();

// Why OK cannot store `result` as two objects ("" when it can): too many
// sides cut, too many vertices in a part or too many new points. A result
// that does not divide the object (a part empty or of fewer than three
// vertices) gives "" and `Divides` false.
std::string DivisionRefusal(const DivisionResult& result);
bool DivisionDivides(const DivisionResult& result);

// The report "PODZIAŁ OBIEKTU".
struct DivisionReportRow {
    std::string Number, Code;
    double X = DivisionNoValue, Y = DivisionNoValue;
};
struct DivisionReport {
    std::string TitleHeight, TextHeight;
    std::string AreaText;    // the object's area as shown
    std::string TargetText;  // the target as typed
    std::string AreaUnit;
    int Mode = 0;
    std::string AngleText;
    int XYDecimals = 2;
    std::vector<DivisionReportRow> LinePoints;
    std::vector<DivisionReportRow> NewPoints;
};
std::vector<ReportLine> DivisionReportLines(const DivisionReport& report);

}  // namespace kavro::cadastre
