/*
 * Rewrites the wyb marks of a map's segments, texts, objects and points inside a single edit.
 * ApplyDisplayRange opens cursors of its own on CZ, N, O and Points, decides for each row whether
 * it is kept, and posts just the rows whose mark disagrees with that answer. The first three
 * tables go through markRows, while the point table, with its numeric mark, has a loop of its own.
 */
#include "core/edits/displayrange.h"

#include <cmath>

#include "core/edits/editcontext.h"

namespace kavro::edits {

namespace {

using detail::EditContext;
using kavro::db::Table;

double roundedMetre(double v) { return std::round(v); }

// Rounding comes before the comparison, so with MaxX 100 an x of 100.4 counts as inside and 100.5,
// which becomes 101, as outside.
bool insideRange(const DisplayRange& r, double x, double y) {
    x = roundedMetre(x);
    y = roundedMetre(y);
    return x >= r.MinX && x <= r.MaxX && y >= r.MinY && y <= r.MaxY;
}

bool boxMeetsRange(const DisplayRange& r, double minX, double maxX, double minY, double maxY) {
    return roundedMetre(maxX) >= r.MinX && roundedMetre(minX) <= r.MaxX && roundedMetre(maxY) >= r.MinY &&
           roundedMetre(minY) <= r.MaxY;
}

// A null coordinate reads as 0, so the row is judged as if it lay on that axis.
double floatOf(Table& t, int field) {
    kavro::db::Field f = t.field(field);
    return f.isNull() ? 0.0 : f.asFloat();
}

// Walks every row of `t` (a cursor of the edit's own, in its primary order)
// and sets wyb to `outside` (a Boolean mark) or blank.
template <class Keep>
void markRows(Table& t, Keep&& keep) {
    const int wyb = t.fieldIndex("wyb");
    if (wyb < 0) return;
    for (t.first(); t.hasCurrent();) {
        const bool kept = keep();
        const bool marked = !t.field(wyb).isNull();
        // A kept row must be null and any other non-null, so equal flags mean a wrong mark: kept
        // and marked is cleared, neither is set to true.
        if (kept == marked) {
            t.edit();
            if (kept) t.field(wyb).clear();
            else t.field(wyb).setBool(true);
            t.post();
        }
        t.next();
        if (t.eof()) break;
    }
}

}  // namespace

void ApplyDisplayRange(Ttabele& table, bool on, const DisplayRange& range) {
    if (!detail::hasMap(table)) return;
    detail::requireWritable(table);
    EditContext ctx(table);
    {
        Table cz = table.CZ.openAnother();
        cz.setIndex("");
        const int x1 = cz.fieldIndex("x1"), y1 = cz.fieldIndex("y1"), x2 = cz.fieldIndex("x2"), y2 = cz.fieldIndex("y2");
        markRows(cz, [&] {
            // Just the two ends are tested, so a segment that crosses the rectangle with both ends
            // outside is marked.
            return !on || insideRange(range, floatOf(cz, x1), floatOf(cz, y1)) ||
                   insideRange(range, floatOf(cz, x2), floatOf(cz, y2));
        });
    }
    for (Table* source : {&table.N, &table.O}) {
        Table t = source->openAnother();
        t.setIndex("");
        const int minX = t.fieldIndex("Min_x"), maxX = t.fieldIndex("Max_x"), minY = t.fieldIndex("Min_y"),
                  maxY = t.fieldIndex("Max_y");
        markRows(t, [&] {
            return !on || boxMeetsRange(range, floatOf(t, minX), floatOf(t, maxX), floatOf(t, minY), floatOf(t, maxY));
        });
    }
    {
        // The point table's wyb is a number: 0 outside the range.
        Table p = table.Points.openAnother();
        p.setIndex("");
        const int wyb = p.fieldIndex("wyb"), x = p.fieldIndex("x"), y = p.fieldIndex("y");
        if (wyb >= 0 && x >= 0 && y >= 0) {
            for (p.first(); p.hasCurrent();) {
                const bool kept = !on || insideRange(range, floatOf(p, x), floatOf(p, y));
                kavro::db::Field mark = p.field(wyb);
                // Outside the range the mark must be exactly 0: a null or a 5 is rewritten to 0,
                // while a kept point holding 0 is cleared.
                const bool right = kept ? mark.isNull() : (!mark.isNull() && mark.asInteger() == 0);
                if (!right) {
                    p.edit();
                    if (kept) p.field(wyb).clear();
                    else p.field(wyb).setInteger(0);
                    p.post();
                }
                p.next();
                if (p.eof()) break;
            }
        }
    }
    ctx.commit();
}

}  // namespace kavro::edits
