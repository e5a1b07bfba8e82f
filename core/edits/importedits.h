#pragma once
// What the importers write into a map: points with their own numbers, kinds
// and codes, objects from the vertices a file gives, the rows of the layers'
// data sets, the layer of points stored on the way. And what the data-set
// commands write: the marks (Ozn) of a set's rows with their objects' o.ozn,
// and the deletion of the objects of rows.
//
// An ImportBatch is one transaction over the point table and every map file,
// joined by each data set it writes: the import commits as a whole, or,
// destroyed without Commit(), writes nothing. The other operations of
// core/edits called on the table while a batch is open join its transaction;
// rows the batch holds (StoreDrawnChain, StoreDrawnCircle) are written by
// Flush() first, so that those operations see them and the ids follow on.
// A read-only table is refused before anything is written; errors of the
// engine reach the caller as kavro::db::DbError.
//
// After a large load the secondary indexes of a file are made again on a
// thread of their own while the batch writes the other files; a call that
// needs that file waits for them, and so do Flush() and Commit(). Only
// AddHelperPoints returns before they are made: until Flush(), the table is
// used through the batch alone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/db/value.h"

class Ttabele;
struct VertexEntry;

namespace kavro::db {
class Table;
}

namespace kavro::edits {

namespace detail {
class EditContext;
}

// A point of an imported file.
struct ImportedPoint {
    // The point's Numer; a helper point without one gets "@<Id_p>".
    std::string Number;
    // The number the file gave (at most 20 characters are kept); the row's
    // sort value is taken from it.
    std::string Snum;
    bool Helper = false;  // pomoc: the helper mark, else 0
    std::int32_t Code = -1;
    std::int32_t Layer = 1;
    double X = 0, Y = 0, H = 1e20;
    double Angle = 0;  // kat of its symbol
    // The point then takes the layer of its code, as SetPointCode does.
    bool CodeToLayer = false;
};

// A value of a data-set row, for the column of that name.
struct DataSetCell {
    std::string Column;
    kavro::db::Value Value;
};

class ImportBatch {
public:
    explicit ImportBatch(Ttabele& table);
    ~ImportBatch();
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    void Commit();

    // Appends the point; returns its Id_p.
    std::int32_t StorePoint(const ImportedPoint& point);

    // A new object of `letter` on `layer` through the vertices (as
    // Ttabele::StoreObject stores the vertex buffer, line type 0, no data-set
    // row). Returns its Id_o (-1 for the letters that write no o row); its
    // area in `area` where the letter has one. Vertices that do not suit the
    // letter are refused (DbError Range) before anything is written.
    std::int32_t StoreObject(char letter, std::int32_t layer, std::span<const VertexEntry> vertices,
                             double* area = nullptr);
    // The same, the o row's id_old (when o has that column) given the
    // object's id in the file it came from.
    std::int32_t StoreObjectWithOldId(char letter, std::int32_t layer, std::span<const VertexEntry> vertices,
                                      std::int32_t oldId);

    // The row `id` (Id_o) of the data set of `layer`, edited when the set has
    // one, else appended, takes the cells (columns the set lacks are passed
    // over). Nothing when the layer has no data-set file.
    void WriteDataSetRow(std::int32_t layer, std::int32_t id, std::span<const DataSetCell> cells);
    // The rows in their order as WriteDataSetRow writes each; the new ones
    // appended many to a statement.
    struct DataSetRow {
        std::int32_t Id = 0;
        std::vector<DataSetCell> Cells;
    };
    void WriteDataSetRows(std::int32_t layer, std::span<const DataSetRow> rows);
    // Joins the data set of `layer` to the batch now (nothing when the layer
    // has none): its rows are then written beside the index builds of the
    // other files, which joining it later would wait for.
    void JoinDataSet(std::int32_t layer);

    // The points (Id_p) go on `layer`; missing ones are passed over.
    void MovePointsToLayer(std::span<const std::int32_t> pointIds, std::int32_t layer);

    // Point rows for the vertices of imported objects: Ozn false, code -1,
    // layer 1, kat 0 and no colour; a height of 1e20 or more is none.
    // AddVertexPoint appends one, numbered, or a helper point "@<Id_p>" when
    // `number` is empty; AddHelperPoints appends many helper points, several
    // to a statement, and returns their Id_p in order.
    struct Spot {
        double X = 0, Y = 0, H = 1e20;
    };
    std::int32_t AddVertexPoint(double x, double y, double h, const std::string& number);
    std::vector<std::int32_t> AddHelperPoints(std::span<const Spot> spots);

    // What StorePolyline stores for vertices without points (letter o or z,
    // line type 0, no colour): a point for each vertex, "@<Id_p>" with the
    // helper mark, code -1, on the layer of code -1, and the object with its
    // data-set row. The rows are held and written many to a statement, at
    // the latest by Commit() or Flush(). Returns the Id_o.
    std::int32_t StoreDrawnChain(char letter, std::int32_t layer, std::span<const Spot> vertices);
    // What StoreCircle stores for a circle about a new centre (line type 0,
    // no colour): a helper point "@<Id_p>" on layer 1 and the e object with
    // its data-set row; held as StoreDrawnChain holds its rows. Returns the
    // Id_o.
    std::int32_t StoreDrawnCircle(std::int32_t layer, double x, double y, double r);
    // Writes the rows StoreDrawnChain and StoreDrawnCircle hold; to be called before anything but
    // the batch writes to the table (its own other operations call it).
    void Flush();

private:
    struct Context;
    class IndexBuilds;
    detail::EditContext& ctx();
    kavro::db::Table& points();
    void appendBulk(kavro::db::Table& t, int count, const std::function<void(int)>& fill);
    bool hasObjectDataSet(std::int32_t layer);
    std::int32_t storeObject(char letter, std::int32_t layer, std::span<const VertexEntry> vertices, double* area,
                             std::optional<std::int32_t> oldId);
    std::int32_t storeChainByRows(char letter, std::int32_t layer, std::span<const Spot> vertices);
    void writePending();
    Ttabele& table_;
    std::unique_ptr<Context> scopes_;
    std::unique_ptr<IndexBuilds> indexes_;
    // The ids the next chain's rows get (points, l, o); 0 until a chain
    // stored row by row tells them.
    std::int64_t nextPointId_ = 0, nextVertexId_ = 0, nextObjectId_ = 0;
    std::int32_t vertexLayer_ = 0;  // of code -1; 0 not looked up yet
    std::map<std::int32_t, bool> objectDataSets_;  // by layer
    struct PendingVertex {
        std::int64_t id, pointId, next;
        double x, y;
    };
    struct PendingObject {
        std::int64_t id, chain;  // Id_o, and Id: the first l row or the centre
        char letter;
        std::int32_t layer;
        double minX, maxX, minY, maxY;
        std::optional<std::int32_t> oldId = std::nullopt;
    };
    struct PendingPoint {
        std::int64_t id;
        Spot at;
        std::int32_t layer;
    };
    std::vector<PendingPoint> pending_;
    std::vector<PendingVertex> vertices_;
    std::vector<PendingObject> objects_;
};

// A group of marks for SetDataSetMarks: the rows (their row ids) of the
// layer's data set and the objects (Id_o) whose o.ozn take `Mark`.
struct DataSetMarks {
    std::vector<std::int64_t> Rows;
    std::vector<std::int64_t> Objects;
    bool Mark = false;
};

// The groups in their order, in one transaction over the data set of
// `layer` and o. Objects are marked only where o has the field ozn; rows of a
// set without the field Ozn are refused (DbError NotFound) before anything is
// written.
void SetDataSetMarks(Ttabele& table, std::int32_t layer, std::span<const DataSetMarks> groups);

// The objects `ids` (Id_o) deleted in their order as DeleteObject deletes
// them with their rows and helper points, and the rows of those ids in the
// data set of `layer` whether their object still existed or not; one
// transaction.
void DeleteDataSetObjects(Ttabele& table, std::int32_t layer, std::span<const std::int32_t> ids);

}  // namespace kavro::edits
