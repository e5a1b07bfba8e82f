#pragma once
// The national systems 1942, 1965, 1992 and 2000, the geographic and
// geocentric systems, and what the windows offer of them. A system is chosen
// by (type, index): type 0 system 1942 (index 0-5), 1 system 1965 (zone
// index 0-4), 2 system 1992 (index ignored), 3 system 2000 (meridian index
// 0-4: 15°, 18°, 21°, 24°, 27°), 4 geographic or geocentric (index 0-3).
//
// Accuracy, as the tests check it on grids of points 0.2°-0.5° apart
// against reference values computed with PROJ:
// - The Gauss-Krüger systems (1942, 1965 zone 5, 1992, 2000 with its
//   meridian 27°): geodetic to plane and plane to geodetic within 0.01 mm,
//   the point scale within 1e-6. Checked over 49°-55° N (1965 zone 5:
//   49°-52° N, 16.5°-21.5° E) and from the central meridian ± 1.5° (1942 at
//   15°-24° and 2000), ± 3° (1942 at 15° and 21° of 6°), 14°-24.5° E (1992).
// - System 1965 zones 1-4, a stereographic mapping of the Gauss-Krüger
//   plane: within 0.01 mm both ways of that mapping worked out from PROJ's
//   Gauss-Krüger plane. EPSG gives these zones the double stereographic
//   projection, which agrees with the mapping to the third order only; the
//   two part with the distance d from the zone's centre: within 1 mm up to
//   d = 125 km, 2 mm to 165 km, 1 cm to 240 km, 3 cm to 340 km (the farthest
//   point checked). Point scale within 1e-6. Checked over zone 1 48.6°-52.6°
//   N, 17.6°-24.6° E; zone 2 51°-55° N, 18°-25° E; zone 3 51.6°-55.6° N,
//   13.5°-20.5° E; zone 4 49.7°-53.7° N, 13.2°-20.2° E.
// - Every system: plane -> geocentric -> plane and geodetic -> plane ->
//   geodetic return the point within 0.1 mm at every point of its area.
// Nothing outside these areas is checked, and the 1965 global corrections
// (globalcorrections.h) are no part of these figures.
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
