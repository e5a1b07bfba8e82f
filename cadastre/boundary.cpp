/*
 * Keeps a parcel's boundary points as rows and derives from them the front lengths, area,
 * crossings of the closing side and text files. Row 0 is a work row and the points start at row 1,
 * which the list keeps in place even when empty. A missing number is NoValue, so values are tested
 * with "< NoValue" before use. Inserting, deleting and importing recompute the fronts they touch
 * through ComputeFronts. Paste does not, so ComputeAllFronts has to run before Perimeter can count
 * the pasted sides.
 */
#include "cadastre/boundary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kavro::cadastre {

namespace {

constexpr int kBoundaryRowLimit = 2048;

std::string trimBlanks(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The number in the whole of `text` (trimmed), else NoValue.
double boundaryNumber(const std::string& text) {
    // from_chars takes no leading plus, so it is skipped by hand. The end check refuses trailing
    // text: "12.5" gives 12.5, while "12.5m" and "12,5" give NoValue.
    const std::string t = trimBlanks(text);
    if (t.empty()) return NoValue;
    double v = 0;
    const char* first = t.data();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    // 1e20 and beyond mark an absent value in every table.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || std::fabs(v) >= NoValue) return NoValue;
    return v;
}

// The text up to the first `sep` (`head`) and the rest, trimmed.
void splitAt(const std::string& text, char sep, std::string& head, std::string& rest) {
    // `head` must not be the same string as `text`, because it is written before the rest is cut
    // out. Trimming the rest lets a run of blanks act as one separator: "7   100" splits into "7"
    // and "100".
    const std::size_t p = text.find(sep);
    if (p == std::string::npos) {
        head = text;
        rest.clear();
        return;
    }
    head = text.substr(0, p);
    rest = trimBlanks(text.substr(p + 1));
}

double frontBetween(const BoundaryRow& a, const BoundaryRow& b, const FrontOptions& o) {
    double d = std::hypot(b.X - a.X, b.Y - a.Y);
    if (o.Reduce && d < NoValue)
        d = kavro::geometry::ReduceDistanceToTerrain(o.Geometry, o.Geometry.Zone1965, a.X, a.Y,
                                                     o.Geometry.HeightAboveSeaLevel, d);
    return d;
}

void setDeviation(BoundaryRow& r) {
    // Positive when the computed front is the longer one: 20.05 computed against 20.00 measured
    // gives 0.05. It needs both values, otherwise it is absent.
    r.Deviation = r.MeasuredFront < NoValue && r.ComputedFront < NoValue ? r.ComputedFront - r.MeasuredFront : NoValue;
}

}  // namespace

double AreaUnitDivisor(const std::string& unit) {
    if (unit == "ha") return 10000;
    // The leading blank is part of the unit's text; "a" without it falls through to square metres.
    if (unit == " a") return 100;
    return 1;
}
// An absent value passes unscaled. Divided by 10000 it would become 1e16 and pass as a real area.
double ToAreaUnit(double m2, const std::string& unit) { return m2 < NoValue ? m2 / AreaUnitDivisor(unit) : m2; }
double FromAreaUnit(double v, const std::string& unit) { return v < NoValue ? v * AreaUnitDivisor(unit) : v; }

std::string FormatFixed(double value, int decimals) {
    // The clamp keeps the text within buf: 1e20 with 15 decimals takes 37 characters.
    decimals = std::clamp(decimals, 0, 15);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // The C locale is the program's, but a comma never leaves here.
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

double RoundToDecimals(double value, int decimals) {
    // Written as negated comparisons so that a NaN is returned unchanged too. From 1e15 on a
    // double has hardly any decimals left to round.
    if (!(value < NoValue) || !(value > -NoValue) || std::fabs(value) >= 1e15) return value;
    const double v = boundaryNumber(FormatFixed(value, decimals));
    return v < NoValue ? v : value;
}

std::string FormatCoordinateText(int decimals, double value) {
    // An absent coordinate is written as 1.00000000000000E+20, which boundaryNumber reads back as
    // NoValue, so a gap survives export and import.
    if (std::fabs(value) >= 1e15) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.14E", value);
        return buf;
    }
    return FormatFixed(value, decimals);
}

bool Differs(int decimals, double a, double b) {
    decimals = std::clamp(decimals, 0, 5);
    // With 2 decimals the threshold is 0.01. Two absent values do not differ, but an absent and a
    // real one do.
    return std::fabs(b - a) >= std::pow(10.0, -decimals);
}

double LinearScaleDistortion(const RealAreaOptions& o, double x, double y) {
    double k = 0;
    // A distortion of 0 makes RealArea return the area unchanged.
    if (!kavro::geometry::GetScaleDistortion(o.Geometry, o.Geometry.Zone1965, x, y, k)) return 0;
    // The projection of a fixed factor reports the factor itself.
    if (o.Geometry.Projection == 2) return k - 1;
    return k;
}

double RealArea(double area, const RealAreaOptions& o, double meanX, double meanY) {
    if (area == 0 || !(area < NoValue)) return 0;
    const double delta = LinearScaleDistortion(o, meanX, meanY);
    // First-order form of dividing by (1 + delta) squared: 10000 m2 with delta 0.0001 gives 9998
    // m2.
    return area * (1 - 2 * delta);
}

RingArea ShoelaceArea(const std::vector<BoundaryRow>& ring) {
    RingArea out;
    std::size_t n = 0;
    while (n < ring.size() && n < static_cast<std::size_t>(kBoundaryRowLimit) && ring[n].HasXY()) ++n;
    // Set before the closing repetition is dropped, so a square entered with its first point
    // repeated reports 5 points.
    out.Points = static_cast<int>(n);
    // Left in, the repeated point would weigh twice in the mean.
    if (n > 1 && ring[n - 1].X == ring[0].X && ring[n - 1].Y == ring[0].Y) --n;
    if (n == 0) return out;
    long double s = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const BoundaryRow& prev = ring[(i + n - 1) % n];
        const BoundaryRow& next = ring[(i + 1) % n];
        // Each Y is multiplied by the X difference of its neighbours. For (0,0), (10,0), (10,5),
        // (0,5) the sum is -50 - 50 = -100, so the area is 50; fabs makes the direction of the
        // ring irrelevant. With one or two points next and prev coincide and the area is 0.
        s += static_cast<long double>(ring[i].Y) * (static_cast<long double>(next.X) - prev.X);
        sx += ring[i].X;
        sy += ring[i].Y;
    }
    out.Area = static_cast<double>(std::fabs(s / 2));
    out.MeanX = static_cast<double>(sx / n);
    out.MeanY = static_cast<double>(sy / n);
    return out;
}

bool SidesCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    const double den = (y3 - y4) * (x1 - x2) - (x3 - x4) * (y1 - y2);
    // Parallel sides have no single meeting point and count as not crossing, even when they
    // overlap.
    if (den == 0) return false;
    const double t1 = 2 * (x4 * y3 - x3 * y4) + (y1 + y2) * (x3 - x4) - (x1 + x2) * (y3 - y4);
    const double t2 = 2 * (x1 * y2 - x2 * y1) - (y3 + y4) * (x1 - x2) + (x3 + x4) * (y1 - y2);
    // t1 / den and t2 / den run from -1 at one end of a side to 1 at the other, with 0 at its
    // middle. The strict comparison therefore leaves out sides that only touch at an end.
    return std::fabs(t1) < std::fabs(den) && std::fabs(t2) < std::fabs(den);
}

BoundaryList::BoundaryList() { Clear(); }

// Two rows are the smallest list: the work row and one empty data row. Other methods read Rows[1]
// without checking the size.
void BoundaryList::Clear() { Rows.assign(2, BoundaryRow()); }

bool BoundaryList::AppendRow() {
    if (LastRow() >= MaxBoundaryPoints) return false;
    Rows.emplace_back();
    return true;
}

bool BoundaryList::InsertRow(int a, const FrontOptions& fronts) {
    if (a < 1 || a > LastRow() || LastRow() >= MaxBoundaryPoints) return false;
    Rows.insert(Rows.begin() + a, BoundaryRow());
    // The side that led from row a - 1 to the old row a is broken by the empty row, so a - 1 now
    // closes to row 1 until the new row gets coordinates.
    ComputeFronts(a - 1, fronts);
    return true;
}

void BoundaryList::DeleteRow(int a, const FrontOptions& fronts) {
    if (a < 1 || a > LastRow()) return;
    Rows.erase(Rows.begin() + a);
    if (RowCount() < 2) Rows.emplace_back();
    // Row a - 1 now leads to the row that moved up into place a, so its front is measured again.
    ComputeFronts(std::min(a - 1, LastRow()), fronts);
}

void BoundaryList::computeRowFront(int i, const FrontOptions& o) {
    const int last = LastRow();
    if (i < 1 || i > last) return;
    BoundaryRow& row = Rows[static_cast<std::size_t>(i)];
    if (!row.HasXY()) {
        row.ComputedFront = row.Deviation = NoValue;
        return;
    }
    // The last point with coordinates closes the ring to the first.
    const bool closing = i + 1 > last || !Rows[static_cast<std::size_t>(i + 1)].HasXY();
    const BoundaryRow& to = closing ? Rows[1] : Rows[static_cast<std::size_t>(i + 1)];
    // A single point has no side to itself, hence the test for row 1. With rows 1 to 4 filled and
    // row 5 empty, the front of row 4 runs to row 1.
    row.ComputedFront = (closing && i == 1) || !to.HasXY() ? NoValue : frontBetween(row, to, o);
    // Turns NaN and anything above the limit into exactly NoValue.
    if (!(row.ComputedFront < NoValue)) row.ComputedFront = NoValue;
    setDeviation(row);
}

void BoundaryList::ComputeFronts(int r, const FrontOptions& o) {
    // Row 0 is accepted because inserting or deleting row 1 passes a - 1 = 0; then only row 1 is
    // computed. The front of row r - 1, which ends at r, is not touched, so after moving point r
    // the call has to start at r - 1.
    if (r < 0 || r > LastRow()) return;
    computeRowFront(std::max(r, 1), o);
    if (r >= 1) computeRowFront(r + 1, o);
}

void BoundaryList::ComputeAllFronts(const FrontOptions& o) {
    for (int r = 1; r <= LastRow(); ++r) ComputeFronts(r, o);
}

std::vector<BoundaryRow> BoundaryList::Ring() const {
    std::vector<BoundaryRow> out;
    for (int i = 1; i <= LastRow() && Rows[static_cast<std::size_t>(i)].HasXY(); ++i)
        out.push_back(Rows[static_cast<std::size_t>(i)]);
    return out;
}

int BoundaryList::LastNumberedRow() const {
    for (int i = LastRow(); i >= 1; --i)
        if (!Rows[static_cast<std::size_t>(i)].Number.empty()) return i;
    return 0;
}

std::vector<BoundaryRow> BoundaryList::RowsToStore() const {
    int n = LastNumberedRow();
    // The repetition is recognised by its number, not by its coordinates. In the loop below only
    // coordinates decide, so an unnumbered row with coordinates in between is stored too.
    if (n > 1 && Rows[static_cast<std::size_t>(n)].Number == Rows[1].Number) --n;
    std::vector<BoundaryRow> out;
    for (int i = 1; i <= n; ++i)
        if (Rows[static_cast<std::size_t>(i)].HasXY()) out.push_back(Rows[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<std::string> BoundaryList::ClosingSideCrossings() const {
    std::vector<std::string> out;
    const int L = LastRow();
    if (L < 4) return out;
    const BoundaryRow& last = Rows[static_cast<std::size_t>(L)];
    if (last.Number.empty() || !(last.X <= 1e15) || !(last.Y <= 1e15)) return out;
    const BoundaryRow& first = Rows[1];
    // Sides 1-2 and (L-1)-L share an end with the closing side and are left out. With L = 5 the
    // sides 2-3 and 3-4 are tested.
    for (int pos = 2; pos <= L - 2; ++pos) {
        const BoundaryRow& c = Rows[static_cast<std::size_t>(pos)];
        const BoundaryRow& d = Rows[static_cast<std::size_t>(pos + 1)];
        if (!c.HasXY() || !d.HasXY() || !first.HasXY()) continue;
        if (SidesCross(last.X, last.Y, first.X, first.Y, c.X, c.Y, d.X, d.Y))
            out.push_back("Przeciecie: " + last.Number + "-" + first.Number + " z " + c.Number + "-" + d.Number);
    }
    return out;
}

std::string BoundaryList::ExportText(int xyDecimals) const {
    int last = LastNumberedRow();
    // Only trailing rows lacking both coordinates are dropped; such a row in the middle is still
    // written.
    while (last >= 1 && Rows[static_cast<std::size_t>(last)].X > 1e15 && Rows[static_cast<std::size_t>(last)].Y > 1e15)
        --last;
    std::string out;
    for (int i = 1; i <= last; ++i) {
        const BoundaryRow& r = Rows[static_cast<std::size_t>(i)];
        out += r.Number + " " + FormatCoordinateText(xyDecimals, r.X) + " " + FormatCoordinateText(xyDecimals, r.Y) +
               "\r\n";
    }
    return out;
}

BoundaryList::ImportResult BoundaryList::ImportText(const std::string& text, const FrontOptions& fronts) {
    ImportResult res;
    // The old list is gone from here on, even if no line can be read.
    Clear();
    std::vector<BoundaryRow> read;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comes before the separator search, so that blank lines do not end the import as an
        // unknown format.
        if (line.size() < 4) continue;
        char sep = 0;
        // The first separator found in this order serves the whole line: "1, 100.5, 200.5" is
        // split at its commas, not its blanks.
        for (char c : {'\t', ';', ',', ' '})
            if (line.find(c) != std::string::npos) {
                sep = c;
                break;
            }
        if (sep == 0) {
            res.Message = "Nie znany format pliku txt !";
            // Rows read before this line are still taken into the list.
            break;
        }
        if (static_cast<int>(read.size()) >= MaxBoundaryPoints) {
            ++res.LinesLeftOut;
            continue;
        }
        std::string number, rest, xs, ys, tail;
        splitAt(line, sep, number, rest);
        splitAt(rest, sep, xs, tail);
        // `rest` is reused to take whatever follows Y, which is ignored.
        splitAt(tail, sep, ys, rest);
        BoundaryRow r;
        r.Number = trimBlanks(number).substr(0, 15);
        r.X = boundaryNumber(xs);
        r.Y = boundaryNumber(ys);
        read.push_back(r);
    }
    if (res.LinesLeftOut > 0 && res.Message.empty())
        res.Message = "Wczytano " + std::to_string(MaxBoundaryPoints) +
                      " punktów (tyle mieści lista); pominięte linie: " + std::to_string(res.LinesLeftOut);
    if (!read.empty()) {
        // Drops the empty data row left by Clear, so the first point read lands in row 1.
        Rows.resize(1);
        for (BoundaryRow& r : read) Rows.push_back(std::move(r));
    }
    res.Rows = static_cast<int>(read.size());
    for (int r = 1; r <= res.Rows; ++r) ComputeFronts(r, fronts);
    return res;
}

int BoundaryList::Paste(const std::vector<PastedPoint>& points) {
    if (points.empty()) return 0;
    int p = 0;
    while (p + 1 <= LastRow() && Rows[static_cast<std::size_t>(p + 1)].X < NoValue) ++p;
    int pasted = 0;
    for (const PastedPoint& pt : points) {
        if (p >= MaxBoundaryPoints) break;
        ++p;
        if (p > LastRow()) Rows.emplace_back();
        BoundaryRow& r = Rows[static_cast<std::size_t>(p)];
        // Filling starts at the first row without X, and existing rows from there on are
        // overwritten. The reset also removes their fronts, code and PointId.
        r = BoundaryRow();
        r.Number = pt.Number.substr(0, 15);
        r.Code = pt.Code.substr(0, 5);
        r.X = pt.X;
        r.Y = pt.Y;
        ++pasted;
    }
    return pasted;
}

// `a` may lie past the last row. The closing side is stored in the last point's row, so `a` must
// reach that row for the full perimeter.
double BoundaryList::Perimeter(int a) const {
    double s = 0;
    for (int i = 1; i <= a && i <= LastRow(); ++i)
        if (Rows[static_cast<std::size_t>(i)].ComputedFront < NoValue) s += Rows[static_cast<std::size_t>(i)].ComputedFront;
    return s;
}

}  // namespace kavro::cadastre
