#pragma once
// Changing the shape of existing objects: joining open pieces (lines l,
// open objects o, multi-lines w) into one object, closing an open object and
// splitting an object into one line per side.
//
// Each operation writes in one transaction over the table's files: an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError (a read-only table is refused before anything is
// written). Nothing happens on a table without a map.
#include <cstdint>
#include <vector>

class Ttabele;

namespace kavro::edits {

// An element as the selection names it: kind letter and o row id.
struct ElementRef {
    char Kind = 0;
    std::int32_t Id = 0;
};

struct JoinResult {
    enum class Status {
        NoPieces,    // none of the elements is l, o or w
        OnePiece,    // only one is
        Incomplete,  // the sides could not be walked: nothing written
        Joined,
    };
    Status State = Status::NoPieces;
    // The pieces in the order they were taken: what the window marks.
    std::vector<ElementRef> Pieces;
    // The new object (Joined).
    std::int32_t IdO = 0;
    char Kind = 0;
    std::int32_t Layer = 0;
};

// The pieces among `elements` (the highlighted element first, then the
// marked ones) in that order: kinds l, o and w, each once.
std::vector<ElementRef> JoinPieces(const std::vector<ElementRef>& elements);

// Joins the pieces of `elements` into one object: coincident ends (the same
// point, or within 1e-5 where one end has no point) are merged and the sides
// walked; one unbroken walk gives a closed z or an open o, anything else a
// multi-line w. Every vertex is kept, whatever their number. The new object
// takes the pieces' common layer, line type and colour (layer: the editable
// layer where they differ, line type 0, colour -1), gets a row in its
// layer's object data set, and the pieces are deleted (their helper points
// stay while the new chain uses them).
JoinResult JoinObjects(Ttabele& table, const std::vector<ElementRef>& elements, std::int32_t editableLayer);

// An open object becomes closed (Typ z, its last vertex row pointing back to
// the first). False when there is no such open object.
bool CloseOpenObject(Ttabele& table, std::int32_t idO);

// One l line per side of an o or z object in the object's layer with its
// line type (o with n vertices: n - 1, z: n); the object goes, its points
// stay. Returns the number of lines written, 0 when the object is missing or
// of another kind.
int SplitIntoSides(Ttabele& table, std::int32_t idO);

}  // namespace kavro::edits
