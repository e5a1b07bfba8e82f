#include "compute/transform/maptransform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "compute/transform/report.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::transform {

namespace {

using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;

constexpr const char* CrLf = "\r\n";

std::string fixed5(double v) { return FixedText(v, 0, 5); }

std::vector<AdjustmentPoint> adjustmentPoints(const std::vector<MapAdjustmentRow>& rows) {
    std::vector<AdjustmentPoint> out;
    for (const MapAdjustmentRow& r : rows)
        if (r.complete()) out.push_back({r.Xp, r.Yp, r.Xw, r.Yw});
    return out;
}

std::string helmertText(const HelmertParameters& h) {
    return std::string("PARAMETRY TRANSFORMACJI:") + CrLf + std::string(59, '-') + CrLf + "u = " + fixed5(h.u) + "\t" +
           "v = " + fixed5(h.v) + CrLf + "mx = " + fixed5(h.mx) + "\t" + "my = " + fixed5(h.my) + CrLf + "mt = " +
           fixed5(h.mt);
}

// a1 and b1 are millions of metres in the national systems: written whole.
std::string affineText(const AffineParameters& a) {
    return std::string("PARAMETRY TRANSFORMACJI:") + CrLf + std::string(60, '-') + CrLf + "a1 = " + fixed5(a.a1) +
           "\t" + "b1 = " + fixed5(a.b1) + CrLf + "a2 = " + fixed5(a.a2) + "\t" + "b2 = " + fixed5(a.b2) + CrLf +
           "a3 = " + fixed5(a.a3) + "\t" + "b3 = " + fixed5(a.b3) + CrLf +
           "Błąd liniowy transformacji: mt = " + fixed5(a.m);
}

// Direction (sin α, cos α) through the linear part, as atan2(dX', dY').
double imageDirection(const AffineParameters& a, double radians) {
    const double s = std::sin(radians), c = std::cos(radians);
    return std::atan2(a.a2 * s + a.a3 * c, a.b2 * s + a.b3 * c);
}

bool absent(const Field& f) { return f.isNull() || !present(f.asFloat()); }

// Whole rows of a cursor in primary-key order, with the progress gauge and
// its cancel looked at every few hundred rows and at the end.
class Walker {
public:
    Walker(kavro::ui::ProgressScope& progress, int& done) : progress_(progress), done_(done) {}
    // False when the user cancelled.
    template <class F>
    bool walk(Table& c, F&& f) {
        c.setIndex("");
        c.first();
        while (c.hasCurrent()) {
            f();
            ++done_;
            if (done_ % 512 == 0 && !tick()) return false;
            c.next();
            if (c.eof()) break;
        }
        return tick();
    }

private:
    bool tick() {
        progress_.set(done_);
        return !kavro::ui::current().progressCancelled();
    }
    kavro::ui::ProgressScope& progress_;
    int& done_;
};

struct Box {
    double minX, maxX, minY, maxY;
};

}  // namespace

MapFit FitMapTransformation(const std::vector<MapAdjustmentRow>& rows, MapFitKind kind) {
    MapFit fit;
    fit.kind = kind;
    const std::vector<AdjustmentPoint> pts = adjustmentPoints(rows);
    fit.points = pts.size();
    if (kind == MapFitKind::Helmert) {
        if (pts.size() < 2) return fit;
        HelmertOptions opt;
        opt.hausbrandt = false;
        opt.divideByNMinus2 = true;
        std::vector<PlanePoint> none;
        HelmertResult res = TransformHelmert(pts, opt, {}, none);
        fit.status = res.status;
        if (!fit.ok()) return fit;
        fit.helmert = res.params;
        fit.affine = HelmertAsAffine(res.params);
        fit.text = helmertText(fit.helmert);
        return fit;
    }
    if (pts.size() < 3) return fit;
    AffineParameters a;
    fit.status = FitAffine(pts, a);
    if (!fit.ok()) return fit;
    fit.affine = a;
    fit.text = affineText(a);
    return fit;
}

std::string MapFitFailureText(FitStatus status) {
    return status == FitStatus::Singular
               ? "Punkty dostosowania nie wyznaczają transformacji (leżą na prostej lub pokrywają się)."
               : "Za mało punktów dostosowania do wyznaczenia transformacji.";
}

double MeanScale(const AffineParameters& a) {
    return std::sqrt(std::sqrt((a.a2 * a.a2 + a.b2 * a.b2) * (a.a3 * a.a3 + a.b3 * a.b3)));
}

std::int32_t TransformTextAngle(const AffineParameters& a, std::int32_t tenths, bool rotateTexts) {
    if (tenths >= 0 && !rotateTexts) return tenths;
    const double alpha = tenths * std::numbers::pi / 1800.0;
    auto r = static_cast<std::int32_t>(std::lround(imageDirection(a, alpha) * 1800.0 / std::numbers::pi));
    if (tenths < 0) return r >= 0 ? r - 3600 : r;
    return r < 0 ? r + 3600 : r;
}

double TransformPointAngle(const AffineParameters& a, double degrees) {
    if (degrees >= 0) return degrees;
    const double r = imageDirection(a, degrees * std::numbers::pi / 180.0) * 180.0 / std::numbers::pi;
    return r >= 0 ? r - 360.0 : r;
}

MapTransformResult ApplyMapTransformation(Ttabele& t, const AffineParameters& a, bool rotateTexts) {
    MapTransformResult result;
    const bool map = t.HasMapTables() && t.N.isOpen();
    // As a displacement added to the point, so that an identity leaves every
    // coordinate exactly as it was.
    const double cXp = a.centred ? a.cXp : 0, cYp = a.centred ? a.cYp : 0;
    const double sX = a.centred ? a.cXw - a.cXp : a.a1, sY = a.centred ? a.cYw - a.cYp : a.b1;
    auto image = [&](double x, double y) {
        const double dX = x - cXp, dY = y - cYp;
        return PlanePoint{x + (sX + ((a.a2 - 1) * dX + a.a3 * dY)), y + (sY + (a.b2 * dX + (a.b3 - 1) * dY))};
    };
    const double m = MeanScale(a);

    Table points = t.Points.openAnother();
    Table texts, objects, vertices, segments;
    if (map) {
        texts = t.N.openAnother();
        objects = t.O.openAnother();
        vertices = t.L.openAnother();
        segments = t.CZ.openAnother();
    }
    std::int64_t total = points.recordCount();
    if (map) total += texts.recordCount() + objects.recordCount() + vertices.recordCount() + segments.recordCount();

    kavro::store::EditScope scope(t.Points, {&t.N, &t.O, &t.L, &t.CZ});
    kavro::ui::ProgressScope progress(static_cast<int>(std::min<std::int64_t>(total, 0x7fffffff)));
    int done = 0;
    Walker walker(progress, done);
    auto cancelled = [&] {
        scope.rollback();
        result.status = MapTransformStatus::Cancelled;
        result.counts = {};
        return result;
    };

    // Texts: the anchor is transformed, the box moved with it.
    if (map) {
        Field x = texts.field("X"), y = texts.field("Y"), kat = texts.field("Kat");
        Field maxX = texts.field("Max_x"), maxY = texts.field("Max_y"), minX = texts.field("Min_x"),
              minY = texts.field("Min_y");
        const bool ok = walker.walk(texts, [&] {
            if (absent(x) || absent(y)) return;
            const double X = x.asFloat(), Y = y.asFloat();
            const PlanePoint p = image(X, Y);
            const double dX = p.X - X, dY = p.Y - Y;
            texts.edit();
            x.setFloat(p.X);
            y.setFloat(p.Y);
            for (Field* f : {&maxX, &minX})
                if (!absent(*f)) f->setFloat(f->asFloat() + dX);
            for (Field* f : {&maxY, &minY})
                if (!absent(*f)) f->setFloat(f->asFloat() + dY);
            if (!kat.isNull())
                kat.setInteger(TransformTextAngle(a, static_cast<std::int32_t>(kat.asInteger()), rotateTexts));
            texts.post();
            ++result.counts.texts;
        });
        if (!ok) return cancelled();
    }

    // Points: those without X or Y are skipped; heights are not touched.
    {
        Field x = points.field("X"), y = points.field("Y");
        const int katIndex = points.fieldIndex("kat");
        const bool ok = walker.walk(points, [&] {
            if (absent(x) || absent(y)) return;
            const PlanePoint p = image(x.asFloat(), y.asFloat());
            points.edit();
            x.setFloat(p.X);
            y.setFloat(p.Y);
            if (katIndex >= 0) {
                Field kat = points.field(katIndex);
                if (!kat.isNull()) kat.setFloat(TransformPointAngle(a, kat.asFloat()));
            }
            points.post();
            ++result.counts.points;
        });
        if (!ok) return cancelled();
    }

    if (map) {
        // Object boxes by the object's letter.
        Field typ = objects.field("Typ"), id = objects.field("Id");
        Field maxX = objects.field("Max_x"), maxY = objects.field("Max_y"), minX = objects.field("Min_x"),
              minY = objects.field("Min_y");
        bool ok = walker.walk(objects, [&] {
            if (absent(maxX) || absent(maxY) || absent(minX) || absent(minY)) return;
            const Box b{minX.asFloat(), maxX.asFloat(), minY.asFloat(), maxY.asFloat()};
            const std::string letter = typ.isNull() ? std::string() : typ.asString();
            const char kind = letter.empty() ? '\0' : letter[0];
            Box n{};
            bool setId = false;
            std::int64_t newId = 0;
            if (kind == 'e') {
                const PlanePoint c = image((b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2);
                const double r = m * std::sqrt(std::fabs((b.maxX - b.minX) * (b.maxY - b.minY))) / 2;
                n = {c.X - r, c.X + r, c.Y - r, c.Y + r};
            } else if (kind == 'l') {
                const bool rising = !id.isNull() && id.asInteger() != 0;
                const PlanePoint p1 = rising ? image(b.minX, b.minY) : image(b.minX, b.maxY);
                const PlanePoint p2 = rising ? image(b.maxX, b.maxY) : image(b.maxX, b.minY);
                n = {std::min(p1.X, p2.X), std::max(p1.X, p2.X), std::min(p1.Y, p2.Y), std::max(p1.Y, p2.Y)};
                const double turn = (p2.X - p1.X) * (p2.Y - p1.Y);
                if (turn != 0) {
                    setId = true;
                    newId = turn > 0 ? 1 : 0;
                }
            } else {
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
            ++result.counts.objects;
        });
        if (!ok) return cancelled();

        // Vertices and segments are plain coordinates: rewritten by SQL in
        // runs of rows, the gauge and its cancel looked at between runs.
        auto bulk = [&](const Table& table, const std::vector<std::pair<const char*, const char*>>& pairs,
                        std::int64_t& count) {
            const std::string file = std::filesystem::path(table.path()).filename().string();
            kavro::db::Query q(std::filesystem::path(table.path()).parent_path().string());
            q.exec("SELECT min(Id), max(Id), count(*) FROM " + kavro::db::quoteTableName(file));
            if (!q.next() || q.isNull(0)) return true;
            const std::int64_t lo = q.asInteger(0), hi = q.asInteger(1), rows = q.asInteger(2);
            q.close();
            const int base = done;
            const auto passes = static_cast<std::int64_t>(pairs.size());
            for (std::int64_t k = 0; k < passes; ++k) {
                const std::string X(pairs[static_cast<std::size_t>(k)].first), Y(pairs[static_cast<std::size_t>(k)].second);
                const std::string present = X + " IS NOT NULL AND " + Y + " IS NOT NULL AND abs(" + X +
                                            ") < 1e19 AND abs(" + Y + ") < 1e19";
                const std::string sql = "UPDATE " + kavro::db::quoteTableName(file) + " SET " + X + " = " + X +
                                        " + (? + (? * (" + X + " - ?) + ? * (" + Y + " - ?))), " + Y + " = " + Y +
                                        " + (? + (? * (" + X + " - ?) + ? * (" + Y + " - ?))) WHERE Id >= ? AND Id < ? AND " +
                                        present;
                constexpr std::int64_t Run = 50000;
                std::int64_t changed = 0;
                for (std::int64_t from = lo; from <= hi; from += Run) {
                    q.exec(sql, {Value(sX), Value(a.a2 - 1), Value(cXp), Value(a.a3), Value(cYp), Value(sY),
                                 Value(a.b2), Value(cXp), Value(a.b3 - 1), Value(cYp), Value(from), Value(from + Run)});
                    changed += q.rowsAffected();
                    const std::int64_t walked = std::min(rows, from + Run - lo);
                    done = base + static_cast<int>((k * rows + walked) / passes);
                    progress.set(done);
                    if (kavro::ui::current().progressCancelled()) return false;
                }
                count = std::max(count, changed);  // a segment counts once
            }
            done = base + static_cast<int>(rows);
            return true;
        };
        if (!bulk(vertices, {{"x", "y"}}, result.counts.vertices)) return cancelled();
        if (!bulk(segments, {{"x1", "y1"}, {"x2", "y2"}}, result.counts.segments)) return cancelled();
    }

    scope.commit();
    result.status = MapTransformStatus::Done;
    return result;
}

}  // namespace kavro::transform
