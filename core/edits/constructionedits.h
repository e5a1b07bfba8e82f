#pragma once
// What a construction of the map window stores: its start and end points and
// the line between them, as one edit.
#include <cstdint>
#include <optional>
#include <string>

class Ttabele;

namespace kavro::edits {

// A point of the construction: one the table has (Id), or else a new one
// stored under Number (cut to 15 characters) at (X, Y). A number the table
// has already takes that point.
struct ConstructionPoint {
    std::int32_t Id = 0;
    std::string Number;
    double X = 0, Y = 0;
};

struct ConstructionStore {
    std::optional<ConstructionPoint> Start, End;
    // The line from the start point to the end point, an o object with a
    // data-set row, written when both points are there. Colour -1: the
    // layer's.
    bool Line = false;
    std::int32_t Layer = 0;
    std::int32_t LineType = 257;
    std::int32_t Colour = -1;
};

// Ids of what the edit stored or found (0 none).
struct StoredConstruction {
    std::int32_t StartId = 0;
    std::int32_t EndId = 0;
    std::int32_t Line = 0;
};

// Everything in one transaction, made durable before it returns; errors
// reach the caller as kavro::db::DbError and leave the map as it was.
StoredConstruction StoreConstruction(Ttabele& table, const ConstructionStore& construction);

}  // namespace kavro::edits
