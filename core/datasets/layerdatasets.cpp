/*
 * Builds the tables that hold one row of attributes per object or point of a map layer, tops them
 * up, and adds columns to them or to the point table. A new set is made and filled in a scratch
 * table, put in place of <nr>.db, and then entered in the layer's opis row. The cursor table.Spare
 * is shared with other code, so work that replaces or alters a set first closes it when it is open
 * on that file. Creating a set and copying a structure also free the data set frame showing that
 * layer.
 */
#include "core/datasets/layerdatasets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/datasets/datasetsupport.h"
#include "core/edits/datasetedits.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

// Null when no frame is shown. FreeDataSetFrameFor is what clears it here, when the frame's layer
// is about to lose or change its set.
kavro::datasets::DataSetFrameView* DataSetFrame = nullptr;

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::Null;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

const char* const kCrLf = "\r\n";

// Column lines after Id_o and Ozn, per kind.
const std::vector<const char*>& columnLines(int kind) {
    // The kind is the index, so the entries must follow the order of the kind constants. The first
    // line of each entry is the column that NameFieldOf names and the index numer is built on;
    // rename them together.
    static const std::vector<const char*> lines[5] = {
        {"    Numer CHAR(15),", "    Kod CHAR(15),"},
        {"    Nazwa_obiektu CHAR(15),", "    Kod CHAR(15),"},
        {"    Numer_dzialki CHAR(21),", "    Kod CHAR(15),", "    Powierzchnia  FLOAT, ", "    Pow_ew  FLOAT, ",
         "    Pow_wyr  FLOAT, ", "    jednostka_ew CHAR(40),", "    obreb CHAR(21),", "    arkusz CHAR(21),",
         "    gdo_gid  INT, ", "    pow_obl_ha  FLOAT, "},
        {"    Numer_uzytku CHAR(15),", "    Kod CHAR(15),", "    Powierzchnia  FLOAT, ", "    Pow_ew  FLOAT, ",
         "    Pow_wyr  FLOAT, ", "    jednostka_ew CHAR(40),", "    obreb CHAR(21),", "    arkusz CHAR(21),",
         "    rodzaj CHAR(21),", "    klasa CHAR(6),", "    gdo_gid  INT, ", "    pow_obl_ha  FLOAT, "},
        {"    Numer_budynku CHAR(15),", "    Kod CHAR(15),", "    jednostka_ew CHAR(40),", "    obreb CHAR(21),",
         "    arkusz CHAR(21),", "    gdo_gid  INT, ", "    liczba_kondygnacji  INT, ", "    funkcja CHAR(7),",
         "    nr_dzialki CHAR(21),", "    gdo_gid_dz  INT, ", "    pochodzenie CHAR(3),"},
    };
    // No bounds check here: CreateStatement tests validKind before it asks.
    return lines[kind];
}

bool validKind(int kind) { return kind >= PointSet && kind <= BuildingSet; }

// The kind a layer of kind `typW` gets when `asked` is asked for.
int kindForLayer(const std::string& typW, int asked) {
    // The layer's own kind wins: a "u" layer gets a LandUseSet even when ObjectSet is asked for.
    // The asked kind decides for layers with another Typ_w.
    if (typW == "b") return BuildingSet;
    if (typW == "u") return LandUseSet;
    if (typW == "d") return ParcelSet;
    return asked;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path match. When a file does not
    // exist the call fails through ec, and the plain text comparison decides.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return a == b;
}

// Closes the table object's data-set cursor when it is open on `path`;
// true when it was.
bool closeSpareOn(Ttabele& t, const std::string& path) {
    if (!t.Spare.isOpen() || !sameFile(t.Spare.path(), path)) return false;
    t.Spare.close();
    return true;
}

// Runs after a structure change, which stands whether or not the reopening works; a failure is
// shown and leaves Spare closed.
void reopenSpare(Ttabele& t, const std::string& path) {
    try {
        t.Spare = Table::open(path);
    } catch (const DbError& e) {
        ReportError(e.message());
    }
}

bool nonEmptyFile(const std::string& path) {
    std::error_code ec;
    // A missing file sets ec and so counts as empty, which is the normal case for a -wal file.
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0;
}

// The ids already in a set's Id_o column.
std::unordered_set<std::int64_t> existingIds(Table& set, int idField) {
    std::unordered_set<std::int64_t> ids;
    // The walks in this file share this shape: hasCurrent guards an empty table, and eof after
    // next ends the loop.
    for (set.first(); set.hasCurrent();) {
        kavro::db::Field f = set.field(idField);
        if (!f.isNull()) ids.insert(f.asInteger());
        set.next();
        if (set.eof()) break;
    }
    return ids;
}

int requireIdField(const Table& set) {
    const int f = set.fieldIndex("id_o");
    // Stops the work before any row is added, since rows are matched to objects by this column
    // alone.
    if (f < 0) throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + set.path());
    return f;
}

// The rows that topping up a set adds: an Id_o for each object of layer
// `nr` (each point of it, with its number, not helper points) that the set
// at `path` lacks.
std::vector<kavro::edits::NewDataSetRow> missingObjectRows(Ttabele& t, const std::string& path, std::int32_t nr) {
    Table set = Table::open(path, OpenMode::ReadOnly);
    const int idField = requireIdField(set);
    std::unordered_set<std::int64_t> have = existingIds(set, idField);
    // Closed here because the caller next writes the returned rows to the same set.
    set.close();
    std::vector<kavro::edits::NewDataSetRow> rows;
    Table o = t.O.openAnother(OpenMode::ReadOnly);
    o.setIndex(IndexNamed(o, "war"));
    // Both bounds hold null in the first index column and nr in the second, so rows with a value
    // in the first column are not found.
    o.setRange({Value(Null{}), Value(nr)}, {Value(Null{}), Value(nr)});
    for (o.first(); o.hasCurrent();) {
        const std::int64_t id = o.field("Id_o").asInteger();
        // insert tells whether the id is new, which covers both ids already in the set and repeats
        // in the walk. With 1 and 2 in the set and rows 2, 3, 3 on the layer, one row for 3 is
        // added.
        if (have.insert(id).second) rows.push_back({id, std::nullopt});
        o.next();
        if (o.eof()) break;
    }
    return rows;
}

std::vector<kavro::edits::NewDataSetRow> missingPointRows(Ttabele& t, const std::string& path, std::int32_t nr) {
    Table set = Table::open(path, OpenMode::ReadOnly);
    const int idField = requireIdField(set);
    std::unordered_set<std::int64_t> have = existingIds(set, idField);
    set.close();
    std::vector<kavro::edits::NewDataSetRow> rows;
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    // A table without the layer index is walked whole in Id_p order.
    const bool layerIndex = p.hasIndex("war");
    if (layerIndex) {
        p.setIndex(IndexNamed(p, "war"));
        // The second index column is left open from 0 to the largest 32-bit integer, so the range
        // takes in the layer's points whatever they hold there within those bounds.
        p.setRange({Value(nr), Value(0)}, {Value(nr), Value(2147483647)});
    }
    for (p.first(); p.hasCurrent();) {
        // The walk has to move on before continue, as the loop header does not advance it.
        if (!layerIndex && p.field("warstwa").asInteger() != nr) {
            p.next();
            if (p.eof()) break;
            continue;
        }
        // A null pomoc means an ordinary point, so it is tested before the comparison.
        const bool helper = !p.field("pomoc").isNull() && p.field("pomoc").asInteger() == kavro::store::HelperPointMark;
        const std::int64_t id = p.field("Id_p").asInteger();
        if (!helper && have.insert(id).second) rows.push_back({id, p.field("Numer").asString()});
        p.next();
        if (p.eof()) break;
    }
    return rows;
}

// Writes the rows into a set being built, which is no table of the map yet.
void appendToNewSet(const std::string& path, const std::vector<kavro::edits::NewDataSetRow>& rows) {
    Table set = Table::open(path);
    const int idField = requireIdField(set);
    // -1 in a set without such a column; the rows then get their Id_o alone. Object rows carry no
    // number in any case.
    const int numberField = set.fieldIndex("numer");
    // One transaction spans all the rows, so an error on the way leaves commit unreached.
    kavro::db::Transaction tx(set);
    for (const kavro::edits::NewDataSetRow& r : rows) {
        set.append();
        set.field(idField).setInteger(r.IdO);
        if (numberField >= 0 && r.Number) set.field(numberField).setString(*r.Number);
        set.post();
    }
    tx.commit();
}

// Builds the set of `kind` for layer `nr` in a scratch table and puts it in
// place of <nr>.db. Nothing is left of the scratch table when it fails.
void buildDataSet(Ttabele& t, std::int32_t nr, int kind) {
    const std::string folder = t.MapFolder();
    // The scratch table lies in the map folder itself, so the rename stays within one directory:
    // for layer 7, .7-nowy.db becomes 7.db.
    const std::string scratchName = "." + std::to_string(nr) + "-nowy.db";
    const std::string scratch = folder + "/" + scratchName;
    const std::string target = DataSetPath(t, nr);
    kavro::db::deleteTable(scratch);  // left by a build that was cut short
    try {
        kavro::db::Query q(folder);
        q.exec(CreateStatement(kind, kavro::db::quoteTableName(scratchName)));
        q.exec(IndexStatement(kind, kavro::db::quoteTableName(scratchName)));
        // The scratch table is still empty, so the rows it lacks are all those of the layer, and
        // the topping-up functions serve for the first filling too.
        appendToNewSet(scratch, kind == PointSet ? missingPointRows(t, scratch, nr) : missingObjectRows(t, scratch, nr));
        // Rows still in the write-ahead log would be lost, because the rename moves the main file
        // alone. This must be known before the old set is deleted.
        if (nonEmptyFile(scratch + "-wal"))
            throw DbError(DbError::Kind::State, "Nie można utworzyć zbioru danych warstwy " + std::to_string(nr),
                          "the new table is still open");
        kavro::db::deleteTable(target);  // refused while the old set is open
        if (std::rename(scratch.c_str(), target.c_str()) != 0)
            throw DbError(DbError::Kind::Io, "Nie można utworzyć zbioru danych warstwy " + std::to_string(nr),
                          kavro::fs::SystemErrorText(errno));
    } catch (...) {
        // A failed clean-up is swallowed so that the rethrow below passes on the error that
        // stopped the build.
        try {
            kavro::db::deleteTable(scratch);
        } catch (...) {
        }
        throw;
    }
    std::error_code ec;
    // Side files named after the scratch table did not move with the rename. Failures to remove
    // them go to ec and are ignored, as the set is already in place.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(scratch + suffix, ec);
}

// A quote inside the name is doubled, as SQL wants: a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// The code of a field type that a set's column may be copied as; 0 for types
// without one.
std::uint8_t typeCodeOf(FieldType type) {
    // These codes must stay among those SqlTypeOf knows. A 0 makes CopyDataSetStructure pass over
    // the column.
    switch (type) {
    case FieldType::Text: return 1;
    case FieldType::Int32: return 3;
    case FieldType::Float: return 6;
    case FieldType::Date: return 9;
    case FieldType::Memo: return 16;
    case FieldType::Blob: return 19;
    default: return 0;
    }
}

// The column type check shared by the two field adders: a message and false
// when the type or the size cannot be added.
bool checkType(std::uint8_t code, std::int32_t size) {
    // An empty SQL type marks an unknown code. The size is tested for code 1 alone, since
    // SqlTypeOf leaves it out of the other types.
    if (SqlTypeOf(code, size).empty()) {
        ReportError("Nieznany typ pola: " + std::to_string(code) + ". Pole nie zostało dodane.");
        return false;
    }
    if (code == 1 && (size < 1 || size > 4000)) {
        ReportError("Długość pola tekstowego musi wynosić od 1 do 4000 znaków. Pole nie zostało dodane.");
        return false;
    }
    return true;
}

}  // namespace

std::string CreateStatement(int kind, const std::string& quotedTable) {
    if (!validKind(kind)) return {};
    // Each column line brings its own comma, so the primary key clause can follow the last one
    // directly. The table name goes in as given and must already be quoted.
    std::string s = "CREATE TABLE " + quotedTable + kCrLf;
    s += "(   Id_o INTEGER,";
    s += kCrLf;
    s += "    Ozn Boolean,";
    s += kCrLf;
    for (const char* line : columnLines(kind)) {
        s += line;
        s += kCrLf;
    }
    s += " PRIMARY KEY (Id_o)";
    s += ")";
    return s;
}

// The index is called numer for each kind, while the column under it differs: Numer_dzialki for
// parcels, Numer_budynku for buildings.
std::string IndexStatement(int kind, const std::string& quotedTable) {
    if (!validKind(kind)) return {};
    return "CREATE INDEX numer ON " + quotedTable + " (" + NameFieldOf(kind) + ")";
}

std::string NameFieldOf(int kind) {
    switch (kind) {
    case PointSet: return "Numer";
    case ObjectSet: return "Nazwa_obiektu";
    case ParcelSet: return "Numer_dzialki";
    case LandUseSet: return "Numer_uzytku";
    case BuildingSet: return "Numer_budynku";
    default: return {};
    }
}

// Empty for the kinds whose column list has no Powierzchnia.
std::string AreaFieldOf(int kind) { return kind == ParcelSet || kind == LandUseSet ? "Powierzchnia" : ""; }

std::string DataSetPath(const Ttabele& table, std::int32_t nr) {
    return kavro::store::TableFilePath(table.MapFolder(), std::to_string(nr));
}

}  // namespace kavro::datasets

using namespace kavro::datasets;
using kavro::db::DbError;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

void FreeDataSetFrameFor(const Ttabele& table, std::int32_t nr) {
    if (!DataSetFrame) return;
    if (DataSetFrame->Table() != &table || DataSetFrame->LayerNumber() != nr) return;
    DataSetFrameView* frame = DataSetFrame;
    // Cleared before Free, so nothing that runs during the freeing can reach the dying frame
    // through the global pointer.
    DataSetFrame = nullptr;
    frame->Free();
}

// The checks come first, so a refusal leaves the old set, the frame and the cursor untouched. The
// opis row is written last: a build that fails returns through the catch with that row unchanged.
bool CreateLayerDataSet(Ttabele& table, std::int32_t nr, int kind) {
    try {
        if (!RequireMap(table)) return false;
        if (!validKind(kind)) {
            ReportError("Nieznany rodzaj zbioru danych: " + std::to_string(kind) + ". Zbiór nie został utworzony.");
            return false;
        }
        // Tested up front because the opis row is written at the very end, when the old set has
        // already been replaced.
        if (table.Opis.isReadOnly()) {
            ReportError("Tabela warstw jest otwarta tylko do odczytu. Zbiór nie został utworzony.");
            return false;
        }
        LayerRow layer;
        if (!ReadLayer(table, nr, layer)) return false;
        const int k = kindForLayer(layer.Typ_w, kind);

        // The frame and the cursor must let go of the old set before the build, since deleting it
        // is refused while it is open.
        FreeDataSetFrameFor(table, nr);
        closeSpareOn(table, DataSetPath(table, nr));
        buildDataSet(table, nr, k);

        kavro::edits::LayerDataSetFields fields{nr, true, k == PointSet, NameFieldOf(k), std::nullopt};
        // Parcels and land use pass Powierzchnia, point and object sets an empty text. For
        // buildings N_p stays nullopt.
        if (k != BuildingSet) fields.N_p = AreaFieldOf(k);
        kavro::edits::SetLayerDataSetFields(table, {fields});
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

// Adds rows for objects the set lacks and leaves the present ones alone, so a second call finds
// nothing to add. A DbError passes to the caller, unlike in CreateLayerDataSet.
void FillObjectDataSet(Ttabele& table, std::int32_t nr) {
    kavro::edits::AppendDataSetRows(table, nr, missingObjectRows(table, DataSetPath(table, nr), nr));
}

bool FillPointDataSet(Ttabele& table, std::int32_t nr) {
    kavro::edits::AppendDataSetRows(table, nr, missingPointRows(table, DataSetPath(table, nr), nr));
    // The result carries no news of failure; errors arrive as exceptions.
    return true;
}

// Indexes 0 to 3 give text, integer, float and date. Any other gives 0, which checkType refuses.
std::uint8_t FieldTypeCode(int typeIndex) {
    switch (typeIndex) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 6;
    case 3: return 9;
    default: return 0;
    }
}

// Undoes FieldTypeCode for its four codes. Codes without an index of their own, such as 16 and 19,
// come back as 0, the same as text.
int FieldTypeIndex(int typeCode) {
    switch (typeCode) {
    case 3: return 1;
    case 6: return 2;
    case 9: return 3;
    default: return 0;
    }
}

// The leading blank separates the type from the column name put before it: code 1 with size 20
// gives " CHAR(20)".
std::string SqlTypeOf(std::uint8_t typeCode, std::int32_t size) {
    switch (typeCode) {
    case 1: return " CHAR(" + std::to_string(size) + ")";
    case 3: return " INTEGER";
    case 6: return " FLOAT";
    case 9: return " DATE";
    case 16: return " BLOB (5,1) ";
    case 19: return " BLOB (0,4)";
    default: return {};
    }
}

bool AddDataSetField(Ttabele& table, std::int32_t nr, const std::string& fieldName, std::uint8_t typeCode,
                     std::int32_t size) {
    try {
        if (!RequireMap(table)) return false;
        const std::string path = DataSetPath(table, nr);
        if (!kavro::db::tableExists(path)) {
            ReportError("Warstwa " + std::to_string(nr) + " nie ma zbioru danych. Pole nie zostało dodane.");
            return false;
        }
        if (!AcceptableFieldName(fieldName)) {
            ReportError(RefusedFieldNameText(fieldName));
            return false;
        }
        if (!checkType(typeCode, size)) return false;
        // Closed after the last check, so a refused field does not disturb the cursor, and
        // remembered so that it is reopened just when it was open.
        const bool wasOpen = closeSpareOn(table, path);
        bool added = false;
        try {
            kavro::db::Query q(table.MapFolder());
            q.exec("ALTER TABLE " + kavro::db::quoteTableName(kavro::fs::fileName(path)) + " ADD " +
                   quoteIdentifier(fieldName) + SqlTypeOf(typeCode, size));
            added = true;
        } catch (const DbError& e) {
            // The type and size have passed checkType by now, so a statement the database rejects
            // is put down to the name.
            if (e.kind() == DbError::Kind::Definition || e.kind() == DbError::Kind::Sql)
                ReportError(RefusedFieldNameText(fieldName));
            else
                ReportError(e.message());
        }
        // The inner catch lets control reach this line after a failed statement too, so the cursor
        // comes back either way.
        if (wasOpen) reopenSpare(table, path);
        return added;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

bool AddPointTableField(Ttabele& table, const PointFieldDefinition& def) {
    if (!table.IsOpen()) {
        ReportError("Tabela " + table.TableName() + " nie jest otwarta.");
        return false;
    }
    if (table.Points.isReadOnly()) {
        ReportError("Tabela punktów jest otwarta tylko do odczytu. Pole nie zostało dodane.");
        return false;
    }
    // The limit counts bytes, so letters that take more than one byte use it up faster.
    if (def.Name.size() > 255 || !AcceptableFieldName(def.Name)) {
        ReportError(RefusedFieldNameText(def.Name));
        return false;
    }
    const std::uint8_t code = FieldTypeCode(def.TypeIndex);
    if (!checkType(code, def.Size)) return false;
    bool added = false;
    // The field record is emptied together with closing the table it describes; the structure is
    // changed while the point table is closed.
    table.PointFields = {};
    table.Points.close();
    try {
        kavro::db::Query q(table.ProjectFolder());
        q.exec("ALTER TABLE " + kavro::db::quoteTableName(kavro::fs::fileName(table.PointTablePath())) + " ADD " +
               quoteIdentifier(def.Name) + SqlTypeOf(code, def.Size));
        added = true;
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Definition || e.kind() == DbError::Kind::Sql)
            ReportError(RefusedFieldNameText(def.Name));
        else
            ReportError(e.message());
    }
    // Runs after a failed statement as well, since the table was closed in both cases. The result
    // speaks of the column alone: a failed reopening is reported, but an added column still
    // returns true.
    try {
        table.ReopenPointTable();
    } catch (const DbError& e) {
        ReportError(e.message());
    }
    return added;
}

// Adds to the target the source columns whose names it lacks, creating the target set first if
// there is none. Rows are not copied, and a column that already exists under the same name keeps
// its type and size.
bool CopyDataSetStructure(Ttabele& table, std::int32_t sourceNr, std::int32_t targetNr) {
    try {
        if (!RequireMap(table)) return false;
        const std::string source = DataSetPath(table, sourceNr);
        if (!kavro::db::tableExists(source)) {
            ReportError("Warstwa " + std::to_string(sourceNr) + " nie ma zbioru danych. Struktura nie została skopiowana.");
            return false;
        }
        // Read for the check that the target layer exists; its contents are not used further.
        LayerRow target;
        if (!ReadLayer(table, targetNr, target)) return false;
        std::vector<kavro::db::FieldDef> sourceFields;
        {
            Table s = Table::open(source, OpenMode::ReadOnly);
            sourceFields = s.fields();
        }
        std::string targetPath = DataSetPath(table, targetNr);
        if (!kavro::db::tableExists(targetPath)) {
            // ObjectSet is the wish for ordinary layers; kindForLayer still gives a parcel, land
            // use or building layer its own kind.
            if (!CreateLayerDataSet(table, targetNr, ObjectSet)) return false;
            targetPath = DataSetPath(table, targetNr);
        }
        std::vector<kavro::db::FieldDef> missing;
        {
            Table t = Table::open(targetPath, OpenMode::ReadOnly);
            for (const kavro::db::FieldDef& f : sourceFields) {
                // Columns of a type without a code are left out silently and do not make the copy
                // fail.
                if (typeCodeOf(f.type) == 0 || t.hasField(f.name)) continue;
                kavro::db::FieldDef add{f.name, f.type, f.type == FieldType::Text ? f.size : 0, false};
                missing.push_back(add);
            }
        }
        // With nothing to add, the frame and the cursor stay as they are.
        if (missing.empty()) return true;
        FreeDataSetFrameFor(table, targetNr);
        const bool wasOpen = closeSpareOn(table, targetPath);
        // All the columns or none: the change is made on a copy of the file.
        try {
            kavro::store::UpgradeTableFile(targetPath, [&](const std::string& copy) {
                Table t = Table::open(copy);
                for (const kavro::db::FieldDef& f : missing) t.addField(f);
            });
        } catch (const DbError& e) {
            if (wasOpen) reopenSpare(table, targetPath);
            ReportError(e.message());
            return false;
        }
        if (wasOpen) reopenSpare(table, targetPath);
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}
