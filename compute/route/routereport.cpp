/*
 * Builds the route report as a list of markup lines from the route tables, and keeps the nine
 * section switches in an ini file. The lines of RouteReportTitle have to come first, because they
 * set the text height and the table sections set none. RouteReportBody then goes through the
 * sections in a fixed order, which is not that of the switch numbers: 1, 2, 3, 4, 6, 8, 9, 7, 5.
 * Each table passes through the section template with its own test for a row in use and its own
 * cell list, so head text, rule length and cell widths have to be changed together.
 */
#include "compute/route/routereport.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/reports/markup.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::route {

namespace {

std::string num(double v, int decimals, int width) { return FormatReportNumber(v, decimals, width); }
std::string txt(const std::string& s, int width) { return PadLeft(s, width); }
// Cut before padding, so a long remark can't push the closing bar out of line.
std::string remark(const std::string& s, int chars) {
    return PadLeft(text::leftChars(s, static_cast<std::size_t>(chars)), chars);
}

// One bar before the first cell and one after each cell, so n cells take n + 1 bars. The rule
// lengths given to section rest on this: the vertex cells take 7 + 6 + 12 + 11 + 11 + 9 + 8 + 8 +
// 8 + 7 = 87 characters, and 11 bars make the rule of 98.
std::string row(const std::vector<std::string>& cells) {
    std::string line = "|";
    for (const std::string& c : cells) line += c + "|";
    return line;
}

// Either a position or a height puts a row in use, so a point with H alone is still listed.
bool xOrH(const PointRecord& p) { return IsGiven(p.X) || IsGiven(p.H); }

// Title, rule, head, the alignment line, rule, the rows, closing rule.
template <typename Row>
void section(std::vector<ReportLine>& out, const char* title, int rule, const char* head, const std::vector<Row>& rows,
             std::size_t limit, const std::function<bool(const Row&)>& inUse,
             const std::function<std::vector<std::string>(const Row&, std::size_t)>& cells,
             const std::vector<std::string>& preface = {}) {
    const std::string dashes(static_cast<std::size_t>(rule), '-');
    out.push_back({title, LineBody});
    // The preface stands between the title and the first rule, outside the table.
    for (const std::string& l : preface) out.push_back({l, LineBody});
    out.push_back({dashes, LineHead});
    out.push_back({head, LineHead});
    // The head strings set b to 1; this puts it back to 0 before the first row.
    out.push_back({"^j\"2\"b\"0\"^", LineBody});
    out.push_back({dashes, LineHead});
    // Listing ends at the end of the table, at limit or at the first row that fails inUse,
    // whichever comes first. Rows after a gap are left out: with rows 0, 1 and 3 filled, only 0
    // and 1 are printed.
    for (std::size_t i = 0; i < rows.size() && i < limit && inUse(rows[i]); ++i) out.push_back({row(cells(rows[i], i)), LineBody});
    out.push_back({dashes, LineClose});
}

}  // namespace

// The tolerances are the ends of a closed range, and both have to be given for the check to take
// place. With tol1 = -0.02 and tol2 = 0.01, a deviation of 0.01 stays unmarked and 0.03 is marked.
std::string DeviationCell(double odch, double tol1, double tol2, int decimals) {
    // Ten blanks are the width of the deviation column, so the row keeps its length.
    if (!IsGiven(odch)) return std::string(10, ' ');
    std::string cell = num(odch, decimals, 10);
    // The mark takes the place of two leading characters: ten less two, plus the two of " #", is
    // ten again.
    if (IsGiven(tol1) && IsGiven(tol2) && (odch < tol1 || odch > tol2)) cell = cell.substr(2) + " #";
    return cell;
}

// The second line has no visible text. It switches b to 0 and the height to textHeight for what
// follows, so it has to stay between the heading and the body.
std::vector<ReportLine> RouteReportTitle(const RouteReportFormat& f) {
    return {{"^j\"0\"b\"1\"h\"" + f.titleHeight + "\"t\"1\"^PROJEKTOWANIE TRAS", LineTitle},
            {"^b\"0\"h\"" + f.textHeight + "\"^", LineBody}};
}

std::vector<ReportLine> RouteReportBody(const RouteData& d, const std::vector<CurveValues>& curves,
                                        const RouteReportFormat& f, const geometry::GeometryOptions& angles) {
    std::vector<ReportLine> out;
    // xy and h come from the report's format, but the columns K1, Ł and K2 take their decimals
    // from the route's own options.
    const int xy = f.xy, h = f.h, dok = d.options.DOK;
    // Switches count from 1 and the array from 0; n has to be 1 to 9, as operator[] does not check
    // it.
    const auto on = [&f](int n) { return f.parts[static_cast<std::size_t>(n - 1)]; };

    // There is no test for an empty table here: with the switch on, title and head appear even
    // without a vertex in use.
    if (on(1)) {
        section<RouteVertex>(
            out, "^j\"0\"^Punkty załamania trasy", 98,
            "^j\"1\"b\"1\"^| Hekt. | Metr |    Numer   |     X     |     Y     | Promień |   K1   |    Ł   |   K2   | Uwagi |",
            d.vertices, VertexCapacity, [](const RouteVertex& v) { return IsGiven(v.point.X); },
            [&](const RouteVertex& v, std::size_t i) {
                // These are copies, so the zeros set below show in the report only and the route
                // data stays as it is.
                double hekt = v.hekt, metr = v.metr;
                if (i == 0) {
                    if (!IsGiven(hekt)) hekt = 0;
                    if (!IsGiven(metr)) metr = 0;
                }
                // The radius is shown without its sign, so -300 prints as 300; an empty radius is
                // passed on unchanged.
                return std::vector<std::string>{num(hekt, 0, 7),        num(metr, xy, 6),      txt(v.point.number, 12),
                                                num(v.point.X, xy, 11), num(v.point.Y, xy, 11),
                                                num(IsGiven(v.r) ? std::fabs(v.r) : v.r, xy, 9),
                                                num(v.k1, dok, 8),      num(v.luk, dok, 8),    num(v.k2, dok, 8),
                                                remark(v.uwagi, 7)};
            });
    }
    const auto pointRows = [](const RoutePoint& p) { return xOrH(p.point); };
    if (on(2) && !d.mainPoints.empty()) {
        section<RoutePoint>(out, "^j\"0\"^Punkty główne trasy", 74,
                            "^j\"1\"b\"1\"^| Hekt. | Metr |    Numer   |      X     |      Y     |       Uwagi      |",
                            d.mainPoints, MainPointCapacity, pointRows, [&](const RoutePoint& p, std::size_t) {
                                return std::vector<std::string>{num(p.hekt, 0, 7),        num(p.metr, xy, 6),
                                                                txt(p.point.number, 12),  num(p.point.X, xy, 12),
                                                                num(p.point.Y, xy, 12),   remark(p.uwagi, 18)};
                            });
    }
    // The layout is that of the main points with a height column added: 9 characters and one bar
    // more, hence a rule of 84 after 74.
    if (on(3) && !d.intermediate.empty()) {
        section<RoutePoint>(
            out, "^j\"0\"^Punkty pośrednie trasy", 84,
            "^j\"1\"b\"1\"^| Hekt. | Metr |    Numer   |      X     |      Y     |    H    |       Uwagi      |",
            d.intermediate, IntermediateCapacity, pointRows, [&](const RoutePoint& p, std::size_t) {
                return std::vector<std::string>{num(p.hekt, 0, 7),       num(p.metr, xy, 6),     txt(p.point.number, 12),
                                                num(p.point.X, xy, 12),  num(p.point.Y, xy, 12), num(p.point.H, h, 9),
                                                remark(p.uwagi, 18)};
            });
    }
    // The first row's station decides whether the section appears, while pointRows picks the rows
    // by X or H.
    if (on(4) && !d.additional.empty() && IsGiven(d.additional[0].hekt)) {
        section<RoutePoint>(out, "^j\"0\"^Punkty pośrednie trasy (dodatkowe)", 104,
                            "^j\"1\"b\"1\"^| Hekt. | Metr | Przes. | Spadek%| Przes.H|    Numer   |      X     |      Y     "
                            "|    H    |   Uwagi   |",
                            d.additional, AdditionalCapacity, pointRows, [&](const RoutePoint& p, std::size_t) {
                                return std::vector<std::string>{
                                    num(p.hekt, 0, 7),      num(p.metr, xy, 6),      num(p.przes, xy, 8),
                                    num(p.spadek, h, 8),    num(p.przesH, h, 8),     txt(p.point.number, 12),
                                    num(p.point.X, xy, 12), num(p.point.Y, xy, 12),  num(p.point.H, h, 9),
                                    remark(p.uwagi, 11)};
                            });
    }
    // Grade vertices go by H alone, so one without plan coordinates is still listed.
    if (on(6) && !d.vertical.empty() && IsGiven(d.vertical[0].point.H)) {
        section<VerticalCurvePoint>(
            out, "^j\"0\"^Łuki pionowe", 77,
            "^j\"1\"b\"1\"^| Hekt. | Metr |    Numer   |      X     |      Y     |    H    |     R     |", d.vertical,
            VerticalCurveCapacity, [](const VerticalCurvePoint& p) { return IsGiven(p.point.H); },
            [&](const VerticalCurvePoint& p, std::size_t) {
                return std::vector<std::string>{num(p.hekt, 0, 7),      num(p.metr, xy, 6),     txt(p.point.number, 12),
                                                num(p.point.X, xy, 12), num(p.point.Y, xy, 12), num(p.point.H, h, 9),
                                                num(p.r, xy, 11)};
            });
    }
    if (on(8) && !d.stationQueries.empty() && IsGiven(d.stationQueries[0].point.X)) {
        section<StationQuery>(out, "^j\"0\"^Współrzędne -> Hektometry", 68,
                              "^j\"1\"b\"1\"^|    Numer   |      X     |      Y     |  Hekt obl.  | Ods. od osi |",
                              d.stationQueries, StationQueryCapacity,
                              [](const StationQuery& q) { return IsGiven(q.point.X); },
                              [&](const StationQuery& q, std::size_t) {
                                  return std::vector<std::string>{txt(q.point.number, 12), num(q.point.X, xy, 12),
                                                                  num(q.point.Y, xy, 12), num(q.hektObl, xy, 13),
                                                                  num(q.odsuniecie, xy, 13)};
                              });
    }
    if (on(9) && !d.controlPoints.empty() && IsGiven(d.controlPoints[0].point.X)) {
        // The tolerances printed in the preface are the ones given to DeviationCell, so the marks
        // agree with the limits shown above the table.
        const ControlFields& c = d.control;
        const std::vector<std::string> preface = {
            "^b\"0\"^Nazwa warstwy: " + c.layerName,
            "Tolerancja wykonania warstwy: od " + num(c.tol1, h, 8) + " do " + num(c.tol2, h, 8),
            "Obniżenie niwelety: " + num(c.obnizenie, h, 9)};
        section<ControlPoint>(
            out, "^j\"0\"b\"1\"^Punkty kontrolowane", 89,
            "^j\"1\"b\"1\"^|    Numer   |     X     |     Y     | H pom. |    Hekt    | Domiar | H teor.|   Odch.  |",
            d.controlPoints, ControlPointCapacity, [](const ControlPoint& p) { return IsGiven(p.point.X); },
            [&](const ControlPoint& p, std::size_t) {
                // No station yet: the cell stays blank.
                const double station = IsGiven(p.hekt) && IsGiven(p.metr) ? p.hekt * 100 + p.metr : NoValue;
                // hekt counts hundreds of metres: 12 and 34.5 make the station 1234.5.
                return std::vector<std::string>{txt(p.point.number, 12), num(p.point.X, xy, 11), num(p.point.Y, xy, 11),
                                                num(p.point.H, h, 8),    num(station, xy, 12),   num(p.domiar, xy, 8),
                                                num(p.hTeor, h, 8),      DeviationCell(p.odch, c.tol1, c.tol2, h)};
            },
            preface);
    }
    // Switch 7 governs two tables, the definitions here and the computed points below. Each checks
    // its own data, so either can appear without the other.
    if (on(7) && !d.edgeDefinitions.empty() && IsGiven(d.edgeDefinitions[0].hekt)) {
        section<EdgeDefinition>(out, "^j\"0\"^Krawędź - definicja", 47,
                                "^j\"1\"b\"1\"^| Hekt. | Metr |  Przes.  | Spadek%| Przes. H |", d.edgeDefinitions,
                                EdgeDefinitionCapacity, [](const EdgeDefinition& e) { return IsGiven(e.hekt); },
                                [&](const EdgeDefinition& e, std::size_t) {
                                    return std::vector<std::string>{num(e.hekt, 0, 7), num(e.metr, xy, 6),
                                                                    num(e.przes, xy, 10), num(e.spadek, h, 8),
                                                                    num(e.przesH, h, 10)};
                                });
    }
    if (on(7) && !d.edgePoints.empty() && IsGiven(d.edgePoints[0].point.X)) {
        section<EdgePoint>(
            out, "^j\"0\"^Krawędź - punkty", 97,
            "^j\"1\"b\"1\"^| Hekt. | Metr |  Przes.  | Spadek%|    Numer   |      X     |      Y     |    H    |   Uwagi   |",
            d.edgePoints, EdgePointLimit + 1, [](const EdgePoint& e) { return xOrH(e.point); },
            [&](const EdgePoint& e, std::size_t) {
                return std::vector<std::string>{num(e.hekt, 0, 7),      num(e.metr, xy, 6),     num(e.przes, xy, 10),
                                                num(e.spadek, h, 8),    txt(e.point.number, 12), num(e.point.X, xy, 12),
                                                num(e.point.Y, xy, 12), num(e.point.H, h, 9),   remark(e.uwagi, 11)};
            });
    }
    // The curve blocks come last, after an empty line. CurveReportBlock supplies finished lines,
    // so no table is laid out here; without curves the heading still appears.
    if (on(5)) {
        out.push_back({"", LineBody});
        out.push_back({"^j\"0\"^Parametry krzywych", LineBody});
        for (const CurveValues& c : curves)
            for (std::string& l : CurveReportBlock(c, xy, angles)) out.push_back({std::move(l), LineBody});
    }
    return out;
}

ReportPartSwitches ReadReportParts(const std::string& iniPath) {
    ReportPartSwitches parts;
    // Filled before the file is opened, so an exception leaves the switches not yet read on, while
    // those already read keep their values.
    parts.fill(true);
    try {
        TIniFile ini(iniPath);
        for (int i = 0; i < ReportPartCount; ++i)
            parts[static_cast<std::size_t>(i)] = ini.ReadBool(ReportPartsSection, std::to_string(i + 1), true);
    } catch (const std::exception&) {
    }
    return parts;
}

// Section and key names have to match those in ReadReportParts: key "7" belongs to parts[6] in
// both.
bool WriteReportParts(const std::string& iniPath, const ReportPartSwitches& parts) {
    try {
        TBigIniFile ini(iniPath);
        for (int i = 0; i < ReportPartCount; ++i)
            ini.WriteBool(ReportPartsSection, std::to_string(i + 1), parts[static_cast<std::size_t>(i)]);
        // Called inside the try and before the result, so an exception raised here also comes back
        // as false.
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kavro::route
