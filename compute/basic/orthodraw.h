#pragma once
// The orthogonal survey drawn into the map of the work table as a field
// sketch: the measuring line, a line from the foot of each perpendicular to
// its point, and texts with the line's length, the running measures and the
// offsets. The plan is plain values; StoreOrthoDrawing writes it into the
// map tables.
#include <cstdint>
#include <string>
#include <vector>

#include "compute/basic/orthogonal.h"
#include "settings/optiondefaults.h"

class Ttabele;

namespace kavro::ortho {

// Passed instead of an offset of exactly 0: the foot lies just beside the
// line and the drawing knows that the point lies on it.
inline constexpr double kZeroOffsetMarker = 1.23456789e-4;

struct OrthoMapLine {
    PointRecord p1, p2;  // p1 of an offset line is the foot (no number)
    std::int32_t lineType = 39;  // 39 the measuring line, 38 an offset line
};

struct OrthoMapText {
    std::string text;
    double X = NoValue, Y = NoValue;
    std::int32_t angle = 0;  // tenths of a degree
    bool centre = false;
};

struct OrthoDrawing {
    std::vector<OrthoMapLine> lines;
    std::vector<OrthoMapText> texts;
};

struct OrthoDrawOptions {
    geometry::GeometryOptions geometry;
    double scale = 500;  // map scale denominator
    int xyDecimals = kavro::options::defaults::XYDecimals;
};

// The position of a text at `along` and `across` (to the right) from p1 on
// the line p1 -> p2; NoValue for coincident points. With offsetText, of
// that point and its mirror the one chosen by the azimuth A of the
// measuring line (grads).
void OrtoTextAnchor(const PointRecord& p1, const PointRecord& p2, double along, double across, bool offsetText,
                    double A, double& X, double& Y);

// The lines and texts of a survey computed before. Rows after the first
// row without column 3 were not computed and are not drawn, nor is a row
// whose point or running measure is absent.
OrthoDrawing PlanOrthoDrawing(const OrthoTask& task, const OrthoDrawOptions& options);

struct StoredDrawing {
    std::vector<std::int32_t> objects;  // Id_o of the lines
    std::vector<std::int32_t> texts;    // Id_n of the texts
};
// Writes the lines as open objects on layer 1 (their vertices carry the
// identifiers of the points of those numbers, -1 for none) and the texts on
// layer 1 in `face`, style "n", height 2; leaves the point table on index
// "moj". Errors of the table layer reach the caller.
StoredDrawing StoreOrthoDrawing(Ttabele& table, const OrthoDrawing& drawing, const std::string& face);

}  // namespace kavro::ortho
