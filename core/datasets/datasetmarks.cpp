/*
 * Reads the rows of a set into memory, sorts them into rows to mark and rows to unmark, and hands
 * the groups to the edit functions, which do the writing. A row id addresses a row of the set and
 * Id_o the object behind it; the code allows for several rows with one Id_o. Each function that
 * writes marks closes its own table of the set before the write begins. The marks reach o only
 * when o is open with an ozn field and the layer has an object set. The mark writers run under
 * guarded, which turns a DbError into a message and false.
 */
#include "core/datasets/datasetmarks.h"

#include <algorithm>
#include <unordered_set>

#include "core/datasets/datasetselection.h"
#include "core/datasets/datasetsupport.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/datasetedits.h"
#include "core/edits/elementstyles.h"
#include "core/edits/importedits.h"
#include "core/edits/pointedits.h"
#include "core/store/Ttabele.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/text/codepage.h"

namespace kavro::datasets {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

namespace {

struct SetRow {
    std::int64_t RowId = 0;
    std::int32_t Id = 0;
    bool Mark = false;
};

// The rows of a set in row-id order.
std::vector<SetRow> readRows(Table& set) {
    const int id = set.fieldIndex("id_o"), ozn = set.fieldIndex("ozn");
    if (id < 0) throw DbError(DbError::Kind::NotFound, "Brak pola Id_o w zbiorze danych " + set.path());
    // ozn goes last and only when the set has it, so v[1] exists just when ozn >= 0; the callback
    // tests that before it reads v[1].
    std::vector<int> fields{id};
    if (ozn >= 0) fields.push_back(ozn);
    std::vector<SetRow> rows;
    set.readFields(fields, [&](std::int64_t rowId, const std::vector<Value>& v) {
        // A row with a null Id_o is left out here, so nothing built on this list counts, marks or
        // deletes it.
        if (v[0].isNull()) return;
        rows.push_back({rowId, static_cast<std::int32_t>(v[0].asInteger()), ozn >= 0 && v[1].asBool()});
    });
    return rows;
}

// The o cursor to write marks through; closed when o has no ozn.
bool objectMarks(Ttabele& t) { return t.IsOpen() && t.HasMapTables() && t.O.isOpen() && t.O.hasField("ozn"); }

// The marks of `rows` set to `mark` in the set and, with `objects`, in o.
kavro::edits::DataSetMarks marksOf(const std::vector<SetRow>& rows, bool mark, bool objects) {
    // The set is addressed by row id and o by Id_o. With objects false the Objects list stays
    // empty, so the group names rows of the set alone.
    kavro::edits::DataSetMarks g;
    g.Mark = mark;
    for (const SetRow& r : rows) {
        g.Rows.push_back(r.RowId);
        if (objects) g.Objects.push_back(r.Id);
    }
    return g;
}

// Catches DbError alone; any other exception goes on to the caller. An early return inside fn
// counts as success, so the result says that nothing threw, not that something was written.
template <typename Fn>
bool guarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
}

// False as well for a layer that does not exist or has no set, so callers need no test of their
// own before they touch objects.
bool isObjectSet(Ttabele& t, std::int32_t nr) {
    DataSetLayer l;
    return ReadDataSetLayer(t, nr, l) && l.HasSet && !l.PointSet;
}

}  // namespace

bool ReadDataSetLayer(Ttabele& table, std::int32_t nr, DataSetLayer& out) {
    if (!table.IsOpen() || !table.HasMapTables()) return false;
    // Searches through a table of its own, so the lookup does not move the shared Opis that other
    // code may be standing on.
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    // out is filled only after the key is found; on false it still holds what the caller put in.
    if (!opis.findKey({Value(nr)})) return false;
    out.Nr = nr;
    out.Name = opis.field("Nazwa").asString();
    out.HasSet = opis.field("Zbior").asBool();
    out.PointSet = opis.field("Typ_z").asBool();
    out.Kind = opis.field("Typ_w").asString();
    out.NameField = opis.field("N_n").asString();
    out.AreaField = opis.field("N_p").asString();
    return true;
}

// Marked rows with the Id_o values 5, 5 and 8 count as 2. An engine error gives 0 without a
// message, so 0 alone does not prove that the set could be read.
std::int64_t CountMarks(Ttabele& table, std::int32_t nr) {
    try {
        Table set = OpenSetTable(table, nr);
        if (!set.hasField("ozn")) return 0;
        std::unordered_set<std::int32_t> ids;
        for (const SetRow& r : readRows(set))
            if (r.Mark) ids.insert(r.Id);
        return static_cast<std::int64_t>(ids.size());
    } catch (const DbError&) {
        return 0;
    }
}

bool EnsureMarkField(Ttabele& table, std::int32_t nr) {
    try {
        {
            // Opened in its own block so that this table is gone before the ALTER TABLE below.
            Table set = OpenSetTable(table, nr);
            if (set.hasField("ozn")) return true;
        }
    } catch (const DbError& e) {
        ReportError(e.message());
        return false;
    }
    // A logical field, which AddDataSetField does not offer.
    return guarded([&] {
        const std::string path = DataSetPath(table, nr);
        // Spare may hold this very file open. It is closed for the change of structure and opened
        // again on both ways out. Only the path is passed on, so an index or a position it had
        // before must be set again by its user.
        const bool wasOpen = table.Spare.isOpen() && table.Spare.path() == path;
        if (wasOpen) table.Spare.close();
        try {
            kavro::db::Query q(table.MapFolder());
            q.exec("ALTER TABLE " + kavro::db::quoteTableName(std::to_string(nr) + ".db") + " ADD Ozn BOOLEAN");
        } catch (...) {
            // Reopened before the rethrow, so Spare is back when guarded shows the message. If the
            // reopening throws too, its error takes the place of the first.
            if (wasOpen) table.Spare = Table::open(path);
            throw;
        }
        if (wasOpen) table.Spare = Table::open(path);
    });
}

bool SetRowMark(Ttabele& table, std::int32_t nr, std::int32_t idO, bool mark, bool toObject) {
    return guarded([&] {
        Table set = OpenSetTable(table, nr);
        std::vector<SetRow> rows;
        // Takes every row with this Id_o, not just the first, so duplicates get the same mark.
        // When no row matches, both lists stay empty and the call still returns true unless
        // something throws.
        for (const SetRow& r : readRows(set))
            if (r.Id == idO) rows.push_back(r);
        const bool objects = toObject && objectMarks(table) && isObjectSet(table, nr);
        // rows holds copies, so the table can be closed here, and must be if the write is not to
        // meet a table this function still holds.
        set.close();
        const kavro::edits::DataSetMarks g[] = {marksOf(rows, mark, objects)};
        kavro::edits::SetDataSetMarks(table, nr, g);
    });
}

bool SetAllMarks(Ttabele& table, std::int32_t nr, bool mark) {
    return guarded([&] {
        Table set = OpenSetTable(table, nr);
        const std::vector<SetRow> rows = readRows(set);
        const bool objects = objectMarks(table) && isObjectSet(table, nr);
        set.close();
        const kavro::edits::DataSetMarks g[] = {marksOf(rows, mark, objects)};
        kavro::edits::SetDataSetMarks(table, nr, g);
    });
}

bool InvertMarks(Ttabele& table, std::int32_t nr) {
    return guarded([&] {
        Table set = OpenSetTable(table, nr);
        std::vector<SetRow> on, off;
        // A marked row goes to off and an unmarked one to on: with 5 marked and 6 not, off holds 5
        // and on holds 6. Both lists are complete before the write, so no row is read again after
        // its flip.
        for (const SetRow& r : readRows(set)) (r.Mark ? off : on).push_back(r);
        const bool objects = objectMarks(table) && isObjectSet(table, nr);
        set.close();
        const kavro::edits::DataSetMarks g[] = {marksOf(on, true, objects), marksOf(off, false, objects)};
        kavro::edits::SetDataSetMarks(table, nr, g);
    });
}

bool CopyMarksToObjects(Ttabele& table, std::int32_t nr) {
    return guarded([&] {
        // Having no place to copy to is no error: guarded returns true though nothing was written.
        if (!objectMarks(table) || !isObjectSet(table, nr)) return;
        Table set = OpenSetTable(table, nr);
        // Only Objects is filled, so the groups name no rows of the set itself. g[0] takes the
        // objects of marked rows, g[1] the others, relying on the default Mark of a new group.
        kavro::edits::DataSetMarks g[2];
        g[0].Mark = true;
        for (const SetRow& r : readRows(set)) g[r.Mark ? 0 : 1].Objects.push_back(r.Id);
        set.close();
        kavro::edits::SetDataSetMarks(table, nr, g);
    });
}

bool ApplySelectionMarks(Ttabele& table, std::int32_t nr, const std::vector<std::int32_t>& ids) {
    return guarded([&] {
        Table set = OpenSetTable(table, nr);
        // The selection replaces the old marks: rows 1, 2 and 3 with ids 2 and 9 put 2 in on and 1
        // and 3 in off, while 9 has no row and is ignored. An empty ids unmarks the whole set.
        // Rows that share an Id_o land in the same group, so no object is given two marks.
        const std::unordered_set<std::int32_t> chosen(ids.begin(), ids.end());
        std::vector<SetRow> on, off;
        for (const SetRow& r : readRows(set)) (chosen.count(r.Id) ? on : off).push_back(r);
        const bool objects = objectMarks(table) && isObjectSet(table, nr);
        set.close();
        const kavro::edits::DataSetMarks g[] = {marksOf(off, false, objects), marksOf(on, true, objects)};
        kavro::edits::SetDataSetMarks(table, nr, g);
    });
}

bool HasObjectCommands(Ttabele& table, std::int32_t nr) { return isObjectSet(table, nr); }

bool ObjectExists(Ttabele& table, std::int32_t idO) {
    if (!table.IsOpen() || !table.HasMapTables()) return false;
    Table o = table.O.openAnother(OpenMode::ReadOnly);
    o.setIndex("");
    return o.findKey({Value(idO)});
}

bool DeleteRowObject(Ttabele& table, std::int32_t nr, std::int32_t idO) {
    // Tested before the delete, so a row without its object gives a quiet false instead of an
    // engine message.
    if (!isObjectSet(table, nr) || !ObjectExists(table, idO)) return false;
    return guarded([&] { kavro::edits::DeleteObject(table, idO, true, true); });
}

std::vector<std::int32_t> DeleteMarkedObjects(Ttabele& table, std::int32_t nr) {
    std::vector<std::int32_t> deleted;
    if (!isObjectSet(table, nr)) return deleted;
    guarded([&] {
        Table set = OpenSetTable(table, nr);
        std::vector<SetRow> marked;
        for (const SetRow& r : readRows(set))
            if (r.Mark) marked.push_back(r);
        // readRows delivers ascending row ids, so reversing the list puts the last row first.
        std::reverse(marked.begin(), marked.end());
        set.close();
        std::vector<std::int32_t> ids;
        for (const SetRow& r : marked) ids.push_back(r.Id);
        kavro::edits::DeleteDataSetObjects(table, nr, ids);
        // Filled only once the delete has come back without throwing, so a failure returns an
        // empty list. An Id_o with two marked rows appears twice.
        for (const SetRow& r : marked) deleted.push_back(r.Id);
    });
    return deleted;
}

int MarkElementPoints(Ttabele& table, std::int32_t nr, std::int32_t id) {
    DataSetLayer l;
    if (!ReadDataSetLayer(table, nr, l) || !l.HasSet) return 0;
    std::vector<std::int32_t> points;
    bool ok = guarded([&] {
        if (l.PointSet) {
            points.push_back(id);
        } else {
            Table o = table.O.openAnother(OpenMode::ReadOnly);
            o.setIndex("");
            if (!o.findKey({Value(id)})) return;
            const std::string typ = o.field("Typ").asString();
            // LoadObject delivers its result in table.Vertices and table.VertexCount, which the
            // loop below reads at once. A missing object, an empty Typ or a failed load leaves
            // points empty, and the result is 0 without a message.
            if (typ.empty() || !table.LoadObject(id, static_cast<std::int32_t>(o.field("Id").asInteger()), typ[0])) return;
            std::unordered_set<std::int32_t> seen;
            for (int i = 0; i < table.VertexCount; ++i) {
                // Point ids of 0 or less are skipped and repeated ones counted once: 7, 8, 0, 7
                // give the points 7 and 8, result 2.
                const std::int32_t p = table.Vertices[static_cast<std::size_t>(i)].PointId;
                if (p > 0 && seen.insert(p).second) points.push_back(p);
            }
        }
        if (!points.empty()) kavro::edits::MarkPoints(table, points);
    });
    return ok ? static_cast<int>(points.size()) : 0;
}

bool SetRowValue(Ttabele& table, std::int32_t nr, std::int32_t idO, const std::string& field, const std::string& text,
                 std::string& error) {
    try {
        // Not run through guarded, because the message belongs in error for the caller to show,
        // not in ReportError.
        return kavro::edits::SetDataSetValue(table, nr, idO, field, text);
    } catch (const DbError& e) {
        error = e.message();
        return false;
    }
}

std::string DuplicateParcelNumber(Ttabele& table, std::int32_t nr, std::int32_t idO) {
    try {
        const std::string folder = table.MapFolder();
        Table set = OpenSetTable(table, nr);
        const int f = set.fieldIndex("numer_dzialki");
        if (f < 0) return {};
        set.setIndex("");
        if (!set.findKey({Value(idO)})) return {};
        // Read back from the stored row, so a newly typed number must be written before this check
        // can see it.
        const std::string number = set.field(f).asString();
        if (number.empty()) return {};
        const std::string name = set.fields()[static_cast<std::size_t>(f)].name;
        kavro::db::Query q(folder);
        // The name comes from the field definition and is quoted, while the values are bound as
        // parameters, so a quote in a parcel number needs no escaping. Leaving out the row's own
        // Id_o keeps it from matching itself.
        q.exec("SELECT COUNT(*) FROM " + kavro::db::quoteTableName(std::to_string(nr) + ".db") + " WHERE " +
                   kavro::db::quoteIdentifier(name) + " = ? AND " + kavro::db::quoteIdentifier("Id_o") + " <> ?",
               {Value(number), Value(idO)});
        if (q.next() && q.asInteger(0) > 0) return "Działka o numerze " + number + " jest już w zbiorze danych.";
    } catch (const DbError&) {
    }
    return {};
}

std::string EnsureSortIndex(Ttabele& table, std::int32_t nr, const std::string& field) {
    try {
        const std::string path = DataSetPath(table, nr);
        {
            Table set = Table::open(path, OpenMode::ReadOnly);
            // An index on several fields serves too if this one comes first, so no second index is
            // made for it.
            for (const kavro::db::IndexDef& ix : set.indexes())
                if (!ix.fields.empty() && kavro::text::equalsNoCase(ix.fields[0], field)) return ix.name;
            if (!set.hasField(field)) return {};
        }
        const bool wasOpen = table.Spare.isOpen() && table.Spare.path() == path;
        if (wasOpen) table.Spare.close();
        std::string name;
        try {
            Table set = Table::open(path);
            // hasField above has ruled out a missing field, so the position is valid. The index is
            // named in the set's own spelling: asking for nazwa where the field is Nazwa gives the
            // name Nazwa.
            const std::string fieldName = set.fields()[static_cast<std::size_t>(set.fieldIndex(field))].name;
            set.addIndex(kavro::db::secondaryIndex(fieldName, fieldName, true));
            name = fieldName;
        } catch (...) {
            // Spare is restored before the error goes on to the outer handler, which reports it
            // and returns an empty name.
            if (wasOpen) table.Spare = Table::open(path);
            throw;
        }
        if (wasOpen) table.Spare = Table::open(path);
        return name;
    } catch (const DbError& e) {
        ReportError(e.message());
        return {};
    }
}

}  // namespace kavro::datasets
