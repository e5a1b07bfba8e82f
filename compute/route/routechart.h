#pragma once
// The cross section at a controlled point: the controlled points within 2 m
// of its station, charted by their offset as design and measured heights or
// as deviations.
#include <string>
#include <utility>
#include <vector>

#include "compute/route/routemodel.h"

namespace kavro::route {

struct ChartEntry {
    std::string number;
    double station = 0;  // metres
    double domiar = NoValue;
    double hTeor = NoValue;
    double h = NoValue;  // measured
};

// Entry 1 the point of row `row` (0-based), then every row from the first
// whose station lies within 2 m of it, up to the first row without design
// height, measured height or offset (so the chosen point comes twice).
// Empty when the chosen row lacks one of them.
std::vector<ChartEntry> CollectCrossSection(const RouteData& d, int row);

// "Hektometr " and the mean station, 2 decimals.
std::string CrossSectionTitle(const std::vector<ChartEntry>& entries);

struct ChartSeriesData {
    std::string title;
    std::vector<std::pair<double, double>> points;  // x the offset
    std::vector<std::string> labels;                // the offset, 2 decimals
};
// Two lines "Teoretyczne" and "Pomierzone", or with `deviations` one series
// "Odchyłka" of measured minus design height.
std::vector<ChartSeriesData> CrossSectionSeries(const std::vector<ChartEntry>& entries, bool deviations);

}  // namespace kavro::route
