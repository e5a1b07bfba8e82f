#pragma once
// What the object editor reads and writes of a map: an object's vertices
// with their points, the object written back from the editor's rows under
// its own Id_o, a new object on helper points (the offset), the marks of
// listed points and the removal of old points that no element uses.
//
// Each write runs in one transaction over the table's files: an error
// leaves the tables as they were and reaches the caller as
// kavro::db::DbError.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class Ttabele;
namespace kavro::db {
class Transaction;
}

namespace kavro::edits {

// A vertex as the editor shows it: its point (Id_p; -1 none) with the
// point's number, code and height.
struct EditorVertex {
    std::int32_t Id_p = -1;
    double X = 1e20, Y = 1e20;
    std::string Number;
    std::int32_t Code = -1;
    double H = 1e20;
};

struct EditorObject {
    enum class Status {
        Missing,   // no such object, or one without vertices
        Refused,   // a kind whose shape vertices do not carry (circle, arc, ...)
        TooLarge,  // more vertices than `maxVertices`
        Loaded,
    };
    Status State = Status::Missing;
    char Kind = 0;  // o, z, b or h as the o row holds it (lower case)
    bool Closed = false;
    std::int32_t Layer = 0;
    std::vector<EditorVertex> Vertices;  // in chain order, a closed chain without its repeat
};

// The kinds the editor writes back unchanged: o, z, b (curve) and h (contour).
bool EditorKeepsKind(char kind);

// The vertices of object `idO` through the vertex buffer (never cut short);
// at most `maxVertices` of them.
EditorObject LoadEditorObject(Ttabele& table, std::int32_t idO, std::size_t maxVertices);

// A layer of the layer table whose "Edytowalna" flag is set, in the table's
// order.
struct EditableLayer {
    std::int32_t Nr = 0;
    std::string Name;
    char Kind = 0;  // Typ_w, lower case; 0 none
};
std::vector<EditableLayer> EditableLayers(Ttabele& table);

// The vertex chain written as object `idO` (its old chain goes; the o row
// keeps its id, data-set row, line type and pattern and moves to `layer`)
// or, for -1 or an id the table lacks, as a new object with a data-set row.
// `kind` is o, z, b or h; `closed` chooses a closed or open chain (for o
// and z: z when closed). The vertices' points must exist. Returns the
// object's Id_o.
std::int32_t StoreEditorObject(Ttabele& table, std::int32_t idO, std::int32_t layer, char kind, bool closed,
                               std::span<const EditorVertex> vertices);

// A new object on `layer` through helper points made at `points` (each
// numbered "@" + its Id_p): closed z or open o.
struct HelperObject {
    std::int32_t IdO = 0;
    std::vector<std::int32_t> Points;
};
HelperObject StoreHelperObject(Ttabele& table, std::int32_t layer, bool closed,
                               std::span<const std::pair<double, double>> points);

// The points (by Id_p) numbered as one of `numbers` (exact match); their
// marks are set with MarkPoints (elementstyles.h).
std::vector<std::int32_t> PointsNumbered(Ttabele& table, const std::vector<std::string>& numbers);

// Deletes those of `points` that no vertex, segment end or circle uses and
// that are no symbol of a layer's map; returns the Id_p deleted.
std::vector<std::int32_t> DeletePointsNotInUse(Ttabele& table, const std::vector<std::int32_t>& points);

// The editor's point-store batch in one transaction of the point table, so
// that its lookups read the file once rather than locking it per row.
// Keep() commits what was stored; a batch never kept rolls back.
class EditorPointBatch {
public:
    explicit EditorPointBatch(Ttabele& table);
    ~EditorPointBatch();
    EditorPointBatch(const EditorPointBatch&) = delete;
    EditorPointBatch& operator=(const EditorPointBatch&) = delete;
    void Keep();

private:
    std::unique_ptr<kavro::db::Transaction> tx_;
};

}  // namespace kavro::edits
