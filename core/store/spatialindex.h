#pragma once
// Spatial indexes of a table's live map rows (those whose wyb is empty): the
// objects of o by their extents, the texts of n by their extents, the
// points by their coordinates and the parcel and land-use segments of cz by
// their ends. The map renderer asks them for the rows whose
// box meets its view instead of reading key ranges that grow with the map.
//
// An index is kept per table file and built on first use; whenever any
// cursor or query of the process has changed the file since (new, moved,
// deleted or retyped rows, a new field), the next request builds it again
// from the file. A request never returns a stale index.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Ttabele;

namespace kavro::store {

// One row of o, n or the point table as the index keeps it.
struct MapIndexEntry {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // a point: X, Y twice
    std::int64_t RowId = 0;                         // Id_o, Id_n or Id_p
    std::int32_t Layer = 0;                         // Warstwa
    // Objects only: o.Id, Typ_l, wzor, wzor_kolor (-1 when o lacks the
    // column), kolor (-1 when missing) and Typ as stored.
    std::int32_t Id = 0;
    std::int32_t LineType = 0;
    std::int32_t Pattern = 0;
    std::int32_t PatternColour = -1;
    std::int32_t Colour = -1;
    char Letter = 0;
    bool HasPatternColour = false;
    // Points only: Kod, kat, pomoc, kolor (-1 when missing), Numer, h.
    std::int32_t Code = -1;
    std::int32_t Helper = 0;
    double Angle = 0;
    double Height = 1e20;
    std::string Number;
};

// A packed R-tree over the entries, read-only once built.
class MapIndex {
public:
    explicit MapIndex(std::vector<MapIndexEntry> entries);
    // Appends to `out` the entries whose box meets [xmin, xmax] x [ymin,
    // ymax] (edges included), in no particular order.
    void Search(double xmin, double ymin, double xmax, double ymax,
                std::vector<const MapIndexEntry*>& out) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<MapIndexEntry>& entries() const { return entries_; }

private:
    struct Node {
        double minX, minY, maxX, maxY;
        std::uint32_t begin, end;  // children in the level below, or entries
    };
    std::vector<MapIndexEntry> entries_;
    std::vector<std::vector<Node>> levels_;  // levels_[0] over the entries; the last holds the root(s)
};

// Segments (cz): the box of their ends, Letter their Typ, Layer 0; the
// object fields hold nothing.
enum class MapIndexKind { Objects, Texts, Points, Segments };

// The index of the table's o, n, point table or cz, current with the file. An
// empty index when the table has no such open table. Errors of the table
// layer reach the caller.
std::shared_ptr<const MapIndex> GetMapIndex(Ttabele& table, MapIndexKind kind);

// Vertex rows (l) as a drawing read them, kept for the next drawings until l
// changes. Rows are held per chain start: the rows read in Id order from it.
struct VertexRow {
    std::int64_t RowId = 0;
    double X = 0, Y = 0;
    std::int64_t Next = 0;
};
class VertexRowCache {
public:
    // The rows kept from `first`; null when none.
    const std::vector<VertexRow>* Find(std::int64_t first) const;
    // Keeps `rows` read from `first` (a longer reading replaces a shorter).
    void Keep(std::int64_t first, std::vector<VertexRow> rows);
    std::size_t RowCount() const { return rows_; }

private:
    std::unordered_map<std::int64_t, std::vector<VertexRow>> chains_;
    std::size_t rows_ = 0;
};
// The cache of the table's l, emptied whenever l has changed since it was
// filled; null when the table has no open l.
std::shared_ptr<VertexRowCache> GetVertexRowCache(Ttabele& table);

// How many times an index was built since the program started (for tests).
std::uint64_t MapIndexBuildCount();

}  // namespace kavro::store
