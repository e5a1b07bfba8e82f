#pragma once
// The angle task (.kty) of a computed station: one section per pair of
// neighbouring reference points, each with both points and the station, as
// the azimuth window's angle page reads it.
#include <string>

#include "compute/tachymetry/station.h"

namespace kavro::tachy {

inline constexpr const char* kAngleTaskExists = "Zadanie o podanej nazwie jest już w projekcie";
inline constexpr const char* kAngleTaskBadName = "Zła nazwa zadania !";
inline constexpr const char* kAngleTaskTooFewReferences =
    "Dziennik kątów wymaga obliczonego stanowiska z co najmniej dwoma punktami nawiązania";

enum class AngleTaskOutcome { Written, TooFewReferences, Exists, BadName, Failed };

// <project folder>/<name>.kty
std::string AngleTaskPath(const std::string& projectFolder, const std::string& name);
// The message of an outcome; empty for Written.
std::string AngleTaskMessage(AngleTaskOutcome outcome);

// Refused (nothing created) for a station not computed or with fewer than
// two reference points, and for an existing file.
AngleTaskOutcome WriteAngleTask(const std::string& path, const StationResults& results, int xyDecimals,
                                int heightDecimals);

}  // namespace kavro::tachy
