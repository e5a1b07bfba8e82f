#pragma once
// The crane-rail computation: the preliminary adjustment of the sections,
// the fit of both rails in plan (one polynomial along the track, with a
// given span or a free offset per rail) and the height deviations.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/special/cranedata.h"

namespace kavro::crane {

// Asks for a value; nullopt when the question was cancelled.
using AskFn = std::function<std::optional<std::string>(const std::string& prompt)>;

struct CraneOutcome {
    bool ok = false;
    std::string message;  // empty: cancelled, nothing to say
};

// Computes the task's data kind; on success res holds the results, on any
// failure res is emptied (valid off). Sections data also write their rail
// points into the task's coordinate rows.
CraneOutcome ComputeCrane(CraneTask& t, CraneResults& res, const AskFn& ask);

struct RailPoint {
    double X = 0, Y = 0;  // m
    bool left = false;
};

struct RailFit {
    bool ok = false;
    std::vector<double> dev;  // m, per point: fitted minus measured offset
    std::vector<double> coef;  // along-track polynomial, highest power first, then the rail offsets
    double ROpt = NoValue;     // m, optimal fit only
    // The track's frame: origin and along-track unit vector; offsets are
    // measured along (-dirY, dirX), towards the right rail.
    double originX = 0, originY = 0, dirX = 1, dirY = 0;
};

// Fits both rails by a polynomial of `degree` coefficients in the track's own
// axis: with the right rail `span` metres off the left one, or (optimal) with
// an offset of its own. Not ok when the fit is singular.
RailFit FitRails(const std::vector<RailPoint>& pts, int degree, bool optimal, double span);

struct CraneExtremes {
    int rows = 0;
    double maxDHL = 0, maxDHP = 0, maxVL = 0, maxVP = 0;
    double trackLength = 0;
    double maxHorizontal = 0, maxHeight = 0;
};
CraneExtremes FindExtremes(const std::vector<CraneResultRow>& rows);

}  // namespace kavro::crane
