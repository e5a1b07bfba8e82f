#pragma once
// A computation drawn into the map of its work table: lines from point to
// point as open objects on layer 1, and their texts on layer 1. Everything
// of one call is one edit: an error leaves the map as it was and reaches the
// caller (kavro::db::DbError).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

// An end of a line: its place, and the number of the point it is linked to
// (empty: none).
struct ComputationLineEnd {
    std::string Number;
    double X = 0, Y = 0;
};
struct ComputationLine {
    ComputationLineEnd From, To;
    std::int32_t LineType = 39;
};
// A free text, height 2 in style "n"; anchored at its middle with `Centre`.
// Written with the owner letter `OwnerKind` (0: none) and no owner.
struct ComputationText {
    std::string Text;
    double X = 0, Y = 0;
    std::int32_t Angle = 0;  // tenths of a degree
    char OwnerKind = 0;
    bool Centre = false;
};
struct StoredComputationDrawing {
    std::vector<std::int32_t> Objects;  // Id_o of the lines
    std::vector<std::int32_t> Texts;    // Id_n of the texts
};

// Each line's vertices carry the Id_p of the points of their numbers where
// the table holds them (-1 for none). The texts are written in `face`. A
// map without layer 1, or a read-only table, is refused before anything is
// written.
StoredComputationDrawing StoreComputationDrawing(Ttabele& table, std::span<const ComputationLine> lines,
                                                 std::span<const ComputationText> texts, const std::string& face);

}  // namespace kavro::edits
