#pragma once
// The map consistency check: ties the ends of boundary segments and the
// vertices of chains to points at their coordinates (a new helper point
// where there is none), merges reversed duplicate segments, closes the
// chains of closed objects and opens those of open ones, removes objects of
// impossible extent, recomputes text extents and removes helper points that
// nothing uses. The map is read first and the repair planned in memory;
// only a check that ran to its end writes it, in one transaction
// (kavro::edits::RepairMap), so a stop leaves the map as it was.
#include <cstdint>
#include <functional>
#include <string>

#include "core/edits/maprepair.h"

class Ttabele;

namespace kavro::cadastre {

// The check boxes of the dialog; putting points without a layer on layer 1
// always runs.
struct MapCheckSteps {
    bool PointDataSets = true;
    bool Boundaries = true;
    bool Chains = true;
    bool ObjectChains = true;
    bool TextExtents = true;
    bool HelperPoints = true;
};

struct MapCheckHooks {
    std::function<void(const std::string& label)> Label;
    std::function<void(std::int64_t min, std::int64_t max)> GaugeRange;
    // Shows the position; the dialog processes its pending events here.
    std::function<void(std::int64_t position)> Gauge;
    std::function<bool()> Stopped;
};

struct MapCheckResult {
    bool Done = false;  // false: stopped, nothing written
    kavro::edits::MapRepair Repair;
};

// Reads the map and plans its repair; Done false when the hooks stopped it.
// `xyDecimals` gives the tolerance 0.1^xyDecimals.
MapCheckResult PlanMapRepair(Ttabele& table, const MapCheckSteps& steps, int xyDecimals, const MapCheckHooks& hooks);

// Plans and, unless stopped, writes the repair. Errors of the engine reach
// the caller (kavro::db::DbError), with nothing written.
MapCheckResult RunMapCheck(Ttabele& table, const MapCheckSteps& steps, int xyDecimals, const MapCheckHooks& hooks);

}  // namespace kavro::cadastre
