/*
 * Reports are built as lists of ReportLine, each a number, a text and sometimes a picture flag.
 * ParcelTableLines makes the block of one parcel; the single report puts a title before it, and
 * the all-parcels report repeats it after computing each ring's fronts. The area list builds its
 * own fixed-width cells instead. Areas stay in m2 until they are printed, when ToAreaUnit converts
 * them, and NoValue marks a missing number throughout. The drawing comes in through the settings'
 * callback; ParcelSketchPicture produces such lines by way of the sketch module's shared
 * variables.
 */
#include "cadastre/parcelreport.h"

#include "cadastre/areaadjust.h"
#include "core/reports/markup.h"

namespace kavro::cadastre {

namespace {

std::string reportDashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

std::string frontCell(double v, int width, int decimals) {
    // Written as a negated "less than" so that NaN gives a blank cell too, not just NoValue.
    if (!(v < NoValue)) return std::string(static_cast<std::size_t>(width), ' ');
    // Text longer than the cell is cut on the right, which keeps the column borders in line.
    return PadLeft(FormatFixed(v, decimals), width).substr(0, static_cast<std::size_t>(width));
}

// The optional columns must keep the order of the heading in ParcelTableLines, and their widths (8
// + 2, 8 + 2 and 6 + 2) are what BoundaryTableWidth subtracts.
std::string boundaryRowLine(const ParcelReportSettings& s, const BoundaryRow& r, bool withFronts) {
    const int d = s.XYDecimals;
    std::string line = "|" + PadLeft(r.Number, 15) + " |" + frontCell(r.X, 12, d) + " |" + frontCell(r.Y, 12, d) + " |";
    const ParcelOptions& o = s.Options;
    if (o.cz_z) line += frontCell(withFronts ? r.MeasuredFront : NoValue, 8, d) + " |";
    if (o.cz_o) line += frontCell(withFronts ? r.ComputedFront : NoValue, 8, d) + " |";
    if (o.cz_odch) line += frontCell(withFronts ? r.Deviation : NoValue, 6, d) + " |";
    return line;
}

std::string areaWithUnit(const ParcelReportSettings& s, double unitValue) {
    return PadLeft(FormatFixed(unitValue, s.AreaDecimals) + " " + s.AreaUnit, 14);
}

// The computed fronts of a ring, without reduction, the last closing to the
// first.
std::vector<BoundaryRow> withComputedFronts(std::vector<BoundaryRow> ring) {
    BoundaryList list;
    // Row 0 of a BoundaryList is the work row, so the ring goes in from row 1 and the result
    // leaves row 0 out again.
    list.Rows.resize(1);
    for (BoundaryRow& r : ring) list.Rows.push_back(std::move(r));
    list.ComputeAllFronts(FrontOptions{});
    return std::vector<BoundaryRow>(list.Rows.begin() + 1, list.Rows.end());
}

// Number and area take 14 characters each, and each option adds 14 more. AreaListReport counts on
// these widths and on this order for its heading, its dashes and the blank cell of an odd last
// line.
std::string areaListCell(const ParcelReportSettings& s, const LayerParcel& p) {
    const RingArea a = ShoelaceArea(p.Ring);
    const int d = s.AreaDecimals;
    std::string cell = "|" + PadLeft(p.Number.substr(0, 20), 11) + " |" +
                       FormatAreaCell(d, 12, ToAreaUnit(a.Area, s.AreaUnit)) + " |";
    const ParcelOptions& o = s.Options;
    // The real area depends on where the ring lies, so the mean X and Y found with the area are
    // passed along.
    if (o.P_rz) cell += FormatAreaCell(d, 12, ToAreaUnit(RealArea(a.Area, s.Real, a.MeanX, a.MeanY), s.AreaUnit)) + " |";
    // An empty stored value reads as 0; a set without the field has none.
    if (o.P_wyr)
        cell += FormatAreaCell(d, 12, p.HasAdjustedField ? ToAreaUnit(p.AdjustedArea < NoValue ? p.AdjustedArea : 0, s.AreaUnit)
                                                         : NoValue) +
                " |";
    if (o.P_ew)
        cell += FormatAreaCell(d, 12, p.HasRegisteredField
                                          ? ToAreaUnit(p.RegisteredArea < NoValue ? p.RegisteredArea : 0, s.AreaUnit)
                                          : NoValue) +
                " |";
    return cell;
}

}  // namespace

kavro::sketch::SketchData ParcelSketch(const std::vector<BoundaryRow>& ring) {
    kavro::sketch::SketchData d;
    std::vector<BoundaryRow> pts;
    for (const BoundaryRow& r : ring) {
        // The ring ends at the first row without coordinates, even if later rows have them, and at
        // 2048 points at the latest.
        if (!r.HasXY() || pts.size() >= 2048) break;
        pts.push_back(r);
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
        d.points.push_back({pts[i].Number.substr(0, 15), pts[i].X, pts[i].Y, "1"});
        // Each side runs from a point back to the one before it. Points 1, 2, 3 give the sides 2-1
        // and 3-2 here, and the closing 3-1 after the loop.
        if (i > 0) d.lines.push_back({pts[i].X, pts[i].Y, pts[i - 1].X, pts[i - 1].Y, 1});
    }
    if (pts.size() > 1) d.lines.push_back({pts.back().X, pts.back().Y, pts.front().X, pts.front().Y, 1});
    return d;
}

std::vector<std::string> ParcelSketchPicture(const std::vector<BoundaryRow>& ring) {
    std::vector<std::string> out;
    try {
        kavro::sketch::DeleteSketchPicture();
        // These variables belong to the sketch module and must be set before the command runs. The
        // flag is cleared on both the normal and the failing path, since it would otherwise stay
        // on for the next sketch; width and height keep the report's values.
        kavro::sketch::SketchForReport = true;
        kavro::sketch::SketchWidth = 500;
        kavro::sketch::SketchHeight = 180;
        kavro::sketch::RunSketchCommand(ParcelSketch(ring));
        kavro::sketch::DrawSketchMetafile();
        kavro::sketch::SketchForReport = false;
        if (const kavro::sketch::SketchPicture* p = kavro::sketch::CurrentSketchPicture())
            out = kavro::sketch::SketchPictureLines(*p);
    } catch (...) {
        kavro::sketch::SketchForReport = false;
        out.clear();
    }
    return out;
}

// The full 74 is 18 for the number, 14 each for X and Y, then 10, 10 and 8. With computed fronts
// alone the table is 74 - 10 - 8 = 56 wide.
int BoundaryTableWidth(const ParcelOptions& o) { return 74 - (o.cz_z ? 0 : 10) - (o.cz_o ? 0 : 10) - (o.cz_odch ? 0 : 8); }

std::vector<ReportLine> ParcelTableLines(const ParcelReportSettings& s, const std::string& number,
                                         const std::vector<BoundaryRow>& input, double adjusted, double registered) {
    std::vector<ReportLine> l;
    // Works on a copy because trailing rows without coordinates are cut off next. They have to go
    // before the area, the drawing and the closing row, which takes the last row to be a real
    // point.
    std::vector<BoundaryRow> rows = input;
    while (!rows.empty() && rows.back().X > 1e15 && rows.back().Y > 1e15) rows.pop_back();
    // Both words are padded to 11 characters, so a header line is 8 + 11 + 3 + 14 + 2 = 38 wide
    // for either kind, the same as the dashes.
    const std::string word = s.Kind == 'u' ? "użytku :   " : "działki :  ";
    // The drawing, then the header.
    if (s.Options.Rys && s.Drawing)
        for (std::string& picture : s.Drawing(rows)) l.push_back({5, std::move(picture), true});
    l.push_back({11, "^j\"2\"h\"" + s.BodyHeight + "\"^" + reportDashes(38)});
    l.push_back({11, "| Numer " + word + " | " + PadLeft(number, 14) + " |"});
    const RingArea a = ShoelaceArea(rows);
    l.push_back({5, "^h\"" + s.BodyHeight + "\"^| Powierzchnia :    | " + areaWithUnit(s, ToAreaUnit(a.Area, s.AreaUnit)) + " |"});
    if (s.Options.P_rz)
        l.push_back({5, "|Pow. rzeczywista : | " +
                            areaWithUnit(s, ToAreaUnit(RealArea(a.Area, s.Real, a.MeanX, a.MeanY), s.AreaUnit)) + " |"});
    // A stored area equal to NoValue drops its line even when the option is on, while a stored 0
    // is printed.
    if (s.Options.P_wyr && adjusted < NoValue)
        l.push_back({5, "|Pow. wyrównana :   | " + areaWithUnit(s, ToAreaUnit(adjusted, s.AreaUnit)) + " |"});
    if (s.Options.P_ew && registered < NoValue)
        l.push_back({5, "|Pow. ewidencyjna : | " + areaWithUnit(s, ToAreaUnit(registered, s.AreaUnit)) + " |"});
    // The perimeter adds up the fronts already in the rows; nothing is computed here, so the
    // caller has to supply them. Rows without a front add nothing.
    double perimeter = 0;
    for (const BoundaryRow& r : rows)
        if (r.ComputedFront < NoValue) perimeter += r.ComputedFront;
    l.push_back({5, "| Obwód " + word + " | " + PadLeft(FormatFixed(perimeter, s.XYDecimals), 14) + " |"});
    l.push_back({12, reportDashes(38)});

    // The boundary table.
    const int w = BoundaryTableWidth(s.Options);
    l.push_back({1, reportDashes(w)});
    std::string head = "^j\"1\"b\"1\"^|     Numer      |      X      |      Y      |";
    if (s.Options.cz_z) head += "  Cz.pom |";
    if (s.Options.cz_o) head += "  Cz.obl |";
    if (s.Options.cz_odch) head += "  Odch |";
    l.push_back({1, head});
    l.push_back({5, "^j\"2\"b\"0\"^"});
    l.push_back({1, reportDashes(w)});
    for (const BoundaryRow& r : rows) l.push_back({5, boundaryRowLine(s, r, true)});
    // The first point is repeated at the foot to show the ring closing, with blank fronts because
    // its own are already printed above. Points 1, 2, 3 print as 1, 2, 3, 1; a ring already ending
    // in 1, or a single point, gets no extra row.
    if (!rows.empty() && rows.back().Number != rows.front().Number) l.push_back({5, boundaryRowLine(s, rows.front(), false)});
    l.push_back({2, reportDashes(w)});
    l.push_back({5, "^j\"0\"^  "});
    return l;
}

std::vector<ReportLine> CurrentParcelReport(const ParcelReportSettings& s, const std::string& number,
                                            const std::vector<BoundaryRow>& rows, double adjusted, double registered) {
    std::vector<ReportLine> l;
    l.push_back({10, "^j\"0\"b\"1\"h\"" + s.TitleHeight + "\"t\"1\"^OBLICZENIE POWIERZCHNI NR: " + number});
    l.push_back({5, "^b\"0\"h\"" + s.BodyHeight + "\"^"});
    for (ReportLine& r : ParcelTableLines(s, number, rows, adjusted, registered)) l.push_back(std::move(r));
    return l;
}

std::vector<ReportLine> AllParcelsReport(const ParcelReportSettings& s, const std::vector<LayerParcel>& parcels) {
    std::vector<ReportLine> l;
    l.push_back({10, "^j\"0\"b\"1\"h\"" + s.TitleHeight + "\"t\"1\"^OBLICZENIE POWIERZCHNI"});
    l.push_back({5, "^b\"0\"h\"" + s.BodyHeight + "\"^"});
    for (const LayerParcel& p : parcels) {
        // Three cases: without the field NoValue suppresses the line, an empty field prints as 0,
        // and a stored value prints as it is.
        const double adjusted = p.HasAdjustedField ? (p.AdjustedArea < NoValue ? p.AdjustedArea : 0) : NoValue;
        const double registered = p.HasRegisteredField ? (p.RegisteredArea < NoValue ? p.RegisteredArea : 0) : NoValue;
        // The fronts are computed first because the perimeter and the computed-front column read
        // them from the rows.
        for (ReportLine& r : ParcelTableLines(s, p.Number, withComputedFronts(p.Ring), adjusted, registered))
            l.push_back(std::move(r));
    }
    return l;
}

std::vector<ReportLine> AreaListReport(const ParcelReportSettings& s, const std::vector<LayerParcel>& parcels,
                                       bool oneColumn) {
    std::vector<ReportLine> l;
    l.push_back({10, "^j\"0\"b\"1\"h\"" + s.TitleHeight + "\"t\"1\"^WYKAZ POWIERZCHNI"});
    l.push_back({5, "^b\"0\"h\"" + s.BodyHeight + "\"^"});
    const ParcelOptions& o = s.Options;
    const int extra = (o.P_rz ? 1 : 0) + (o.P_wyr ? 1 : 0) + (o.P_ew ? 1 : 0);
    // For example, with P_rz and P_ew on, a cell is 28 + 28 = 56 wide and the two-column list 112.
    const int w = 28 + 14 * extra;
    const int total = oneColumn ? w : 2 * w;
    l.push_back({1, reportDashes(total)});
    // Each heading cell comes to 14 characters with a two-character unit such as "ha"; a longer
    // unit would push the heading out of line with the cells.
    std::string head = std::string("| Nr ") + (s.Kind == 'u' ? "użytku  |" : "działki |") + "   Pow. " + s.AreaUnit + "   |";
    if (o.P_rz) head += " Pow. rz. " + s.AreaUnit + " |";
    if (o.P_wyr) head += " Pow. wyr." + s.AreaUnit + " |";
    if (o.P_ew) head += " Pow. ew. " + s.AreaUnit + " |";
    l.push_back({1, "^j\"1\"b\"1\"^" + (oneColumn ? head : head + head)});
    l.push_back({1, "^j\"2\"b\"0\"^" + reportDashes(total)});
    std::string pending;
    int inLine = 0;
    for (const LayerParcel& p : parcels) {
        // Skipped before pairing, so such an entry leaves no gap in the two-column list.
        if (!p.HasObject) continue;
        const std::string cell = areaListCell(s, p);
        if (oneColumn) {
            l.push_back({5, cell});
            continue;
        }
        // The left cell waits here until its right neighbour arrives.
        pending += cell;
        if (++inLine == 2) {
            l.push_back({5, pending});
            pending.clear();
            inLine = 0;
        }
    }
    // An odd number of cells leaves one waiting; a blank cell of equal width completes the line.
    // Five objects thus give three lines, the last half empty.
    if (inLine == 1) {
        std::string empty = "|" + std::string(11, ' ') + " |" + std::string(12, ' ') + " |";
        for (int k = 0; k < extra; ++k) empty += std::string(12, ' ') + " |";
        l.push_back({5, pending + empty});
    }
    l.push_back({2, reportDashes(total)});
    return l;
}

}  // namespace kavro::cadastre
