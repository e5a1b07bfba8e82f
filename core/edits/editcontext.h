#pragma once
// What the edits of core/edits share: the transaction over a table's files,
// second cursors opened when first needed, the owner searches of vertex and
// link rows, and the layers' descriptions and data sets. Internal to
// core/edits.
//
// One way to open an edit: every operation of core/edits opens an
// EditContext, which takes the point table and all the map files at once
// (or on the first write) and any data set the edit opens, so that the whole
// edit commits or rolls back together and the sweeps see it; an edit that
// writes point rows alone takes the point table alone (a transaction over
// several files keeps the inverse of every row it changes). EditScope is
// the file set it is built on and db::Transaction the single file's; code
// outside core/edits opens neither for a map edit: it calls an operation.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/edits/drawedits.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace kavro::edits::detail {

using kavro::db::Table;
using kavro::db::Value;

inline bool hasMap(const Ttabele& t) { return t.IsOpen() && t.HasMapTables(); }

// Refuses (DbError ReadOnly, before anything is written) when the point
// table or a map table that edits write is open read-only.
void requireWritable(Ttabele& t, bool withMap = true);

void setIndexNamed(Table& t, std::string_view name);

// A drawing's target: refuses (DbError, before anything is written) a table
// without a map, one open read-only or one without `layer`; the texts end
// with "Rysunek nie został zapisany.".
void requireDrawingLayer(Ttabele& t, std::int32_t layer);

// The ids of the table's points by number, -1 for an empty number or one
// that is not there.
class PointIdsByNumber {
public:
    explicit PointIdsByNumber(Ttabele& t);
    std::int32_t operator()(const std::string& number);

private:
    Table byNumber_;
};

// Letters of objects kept as l chains, and of rings kept as dp chains.
bool isChainLetter(char typ);
bool isRingLetter(char typ);
// Letters of o rows (what a text's typ_o names when it labels an object).
bool isObjectLetter(char typ);

char letterOf(const std::string& typ);
using kavro::store::IntegerOr;

struct Owner {
    std::int32_t idO = 0;
    char typ = 0;
    std::int32_t id = 0;
    std::int32_t layer = 0;
};

struct LayerInfo {
    bool exists = false;
    bool zbior = false;
    bool typZ = false;
    std::string name;
    std::string typW;
    std::string nN;
};

// A data set of a layer opened for the edit, with the index that finds rows
// by id_o ("" the primary one) when it has one.
struct DataSet {
    Table table;
    bool keyed = false;
    std::string idIndex;
    int idField = -1;
    // Moves to the row of `id`; false when there is none.
    bool find(std::int32_t id);
};

// One of the table object's own cursors lent to an edit: it keeps its index
// and current row for the edit's lookups and gets them back when the loan
// ends. Usable only while the cursor is open, browsing and has no range
// (else the edit opens a cursor of its own).
class BorrowedCursor {
public:
    explicit BorrowedCursor(Table& t);
    ~BorrowedCursor();
    BorrowedCursor(const BorrowedCursor&) = delete;
    BorrowedCursor& operator=(const BorrowedCursor&) = delete;

    bool usable() const { return usable_; }

private:
    Table& t_;
    bool usable_ = false;
    std::string index_;
    std::int64_t row_ = 0;
};

class EditContext {
public:
    enum class Scopes { All, OnWrite, PointsOnly };

    // With Scopes::All starts one transaction over the point table and the
    // open map tables. With Scopes::PointsOnly it is over the point table
    // alone. With Scopes::OnWrite that transaction starts only when
    // the edit calls writing() before its first write to one of those files.
    // A data set joins the transaction when it is opened (one of its own,
    // joined by the point and map files on their first write, when the
    // transaction was not open yet).
    explicit EditContext(Ttabele& t, Scopes scopes = Scopes::All);
    ~EditContext();
    EditContext(const EditContext&) = delete;
    EditContext& operator=(const EditContext&) = delete;

    void commit();
    // Before the first write to `table` (one of t's cursors or of this
    // context's) under Scopes::OnWrite: opens the transaction, or joins the
    // file to it.
    void writing(Table& table);
    // A table the edit opened itself (a layer's data set) joins the
    // transaction.
    void join(Table& table) { scope_.add(table); }

    Ttabele& t;

    // Second cursors, opened on first use.
    Table& points();            // point table, primary order (Id_p)
    Table& verticesByPoint();   // l on Id_p_l
    Table& segmentsByP1();      // cz on idp (Id_p1;Id_p2)
    Table& segmentsByP2();      // cz on idp2
    Table& linksBySegment();    // dp on i (Id_cz)
    Table& textsByOwner();      // n on id_o (typ_o;id_o)
    Table& objectsById();       // o on idi (Id)

    // The object whose chain holds the l row / dp row `rowId`: the nearest o
    // row with an Id not above it among the chain (ring) letters, taken only
    // when its chain really runs on to the row (no gap and no chain end
    // before it). None for a row that no object uses.
    std::optional<Owner> chainOwner(std::int32_t rowId);
    std::optional<Owner> ringOwner(std::int32_t rowId);

    const LayerInfo& layer(std::int32_t nr);
    // The layer's data set, opened within the transaction; null when the
    // layer has no data set file.
    DataSet* dataSet(std::int32_t nr);
    // Whether dataSet(nr) was asked for already (it then opens nothing).
    bool hasLookedUpDataSet(std::int32_t nr) const { return dataSets_.count(nr) != 0; }

    // Texts owned by objects are set free one object at a time (a single
    // deletion) or in one sweep at the end (layer clearing).
    bool freeTextsPerObject = true;

private:
    std::optional<Owner> ownerOf(std::int32_t rowId, bool ring);

    Table points_, verticesByPoint_, segmentsByP1_, segmentsByP2_, linksBySegment_, textsByOwner_, objectsById_;
    Table vertexRows_, linkRows_;  // l and dp in Id order
    Table opis_;                   // opis in Nr order, read-only
    std::map<std::int32_t, LayerInfo> layers_;
    std::map<std::int32_t, std::unique_ptr<DataSet>> dataSets_;
    void openScope();
    // Declared last: rolled back (when not committed) before the cursors close.
    kavro::store::EditScope scope_;
    bool onWrite_ = false;
};

// DeleteObject within an edit. False when there is no such object or its
// letter is not one that is deleted (the o row is then left).
bool deleteObject(EditContext& ctx, std::int32_t idO, bool deleteRow, bool deleteHelpers,
                  SharedSegments shared = SharedSegments::Retype);

// Sets free (Id_o 0) texts whose owner went: those that name an object (by
// an object letter) or a vertex row (typ_o "L") that no longer exists; those
// of object `idO`; the vertex labels of the l rows `rows`.
void freeOrphanTexts(EditContext& ctx);
void freeTextsOf(EditContext& ctx, std::int32_t idO);
void freeVertexLabels(EditContext& ctx, const std::vector<std::int32_t>& rows);

// The layer of points of `code` from owik (an unknown code gets a row on
// layer 1).
std::int32_t codeLayer(EditContext& ctx, std::int32_t code);
// A new point for a drawn vertex appended to `points` (a cursor on the point
// table) on `layer`; a helper point lies on layer 1 without number, code or
// height. Returns its Id_p.
std::int32_t appendDrawnPoint(Table& points, const DrawnVertex& v, bool helper, std::int32_t layer);

}  // namespace kavro::edits::detail
