/*
 * Picks the controlled points that lie beside one chosen row and prepares them for plotting.
 * CollectCrossSection comes first, and its entries feed the title and the series, which read
 * nothing else. A row becomes an entry only with design height, measured height and offset given,
 * so the series can subtract and plot without testing for NoValue.
 */
#include "compute/route/routechart.h"

#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::route {

namespace {

bool charted(const ControlPoint& c) { return IsGiven(c.hTeor) && IsGiven(c.point.H) && IsGiven(c.domiar); }

ChartEntry entryOf(const ControlPoint& c) {
    return ChartEntry{c.point.number, StationOf(c.hekt, c.metr), c.domiar, c.hTeor, c.point.H};
}

}  // namespace

std::vector<ChartEntry> CollectCrossSection(const RouteData& d, int row) {
    std::vector<ChartEntry> out;
    if (row < 0 || row >= static_cast<int>(d.controlPoints.size())) return out;
    const ControlPoint& chosen = d.controlPoints[static_cast<std::size_t>(row)];
    if (!charted(chosen)) return out;
    out.push_back(entryOf(chosen));
    const double reference = out.front().station;
    const std::size_t n = std::min<std::size_t>(d.controlPoints.size(), ControlPointCapacity);
    for (std::size_t i = 0; i < n; ++i) {
        const ControlPoint& c = d.controlPoints[i];
        if (!charted(c)) break;
        const ChartEntry e = entryOf(c);
        // The limit is exclusive: with the chosen point at 1250.00, a row at 1251.50 joins and one
        // at 1252.00 does not.
        if (std::fabs(e.station - reference) < 2) out.push_back(e);
    }
    return out;
}

std::string CrossSectionTitle(const std::vector<ChartEntry>& entries) {
    double sum = 0;
    for (const ChartEntry& e : entries) sum += e.station;
    // An empty list has no mean; the test prevents 0/0 and shows station 0.
    return "Hektometr " + FloatToText(2, entries.empty() ? 0 : sum / static_cast<double>(entries.size()));
}

std::vector<ChartSeriesData> CrossSectionSeries(const std::vector<ChartEntry>& entries, bool deviations) {
    std::vector<ChartSeriesData> out;
    const auto add = [&](const char* title, auto y) {
        ChartSeriesData s;
        s.title = title;
        for (const ChartEntry& e : entries) {
            // Point and label are added together, so both lists share one index.
            s.points.emplace_back(e.domiar, y(e));
            s.labels.push_back(FloatToText(2, e.domiar));
        }
        out.push_back(std::move(s));
    };
    if (deviations) {
        add("Odchyłka", [](const ChartEntry& e) { return e.h - e.hTeor; });
    } else {
        add("Teoretyczne", [](const ChartEntry& e) { return e.hTeor; });
        add("Pomierzone", [](const ChartEntry& e) { return e.h; });
    }
    return out;
}

}  // namespace kavro::route
