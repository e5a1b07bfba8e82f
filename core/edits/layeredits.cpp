/*
 * Changes the layers of an open map: rebuilding the layer table, adding and deleting layers,
 * binding point codes to them, and turning a layer into the parcel ('d'), land-use ('u') or
 * building ('b') layer or back into an ordinary one. Commands with a bool result check the map
 * first and then work inside inEdit, where a false result or a DbError skips the commit; the void
 * ones let errors reach the caller. A kind change first asks its questions, then makes the data
 * set, converts the objects and last writes style and letter. Object geometry passes through the
 * one vertex buffer of Ttabele, so corners are copied out before an edit and put back before a
 * store. The cursors and their chosen index are shared too, hence the index is set before a
 * search.
 */
#include "core/edits/layeredits.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/edits/editcontext.h"
#include "core/edits/layerhooks.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointedits.h"
#include "core/layers/layers.h"  // BaseLayerName
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Query;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// The layer that cannot be deleted and that takes over the codes, points, objects and texts of a
// deleted one. The messages call it the zero layer ("zerowa"), but its Nr is 1.
constexpr std::int32_t kBaseLayer = 1;

// `kind` is the type number of the area kinds: 2 gives 'd', and any other number gives 'u', so
// callers pass 2 or 3.
char kindLetter(int kind) { return kind == 2 ? 'd' : 'u'; }
std::string letter(char c) { return std::string(1, c); }

// The table's own spelling of an index name.
std::string ownIndex(const Table& t, std::string_view name) {
    // Compared without regard to case, so a table that spells the index "NAZWAI" is still found by
    // "nazwai"; the spelling returned is the table's. A missing index throws, which ends the edit
    // in progress.
    for (const std::string& n : t.indexNames())
        if (kavro::text::equalsNoCase(n, name)) return n;
    throw DbError(DbError::Kind::NotFound, "Brak indeksu " + std::string(name) + " w tabeli " + t.path());
}

// A cursor's table as local SQL on its folder names it.
std::string sqlName(const Table& t) { return kavro::db::quoteTableName(kavro::fs::fileName(t.path())); }
// For a table known by its path, without a cursor. The folder is dropped here as well, so the
// query has to be opened on the folder that holds the file: the project folder for the point
// table, the map folder for the others.
std::string sqlName(const std::string& path) { return kavro::db::quoteTableName(kavro::fs::fileName(path)); }

// A copy of the layer's row, independent of the cursor it was read from. It keeps the values from
// the time of reading: after a kind change `Typ_w` here is still the old kind, which the commands
// below rely on.
struct LayerInfo {
    std::int32_t Nr = 0;
    std::string Name;
    std::string Typ_w;
    bool Zbior = false;
    bool Typ_z = false;
    // The empty test comes first because an ordinary layer has no letter to index; it yields '\0',
    // which equals none of the kind letters.
    char kind() const { return Typ_w.empty() ? '\0' : Typ_w[0]; }
    // `Zbior` alone says that the layer has a data set; `Typ_z` tells a set for points from one
    // for objects.
    bool hasPointDataSet() const { return Zbior && Typ_z; }
};

LayerInfo readLayer(Table& opis) {
    LayerInfo info;
    info.Nr = static_cast<std::int32_t>(opis.field("Nr").asInteger());
    info.Name = opis.field("Nazwa").asString();
    info.Typ_w = opis.field("Typ_w").asString();
    info.Zbior = opis.field("Zbior").asBool();
    info.Typ_z = opis.field("Typ_z").asBool();
    return info;
}

// Searches with a cursor of its own, so the position, index and edit state of t.Opis stay as the
// caller left them. An empty name counts as not found.
std::optional<LayerInfo> layerByName(Ttabele& t, const std::string& name) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex(ownIndex(opis, "nazwai"));
    if (name.empty() || !opis.findKey({Value(name)})) return std::nullopt;
    return readLayer(opis);
}

std::optional<LayerInfo> layerByNr(Ttabele& t, std::int32_t nr) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    if (!opis.findKey({Value(nr)})) return std::nullopt;
    return readLayer(opis);
}

// Returns the first layer whose kind letter matches, or nothing. The end test after next() stops
// the walk whether or not the cursor still has a current row there, and an empty table skips the
// loop.
std::optional<LayerInfo> layerOfKind(Ttabele& t, char kind) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent();) {
        LayerInfo info = readLayer(opis);
        if (info.kind() == kind) return info;
        opis.next();
        if (opis.eof()) break;
    }
    return std::nullopt;
}

// Reads the last row of a fresh cursor, which is taken to be the highest number. An empty table
// gives 0, so the first layer added would get number 1.
std::int32_t highestLayerNr(Ttabele& t) {
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.last();
    return opis.hasCurrent() ? static_cast<std::int32_t>(opis.field("Nr").asInteger()) : 0;
}

// Moves t.Opis to layer `nr`.
void gotoLayer(Ttabele& t, std::int32_t nr) {
    // Code here also searches t.Opis by name, so the index has to be chosen again before a search
    // by number.
    t.Opis.setIndex("");
    if (!t.Opis.findKey({Value(nr)}))
        throw DbError(DbError::Kind::NotFound, "Warstwa " + std::to_string(nr) + " nie istnieje.");
}

// Leaves the row in edit state; the caller sets its fields and posts.
void editLayer(Ttabele& t, std::int32_t nr) {
    gotoLayer(t, nr);
    t.Opis.edit();
}

void setLayerKind(Ttabele& t, std::int32_t nr, const std::string& typW) {
    editLayer(t, nr);
    t.LayerFields.Typ_w->setString(typW);
    t.Opis.post();
}

// The line type depends on the map scale, so calling this again for a layer that already has the
// kind brings its style up to date after a scale change.
void setKindStyle(Ttabele& t, std::int32_t nr, char kind) {
    editLayer(t, nr);
    t.LayerFields.Typ_lini->setInteger(kavro::layers::KindLineType(kind, t.MapScale));
    t.LayerFields.Kolor->setInteger(kavro::layers::KindColour(kind));
    t.Opis.post();
}

// A new layer starts visible, selectable and without a data set. Neither the name nor the number
// is checked here: callers make sure that both are free.
void appendLayer(Ttabele& t, std::int32_t nr, const std::string& name, bool editable, std::int32_t colour,
                 std::int32_t lineType, std::optional<std::int32_t> kolej) {
    t.Opis.setIndex("");
    t.Opis.append();
    t.LayerFields.Nr->setInteger(nr);
    t.LayerFields.Nazwa->setString(name);
    t.LayerFields.Widoczna->setBool(true);
    t.LayerFields.Wybieralna->setBool(true);
    t.LayerFields.Edytowalna->setBool(editable);
    t.LayerFields.Typ_lini->setInteger(lineType);
    t.LayerFields.Kolor->setInteger(colour);
    t.LayerFields.Zbior->setBool(false);
    t.LayerFields.N_n->setString("");
    t.LayerFields.N_p->setString("");
    // The order column may be missing from the table, in which case its field pointer is null;
    // without a `kolej` the field is left unset.
    if (t.LayerFields.Kolej && kolej) t.LayerFields.Kolej->setInteger(*kolej);
    t.Opis.post();
}

// Swallows whatever the message window throws, so that a failure to report does not replace the
// false result of the command being reported on.
void showError(const std::string& text) {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

// False, with a message, when the layers of the table cannot be changed.
bool writableMap(Ttabele& t) {
    // The order matters: the map tables are asked about only once the table is known to be open.
    if (!t.IsOpen() || !t.HasMapTables()) {
        showError("Tabela " + t.TableName() + " nie ma mapy.");
        return false;
    }
    // One command can write to several of these tables, so a single read-only one refuses it
    // before anything has been changed.
    for (const Table* c : {&t.Points, &t.Opis, &t.Owik, &t.O, &t.L, &t.DP, &t.CZ, &t.N})
        if (c->isReadOnly()) {
            showError("Tabela jest otwarta tylko do odczytu: " + t.TableName() + ".");
            return false;
        }
    return true;
}

bool requireLayer(const std::optional<LayerInfo>& layer, const std::string& name) {
    if (layer) return true;
    showError("Nie ma warstwy o nazwie \"" + name + "\".");
    return false;
}

// Runs `work` as one edit over the point table and the map tables, opis
// with them; an engine error rolls everything back and is shown.
template <typename F>
bool inEdit(Ttabele& t, F&& work) {
    // `work` returns false after it has shown its own message; ctx is then left without a commit,
    // as it is when a DbError is thrown. Exceptions of other types are not caught here and go on
    // to the caller.
    try {
        kavro::edits::detail::EditContext ctx(t);
        ctx.join(t.Opis);
        if (!work()) return false;
        ctx.commit();
        return true;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
}

// One edit for a step that reports its errors to the caller.
template <typename F>
void asEdit(Ttabele& t, F&& work) {
    // Unlike inEdit this catches nothing: an error skips the commit and reaches the caller.
    kavro::edits::detail::EditContext ctx(t);
    ctx.join(t.Opis);
    work();
    ctx.commit();
}

// Escape answers No, and whatever is not an explicit Yes counts as a refusal.
bool askYesNo(const std::string& text, kavro::ui::Icon icon, const std::string& caption) {
    kavro::ui::Message m;
    m.caption = caption;
    m.text = text;
    m.icon = icon;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    m.escapeAnswer = kavro::ui::Button::No;
    return kavro::ui::current().message(m) == kavro::ui::Button::Yes;
}
bool confirm(const std::string& text) { return askYesNo(text, kavro::ui::Icon::Question, "Potwierdzenie"); }
bool askInformation(const std::string& text) { return askYesNo(text, kavro::ui::Icon::Information, "Informacja"); }

// Number of objects of the layer whose wyb is empty; with `exceptTypes`, of
// every object of the layer (the conversion takes them all) whose type is
// none of those listed.
std::int64_t countLayerObjects(Ttabele& t, std::int32_t layer, std::string_view exceptTypes = {}) {
    // With `exceptTypes` "zo" the condition becomes NOT IN (?, ?) and the parameters are the
    // layer, "z" and "o". The two forms count different sets: the `wyb` test belongs to the plain
    // count alone, so one result is not a part of the other.
    Query q(kavro::fs::parentPath(t.O.path()));
    std::string sql = "SELECT COUNT(*) FROM " + sqlName(t.O) + " WHERE \"Warstwa\" = ?";
    std::vector<Value> params{Value(layer)};
    if (exceptTypes.empty()) {
        sql += " AND \"wyb\" IS NULL";
    } else {
        // NULL has to be named, because in SQL a NULL `Typ` is never true for NOT IN and such
        // objects would drop out of the count.
        sql += " AND (\"Typ\" IS NULL OR \"Typ\" NOT IN (";
        for (std::size_t i = 0; i < exceptTypes.size(); ++i) {
            sql += i ? ", ?" : "?";
            params.emplace_back(letter(exceptTypes[i]));
        }
        sql += "))";
    }
    q.exec(sql, params);
    return q.next() ? q.asInteger(0) : 0;
}

// Deletes the rows of the point data set of layer `nr` whose id_o is one of
// the points of `code`.
void deletePointDataSetRows(Ttabele& t, std::int32_t nr, std::int32_t code) {
    // The data set of a layer is a table named after its number, so layer 7 has 7.db, looked up
    // without regard to case. A layer whose file is missing has no rows to delete.
    const std::string path = kavro::fs::resolveNoCase(t.MapFolder(), std::to_string(nr) + ".db");
    if (!kavro::db::tableExists(path)) return;
    t.Spare.close();
    Table set = Table::open(path);
    // Named with the point table, the data set joins the caller's transaction.
    kavro::db::Transaction tx{&t.Points, &set};
    // The ids come from the point table in the project folder and the rows go from a table in the
    // map folder. Each query works on one folder, so the ids are collected in full first and then
    // deleted one by one.
    Query q(t.ProjectFolder());
    q.exec("SELECT \"Id_p\" FROM " + sqlName(t.PointTablePath()) + " WHERE \"Kod\" = ?", {Value(code)});
    std::vector<std::int64_t> ids;
    while (q.next()) ids.push_back(q.asInteger(0));
    q.close();
    Query d(t.MapFolder());
    for (std::int64_t id : ids) d.exec("DELETE FROM " + sqlName(path) + " WHERE \"Id_o\" = ?", {Value(id)});
    tx.commit();
}

// The l rows of a chain from row `id` in Id order up to the row whose Next
// is `id` or 0.
void deleteVertexChain(Ttabele& t, std::int32_t id) {
    // A missing first row means that there is no chain, and nothing is deleted.
    Table l = t.L.openAnother();
    if (!l.findKey({Value(id)})) return;
    std::int64_t last = id;
    for (;;) {
        // The walk steps through neighbouring rows and uses Next just to see where the chain ends.
        // With id 40 and rows 40 (Next 41), 41 (Next 42) and 42 (Next 40), `last` becomes 42 and
        // rows 40 to 42 go. An open line ends at Next 0 instead.
        last = l.field("Id").asInteger();
        const std::int64_t next = l.field("Next").asInteger();
        if (next == 0 || next == id) break;
        l.next();
        if (l.eof()) break;
    }
    l.close();
    Query q(kavro::fs::parentPath(t.L.path()));
    // Deletes by range, so it depends on the rows of a chain having consecutive ids with no row of
    // another object between them.
    q.exec("DELETE FROM " + sqlName(t.L) + " WHERE \"Id\" >= ? AND \"Id\" <= ?", {Value(id), Value(last)});
}

// A segment of kind k between two vertices: a segment between the same two
// points that exists already is shared ("w" unless it is of kind k).
void addFreeSegment(Ttabele& t, VertexEntry a, VertexEntry b, char k) {
    // The end with the lower point id goes first, so a segment has one key whichever way it was
    // drawn: from 12 to 5 is looked up and stored as 5, 12.
    if (b.PointId < a.PointId) std::swap(a, b);
    // Ends without a positive point id cannot be compared by id, so they pass this test and the
    // search below, and their segment is always a new row.
    if (a.PointId > 0 && a.PointId == b.PointId) return;  // no length
    t.CZ.setIndex(ownIndex(t.CZ, "idp"));
    if (a.PointId > 0 && b.PointId > 0 && t.CZ.findKey({Value(a.PointId), Value(b.PointId)})) {
        // With k 'd', a row of type "d" stays as it is, while a "u" row becomes "w" because both
        // kinds now use it; a "w" row stays "w".
        if (t.SegmentFields.Typ->asString() != letter(k)) {
            t.CZ.edit();
            t.SegmentFields.Typ->setString("w");
            t.CZ.post();
        }
        return;
    }
    t.CZ.append();
    t.SegmentFields.Id_p1->setInteger(a.PointId);
    t.SegmentFields.Id_p2->setInteger(b.PointId);
    t.SegmentFields.x1->setFloat(a.X);
    t.SegmentFields.y1->setFloat(a.Y);
    t.SegmentFields.x2->setFloat(b.X);
    t.SegmentFields.y2->setFloat(b.Y);
    t.SegmentFields.cz_z->setFloat(kavro::store::NoValue);
    t.SegmentFields.Typ->setString(letter(k));
    t.CZ.post();
}

// A copy, so that the corners survive whatever the following deletes and loads do to the shared
// buffer. Just the first VertexCount entries belong to the object; the rest may be left from an
// earlier, larger one.
std::vector<VertexEntry> takeBuffer(const Ttabele& t) {
    return {t.Vertices.begin(), t.Vertices.begin() + t.VertexCount};
}

// Writes over existing entries and does not resize t.Vertices, so `v` must fit into it.
// StoreObject is given no corners as arguments and has to be preceded by this.
void putBuffer(Ttabele& t, const std::vector<VertexEntry>& v) {
    t.VertexCount = static_cast<int>(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) t.Vertices[i] = v[i];
}

// The data-set step of a kind change, asked before anything is written: a
// point data set is replaced by an object set of the kind after the user
// agrees, a layer without a set gets one, an object set stays.
enum class DataSetStep { Keep, Create, Declined };

DataSetStep askKindDataSet(const LayerInfo& layer, const std::string& middle) {
    // The point set is tested first because it has `Zbior` set too; the last line would otherwise
    // take it for an object set and keep it.
    if (layer.hasPointDataSet())
        return askInformation("Dla wybranej warstwy istnieje już zbiór danych dla symboli. " + middle +
                              "zniszczy dane symboli na tej warstwie. Czy kontynuowac ?")
                   ? DataSetStep::Create
                   : DataSetStep::Declined;
    return layer.Zbior ? DataSetStep::Keep : DataSetStep::Create;
}

// False when the set could not be made (the data-set module has said why).
bool makeKindDataSet(Ttabele& t, const LayerInfo& layer, DataSetStep step, int dataSetKind) {
    // Keep succeeds without calling the data-set module. Declined must have been handled by the
    // caller, since it would pass here as well.
    return step != DataSetStep::Create || kavro::layers::detail::CreateLayerDataSet(t, layer.Nr, dataSetKind);
}

// Common start of the kind changes: the map can be changed and the layer
// exists.
std::optional<LayerInfo> kindChangeLayer(Ttabele& t, const std::string& name) {
    // An empty result means that the reason has been shown already, so the kind commands just
    // return false. This runs before their transaction, which is why it catches its own engine
    // errors.
    if (!writableMap(t)) return std::nullopt;
    std::optional<LayerInfo> layer;
    try {
        layer = layerByName(t, name);
    } catch (const DbError& e) {
        showError(e.message());
        return std::nullopt;
    }
    if (!requireLayer(layer, name)) return std::nullopt;
    return layer;
}

// The short way between the two area kinds: the geometry is the same, so just the letters change.
// For kind 3, n is 'u' and old is 'd'. The updates have no layer condition and therefore count on
// there being one layer of each area kind.
void retypeSegmentsAndObjects(Ttabele& t, int kind) {
    const char n = kindLetter(kind);
    const char old = n == 'd' ? 'u' : 'd';
    kavro::ui::ProgressScope progress(2);
    Query q(t.MapFolder());
    // Shared "w" segments are taken too, as one area kind is left after this. NULL is named
    // because a comparison with it is not true in SQL.
    q.exec("UPDATE " + sqlName(t.CZ) + " SET \"Typ\" = ? WHERE \"Typ\" IS NULL OR \"Typ\" <> ?",
           {Value(letter(n)), Value(letter(n))});
    progress.step();
    q.exec("UPDATE " + sqlName(t.O) + " SET \"Typ\" = ? WHERE \"Typ\" = ?", {Value(letter(n)), Value(letter(old))});
    progress.step();
}

void convertLayerObjects(Ttabele& t, std::int32_t layer, int kind) {
    const char k = kindLetter(kind);
    // Objects with a value in `wyb` do not count here: a layer that has no others is left as it
    // is. Once one object counts, the query below takes all objects of the layer.
    if (countLayerObjects(t, layer) == 0) return;
    struct Item {
        std::int32_t idO, id;
        std::string typ;
    };
    // The list is read to its end before the first change, because the loop deletes and stores
    // rows of the same table.
    std::vector<Item> items;
    {
        Query q(kavro::fs::parentPath(t.O.path()));
        q.exec("SELECT DISTINCT \"Id_o\", \"Id\", \"Typ\" FROM " + sqlName(t.O) + " WHERE \"Warstwa\" = ? ORDER BY \"Id_o\"",
               {Value(layer)});
        while (q.next())
            items.push_back({static_cast<std::int32_t>(q.asInteger(0)), static_cast<std::int32_t>(q.asInteger(1)),
                             q.asString(2)});
    }
    kavro::ui::ProgressScope progress(static_cast<int>(items.size()));
    for (const Item& item : items) {
        // A closed object keeps its id: its corners are copied, the old vertex rows deleted, and
        // the ring stored again as kind k under the same Id_o.
        if (item.typ == "z") {
            if (t.LoadObject(item.idO, item.id, 'z') && t.VertexCount > 0) {
                const std::vector<VertexEntry> ring = takeBuffer(t);
                deleteVertexChain(t, item.id);
                putBuffer(t, ring);
                double area = 0;
                t.StoreObject(item.idO, layer, 0, k, false, area);
            } else {
                kavro::edits::DeleteObject(t, item.idO, true, true);  // a polygon without vertices
            }
        } else if (item.typ == "o") {
            // A line stops being an object and becomes free segments, one for each pair of
            // neighbouring vertices: 4 vertices give 3 segments. The vertices have to be copied
            // before the object is deleted.
            t.LoadObject(item.idO, item.id, 'o');
            const std::vector<VertexEntry> line = takeBuffer(t);
            kavro::edits::DeleteObject(t, item.idO, true, false);
            // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for a
            // line without vertices.
            for (std::size_t i = 0; i + 1 < line.size(); ++i) addFreeSegment(t, line[i], line[i + 1], k);
        } else {
            // Objects of the remaining types cannot take an area kind; MakeParcelLayer counts
            // exactly these when it asks the user.
            kavro::edits::DeleteObject(t, item.idO, true, true);
        }
        progress.step();
    }
    t.CZ.setIndex("");
}

// The way back from an area kind, in two steps: the rings become closed objects ('z') on the
// layer, then the segments still present become two-point lines ('o').
void revertLayerObjects(Ttabele& t, std::int32_t layer, int kind) {
    const char k = kindLetter(kind);
    Query q(kavro::fs::parentPath(t.O.path()));
    // One ring is fetched at a time. A ring stored as 'z' or deleted no longer matches the
    // condition, so the same query then gives the next one.
    const std::string nextRing = "SELECT \"Id_o\", \"Id\", \"Typ_l\" FROM " + sqlName(t.O) +
                                 " WHERE \"wyb\" IS NULL AND \"Warstwa\" = ? AND \"Typ\" = ? ORDER BY \"Id_o\" LIMIT 1";
    std::int32_t previous = -1;
    for (;;) {
        q.exec(nextRing, {Value(layer), Value(letter(k))});
        if (!q.next()) break;
        const auto idO = static_cast<std::int32_t>(q.asInteger(0));
        const auto id = static_cast<std::int32_t>(q.asInteger(1));
        const auto lineType = static_cast<std::int32_t>(q.asInteger(2));
        q.close();
        // The same object coming back means that its change did not take it out of the query.
        // Without this test the loop would not end; the exception gives up the whole edit.
        if (idO == previous)
            throw DbError(DbError::Kind::State, "Obiekt " + std::to_string(idO) + " nie został przekształcony.");
        previous = idO;
        t.LoadObject(idO, id, k);
        const std::vector<VertexEntry> corners = takeBuffer(t);
        kavro::edits::DeleteObject(t, idO, false, true);
        // A ring without corners cannot be stored as a closed object, so it is deleted altogether
        // and the loop goes on with the next.
        if (corners.empty()) {
            kavro::edits::DeleteObject(t, idO, true, true);
            continue;
        }
        putBuffer(t, corners);
        double area = 0;
        // Id_o and the line type are passed on, so the closed object remains the same object for
        // whatever refers to it by that id.
        t.StoreObject(idO, layer, lineType, 'z', false, area);
    }
    q.close();

    // `own` is true for a segment of the kind being removed and false for a shared "w" one.
    struct Segment {
        std::int64_t id;
        VertexEntry a, b;
        bool own;
    };
    // Collected before the loop, which uses the same query object for its deletes.
    std::vector<Segment> segments;
    q.exec("SELECT \"Id\", \"Id_p1\", \"x1\", \"y1\", \"Id_p2\", \"x2\", \"y2\", \"Typ\" FROM " + sqlName(t.CZ) +
               " WHERE \"Typ\" IN (?, 'w') ORDER BY \"Id\"",
           {Value(letter(k))});
    // An end without a point id is carried as -1, so that NULL is not read as a point number.
    const auto pointId = [&](int column) {
        return q.isNull(column) ? -1 : static_cast<std::int32_t>(q.asInteger(column));
    };
    while (q.next())
        segments.push_back({q.asInteger(0),
                            {pointId(1), q.asFloat(2), q.asFloat(3), 0},
                            {pointId(4), q.asFloat(5), q.asFloat(6), 0},
                            q.asString(7) == letter(k)});
    q.close();
    kavro::ui::ProgressScope progress(static_cast<int>(segments.size()));
    for (const Segment& s : segments) {
        // Each segment is stored as a line of its own with -1 in place of an object id, where the
        // rings above pass theirs.
        putBuffer(t, {s.a, s.b});
        double area = 0;
        t.StoreObject(-1, layer, 0, 'o', false, area);
        // A shared segment also gets its line but keeps its row, since the other area kind still
        // uses it.
        if (s.own) q.exec("DELETE FROM " + sqlName(t.CZ) + " WHERE \"Id\" = ?", {Value(s.id)});
        progress.step();
    }
    t.Points.setIndex(ownIndex(t.Points, "moj"));
}

}  // namespace

namespace kavro::layers {

// The scale is compared exactly, so 2500 is treated like any scale not listed. For 'b', 2000 gives
// 769, 5000 gives 513 and 500 gives 1025; for 'd', 5000 gives 2 and the rest 258.
std::int32_t KindLineType(char kind, double mapScale) {
    const bool s1000 = mapScale == 1000, s2000 = mapScale == 2000, s5000 = mapScale == 5000;
    switch (kind) {
    case 'd': return s5000 ? 2 : 258;
    case 'u': return s5000 ? 3 : 259;
    case 'b': return (s1000 || s2000) ? 769 : s5000 ? 513 : 1025;
    default: return 257;
    }
}

// Parcels and ordinary layers share the default colour 0.
std::int32_t KindColour(char kind) {
    switch (kind) {
    case 'u': return 32768;
    case 'b': return 255;
    default: return 0;
    }
}

}  // namespace kavro::layers

namespace {

// Leaves layer 1 alone in the layer table and gives each code found on the points a row with layer
// 0, that is, assigned to none. The points' own layer numbers are not touched. It opens no
// transaction and relies on the caller's.
void resetLayers(Ttabele& t) {
    Query map(kavro::fs::parentPath(t.Opis.path()));
    map.exec("DELETE FROM " + sqlName(t.Opis));
    map.exec("DELETE FROM " + sqlName(t.Owik));
    appendLayer(t, kBaseLayer, kavro::layers::BaseLayerName, false, 0, 257, std::nullopt);
    Query q(t.ProjectFolder());
    q.exec("SELECT DISTINCT \"Kod\" FROM " + sqlName(t.PointTablePath()) +
           " WHERE \"Kod\" IS NOT NULL AND \"Kod\" <> -1 ORDER BY \"Kod\"");
    std::vector<std::int64_t> codes;
    while (q.next()) codes.push_back(q.asInteger(0));
    q.close();
    t.Owik.setIndex("");
    for (std::int64_t code : codes) {
        t.Owik.append();
        t.CodeLayerFields.Kod->setInteger(code);
        t.CodeLayerFields.Id_w->setInteger(0);
        t.Owik.post();
    }
}

// The layers that the codes of the points make: layer 1, then one layer
// named after each code's text (with "#" before it until no layer has the
// name) that its points move to and owik maps it to.
void buildLayersFromCodes(Ttabele& t) {
    Query q(t.ProjectFolder());
    const std::string points = sqlName(t.PointTablePath());
    std::vector<std::int32_t> codes;
    // Code -1 is included here, unlike in resetLayers: it makes no layer, but its points still
    // have to be put on layer 1.
    q.exec("SELECT DISTINCT \"Kod\" FROM " + points + " WHERE \"Kod\" IS NOT NULL ORDER BY \"Kod\"");
    while (q.next()) codes.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    q.close();
    kavro::ui::ProgressScope progress(static_cast<int>(codes.size()));
    Query(kavro::fs::parentPath(t.Opis.path())).exec("DELETE FROM " + sqlName(t.Opis));
    appendLayer(t, kBaseLayer, kavro::layers::BaseLayerName, true, 0, 257, 0);
    const std::string nazwai = ownIndex(t.Opis, "nazwai");
    for (std::int32_t code : codes) {
        std::int32_t layer = kBaseLayer;
        if (code != -1) {
            // If a layer "Droga" exists already, the new one is "#Droga", and "##Droga" if that is
            // taken as well. Two codes with the same text therefore still get separate layers.
            std::string name = t.GetCodeText(code);
            t.Opis.setIndex(nazwai);
            while (t.Opis.findKey({Value(name)})) name = "#" + name;
            t.Opis.setIndex("");
            // The highest number is wanted, not the last name, hence the change of index after the
            // name search. With codes -1, 3 and 8 the points go to layers 1, 2 and 3, and the
            // layer number serves as the drawing order too.
            t.Opis.last();
            layer = t.Opis.hasCurrent() ? static_cast<std::int32_t>(t.LayerFields.Nr->asInteger()) + 1 : kBaseLayer;
            appendLayer(t, layer, name, false, 0, 257, layer);
            t.Owik.setIndex("");
            if (t.Owik.findKey({Value(code)})) {
                t.Owik.edit();
            } else {
                t.Owik.append();
                t.CodeLayerFields.Kod->setInteger(code);
            }
            t.CodeLayerFields.Id_w->setInteger(layer);
            t.Owik.post();
        }
        q.exec("UPDATE " + points + " SET \"warstwa\" = ? WHERE \"Kod\" = ?", {Value(layer), Value(code)});
        progress.step();
    }
}

}  // namespace

bool ResetLayers(Ttabele& t) {
    if (!writableMap(t)) return false;
    return inEdit(t, [&] {
        resetLayers(t);
        return true;
    });
}

void ClearMap(Ttabele& t, MapLayers layers) {
    // Failures are thrown here rather than shown, as the function has no result to report them by.
    // The layer table gets a check of its own below because it joins the edit separately.
    kavro::edits::detail::requireWritable(t);
    if (t.Opis.isReadOnly())
        throw DbError(DbError::Kind::ReadOnly, "Tabela jest otwarta tylko do odczytu: " + t.TableName() + ".",
                      t.Opis.path());
    {
        kavro::edits::detail::EditContext ctx(t);
        ctx.join(t.Opis);
        // The other points stay. The helper points go before the layers are built, so a code that
        // occurs on helper points alone makes no layer.
        Query(t.ProjectFolder())
            .exec("DELETE FROM " + sqlName(t.PointTablePath()) + " WHERE \"pomoc\" = ?",
                  {Value(kavro::store::HelperPointMark)});
        Query map(t.MapFolder());
        for (const Table* rows : {&t.Opis, &t.Owik, &t.O, &t.L, &t.N, &t.CZ, &t.DP})
            map.exec("DELETE FROM " + sqlName(*rows));
        // Both builders run in the transaction that emptied the tables, so a failure brings the
        // old map back. With neither value the layer tables stay empty.
        if (layers == MapLayers::Base) resetLayers(t);
        if (layers == MapLayers::FromCodes) buildLayersFromCodes(t);
        ctx.commit();
    }
    // The helper points went: the table's cursor reads the table again.
    t.ReopenPointTable();
}

bool AddLayer(Ttabele& t, const std::string& name, std::int32_t colour, std::int32_t lineType, std::int32_t& nr) {
    if (!writableMap(t)) return false;
    if (name.empty()) {
        showError("Nazwa warstwy nie może być pusta.");
        return false;
    }
    return inEdit(t, [&] {
        // Looked up inside the edit, just before the row is added; the message is shown here
        // because inEdit does not report a plain false.
        if (layerByName(t, name)) {
            showError("Warstwa o nazwie \"" + name + "\" już istnieje.");
            return false;
        }
        // With 7 as the highest number the new layer gets Nr 8 and drawing order 8. `nr` is set
        // before the commit, so it counts only when the result is true.
        const std::int32_t next = highestLayerNr(t) + 1;
        appendLayer(t, next, name, false, colour, lineType, next);
        nr = next;
        return true;
    });
}

bool AssignCodeToLayer(Ttabele& t, std::int32_t code, const std::string& layerName) {
    if (!writableMap(t)) return false;
    return inEdit(t, [&] {
        const std::optional<LayerInfo> layer = layerByName(t, layerName);
        if (!requireLayer(layer, layerName)) return false;
        t.Owik.setIndex("");
        // A code that has a row already may be moved even if the dictionary does not know it; just
        // a code without one must be in the dictionary. A missing dictionary counts as not knowing
        // the code.
        const bool mapped = t.Owik.findKey({Value(code)});
        if (!mapped && !(t.Options.Codes && t.Options.Codes->FindById(code))) {
            showError("Kodu " + std::to_string(code) + " nie ma w słowniku kodów.");
            return false;
        }
        Query q(t.ProjectFolder());
        q.exec("UPDATE " + sqlName(t.PointTablePath()) + " SET \"warstwa\" = ? WHERE \"Kod\" = ?",
               {Value(layer->Nr), Value(code)});
        // Comes after the update, when the points already carry their new layer number.
        if (layer->hasPointDataSet()) kavro::layers::detail::FillPointDataSet(t, layer->Nr);
        // A code that had no row gets one, so that its later points follow.
        t.Owik.setIndex("");
        // Searched again although `mapped` is known: edit() works on the current row, and the
        // cursor may have moved since.
        if (t.Owik.findKey({Value(code)})) {
            t.Owik.edit();
        } else {
            t.Owik.append();
            t.CodeLayerFields.Kod->setInteger(code);
        }
        t.CodeLayerFields.Id_w->setInteger(layer->Nr);
        t.Owik.post();
        return true;
    });
}

// The code keeps its row with layer 0, the same state that resetLayers gives it, so it can be
// assigned again without being in the dictionary.
bool UnassignCode(Ttabele& t, std::int32_t code) {
    if (!writableMap(t)) return false;
    return inEdit(t, [&] {
        t.Owik.setIndex("");
        if (!t.Owik.findKey({Value(code)})) {
            showError("Kod " + std::to_string(code) + " nie jest przypisany do żadnej warstwy.");
            return false;
        }
        // Read before the field is overwritten, because the old layer's data set still has to be
        // cleaned.
        const auto oldLayer = static_cast<std::int32_t>(t.CodeLayerFields.Id_w->asInteger());
        t.Owik.edit();
        t.CodeLayerFields.Id_w->setInteger(0);
        t.Owik.post();
        if (const std::optional<LayerInfo> old = layerByNr(t, oldLayer); old && old->hasPointDataSet())
            deletePointDataSetRows(t, oldLayer, code);
        Query q(t.ProjectFolder());
        // Takes all points of the code, also those that had been put on a layer other than the
        // code's.
        q.exec("UPDATE " + sqlName(t.PointTablePath()) + " SET \"warstwa\" = 0 WHERE \"Kod\" = ?", {Value(code)});
        return true;
    });
}

bool DeleteLayer(Ttabele& t, const std::string& name) {
    if (!writableMap(t)) return false;
    std::optional<LayerInfo> layer;
    try {
        layer = layerByName(t, name);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    if (!requireLayer(layer, name)) return false;
    // The steps below move what is left of a layer to layer 1, so that one has to remain.
    if (layer->Nr == kBaseLayer) {
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = "Warsty zerowej nie można usunąć";
        m.icon = kavro::ui::Icon::Warning;
        m.buttons = {kavro::ui::Button::Yes};
        m.escapeAnswer = kavro::ui::Button::Yes;
        kavro::ui::current().message(m);
        return false;
    }
    const std::int32_t nr = layer->Nr;
    const bool done = inEdit(t, [&] {
        // Without layer 1 there is nowhere to move the codes; the exception ends the edit before
        // anything is cleared.
        const std::optional<LayerInfo> base = layerByNr(t, kBaseLayer);
        if (!base) throw DbError(DbError::Kind::NotFound, "Brak warstwy zerowej w tabeli warstw.");
        // Clearing is given the layer's name, so it comes before the layer row is deleted.
        kavro::edits::ClearLayer(t, layer->Name);

        gotoLayer(t, nr);
        t.Opis.deleteRow();

        // The codes are listed before the update below; afterwards they could not be told from
        // those that layer 1 had already.
        std::vector<std::int64_t> codes;
        Query map(t.MapFolder());
        map.exec("SELECT \"Kod\" FROM " + sqlName(t.Owik) + " WHERE \"Id_w\" = ? ORDER BY \"Kod\"", {Value(nr)});
        while (map.next()) codes.push_back(map.asInteger(0));
        map.close();
        map.exec("UPDATE " + sqlName(t.Owik) + " SET \"Id_w\" = ? WHERE \"Id_w\" = ?", {Value(kBaseLayer), Value(nr)});
        // The nested call shows its own error and returns false, which has to be turned into an
        // exception here to abandon the whole deletion. All these codes have a row, so the
        // dictionary is not needed.
        for (std::int64_t code : codes)
            if (!AssignCodeToLayer(t, static_cast<std::int32_t>(code), base->Name))
                throw DbError(DbError::Kind::State, "Nie można przenieść kodu " + std::to_string(code) +
                                                        " na warstwę zerową.");

        // Nothing may keep the number, which the next new layer can take:
        // points of other codes (or put there by hand), and objects and texts
        // that clearing passes over.
        Query points(t.ProjectFolder());
        points.exec("UPDATE " + sqlName(t.PointTablePath()) + " SET \"warstwa\" = ? WHERE \"warstwa\" = ?",
                    {Value(kBaseLayer), Value(nr)});
        map.exec("UPDATE " + sqlName(t.O) + " SET \"Warstwa\" = ? WHERE \"Warstwa\" = ?", {Value(kBaseLayer), Value(nr)});
        map.exec("UPDATE " + sqlName(t.N) + " SET \"Warstwa\" = ? WHERE \"Warstwa\" = ?", {Value(kBaseLayer), Value(nr)});
        return true;
    });
    // Rasters and the data-set frame live in memory, where a rollback would not restore them, so
    // they change only after the edit has succeeded.
    if (done) {
        // Rasters shown with the layer go with layer 1; the list is saved
        // with the map.
        for (const std::unique_ptr<TLRaster>& raster : t.RasterChain)
            if (raster && raster->Layer == nr) raster->Layer = kBaseLayer;
        kavro::layers::detail::FreeDataSetFrame(t, nr);
    }
    return done;
}




// For callers outside the kind commands; `kind` is 2 or 3, and engine errors are thrown.
void RetypeSegmentsAndObjects(Ttabele& t, int kind) {
    asEdit(t, [&] { retypeSegmentsAndObjects(t, kind); });
}

void ConvertLayerObjects(Ttabele& t, std::int32_t layer, int kind) {
    asEdit(t, [&] { convertLayerObjects(t, layer, kind); });
}

void RevertLayerObjects(Ttabele& t, std::int32_t layer, int kind) {
    asEdit(t, [&] { revertLayerObjects(t, layer, kind); });
}

namespace {

// The layer becomes the one layer of kind `own` (parcels, type 2, or land
// uses, type 3): the layer that was it becomes ordinary, and the objects of
// this one are retyped from the other area kind or converted.
bool switchAreaLayer(Ttabele& t, const LayerInfo& layer, char kind, DataSetStep dataSet, char own, char other,
                     int typ) {
    return inEdit(t, [&] {
        // The data set comes first, so that a failure there stops the change before any object has
        // been touched.
        if (!makeKindDataSet(t, layer, dataSet, typ)) return false;
        // The layer found is a different one, because callers deal with a layer that already has
        // kind `own`. It must be turned back before this layer is converted: reverting takes
        // segments of the kind from the whole map and would otherwise draw the new ones into lines
        // on the old layer.
        if (const std::optional<LayerInfo> current = layerOfKind(t, own)) {
            setLayerKind(t, current->Nr, "");
            revertLayerObjects(t, current->Nr, typ);
        }
        // Turning the land-use layer into parcels only changes letters; an ordinary or building
        // layer has its objects converted one by one.
        if (kind == other)
            retypeSegmentsAndObjects(t, typ);
        else
            convertLayerObjects(t, layer.Nr, typ);
        setKindStyle(t, layer.Nr, own);
        setLayerKind(t, layer.Nr, std::string(1, own));
        return true;
    });
}

}  // namespace

// Parcels and land uses become closed objects and lines again. A building layer just loses its
// letter, and style and data set stay as they are in all cases.
bool MakeOrdinaryLayer(Ttabele& t, const std::string& name) {
    const std::optional<LayerInfo> layer = kindChangeLayer(t, name);
    if (!layer) return false;
    const char kind = layer->kind();
    return inEdit(t, [&] {
        if (kind == 'd') revertLayerObjects(t, layer->Nr, 2);
        if (kind == 'u') revertLayerObjects(t, layer->Nr, 3);
        setLayerKind(t, layer->Nr, "");
        return true;
    });
}

bool MakeParcelLayer(Ttabele& t, const std::string& name) {
    const std::optional<LayerInfo> layer = kindChangeLayer(t, name);
    if (!layer) return false;
    const char kind = layer->kind();
    if (kind == 'd') {  // already the parcel layer: only its style follows the scale
        return inEdit(t, [&] {
            setKindStyle(t, layer->Nr, 'd');
            return true;
        });
    }
    // A land-use layer is not asked about, since its objects are retyped and not deleted. With 3
    // closed objects, 1 line and 1 of another type the second count is 1 and the question appears;
    // without the last one it does not.
    try {
        // Every object that cannot become a parcel is deleted by the change:
        // the user is asked whenever there is one.
        if (kind != 'u' && countLayerObjects(t, layer->Nr) > 0 && countLayerObjects(t, layer->Nr, "zo") > 0 &&
            !confirm("Na warstwie są obiekty, które nie mogą byc dzialkami.Ta operacja spowoduje ich usunięcie. "
                     "Czy kontynuować?"))
            return false;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    // Asked after the question about the objects and before the transaction, so declining either
    // leaves the map untouched.
    const DataSetStep dataSet =
        askKindDataSet(*layer, "Warstwa dzialek wymaga zbioru danych dla obiektów. Kontynuacja ");
    if (dataSet == DataSetStep::Declined) return false;
    return switchAreaLayer(t, *layer, kind, dataSet, 'd', 'u', 2);
}

bool MakeLandUseLayer(Ttabele& t, const std::string& name) {
    const std::optional<LayerInfo> layer = kindChangeLayer(t, name);
    if (!layer) return false;
    const char kind = layer->kind();
    if (kind == 'u') {
        return inEdit(t, [&] {
            setKindStyle(t, layer->Nr, 'u');
            return true;
        });
    }
    try {
        // Asks whenever the conversion would have objects to work on, whatever their types,
        // whereas the parcel command looks for types that would be deleted.
        if (kind != 'd' && countLayerObjects(t, layer->Nr) > 0 &&
            !confirm("Stworzenie warstwy użytków spowoduje utrate wszystkich obiektów nie zamkniętych.Czy kontynuować?"))
            return false;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    const DataSetStep dataSet =
        askKindDataSet(*layer, "Warstwa uzytków wymaga zbioru danych dla obiektów .Kontynuacja ");
    if (dataSet == DataSetStep::Declined) return false;
    return switchAreaLayer(t, *layer, kind, dataSet, 'u', 'd', 3);
}

bool MakeBuildingLayer(Ttabele& t, const std::string& name) {
    const std::optional<LayerInfo> layer = kindChangeLayer(t, name);
    if (!layer) return false;
    const char kind = layer->kind();
    // A layer that is the building layer already keeps its data set; for it the command just
    // renews the style.
    const DataSetStep dataSet =
        kind == 'b' ? DataSetStep::Keep
                    : askKindDataSet(*layer, "Warstwa budynków wymaga zbioru danych dla obiektów. Kontynuacja ");
    if (dataSet == DataSetStep::Declined) return false;
    return inEdit(t, [&] {
        if (!makeKindDataSet(t, *layer, dataSet, 4)) return false;
        // Buildings are ordinary objects, so the area kinds are first turned back to closed
        // objects and lines; objects of other layers need no conversion.
        if (kind == 'd') revertLayerObjects(t, layer->Nr, 2);
        if (kind == 'u') revertLayerObjects(t, layer->Nr, 3);
        setKindStyle(t, layer->Nr, 'b');
        // The former building layer loses its letter but keeps its objects, style and data set.
        // The number is compared so that a repeated command does not clear the letter of its own
        // layer first.
        if (const std::optional<LayerInfo> current = layerOfKind(t, 'b'); current && current->Nr != layer->Nr)
            setLayerKind(t, current->Nr, "");
        setLayerKind(t, layer->Nr, "b");
        return true;
    });
}
