#pragma once
// Ttabele: one point table with its map. Holds the open cursors of the point
// table <table>.db and of the map tables of "<table>.map", the map scale, the
// raster list of the map's MAPA.INI, the vertex buffer and what dialogs and
// tools remember per table. Made and shared by Tlisttabele: every holder of a
// table name works on the same cursors, current rows, indexes and ranges.
//
// Opening brings old layouts up to date: missing fields and indexes are
// added, and a point table without wyb is converted (with its map) after the
// user agrees. Every change of a table's structure is made on a copy of its
// file that replaces the file only when the change is complete.
//
// Once closed (its last holder released it, or its list is gone) the object
// stays valid but holds no open table: cursor operations then fail with
// kavro::db::DbError.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/store/neighbours.h"
#include "core/store/pointtable.h"
#include "core/store/storeoptions.h"
#include "platform/db/table.h"

class Tlisttabele;
class TListaob;

// A field reference of the table object. Empty while its table is closed or
// lacks the field; using an empty one throws kavro::db::DbError.
class FieldRef {
public:
    FieldRef() = default;
    FieldRef(const kavro::db::Field& f) : f_(f) {}
    explicit operator bool() const { return f_.has_value(); }
    kavro::db::Field& get() {
        if (!f_) throwMissing();
        return *f_;
    }
    const kavro::db::Field& get() const {
        if (!f_) throwMissing();
        return *f_;
    }
    kavro::db::Field* operator->() { return &get(); }
    const kavro::db::Field* operator->() const { return &get(); }
    kavro::db::Field& operator*() { return get(); }
    const kavro::db::Field& operator*() const { return get(); }

private:
    [[noreturn]] static void throwMissing();
    std::optional<kavro::db::Field> f_;
};

struct PointFieldRefs {
    FieldRef Id_p, Ozn, Numer, X, Y, H, Kod, Snum, Warstwa, pomoc, kat, sort, kolor;
};
struct ObjectFieldRefs {  // o; the last five only where the table has them
    FieldRef Id_o, Typ, Warstwa, Id, Max_x, Max_y, Min_x, Min_y, Typ_l, wzor, wzor_kolor, ozn, t, kolor;
};
struct VertexFieldRefs {  // l
    FieldRef Id, Next, X, Y, Id_p;
};
struct TextFieldRefs {  // n; kolor where present
    FieldRef Id_n, Warstwa, X, Y, W, D, Kat, Napis, Font, Max_x, Max_y, Min_x, Min_y, Id_o, typ_o, kolor;
};
struct LinkFieldRefs {  // dp
    FieldRef Id, Next, Id_cz;
};
struct SegmentFieldRefs {  // cz
    FieldRef Id, Id_p1, Id_p2, x1, y1, x2, y2, cz_z, Typ;
};
struct CodeLayerFieldRefs {  // owik
    FieldRef Kod, Id_w;
};
struct LayerFieldRefs {  // opis; Kolej and wzor where present
    FieldRef Nr, Nazwa, Wybieralna, Edytowalna, Widoczna, Kolor, Typ_lini, Zbior, Typ_z, Typ_w, N_n, N_p, Kolej, wzor;
};

// An entry of the vertex buffer.
struct VertexEntry {
    std::int32_t PointId = -1;  // -1: no point
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// What the new-point dialogs offer next time.
struct TNewPointMemory {
    std::string LastNumber;
    std::string LastCodeText = "BAS";
    double LastHeight = kavro::store::NoValue;
    bool WriteLabel = false;
    TNap2MapParameters Label;
};

struct MapExtent {
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
};

// Grows from nothing to the smallest extent holding every point and extent
// added; `e` stays all 0 until the first. Absent values (1e20) are the
// caller's to leave out.
struct ExtentAccumulator {
    bool any = false;
    MapExtent e;
    void add(double x, double y) { add(x, x, y, y); }
    void add(const VertexEntry& v) { add(v.X, v.Y); }
    void add(double minX, double maxX, double minY, double maxY) {
        if (!any) {
            e = {minX, maxX, minY, maxY};
            any = true;
            return;
        }
        if (minX < e.MinX) e.MinX = minX;
        if (e.MaxX < maxX) e.MaxX = maxX;
        if (minY < e.MinY) e.MinY = minY;
        if (e.MaxY < maxY) e.MaxY = maxY;
    }
};

// The new description of a restructured field: an empty name, an unset type
// or a zero size keeps the field's own.
struct FieldChangeDescription {
    std::string Name;
    std::optional<kavro::db::FieldType> Type;
    int Size = 0;
};

class Ttabele {
public:
    static constexpr int MaxVertices = 5117;

    ~Ttabele();
    Ttabele(const Ttabele&) = delete;
    Ttabele& operator=(const Ttabele&) = delete;

    // Closes the tables and writes back what the object keeps in files (the
    // raster list when it changed, the element groups). Runs once; later calls
    // do nothing. Never throws: write errors are shown to the user.
    void Close() noexcept;
    bool IsOpen() const { return open_; }
    // The list that made the object; null once the object is closed.
    Tlisttabele* TableList() const { return list_; }

    const std::string& ProjectFolder() const { return projectFolder_; }
    const std::string& TableName() const { return tableName_; }
    const std::string& MapFolder() const { return mapFolder_; }
    const std::string& PointTablePath() const { return pointPath_; }
    // Whether the map tables were opened with the object (the map folder
    // existed then).
    bool HasMapTables() const { return hasMap_; }
    // Whether the map folder exists now; reads MapScale from projekt.INI.
    bool HasMap();
    // The point table was converted from the old layout in this opening.
    bool Converted() const { return converted_; }

    // Point table.
    void ReopenPointTable();
    // Renews the autoincrement counter of `field` when a blank row cannot be
    // appended (posted and deleted again). Fields that are not autoincrement
    // and read-only tables are left alone. Never reports.
    void CheckAutoIncrement(kavro::db::Table& dataset, const std::string& field);
    // Restructures one field of a table open exclusively.
    void ChangeFieldType(kavro::db::Table& dataset, const std::string& field, const FieldChangeDescription& desc);

    // Map tables.
    // Opens the map tables when the map folder exists (a map made while the
    // object was open); errors reach the caller.
    void OpenMapTables();
    void CreateFolderTable();
    // Kolej 1 to n in the current Kolej order; opis is left on its Nr index.
    void RenumberLayerOrder();
    // Rebuilds opis and owik from the codes of the points: layer 1
    // "Warstwa_zerowa" for points without a code, one layer per code.
    void BuildLayersFromCodes();

    // Map scale, extents and rasters.
    void SetMapScale(double scale);
    MapExtent GetMapExtent();
    // The extent of the visible layers whose upper-case names are listed.
    MapExtent GetLayersExtent(const std::vector<std::string>& upperCaseNames);
    void LoadRasterList();
    void SaveRasterList();
    bool EditRasterList();

    // Codes of the main code dictionary; GetCodeText in the display mode of
    // Options.
    std::string GetCodeText(std::int32_t code) const;
    std::string GetCharCodeText(std::int32_t code) const;
    std::int32_t FindCodeId(const std::string& text) const;

    // Makes the committed changes of the point and map tables durable.
    void FlushTables();

    // Object geometry through the vertex buffer (objectgeometry.cpp). The
    // chain rows of an object (l, or dp for parcels and land use) have
    // consecutive Ids and are read in Id order from the first.
    //
    // Fills Vertices and VertexCount with the object of type `typ` whose o.Id
    // is `id` (and o.Id_o `idO`, read for e and l). False only for z without
    // its first l row. An object that does not fit the buffer is refused
    // (kavro::db::DbError Range, VertexCount 0), never cut short. Leaves the
    // point table on index moj; o keeps its index, range and current row.
    bool LoadObject(std::int32_t idO, std::int32_t id, char typ);
    // Writes the buffer as a new object (idO < 0) or over the o row idO
    // (whose old chain the caller has removed). Returns the o row's Id_o, -1
    // for W, L, x and y, which write no o row of their own. `area` is set for
    // z, H, d and u. A buffer that does not suit the letter is refused with
    // DbError Range before anything is written; a rewrite of a missing o row
    // with DbError NotFound. Everything of one call is written in one
    // transaction per table file. o, l and dp are left on their primary
    // indexes, cz on idp after a ring or a free segment.
    std::int32_t StoreObject(std::int32_t idO, std::int32_t layer, std::int32_t lineType, char typ,
                             bool addDataSetRow, double& area);
    // Fills the buffer with the free segments (cz rows that no dp row names)
    // of kind `typ` or "w", as pairs of entries; refused like LoadObject when
    // they do not fit.
    void LoadFreeSegments(char typ);
    // Replaces the buffer by a smooth curve through its vertices with the
    // heights of their points in Z (PointId 0); one vertex or none leaves it.
    void ExpandVertices3D();
    // The area of the polygon through `points` (a repeated closing vertex is
    // dropped), coordinates rounded to `xyDecimals` decimals first.
    static double PolygonArea(std::span<const VertexEntry> points, int xyDecimals);

    // The point table and the map tables (closed cursors when there is no map)
    // and a spare cursor for the layers' data sets.
    kavro::db::Table Points;
    kavro::db::Table O, L, DP, CZ, N, Opis, Owik, Folder, Spare;

    PointFieldRefs PointFields;
    ObjectFieldRefs ObjectFields;
    VertexFieldRefs VertexFields;
    TextFieldRefs TextFields;
    LinkFieldRefs LinkFields;
    SegmentFieldRefs SegmentFields;
    CodeLayerFieldRefs CodeLayerFields;
    LayerFieldRefs LayerFields;

    // The program's options as the table's users read them: the list's at
    // the opening.
    kavro::store::StoreOptions Options;
    double MapScale = 500;
    std::int32_t LastStoredPointId = 0;
    std::int32_t LastPointId = 0;
    TNewPointMemory NewPointMemory;
    std::shared_ptr<TUndoClass> UndoList;
    std::shared_ptr<TLista_Obiektow> ElementGroups;
    std::unique_ptr<TListaob> ObjectList;
    TRasterChain RasterChain;

    std::array<VertexEntry, MaxVertices> Vertices{};
    int VertexCount = 0;

private:
    friend class Tlisttabele;
    // Opens the point table and its map; errors reach the caller.
    Ttabele(Tlisttabele* list, std::string tableName, std::string projectFolder, kavro::store::StoreOptions options);

    void openPointTable();
    void checkPointFields();
    void upgradePointTable();
    void convertPointTable();
    void bindPointFields();
    kavro::db::Table openMapTable(const char* name);
    void openObjects(bool convertMap);
    void openSegments(bool convertMap);
    void openTexts(bool convertMap);
    void openLayers();
    void bindMapFields();
    void bindLayerFields();
    void conversionLine(const std::string& line);
    void requireMap(const char* operation) const;
    std::int32_t storeObject(std::int32_t idO, std::int32_t layer, std::int32_t lineType, char typ, bool addDataSet,
                             double& area);
    bool loadChain(std::int32_t idO, std::int32_t id, bool stopAtFirst, bool appendClosing);
    void loadRing(std::int32_t idO, std::int32_t id);
    void loadFromObjectRow(std::int32_t idO, std::int32_t id, char typ);
    std::int32_t appendVertexChain(int first, int count, bool closed);
    void storeSegmentObjects(std::int32_t layer, std::int32_t lineType, bool everyPair);
    void storeFreeSegment(char kind);
    std::int32_t storeRing(char typ);
    std::int32_t appendSegment(const VertexEntry& a, const VertexEntry& b, char kind, double czZ);
    bool layerHasObjectDataSet(std::int32_t layer);
    void addDataSetRow(std::int32_t layer, std::int32_t idO);
    std::vector<std::pair<std::string, std::string>> rasterSection() const;

    Tlisttabele* list_ = nullptr;
    std::string projectFolder_;
    std::string tableName_;
    std::string mapFolder_;
    std::string pointPath_;
    bool open_ = false;
    bool pointReadOnly_ = false;
    bool hasMap_ = false;
    bool converted_ = false;
    std::unique_ptr<kavro::store::ConversionWindow> conversionWindow_;
    std::vector<std::pair<std::string, std::string>> savedRasterSection_;
};

namespace kavro::store {

// The text table of the old layout anchored a text elsewhere and drew it
// larger. Bound to the fields of a text table (n), it brings the current row
// (in edit) to today's anchor and height for a map of scale 1:`mapScale`.
class OldLayoutText {
public:
    explicit OldLayoutText(kavro::db::Table& texts);
    void ConvertRow(double mapScale);

private:
    kavro::db::Field x_, y_, w_, kat_, maxX_, maxY_, minX_, minY_;
};

}  // namespace kavro::store
