/*
 * Samples a vertical section line over a terrain model and writes the sampled points to an ini
 * task. SampleSection walks the line leg by leg: a grid model is read at fixed distances, a
 * triangle model where the leg meets its edges and vertices. Both branches pass their points in
 * line order through one Emitter, which numbers them and can drop those that are no height
 * extreme, so the order of the Emit calls decides the result. WriteSectionTask stores the list as
 * it stands.
 */
#include "compute/terrain/section.h"

#include <algorithm>
#include <cmath>

#include "compute/terrain/gridmodel.h"
#include "compute/terrain/tin.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::terrain {

namespace section_detail {

// Numbers points without one and keeps only the extremes when asked.
class Emitter {
public:
    // Holds references, so the options and the output vector must outlive the emitter.
    Emitter(const SectionOptions& o, std::vector<SectionPoint>& out) : o_(o), out_(out) {}
    void Emit(SectionPoint p) {
        if (!o_.ExtremesOnly) {
            write(p);
            return;
        }
        // The first point is written at once and also buffered as the left neighbour of the
        // second. A full triple is judged when the next point arrives: its middle goes out if it
        // is an extreme, then its oldest point makes room.
        if (first_) {
            first_ = false;
            write(p);
        } else if (buffer_.size() == 3) {
            if (extremum(buffer_[0], buffer_[1], buffer_[2])) write(buffer_[1]);
            buffer_.erase(buffer_.begin());
        }
        buffer_.push_back(std::move(p));
    }
    // The grid case's end: the last buffered point, numbered anew.
    void FlushLast() {
        if (buffer_.empty()) return;
        SectionPoint p = buffer_.back();
        p.Number = std::to_string(++counter_) + "p";
        out_.push_back(p);
    }
    void WriteDirect(const SectionPoint& p) { out_.push_back(p); }

private:
    // Zero counts as positive, so the middle of a level stretch passes as an extreme. Heights 10,
    // 12, 11 give 1 and 1 (a maximum), 12, 10, 11 give -1 and -1 (a minimum), 10, 11, 12 give 1
    // and -1 and are no extreme.
    static int sign(double v) { return v >= 0 ? 1 : -1; }
    static bool extremum(const SectionPoint& a, const SectionPoint& b, const SectionPoint& c) {
        return sign(b.H - a.H) == sign(b.H - c.H);
    }
    void write(SectionPoint p) {
        // The counter moves only when an unnumbered point is really written, so filtered points
        // leave no gaps in 1p, 2p, 3p.
        if (p.Number.empty()) p.Number = std::to_string(++counter_) + "p";
        out_.push_back(std::move(p));
    }
    const SectionOptions& o_;
    std::vector<SectionPoint>& out_;
    std::vector<SectionPoint> buffer_;
    bool first_ = true;
    int counter_ = 0;
};

SectionPoint fromRow(const PointRecord& r) {
    SectionPoint p;
    p.Number = text::leftChars(TrimSpaces(r.number), 10);
    p.X = r.X;
    p.Y = r.Y;
    p.H = r.H < 1e19 ? r.H : NoHeight;
    return p;
}

// Zero for parallel vectors, which lets SampleSection skip edges that run parallel to the leg.
double crossOf(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace section_detail

SectionResult SampleSection(const ModelFile& model, const std::vector<PointRecord>& rows, const SectionOptions& o) {
    SectionResult r;
    std::vector<PointRecord> line = rows;
    // Without the size check a single row would match itself and be dropped.
    if (line.size() >= 2 && TrimSpaces(line.back().number) == TrimSpaces(line.front().number)) line.pop_back();
    if (line.empty()) return r;
    section_detail::Emitter sink(o, r.Points);
    const int m = static_cast<int>(line.size());
    if (model.Grid) {
        const GridModel& g = *model.Grid;
        // A row with its own height is taken unchanged; one without is interpolated only if both
        // break options are set. No value means the row is left out.
        const auto breakPoint = [&](const PointRecord& row) -> std::optional<SectionPoint> {
            SectionPoint p = section_detail::fromRow(row);
            if (p.H < 1e19 && o.BreakPoints) return p;
            if (o.BreakPoints && o.InterpolateBreaks) {
                if (const auto h = GridHeightAt(g, p.X, p.Y)) {
                    p.H = *h;
                    return p;
                }
                r.BreaksOutside.push_back(p.Number);
            }
            return std::nullopt;
        };
        for (int i = 0; i + 1 < m; ++i) {
            const PointRecord& a = line[static_cast<std::size_t>(i)];
            const PointRecord& b = line[static_cast<std::size_t>(i + 1)];
            if (auto p = breakPoint(a)) sink.Emit(*p);
            const double L = std::hypot(b.X - a.X, b.Y - a.Y);
            // Whole steps from the leg's first row, so Step must be positive. A leg of 25 with
            // Step 10 gives 2 samples, at t = 0.4 and 0.8; the remaining 5 are not carried into
            // the next leg.
            const int steps = static_cast<int>(std::trunc(L / o.Step));
            for (int j = 1; j <= steps; ++j) {
                SectionPoint p;
                const double t = L > 0 ? j * o.Step / L : 0;
                p.X = a.X + (b.X - a.X) * t;
                p.Y = a.Y + (b.Y - a.Y) * t;
                const auto h = GridHeightAt(g, p.X, p.Y);
                if (!h) {
                    // One sample off the grid voids the whole section, including points the
                    // emitter has already written.
                    r.Points.clear();
                    r.Outside = true;
                    return r;
                }
                p.H = *h;
                sink.Emit(p);
            }
        }
        const PointRecord& last = line.back();
        if (!o.InterpolateBreaks && !(last.H < 1e19) && o.ExtremesOnly) sink.FlushLast();
        // Goes past the extremes filter, so an accepted end row is kept whatever its height.
        if (auto p = breakPoint(last)) sink.WriteDirect(*p);
        return r;
    }
    if (!model.Tin) return r;
    const TinModel& t = *model.Tin;
    // The model's height replaces the row's own; off the model the row's height, or NoHeight,
    // stays.
    const auto withHeight = [&](const PointRecord& row) {
        SectionPoint p = section_detail::fromRow(row);
        if (const auto h = TinHeightAt(t, p.X, p.Y)) p.H = *h;
        return p;
    };
    for (int i = 0; i + 1 < m; ++i) {
        const PointRecord& a = line[static_cast<std::size_t>(i)];
        const PointRecord& b = line[static_cast<std::size_t>(i + 1)];
        sink.Emit(withHeight(a));
        const double len = std::hypot(b.X - a.X, b.Y - a.Y);
        const double x0 = std::min(a.X, b.X), x1 = std::max(a.X, b.X), y0 = std::min(a.Y, b.Y), y1 = std::max(a.Y, b.Y);
        // The key is the position along the leg, scaled to -1 at a and 1 at b. Edge crossings and
        // vertices share this scale so that they can be sorted together: a quarter of the way
        // gives -0.5, the middle 0.
        std::vector<std::pair<double, SectionPoint>> found;
        for (const TinEdge& e : t.Edges) {
            const TinVertex& p = t.Vertices[static_cast<std::size_t>(e.V1)];
            const TinVertex& q = t.Vertices[static_cast<std::size_t>(e.V2)];
            if (std::max(p.X, q.X) < x0 || std::min(p.X, q.X) > x1 || std::max(p.Y, q.Y) < y0 || std::min(p.Y, q.Y) > y1)
                continue;
            const double d = section_detail::crossOf(b.X - a.X, b.Y - a.Y, q.X - p.X, q.Y - p.Y);
            if (d == 0) continue;
            const double s = section_detail::crossOf(p.X - a.X, p.Y - a.Y, q.X - p.X, q.Y - p.Y) / d;  // along a-b
            const double u = section_detail::crossOf(p.X - a.X, p.Y - a.Y, b.X - a.X, b.Y - a.Y) / d;  // along p-q
            // Strictly inside both segments. A crossing at a vertex is left to the vertex loop, or
            // each edge meeting there could add the same point.
            if (!(s > 0 && s < 1 && u > 0 && u < 1)) continue;
            SectionPoint c;
            c.X = a.X + (b.X - a.X) * s;
            c.Y = a.Y + (b.Y - a.Y) * s;
            c.H = p.H + (q.H - p.H) * u;
            found.emplace_back(2 * s - 1, c);
        }
        for (const TinVertex& v : t.Vertices) {
            if (v.X < x0 || v.X > x1 || v.Y < y0 || v.Y > y1 || len == 0) continue;
            const double da = std::hypot(v.X - a.X, v.Y - a.Y), db = std::hypot(v.X - b.X, v.Y - b.Y);
            if (da + db != len) continue;
            SectionPoint c;
            c.X = v.X;
            c.Y = v.Y;
            c.H = v.H;
            found.emplace_back(2 * da / len - 1, c);
        }
        // Edges are searched in storage order, but the emitter compares neighbours and needs the
        // points in order along the leg.
        std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto& [pos, p] : found) sink.Emit(p);
    }
    sink.Emit(withHeight(line.back()));
    return r;
}

bool WriteSectionTask(const std::string& path, const std::vector<SectionPoint>& points, int xy) {
    try {
        TBigIniFile ini(path);
        ini.WriteString("Ustawienia", "ver", "2");
        ini.WriteInteger("Ustawienia", "Ilosc punktow - grid_1", static_cast<int>(points.size()));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::string s = "1_" + std::to_string(k);
            ini.WriteString(s, "nr", points[k].Number);
            ini.WriteString(s, "x", FloatToReportText(xy, points[k].X));
            ini.WriteString(s, "y", FloatToReportText(xy, points[k].Y));
            ini.WriteString(s, "h", FloatToReportText(4, points[k].H));
        }
        ini.UpdateFile();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace kavro::terrain
