/*
 * Turns one map element into the text lines that describe it. ElementInfoLines picks the builder
 * by kind letter, and objectLines, the largest, gathers layer, area, length, height, extent and
 * line style in that order. Tables are read through extra handles opened read-only, and blank
 * fields come back as a fallback value that the builders test before printing. Chains in L and
 * boundary links in DP are walked row by row, with Next serving as the end mark. Areas come from
 * cross-product sums over coordinates rounded to the display decimals, lengths from the unrounded
 * ones.
 */
#include "core/edits/objectinfo.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "platform/db/table.h"

namespace kavro::edits {

using kavro::db::OpenMode;
using kavro::db::Table;

namespace {

// Marks a blank number. Printing code tests `< kInfoNoValue`, so a null field, or a stored value
// of 1e20 and above, gives no line.
constexpr double kInfoNoValue = 1e20;

// The cast matters: std::tolower is undefined for a negative char, which a non-ASCII letter can
// be.
char infoLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string infoText(Table& t, const char* field) {
    const int i = t.fieldIndex(field);
    if (i < 0 || t.field(i).isNull()) return {};
    return t.field(i).asString();
}
// `blank` depends on the use: sums over coordinates pass 0, printed values keep the default so
// that a missing number can be left out.
double infoFloat(Table& t, const char* field, double blank = kInfoNoValue) {
    const int i = t.fieldIndex(field);
    if (i < 0 || t.field(i).isNull()) return blank;
    return t.field(i).asFloat();
}
std::int64_t infoInt(Table& t, const char* field, std::int64_t blank = 0) {
    const int i = t.fieldIndex(field);
    if (i < 0 || t.field(i).isNull()) return blank;
    return t.field(i).asInteger();
}

// v rounded to d decimals, halves away from zero.
double infoRound(double v, int d) {
    // Truncation after adding half away from zero treats both signs alike: -1.25 with d = 1 gives
    // -12.5, then -13, then -1.3.
    const double f = std::pow(10.0, d);
    const double s = v * f;
    return std::trunc(s >= 0 ? s + 0.5 : s - 0.5) / f;
}

struct InfoLayer {
    std::string Name;
    char Kind = 0;
    std::int32_t LineType = 0;
};

// Scans the layer table for the first row with number `nr`. With the table closed or no such row
// the defaults come back: empty name, kind 0, line type 0.
InfoLayer infoLayer(Ttabele& t, std::int64_t nr) {
    InfoLayer l;
    if (!t.Opis.isOpen()) return l;
    Table opis = t.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex("");
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        // The fallback -1 keeps a row with a blank number from matching layer 0, which is what
        // callers ask for when an object's layer is blank.
        if (infoInt(opis, "Nr", -1) != nr) continue;
        l.Name = infoText(opis, "Nazwa");
        const std::string typ = infoText(opis, "Typ_w");
        l.Kind = typ.empty() ? 0 : infoLower(typ[0]);
        l.LineType = static_cast<std::int32_t>(infoInt(opis, "Typ_lini"));
        break;
    }
    return l;
}

// The vertex rows of a chain from `first` in Id order: coordinates, and
// whether the last leads back to the first.
struct InfoChain {
    // Points and PointIds run in parallel, one entry per vertex; a vertex without a point has id
    // -1.
    std::vector<PlanePoint> Points;
    std::vector<std::int32_t> PointIds;
    bool Closed = false;
    bool Found = false;
};

// Steps to the neighbouring row instead of seeking the value of Next, so it relies on a chain's
// rows lying one after another. DuplicateObject enforces the same when it writes a chain.
InfoChain infoChain(Ttabele& t, std::int64_t first) {
    InfoChain c;
    if (first <= 0) return c;
    Table l = t.L.openAnother(OpenMode::ReadOnly);
    l.setIndex("");
    if (!l.findRowId(first)) return c;
    c.Found = true;
    for (;;) {
        c.Points.push_back({infoFloat(l, "x", 0), infoFloat(l, "y", 0)});
        c.PointIds.push_back(static_cast<std::int32_t>(infoInt(l, "Id_p", -1)));
        const std::int64_t next = infoInt(l, "Next", 0);
        // Next equal to the starting row closes the chain; the first vertex is not added a second
        // time, so users of Points must supply the closing side themselves.
        if (next == first) {
            c.Closed = true;
            break;
        }
        if (next == 0) break;
        l.next();
        // Running off the table ends the walk too, with Closed still false.
        if (l.eof() || !l.hasCurrent()) break;
    }
    return c;
}

// A second name for the rounding, needed because the lambda in infoPolygonSum hides infoRound
// there.
double infoRoundTo(double v, int d) { return infoRound(v, d); }

// Σ dX(k)·dY(k-1) - dY(k)·dX(k-1) over consecutive points relative to the first, rounded.
double infoPolygonSum(const std::vector<PlanePoint>& p, int d) {
    // The result is twice the signed area. Subtracting the first point keeps the products small
    // for large map coordinates and makes the closing side's term zero, so the ring need not
    // repeat its first point. For (0,0), (0,4), (3,4), (3,0) the terms are 0, 12 and 12: sum 24,
    // area 12.
    if (p.empty()) return 0;
    // A negative d turns rounding off; ClosedCurveArea uses that because its points arrive already
    // rounded.
    const auto infoRound = [d](double v, int) { return d < 0 ? v : ::kavro::edits::infoRoundTo(v, d); };
    const double ox = infoRound(p[0].X, d), oy = infoRound(p[0].Y, d);
    double sum = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double x0 = infoRound(p[k - 1].X, d) - ox, y0 = infoRound(p[k - 1].Y, d) - oy;
        const double x1 = infoRound(p[k].X, d) - ox, y1 = infoRound(p[k].Y, d) - oy;
        sum += x1 * y0 - y1 * x0;
    }
    return sum;
}

// Area is in square map units and unsigned. MeanX and MeanY average the first stored end of the
// segments, giving a place at which to ask for the scale distortion.
struct ParcelRing {
    double Area = 0;
    double Perimeter = 0;
    double MeanX = 0, MeanY = 0;
    bool Any = false;
};

// Follows the parcel's links in DP; a link names its boundary segment in CZ through Id_cz.
// Segments may be stored in either direction, so the point ids of neighbouring segments decide the
// sign of their area terms.
ParcelRing infoParcel(Ttabele& t, std::int64_t firstLink, int d) {
    ParcelRing r;
    if (firstLink <= 0 || !t.DP.isOpen() || !t.CZ.isOpen()) return r;
    Table dp = t.DP.openAnother(OpenMode::ReadOnly);
    dp.setIndex("");
    Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
    cz.setIndex("");
    if (!dp.findRowId(firstLink)) return r;
    double ox = 0, oy = 0, sum = 0, sx = 0, sy = 0;
    std::int64_t prev1 = 0, prev2 = 0;
    int count = 0;
    for (;;) {
        const std::int64_t seg = infoInt(dp, "Id_cz", 0);
        const std::int64_t next = infoInt(dp, "Next", 0);
        // A link without a segment, or whose segment row is gone, adds nothing, and the walk goes
        // on to the next link.
        if (seg > 0 && cz.findRowId(seg)) {
            const std::int64_t p1 = infoInt(cz, "Id_p1", 0), p2 = infoInt(cz, "Id_p2", 0);
            const double x1 = infoRound(infoFloat(cz, "x1", 0), d), y1 = infoRound(infoFloat(cz, "y1", 0), d);
            const double x2 = infoRound(infoFloat(cz, "x2", 0), d), y2 = infoRound(infoFloat(cz, "y2", 0), d);
            // The perimeter uses the coordinates as stored, while the area uses the rounded ones
            // above.
            r.Perimeter += std::hypot(infoFloat(cz, "x2", 0) - infoFloat(cz, "x1", 0),
                                      infoFloat(cz, "y2", 0) - infoFloat(cz, "y1", 0));
            // The first segment sets the origin. Its own term would be zero, since one of its ends
            // is that origin.
            if (count == 0) {
                ox = x1;
                oy = y1;
            } else {
                const double p = (x1 - ox) * (y2 - oy) - (x2 - ox) * (y1 - oy);
                // When p1 belongs to the previous segment, this one is stored in walking
                // direction; otherwise it is reversed and its term changes sign. Walking (0,0),
                // (0,4), (3,4) with the second segment stored from (3,4) to (0,4), p is 12 and is
                // subtracted, giving the -12 of the forward direction.
                if (p1 == prev1 || p1 == prev2) sum += p;
                else sum -= p;
            }
            sx += x1;
            sy += y1;
            prev1 = p1;
            prev2 = p2;
            ++count;
        }
        if (next == 0) break;
        dp.next();
        if (dp.eof() || !dp.hasCurrent()) break;
    }
    if (count > 0) {
        r.Any = true;
        // The terms are doubled triangle areas, and the absolute value makes the direction of the
        // walk irrelevant.
        r.Area = std::abs(sum) / 2;
        r.MeanX = sx / count;
        r.MeanY = sy / count;
    }
    return r;
}

// The unit must match exactly, including the leading space of " a"; anything else counts as square
// metres. 12500 m2 become 125 for " a" and 1.25 for "ha".
double infoAreaInUnit(double m2, const std::string& unit) {
    if (unit == " a") return m2 * 0.01;
    if (unit == "ha") return m2 * 0.0001;
    return m2;
}

// The second byte of the line type holds the width code and the low byte the type: 773 is 3 * 256
// + 5, so width 0,35 mm and type 5. Codes outside 1 to 6 show the thinnest width.
std::string widthText(std::int32_t lineType) {
    switch ((lineType >> 8) & 0xFF) {
        case 1: return "0,18 mm.";
        case 2: return "0,25 mm.";
        case 3: return "0,35 mm.";
        case 4: return "0,50 mm.";
        case 5: return "0,70 mm.";
        case 6: return "1,0 mm.";
        default: return "0,13 mm.";
    }
}

std::vector<std::string> pointLines(Ttabele& t, std::int32_t id, const ElementInfoOptions& o) {
    std::vector<std::string> out;
    Table p = t.Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    if (id <= 0 || !p.findRowId(id)) return out;
    std::string number = infoText(p, "Numer");
    // Numbers starting with '@' are those appendHelper gives to helper points, so they are shown
    // as no number.
    if (number.empty() || number[0] == '@') number = "Brak";
    out.push_back("Punkt numer : " + number + " (id=" + std::to_string(id) + ")");
    const std::int64_t code = infoInt(p, "Kod", -1);
    // The code block needs a positive code, a loaded code set and a matching record; if one is
    // lacking, the block is left out.
    if (code > 0 && t.Options.Codes) {
        if (const CodeRecord* c = t.Options.Codes->FindById(static_cast<std::int32_t>(code))) {
            out.push_back("Kod punktu");
            out.push_back("   liczbowy : " + std::to_string(c->kod_l));
            out.push_back("   znakowy  : " + c->kod_z);
            out.push_back("   " + c->n_obiektu);
            out.push_back("   Grupa    : " + CodeSetGroupName(c->grupa));
        }
    }
    out.push_back("Warstwa     : " + infoLayer(t, infoInt(p, "warstwa", 0)).Name);
    out.push_back("Współrzędne");
    const double x = infoFloat(p, "x"), y = infoFloat(p, "y"), h = infoFloat(p, "h");
    if (x < kInfoNoValue) out.push_back("         X  : " + FloatToText(o.XYDecimals, x));
    if (y < kInfoNoValue) out.push_back("         Y  : " + FloatToText(o.XYDecimals, y));
    if (h < kInfoNoValue) out.push_back("         H  : " + FloatToText(o.HDecimals, h));
    out.push_back("Stary numer : " + infoText(p, "snum"));
    // Columns from index 13 on are listed under their own names, blank ones with empty text. This
    // depends on the column order of the point table: a column inserted earlier shifts what is
    // listed.
    for (int i = 13; i < p.fieldCount(); ++i) {
        const kavro::db::Field f = p.field(i);
        out.push_back(f.name() + " : " + (f.isNull() ? std::string() : f.asString()));
    }
    return out;
}

std::vector<std::string> objectLines(Ttabele& t, char kind, std::int32_t id, const ElementInfoOptions& o) {
    std::vector<std::string> out;
    if (!t.HasMapTables()) return out;
    Table obj = t.O.openAnother(OpenMode::ReadOnly);
    if (id <= 0 || !obj.findRowId(id)) return out;
    // What this value refers to depends on the kind: for d and u a link row in DP, for chain kinds
    // the first vertex row in L, for l a flag for the line's diagonal.
    const std::int64_t first = infoInt(obj, "Id", 0);
    const InfoLayer layer = infoLayer(t, infoInt(obj, "Warstwa", 0));
    std::string title;
    // The layer's kind takes precedence over the object's own letter, so a closed object on a
    // layer of kind b is titled as a building.
    if (layer.Kind == 'b') title = "Budynek";
    else if (layer.Kind == 'd') title = "Działka";
    else if (layer.Kind == 'u') title = "Użytek";
    else {
        switch (kind) {
            case 'b': title = "Krzywa"; break;
            case 'h': title = "Poziomica"; break;
            case 'l': title = "Linia"; break;
            case 'o': title = "Obiekt otwarty"; break;
            case 'w': title = "Obiekt (schody, skarpy)"; break;
            case 'z': title = "Obiekt zamknięty"; break;
            default: break;
        }
    }
    if (!title.empty()) out.push_back(title + " (id=" + std::to_string(id) + ")");
    out.push_back("Warstwa     : " + layer.Name);
    const int d = o.XYDecimals;
    // Area.
    double area = kInfoNoValue, polygon = kInfoNoValue;
    ParcelRing parcel;
    if (kind == 'd' || kind == 'u') {
        parcel = infoParcel(t, first, d);
        area = infoAreaInUnit(parcel.Area, o.AreaUnit);
    } else if (kind == 'z') {
        const InfoChain c = infoChain(t, first);
        // A missing chain gives 0, which the test before printing drops just like the blank mark.
        area = c.Found ? infoAreaInUnit(std::abs(infoPolygonSum(c.Points, d)) / 2, o.AreaUnit) : 0;
    } else if (kind == 'b') {
        InfoChain c = infoChain(t, first);
        if (c.Found && c.Closed) {
            // Rounded here because ClosedCurveArea does no rounding itself; this keeps curve areas
            // consistent with the displayed coordinates.
            for (PlanePoint& p : c.Points) p = {infoRound(p.X, d), infoRound(p.Y, d)};
            double poly = 0;
            const double a = ClosedCurveArea(c.Points, poly);
            area = infoAreaInUnit(a, o.AreaUnit);
            polygon = infoAreaInUnit(poly, o.AreaUnit);
        }
    }
    if (area > 0 && area < kInfoNoValue) {
        std::string line = "Powierzchnia: " + FloatToText(o.AreaDecimals, area) + " " + o.AreaUnit;
        if (kind == 'b' && polygon > 0 && polygon < kInfoNoValue)
            line += " (" + FloatToText(o.AreaDecimals, polygon) + " " + o.AreaUnit + ")";
        out.push_back(line);
        if (kind == 'd' || kind == 'u') {
            // With s = m - 1, lengths are stretched by 1 + s and areas by about 1 + 2s, so the
            // factor 1 - 2s takes that out to first order. For s = 0.0001, 10000 m2 become 9998.
            const double s = o.ScaleDistortion ? o.ScaleDistortion(parcel.MeanX, parcel.MeanY) : 0;
            out.push_back("Powierzchnia rzeczywista: " + FloatToText(o.AreaDecimals, area * (1 - 2 * s)) + " " +
                          o.AreaUnit);
        }
    }
    // Length.
    double length = kInfoNoValue;
    if (kind == 'o' || kind == 'z') {
        const InfoChain c = infoChain(t, first);
        length = 0;
        for (std::size_t k = 1; k < c.Points.size(); ++k)
            length += std::hypot(c.Points[k].X - c.Points[k - 1].X, c.Points[k].Y - c.Points[k - 1].Y);
        // The loop covers the sides between stored vertices; the side back to the first exists
        // only in a closed chain.
        if (c.Closed && c.Points.size() > 1)
            length += std::hypot(c.Points.front().X - c.Points.back().X, c.Points.front().Y - c.Points.back().Y);
    } else if (kind == 'd' || kind == 'u') {
        length = parcel.Perimeter;
    }
    if (length > 0 && length < kInfoNoValue)
        out.push_back((kind == 'o' ? "Długość     : " : "Obwód       : ") + FloatToText(d, length) + " m.");
    // Height of the first vertex's point (a chain's first l row).
    if (kind != 'd' && kind != 'u') {
        // A line's Id is 0 or -1 as TransformObject writes it, so its chain comes back empty and
        // no height is listed.
        const InfoChain c = infoChain(t, first);
        if (!c.PointIds.empty() && c.PointIds.front() > 0) {
            Table p = t.Points.openAnother(OpenMode::ReadOnly);
            p.setIndex("");
            if (p.findRowId(c.PointIds.front())) {
                const double h = infoFloat(p, "h");
                if (h > 0 && h < kInfoNoValue)
                    out.push_back("Wysokość    : " + FloatToText(o.HDecimals, h) + " m.");
            }
        }
    }
    out.push_back("Ograniczenia");
    const std::pair<const char*, const char*> box[] = {{"  minimum X : ", "Min_x"},
                                                       {"  minimum Y : ", "Min_y"},
                                                       {"  maximum X : ", "Max_x"},
                                                       {"  maximum Y : ", "Max_y"}};
    for (const auto& [label, field] : box) {
        const double v = infoFloat(obj, field);
        if (v < kInfoNoValue) out.push_back(label + FloatToText(d, v));
    }
    std::int32_t lineType = static_cast<std::int32_t>(infoInt(obj, "Typ_l", 0));
    bool fromLayer = false;
    // A type byte of 0 means the layer's style, and the whole value is replaced: an object with
    // 768 (width code 3, type 0) takes its width from the layer too.
    if ((lineType & 0xFF) == 0) {
        lineType = layer.LineType;
        fromLayer = true;
    }
    out.push_back("grubość linii: " + widthText(lineType));
    out.push_back("typ linii: " + std::to_string(lineType & 0xFF) + (fromLayer ? " (domyślny)" : ""));
    // Decided by the layer's kind, not the object's letter; the land-use list gets the same
    // decimals and unit as the lines above.
    if (layer.Kind == 'd') {
        LandUseOptions lo;
        lo.XYDecimals = o.XYDecimals;
        lo.AreaDecimals = o.AreaDecimals;
        lo.AreaUnit = o.AreaUnit;
        for (const std::string& l : BuildObjectInfoList(t, id, lo).Lines) out.push_back("   " + l);
    }
    return out;
}

std::vector<std::string> segmentLines(Ttabele& t, std::int32_t id) {
    std::vector<std::string> out{"Czołowka id(" + std::to_string(id) + ")"};
    if (!t.CZ.isOpen()) return out;
    Table cz = t.CZ.openAnother(OpenMode::ReadOnly);
    cz.setIndex("");
    if (id > 0 && cz.findRowId(id)) {
        out.push_back("    punkt 1 id (" + std::to_string(infoInt(cz, "Id_p1", 0)) + ")");
        out.push_back("    punkt 2 id (" + std::to_string(infoInt(cz, "Id_p2", 0)) + ")");
    }
    return out;
}

}  // namespace

// The tangent at P1 or P2 points along the sum of the unit directions of the two sides meeting
// there and is scaled to the chord's length h. With P1 as origin the curve is a1*t + a2*t^2 +
// a3*t^3 for t from 0 to 1.
double CurveSegmentArea(const PlanePoint& p0, const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& p3) {
    const auto cross = [](const PlanePoint& u, const PlanePoint& v) { return u.X * v.Y - u.Y * v.X; };
    const auto len = [](const PlanePoint& u) { return std::hypot(u.X, u.Y); };
    const PlanePoint d12{p2.X - p1.X, p2.Y - p1.Y}, d01{p1.X - p0.X, p1.Y - p0.Y}, d23{p3.X - p2.X, p3.Y - p2.Y};
    const double h = len(d12);
    PlanePoint t1{d12.X * len(d01) + d01.X * h, d12.Y * len(d01) + d01.Y * h};
    PlanePoint t2{d23.X * h + d12.X * len(d23), d23.Y * h + d12.Y * len(d23)};
    for (PlanePoint* tv : {&t1, &t2}) {
        const double l = len(*tv);
        // A side of length zero or an exact reversal leaves no direction; the tangent then stays
        // near zero and the division is avoided.
        if (l > 1e-20) *tv = {tv->X * h / l, tv->Y * h / l};
    }
    const PlanePoint a1 = t1;
    const PlanePoint a2{3 * d12.X - 2 * t1.X - t2.X, 3 * d12.Y - 2 * t1.Y - t2.Y};
    const PlanePoint a3{-2 * d12.X + t1.X + t2.X, -2 * d12.Y + t1.Y + t2.Y};
    // Half the integral of P x P' over t from 0 to 1: the pair of powers i < j gets the weight (j
    // - i) / (2(i + j)), hence 1/6, 1/4 and 1/10. The chord passes through the origin and adds
    // nothing.
    return cross(a2, a3) / 10 + cross(a1, a3) / 4 + cross(a1, a2) / 6;
}

double ClosedCurveArea(const std::vector<PlanePoint>& ring, double& polygonArea) {
    polygonArea = 0;
    const std::size_t n = ring.size();
    if (n < 2) return 0;
    std::vector<PlanePoint> closedRing = ring;
    closedRing.push_back(ring.front());
    const double s = infoPolygonSum(closedRing, -1) / 2;
    double segments = 0;
    // The indices wrap round the ring, and adding n before subtracting 1 keeps the unsigned index
    // from going below zero: for n = 4, j = 0 takes vertices 3, 0, 1, 2.
    for (std::size_t j = 0; j < n; ++j)
        segments += CurveSegmentArea(ring[(j + n - 1) % n], ring[j], ring[(j + 1) % n], ring[(j + 2) % n]);
    polygonArea = std::abs(s);
    // infoPolygonSum takes its products in the opposite order to CurveSegmentArea, so the signs
    // are opposite and the subtraction adds outward bulges and removes inward ones.
    return std::abs(s - segments);
}

std::vector<std::string> ElementInfoLines(Ttabele& t, char kind, std::int32_t id, const ElementInfoOptions& o) {
    kind = infoLower(kind);
    if (kind == 'p') return pointLines(t, id, o);
    if (kind == 'c') return segmentLines(t, id);
    // The test for a zero kind is needed because strchr also finds the terminating null of the
    // string.
    if (kind && std::strchr("bdhlouwz", kind)) return objectLines(t, kind, id, o);
    return {};
}

}  // namespace kavro::edits
