/*
 * Groundwork that map edits share: checks that refuse before anything is written, one transaction
 * over the point and map files, second cursors opened on demand, and lookups of layers, data sets
 * and the objects that own vertex or link rows. An EditContext takes its files in the constructor
 * or, under Scopes::OnWrite, at the first writing() call, and a data set joins the same scope when
 * dataSet() opens it. The changes last only if commit() is reached, because the destructor rolls
 * back. Layer and data set lookups are cached for the life of the context.
 */
#include "core/edits/editcontext.h"

#include <algorithm>
#include <cstring>

#include "core/store/tablefiles.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::edits::detail {

using kavro::db::DbError;
using kavro::db::OpenMode;

// A closed table passes, since the refusal is for one that is both open and read-only. Without map
// files, or with withMap false, the point table alone is checked.
void requireWritable(Ttabele& t, bool withMap) {
    std::vector<const Table*> tables{&t.Points};
    if (withMap && hasMap(t))
        for (const Table* m : {&t.O, &t.L, &t.DP, &t.CZ, &t.N, &t.Owik}) tables.push_back(m);
    for (const Table* m : tables)
        if (m->isOpen() && m->isReadOnly())
            throw DbError(DbError::Kind::ReadOnly, "Tabela " + t.TableName() +
                                                       " jest otwarta tylko do odczytu. Mapa nie została zmieniona.",
                          m->path());
}

void setIndexNamed(Table& t, std::string_view name) {
    const std::string own = kavro::store::IndexNamed(t, name);
    if (own.empty())
        throw DbError(DbError::Kind::NotFound, "Brak indeksu " + std::string(name) + " w tabeli " + t.path());
    // A range left on the cursor forces setIndex() even when the index is already the right one,
    // so later searches start without it.
    if (t.indexName() != own || t.hasRange()) t.setIndex(own);
}

void requireDrawingLayer(Ttabele& t, std::int32_t layer) {
    if (!hasMap(t))
        throw DbError(DbError::Kind::NotFound, "Tabela " + t.TableName() + " nie ma mapy. Rysunek nie został zapisany.");
    requireWritable(t);
    // The layer is looked up through a cursor of its own, which leaves the index and row of t.Opis
    // alone.
    Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!opis.findKey({Value(layer)}))
        throw DbError(DbError::Kind::NotFound,
                      "Warstwa " + std::to_string(layer) + " nie istnieje. Rysunek nie został zapisany.");
}

PointIdsByNumber::PointIdsByNumber(Ttabele& t) : byNumber_(t.Points.openAnother(kavro::db::OpenMode::ReadOnly)) {
    byNumber_.setIndex("numer");
}

std::int32_t PointIdsByNumber::operator()(const std::string& number) {
    // The empty number is turned away before the search, so a point stored with a blank number is
    // not returned for it.
    if (number.empty() || !byNumber_.findKey({Value(number)})) return -1;
    return static_cast<std::int32_t>(byNumber_.field("id_p").asInteger());
}

// strchr() also matches the terminating zero of its string, so without the first test typ 0 would
// count as a letter.
bool isChainLetter(char typ) { return typ != 0 && std::strchr("zohbaSsw", typ) != nullptr; }
bool isRingLetter(char typ) { return typ == 'd' || typ == 'u'; }
bool isObjectLetter(char typ) { return typ != 0 && std::strchr("zohbaSswelud", typ) != nullptr; }

char letterOf(const std::string& typ) { return typ.empty() ? 0 : typ[0]; }

// Leaves the cursor on the row found. An index that starts with id_o gives a key search; without
// one the rows are read from the first until the id turns up, so each call may cost a full pass.
bool DataSet::find(std::int32_t id) {
    if (idField < 0) return false;
    if (keyed) {
        if (table.indexName() != idIndex || table.hasRange()) table.setIndex(idIndex);
        return table.findKey({Value(id)});
    }
    for (table.first(); table.hasCurrent();) {
        const kavro::db::Field f = table.field(idField);
        // A null id_o matches no id, not even 0.
        if (!f.isNull() && f.asInteger() == id) return true;
        table.next();
        if (table.eof()) break;
    }
    return false;
}

BorrowedCursor::BorrowedCursor(Table& t) : t_(t) {
    if (!t.isOpen() || t.hasRange() || t.state() != Table::State::Browse) return;
    usable_ = true;
    index_ = t.indexName();
    // 0 stands for no current row; the destructor then restores the index but no position.
    row_ = t.hasCurrent() ? t.rowId() : 0;
}

BorrowedCursor::~BorrowedCursor() {
    if (!usable_ || !t_.isOpen()) return;
    // An exception leaving a destructor would end the program, so a failed restore is dropped. The
    // order matters: a pending change is cancelled first, then the index is put back, and the row
    // is sought last because changing the index may move the cursor.
    try {
        if (t_.state() != Table::State::Browse) t_.cancel();
        if (t_.indexName() != index_ || t_.hasRange()) t_.setIndex(index_);
        if (row_ != 0 && (!t_.hasCurrent() || t_.rowId() != row_)) t_.findRowId(row_);
    } catch (...) {
    }
}

EditContext::EditContext(Ttabele& table, Scopes scopes) : t(table), scope_(table.Points) {
    if (scopes == Scopes::OnWrite) {
        // No file is taken yet. In the other two modes the flag stays false, which makes writing()
        // do nothing.
        onWrite_ = true;
        return;
    }
    if (scopes == Scopes::PointsOnly) {
        scope_.add(t.Points);
        return;
    }
    openScope();
}

EditContext::~EditContext() { scope_.rollback(); }

void EditContext::openScope() {
    if (hasMap(t))
        scope_.add({&t.Points, &t.O, &t.L, &t.DP, &t.CZ, &t.N, &t.Owik});
    else
        scope_.add(t.Points);
}

void EditContext::writing(Table& table) {
    // Once the file is covered this returns at once, so an edit may call it before each write.
    if (!onWrite_ || scope_.covers(table)) return;
    // The point and map files come in together: whatever the edit writes
    // next is in the transaction already.
    openScope();
    scope_.add(table);
}

void EditContext::commit() { scope_.commit(); }

namespace {

// Opens `cursor` beside `of` on first use and puts the wanted order back on each call, clearing
// any range an earlier user left. An empty index name means the primary order. No particular row
// is promised, so callers search before they read.
Table& lazy(Table& cursor, const Table& of, std::string_view index) {
    if (!cursor.isOpen()) {
        cursor = of.openAnother();
        if (!index.empty()) setIndexNamed(cursor, index);
    } else if (!index.empty()) {
        setIndexNamed(cursor, index);
    } else if (!cursor.indexName().empty() || cursor.hasRange()) {
        cursor.setIndex("");
    }
    return cursor;
}

}  // namespace

// Each getter hands out the same cursor every time: a second search through it moves the row that
// an earlier reference was reading.
Table& EditContext::points() { return lazy(points_, t.Points, ""); }
Table& EditContext::verticesByPoint() { return lazy(verticesByPoint_, t.L, "Id_p_l"); }
Table& EditContext::segmentsByP1() { return lazy(segmentsByP1_, t.CZ, "idp"); }
Table& EditContext::segmentsByP2() { return lazy(segmentsByP2_, t.CZ, "idp2"); }
Table& EditContext::linksBySegment() { return lazy(linksBySegment_, t.DP, "i"); }
Table& EditContext::textsByOwner() { return lazy(textsByOwner_, t.N, "id_o"); }
Table& EditContext::objectsById() { return lazy(objectsById_, t.O, "idi"); }

std::optional<Owner> EditContext::chainOwner(std::int32_t rowId) { return ownerOf(rowId, false); }
std::optional<Owner> EditContext::ringOwner(std::int32_t rowId) { return ownerOf(rowId, true); }

// Example for a vertex row 16 with o rows 10 'z', 14 'd' and 20 'z': the search for 17 lands on
// 20, one step back gives 14, whose letter is a ring's, and the next gives 10. Rows 10 to 15 of l
// must then all exist with a Next that neither is 0 nor leads back to 10, and row 16 must follow;
// otherwise there is no owner.
std::optional<Owner> EditContext::ownerOf(std::int32_t rowId, bool ring) {
    if (rowId <= 0) return std::nullopt;
    // The last o row (in Id order) whose Id is not above the row's, stepping
    // back to the nearest of the wanted letters.
    Table& o = objectsById();
    // Widened before 1 is added, so the largest 32-bit id does not overflow.
    if (o.findNearest({Value(static_cast<std::int64_t>(rowId) + 1)})) o.prior();
    Owner owner;
    for (;;) {
        if (!o.hasCurrent()) return std::nullopt;
        const std::int32_t id = IntegerOr(o.field("Id"));
        if (id > rowId) return std::nullopt;  // the first row is above it
        if (id <= 0) return std::nullopt;
        const char typ = letterOf(o.field("Typ").asString());
        if (ring ? isRingLetter(typ) : isChainLetter(typ)) {
            owner = {static_cast<std::int32_t>(o.rowId()), typ, id, IntegerOr(o.field("Warstwa"))};
            break;
        }
        o.prior();
        if (o.bof()) return std::nullopt;
    }
    // The first row of a chain needs no walk; whether that row exists in l or dp is not checked
    // here.
    if (owner.id == rowId) return owner;
    // Its chain must run without a gap and without ending from its first row
    // to this one (a closed chain ends where Next is its first row).
    Table& rows = ring ? lazy(linkRows_, t.DP, "") : lazy(vertexRows_, t.L, "");
    if (!rows.findKey({Value(owner.id)})) return std::nullopt;
    const kavro::db::Field next = rows.field("Next");
    for (std::int64_t k = owner.id; k < rowId; ++k) {
        if (!rows.hasCurrent() || rows.rowId() != k) return std::nullopt;
        const std::int64_t nx = next.isNull() ? 0 : next.asInteger();
        // A null or zero Next ends either kind of chain. A Next back to the first row ends an l
        // chain only; in a ring the walk goes on.
        if (nx == 0 || (!ring && nx == owner.id)) return std::nullopt;
        rows.next();
        if (rows.eof()) return std::nullopt;
    }
    if (rows.rowId() != rowId) return std::nullopt;
    return owner;
}

// A layer that is missing is cached too, with exists false, and a later change to opis is not seen
// by this context. The reference stays valid while other layers are added, as std::map does not
// move its entries.
const LayerInfo& EditContext::layer(std::int32_t nr) {
    auto it = layers_.find(nr);
    if (it != layers_.end()) return it->second;
    LayerInfo info;
    const auto read = [&](Table& opis) {
        if (!opis.findKey({Value(nr)})) return;
        info.exists = true;
        info.zbior = opis.field("Zbior").asBool();
        info.typZ = opis.field("Typ_z").asBool();
        info.name = opis.field("Nazwa").asString();
        info.typW = opis.field("Typ_w").asString();
        info.nN = opis.field("N_n").asString();
    };
    {
        // The table's own opis cursor where it can be lent, else one of ours.
        BorrowedCursor lent(t.Opis);
        if (lent.usable()) {
            // The search by Nr needs the primary order; the loan puts the former index back when
            // the block ends.
            if (!t.Opis.indexName().empty()) t.Opis.setIndex("");
            read(t.Opis);
        } else {
            if (!opis_.isOpen()) opis_ = t.Opis.openAnother(OpenMode::ReadOnly);
            read(opis_);
        }
    }
    return layers_.emplace(nr, std::move(info)).first->second;
}

// A missing file is remembered as null. When the read-only refusal throws, nothing is remembered,
// so the next call tries again.
DataSet* EditContext::dataSet(std::int32_t nr) {
    auto it = dataSets_.find(nr);
    if (it != dataSets_.end()) return it->second.get();
    std::unique_ptr<DataSet> ds;
    const std::string path = kavro::store::TableFilePath(t.MapFolder(), std::to_string(nr));
    if (kavro::db::tableExists(path)) {
        ds = std::make_unique<DataSet>();
        ds->table = Table::open(path);
        if (ds->table.isReadOnly())
            throw DbError(DbError::Kind::ReadOnly,
                          "Zbiór danych warstwy " + std::to_string(nr) + " jest otwarty tylko do odczytu.", path);
        ds->idField = ds->table.fieldIndex("id_o");
        // A primary index that starts with id_o wins even if a secondary one was met earlier, and
        // is noted as an empty name. Otherwise the first secondary index that starts with id_o is
        // kept.
        for (const kavro::db::IndexDef& d : ds->table.indexes()) {
            if (d.fields.empty() || !kavro::text::equalsNoCase(d.fields[0], "id_o")) continue;
            if (d.primary) {
                ds->keyed = true;
                ds->idIndex.clear();
                break;
            }
            if (!ds->keyed) {
                ds->keyed = true;
                ds->idIndex = d.name;
            }
        }
        scope_.add(ds->table);
    }
    // The DataSet lives on the heap, so this pointer stays good after the move into the map, until
    // the context ends.
    DataSet* raw = ds.get();
    dataSets_.emplace(nr, std::move(ds));
    return raw;
}

}  // namespace kavro::edits::detail
