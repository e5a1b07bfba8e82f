/*
 * Opens one point table and, when the project has a map folder of the same name, its map tables,
 * brings older layouts up to date, binds field references and closes everything again. The
 * constructor opens the point table first, because the outcome of its conversion decides what is
 * converted in the map. Layout changes are made on the copy that UpgradeTableFile hands to its
 * callback, with the table closed around the call. References in PointFields, ObjectFields and the
 * like belong to an open table, so they are bound after the last reopening. Extents and scale
 * changes walk the same shared table cursors and move their index and position.
 */
#include "core/store/Ttabele.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "core/codes/codelookups.h"
#include "core/codes/tkodk.h"
#include "core/store/Tlisttabele.h"
#include "core/store/listaob.h"
#include "core/store/maptables.h"
#include "core/store/rows.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::FieldType;
using kavro::db::IndexDef;
using kavro::db::Key;
using kavro::db::Null;
using kavro::db::OpenMode;
using kavro::db::primaryIndex;
using kavro::db::secondaryIndex;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;

// Raised for a reference that was never bound, which is how bindField leaves a field the table
// does not have.
void FieldRef::throwMissing() {
    throw DbError(DbError::Kind::State, "Tabela nie jest otwarta", "the field reference is not bound");
}

namespace {

const char* const kOldVersionQuestion =
    "To jest stara wersja projektu. Kontynuacja spowoduje konwersję tabeli do nowego formatu, który nie będzie "
    "czytany przez poprzednie wersje KAVRO. Czy przerwać działanie?";

using kavro::store::IndexNamed;

// A missing field gives an unbound reference instead of an error, so tables of an older layout can
// still be opened. Code that may meet such a table tests the reference first, as
// BuildLayersFromCodes does with Kolej.
FieldRef bindField(Table& t, std::string_view name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    return FieldRef(t.field(i));
}

// Close is noexcept and calls this from a catch handler, so an exception escaping from the message
// window would end the program.
void showWriteError(const std::string& text) noexcept {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

// Fields that opening adds when missing.
struct AddedField {
    FieldDef def;
    bool setMinusOne = false;  // kolor: -1 in every row
};

void addMissingFields(const std::string& path, const std::vector<AddedField>& fields) {
    kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
        {
            // The inner block closes the copy before SetFieldInAllRows is given its path. Fields
            // are added first for all entries and filled afterwards.
            Table t = Table::open(copy);
            for (const AddedField& f : fields)
                if (!t.hasField(f.def.name)) t.addField(f.def);
        }
        for (const AddedField& f : fields)
            if (f.setMinusOne) kavro::store::SetFieldInAllRows(copy, f.def.name, Value(-1));
    });
}

// Returns the wanted fields the table lacks, in the order given. An empty result lets the caller
// skip the close, upgrade and reopen.
std::vector<AddedField> missingFields(const Table& t, std::initializer_list<AddedField> wanted) {
    std::vector<AddedField> out;
    for (const AddedField& f : wanted)
        if (!t.hasField(f.def.name)) out.push_back(f);
    return out;
}

// The presence of wyb is what tells the current layout from the old one, for the point table and
// for the objects, segments and texts of the map.
bool hasWyb(const Table& t) { return t.hasField("wyb"); }

// The range of one layer on an index that leads with (wyb;) Warstwa: blank
// wyb where the index has it, the layer, then the given further keys.
void setLayerRange(Table& t, const std::string& index, std::int32_t layer, const Key& lowRest, const Key& highRest) {
    t.setIndex(index);
    bool wybFirst = false;
    // The leading field is read from the index definition, so one call serves both layouts. For
    // layer 3 on wyb;warstwa;x;y the low key is blank, 3 and lowRest; on warstwa;Id_p it is 3 and
    // lowRest. Without the blank first key the layer number would be compared with wyb.
    for (const IndexDef& d : t.indexes())
        if (kavro::text::equalsNoCase(d.name, index))
            wybFirst = !d.fields.empty() && kavro::text::equalsNoCase(d.fields[0], "wyb");
    Key low, high;
    if (wybFirst) {
        low.emplace_back(Null{});
        high.emplace_back(Null{});
    }
    low.emplace_back(layer);
    high.emplace_back(layer);
    low.insert(low.end(), lowRest.begin(), lowRest.end());
    high.insert(high.end(), highRest.begin(), highRest.end());
    t.setRange(low, high);
}

using kavro::store::forEachRow;

// The extent a map window opens on: what was found, each range widened by
// 100 m on both sides when it is a single value (200 m square around 0 when
// nothing was), kept within the absent-value bounds.
MapExtent viewableExtent(const ExtentAccumulator& box) {
    MapExtent r = box.any ? box.e : MapExtent{-100, 100, -100, 100};
    // Each axis is widened on its own. A single point at (500, 800) gives 400 to 600 by 700 to
    // 900, while a line with one X and many Y values is widened in X alone.
    if (r.MinX == r.MaxX) {
        r.MinX -= 100;
        r.MaxX += 100;
    }
    if (r.MinY == r.MaxY) {
        r.MinY -= 100;
        r.MaxY += 100;
    }
    // Clamping comes last, because the widening above can push a bound past NoValue.
    r.MinX = std::max(r.MinX, -NoValue);
    r.MinY = std::max(r.MinY, -NoValue);
    r.MaxX = std::min(r.MaxX, NoValue);
    r.MaxY = std::min(r.MaxY, NoValue);
    return r;
}

// Tells a real coordinate from an absent one: values of NoValue or more in magnitude fail, and so
// does NaN, since its comparison is false.
bool below(double v) { return std::fabs(v) < NoValue; }

bool parseVisible(const std::string& text) {
    const std::string v = kavro::text::toLower(text);
    // "-1" and words for true are visible; "0" and words for false are not;
    // anything else keeps the default, visible.
    return !(v == "0" || v == "false" || v == "no" || v == "nie");
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and life

Ttabele::Ttabele(Tlisttabele* list, std::string tableName, std::string projectFolder,
                 kavro::store::StoreOptions options)
    : Options(std::move(options)), list_(list), projectFolder_(std::move(projectFolder)),
      tableName_(std::move(tableName)) {
    // The hooks are optional; a missing one leaves the undo list or the element groups empty, and
    // the table still opens.
    kavro::store::TableHooks& hooks = kavro::store::Hooks();
    if (hooks.MakeUndoList) UndoList = hooks.MakeUndoList(*this);
    mapFolder_ = kavro::store::MapFolderPath(projectFolder_, tableName_);
    pointPath_ = kavro::store::TableFilePath(projectFolder_, tableName_);
    open_ = true;
    try {
        openPointTable();
        NewPointMemory = TNewPointMemory{};
        NewPointMemory.Label.FontName = Options.MapFontName;
        NewPointMemory.Label.Size = Options.MapFontSize;
        NewPointMemory.Label.PositionMode = 4;
        // Runs after openPointTable, since it looks at whether Points is read-only and has wyb,
        // and openTexts reads converted_.
        OpenMapTables();
        conversionWindow_.reset();
        if (hooks.LoadElementGroups)
            ElementGroups = hooks.LoadElementGroups(kavro::fs::resolveNoCase(projectFolder_, tableName_ + ".k2"));
    } catch (...) {
        // Nothing of a failed opening is written back.
        open_ = false;
        // The destructor does not run for an object whose constructor throws, so the conversion
        // window and the link to the list are dropped here. The tables already opened go with
        // their members.
        conversionWindow_.reset();
        list_ = nullptr;
        throw;
    }
}

Ttabele::~Ttabele() { Close(); }

// Can be called repeatedly: open_ is cleared at once and later calls return. The destructor, the
// list's destructor and ReleaseTable all come here, in whatever order holders let go.
void Ttabele::Close() noexcept {
    if (!open_) return;
    open_ = false;
    conversionWindow_.reset();
    // References are dropped before their table closes, here and for the map tables below, so none
    // is left pointing into a closed table.
    PointFields = {};
    Points.close();
    ElementGroups.reset();
    if (hasMap_) {
        ObjectFields = {};
        VertexFields = {};
        TextFields = {};
        LinkFields = {};
        SegmentFields = {};
        CodeLayerFields = {};
        LayerFields = {};
        for (Table* t : {&O, &L, &DP, &CZ, &N, &Opis, &Owik, &Folder, &Spare}) t->close();
        // MAPA.INI is written just when the chain differs from what was last loaded or saved, so
        // opening and closing a map leaves the file untouched. This has to come before RasterChain
        // is cleared. A write error is shown and closing continues.
        if (rasterSection() != savedRasterSection_) {
            try {
                SaveRasterList();
            } catch (const std::exception& e) {
                showWriteError(e.what());
            }
        }
        ObjectList.reset();
    }
    RasterChain.clear();
    UndoList.reset();
    // From here on the table has no list, which is what ScopedTable::reset checks before it gives
    // the table back.
    list_ = nullptr;
}

// Besides answering, it recomputes mapFolder_ and MapScale. The scale starts at 500 and is
// replaced when projekt.INI holds a number under the table's name; text that does not parse or an
// unreadable file leaves 500.
bool Ttabele::HasMap() {
    mapFolder_ = kavro::store::MapFolderPath(projectFolder_, tableName_);
    MapScale = 500;
    try {
        TIniFile ini(kavro::fs::resolveNoCase(projectFolder_, "projekt.INI"));
        const std::string text = ini.ReadString("Dane mapy", tableName_, "500");
        if (std::optional<double> v = kavro::options::ParseDecimal(text)) MapScale = *v;
    } catch (const kavro::IniError&) {
    }
    return kavro::fs::isDirectory(mapFolder_);
}

// ---------------------------------------------------------------------------
// Point table

void Ttabele::openPointTable() {
    kavro::store::DeleteStaleLockFiles(projectFolder_);
    Points = Table::open(pointPath_);
    // Comes before the counter check and the upgrades, so a table without a required field is
    // refused before its rows or structure are touched.
    checkPointFields();
    // May close the table and open it anew, so no field can be bound before this call.
    CheckAutoIncrement(Points, "Id_p");
    if (!Points.hasField("kolor") || IndexNamed(Points, "moj").empty()) upgradePointTable();
    Points.setIndex(IndexNamed(Points, "moj"));
    bindPointFields();
    if (!hasWyb(Points)) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = kOldVersionQuestion;
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        m.escapeAnswer = kavro::ui::Button::Yes;
        // The question asks whether to stop, so No means convert. Escape counts as Yes and leaves
        // the file in its old layout.
        const bool convert = kavro::ui::current().message(m) == kavro::ui::Button::No;
        PointFields = {};
        Points.close();
        if (convert) {
            convertPointTable();
            // Remembered for openTexts, which then also turns a text-typed Napis into a memo when
            // the texts already have wyb.
            converted_ = true;
            Points = Table::open(pointPath_);
        } else {
            // A declined conversion opens the table read-only. ReopenPointTable keeps that mode,
            // and OpenMapTables takes it as the sign to leave wyb out of the map tables as well.
            pointReadOnly_ = true;
            Points = Table::open(pointPath_, OpenMode::ReadOnly);
        }
        Points.setIndex(IndexNamed(Points, "moj"));
    }
    // Points may be a newly opened table by now, so the earlier references are replaced.
    bindPointFields();
}

void Ttabele::checkPointFields() {
    for (const char* name : kavro::store::kRequiredPointFields)
        if (!Points.hasField(name))
            throw DbError(DbError::Kind::NotFound,
                          "W tabeli punktów " + pointPath_ + " brak pola " + name + ". Tabela nie zostanie otwarta.");
}

void Ttabele::upgradePointTable() {
    // Both facts are read while the table is open, because it is closed before the upgrade
    // callback uses them.
    const bool addKolor = !Points.hasField("kolor");
    const bool addMoj = IndexNamed(Points, "moj").empty();
    PointFields = {};
    Points.close();
    kavro::store::UpgradeTableFile(pointPath_, [&](const std::string& copy) {
        {
            Table t = Table::open(copy);
            if (addKolor) t.addField({"kolor", FieldType::Int32});
            if (addMoj) t.addIndex(secondaryIndex("moj", "pomoc;Numer"));
        }
        // The block above has closed the copy by now. Rows that existed before the field get -1 as
        // their kolor.
        if (addKolor) kavro::store::SetFieldInAllRows(copy, "kolor", Value(-1));
    });
    Points = Table::open(pointPath_);
}

// The window is created on the first conversion step that needs it and reused by the map
// conversions. Without a hook conversionWindow_ stays empty and the progress lines go nowhere.
void Ttabele::convertPointTable() {
    if (!conversionWindow_ && kavro::store::Hooks().MakeConversionWindow)
        conversionWindow_ = kavro::store::Hooks().MakeConversionWindow();
    kavro::store::UpgradeTableFile(pointPath_, [&](const std::string& copy) {
        Table t = Table::open(copy);
        kavro::store::EnsureIndex(t, primaryIndex("id_p", "Id_p"));
        kavro::store::EnsureIndex(t, secondaryIndex("moj", "pomoc;sort;Numer"));
        kavro::store::EnsureIndex(t, secondaryIndex("kodii", "Kod"));
        kavro::store::EnsureIndex(t, secondaryIndex("numer", "Numer"));
        kavro::store::EnsureIndex(t, secondaryIndex("oznn", "Ozn;Id_p"));
        kavro::store::EnsureIndex(t, secondaryIndex("war", "warstwa;Id_p"));
        conversionLine("Dodawanie pola do tabeli punktów");
        t.addField({"wyb", FieldType::Int32});
        conversionLine("Usuwanie indexu z tabeli punktów");
        // An old ros index is dropped so the name can be used again for one that leads with wyb.
        // That index needs the wyb field, hence the order: add the field, drop the index, create
        // it anew. ExtentWalk reads the points of a layer through it.
        if (const std::string ros = IndexNamed(t, "ros"); !ros.empty()) t.dropIndex(ros);
        conversionLine("Otwieranie");
        conversionLine("Zamykanie");
        conversionLine("Dodawanie indexu do tabeli punktów");
        t.addIndex(secondaryIndex("ros", "wyb;warstwa;x;y"));
    });
    conversionLine("Tabela punktów zakończona pomyślnie !!");
}

void Ttabele::bindPointFields() {
    PointFields.Id_p = bindField(Points, "Id_p");
    PointFields.Ozn = bindField(Points, "Ozn");
    PointFields.Numer = bindField(Points, "Numer");
    PointFields.X = bindField(Points, "X");
    PointFields.Y = bindField(Points, "Y");
    PointFields.H = bindField(Points, "H");
    PointFields.Kod = bindField(Points, "Kod");
    PointFields.Snum = bindField(Points, "Snum");
    PointFields.Warstwa = bindField(Points, "Warstwa");
    PointFields.pomoc = bindField(Points, "pomoc");
    PointFields.kat = bindField(Points, "kat");
    PointFields.sort = bindField(Points, "sort");
    PointFields.kolor = bindField(Points, "kolor");
}

// Replaces the table object, so the cursor position is lost and ranges or indexes set by a caller
// do not survive; moj is selected again. BuildLayersFromCodes uses it after changing warstwa by
// SQL.
void Ttabele::ReopenPointTable() {
    PointFields = {};
    Points.close();
    Points = Table::open(pointPath_, pointReadOnly_ ? OpenMode::ReadOnly : OpenMode::Shared);
    Points.setIndex(IndexNamed(Points, "moj"));
    bindPointFields();
}

// Tests the counter by appending and deleting a row, and rebuilds the field if that fails.
// Read-only tables and fields of another type are left alone. The rebuild assigns a new Table to
// dataset, so the opening steps here call this before binding fields.
void Ttabele::CheckAutoIncrement(Table& dataset, const std::string& field) {
    if (!dataset.isOpen() || dataset.isReadOnly()) return;
    const int i = dataset.fieldIndex(field);
    if (i < 0 || dataset.fields()[static_cast<std::size_t>(i)].type != FieldType::AutoInc) return;
    // The index name, and below the path and mode, are read before the table is closed, as they
    // are needed to restore it afterwards.
    const std::string index = dataset.indexName();
    try {
        kavro::db::Transaction tx(dataset);
        dataset.append();
        dataset.post();
        dataset.deleteRow();
        tx.commit();
        return;
    } catch (const DbError&) {
        try {
            // The transaction object is already destroyed when this handler runs. The table can
            // still be in the middle of the append, which must be cancelled before it is closed.
            if (dataset.state() != Table::State::Browse) dataset.cancel();
        } catch (...) {
        }
    }
    // The counter could not give a value: rebuild the field from the rows.
    const std::string path = dataset.path();
    const OpenMode mode = dataset.mode();
    dataset.close();
    try {
        Table exclusive = Table::open(path, OpenMode::Exclusive);
        // Two changes are needed because the field already is an AutoInc: it becomes a plain
        // integer first and then a counter again. ChangeFieldType insists on exclusive mode. An
        // error in either step is swallowed and the table is reopened as it stands.
        ChangeFieldType(exclusive, field, {"", FieldType::Int32, 0});
        ChangeFieldType(exclusive, field, {"", FieldType::AutoInc, 0});
    } catch (const std::exception&) {
    }
    // The exclusive handle ended with the try block, so the table can be opened in its former
    // mode. A failure here reaches the caller.
    dataset = Table::open(path, mode);
    if (!index.empty()) dataset.setIndex(index);
}

// Changes one field of an exclusively open table. The definition starts from the field as it is,
// and desc replaces the parts it gives: an empty name, an absent type or a size of 0 keeps the
// existing one. New names are cut to 31 characters.
void Ttabele::ChangeFieldType(Table& dataset, const std::string& field, const FieldChangeDescription& desc) {
    if (!dataset.isOpen()) throw DbError(DbError::Kind::State, "Table must be opened to restructure");
    if (dataset.path().empty())
        throw DbError(DbError::Kind::State, "Field altering can only occur on Paradox or dBASE tables");
    if (dataset.mode() != OpenMode::Exclusive)
        throw DbError(DbError::Kind::State, "Table must be opened exclusively to restructure");
    FieldDef def = kavro::store::FieldDefinition(dataset, field);
    if (!desc.Name.empty()) def.name = kavro::text::leftChars(desc.Name, 31);
    if (desc.Type) def.type = *desc.Type;
    if (desc.Size != 0) def.size = desc.Size;
    dataset.changeFieldType(field, def);
}

// ---------------------------------------------------------------------------
// Map tables

void Ttabele::conversionLine(const std::string& line) {
    // Does nothing without a window, so the conversion steps can report progress unconditionally.
    if (conversionWindow_) conversionWindow_->AddLine(line);
}

Table Ttabele::openMapTable(const char* name) {
    const std::string path = kavro::store::TableFilePath(mapFolder_, name);
    if (!kavro::db::tableExists(path))
        throw DbError(DbError::Kind::NotFound, "Brak tabeli mapy: " + path);
    return Table::open(path);
}

void Ttabele::CreateFolderTable() {
    kavro::db::createTable(kavro::store::TableFilePath(mapFolder_, "folder"), kavro::store::FolderTableDef());
}

// Opens the map in a fixed order: all checks for missing tables, the raster list, upgrades, and
// then the binding of fields. An exception from here passes through the constructor, which makes
// the whole opening fail.
void Ttabele::OpenMapTables() {
    hasMap_ = HasMap();
    if (!hasMap_) return;
    // A map that lacks a table is refused before anything of it is changed.
    for (const char* name : {"o", "l", "dp", "cz", "n", "opis", "owik"}) {
        const std::string path = kavro::store::TableFilePath(mapFolder_, name);
        if (!kavro::db::tableExists(path)) throw DbError(DbError::Kind::NotFound, "Brak tabeli mapy: " + path);
    }
    LoadRasterList();
    kavro::store::DeleteStaleLockFiles(mapFolder_);

    // Map tables without wyb are converted with their point table; a map that
    // lacks wyb beside a current point table is one whose conversion was cut
    // short, and is finished now.
    const bool convertMap = !Points.isReadOnly() && hasWyb(Points);

    const std::string folderPath = kavro::store::TableFilePath(mapFolder_, "folder");
    if (!kavro::db::tableExists(folderPath)) CreateFolderTable();
    Folder = Table::open(folderPath);
    if (!Folder.hasField("type")) {
        Folder.close();
        kavro::store::UpgradeTableFile(folderPath, [](const std::string& copy) {
            {
                Table t = Table::open(copy);
                // The block closes the copy before its rows are filled, and existing folder rows
                // all get type 1.
                t.addField({"type", FieldType::Int32});
            }
            kavro::store::SetFieldInAllRows(copy, "type", Value(1));
        });
        Folder = Table::open(folderPath);
    }

    openObjects(convertMap);
    L = openMapTable("l");
    CheckAutoIncrement(L, "Id");
    DP = openMapTable("dp");
    CheckAutoIncrement(DP, "Id");
    openSegments(convertMap);
    openTexts(convertMap);
    Owik = openMapTable("owik");
    // Comes after the last table it binds has been opened, because openObjects, openSegments and
    // openTexts can each replace their Table object.
    bindMapFields();
    openLayers();
    bindLayerFields();
    // An empty layer table is filled from the point codes, which writes to the points too and
    // therefore needs them writable. LayerFields and CodeLayerFields must be bound by now, as the
    // new rows are written through them.
    if (Opis.isEmpty() && !Points.isReadOnly()) BuildLayersFromCodes();
    // Follows the filling so new layers are numbered too: base layer 0 and code layers 2 and 3 end
    // up as 1, 2 and 3.
    RenumberLayerOrder();
    ObjectList = std::make_unique<TListaob>();
    conversionWindow_.reset();
}

// Works in two passes, each with its own upgrade and reopening: plain missing fields first,
// whatever convertMap says, then wyb with the indexes that lead with it.
void Ttabele::openObjects(bool convertMap) {
    O = openMapTable("o");
    CheckAutoIncrement(O, "Id_o");
    const std::vector<AddedField> missing =
        missingFields(O, {{{"kolor", FieldType::Int32}, true},
                          {{"wzor", FieldType::Int16}},
                          {{"wzor_kolor", FieldType::Int32}},
                          {{"id_old", FieldType::Int32}},
                          {{"ozn", FieldType::Bool}},
                          {{"t", FieldType::Bool}}});
    const std::string path = O.path();
    if (!missing.empty()) {
        O.close();
        addMissingFields(path, missing);
        O = Table::open(path);
    }
    if (!hasWyb(O) && convertMap) {
        if (!conversionWindow_ && kavro::store::Hooks().MakeConversionWindow)
            conversionWindow_ = kavro::store::Hooks().MakeConversionWindow();
        conversionLine("Tabela obiektow");
        O.close();
        kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
            Table t = Table::open(copy);
            kavro::store::EnsureIndex(t, primaryIndex("Id_o", "Id_o"));
            kavro::store::EnsureIndex(t, secondaryIndex("idi", "Id"));
            // Added before the war and max_ indexes, since both lead with it.
            t.addField({"wyb", FieldType::Bool});
            conversionLine("Tabela otwieranie");
            conversionLine("Tabela zamykanie");
            conversionLine("Usuwanie indexów");
            conversionLine("Dodawanie indexów");
            kavro::store::EnsureIndex(t, secondaryIndex("war", "wyb;Warstwa;Typ;Id_o"));
            kavro::store::EnsureIndex(t, secondaryIndex("max_", "wyb;Warstwa;Typ;Max_x;Max_y;Min_x;Min_y"));
        });
        O = Table::open(path);
    }
}

void Ttabele::openSegments(bool convertMap) {
    CZ = openMapTable("cz");
    CheckAutoIncrement(CZ, "Id");
    // Segments have no other field to add, so a current table or a declined conversion ends here
    // with CZ open.
    if (hasWyb(CZ) || !convertMap) return;
    if (!conversionWindow_ && kavro::store::Hooks().MakeConversionWindow)
        conversionWindow_ = kavro::store::Hooks().MakeConversionWindow();
    conversionLine("Tabela czołówek");
    const std::string path = CZ.path();
    // The path was copied out first, since the table is closed while its file is upgraded.
    CZ.close();
    kavro::store::UpgradeTableFile(path, [](const std::string& copy) {
        Table t = Table::open(copy);
        kavro::store::EnsureIndex(t, primaryIndex("Id", "Id"));
        kavro::store::EnsureIndex(t, secondaryIndex("idp", "Id_p1;Id_p2"));
        kavro::store::EnsureIndex(t, secondaryIndex("idp2", "Id_p2"));
        t.addField({"wyb", FieldType::Bool});
        kavro::store::EnsureIndex(t, secondaryIndex("typ", "wyb;Typ"));
    });
    CZ = Table::open(path);
}

// Handles three independent changes: kolor when missing, the wyb layout with new text positions,
// and Napis from text to memo. The last two share one upgrade of the file.
void Ttabele::openTexts(bool convertMap) {
    N = openMapTable("n");
    CheckAutoIncrement(N, "Id_n");
    const std::string path = N.path();
    if (!N.hasField("kolor")) {
        N.close();
        addMissingFields(path, {{{"kolor", FieldType::Int32}, true}});
        N = Table::open(path);
    }
    const bool addWyb = !hasWyb(N) && convertMap;
    const int napis = N.fieldIndex("Napis");
    const bool napisIsText = napis >= 0 && N.fields()[static_cast<std::size_t>(napis)].type == FieldType::Text;
    // A text-typed Napis becomes a memo when the point table was converted in this opening or when
    // the texts themselves get wyb now. If neither holds, or Napis has another type already, it
    // stays as it is.
    const bool toMemo = napisIsText && (converted_ || addWyb);
    if (!addWyb && !toMemo) return;

    if (!conversionWindow_ && kavro::store::Hooks().MakeConversionWindow)
        conversionWindow_ = kavro::store::Hooks().MakeConversionWindow();
    const double scale = MapScale;
    N.close();
    kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
        if (addWyb) {
            conversionLine("Tabela napisów - struktura");
            Table t = Table::open(copy);
            kavro::store::EnsureIndex(t, primaryIndex("Id_n", "Id_n"));
            kavro::store::EnsureIndex(t, secondaryIndex("id_o", "Typ_o;Id_o"));
            t.addField({"wyb", FieldType::Bool});
            kavro::store::EnsureIndex(t, secondaryIndex("war", "wyb;Warstwa;Id_n"));
            kavro::store::EnsureIndex(t, secondaryIndex("max_", "wyb;Warstwa;Max_x;Max_y;Min_x;Min_y"));
            // All rows are converted under one transaction. ConvertRow shifts values relative to
            // what it finds, so it must run once per row; the missing wyb that leads here is what
            // keeps a later opening from repeating it.
            kavro::db::Transaction tx(t);
            kavro::store::OldLayoutText text(t);
            t.setIndex("");
            forEachRow(t, [&] {
                t.edit();
                text.ConvertRow(scale);
                t.post();
            });
            tx.commit();
        }
        if (toMemo) {
            conversionLine("Tabela napisów - konwersja napisów");
            conversionLine("Tabela napisów dodawanie kolumny");
            conversionLine("Tabela napisów przepisywanie danych");
            conversionLine("Tabela napisów usuwanie kolumny");
            conversionLine("Tabela napisów przepisywanie danych");
            // The table opened in the previous block is closed by now, which exclusive mode
            // depends on. ChangeFieldType throws in another mode.
            Table t = Table::open(copy, OpenMode::Exclusive);
            ChangeFieldType(t, "Napis", {"", FieldType::Memo, 0});
            conversionLine("Tabela napisów zakończona pomyślnie");
        }
    });
    N = Table::open(path);
}

void Ttabele::openLayers() {
    Opis = openMapTable("opis");
    CheckAutoIncrement(Opis, "Nr");
    const std::vector<AddedField> missing = missingFields(Opis, {{{"IdFolder", FieldType::Int32}},
                                                                 {{"print", FieldType::Bool}},
                                                                 {{"Kolej", FieldType::Int32}},
                                                                 {{"wzor", FieldType::Int32}}});
    // Kept apart from missing because Kolej, unlike the other new fields, also needs values.
    const bool addKolej = !Opis.hasField("Kolej");
    const bool addIndex = IndexNamed(Opis, "koleji").empty();
    if (missing.empty() && !addIndex) return;
    const std::string path = Opis.path();
    Opis.close();
    kavro::store::UpgradeTableFile(path, [&](const std::string& copy) {
        Table t = Table::open(copy);
        for (const AddedField& f : missing) t.addField(f.def);
        // The fields go in first, since koleji is built on Kolej, which may be one of them.
        if (addIndex) t.addIndex(secondaryIndex("koleji", "Kolej"));
        // Existing layers get 1, 2, 3 and so on in the order of the walk. A Kolej that was already
        // there keeps its values; RenumberLayerOrder later closes gaps in it.
        if (addKolej) {
            kavro::db::Transaction tx(t);
            kavro::db::Field kolej = t.field("Kolej");
            t.setIndex("");
            std::int32_t n = 0;
            forEachRow(t, [&] {
                t.edit();
                kolej.setInteger(++n);
                t.post();
            });
            tx.commit();
        }
    });
    Opis = Table::open(path);
}

// Binds by name and leaves a reference unbound where the table lacks the field. It must be run
// again after any of these tables is reopened.
void Ttabele::bindMapFields() {
    ObjectFields = {};
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&ObjectFields.Id_o, "Id_o"},   {&ObjectFields.Typ, "Typ"},       {&ObjectFields.Warstwa, "Warstwa"},
             {&ObjectFields.Id, "Id"},       {&ObjectFields.Max_x, "Max_x"},   {&ObjectFields.Max_y, "Max_y"},
             {&ObjectFields.Min_x, "Min_x"}, {&ObjectFields.Min_y, "Min_y"},   {&ObjectFields.Typ_l, "Typ_l"},
             {&ObjectFields.wzor, "wzor"},   {&ObjectFields.wzor_kolor, "wzor_kolor"},
             {&ObjectFields.ozn, "ozn"},     {&ObjectFields.t, "t"},           {&ObjectFields.kolor, "kolor"}})
        *ref = bindField(O, name);
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&VertexFields.Id, "Id"}, {&VertexFields.Next, "Next"}, {&VertexFields.X, "X"},
             {&VertexFields.Y, "Y"},   {&VertexFields.Id_p, "Id_p"}})
        *ref = bindField(L, name);
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&TextFields.Id_n, "Id_n"},   {&TextFields.Warstwa, "Warstwa"}, {&TextFields.X, "X"},
             {&TextFields.Y, "Y"},         {&TextFields.W, "W"},             {&TextFields.D, "D"},
             {&TextFields.Kat, "Kat"},     {&TextFields.Napis, "Napis"},     {&TextFields.Font, "Font"},
             {&TextFields.Max_x, "Max_x"}, {&TextFields.Max_y, "Max_y"},     {&TextFields.Min_x, "Min_x"},
             {&TextFields.Min_y, "Min_y"}, {&TextFields.Id_o, "Id_o"},       {&TextFields.typ_o, "typ_o"},
             {&TextFields.kolor, "kolor"}})
        *ref = bindField(N, name);
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&LinkFields.Id, "Id"}, {&LinkFields.Next, "Next"}, {&LinkFields.Id_cz, "Id_cz"}})
        *ref = bindField(DP, name);
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&SegmentFields.Id, "Id"}, {&SegmentFields.Id_p1, "Id_p1"}, {&SegmentFields.Id_p2, "Id_p2"},
             {&SegmentFields.x1, "x1"}, {&SegmentFields.y1, "y1"},       {&SegmentFields.x2, "x2"},
             {&SegmentFields.y2, "y2"}, {&SegmentFields.cz_z, "cz_z"},   {&SegmentFields.Typ, "Typ"}})
        *ref = bindField(CZ, name);
    // owik assigns layers to codes: Kod holds the code and Id_w the number of its layer, as
    // BuildLayersFromCodes writes them.
    CodeLayerFields.Kod = bindField(Owik, "Kod");
    CodeLayerFields.Id_w = bindField(Owik, "Id_w");
}

// Separate from bindMapFields because openLayers, which may reopen Opis, runs after it.
void Ttabele::bindLayerFields() {
    for (auto [ref, name] : std::initializer_list<std::pair<FieldRef*, const char*>>{
             {&LayerFields.Nr, "Nr"},
             {&LayerFields.Nazwa, "Nazwa"},
             {&LayerFields.Wybieralna, "Wybieralna"},
             {&LayerFields.Edytowalna, "Edytowalna"},
             {&LayerFields.Widoczna, "Widoczna"},
             {&LayerFields.Kolor, "Kolor"},
             {&LayerFields.Typ_lini, "Typ_lini"},
             {&LayerFields.Zbior, "Zbior"},
             {&LayerFields.Typ_z, "Typ_z"},
             {&LayerFields.Typ_w, "Typ_w"},
             {&LayerFields.N_n, "N_n"},
             {&LayerFields.N_p, "N_p"},
             {&LayerFields.Kolej, "Kolej"},
             {&LayerFields.wzor, "wzor"}})
        *ref = bindField(Opis, name);
}

// Makes Kolej run from 1 without gaps while keeping the order of the layers: 2, 5, 9 becomes 1, 2,
// 3.
void Ttabele::RenumberLayerOrder() {
    if (!hasMap_) return;
    // The order is collected before anything is written. Changing Kolej during a walk on the
    // koleji index would move rows ahead of or behind the cursor.
    std::vector<std::pair<std::int32_t, std::int32_t>> order;  // Nr, position
    Opis.setIndex(IndexNamed(Opis, "koleji"));
    forEachRow(Opis, [&] {
        order.emplace_back(static_cast<std::int32_t>(LayerFields.Nr->asInteger()),
                           static_cast<std::int32_t>(order.size() + 1));
    });
    Opis.setIndex("");
    if (Opis.isReadOnly()) return;
    kavro::db::Transaction tx(Opis);
    for (const auto& [nr, position] : order) {
        if (!Opis.findKey({Value(nr)})) continue;
        // Rows that already have their number are not written, so opening a map in good order
        // changes nothing. A blank Kolej is always filled.
        if (!LayerFields.Kolej->isNull() && LayerFields.Kolej->asInteger() == position) continue;
        Opis.edit();
        LayerFields.Kolej->setInteger(position);
        Opis.post();
    }
    tx.commit();
}

// Makes one layer for each code used by the points, plus a base layer 1. With codes -1, 5 and 9,
// code 5 gets layer 2 and code 9 layer 3, while points with -1 go to layer 1. Points without a
// code keep their warstwa.
void Ttabele::BuildLayersFromCodes() {
    if (!hasMap_) return;
    using kavro::db::quoteTableName;
    const std::string points = quoteTableName(kavro::fs::fileName(pointPath_));
    kavro::db::Query q(projectFolder_);
    std::vector<std::int32_t> codes;
    q.exec("SELECT DISTINCT \"Kod\" FROM " + points + " WHERE \"Kod\" IS NOT NULL ORDER BY \"Kod\"");
    while (q.next()) codes.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    // The result is read completely and closed, because q is used again below for the updates.
    q.close();

    auto appendLayer = [&](std::int32_t nr, const std::string& name, bool editable, std::int32_t kolej) {
        Opis.append();
        LayerFields.Nr->setInteger(nr);
        LayerFields.Nazwa->setString(name);
        LayerFields.Widoczna->setBool(true);
        LayerFields.Wybieralna->setBool(true);
        LayerFields.Edytowalna->setBool(editable);
        LayerFields.Typ_lini->setInteger(257);
        LayerFields.Kolor->setInteger(0);
        LayerFields.Zbior->setBool(false);
        LayerFields.N_n->setString("");
        LayerFields.N_p->setString("");
        if (LayerFields.Kolej) LayerFields.Kolej->setInteger(kolej);
        Opis.post();
    };

    kavro::ui::ProgressScope progress(static_cast<int>(codes.size()));
    {
        // The transaction names the three tables this step changes and is committed after the last
        // code, so an exception on the way skips the commit.
        kavro::db::Transaction tx{&Points, &Opis, &Owik};
        // Old layers are removed first, so the base layer can take number 1 even if the table had
        // rows.
        kavro::db::Query(kavro::fs::parentPath(Opis.path()))
            .exec("DELETE FROM " + quoteTableName(kavro::fs::fileName(Opis.path())));
        Opis.setIndex("");
        appendLayer(1, "Warstwa_zerowa", true, 0);
        const std::string nazwai = IndexNamed(Opis, "nazwai");
        for (std::int32_t code : codes) {
            std::int32_t layer = 1;
            // Code -1 gets no layer or owik row of its own; its points are sent to the base layer
            // by the update below.
            if (code != -1) {
                std::string name = GetCodeText(code);
                // Layer names have to be unique, and two codes can have the same text. The loop
                // puts # in front until the name is free, so a second EG becomes #EG and a third
                // ##EG.
                Opis.setIndex(nazwai);
                while (Opis.findKey({Value(name)})) name = "#" + name;
                Opis.setIndex("");
                Opis.last();
                // The new number is one above the last layer row; after the base layer that is 2.
                layer = Opis.hasCurrent() ? static_cast<std::int32_t>(LayerFields.Nr->asInteger()) + 1 : 1;
                appendLayer(layer, name, false, layer);
                Owik.setIndex("");
                // A code already listed is pointed at its new layer instead of getting a second
                // row. Rows of codes that no point uses stay as they were.
                if (Owik.findKey({Value(code)})) {
                    Owik.edit();
                } else {
                    Owik.append();
                    CodeLayerFields.Kod->setInteger(code);
                }
                CodeLayerFields.Id_w->setInteger(layer);
                Owik.post();
            }
            q.exec("UPDATE " + points + " SET \"warstwa\" = ? WHERE \"Kod\" = ?", {Value(layer), Value(code)});
            progress.step();
        }
        tx.commit();
    }
    // The updates went through SQL and not through Points, so the table is reopened and its fields
    // are bound again.
    ReopenPointTable();
}

// ---------------------------------------------------------------------------
// Scale and extents

void Ttabele::SetMapScale(double s) {
    // Without a map there is nothing to rescale, and an unchanged scale would rewrite all rows
    // with the same values.
    if (!hasMap_ || s == MapScale) return;
    const double s0 = MapScale;
    kavro::db::Transaction tx{&N, &O, &L, &Opis};
    // An old scale of 0 gives no factor, so the geometry is left alone; line types and the stored
    // scale are still updated.
    if (s0 != 0) {
        const double f = s / s0;
        N.setIndex("");
        forEachRow(N, [&] {
            const double x = TextFields.X->asFloat(), y = TextFields.Y->asFloat();
            N.edit();
            // Stretches the text's box about its anchor, which itself stays put. From 500 to 1000
            // f is 2, so with X at 100 a Max_x of 110 becomes 2 * 110 - 100 = 120.
            TextFields.Max_x->setFloat(f * TextFields.Max_x->asFloat() + (1 - f) * x);
            TextFields.Max_y->setFloat(f * TextFields.Max_y->asFloat() + (1 - f) * y);
            TextFields.Min_x->setFloat(f * TextFields.Min_x->asFloat() + (1 - f) * x);
            TextFields.Min_y->setFloat(f * TextFields.Min_y->asFloat() + (1 - f) * y);
            N.post();
        });
        O.setIndex("");
        L.setIndex("");
        forEachRow(O, [&] {
            const std::string typ = ObjectFields.Typ->asString();
            // Objects of other types keep their geometry when the scale changes.
            if (typ != "S" && typ != "s") return;
            if (!L.findKey({Value(ObjectFields.Id->asInteger())})) return;
            // The first vertex is the fixed point of the scaling, and its coordinates are kept
            // because the cursor moves on. The following vertices are taken as the next rows of L;
            // the Next field is not followed.
            const double x0 = VertexFields.X->asFloat(), y0 = VertexFields.Y->asFloat();
            ExtentAccumulator box;
            for (int k = 1; k <= 3; ++k) {
                L.next();
                if (L.eof()) break;
                // The first two rows after the fixed point are moved and the third is read
                // unchanged. All three enter the new extent, the fixed point does not.
                if (k < 3) {
                    L.edit();
                    VertexFields.X->setFloat(f * VertexFields.X->asFloat() + (1 - f) * x0);
                    VertexFields.Y->setFloat(f * VertexFields.Y->asFloat() + (1 - f) * y0);
                    L.post();
                }
                box.add(VertexFields.X->asFloat(), VertexFields.Y->asFloat());
            }
            // Without a following row there is nothing to measure, and the object keeps its old
            // extent.
            if (!box.any) return;
            O.edit();
            ObjectFields.Min_x->setFloat(box.e.MinX);
            ObjectFields.Max_x->setFloat(box.e.MaxX);
            ObjectFields.Min_y->setFloat(box.e.MinY);
            ObjectFields.Max_y->setFloat(box.e.MaxY);
            O.post();
        });
    }
    Opis.setIndex("");
    forEachRow(Opis, [&] {
        // Layers of kind d, u and b have a line type that depends on the scale; others return
        // before the edit. For b, 1000 and 2000 give 769, 5000 gives 513 and any other scale 1025.
        const std::string kind = LayerFields.Typ_w->asString();
        int lineType = 0;
        if (kind == "d")
            lineType = s == 5000 ? 2 : 258;
        else if (kind == "u")
            lineType = s == 5000 ? 3 : 259;
        else if (kind == "b")
            lineType = (s == 1000 || s == 2000) ? 769 : s == 5000 ? 513 : 1025;
        else
            return;
        Opis.edit();
        LayerFields.Typ_lini->setInteger(lineType);
        Opis.post();
    });
    TIniFile ini(kavro::fs::resolveNoCase(projectFolder_, "projekt.INI"));
    // Written before the commit, so a projekt.INI that cannot be written throws while the table
    // changes are still uncommitted and MapScale still has the old value.
    ini.WriteString("Dane mapy", tableName_, kavro::ini::formatFloat(s));
    tx.commit();
    MapScale = s;
}

namespace {

// Gathers the extent of chosen layers from points, objects, texts and segments into one box. It
// uses the table's own cursors, so ranges are cancelled after each walk, and Points goes back to
// its moj index.
struct ExtentWalk {
    Ttabele& t;
    ExtentAccumulator box;
    bool czDone = false;

    void layer(std::int32_t nr, const std::string& kind) {
        // Points.
        {
            Table& p = t.Points;
            // A point table opened read-only in its old layout has no wyb, so the war index on
            // warstwa;Id_p serves instead of ros, with the layer alone as its key.
            const bool wyb = hasWyb(p);
            const std::string index = wyb ? IndexNamed(p, "ros") : IndexNamed(p, "war");
            if (wyb)
                setLayerRange(p, index, nr, {Value(-NoValue), Value(-NoValue)}, {Value(NoValue), Value(NoValue)});
            else
                setLayerRange(p, index, nr, {}, {});
            forEachRow(p, [&] {
                const double x = t.PointFields.X->asFloat(), y = t.PointFields.Y->asFloat();
                // Still needed after the range on ros: keys are compared field by field, so the
                // bounds on y matter just where x equals its own bound. One absent coordinate
                // would otherwise stretch the box to NoValue.
                if (below(x) && below(y)) box.add(x, y);
            });
            p.cancelRange();
            p.setIndex(IndexNamed(p, "moj"));
        }
        // Objects.
        {
            Table& o = t.O;
            // The extra keys follow the fields of war after the layer, Typ and Id_o. setLayerRange
            // adds the blank wyb if the index has it, so an unconverted map takes the same path.
            setLayerRange(o, IndexNamed(o, "war"), nr, {Value("a"), Value(-1)}, {Value("z"), Value(2147483647)});
            forEachRow(o, [&] {
                const double minX = t.ObjectFields.Min_x->asFloat(), maxX = t.ObjectFields.Max_x->asFloat();
                const double minY = t.ObjectFields.Min_y->asFloat(), maxY = t.ObjectFields.Max_y->asFloat();
                // An object counts with its whole extent or not at all; a single absent bound
                // leaves it out.
                if (below(minX) && below(maxX) && below(minY) && below(maxY)) box.add(minX, maxX, minY, maxY);
            });
            o.cancelRange();
            o.setIndex("");
        }
        // Texts.
        {
            Table& n = t.N;
            // In the texts' war index Id_n follows the layer directly, so one further key is
            // enough.
            setLayerRange(n, IndexNamed(n, "war"), nr, {Value(-1)}, {Value(2147483647)});
            forEachRow(n, [&] {
                const double minX = t.TextFields.Min_x->asFloat(), maxX = t.TextFields.Max_x->asFloat();
                const double minY = t.TextFields.Min_y->asFloat(), maxY = t.TextFields.Max_y->asFloat();
                if (below(minX) && below(maxX) && below(minY) && below(maxY)) box.add(minX, maxX, minY, maxY);
            });
            n.cancelRange();
            n.setIndex("");
        }
        // Segments of parcels and land use: the whole table, once.
        if ((kind == "d" || kind == "u") && !czDone) {
            // The segment rows are not picked by layer, so a second layer of kind d or u would add
            // the same coordinates again.
            czDone = true;
            Table& cz = t.CZ;
            const bool wyb = hasWyb(cz);
            cz.setIndex("");
            forEachRow(cz, [&] {
                // Skips rows with a value in wyb, as the blank wyb key does in the ranges of the
                // other tables.
                if (wyb && !cz.field("wyb").isNull()) return;
                box.add(t.SegmentFields.x1->asFloat(), t.SegmentFields.y1->asFloat());
                box.add(t.SegmentFields.x2->asFloat(), t.SegmentFields.y2->asFloat());
            });
        }
    }

    // Hidden layers are dropped before accept is asked, and accept sees the name as stored. The
    // chosen layers are listed first and walked afterwards.
    template <typename Accept>
    void layers(Accept&& accept) {
        if (!t.HasMapTables()) return;
        Table& opis = t.Opis;
        opis.setIndex("");
        std::vector<std::pair<std::int32_t, std::string>> visible;
        forEachRow(opis, [&] {
            if (!t.LayerFields.Widoczna->asBool()) return;
            if (!accept(t.LayerFields.Nazwa->asString())) return;
            visible.emplace_back(static_cast<std::int32_t>(t.LayerFields.Nr->asInteger()),
                                 t.LayerFields.Typ_w->asString());
        });
        for (const auto& [nr, kind] : visible) layer(nr, kind);
    }
};

}  // namespace

MapExtent Ttabele::GetMapExtent() {
    ExtentWalk walk{*this, {}, false};
    walk.layers([](const std::string&) { return true; });
    if (hasMap_) {
        for (const std::unique_ptr<TLRaster>& r : RasterChain) {
            // A raster counts when its file exists and its position is known; without
            // georeferencing the corner says nothing about the map.
            if (r->FullFileName.empty() || !kavro::fs::exists(r->FullFileName) || !r->Georeferenced) continue;
            // A raster assigned to a layer follows that layer: a missing or hidden one leaves it
            // out. A layer of 0 or less ties it to none.
            if (r->Layer > 0) {
                Opis.setIndex("");
                if (!Opis.findKey({Value(r->Layer)}) || !LayerFields.Widoczna->asBool()) continue;
            }
            if (r->GeneralPlacement) {
                // A turned raster: the parallelogram from its corner along its
                // edges (southward, eastward).
                const double xs[4] = {0, r->HeightEdgeX, r->WidthEdgeX, r->HeightEdgeX + r->WidthEdgeX};
                const double ys[4] = {0, r->HeightEdgeY, r->WidthEdgeY, r->HeightEdgeY + r->WidthEdgeY};
                for (int i = 0; i < 4; ++i) {
                    // The X parts are subtracted and the Y parts added. With the corner at (1000,
                    // 2000), a height edge of (100, 10) and a width edge of (-20, 200), the
                    // corners are (1000, 2000), (900, 2010), (1020, 2200) and (920, 2210), so the
                    // box spans 900 to 1020 by 2000 to 2210.
                    const double x = r->CornerX - xs[i], y = r->CornerY + ys[i];
                    walk.box.add(x, y);
                }
            } else {
                // The corner holds the largest X and the smallest Y. At (1000, 2000) with extents
                // 50 and 80 the raster covers 950 to 1000 by 2000 to 2080.
                walk.box.add(r->CornerX - r->ExtentX, r->CornerX, r->CornerY, r->CornerY + r->ExtentY);
            }
        }
    }
    return viewableExtent(walk.box);
}

// Just the stored names are converted to upper case, so the caller must pass its names in upper
// case or they match nothing. Hidden layers stay out even when named, and rasters are not counted.
MapExtent Ttabele::GetLayersExtent(const std::vector<std::string>& upperCaseNames) {
    ExtentWalk walk{*this, {}, false};
    walk.layers([&](const std::string& name) {
        const std::string upper = kavro::text::toUpper(name);
        return std::find(upperCaseNames.begin(), upperCaseNames.end(), upper) != upperCaseNames.end();
    });
    return viewableExtent(walk.box);
}

// ---------------------------------------------------------------------------
// Raster list

void Ttabele::LoadRasterList() {
    RasterChain.clear();
    savedRasterSection_.clear();
    try {
        TBigIniFile ini(kavro::fs::resolveNoCase(mapFolder_, "MAPA.INI"));
        // Reading stops at the first number without a name, so rasters after a gap in the
        // numbering are not loaded, nor are any beyond 1000.
        for (int n = 1; n <= 1000; ++n) {
            const std::string k = std::to_string(n);
            const std::string name = ini.ReadString("Raster", k, "");
            if (name.empty()) break;
            const int layer = ini.ReadInteger("Raster", k + "w", 0);
            const std::string folder = ini.ReadString("Raster", k + "p", ProgramDir + "/raster/");
            const std::string legend = ini.ReadString("Raster", k + "folder", "");
            const bool visible = parseVisible(ini.ReadString("Raster", k + "v", "-1"));
            const int kind = ini.ReadInteger("Raster", k + "typ", 0);
            // An entry for which no raster comes back is skipped, and reading continues with the
            // next number.
            if (TLRaster* r = AddRasterToChain(RasterChain, name, kind, folder, layer)) {
                r->Visible = visible;
                r->LegendFolder = legend;
            }
        }
    } catch (const kavro::IniError&) {
        // An unreadable MAPA.INI gives no rasters and is not written back.
        RasterChain.clear();
    }
    // The snapshot is taken from the chain and not from the file, in the same form Close compares.
    // After a read error the chain and the snapshot are both those of an empty list, so they match
    // and nothing is written.
    savedRasterSection_ = rasterSection();
}

// Gives the Raster section as key and value pairs, numbered by position in the chain; the second
// raster has keys 2, 2w, 2p, 2v, 2folder and 2typ. SaveRasterList writes these pairs and Close
// compares them, so a new setting has to be added here and in LoadRasterList.
std::vector<std::pair<std::string, std::string>> Ttabele::rasterSection() const {
    std::vector<std::pair<std::string, std::string>> out;
    int n = 0;
    for (const std::unique_ptr<TLRaster>& r : RasterChain) {
        const std::string k = std::to_string(++n);
        out.emplace_back(k, r->FileName);
        out.emplace_back(k + "w", std::to_string(r->Layer));
        out.emplace_back(k + "p", r->FolderPath);
        out.emplace_back(k + "v", r->Visible ? "-1" : "0");
        out.emplace_back(k + "folder", r->LegendFolder);
        out.emplace_back(k + "typ", std::to_string(GetRasterKind(*r)));
    }
    const std::string k = std::to_string(n + 1);
    out.emplace_back(k, "");
    out.emplace_back(k + "w", "-1");
    return out;
}

void Ttabele::SaveRasterList() {
    TBigIniFile ini(kavro::fs::resolveNoCase(mapFolder_, "MAPA.INI"));
    // Clears the section first, since a shorter chain would otherwise leave the keys of removed
    // rasters behind.
    ini.EraseSection("Raster");
    const auto section = rasterSection();
    for (const auto& [key, value] : section) ini.WriteString("Raster", key, value);
    ini.UpdateFile();
    ini.Modified = false;
    // Reached after a successful write. If UpdateFile throws, the old snapshot remains and Close
    // will still see a difference and try again.
    savedRasterSection_ = section;
}

// Returns false without touching the chain when there is no hook or the hook reports no change to
// take over. The hook edits copies of the entries.
bool Ttabele::EditRasterList() {
    const auto& show = kavro::store::Hooks().ShowRasterList;
    if (!show) return false;
    std::vector<RasterListLine> lines;
    for (const std::unique_ptr<TLRaster>& r : RasterChain)
        lines.push_back({r->FileName, {r->FullFileName, GetRasterKind(*r), r->Layer, r->FolderPath, false}});
    if (!show(lines, *this)) return false;
    // Destroys the raster objects, so pointers to them taken earlier are invalid from here on. The
    // chain is then built anew in the order of the edited lines.
    RasterChain.clear();
    for (const RasterListLine& line : lines)
        OpenRasterIntoChain(RasterChain, line.FileName, line.Entry.FolderPath, line.Entry.Layer);
    SaveRasterList();
    return true;
}

// ---------------------------------------------------------------------------
// Codes and flushing

std::string Ttabele::GetCodeText(std::int32_t code) const {
    // The leading :: selects the free function; without it the member of the same name would hide
    // it. CharacterCodes chooses the form in which the code is shown.
    return ::GetCodeText(Options.Codes, code, Options.CharacterCodes);
}

std::string Ttabele::GetCharCodeText(std::int32_t code) const { return ::GetCharCodeText(Options.Codes, code); }

std::int32_t Ttabele::FindCodeId(const std::string& text) const { return ::FindCodeId(Options.Codes, text); }

// A table that fails to flush does not keep the others from being flushed, and its error is not
// reported. Closed tables are skipped, which covers the map tables of a project without a map.
void Ttabele::FlushTables() {
    for (Table* t : {&Points, &Opis, &Owik, &O, &L, &CZ, &DP, &N}) {
        if (!t->isOpen()) continue;
        try {
            t->flushBuffers();
        } catch (const DbError&) {
        }
    }
}

namespace kavro::store {

// Looks up the fields once for a whole walk, so the table must stay open for as long as this
// object is used.
OldLayoutText::OldLayoutText(kavro::db::Table& t)
    : x_(t.field("X")),
      y_(t.field("Y")),
      w_(t.field("W")),
      kat_(t.field("Kat")),
      maxX_(t.field("Max_x")),
      maxY_(t.field("Max_y")),
      minX_(t.field("Min_x")),
      minY_(t.field("Min_y")) {}

void OldLayoutText::ConvertRow(double mapScale) {
    // Kat in tenths of a degree; the old anchor lay 0.15 mm per unit of
    // height along the text's direction.
    const double a = kat_.asFloat() * std::numbers::pi / 1800.0;
    // Read before W is reduced below, because the shift is worked out from the old height.
    const double height = w_.asFloat();
    const double dx = std::cos(a) * height * 0.00015 * mapScale;
    const double dy = -std::sin(a) * height * 0.00015 * mapScale;
    if (!w_.isNull()) w_.setFloat(height * 0.65);
    // The box moves together with the anchor, and blank fields stay blank.
    for (kavro::db::Field* f : {&x_, &maxX_, &minX_})
        if (!f->isNull()) f->setFloat(f->asFloat() - dx);
    for (kavro::db::Field* f : {&y_, &maxY_, &minY_})
        if (!f->isNull()) f->setFloat(f->asFloat() - dy);
}

}  // namespace kavro::store
