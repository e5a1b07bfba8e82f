#pragma once
// Sheet frames and grid crosses or squares stored on a map layer: closed
// objects z and multi-lines w, each with a row in the layer's object data
// set, and a text beside a new frame. An object equal to one the layer
// already holds (same kind, same extent, not marked) is not stored again,
// nor is its text. Everything of one call is written in one transaction: an
// error leaves the map as it was and reaches the caller (kavro::db::DbError).
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/planepolygon.h"

class Ttabele;

namespace kavro::edits {

struct GridObject {
    char Kind = 'z';                   // 'z' a frame or square, 'w' a cross (vertex pairs are its arms)
    std::vector<PlanePoint> Vertices;  // map coordinates
    std::string Label;                 // "" no text
    double LabelX = 0, LabelY = 0;     // the text's upper left corner
    double LabelHeight = 0;            // millimetres of paper
};

struct GridInsertResult {
    std::vector<std::int32_t> Objects;  // Id_o of the objects stored
    std::vector<std::int32_t> Texts;    // Id_n of their texts
    int Skipped = 0;                    // objects the layer already held
};

// A layer that opis does not have, or a read-only table, is refused before
// anything is written.
GridInsertResult InsertGridObjects(Ttabele& table, std::int32_t layer, const std::vector<GridObject>& objects,
                                   const std::string& fontName);

}  // namespace kavro::edits
