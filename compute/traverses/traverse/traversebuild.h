#pragma once
// A traverse chained from tachymetry stations: each station task (.tch) is a
// station whose first five reference rows are its sights to the neighbouring
// stations and ties. The angle at a station comes from its directions to the
// back and fore stations, the side from the mean of the distances measured
// both ways.
#include <functional>
#include <string>
#include <vector>

#include "compute/traverses/traverse/traverse.h"

namespace kavro::traverse {

inline constexpr int kMaxBuildStations = 1024;
inline constexpr int kMaxTargets = 5;

struct TachTarget {
    std::string Number;
    std::string Code;
    double Direction = NoValue;  // Hz in the user's unit, as stored
    double Vertical = NoValue;
    double Distance = NoValue;   // horizontal, metres
};

struct TachStation {
    std::string Number;
    std::vector<TachTarget> Targets;  // at most five
    // The first target of that number; none: nullptr.
    const TachTarget* Target(const std::string& number) const;
};

// One station from its task file (the angle unit converts zenith angles).
TachStation ReadTachStation(const std::string& path, const kavro::geometry::GeometryOptions& g);
// Every "*.tch" of the folder by name, at most 1024.
std::vector<TachStation> ReadTachStations(const std::string& folder, const kavro::geometry::GeometryOptions& g);

// The first station of that number; none: nullptr.
const TachStation* FindStation(const std::vector<TachStation>& stations, const std::string& number);

struct ChainStation {
    double Angle = NoValue;  // the user's unit
    double Side = NoValue;   // to the fore station
};
// At station s with back station b and fore station f.
ChainStation ChainAngleSide(const std::vector<TachStation>& stations, const std::string& s, const std::string& b,
                            const std::string& f, const kavro::geometry::GeometryOptions& g);

// The traverse of a chain (more than two stations): ties P1 = p1, P2 =
// chain[0], K1 = the last, K2 = k2 with the coordinates lookup finds
// (false: none); stations with their angles and sides.
TraverseData BuildChainTraverse(const std::vector<TachStation>& stations, const std::vector<std::string>& chain,
                                const std::string& p1, const std::string& k2, const kavro::geometry::GeometryOptions& g,
                                const std::function<bool(const std::string& number, double& X, double& Y)>& lookup);
// Writes it as a task: ties with number, X and Y only, stations 1 to the
// chain's length. Errors of the file reach the caller (kavro::IniError).
void WriteChainTask(const std::string& path, const TraverseData& data, int chainLength, int coordinateDecimals);

}  // namespace kavro::traverse
