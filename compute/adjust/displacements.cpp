/*
 * Compares the adjusted heights of two epochs and lays the differences out as a report.
 * ReadEpochHeights is run once for each task file, ComputeDisplacements joins the two lists by
 * point number, and DisplacementReportLines prints the joined rows that are still marked. The
 * lists are plain values with no shared state, so the rows can be changed, for example unmarked,
 * between the last two steps.
 */
#include "compute/adjust/displacements.h"

#include <cmath>
#include <unordered_map>

#include "compute/adjust/wyrtask.h"
#include "core/reports/markup.h"

namespace kavro::adjust {

// An unreadable file and a task without adjusted heights give the same empty list, so a caller
// can't tell them apart from the result.
std::vector<EpochHeight> ReadEpochHeights(const std::string& path) {
    std::vector<EpochHeight> out;
    Twyrownania w;
    try {
        ReadWyrTask(path, w, false);
    } catch (const std::exception&) {
        return out;
    }
    for (const TAdjHeight& h : w.Heights) {
        // ComputeDisplacements subtracts heights without testing them, so rows lacking one must be
        // dropped here. A missing error is let through and handled there.
        if (h.IsBenchmark || !Present(h.HAdj) || h.Number.empty()) continue;
        out.push_back({h.Number, h.HAdj, h.MHAdj});
    }
    return out;
}

std::vector<DisplacementRow> ComputeDisplacements(const std::vector<EpochHeight>& base,
                                                  const std::vector<EpochHeight>& current) {
    // The map points into `current`, which must stay unchanged while the map is in use.
    std::unordered_map<std::string, const EpochHeight*> byNumber;
    for (const EpochHeight& c : current) byNumber.emplace(c.Number, &c);  // the first of a number
    std::vector<DisplacementRow> out;
    for (const EpochHeight& b : base) {
        const auto it = byNumber.find(b.Number);
        if (it == byNumber.end()) continue;
        const EpochHeight& c = *it->second;
        DisplacementRow r;
        r.Number = b.Number;
        r.BaseH = b.H;
        r.BaseMH = b.MH;
        r.CurrH = c.H;
        r.CurrMH = c.MH;
        // A negative value means the point has sunk: 100.000 in the base and 99.990 now give
        // -0.010.
        r.Displacement = c.H - b.H;
        // The errors of the two epochs are combined as independent ones: 0.003 and 0.004 give
        // 0.005.
        if (Present(b.MH) && Present(c.MH)) r.DisplacementError = std::sqrt(c.MH * c.MH + b.MH * b.MH);
        out.push_back(r);
    }
    return out;
}

std::vector<AdjustReportLine> DisplacementReportLines(const std::vector<DisplacementRow>& rows,
                                                      const std::string& baseName, const std::string& currentName,
                                                      const AdjustReportFormat& f) {
    std::vector<AdjustReportLine> out;
    // As wide as the heading row: eight bars and columns of 13, 11, 9, 11, 9, 11 and 10 characters
    // make 82. A change to one column has to be made in the rule, the heading and the data rows
    // together.
    const std::string rule(82, '-');
    const int hd = f.HDecimals;
    out.push_back({"^j\"0\"b\"1\"h\"" + f.TitleHeight.substr(0, 15) + "\"t\"1\"^PRZEMIESZCZENIA PIONOWE (" + baseName +
                       " - " + currentName + ")",
                   10});
    out.push_back({"^b\"0\"h\"" + f.TextHeight.substr(0, 11) + "\"^", 5});
    out.push_back({rule, 1});
    out.push_back({"^j\"1\"b\"1\"^|  Nr punktu  |     Hw    |   mHw   |     Ha    |   mHa   |   Przem.  |  Błąd p. |", 1});
    out.push_back({"^j\"2\"b\"0\"^", 5});
    out.push_back({rule, 1});
    for (const DisplacementRow& r : rows) {
        if (!r.Marked || !Present(r.Displacement)) continue;
        // Errors and displacements get one decimal more than the heights, so small movements are
        // not rounded away.
        out.push_back({"|" + PadLeft(r.Number, 12) + " |" + AdjustReportCell(r.BaseH, hd, 11) + "|" +
                           AdjustReportCell(r.BaseMH, hd + 1, 9) + "|" + AdjustReportCell(r.CurrH, hd, 11) + "|" +
                           AdjustReportCell(r.CurrMH, hd + 1, 9) + "|" + AdjustReportCell(r.Displacement, hd + 1, 11) +
                           "|" + AdjustReportCell(r.DisplacementError, hd + 1, 10) + "|",
                       5});
    }
    out.push_back({rule, 2});
    return out;
}

}  // namespace kavro::adjust
