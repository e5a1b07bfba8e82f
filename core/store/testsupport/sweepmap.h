#pragma once
// A tiny map with a little of everything, for the tests that break a map edit
// off at every step (a kill, a full disk) and then look at what is left: the
// objects of every letter, segments shared by two parcels and a land use, a
// helper point, texts owned by an object and by a vertex, a parcel layer with
// an object data set and a point layer with a point data set. Built once into
// an open table, then copied per run; the digest of the map's rows tells
// whether a run left the map as it was before or after the edit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/store/Ttabele.h"

namespace kavro::store::testing {

// What FillSweepMap made, for the edits that follow.
struct SweepMap {
    // Points "1" .. "9" at (10 * ((k - 1) / 3), 10 * ((k - 1) % 3)); their
    // Id_p are ids[k].
    static constexpr int GridPoints = 9;
    std::array<std::int32_t, GridPoints + 1> ids{};
    // The vertex entry of grid point k.
    VertexEntry at(int k) const { return {ids[k], 10.0 * ((k - 1) / 3), 10.0 * ((k - 1) % 3), 0}; }
    std::int32_t helperPoint = 0;  // a vertex of `polyline`
    std::int32_t contour = 0;      // z on points 1 2 5 4, labelled by a text
    std::int32_t polyline = 0;     // o on 1, the helper, 9
    std::int32_t circle = 0;       // e centred on point 5
    std::int32_t parcel = 0;       // d on 1 2 5 4 (layer 2, with a data-set row)
    std::int32_t parcel2 = 0;      // d on 2 3 6 5, sharing 2-5 with `parcel`
    std::int32_t landUse = 0;      // u on 4 5 8 7, sharing 4-5 with `parcel`
    std::int32_t lineLayer = 1;    // "Linie": the chains, the circle, the texts
    std::int32_t parcelLayer = 2;  // "Dzialki": d, object data set 2.db (with marks)
    std::int32_t useLayer = 3;     // "Uzytki": u
    std::int32_t pointLayer = 4;   // "Punkty": point data set 4.db, points 5 6 8
    std::int32_t pointCode = -1;   // a code that owik puts on `pointLayer` (-1: no dictionary)
};

// Fills the open table, whose point table and map tables are empty, with the
// map described above. Errors reach the caller.
SweepMap FillSweepMap(Ttabele& table);

// Every row of every table file of the project folder (the point tables
// beside it and the files of each "<table>.map"), one line a row, files in
// name order, rows in row-id order: equal digests are equal maps.
std::string MapRowsDigest(const std::string& projectFolder);

// The table files of the project folder whose integrity check is not "ok",
// each with what the check found.
std::vector<std::string> TableFileFaults(const std::string& projectFolder);

}  // namespace kavro::store::testing
