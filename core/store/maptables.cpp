/*
 * Gives the layouts of a map's tables, creates the missing ones and empties them again.
 * CreateMapTables runs through a list that pairs table names with layout functions.
 * EnsureTableAndMap makes the point table, then the map folder, then the tables in it, and may
 * have the layers built from the point codes. Code that opens these tables finds fields and
 * indexes by name, so a rename here must be made there too.
 */
#include "core/store/maptables.h"

#include <array>
#include <memory>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace kavro::store {

using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::primaryIndex;
using kavro::db::secondaryIndex;
using kavro::db::TableDef;

// What Id refers to depends on Typ: for z it is the first l row of the outline, for d or u the
// first dp row, for e the helper point at the centre, and for l just 0 or -1 to pick the diagonal.
TableDef ObjectTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Id_o", FieldType::AutoInc},    FieldDef{"Typ", FieldType::Text, 1},
        FieldDef{"Warstwa", FieldType::Int32},   FieldDef{"Id", FieldType::Int32},
        FieldDef{"Max_x", FieldType::Float},     FieldDef{"Max_y", FieldType::Float},
        FieldDef{"Min_x", FieldType::Float},     FieldDef{"Min_y", FieldType::Float},
        FieldDef{"Typ_l", FieldType::Int16},     FieldDef{"wzor", FieldType::Int16},
        FieldDef{"wzor_kolor", FieldType::Int32}, FieldDef{"wyb", FieldType::Bool},
    };
    def.indexes = {
        primaryIndex("Id_o", "Id_o"),
        secondaryIndex("idi", "Id"),
        secondaryIndex("war", "wyb;Warstwa;Typ;Id_o"),
        secondaryIndex("max_", "wyb;Warstwa;Typ;Max_x;Max_y;Min_x;Min_y"),
    };
    return def;
}

// StoreObject gives a chain consecutive Ids and each Next names the following row: three vertices
// from Id 41 have Next 42, 43 and then 0, or 41 when closed. Loading walks the rows in Id order,
// so Ids must not be reassigned.
TableDef VertexTableDef() {
    TableDef def;
    def.fields = {FieldDef{"Id", FieldType::AutoInc}, FieldDef{"Id_p", FieldType::Int32}, FieldDef{"x", FieldType::Float},
                  FieldDef{"y", FieldType::Float}, FieldDef{"Next", FieldType::Int32}};
    def.indexes = {primaryIndex("Id", "Id"), secondaryIndex("Id_p_l", "Id_p")};
    return def;
}

// Rows chain through Next as in l, but each names a cz row. Index i tells whether a segment
// belongs to a ring: LoadFreeSegments takes a cz row as free when its Id is not found there.
TableDef LinkTableDef() {
    TableDef def;
    def.fields = {FieldDef{"Id", FieldType::AutoInc}, FieldDef{"Next", FieldType::Int32},
                  FieldDef{"Id_cz", FieldType::Int32}};
    def.indexes = {primaryIndex("Id", "Id"), secondaryIndex("i", "Id_cz")};
    return def;
}

// A ring side between two points is stored with the smaller point number first, so a side from 9
// to 4 becomes Id_p1 4, Id_p2 9, and the neighbouring ring finds the same row through idp. Typ
// turns to w once both kinds use the segment.
TableDef SegmentTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Id", FieldType::AutoInc}, FieldDef{"Id_p1", FieldType::Int32}, FieldDef{"Id_p2", FieldType::Int32},
        FieldDef{"x1", FieldType::Float},   FieldDef{"y1", FieldType::Float},    FieldDef{"x2", FieldType::Float},
        FieldDef{"y2", FieldType::Float},   FieldDef{"cz_z", FieldType::Float},  FieldDef{"Typ", FieldType::Text, 1},
        FieldDef{"wyb", FieldType::Bool},
    };
    def.indexes = {primaryIndex("Id", "Id"), secondaryIndex("idp", "Id_p1;Id_p2"), secondaryIndex("idp2", "Id_p2"),
                   secondaryIndex("typ", "wyb;Typ")};
    return def;
}

TableDef TextTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Id_n", FieldType::AutoInc},  FieldDef{"Warstwa", FieldType::Int32}, FieldDef{"X", FieldType::Float},
        FieldDef{"Y", FieldType::Float},       FieldDef{"W", FieldType::Float},       FieldDef{"D", FieldType::Float},
        FieldDef{"Kat", FieldType::Int32},     FieldDef{"Napis", FieldType::Memo},    FieldDef{"Font", FieldType::Text, 30},
        FieldDef{"Max_x", FieldType::Float},   FieldDef{"Max_y", FieldType::Float},   FieldDef{"Min_x", FieldType::Float},
        FieldDef{"Min_y", FieldType::Float},   FieldDef{"Id_o", FieldType::Int32},    FieldDef{"Typ_o", FieldType::Text, 1},
        FieldDef{"wyb", FieldType::Bool},
    };
    def.indexes = {primaryIndex("Id_n", "Id_n"), secondaryIndex("war", "wyb;Warstwa;Id_n"),
                   secondaryIndex("max_", "wyb;Warstwa;Max_x;Max_y;Min_x;Min_y"), secondaryIndex("id_o", "Typ_o;Id_o")};
    return def;
}

// Nr is a plain number, not a counter, and also names the layer's object data set: layer 12 has
// its rows in table 12 of the map folder. Renumbering a layer would cut it off from that table.
TableDef LayerTableDef() {
    TableDef def;
    def.fields = {
        FieldDef{"Nr", FieldType::Int32},         FieldDef{"Nazwa", FieldType::Text, 250},
        FieldDef{"Wybieralna", FieldType::Bool},  FieldDef{"Edytowalna", FieldType::Bool},
        FieldDef{"Widoczna", FieldType::Bool},    FieldDef{"Kolor", FieldType::Int32},
        FieldDef{"Typ_lini", FieldType::Int16},   FieldDef{"Zbior", FieldType::Bool},
        FieldDef{"Typ_z", FieldType::Bool},       FieldDef{"Typ_w", FieldType::Text, 1},
        FieldDef{"N_n", FieldType::Text, 20},     FieldDef{"N_p", FieldType::Text, 20},
        FieldDef{"Kolej", FieldType::Int32},
    };
    def.indexes = {primaryIndex("Nr", "Nr"), secondaryIndex("nazwai", "Nazwa"), secondaryIndex("typw", "Typ_w"),
                   secondaryIndex("koleji", "Kolej")};
    return def;
}

// Kod is the primary key, so a code has one layer at most, while a layer may have several codes.
TableDef CodeLayerTableDef() {
    TableDef def;
    def.fields = {FieldDef{"Kod", FieldType::Int32}, FieldDef{"Id_w", FieldType::Int32}};
    def.indexes = {primaryIndex("Kod", "Kod"), secondaryIndex("id_wi", "Id_w")};
    return def;
}

TableDef FolderTableDef() {
    TableDef def;
    def.fields = {FieldDef{"IdFolder", FieldType::AutoInc, 0, true}, FieldDef{"IdNFolder", FieldType::Int32},
                  FieldDef{"Nazwa", FieldType::Text, 100}, FieldDef{"type", FieldType::Text, 100}};
    def.indexes = {primaryIndex("IdFolder", "IdFolder"), secondaryIndex("IdNnFolder", "IdNFolder"),
                   secondaryIndex("Nazwai", "Nazwa;type")};
    return def;
}

std::string MapFolderPath(const std::string& projectFolder, const std::string& tableName) {
    return kavro::fs::resolveNoCase(projectFolder, tableName + ".map");
}

}  // namespace kavro::store

namespace {

struct MapTableKind {
    const char* name;
    kavro::db::TableDef (*def)();
};

const MapTableKind kCreatedTables[] = {
    {"o", kavro::store::ObjectTableDef},    {"l", kavro::store::VertexTableDef},
    {"opis", kavro::store::LayerTableDef},  {"owik", kavro::store::CodeLayerTableDef},
    {"n", kavro::store::TextTableDef},      {"dp", kavro::store::LinkTableDef},
    {"cz", kavro::store::SegmentTableDef},
};

}  // namespace

bool CreateMapTables(const std::string& projectFolder, const std::string& tableName) {
    const std::string mapFolder = kavro::store::MapFolderPath(projectFolder, tableName);
    for (const MapTableKind& kind : kCreatedTables) {
        const std::string path = kavro::store::TableFilePath(mapFolder, kind.name);
        if (!kavro::db::tableExists(path)) kavro::db::createTable(path, kind.def());
    }
    return true;
}

void EnsureTableAndMap(const std::string& projectFolder, const std::string& tableName, Tlisttabele* list) {
    // An invalid name is passed over silently, before anything is created.
    if (!kavro::store::IsValidTableName(tableName)) return;
    const std::string mapFolder = kavro::store::MapFolderPath(projectFolder, tableName);
    if (kavro::db::tableExists(kavro::store::TableFilePath(mapFolder, "o"))) return;
    CreatePointTable(projectFolder, tableName);
    kavro::fs::makeDirectories(mapFolder);
    CreateMapTables(projectFolder, tableName);
    if (!list) return;
    std::shared_ptr<Ttabele> table = list->AcquireTable(tableName);
    if (!table) return;
    // Releases the table on every way out, including a throw while the layers are built. It is
    // declared after the shared pointer and so destroyed before it, while the table object still
    // exists.
    struct Release {
        Tlisttabele* list;
        Ttabele* table;
        ~Release() { list->ReleaseTable(table); }
    } release{list, table.get()};
    // A new object has built the layers while opening its empty map; one that
    // was held from before the map existed builds them when next made.
    if (table->HasMapTables() && !table->Points.isReadOnly() && table->Opis.isEmpty())
        table->BuildLayersFromCodes();
}

void ClearMapTables(const std::string& projectFolder, const std::string& tableName) {
    using kavro::db::quoteTableName;
    using kavro::db::Table;
    const std::string pointPath = kavro::store::TableFilePath(projectFolder, tableName);
    const std::string mapFolder = kavro::store::MapFolderPath(projectFolder, tableName);
    const std::string mapName = kavro::fs::fileName(mapFolder);
    static const char* const kMapTables[] = {"opis", "owik", "o", "l", "n", "cz", "dp"};

    // A cursor on every file puts the statements into one transaction.
    std::array<Table, 8> cursors;
    std::array<std::string, 8> names;
    cursors[0] = Table::open(pointPath);
    names[0] = kavro::fs::fileName(pointPath);
    // Slot 0 is the point table, so map table i goes to slot i + 1: opis is slot 1 and dp slot 7.
    // Another table needs the array sizes, this bound and the transaction's list extended.
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string path = kavro::store::TableFilePath(mapFolder, kMapTables[i]);
        cursors[i + 1] = Table::open(path);
        // The query runs in the project folder, so a map table needs its folder in the name: for
        // table plan, plan.map/ and then the file name.
        names[i + 1] = mapName + "/" + kavro::fs::fileName(path);
    }
    kavro::db::Transaction tx{&cursors[0], &cursors[1], &cursors[2], &cursors[3],
                              &cursors[4], &cursors[5], &cursors[6], &cursors[7]};
    kavro::db::Query q(projectFolder);
    q.exec("DELETE FROM " + quoteTableName(names[0]) + " WHERE \"pomoc\" = ?",
           {kavro::db::Value(kavro::store::HelperPointMark)});
    // Starts at 1 because slot 0 is the point table, whose ordinary points must survive.
    for (std::size_t i = 1; i < names.size(); ++i) q.exec("DELETE FROM " + quoteTableName(names[i]));
    tx.commit();
}
