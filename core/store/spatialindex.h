#pragma once
// Spatial indexes of a table's live map rows (those whose wyb is empty): the
// objects of o by their extents, the texts of n by their extents, the
// points by their coordinates and the parcel and land-use segments of cz by
// their ends. The map renderer asks them for the rows whose
// box meets its view instead of reading key ranges that grow with the map.
//
// An index is kept per table file and built on first use. The rows that are
// written through the file's connection afterwards (by any cursor or query
// of the process) are noted as they change, and the next request re-reads
// just those rows into a new index that shares the rest with the old one.
// Changes it cannot account for row by row (another connection wrote the
// file, a new field, a table emptied at once, very many rows) make it build
// the index again from the file. A request never returns a stale index.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// A packed R-tree over the entries, read-only once built; an index that
// follows edits is such a tree shared with earlier indexes plus the rows
// changed since it was packed.
class MapIndex {
public:
    explicit MapIndex(std::vector<MapIndexEntry> entries);
    // `base` with the rows `changed` taken out and `current` (the present
    // state of those of them that are still indexed) put in. Packs anew
    // when the changes have grown large against the shared tree.
    MapIndex(const MapIndex& base, const std::vector<std::int64_t>& changed, std::vector<MapIndexEntry> current);
    // Appends to `out` the entries whose box meets [xmin, xmax] x [ymin,
    // ymax] (edges included), in no particular order.
    void Search(double xmin, double ymin, double xmax, double ymax,
                std::vector<const MapIndexEntry*>& out) const;
    std::size_t size() const;
    // Every entry, in no particular order.
    std::vector<const MapIndexEntry*> Entries() const;

private:
    struct Node {
        double minX, minY, maxX, maxY;
        std::uint32_t begin, end;  // children in the level below, or entries
    };
    struct Packed {
        explicit Packed(std::vector<MapIndexEntry> entries);
        std::vector<MapIndexEntry> entries;
        std::vector<std::vector<Node>> levels;  // levels[0] over the entries; the last holds the root(s)
        void Search(double xmin, double ymin, double xmax, double ymax, const std::unordered_set<std::int64_t>* hidden,
                    std::vector<const MapIndexEntry*>& out) const;
    };
    std::shared_ptr<const Packed> packed_;
    std::unordered_set<std::int64_t> hidden_;  // rows of packed_ changed since
    std::vector<MapIndexEntry> added_;         // their present entries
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
    // The rows kept from `first`; null when none. Valid until the next Keep
    // or Forget.
    const std::vector<VertexRow>* Find(std::int64_t first) const;
    // Keeps `rows` read from `first` (a longer reading replaces a shorter).
    void Keep(std::int64_t first, std::vector<VertexRow> rows);
    // Drops every reading that holds one of the rows `changed` (sorted), or
    // whose Id range they fall into.
    void Forget(const std::vector<std::int64_t>& changed);
    std::size_t RowCount() const { return rows_; }
    // Brings the slot that Find(first) reads toward the processor's cache,
    // with `rows` also the rows of the reading held there: for the chains
    // a few ahead of the one being drawn.
    void Prefetch(std::int64_t first, bool rows) const;
    // Changes whenever a reading is kept or dropped.
    std::uint64_t Version() const { return version_; }

private:
    // The readings by their first row, in open addressing (linear probing,
    // a power of two of slots, at most half of them used): a drawing asks
    // for every chain it draws, and a node per reading would cost a cache
    // miss or two more each time. A slot without rows is free.
    struct Slot {
        std::int64_t first = 0;
        std::vector<VertexRow> rows;
    };
    std::size_t home(std::int64_t first) const;
    // The slot holding `first`, or the free slot where it would go.
    std::size_t slotOf(std::int64_t first) const;
    void erase(std::size_t slot);
    void grow();
    void clear();
    std::vector<Slot> slots_;
    int bits_ = 0;  // slots_.size() == 1 << bits_ (0 when empty)
    std::size_t used_ = 0;
    std::uint64_t version_ = 0;
    // Id ranges of the readings: first row -> last row read.
    std::map<std::int64_t, std::int64_t> spans_;
    std::int64_t longest_ = 0;  // the widest span kept
    std::size_t rows_ = 0;
};
// The cache of the table's l; the readings that hold rows changed since are
// dropped (all of them after changes it cannot follow row by row, as for
// the indexes). Null when the table has no open l.
std::shared_ptr<VertexRowCache> GetVertexRowCache(Ttabele& table);

// How many times an index was built since the program started (for tests).
std::uint64_t MapIndexBuildCount();

}  // namespace kavro::store
