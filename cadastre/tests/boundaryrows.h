/*
 * Turns coordinate pairs into boundary rows for tests, in the order given: {{5, 6}, {7, 8}} gives
 * Number "1" at X 5, Y 6, then "2" at 7, 8.
 */
#pragma once
// Boundary rows numbered 1, 2, ... through the given coordinates.
#include <string>
#include <utility>
#include <vector>

#include "cadastre/boundary.h"

namespace cadastre_test {

inline std::vector<kavro::cadastre::BoundaryRow> NumberedRows(const std::vector<std::pair<double, double>>& xy) {
    std::vector<kavro::cadastre::BoundaryRow> out;
    int n = 1;
    for (const auto& [x, y] : xy) {
        kavro::cadastre::BoundaryRow r;
        r.Number = std::to_string(n++);
        r.X = x;
        r.Y = y;
        out.push_back(r);
    }
    return out;
}

}  // namespace cadastre_test
