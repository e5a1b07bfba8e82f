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
#include <functional>
#include <string>
#include <vector>

#include "core/edits/planepolygon.h"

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
    // Joined: the pieces deleted (those `mayDelete` kept are not).
    std::vector<ElementRef> Deleted;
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
//
// `mayDelete` (unset: every piece goes) is asked for each piece with its
// layer once the walk is known to succeed and before anything is written;
// a piece it refuses stays beside the new object.
using PieceQuestion = std::function<bool(const ElementRef& piece, std::int32_t layer)>;
JoinResult JoinObjects(Ttabele& table, const std::vector<ElementRef>& elements, std::int32_t editableLayer,
                       const PieceQuestion& mayDelete = {});

// An open object becomes closed (Typ z, its last vertex row pointing back to
// the first). False when there is no such open object.
bool CloseOpenObject(Ttabele& table, std::int32_t idO);

// One l line per side of an o or z object in the object's layer with its
// line type (o with n vertices: n - 1, z: n); the object goes, its points
// stay. Returns the number of lines written, 0 when the object is missing or
// of another kind.
int SplitIntoSides(Ttabele& table, std::int32_t idO);

// Set operations on two closed objects (z, d, u): their outlines as
// polygons, combined through GEOS.
enum class SetOperation {
    Intersection = 0,   // the common part
    Difference = 1,     // the first less the second
    SymDifference = 2,  // what belongs to exactly one of them
    Union = 3,
};

// The outline of object `idO` as one contour (its vertices in chain order),
// none when the object is missing or is no d, u or z. A chain too long for
// the vertex buffer is refused as the buffer refuses it.
std::vector<Contour> ObjectOutline(Ttabele& table, std::int32_t idO);

// The vertex chain of object `idO` when it is a d, o, u or z object (an
// outline to fill); none otherwise.
std::vector<PlanePoint> FillOutline(Ttabele& table, std::int32_t idO);

struct SetOperationResult {
    // Each polygon's outline, then its holes.
    std::vector<Contour> Contours;
    // Set when an outline is no polygon (it crosses itself or encloses
    // nothing): then there is no result.
    std::string Refusal;
};
// `first` op `second`; an empty outline is an empty set. Parts where the two
// only touch (points, lines) are no result.
SetOperationResult CombineOutlines(const std::vector<Contour>& first, const std::vector<Contour>& second,
                                   SetOperation op);

// The area of the contours (each outline less the holes that follow it, as
// CombineOutlines gives them) as closed objects z on `layer` with line type 0
// and a row in the layer's object data set, in one transaction. An outline
// with holes is cut into hole-free pieces of the same area, so no object
// covers a hole. A piece of more vertices than an object holds refuses the
// whole (DbError Range) before anything is written. Returns the new
// objects' Id_o.
std::vector<std::int32_t> StoreContours(Ttabele& table, const std::vector<Contour>& contours, std::int32_t layer);

}  // namespace kavro::edits
