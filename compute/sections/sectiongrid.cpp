#include "compute/sections/sectiongrid.h"

#include <algorithm>
#include <cstdio>

#include "compute/sections/sectioncalc.h"

namespace kavro::sections {

namespace {

void recountLayer(SectionTask& task, int L) {
    if (auto n = CountLayerPoints(task, L)) task.layer(L).count = *n;
}

}  // namespace

void AppendLayerPoint(SectionTask& task, int L, int gridRows) {
    auto& pts = task.layer(L).points;
    const std::size_t want = static_cast<std::size_t>(std::max(gridRows, 0)) + 1;
    pts.resize(std::max(want, pts.size() + 1));
}

bool DeleteLayerRow(SectionTask& task, int L, int row) {
    auto& pts = task.layer(L).points;
    if (row < 0 || row >= static_cast<int>(pts.size())) return false;
    if (pts.size() == 1) ClearSectionPoint(pts.front());
    else pts.erase(pts.begin() + row);
    recountLayer(task, L);
    return true;
}

void InsertLayerRow(SectionTask& task, int L, int row) {
    auto& pts = task.layer(L).points;
    const std::size_t at = static_cast<std::size_t>(std::max(row, 0)) + 1;
    if (pts.size() < at) pts.resize(at);
    pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(at), SectionPoint{});
    recountLayer(task, L);
}

std::string FormatFixed(int decimals, int width, double value) {
    const int w = std::max(width, 0);
    if (value == NoValue) return std::string(static_cast<std::size_t>(w), ' ');
    char buf[400];
    std::snprintf(buf, sizeof buf, "%*.*f", std::min(w, 64), std::clamp(decimals, 0, 30), value);
    std::string s(buf);
    if (static_cast<int>(s.size()) > w) s.resize(static_cast<std::size_t>(w));
    return s;
}

}  // namespace kavro::sections
