/*
 * Formats a computed task as report lines, each a marked-up text with a kind that the report
 * writer uses. The title names the mode and the station. The body has two separate layouts, one
 * for each mode: a control table, a line or two of summary values, and the points table. Column
 * widths are fixed by hand, so headings, borders and cells have to be changed together. Nothing is
 * computed here except the angle unit of the misclosure.
 */
#include "compute/basic/polarreport.h"

#include "core/reports/markup.h"
#include "core/services/textformat.h"

namespace kavro::polar {

namespace {

using kavro::calc::HasValue;

// Right-aligns the number so that decimal points stand under each other in a column.
std::string fixed(int width, int decimals, double v) { return PadLeft(FloatToText(decimals, v), width); }

// Takes a string since a box character is several bytes in UTF-8 and cannot be passed as one char.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string border(const char* left, const char* mid, const char* right) {
    // Inner cell widths: 12 for the number, and 13 for a value of 11 with a blank on each side.
    // With six verticals the border is 12 + 4 * 13 + 6 = 70 wide, the same as a point row.
    static const int cells[] = {12, 13, 13, 13, 13};
    std::string out = left;
    for (int i = 0; i < 5; ++i) {
        if (i) out += mid;
        out += repeat("─", cells[i]);
    }
    return out + right;
}

std::string directionHead(const PolarReportOptions& o) {
    return o.geometry.AnglesInGrads ? "| Kierunek (g)" : "| Kierunek (°)";
}

}  // namespace

// The second line carries only markup; it sets the text height for the body that follows.
std::vector<ReportLine> PolarReportTitle(const PolarTask& t, const PolarReportOptions& o) {
    std::string title = "^j\"0\"b\"1\"h\"" + o.titleHeight;
    title += t.Mode == 1 ? "\"t\"1\"^MIARY BIEGUNOWE -> WSPÓŁRZĘDNE - " : "\"t\"1\"^WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - ";
    title += t.Control[Station].Number;
    return {{title, kReportTitle}, {"^b\"0\"h\"" + o.textHeight + "\"^", kReportBody}};
}

std::vector<ReportLine> PolarReportBody(const PolarTask& t, const PolarReportOptions& o) {
    std::vector<ReportLine> out;
    const std::string sep(1, o.separator);
    const int xy = o.xyDecimals, ang = o.angleDecimals;
    // The shared start of a control row: number 12 wide, then X and Y 11 wide, each closed by a
    // bar. The mode 1 table adds a direction cell of 9, the mode 0 table ends here.
    auto coordinates = [&](const kavro::calc::CalcRow& r) {
        return PadLeft(r.Number, 12) + "|" + fixed(11, xy, r.Values[V3]) + "|" + fixed(11, xy, r.Values[V4]) + "|";
    };
    // An absent direction is a huge number, so the limit catches it and prints a zero reading
    // filling the same 9 characters.
    auto controlDirection = [&](double v) { return v > 100000 ? std::string("   0.0000") : fixed(9, ang, v); };
    if (t.Mode == 1) {
        // 58 is the full width of the heading below: cells of 9, 12, 11, 11 and 9 plus six bars.
        const std::string dashes(58, '-');
        out.push_back({"^j\"1\"^" + dashes, kReportHead2});
        out.push_back({"|   Ozn   |    Numer   |     X     |     Y     |Kierunek |", kReportHead2});
        out.push_back({dashes, kReportHead2});
        // The station has no direction of its own, so its last cell is 9 blanks.
        out.push_back({"^j\"2\"^|Stan.  : |" + coordinates(t.Control[Station]) + "         |", kReportBody});
        out.push_back({"|Naw. 1 : |" + coordinates(t.Control[Reference1]) +
                           controlDirection(t.Control[Reference1].Values[V6]) + "|",
                       kReportBody});
        // The second reference is optional; its row appears only when its X is present.
        if (t.Control[Reference2].Values[V3] <= 1e14)
            out.push_back({"|Naw. 2 : |" + coordinates(t.Control[Reference2]) +
                               controlDirection(t.Control[Reference2].Values[V6]) + "|",
                           kReportBody});
        out.push_back({"^j\"0\"^" + dashes, kReportEnd2});
        // The misclosure is held in grads and converted to the unit of the report; with one
        // reference there is none and the line is left out.
        if (HasValue(t.Misclosure))
            out.push_back({"Odchyłka kątowa : " +
                               FloatToText(ang, kavro::geometry::GradsToAngle(o.geometry, o.geometry.AnglesInGrads,
                                                                              t.Misclosure)),
                           kReportBody});
        out.push_back({BoxCharsToAscii(border("┌", "┬", "┐"), o.separator), kReportHead});
        out.push_back({"^j\"1\"b\"1\"^|    Numer   " + directionHead(o) + "|  Odległość  |      X      |      Y      |",
                       kReportHead});
        out.push_back({"^j\"2\"b\"0\"^", kReportBody});
        out.push_back({BoxCharsToAscii(border("├", "┼", "┤"), o.separator), kReportHead});
        // The dash stands in the middle of 11 characters, which keeps the column width for an
        // absent coordinate.
        auto coordinate = [&](double v) { return v >= 1e15 ? std::string("     -     ") : fixed(11, xy, v); };
        const int n = ReportRowCount(t);
        for (int i = 0; i < n; ++i) {
            const auto& r = t.Points[i];
            out.push_back({sep + PadLeft(r.Number, 12) + sep + " " + fixed(11, ang, r.Values[V3]) + " " + sep + " " +
                               fixed(11, xy, r.Values[V4]) + " " + sep + " " + coordinate(r.Values[V6]) + " " + sep +
                               " " + coordinate(r.Values[V7]) + " " + sep,
                           kReportBody});
        }
        out.push_back({BoxCharsToAscii(border("└", "┴", "┘"), o.separator), kReportEnd});
        return out;
    }
    // Mode 0 from here on. The control table has no direction column, hence 48 characters instead
    // of 58.
    const std::string dashes(48, '-');
    out.push_back({"^j\"1\"^" + dashes, kReportHead2});
    out.push_back({"|   Ozn   |    Numer   |     X     |     Y     |", kReportHead2});
    out.push_back({dashes, kReportHead2});
    out.push_back({"^j\"2\"^|Stan.  : |" + coordinates(t.Control[Station]), kReportBody});
    out.push_back({"|Naw.  :  |" + coordinates(t.Control[Reference1]), kReportBody});
    out.push_back({"^j\"0\"^" + dashes, kReportEnd2});
    // In this mode value 6 of the first reference is the limb reading, and an absent one is
    // printed as zero.
    const double limb = t.Control[Reference1].Values[V6];
    out.push_back({"Odczyt limbusa na punkcie nawiązania : " + (limb > 100000 ? std::string("0.0000") : FloatToText(ang, limb)),
                   kReportBody});
    out.push_back({"Długość ze współrzędnych : " + o.lengthLabel, kReportBody});
    // The H column adds a separator of 3 and a cell of 8 to each row: 70 + 11 = 81. The heading
    // inserts 11 characters likewise.
    const std::string line(o.printH ? 81 : 70, '-');
    out.push_back({line, kReportHead});
    out.push_back({"^j\"1\"b\"1\"^|    Numer   |      X      |      Y      " + std::string(o.printH ? "|     H    " : "") +
                       directionHead(o) + "|  Odległość  |",
                   kReportHead});
    out.push_back({"^j\"2\"b\"0\"^", kReportBody});
    out.push_back({line, kReportHead});
    // An absent value leaves its cell blank.
    auto cell = [&](int width, int decimals, double v) {
        return v >= 1e15 ? std::string(static_cast<std::size_t>(width), ' ') : fixed(width, decimals, v);
    };
    const int n = ReportRowCount(t);
    for (int i = 0; i < n; ++i) {
        const auto& r = t.Points[i];
        std::string row = sep + PadLeft(r.Number, 12) + sep + " " + cell(11, xy, r.Values[V3]) + " " + sep + " " +
                          cell(11, xy, r.Values[V4]);
        // H sits between Y and the direction, as in the heading; both depend on the same printH.
        if (o.printH) row += " | " + cell(8, o.hDecimals, r.Values[V5]);
        row += " | " + cell(11, ang, r.Values[V6]) + " " + sep + " " + cell(11, xy, r.Values[V7]) + " " + sep;
        out.push_back({row, kReportBody});
    }
    out.push_back({line, kReportEnd});
    return out;
}

}  // namespace kavro::polar
