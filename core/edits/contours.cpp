/*
 * Makes contour lines from a map's triangles and writes them back as objects with height labels.
 * InterpolateContours runs the path: ReadTriangles collects corners with heights, CutTriangles
 * turns them into short segments at the smallest interval in use, a work file carries the
 * segments, ChainContourSegments joins them where their ends meet, and StoreContourLines writes
 * the lines in one edit. A step that fails before the storing ends the run with a status and
 * leaves the map untouched.
 */
#include "core/edits/contours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "core/edits/editcontext.h"
#include "core/edits/maptexts.h"
#include "core/services/geometry/geometry.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/tablefiles.h"
#include "platform/binrec/binrec.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"

namespace kavro::edits {

using detail::IntegerOr;
using kavro::db::Field;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Nine decimals make one level the same double whichever edge it comes from: 3 * 0.1 gives
// 0.30000000000000004 and becomes 0.3. The duplicate search and the exact comparisons with corner
// heights depend on this.
double roundLevel(double v) { return std::round(v * 1e9) / 1e9; }

// The tolerance holds for each axis by itself, so the meeting zone is a square, which is what lets
// EndIndex search by square cells.
bool near(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= ContourJoinTolerance && std::fabs(ay - by) <= ContourJoinTolerance;
}

// Turning a segment round also turns the side its slope falls to, so Downhill must flip along with
// the ends.
void swapEnds(ContourSegment& s) {
    std::swap(s.X1, s.X2);
    std::swap(s.Y1, s.Y2);
    s.Downhill = !s.Downhill;
}

}  // namespace

namespace {

// Corners = 3 keeps the polygon code from reading a fourth corner, so triangles and quadrangles
// share one cutter.
ContourPolygon contourPolygonOfTriangle(const ContourTriangle& t) {
    ContourPolygon p;
    p.Corners = 3;
    for (int i = 0; i < 3; ++i) {
        p.X[i] = t.X[i];
        p.Y[i] = t.Y[i];
        p.H[i] = t.H[i];
    }
    return p;
}

}  // namespace

// Walks the edges and gathers each level above an edge's lower end, from the top down, without
// repeats. Heights 0, 1.2 and 2.5 at interval 1 give 1 from the first edge and 2 from the second;
// the third finds both again. An interval that is not positive and finite gives an empty list,
// while std::nullopt means too many levels.
std::optional<std::vector<double>> LevelsInPolygon(const ContourPolygon& p, double interval) {
    std::vector<double> levels;
    if (!(interval > 0) || !std::isfinite(interval)) return levels;
    const int n = p.Corners == 4 ? 4 : 3;
    for (int a = 0; a < n; ++a) {
        const int b = (a + 1) % n;
        const double hi = std::max(p.H[a], p.H[b]);
        const double lo = std::min(p.H[a], p.H[b]);
        // Below zero trunc rounds up, so the first level can lie above the edge: -1.5 at interval
        // 1 starts at -1. If it is above the whole polygon, PolygonCrossings finds nothing there.
        double top = std::trunc(hi / interval);
        // 0.3 / 0.1 is 2.999...: a level at the higher end itself is kept.
        if (std::isfinite(top) && roundLevel((top + 1) * interval) <= hi) top += 1;
        // Counted before any is made: a huge span must not be walked.
        if (!std::isfinite(top) || top - lo / interval > MaxLevelsInTriangle + 2) return std::nullopt;
        // Counted in whole steps: far from zero k - 1 may equal k.
        for (int step = 0; step <= MaxLevelsInTriangle + 2; ++step) {
            const double level = roundLevel((top - step) * interval);
            if (!(level > lo)) break;
            if (std::find(levels.begin(), levels.end(), level) != levels.end()) continue;
            // The limit counts different levels of the whole polygon, not of one edge, so a
            // repeated level is skipped before this test.
            if (static_cast<int>(levels.size()) == MaxLevelsInTriangle) return std::nullopt;
            levels.push_back(level);
        }
    }
    return levels;
}

// Goes round the edges in corner order. A corner exactly on the level is reported only by the edge
// that starts there, so it appears once and not twice. Downhill tells whether the crossed edge
// falls in the walking direction.
std::vector<ContourCrossing> PolygonCrossings(const ContourPolygon& p, double level) {
    std::vector<ContourCrossing> out;
    const int n = p.Corners == 4 ? 4 : 3;
    int onLevel = 0;
    for (int j = 0; j < n; ++j) {
        const int k = (j + 1) % n;
        const double hj = p.H[j], hk = p.H[k];
        if (level == hj) {
            out.push_back({p.X[j], p.Y[j], false});
            ++onLevel;
        } else if ((hj < level && level < hk) || (hk < level && level < hj)) {
            const double d = hj - hk;
            // Linear interpolation, each end weighted by the height distance of the other. For
            // heights 10 and 20 and level 12 the weights are 0.8 and 0.2, so X from 0 to 5 crosses
            // at 1.
            out.push_back({((level - hk) * p.X[j] + (hj - level) * p.X[k]) / d,
                           ((level - hk) * p.Y[j] + (hj - level) * p.Y[k]) / d, hj > hk});
        }
    }
    // With two or more corners on the level, as along a level edge or in a flat triangle, no
    // crossing is reported at all.
    if (onLevel >= 2) out.clear();
    return out;
}

// Appends to `out`. The levels are settled before anything is added, so a false return leaves the
// segments of earlier polygons in place and none of this one.
bool CutPolygon(const ContourPolygon& p, double interval, std::vector<ContourSegment>& out) {
    const std::optional<std::vector<double>> levels = LevelsInPolygon(p, interval);
    if (!levels) return false;
    for (double level : *levels) {
        const std::vector<ContourCrossing> c = PolygonCrossings(p, level);
        // A level that only touches one corner becomes a segment of zero length; chaining drops
        // its repeated point again.
        if (c.size() == 1)
            out.push_back({c[0].X, c[0].Y, c[0].X, c[0].Y, level, true, c[0].Downhill});
        else if (c.size() == 2 || (c.size() == 4 && p.Corners == 4)) {
            out.push_back({c[0].X, c[0].Y, c[1].X, c[1].Y, level, true, c[0].Downhill});
            // Four crossings of a quadrangle are paired in boundary order, first with second and
            // third with fourth, which gives two separate pieces.
            if (c.size() == 4) out.push_back({c[2].X, c[2].Y, c[3].X, c[3].Y, level, true, c[2].Downhill});
        }
    }
    return true;
}

std::optional<std::vector<double>> LevelsInTriangle(const ContourTriangle& t, double interval) {
    return LevelsInPolygon(contourPolygonOfTriangle(t), interval);
}

std::vector<ContourCrossing> ContourCrossings(const ContourTriangle& t, double level) {
    return PolygonCrossings(contourPolygonOfTriangle(t), level);
}

// One triangle with too many levels voids the whole result; the segments already cut are not
// returned.
std::optional<std::vector<ContourSegment>> CutTriangles(std::span<const ContourTriangle> triangles,
                                                        double interval) {
    std::vector<ContourSegment> out;
    for (const ContourTriangle& t : triangles)
        if (!CutPolygon(contourPolygonOfTriangle(t), interval, out)) return std::nullopt;
    return out;
}

namespace {

// Five doubles take bytes 0 to 39 and the two flags bytes 40 and 41; the last two bytes stay zero.
// Writer and reader must keep the same offsets.
constexpr std::size_t kRecordSize = 44;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

bool WriteContourWorkFile(const std::string& path, std::span<const ContourSegment> segments) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    unsigned char r[kRecordSize];
    for (const ContourSegment& s : segments) {
        std::memset(r, 0, sizeof r);
        binrec::WriteDouble(r, s.X1);
        binrec::WriteDouble(r + 8, s.Y1);
        binrec::WriteDouble(r + 16, s.X2);
        binrec::WriteDouble(r + 24, s.Y2);
        binrec::WriteDouble(r + 32, s.Level);
        r[40] = s.Free ? 1 : 0;
        r[41] = s.Downhill ? 1 : 0;
        if (std::fwrite(r, 1, sizeof r, f.get()) != sizeof r) return false;
    }
    // Released so that the result of fclose can be checked: buffered data may fail to reach the
    // disk only now. The flush result is kept apart, so the file is closed even when flushing
    // failed.
    std::FILE* raw = f.release();
    const bool flushed = std::fflush(raw) == 0;
    return std::fclose(raw) == 0 && flushed;
}

std::optional<std::vector<ContourSegment>> ReadContourWorkFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::vector<ContourSegment> out;
    unsigned char r[kRecordSize];
    // A shorter rest at the end of the file stops the loop and is ignored; only a reported read
    // error makes the result std::nullopt.
    while (std::fread(r, 1, sizeof r, f.get()) == sizeof r) {
        ContourSegment s;
        s.X1 = binrec::ReadDouble(r);
        s.Y1 = binrec::ReadDouble(r + 8);
        s.X2 = binrec::ReadDouble(r + 16);
        s.Y2 = binrec::ReadDouble(r + 24);
        s.Level = binrec::ReadDouble(r + 32);
        s.Free = r[40] != 0;
        s.Downhill = r[41] != 0;
        out.push_back(s);
    }
    if (std::ferror(f.get())) return std::nullopt;
    return out;
}

namespace {

// Segment ends sorted by the cell they lie in, cells four times the join
// tolerance wide: a meeting end lies in the same cell or in the neighbour
// on the side of the query point's half, four cells in all (with a
// quarter cell to spare for rounding). An open
// hash table maps a cell to its run of ends, in segment order.
class EndIndex {
public:
    explicit EndIndex(const std::vector<ContourSegment>& s) : s_(s) {
        ends_.reserve(s.size() * 2);
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (!s[i].Free) continue;
            add(s[i].X1, s[i].Y1, i);
            // A segment of zero length is entered once, since both its ends are the same place.
            if (s[i].X2 != s[i].X1 || s[i].Y2 != s[i].Y1) add(s[i].X2, s[i].Y2, i);
        }
        // Sorting by key puts the ends of a cell side by side, and by segment within it lets
        // firstMeeting stop at the first match.
        std::sort(ends_.begin(), ends_.end(), [](const End& a, const End& b) {
            return a.Key != b.Key ? a.Key < b.Key : a.Segment < b.Segment;
        });
        // A power of two lets a mask replace the remainder, and at least twice as many slots as
        // ends keeps half of them empty: 10 ends give 32 slots. The probing loops need an empty
        // slot to stop.
        std::size_t size = 16;
        while (size < ends_.size() * 2) size *= 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        for (std::size_t i = 0; i < ends_.size();) {
            std::size_t j = i;
            while (j < ends_.size() && ends_[j].Key == ends_[i].Key) ++j;
            std::size_t h = mix(ends_[i].Key) & mask_;
            while (slots_[h].Count != 0) h = (h + 1) & mask_;
            slots_[h] = {ends_[i].Key, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j - i)};
            i = j;
        }
    }
    // The free segment of the lowest index with an end meeting (x, y); npos
    // when none.
    std::size_t firstMeeting(double x, double y) const {
        std::size_t best = npos;
        if (!std::isfinite(x) || !std::isfinite(y)) return best;
        // The tolerance is a quarter of a cell, so one neighbour on each axis is enough: a point
        // at 10.3 cells looks in cells 10 and 9, one at 10.7 in cells 10 and 11.
        const double fx = x / kCell, fy = y / kCell;
        const std::int64_t cx = cell(x), cy = cell(y);
        // The neighbour cell on the side of the half the point lies in.
        const std::int64_t nx = cx == 0 && !(std::fabs(std::floor(fx)) < 4e18) ? 0 : (fx - std::floor(fx) < 0.5 ? cx - 1 : cx + 1);
        const std::int64_t ny = cy == 0 && !(std::fabs(std::floor(fy)) < 4e18) ? 0 : (fy - std::floor(fy) < 0.5 ? cy - 1 : cy + 1);
        const std::int64_t xs[2] = {cx, nx}, ys[2] = {cy, ny};
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                // A coordinate outside the cell range has itself as neighbour; the same cell is
                // not searched twice.
                if ((a == 1 && nx == cx) || (b == 1 && ny == cy)) continue;
                const Slot* slot = find(key(xs[a], ys[b]));
                if (!slot) continue;
                for (std::uint32_t k = slot->First, e = slot->First + slot->Count; k < e; ++k) {
                    const std::size_t i = ends_[k].Segment;
                    // `best` carries over from cell to cell, and the run rises by segment, so
                    // nothing further on can be lower.
                    if (i >= best) break;
                    // Free is read live: ChainContourSegments clears it as it uses segments, and
                    // the index is never rebuilt.
                    if (!s_[i].Free) continue;
                    if (near(s_[i].X1, s_[i].Y1, x, y) || near(s_[i].X2, s_[i].Y2, x, y)) {
                        best = i;
                        break;
                    }
                }
            }
        return best;
    }
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    static constexpr double kCell = 4 * ContourJoinTolerance;
    struct End {
        std::uint64_t Key;
        std::size_t Segment;
    };
    struct Slot {
        std::uint64_t Key = 0;
        std::uint32_t First = 0, Count = 0;
    };
    static std::int64_t cell(double v) {
        const double c = std::floor(v / kCell);
        // Far outside any map: all in one cell, compared one by one.
        if (!(std::fabs(c) < 4e18)) return 0;
        // The bound of 4e18 stays well inside a 64-bit integer, whose limit is about 9.2e18, so
        // neither this cast nor the step to a neighbour cell can overflow.
        return static_cast<std::int64_t>(c);
    }
    // Two cells may share a key. Their ends then form one run, which costs time but joins nothing
    // wrongly, because firstMeeting compares the coordinates themselves.
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
    }
    // The slot comes from the low bits alone, so the high bits are folded down into them first.
    static std::size_t mix(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    const Slot* find(std::uint64_t k) const {
        for (std::size_t h = mix(k) & mask_;; h = (h + 1) & mask_) {
            const Slot& slot = slots_[h];
            if (slot.Count == 0) return nullptr;
            if (slot.Key == k) return &slot;
        }
    }
    void add(double x, double y, std::size_t i) {
        // An end that is not finite gets no entry, and firstMeeting refuses such a query, so
        // nothing joins there.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        ends_.push_back({key(cell(x), cell(y)), i});
    }
    // A reference, not a copy: the vector must outlive the index and keep its size. Swapping a
    // segment's ends is allowed, since entries name only the segment and both its ends are tested.
    const std::vector<ContourSegment>& s_;
    std::vector<End> ends_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

// Takes the first free segment and grows it at both ends until nothing free meets either. Joining
// goes by place alone. For the ring (0,0)-(1,0), (1,0)-(1,1), (1,1)-(0,0), the second joins at the
// back and the third at the front; the points (1,1), (0,0), (1,0), (1,1) then close to a ring of
// three.
std::vector<ContourLine> ChainContourSegments(std::vector<ContourSegment> segments) {
    std::vector<ContourLine> lines;
    const EndIndex index(segments);
    for (std::size_t r = 0; r < segments.size(); ++r) {
        if (!segments[r].Free) continue;
        // Taken before the search, or the segment would meet its own ends.
        segments[r].Free = false;
        if (segments[r].X1 > segments[r].X2) swapEnds(segments[r]);
        std::deque<std::size_t> chain{r};
        double frontX = segments[r].X1, frontY = segments[r].Y1;
        double backX = segments[r].X2, backY = segments[r].Y2;
        for (;;) {
            const std::size_t atFront = index.firstMeeting(frontX, frontY);
            const std::size_t atBack = index.firstMeeting(backX, backY);
            if (atFront == EndIndex::npos && atBack == EndIndex::npos) break;
            // The lower index wins and a tie goes to the front. npos is the largest value, so an
            // end with no neighbour loses against one that has one.
            if (atFront <= atBack) {
                ContourSegment& s = segments[atFront];
                s.Free = false;
                // A front piece must end where the line starts, a back piece must start where it
                // ends; otherwise it is turned first.
                if (!near(s.X2, s.Y2, frontX, frontY)) swapEnds(s);
                frontX = s.X1;
                frontY = s.Y1;
                chain.push_front(atFront);
            } else {
                ContourSegment& s = segments[atBack];
                s.Free = false;
                if (!near(s.X1, s.Y1, backX, backY)) swapEnds(s);
                backX = s.X2;
                backY = s.Y2;
                chain.push_back(atBack);
            }
        }
        ContourLine line;
        const auto add = [&](double x, double y) {
            if (!line.Points.empty() && line.Points.back()[0] == x && line.Points.back()[1] == y) return;
            line.Points.push_back({x, y});
        };
        add(segments[chain.front()].X1, segments[chain.front()].Y1);
        // Only the far end of each segment is added, so a joint whose two ends differ within the
        // tolerance still gives one point.
        for (std::size_t i : chain) add(segments[i].X2, segments[i].Y2);
        // A lone segment has only two points and gives no line.
        if (line.Points.size() < 3) continue;
        // Closing needs exactly equal coordinates, not just near ones. The repeated point is
        // dropped and Closed stands for it.
        if (line.Points.back() == line.Points.front()) {
            line.Points.pop_back();
            line.Closed = true;
            // There and back along one piece: no ring.
            if (line.Points.size() < 3) continue;
        }
        line.Level = segments[chain.back()].Level;
        line.Downhill = segments[chain.back()].Downhill;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The classes run from coarse to fine, which ClassOfLevel relies on. The finest is off, so the
// cutting interval starts as 0.5.
ContourSettings ContourSettings::Defaults() {
    ContourSettings s;
    const double intervals[4] = {5, 1, 0.5, 0.25};
    const bool on[4] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) s.Classes[i] = {intervals[i], on[i], true, ContourLineTypes[i], 1};
    return s;
}

namespace {
bool usable(const ContourClass& c) { return c.On && c.Interval > 0 && std::isfinite(c.Interval); }
}  // namespace

// Returns 0 when no class is usable. All levels are cut at this one interval, so a coarser class
// gets lines only where its levels are multiples of it too.
double CuttingInterval(const ContourSettings& s) {
    double smallest = 0;
    for (const ContourClass& c : s.Classes)
        if (usable(c) && (smallest == 0 || c.Interval < smallest)) smallest = c.Interval;
    return smallest;
}

// The first matching class wins: with the default intervals level 10 falls to 5, level 3 to 1 and
// level 2.5 to 0.5. The tolerance is measured in steps of the interval, not in height.
int ClassOfLevel(const ContourSettings& s, double level) {
    for (int i = 0; i < 4; ++i) {
        const ContourClass& c = s.Classes[static_cast<std::size_t>(i)];
        if (!usable(c)) continue;
        const double q = level / c.Interval;
        if (std::isfinite(q) && std::fabs(q - std::round(q)) <= 1e-6) return i;
    }
    return -1;
}

std::string ContourLabelText(double level) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", level);
    std::string text(buf);
    if (text == "-0.00") text = "0.00";
    if (text.size() > 20) text.resize(20);
    // Only one zero goes, so a decimal always remains in ordinary heights: 12.50 becomes 12.5,
    // 12.00 becomes 12.0 and 12.25 stays.
    if (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

// Turns an azimuth in grads, 400 to the circle, into tenths of a degree, rounded to whole degrees.
// Azimuth 50 is 45 degrees, giving 450 and then -3150; downhill adds half a turn, 2250, giving
// -1350. For azimuths from 0 to 400 the result lies below zero and not under -3600.
std::int32_t ContourLabelAngle(double azimuthGrads, bool downhill) {
    std::int32_t angle = 900 - 10 * static_cast<std::int32_t>(std::lround(azimuthGrads * 0.9));
    if (downhill) angle += 1800;
    if (angle >= 0) angle -= 3600;
    return angle;
}

std::vector<ContourTriangle> ReadTriangles(Ttabele& table, std::int32_t layer) {
    std::vector<ContourTriangle> out;
    if (!detail::hasMap(table)) return out;
    std::vector<std::int32_t> firstRows;
    {
        kavro::db::Query q(kavro::fs::parentPath(table.O.path()));
        q.exec("SELECT \"Id\" FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.O.path())) +
                   " WHERE \"Warstwa\" = ? AND lower(\"Typ\") = 'z' ORDER BY \"Id_o\"",
               {Value(layer)});
        while (q.next()) firstRows.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    }
    Table vertices = table.L.openAnother(kavro::db::OpenMode::ReadOnly);
    vertices.setIndex("");
    Table points = table.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    points.setIndex("");
    // The fields are taken once and read the row the table stands on, so they serve for every
    // vertex and point.
    const Field lNext = vertices.field("Next"), lIdp = vertices.field("Id_p");
    const Field px = points.field("X"), py = points.field("Y"), ph = points.field("H");
    for (const std::int32_t id : firstRows) {
        {
            std::vector<std::int32_t> ids;
            if (id > 0 && vertices.findKey({Value(id)})) {
                for (;;) {
                    ids.push_back(IntegerOr(lIdp, -1));
                    const std::int64_t nx = lNext.isNull() ? 0 : lNext.asInteger();
                    // Next ends the outline when blank, zero or back at the first row. Reading
                    // also stops at a fourth vertex, enough to show that the object is no
                    // triangle.
                    if (nx == 0 || nx == id || ids.size() > 3) break;
                    vertices.next();
                    if (vertices.eof()) break;
                }
            }
            ContourTriangle t;
            bool ok = ids.size() == 3;
            for (std::size_t k = 0; ok && k < 3; ++k) {
                ok = ids[k] > 0 && points.findKey({Value(ids[k])}) && !px.isNull() && !py.isNull() && !ph.isNull();
                if (!ok) break;
                t.X[k] = px.asFloat();
                t.Y[k] = py.asFloat();
                t.H[k] = ph.asFloat();
                // Huge values mark a missing coordinate or height, and one such corner drops the
                // whole triangle. A NaN height fails the comparison as well.
                ok = std::fabs(t.H[k]) < 1e19 && std::isfinite(t.X[k]) && std::isfinite(t.Y[k]) &&
                     std::fabs(t.X[k]) < 1e19 && std::fabs(t.Y[k]) < 1e19;
            }
            if (ok) out.push_back(t);
        }
    }
    return out;
}

ContourRunResult InterpolateContours(Ttabele& table, const ContourSettings& settings, const std::string& workFile) {
    ContourRunResult result;
    const double interval = CuttingInterval(settings);
    // Without a triangle layer, a usable class or a map, the result returns as it was created and
    // no work file is written.
    if (settings.TriangleLayer <= 0 || interval <= 0 || !detail::hasMap(table)) return result;

    const std::vector<ContourTriangle> triangles = ReadTriangles(table, settings.TriangleLayer);
    result.Triangles = static_cast<int>(triangles.size());
    std::optional<std::vector<ContourSegment>> cut = CutTriangles(triangles, interval);
    if (!cut) {
        result.State = ContourRunResult::Status::TooManyLevels;
        return result;
    }
    if (!WriteContourWorkFile(workFile, *cut)) {
        result.State = ContourRunResult::Status::DiskError;
        return result;
    }
    // Frees the cut segments before the file is read back, so the two full lists are not held at
    // once.
    cut.reset();
    std::optional<std::vector<ContourSegment>> segments = ReadContourWorkFile(workFile);
    if (!segments) {
        result.State = ContourRunResult::Status::DiskError;
        return result;
    }
    const std::vector<ContourLine> lines = ChainContourSegments(std::move(*segments));

    StoreContourLines(table, settings, lines, result);
    table.FlushTables();
    result.State = ContourRunResult::Status::Done;
    return result;
}

// Writes each line as one or more objects, with labels where its class wants them. `result` is
// filled along the way, before the commit.
void StoreContourLines(Ttabele& table, const ContourSettings& settings, std::span<const ContourLine> lines,
                       ContourRunResult& result) {
    const double interval = CuttingInterval(settings);
    detail::requireWritable(table);
    {
        kavro::store::EditScope scope(table.Points, {&table.O, &table.L, &table.N, &table.Opis});
        for (const ContourLine& line : lines) {
            const int k = ClassOfLevel(settings, line.Level);
            const ContourClass* c = k >= 0 ? &settings.Classes[static_cast<std::size_t>(k)] : nullptr;
            std::int32_t layer = c ? c->Layer : 1;
            if (!c) {
                // The cutting class's layer.
                for (const ContourClass& x : settings.Classes)
                    if (usable(x) && x.Interval == interval) layer = x.Layer;
            }
            const std::int32_t lineType = c ? c->LineType : 0;
            if (layer <= 0) layer = 1;
            // Long lines go in pieces of at most MaxContourVertices that
            // share their joints; every vertex is kept.
            const std::size_t n = line.Points.size();
            // With a limit of 4, ten points would go as 0-3, 3-6 and 6-9. A line within the limit
            // passes through the loop once.
            std::size_t from = 0;
            const bool whole = n <= static_cast<std::size_t>(MaxContourVertices);
            while (from + 1 < n || (whole && from == 0)) {
                const std::size_t count = whole ? n : std::min(n - from, static_cast<std::size_t>(MaxContourVertices));
                for (std::size_t i = 0; i < count; ++i)
                    table.Vertices[i] = {-1, line.Points[from + i][0], line.Points[from + i][1], 0};
                // A closed ring cut in pieces closes through its last piece.
                std::size_t stored = count;
                if (!whole && line.Closed && from + count == n) {
                    table.Vertices[count] = {-1, line.Points[0][0], line.Points[0][1], 0};
                    ++stored;
                }
                table.VertexCount = static_cast<int>(stored);
                double area = 0;
                // H is a whole ring, whose closing side needs no repeated vertex; open lines and
                // the pieces of a cut ring are h.
                const char kind = whole && line.Closed ? 'H' : 'h';
                const std::int32_t idO = table.StoreObject(-1, layer, lineType, kind, true, area);
                result.ObjectIds.push_back(idO);
                ++result.Objects;
                // Each piece gets its own label at its middle vertex, turned along the chord
                // between the two neighbouring vertices; pieces of three vertices or fewer get
                // none.
                if (c && c->Label && count > 3) {
                    const std::size_t mid = count / 2;
                    const auto& a = line.Points[from + mid - 1];
                    const auto& b = line.Points[from + mid + 1];
                    const auto& m = line.Points[from + mid];
                    double az = kavro::geometry::AzimuthGrads(a[0], a[1], b[0], b[1]);
                    if (az < 0) az = 0;
                    const std::int32_t angle = ContourLabelAngle(az, line.Downhill);
                    // Labels of the first class are written larger, 2.5 against 1.5.
                    const std::int32_t idN = InsertText(table, ContourLabelText(line.Level), settings.TextFont, m[0],
                                                        m[1], k == 0 ? 2.5 : 1.5, angle, layer, 0, 'l', true, "kp");
                    result.TextIds.push_back(idN);
                    ++result.Labels;
                }
                if (whole) break;
                // Steps back by one so the next piece begins at this one's last vertex. The limit
                // must be at least 2, or the loop would not advance.
                from += count - 1;
            }
        }
        scope.commit();
    }
}

}  // namespace kavro::edits
