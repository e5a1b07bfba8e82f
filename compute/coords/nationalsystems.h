#pragma once
// The national systems 1942, 1965, 1992 and 2000, the geographic and
// geocentric systems, and what the windows offer of them. A system is chosen
// by (type, index): type 0 system 1942 (index 0-5), 1 system 1965 (zone
// index 0-4), 2 system 1992 (index ignored), 3 system 2000 (meridian index
// 0-4: 15°, 18°, 21°, 24°, 27°), 4 geographic or geocentric (index 0-3).
#include <memory>
#include <string>
#include <vector>

class TPrzeliczenia;

namespace kavro::coords {

enum SystemKind { System1942 = 0, System1965 = 1, System1992 = 2, System2000 = 3, SystemGeographic = 4,
                  SystemLocal = 5 };

// The system of (type, index), or null for a pair that names none.
std::unique_ptr<TPrzeliczenia> CreateSystem(int systemType, int index);

// The list of system types, in type order ("układ „ 1942 ”" ...).
const std::vector<std::string>& SystemListLabels();
// The zones or meridians of a type, in index order; exactly the indexes that
// CreateSystem accepts. System 1992 has none (its index is ignored).
const std::vector<std::string>& ZoneListLabels(int systemType);

// Code of the national system and zone whose area holds the extent with the
// given corners (in either order): 16 × zone + kind; kind 3 zone 1-5 system
// 2000 at 15°-27°, code 3 system 1992, kind 2 zone 1-5 system 1965 zone 1-5,
// code 2 a 1965 area with an ambiguous zone, 0 not recognised.
int GuessSystemCode(double X1, double Y1, double X2, double Y2);

}  // namespace kavro::coords
