/*
 * Builds the adjustment report as a list of text lines, each with a kind that is handed on to
 * WriteReportLine. The list runs from the input data through the preliminary line fit, the
 * corrections and the adjusted coordinates to the final table. Numbers pass through one
 * fixed-width formatter that turns missing values into blanks, which keeps the columns aligned.
 * Figures come from the stored results, but section names and measured values are read from the
 * task, so both must describe the same rows.
 */
#include "compute/special/cranereport.h"

#include <cmath>

#include "compute/special/cranecalc.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "settings/reportoutput.h"

namespace kavro::crane {

namespace {

// Repeats a string rather than a char because the box-drawing dash takes several bytes in UTF-8.
std::string Rep(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const char* const H = "─";

// This rule and the two below each have 78 dashes and 6 junctions, 84 characters in all, the same
// as a row of the final table. A change to one width has to be made in the others too.
std::string BoxTop() {
    return "┌" + Rep(H, 12) + "┬" + Rep(H, 22) + "┬" + Rep(H, 16) + "┬" + Rep(H, 13) + "┬" + Rep(H, 15) + "┐";
}
std::string BoxMiddle() {
    return "├" + Rep(H, 12) + "┼" + Rep(H, 11) + "┼" + Rep(H, 27) + "┼" + Rep(H, 13) + "┼" + Rep(H, 15) + "┤";
}
std::string BoxBottom() {
    return "└" + Rep(H, 20) + "┴" + Rep(H, 17) + "┴" + Rep(H, 13) + "┴" + Rep(H, 13) + "┴" + Rep(H, 15) + "┘";
}

double Mm(double v) { return Present(v) ? v : NoValue; }
// The test is needed because NoValue / 1000 is 1e17, which Present would accept as a real number.
double ToM(double mm) { return Present(mm) ? mm / 1000.0 : NoValue; }
double ToMm(double m) { return Present(m) ? m * 1000.0 : NoValue; }

}  // namespace

// Aligns to the right and always returns exactly `width` characters. Text that is too long loses
// its last characters, so 12345.67 in width 7 becomes 12345.6. A width of zero or less gives an
// empty string.
std::string FormatCraneReportNumber(double value, int width, int decimals) {
    if (!Present(value) || width <= 0) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
    std::string s = FloatToText(decimals, value);
    if (s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    if (s.size() > static_cast<std::size_t>(width)) s.resize(static_cast<std::size_t>(width));
    return s;
}

// Returns no lines without valid results or used rows, and only a title and a note for coordinate
// data. In every other case the title is the first line, which the frame depends on.
std::vector<CraneReportLine> CraneReportLines(const CraneTask& task, const CraneResults& res,
                                              const CraneReportFormat& f) {
    std::vector<CraneReportLine> out;
    auto add = [&](std::uint8_t kind, std::string text) { out.push_back({kind, std::move(text)}); };
    const std::string title = "^j\"0\"b\"1\"h\"" + f.titleHeight + "\"t\"1\"^SUWNICE";
    if (!res.valid) return out;
    if (res.dataKind == 1) {
        add(10, title);
        add(5, "^b\"0\"h\"" + f.textHeight + "\"^Dla wariantu z danymi wspołrzędnymi nie ma raportu");
        return out;
    }
    const CraneExtremes ex = FindExtremes(res.rows);
    const int r = ex.rows;
    if (r == 0) return out;
    auto N = FormatCraneReportNumber;
    // Each rule is as long as the rows of its table; the 81, for instance, is columns of 11, 12
    // and five times 10, plus 8 bars.
    const std::string d81(81, '-'), d28(28, '-'), d68(68, '-'), d64(64, '-');
    auto sec = [&](int i) -> const CraneSectionRow& { return task.sections[static_cast<std::size_t>(i)]; };
    // An index past the stored fits gives a default fit whose v is missing, so `complete` treats
    // that row as incomplete instead of reading out of range.
    auto fit = [&](int i) -> CraneSectionFit {
        return i < static_cast<int>(res.sectionFits.size()) ? res.sectionFits[static_cast<std::size_t>(i)]
                                                            : CraneSectionFit{};
    };
    // The section list may have been shortened since the computation, so the tables that read it
    // stop at the smaller count. The final table uses `r` because it reads the results alone.
    const int rs = std::min(r, static_cast<int>(task.sections.size()));
    auto complete = [&](int i) { return Present(fit(i).v); };

    add(10, title);
    add(5, "^b\"0\"h\"" + f.textHeight + "\"^");
    add(5, "Dane");
    add(1, d81);
    add(1, "^j\"1\"b\"1\"^|    Nr     |Bieżąca X[m]|  a [mm]  |  R [mm]  |  b [mm]  |  Hl [mm] |  Hp [mm] |");
    add(1, d81);
    add(5, "^j\"2\"b\"0\"^");
    for (int i = 0; i < rs; ++i) {
        const CraneSectionRow& s = sec(i);
        add(5, "|" + PadLeft(s.numer, 11) + "|" + N(s.chainage, 12, f.xyDecimals) + "|" + N(Mm(s.a), 10, 2) + "|" +
                   N(Mm(s.R), 10, 2) + "|" + N(Mm(s.b), 10, 2) + "|" + N(Mm(s.Hl), 10, 2) + "|" +
                   N(Mm(s.Hp), 10, 2) + "|");
    }
    add(2, d81);

    add(5, "^b\"1\"j\"0\"^");
    add(5, "WYRÓWNANIE WSTĘPNE I OCENA DOKŁADNOŚCI POMIARU");
    add(5, "");
    add(5, "^b\"0\"^Y-ki prawej prostej odniesienia");
    add(5, "^j\"1\"^");
    add(11, d28);
    add(11, "|     Nr      |   Ypr [m]  |");
    add(11, d28);
    add(5, "^j\"2\"^");
    for (int i = 0; i < rs; ++i) {
        const CraneSectionRow& s = sec(i);
        // The printed value is a + R + b in metres: 500, 18000 and 500 mm give 19.0000. Incomplete
        // sections keep their line with an empty cell.
        if (complete(i))
            add(5, "|" + PadLeft(s.numer, 12) + " | " + N(ToM(s.a) + ToM(s.R) + ToM(s.b), 10, 4) + " |");
        else
            add(5, "|" + PadLeft(s.numer, 12) + " |            |");
    }
    add(12, d28);
    add(5, "^j\"0\"^");
    add(5, "SUMY:");
    add(5, "Współczynniki prostej odniesienia: ");
    add(5, "[x] =" + N(res.Sx, 13, 4));
    add(5, "alfa = " + N(res.alfa, 13, 8));
    add(5, "[y] =" + N(res.Sw, 13, 4));
    add(5, "beta = " + N(res.beta, 13, 8));
    add(5, "[xx] =" + N(res.Sxx, 13, 4));
    add(5, "[xy] =" + N(res.Sxw, 13, 4));
    add(5, "");

    add(5, "Poprawki oraz obserwacje wyrównane");
    add(5, "^j\"1\"^");
    add(11, d68);
    add(11, "|    Nr     |    V [mm]  |  a-wyr [mm] |  b-wyr [mm] |  r-wyr [mm] |");
    add(11, d68);
    add(5, "^j\"2\"^");
    double sumV = 0;
    for (int i = 0; i < rs; ++i) {
        const CraneSectionFit g = fit(i);
        if (complete(i)) {
            // Added in metres and unrounded, so the sum below is not the sum of the rounded values
            // in the column.
            sumV += g.v;
            add(5, "|" + PadLeft(sec(i).numer, 10) + " |" + N(ToMm(g.v), 10, 1) + "  | " + N(ToMm(g.aAdj), 10, 1) +
                       "  | " + N(ToMm(g.bAdj), 10, 1) + "  | " + N(ToMm(g.RAdj), 10, 1) + "  |");
        } else {
            add(5, "|" + PadLeft(sec(i).numer, 10) + " |            |             |             |             |");
        }
    }
    add(12, d68);
    add(5, "^j\"0\"^");
    // The misclosures of a least-squares line sum to zero; keep rounding noise out of the sign.
    double shown = ToMm(sumV);
    // 0.05 is half of the last decimal printed, so whatever is dropped here would round to zero
    // anyway.
    if (std::fabs(shown) < 0.05) shown = 0.0;
    add(5, "[v] = " + N(shown, 10, 1));
    add(5, "");

    add(5, "Współrzędne wyrównane");
    add(5, "^j\"1\"^");
    add(11, d64);
    add(11, "|    Nr     |     Xb [m]     |     Yl [m]     |     Yp [m]     |");
    add(11, d64);
    add(5, "^j\"2\"^");
    for (int i = 0; i < rs; ++i) {
        const CraneSectionFit g = fit(i);
        std::string line = "|" + PadLeft(sec(i).numer, 10) + " |  " + N(sec(i).chainage, 12, 4);
        if (complete(i))
            line += "  |  " + N(g.YL, 12, 4) + "  |  " + N(g.YP, 12, 4) + "  |";
        else
            line += "  |                |                |";
        add(5, line);
    }
    add(12, d64);

    // Only the span that the adjustment was fitted to is printed, converted from metres to mm.
    if (res.givenSpan)
        add(5, "^j\"0\"^R zadane = " + N(ToMm(res.RGiven), 10, f.xyDecimals) + "[mm]");
    else
        add(5, "^j\"0\"^R optymalne = " + N(ToMm(res.ROpt), 10, f.xyDecimals) + "[mm]");
    // The 2.5 mm limit is fixed text; m0 is not compared with it here.
    add(5, "M0 = " + PadLeft(N(res.m0, 10, 3), 10) + " mm;    M0max = 2.5mm.");
    add(5, "");

    add(5, "Poprawki");
    const char s = f.separator;
    add(1, BoxCharsToAscii(BoxTop(), s));
    add(1, "^j\"1\"b\"0\"^|    Nr L  | Odległ.[m]| Rozstaw[m]| VHL[mm] | DL[mm] |    Nr P  | VHP[mm]| DP[mm] |");
    add(5, "^j\"2\"b\"0\"^");
    add(1, BoxCharsToAscii(BoxMiddle(), s));
    // The data rows use the same separator that was given to BoxCharsToAscii for the rules, so the
    // bars match.
    const std::string sep(1, s);
    for (int i = 0; i < r; ++i) {
        const CraneResultRow& x = res.rows[static_cast<std::size_t>(i)];
        add(5, sep + PadLeft(x.leftNumber, 10) + sep + " " + N(x.leftX, 9, f.xyDecimals) + " " + sep + " " +
                   N(x.R, 9, 4) + " " + sep + " " + N(x.dHL, 7, 1) + " " + sep + " " + N(x.vL, 6, 1) + " " + sep +
                   PadLeft(x.rightNumber, 10) + sep + N(x.dHP, 7, 1) + " " + sep + " " + N(x.vP, 6, 1) + " " + sep);
    }
    add(2, BoxCharsToAscii(BoxBottom(), s));
    return out;
}

// When printing, LineCount is raised by 3 for each kind 1 line starting with the ^j"1" markup and
// by 1 for each kind 2 line. A full report has two of each, so 8 are added. Changing the markup at
// the start of those two header lines therefore changes the count.
void WriteCraneReport(TReportFile& file, TReportOutput& output, const std::vector<CraneReportLine>& lines, bool print) {
    for (const CraneReportLine& l : lines) {
        WriteReportLine(l.text, l.kind, file, output);
        if (print && l.kind == 1 && l.text.rfind("^j\"1\"", 0) == 0) output.LineCount += 3;
        if (print && l.kind == 2) output.LineCount += 1;
    }
}

}  // namespace kavro::crane
