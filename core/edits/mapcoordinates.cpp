/*
 * Rewrites the coordinates of a whole map in place, either by a plane affine formula or through
 * functions the caller supplies. Both entry points check that the tables can be written, open an
 * edit context, go through texts, points, object boxes, vertices and segments, and commit only
 * after the last table. An early return for a cancel therefore skips the commit. The affine path
 * walks on cursors of its own and hands vertices and segments to SQL. The other path walks the
 * shared cursors of the table object, so it has to put their index orders back.
 */
#include "core/edits/mapcoordinates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace kavro::edits {

namespace {

using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;

// Coordinates of 1e19 and more (1e20 in the tables) are absent.
bool present(double v) { return v > -1e19 && v < 1e19; }
// A blank field and the 1e20 marker both count as absent. The null test comes first, so the number
// is read only from a field that holds one.
bool absent(const Field& f) { return f.isNull() || !present(f.asFloat()); }

// Whole rows of a cursor in primary-key order, the progress looked at every
// few hundred rows and at the end.
class Walker {
public:
    // Both arguments are kept as references and must outlive the walker. The row counter belongs
    // to the caller, so it runs on from one table to the next.
    Walker(const std::function<bool(std::int64_t)>& progress, std::int64_t& done) : progress_(progress), done_(done) {}
    // False when cancelled.
    template <class F>
    bool walk(Table& c, F&& f) {
        c.setIndex("");
        c.first();
        // The walk follows the primary key, not a coordinate, so rewriting coordinates in f cannot
        // carry a row forward to be met and transformed a second time.
        while (c.hasCurrent()) {
            f();
            ++done_;
            // The test is on the running total, not on this table's own rows: when the texts ended
            // at 500, the first call for the points comes after 12 rows.
            if (done_ % 512 == 0 && !progress_(done_)) return false;
            c.next();
            // The end is tested right after the step, so a cursor that still reports a current row
            // there cannot have its last row handled twice.
            if (c.eof()) break;
        }
        // This call comes even for an empty table or one shorter than 512 rows, so a cancel is
        // noticed between tables too.
        return progress_(done_);
    }

private:
    const std::function<bool(std::int64_t)>& progress_;
    std::int64_t& done_;
};

struct Box {
    double minX, maxX, minY, maxY;
};
struct PlanePoint {
    double X, Y;
};

}  // namespace

// The angle functions may be empty, in which case stored angles stay as they are; `progress` is
// called without such a test and must be set.
std::optional<MapRewriteCounts> TransformMapPlane(Ttabele& t, const MapPlaneTransformation& a,
                                                  const std::function<bool(std::int64_t walked)>& progress) {
    MapRewriteCounts counts;
    // Without map tables, or with the texts closed, just the points are transformed and the other
    // four counts stay 0.
    const bool map = t.HasMapTables() && t.N.isOpen();
    detail::requireWritable(t, map);
    // Gives the new place of a point as the old one plus a displacement. With CX = 100, A2 = 1.5,
    // SX = 2 and y equal to CY, x = 110 gives dX = 10 and 110 + (2 + 0.5 * 10) = 117. The SQL
    // below repeats this formula, so the two must be changed together.
    auto image = [&](double x, double y) {
        const double dX = x - a.CX, dY = y - a.CY;
        return PlanePoint{x + (a.SX + ((a.A2 - 1) * dX + a.A3 * dY)), y + (a.SY + (a.B2 * dX + (a.B3 - 1) * dY))};
    };
    const double m = a.MeanScale;

    // Separate cursors keep the position and index order of the shared ones out of these walks.
    Table points = t.Points.openAnother();
    Table texts, objects, vertices, segments;
    if (map) {
        texts = t.N.openAnother();
        objects = t.O.openAnother();
        vertices = t.L.openAnother();
        segments = t.CZ.openAnother();
    }
    // Every `return std::nullopt` below leaves before ctx.commit(), which is how a cancelled run
    // ends without its changes.
    detail::EditContext ctx(t);
    std::int64_t done = 0;
    Walker walker(progress, done);

    // Texts: the anchor is transformed, the box moved with it.
    if (map) {
        // The field handles are taken once and follow the cursor, so each call of the lambda reads
        // and writes the row the walker stands on.
        Field x = texts.field("X"), y = texts.field("Y"), kat = texts.field("Kat");
        Field maxX = texts.field("Max_x"), maxY = texts.field("Max_y"), minX = texts.field("Min_x"),
              minY = texts.field("Min_y");
        const bool ok = walker.walk(texts, [&] {
            if (absent(x) || absent(y)) return;
            const double X = x.asFloat(), Y = y.asFloat();
            const PlanePoint p = image(X, Y);
            // The box takes the anchor's displacement and is neither turned nor scaled. An anchor
            // going from X = 10 to 17 takes a Max_x of 14 to 21.
            const double dX = p.X - X, dY = p.Y - Y;
            texts.edit();
            x.setFloat(p.X);
            y.setFloat(p.Y);
            // Each side is tested by itself, so a text with an incomplete box still has its
            // present sides moved.
            for (Field* f : {&maxX, &minX})
                if (!absent(*f)) f->setFloat(f->asFloat() + dX);
            for (Field* f : {&maxY, &minY})
                if (!absent(*f)) f->setFloat(f->asFloat() + dY);
            if (!kat.isNull() && a.TextAngle) kat.setInteger(a.TextAngle(static_cast<std::int32_t>(kat.asInteger())));
            texts.post();
            ++counts.Texts;
        });
        if (!ok) return std::nullopt;
    }

    // Points: those without X or Y are skipped; heights are not touched.
    {
        Field x = points.field("X"), y = points.field("Y");
        // The angle column is optional in the point table; a negative index means there is none,
        // and the angle step is then passed over.
        const int katIndex = points.fieldIndex("kat");
        const bool ok = walker.walk(points, [&] {
            if (absent(x) || absent(y)) return;
            const PlanePoint p = image(x.asFloat(), y.asFloat());
            points.edit();
            x.setFloat(p.X);
            y.setFloat(p.Y);
            if (katIndex >= 0 && a.PointAngle) {
                Field kat = points.field(katIndex);
                if (!kat.isNull()) kat.setFloat(a.PointAngle(kat.asFloat()));
            }
            points.post();
            ++counts.Points;
        });
        if (!ok) return std::nullopt;
    }

    if (map) {
        // Object boxes by the object's letter.
        Field typ = objects.field("Typ"), id = objects.field("Id");
        Field maxX = objects.field("Max_x"), maxY = objects.field("Max_y"), minX = objects.field("Min_x"),
              minY = objects.field("Min_y");
        const bool ok = walker.walk(objects, [&] {
            // The new box is computed from whole corners, so one absent side is enough to leave
            // the object untouched and uncounted.
            if (absent(maxX) || absent(maxY) || absent(minX) || absent(minY)) return;
            const Box b{minX.asFloat(), maxX.asFloat(), minY.asFloat(), maxY.asFloat()};
            const std::string letter = typ.isNull() ? std::string() : typ.asString();
            const char kind = letter.empty() ? '\0' : letter[0];
            Box n{};
            bool setId = false;
            std::int64_t newId = 0;
            if (kind == 'e') {
                const PlanePoint c = image((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2);
                // The radius comes from the geometric mean of the box sides, so a box that is not
                // quite square still gives one radius. An 8 by 2 box with a mean scale of 1.5
                // gives 1.5 * sqrt(16) / 2 = 3. The absolute value keeps the root defined when the
                // sides are stored the wrong way round.
                const double r = m * std::sqrt(std::fabs((b.maxX - b.minX) * (b.maxY - b.minY))) / 2;
                n = {c.X - r, c.X + r, c.Y - r, c.Y + r};
            } else if (kind == 'l') {
                // A box alone does not tell which diagonal the line follows. A nonzero Id means
                // from (min, min) to (max, max), zero or blank means from (min, max) to (max,
                // min).
                const bool rising = !id.isNull() && id.asInteger() != 0;
                const PlanePoint p1 = rising ? image(b.minX, b.minY) : image(b.minX, b.maxY);
                const PlanePoint p2 = rising ? image(b.maxX, b.maxY) : image(b.maxX, b.minY);
                n = {std::min(p1.X, p2.X), std::max(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.Y, p2.Y)};
                // The product is positive when X and Y grow together along the line. A quarter
                // turn about the origin takes the rising line (0, 0)-(4, 2) to (0, 0)-(-2, 4), and
                // the product -8 sets the flag to 0.
                const double turn = (p2.X - p1.X) * (p2.Y - p1.Y);
                // A line that ends up level or upright has a box of no height or width, where both
                // diagonals are the same, so the stored flag can stay.
                if (turn != 0) {
                    setId = true;
                    newId = turn > 0 ? 1 : 0;
                }
            } else {
                // All four corners are needed, because after a turn any of them may become the
                // outermost one on a side.
                const PlanePoint c[4] = {image(b.minX, b.minY), image(b.minX, b.maxY), image(b.maxX, b.minY),
                                         image(b.maxX, b.maxY)};
                n = {c[0].X, c[0].X, c[0].Y, c[0].Y};
                for (const PlanePoint& p : c) {
                    n.minX = std::min(n.minX, p.X);
                    n.maxX = std::max(n.maxX, p.X);
                    n.minY = std::min(n.minY, p.Y);
                    n.maxY = std::max(n.maxY, p.Y);
                }
            }
            objects.edit();
            minX.setFloat(n.minX);
            maxX.setFloat(n.maxX);
            minY.setFloat(n.minY);
            maxY.setFloat(n.maxY);
            if (setId) id.setInteger(newId);
            objects.post();
            ++counts.Objects;
        });
        if (!ok) return std::nullopt;

        // Vertices and segments are plain coordinates: rewritten by SQL in
        // runs of rows, the progress looked at between runs.
        auto bulk = [&](const Table& table, const std::vector<std::pair<const char*, const char*>>& pairs,
                        std::int64_t& count) {
            // The query works on the table's folder and names the table by its file, so the stored
            // path is split in two.
            const std::string file = std::filesystem::path(table.path()).filename().string();
            kavro::db::Query q(std::filesystem::path(table.path()).parent_path().string());
            q.exec("SELECT min(Id), max(Id), count(*) FROM " + kavro::db::quoteTableName(file));
            // On an empty table min(Id) is NULL: there is nothing to update, the count stays 0 and
            // the copy of `done` is not moved.
            if (!q.next() || q.isNull(0)) return true;
            const std::int64_t lo = q.asInteger(0), hi = q.asInteger(1), rows = q.asInteger(2);
            q.close();
            const std::int64_t base = done;
            const auto passes = static_cast<std::int64_t>(pairs.size());
            // One pass for each coordinate pair. Every pass has its own presence condition, so a
            // segment with one absent end still gets the other end transformed.
            for (std::int64_t k = 0; k < passes; ++k) {
                const std::string X(pairs[static_cast<std::size_t>(k)].first), Y(pairs[static_cast<std::size_t>(k)].second);
                // The same limits as present(), written in SQL; the two have to agree for absent
                // values to stay out of the arithmetic.
                const std::string present = X + " IS NOT NULL AND " + Y + " IS NOT NULL AND abs(" + X +
                                            ") < 1e19 AND abs(" + Y + ") < 1e19";
                // In an UPDATE the right-hand sides read the row as it was before the statement,
                // so the expression for Y still sees the old X.
                const std::string sql = "UPDATE " + kavro::db::quoteTableName(file) + " SET " + X + " = " + X +
                                        " + (? + (? * (" + X + " - ?) + ? * (" + Y + " - ?))), " + Y + " = " + Y +
                                        " + (? + (? * (" + X + " - ?) + ? * (" + Y + " - ?))) WHERE Id >= ? AND Id < ? AND " +
                                        present;
                constexpr std::int64_t Run = 50000;
                std::int64_t changed = 0;
                // Runs are half-open ranges of Id, so no row falls into two of them, and gaps in
                // the numbering just make a run smaller. Ids 1 to 120000 take three runs, starting
                // at 1, 50001 and 100001.
                for (std::int64_t from = lo; from <= hi; from += Run) {
                    q.exec(sql, {Value(a.SX), Value(a.A2 - 1), Value(a.CX), Value(a.A3), Value(a.CY), Value(a.SY),
                                 Value(a.B2), Value(a.CX), Value(a.B3 - 1), Value(a.CY), Value(from), Value(from + Run)});
                    changed += q.rowsAffected();
                    const std::int64_t walked = std::min(rows, from + Run - lo);
                    // The passes share the table's row count, so progress does not pass it. With
                    // 120000 rows and two passes, the first run of the second pass reports (120000
                    // + 50000) / 2 = 85000 above the base.
                    done = base + (k * rows + walked) / passes;
                    if (!progress(done)) return false;
                }
                count = std::max(count, changed);  // a segment counts once
            }
            // Sets the exact total whatever the estimates were, so that the next table starts from
            // the right base.
            done = base + rows;
            return true;
        };
        if (!bulk(vertices, {{"x", "y"}}, counts.Vertices)) return std::nullopt;
        if (!bulk(segments, {{"x1", "y1"}, {"x2", "y2"}}, counts.Segments)) return std::nullopt;
    }

    ctx.commit();
    return counts;
}

namespace {

// Letters of the objects whose box is moved.
bool isFigureLetter(char c) {
    // The cast matters: toupper is undefined for a negative char, which a letter outside ASCII may
    // be.
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'A': case 'B': case 'D': case 'E': case 'H': case 'L': case 'O': case 'S': case 'U': case 'W': case 'Z':
            return true;
        default:
            return false;
    }
}

// Walks a table from its first row in the order of `index`, calling f on
// each; false as soon as f does.
template <class F>
bool walkRows(Table& t, const char* index, F f) {
    // This changes the index order of the cursor it is given, and the callers pass shared cursors.
    // That is why ConvertMapCoordinates saves the orders first.
    t.setIndex(index);
    for (t.first(); t.hasCurrent();) {
        if (!f()) return false;
        t.next();
        if (t.eof()) break;
    }
    return true;
}

}  // namespace

// The three functions in `c` are called without a test and must all be set. Step runs once for
// each row walked, whether or not the row was changed.
bool ConvertMapCoordinates(Ttabele& T, const MapCoordinateConversion& c) {
    // All four map tables must be open for the map to be moved; otherwise the conversion covers
    // the points alone.
    const bool map = T.HasMapTables() && T.O.isOpen() && T.L.isOpen() && T.CZ.isOpen() && T.N.isOpen();
    detail::requireWritable(T, map);
    // The map cursors are shared with the map window: their index orders are put back.
    struct SavedIndexes {
        std::vector<std::pair<Table*, std::string>> saved;
        Table& points;
        ~SavedIndexes() {
            // The destructor may run while a database error is being passed up, and a second
            // exception leaving it would end the program, so failures to restore are swallowed.
            try {
                for (auto& [t, name] : saved) t->setIndex(name);
                points.setIndex("moj");
            } catch (const std::exception&) {
            }
        }
    } restore{{}, T.Points};
    // The orders must be read here, before the first walkRows call replaces them.
    if (map)
        for (Table* t : {&T.O, &T.L, &T.CZ, &T.N}) restore.saved.emplace_back(t, t->indexName());

    // Declared after `restore`, so it is destroyed before it: the edit context is closed first and
    // the index orders are put back after that.
    detail::EditContext ctx(T);
    if (map) {
        const bool ok = walkRows(T.N, "Id_n", [&] {
            double x = T.TextFields.X->asFloat(), y = T.TextFields.Y->asFloat();
            // Move changes x and y in place, so the old anchor is kept to work out how far the box
            // has to go.
            const double x0 = x, y0 = y;
            if (present(x) && present(y) && c.Move(x, y)) {
                T.N.edit();
                T.TextFields.X->setFloat(x);
                T.TextFields.Y->setFloat(y);
                for (auto [f, d] : {std::pair{&T.TextFields.Max_x, x - x0}, {&T.TextFields.Min_x, x - x0},
                                    {&T.TextFields.Max_y, y - y0}, {&T.TextFields.Min_y, y - y0}}) {
                    const double v = (*f)->asFloat();
                    if (!(*f)->isNull() && present(v)) (*f)->setFloat(v + d);
                }
                T.N.post();
            }
            return c.Step();
        });
        if (!ok) return false;
    }
    const bool pointsOk = walkRows(T.Points, "Id_p", [&] {
        double x = T.PointFields.X->asFloat(), y = T.PointFields.Y->asFloat();
        // A blank height reaches the caller as the NoValue marker, so MovePoint has one form of
        // missing height to test.
        const double h = T.PointFields.H->isNull() ? kavro::store::NoValue : T.PointFields.H->asFloat();
        std::optional<double> newHeight;
        if (!T.PointFields.X->isNull() && !T.PointFields.Y->isNull() && c.MovePoint(x, y, h, newHeight)) {
            T.Points.edit();
            T.PointFields.X->setFloat(x);
            T.PointFields.Y->setFloat(y);
            // The height is written only when MovePoint both returned true and filled newHeight;
            // otherwise the stored one remains, blank or not.
            if (newHeight) T.PointFields.H->setFloat(*newHeight);
            T.Points.post();
        }
        return c.Step();
    });
    if (!pointsOk) return false;
    if (map) {
        // The presence tests stand before the call, so Move never receives an absent coordinate
        // and such a pair simply reports that it was not moved.
        const auto move = [&](double& x, double& y) { return present(x) && present(y) && c.Move(x, y); };
        bool ok = walkRows(T.O, "Id_o", [&] {
            const std::string typ = T.ObjectFields.Typ->asString();
            if (!typ.empty() && isFigureLetter(typ[0])) {
                double x1 = T.ObjectFields.Min_x->asFloat(), y1 = T.ObjectFields.Min_y->asFloat();
                double x2 = T.ObjectFields.Max_x->asFloat(), y2 = T.ObjectFields.Max_y->asFloat();
                // The two corners are converted independently and neither result stops the other,
                // so a box with one usable corner has that corner written.
                const bool low = move(x1, y1), high = move(x2, y2);
                if (low && high && typ == "e") {
                    // A circle keeps a square extent about its centre.
                    const double dx = x2 - x1, dy = y2 - y1;
                    // The new side is the mean of the converted width and height. For dx = 10 and
                    // dy = 6, s is 16, hx = 5 - 4 = 1 and hy = 3 - 4 = -1: the width shrinks to 8,
                    // the height grows to 8, and the centre stays.
                    const double s = (dx > 0 ? dx : 0) + (dy > 0 ? dy : 0);
                    const double hx = dx / 2 - s / 4, hy = dy / 2 - s / 4;
                    x2 -= hx;
                    y2 -= hy;
                    x1 += hx;
                    y1 += hy;
                }
                if (low || high) {
                    T.O.edit();
                    if (low) {
                        T.ObjectFields.Min_x->setFloat(x1);
                        T.ObjectFields.Min_y->setFloat(y1);
                    }
                    if (high) {
                        T.ObjectFields.Max_x->setFloat(x2);
                        T.ObjectFields.Max_y->setFloat(y2);
                    }
                    T.O.post();
                }
            }
            return c.Step();
        });
        if (!ok) return false;
        ok = walkRows(T.L, "Id", [&] {
            double x = T.VertexFields.X->asFloat(), y = T.VertexFields.Y->asFloat();
            if (!T.VertexFields.X->isNull() && !T.VertexFields.Y->isNull() && move(x, y)) {
                T.L.edit();
                T.VertexFields.X->setFloat(x);
                T.VertexFields.Y->setFloat(y);
                T.L.post();
            }
            return c.Step();
        });
        if (!ok) return false;
        ok = walkRows(T.CZ, "Id", [&] {
            double x1 = T.SegmentFields.x1->asFloat(), y1 = T.SegmentFields.y1->asFloat();
            double x2 = T.SegmentFields.x2->asFloat(), y2 = T.SegmentFields.y2->asFloat();
            // The ends are handled apart, and the null tests come before the move, so a blank end
            // is left blank while the other one moves.
            const bool first = !T.SegmentFields.x1->isNull() && !T.SegmentFields.y1->isNull() && move(x1, y1);
            const bool second = !T.SegmentFields.x2->isNull() && !T.SegmentFields.y2->isNull() && move(x2, y2);
            if (first || second) {
                T.CZ.edit();
                if (first) {
                    T.SegmentFields.x1->setFloat(x1);
                    T.SegmentFields.y1->setFloat(y1);
                }
                if (second) {
                    T.SegmentFields.x2->setFloat(x2);
                    T.SegmentFields.y2->setFloat(y2);
                }
                T.CZ.post();
            }
            return c.Step();
        });
        if (!ok) return false;
    }
    // Reached only when every walk ran to its end, so all tables are committed together or none
    // is.
    ctx.commit();
    return true;
}

}  // namespace kavro::edits
