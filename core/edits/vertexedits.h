#pragma once
// The vertices of chain objects (o, z, b, h) changed one at a time, as the
// select tool drags them: a vertex moved, a new vertex put into a side, a
// vertex taken out. The side-length labels (texts of typ_o "L") of the sides
// that change go; those of the other vertices follow their vertex when the
// chain is written anew.
//
// Each operation writes in one transaction over the table's files: an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/edits/drawedits.h"

class Ttabele;

namespace kavro::edits {

// Where a vertex goes: (X, Y) on the point Id_p, or, for Id_p 0, on a new
// point made there with the number, code and height given (an empty number:
// a helper point numbered "@<id>"), in the layer of its code.
using VertexPlace = DrawnVertex;

struct ChainVertex {
    std::int64_t Row = 0;   // its l row
    std::int32_t Id_p = 0;  // -1: a vertex on no point
    double X = 0, Y = 0;
    std::int64_t Next = 0;
};

// An object's o row and its vertex chain, in chain order.
struct ObjectChain {
    std::int32_t IdO = 0;
    char Typ = 0;  // as stored
    std::int32_t Layer = 0, LineType = 0;
    std::int64_t First = 0;  // the l row it starts at
    std::vector<ChainVertex> Vertices;
    bool Closed = false;  // the last vertex leads back to the first
    // The index of the vertex of l row `row`; -1 none.
    int indexOf(std::int64_t row) const;
    // The vertex whose side ends at vertex k; -1 none.
    int before(int k) const;
};

// The chain of object `idO`; none when there is no such object or it has no
// vertex rows.
std::optional<ObjectChain> ReadObjectChain(Ttabele& table, std::int32_t idO);

// The vertex keeps its l row and goes to `to`; the object gets its extents
// anew. False (nothing written) when the object has no such vertex.
bool MoveObjectVertex(Ttabele& table, std::int32_t idO, std::int64_t vertexRow, const VertexPlace& to);

// A new vertex at `at` in the side that ends at the vertex `sideEndRow` (at
// the first vertex of a closed chain: its closing side); the chain is
// written anew. False (nothing written) when the object has no such vertex.
bool InsertVertexOnSide(Ttabele& table, std::int32_t idO, std::int64_t sideEndRow, const VertexPlace& at);

// The vertex leaves the chain, which is written anew; a closed object left
// with fewer than three vertices, or an open one with fewer than two, is
// deleted with its helper points.
enum class VertexRemoval { NoVertex, Removed, ObjectDeleted };
VertexRemoval RemoveObjectVertex(Ttabele& table, std::int32_t idO, std::int64_t vertexRow);

}  // namespace kavro::edits
