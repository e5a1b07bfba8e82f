/*
 * Converts stations between one figure in metres and the hekt and metr pair, for single values and
 * for whole tables, and counts the vertex rows in use.
 */
#include "compute/route/routemodel.h"

#include <cmath>

namespace kavro::route {

double StationOf(double hekt, double metr) {
    return (IsGiven(hekt) ? hekt : 0) * 100 + (IsGiven(metr) ? metr : 0);
}

void SplitStation(double station, double& hekt, double& metr) {
    hekt = std::trunc(station / 100);
    // Truncation goes toward zero, so for a negative station both parts are negative or zero.
    metr = station - 100 * hekt;
}

int UsedVertexRows(const RouteData& d) {
    int n = 0;
    while (n < static_cast<int>(d.vertices.size()) && d.vertices[n].point.X < NoValue) ++n;
    return n;
}

namespace {

template <typename Row>
void switchForm(std::vector<Row>& rows, bool on) {
    for (Row& r : rows) {
        if (on) {
            if (r.metr > 0 && r.metr < EmptyLimit) {
                // Relies on metr holding the whole station, because hekt is replaced and not added
                // to: 1234.5 becomes 12 and 34.5.
                const double whole = r.metr;
                r.hekt = std::trunc(whole / 100);
                r.metr = whole - 100 * r.hekt;
            }
        } else if (r.metr < EmptyLimit && r.hekt < EmptyLimit) {
            r.metr += 100 * r.hekt;
            r.hekt = 0;
        }
    }
}

}  // namespace

void SetStationForm(RouteData& d, bool hektMetr) {
    d.options.hekt_metr = hektMetr;
    switchForm(d.vertices, hektMetr);
    switchForm(d.additional, hektMetr);
    switchForm(d.vertical, hektMetr);
    switchForm(d.edgeDefinitions, hektMetr);
}

}  // namespace kavro::route
