/*
 * Spreads the difference between a target area and the sum of the marked parcels over those
 * parcels in proportion to their areas, and formats the results as report lines.
 * BuildAdjustmentRows makes the rows, AdjustAreas fills in their corrections and adjusted areas,
 * and AdjustedAreasToStore and the report functions read them afterwards. The rows are shared,
 * mutable state: the mark decides who takes part, and NoValue stands for a missing area, tested as
 * "not less than NoValue". Row areas are in the user's area unit, while tolerances, the scale
 * reduction and stored values are worked out in square metres, hence the conversions back and
 * forth.
 */
#include "cadastre/areaadjust.h"

#include <cmath>

#include "core/reports/markup.h"

namespace kavro::cadastre {

namespace {

std::string adjustDashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// The typed target: the first "," read as a point; NoValue when it is no number.
double typedArea(std::string text) {
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return NoValue;
    const std::size_t b = text.find_last_not_of(' ');
    text = text.substr(a, b - a + 1);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "12,5" gives 12.5, while "12,5 ha" and "1,234,5" are
    // refused because strtod stops early. The bound on the size keeps a typed number from being
    // taken for NoValue.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) >= NoValue) return NoValue;
    return v;
}

std::string withUnit(double v, const AdjustmentSettings& s) { return FormatFixed(v, s.AreaDecimals) + " " + s.AreaUnit; }

}  // namespace

std::vector<AreaAdjustmentRow> BuildAdjustmentRows(const std::vector<LayerParcel>& parcels, const AdjustmentSettings& s,
                                                   bool reduced, bool registered) {
    std::vector<AreaAdjustmentRow> rows;
    for (const LayerParcel& p : parcels) {
        // Parcels without a map object get no row, so a row index is not an index into `parcels`;
        // IdO links the two.
        if (!p.HasObject) continue;
        AreaAdjustmentRow r;
        r.IdO = p.IdO;
        r.Number = p.Number.substr(0, 12);
        r.Registered = ToAreaUnit(p.RegisteredArea, s.AreaUnit);
        r.Computed = ToAreaUnit(ShoelaceArea(p.Ring).Area, s.AreaUnit);
        r.Area = registered ? r.Registered : r.Computed;
        // The reduction applies to whichever area was chosen above, so with both flags set the
        // registered area is scaled as well. Areas change by about twice the linear distortion: at
        // 0.0001, 10000 m2 become 9998 m2.
        if (reduced && r.Area < NoValue) {
            const double m2 = FromAreaUnit(r.Area, s.AreaUnit);
            r.Area = ToAreaUnit(m2 * (1 - 2 * LinearScaleDistortion(s.Real, p.MeanX, p.MeanY)), s.AreaUnit);
        }
        // Rounding comes after the reduction, so the adjustment starts from the figures that the
        // report prints.
        r.Area = RoundToDecimals(r.Area, s.AreaDecimals);
        r.Mark = r.Area < NoValue;
        rows.push_back(r);
    }
    return rows;
}

double SumMarkedAreas(std::vector<AreaAdjustmentRow>& rows) {
    double sum = 0;
    for (AreaAdjustmentRow& r : rows) {
        // Dropping the mark here lets later loops rely on it: a marked row then has an area.
        if (!(r.Area < NoValue)) r.Mark = false;
        if (r.Mark) sum += r.Area;
    }
    return sum;
}

std::pair<double, double> AreaTolerances(double pm) {
    // A sum that is not positive skips the square root. For 10000 m2 the root is 100 and the
    // results are 2 (20 + 20) = 80 and 10 + 20 = 30 m2.
    const double root = pm > 0 ? std::sqrt(pm) : 0;
    return {2 * (0.002 * pm + 0.2 * root), 0.001 * pm + 0.2 * root};
}

AdjustmentOutcome AdjustAreas(std::vector<AreaAdjustmentRow>& rows, const AdjustmentRequest& req,
                              const AdjustmentSettings& s) {
    AdjustmentOutcome out;
    // Must come first, since it also clears the marks of rows without an area. The error returns
    // below all happen before any correction is written, so a refused request leaves the earlier
    // corrections and adjusted areas in the rows.
    double P = SumMarkedAreas(rows);
    double target = 0;
    if (req.ToHighlighted) {
        if (req.DataSetRows < 2 || rows.empty()) {
            out.Error = "Brak działek do wyrównania";
            out.ErrorIsWarning = true;
            return out;
        }
        if (req.Highlighted < 0 || req.Highlighted >= static_cast<int>(rows.size()) ||
            !(rows[static_cast<std::size_t>(req.Highlighted)].Area < NoValue)) {
            out.Error = "Zła powierzchnia do wyrównania lub jej brak";
            return out;
        }
        out.TargetRow = req.Highlighted;
        const AreaAdjustmentRow& t = rows[static_cast<std::size_t>(req.Highlighted)];
        target = t.Area;
        // The highlighted row is the goal and not a part of the sum, so its own area is taken out
        // again if it was marked.
        if (t.Mark) P -= t.Area;
    } else {
        target = typedArea(req.TypedTarget);
        if (!(target < NoValue)) {
            out.Error = "Zła powierzchnia do wyrównania lub jej brak";
            return out;
        }
    }
    int marked = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Mark && static_cast<int>(i) != out.TargetRow) ++marked;
    if (marked == 0) {
        out.Error = "Brak zaznaczonych działek do wyrównania";
        out.ErrorIsWarning = true;
        return out;
    }
    // P is the divisor of the distribution below; marked parcels may all have area zero.
    if (P == 0) {
        out.Error = "Suma zaznaczonych powierzchni wynosi zero: nie ma czego wyrównać";
        out.ErrorIsWarning = true;
        return out;
    }

    double S = 0;
    int largest = -1;
    double largestArea = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) == out.TargetRow) continue;
        AreaAdjustmentRow& r = rows[i];
        if (!r.Mark) {
            // Unmarked rows lose the results of an earlier run, which also keeps them out of the
            // values to store.
            r.Correction = r.Adjusted = NoValue;
            continue;
        }
        // The strict comparison keeps the first of equally large parcels, and the start value of
        // -1 lets a parcel of area 0 qualify.
        if (r.Area > largestArea) {
            largestArea = r.Area;
            largest = static_cast<int>(i);
        }
        // Each share is rounded on its own, so the sum can miss the target. Three areas of 1.0000
        // with target 3.1 become 1.0333 each, 0.0001 short in total.
        r.Adjusted = RoundToDecimals(r.Area * target / P, s.AreaDecimals);
        r.Correction = r.Adjusted - r.Area;
        S += r.Correction;
    }
    // The largest parcel takes the remainder: its own correction is removed from S and replaced by
    // what the others leave open. In the example S falls from 0.0999 to 0.0666, and the first
    // parcel gets 0.0334 and ends at 1.0334.
    if (target - P != S && largest >= 0) {
        AreaAdjustmentRow& l = rows[static_cast<std::size_t>(largest)];
        S -= l.Correction;
        // Every value is a multiple of the last area decimal; the rounding
        // keeps the sum's floating-point noise out of the remainder.
        l.Correction = RoundToDecimals(target - P - S, s.AreaDecimals + 2);
        // Two decimals more than the areas have let this one parcel absorb a target typed more
        // finely than the area decimals.
        l.Adjusted = RoundToDecimals(l.Area + l.Correction, s.AreaDecimals + 2);
        S += l.Correction;
    }
    out.Sum = P;
    out.Target = target;
    out.Misclosure = S;
    out.Thousandth = P / 1000;
    // The tolerance formula is not linear in the area, so P has to be in m2 on the way in. For 3
    // ha it gives 2 (60 + 34.64) = 189.3 m2, or 0.0189 ha, as the first value.
    const auto [dp1, dp2] = AreaTolerances(FromAreaUnit(P, s.AreaUnit));
    out.Dp1 = ToAreaUnit(dp1, s.AreaUnit);
    out.Dp2 = ToAreaUnit(dp2, s.AreaUnit);
    // The distribution loop skipped this row, so results from an earlier run could still be in it.
    if (out.TargetRow >= 0) {
        rows[static_cast<std::size_t>(out.TargetRow)].Correction = NoValue;
        rows[static_cast<std::size_t>(out.TargetRow)].Adjusted = NoValue;
    }
    return out;
}

std::vector<std::pair<std::int32_t, double>> AdjustedAreasToStore(const std::vector<AreaAdjustmentRow>& rows,
                                                                   const AdjustmentOutcome& outcome,
                                                                   const AdjustmentSettings& s) {
    std::vector<std::pair<std::int32_t, double>> out;
    // After a failed adjustment the rows may still hold older adjusted areas; returning nothing
    // keeps them from being stored.
    if (!outcome.Error.empty()) return out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) == outcome.TargetRow || !(rows[i].Adjusted < NoValue)) continue;
        out.emplace_back(rows[i].IdO, FromAreaUnit(rows[i].Adjusted, s.AreaUnit));
    }
    return out;
}

std::string FormatAreaCell(int decimals, int width, double value) {
    if (!(value < NoValue)) return std::string(static_cast<std::size_t>(width), ' ');
    // Cutting keeps the left part: a ten-character number in a cell of width 9 loses its last
    // digit but the columns stay aligned.
    return PadLeft(FormatFixed(value, decimals), width).substr(0, static_cast<std::size_t>(width));
}

std::vector<ReportLine> AdjustmentReportLines(const std::vector<AreaAdjustmentRow>& rows, const AdjustmentOutcome& o,
                                              const AdjustmentSettings& s, const AdjustmentReport& rep) {
    std::vector<ReportLine> l;
    const std::string description = rep.Description.empty() ? "" : "; " + rep.Description;
    const std::string head = "^j\"0\"b\"1\"h\"" + rep.TitleHeight + "\"t\"1\"^WYRÓWNANIE DO POWIERZCHNI ";
    l.push_back({10, rep.ToHighlighted ? head + "Nr=" + rep.HighlightedNumber + ", P=" + rep.TargetText + " " +
                                             s.AreaUnit + description
                                       : head + "P=" + rep.TargetText + " " + s.AreaUnit + description});
    l.push_back({5, "^b\"0\"h\"" + rep.BodyHeight + "\"^"});
    l.push_back({1, adjustDashes(56)});
    l.push_back({1, "^j\"1\"b\"1\"^| Nr działki | Powierzchnia |   popr.   |   Pow. wyr.  |"});
    l.push_back({5, "^j\"2\"b\"0\"^"});
    l.push_back({1, adjustDashes(56)});
    const int d = s.AreaDecimals;
    for (const AreaAdjustmentRow& r : rows) {
        // A highlighted target is listed only if it is marked, and its correction and adjusted
        // cells are then blank.
        if (!r.Mark) continue;
        // The cell widths and separators add up to the 56 dashes of the rules: 1 + 11 + 2 + 13 + 2
        // + 10 + 2 + 13 + 2. Change them together with the heading.
        l.push_back({5, "|" + PadLeft(r.Number, 11) + " |" + FormatAreaCell(d, 13, r.Area) + " |" +
                            FormatAreaCell(d, 10, r.Correction) + " |" + FormatAreaCell(d, 13, r.Adjusted) + " |"});
    }
    l.push_back({2, adjustDashes(56)});
    if (rep.Odch) {
        l.push_back({5, "^j\"0\"^"});
        l.push_back({5, "Odchyłka = " + PadLeft(withUnit(o.Misclosure, s), 10)});
        l.push_back({5, "Odchyłka dopuszczalna = " + PadLeft(withUnit(rep.Tolerance1 ? o.Dp1 : o.Dp2, s), 10)});
    }
    return l;
}

std::vector<ReportLine> AreaDifferenceReportLines(const std::vector<AreaAdjustmentRow>& rows,
                                                  const AdjustmentSettings& s, const AdjustmentReport& rep) {
    std::vector<ReportLine> l;
    const std::string head = "^j\"0\"b\"1\"h\"" + rep.TitleHeight + "\"t\"1\"^RÓŻNICE MIĘDZY POW. EWIDENCYJNĄ A ";
    // The flag selects only the wording here and in the column heading. The areas come from the
    // rows as built, so it has to match the `reduced` argument given to BuildAdjustmentRows.
    l.push_back({10, head + (rep.Reduced ? "RZECZYWISTĄ [" : "GEODEZYJNĄ [") + s.AreaUnit + "]"});
    l.push_back({5, "^b\"0\"h\"" + rep.BodyHeight + "\"^"});
    l.push_back({1, adjustDashes(50)});
    l.push_back({1, rep.Reduced ? "^j\"1\"b\"1\"^| Nr działki | Pow. rzecz.| Pow. ewid. | Różnica |"
                                : "^j\"1\"b\"1\"^| Nr działki | Pow. geod. | Pow. ewid. | Różnica |"});
    l.push_back({5, "^j\"2\"b\"0\"^"});
    l.push_back({1, adjustDashes(50)});
    const int d = s.AreaDecimals;
    for (const AreaAdjustmentRow& r : rows) {
        if (!r.Mark) continue;
        // Positive when the row's area exceeds the registered one. If either is missing, the cell
        // stays blank; a registered area above 1e15 counts as missing.
        const double diff = r.Registered <= 1e15 && r.Area < NoValue ? r.Area - r.Registered : NoValue;
        l.push_back({5, "|" + PadLeft(r.Number, 12) + "|" + FormatAreaCell(d, 12, r.Area) + "|" +
                            FormatAreaCell(d, 12, r.Registered) + "|" + FormatAreaCell(d, 9, diff) + "|"});
    }
    l.push_back({2, adjustDashes(50)});
    return l;
}

}  // namespace kavro::cadastre
