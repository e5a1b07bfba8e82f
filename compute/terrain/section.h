#pragma once
// A vertical section through a terrain model: the section line sampled at a
// step (grid model) or at its crossings with the triangle edges (triangle
// model), optionally only the height extremes, written as layer 1 of a
// cross-section task of version 2.
#include <optional>
#include <string>
#include <vector>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain {

struct SectionOptions {
    double Step = 0;
    bool BreakPoints = false;        // "zapisuj punkty załamań przekroju"
    bool InterpolateBreaks = false;  // "interpoluj wysokości punktów załamania jeśli ich brak"
    bool ExtremesOnly = false;       // "tylko maksima i minima"
};

struct SectionPoint {
    std::string Number;  // at most 10 characters
    double X = 0, Y = 0, H = NoHeight;
};

struct SectionResult {
    std::vector<SectionPoint> Points;
    // A sampled point off a grid model: no task is written.
    bool Outside = false;
    // Break points whose height was to come from a grid model they lie off:
    // left out, in the order met.
    std::vector<std::string> BreaksOutside;
};

// The section rows (up to the first without X or Y); a last row numbered as
// the first closes the line and is not sampled.
SectionResult SampleSection(const ModelFile& model, const std::vector<PointRecord>& line, const SectionOptions& o);

// [Ustawienia] ver=2 and "Ilosc punktow - grid_1", then [1_k] nr, x, y, h;
// other keys of an existing file stay. False when it cannot be written.
bool WriteSectionTask(const std::string& path, const std::vector<SectionPoint>& points, int xyDecimals);

}  // namespace kavro::terrain
