/*
 * Gathers the marked rows of a point table into plain records that no longer depend on the table.
 * The chosen walk sets the index and the starting row; one shared scan then runs forward to the
 * end, filters the rows and converts those that pass. All of this moves the table's own cursor, so
 * a caller loses its position and index: the table ends on "moj" at its first row, even when
 * nothing was found.
 */
#include "devices/coordinates/walks.h"

#include "core/codes/codelookups.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"
#include "platform/db/value.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

using kavro::store::IndexNamed;

constexpr std::int32_t kHelperPoint = 2147483647;

bool marked(kavro::db::Table& t) {
    const kavro::db::Field ozn = t["Ozn"];
    return !ozn.isNull() && ozn.asBool();
}

bool helper(kavro::db::Table& t) {
    const kavro::db::Field pomoc = t["pomoc"];
    return !pomoc.isNull() && pomoc.asInteger() == kHelperPoint;
}

// An empty field becomes NoValue, so a missing height stays distinct from a real 0.0.
double value(kavro::db::Table& t, const char* name) {
    const kavro::db::Field f = t.field(name);
    return f.isNull() ? kavro::store::NoValue : f.asFloat();
}

PreparedPoint prepared(Ttabele& table) {
    kavro::db::Table& t = table.Points;
    PreparedPoint p;
    p.Id = static_cast<std::int32_t>(t["Id_p"].asInteger());
    p.Number = kavro::text::leftChars(t["Numer"].asString(), PointRecord::NumberLength);
    const kavro::db::Field kod = t["Kod"];
    // With a null "Kod" both code strings stay empty and no dictionary lookup is made.
    if (!kod.isNull()) {
        const auto id = static_cast<std::int32_t>(kod.asInteger());
        p.Code = kavro::text::leftChars(table.GetCodeText(id), PointRecord::CodeLength);
        p.NumericCode = GetCodeText(table.Options.Codes, id, false);
    }
    p.X = value(t, "x");
    p.Y = value(t, "y");
    p.H = value(t, "h");
    return p;
}

// From the current row to the end of the order.
void collect(Ttabele& table, std::vector<PreparedPoint>& out) {
    kavro::db::Table& t = table.Points;
    for (; t.hasCurrent() && !t.eof(); t.next())
        if (marked(t) && !helper(t)) out.push_back(prepared(table));
}

// Moves to the first marked row of the current order; false when there is none.
bool locateMarked(kavro::db::Table& t) {
    for (t.first(); t.hasCurrent() && !t.eof(); t.next())
        if (marked(t)) return true;
    return false;
}

}  // namespace

std::vector<PreparedPoint> MarkedPoints(Ttabele& table, Walk walk) {
    kavro::db::Table& t = table.Points;
    std::vector<PreparedPoint> out;
    switch (walk) {
    case Walk::Exact:
    case Walk::Nearest: {
        t.setIndex(IndexNamed(t, "oznn"));
        const kavro::db::Key key{kavro::db::Value(true)};
        // A nearest match may land on an unmarked row; that is harmless to the result, because
        // collect() tests the mark of each row again.
        const bool found = walk == Walk::Exact ? t.findKey(key) : t.findNearest(key);
        if (found) collect(table, out);
        break;
    }
    case Walk::Numbered:
        t.setIndex(IndexNamed(t, "moj"));
        t.first();
        collect(table, out);
        break;
    case Walk::Current:
        t.first();
        collect(table, out);
        break;
    case Walk::Located:
        // The starting row may be a helper point, since locateMarked() tests only the mark;
        // collect() then skips it.
        if (locateMarked(t)) collect(table, out);
        break;
    }
    t.setIndex(IndexNamed(t, "moj"));
    t.first();
    return out;
}

}  // namespace kavro::coordinates
