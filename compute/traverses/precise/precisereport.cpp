/*
 * Turns the rows and results of a computed line into an ordered list of text lines, each tagged
 * with a kind number. Markup between carets is emitted as lines of its own or in front of
 * headings, so the order of the calls sets the look of what follows. The sections run in a fixed
 * order, each behind its own switch, and share only the rows, results and settings of the input,
 * which are read and not changed. Rows count from 1 to the result's Count, and the caller must set
 * the row pointer, null by default, before the call.
 */
#include "compute/traverses/precise/precisereport.h"

#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::precise {

namespace {

// Width is measured in characters, not bytes. Text already wide enough comes back whole, so width
// 0 means no padding.
std::string pad(const std::string& t, int w) {
    const int n = static_cast<int>(text::lengthInChars(t));
    return n >= w ? t : std::string(static_cast<std::size_t>(w - n), ' ') + t;
}

std::string dash(int n) { return std::string(static_cast<std::size_t>(n), '-'); }

// Expects a number already padded to 12. A lone lower-case x counts as no name; a capital X does
// so only with upperX, which the summary sets and the other two tables do not.
bool unnamed(const std::string& p, bool upperX) {
    if (p == std::string(12, ' ')) return true;
    const std::string blanks(11, ' ');
    return p.size() == 12 && p.compare(0, 11, blanks) == 0 && (p[11] == 'x' || (upperX && p[11] == 'X'));
}

bool intermediateRow(const PreciseLevellingRow& r) {
    return !Present(r.ReducedIntermediateI) && !Present(r.ReducedIntermediateII) ? false : true;
}

const char* kHeadWith =
    "| Lp|  Nr celu   |  Odl.  | I lewy | I prawy| II lewy|II prawy|pośr.I l|pośr.I p|pośr.II l|pośr.II p| dhI/dhII| fdh  "
    "|     H    |";
const char* kHeadWithout =
    "| Lp|  Nr celu   |  Odl.  |  I lewy | I prawy | II lewy | II prawy| dhI/dhII |  fdh  |     H    |";

}  // namespace

std::array<bool, kReportSectionCount> DefaultReportSections() { return {true, true, true, true, false}; }

std::string HeightUnitText(double f) {
    if (f == 1) return "[m]      ";
    if (f == 100) return "[cm]     ";
    if (f == 1000) return "[mm]     ";
    if (f == 10000) return "[0.1 mm] ";
    if (f == 100000) return "[0.01 mm]";
    return "";
}

std::string FormatNumber(double x, int w, int d) { return pad(FloatToText(d, x), w); }

// The cut keeps the leading characters, so the frame holds its width: seven digits in a cell of 6
// show the first six.
std::string FormatReportCell(double x, int w, int d) {
    if (x == NoValue) return std::string(static_cast<std::size_t>(w), ' ');
    return text::leftChars(FormatNumber(x, w, d), static_cast<std::size_t>(w));
}

std::vector<ReportLine> PreciseReportLines(const PreciseReportInput& in) {
    std::vector<ReportLine> out;
    auto line = [&](std::string t, std::uint8_t kind) { out.push_back({std::move(t), kind}); };
    const PreciseRows& rows = *in.Rows;
    const PreciseResults& res = in.Results;
    const PreciseSettings& s = in.Settings;
    const int count = res.Count;
    const int rd = s.ReadingDecimals, hd = s.HeightDecimals;
    const std::string unit = HeightUnitText(s.HeightUnitFactor);

    line("^j\"0\"b\"1\"h\"" + in.TitleHeight + "\"t\"1\"^NIWELACJA PRECYZYJNA", 10);
    line("^b\"0\"h\"" + in.TextHeight + "\"^", 5);
    line("Jednostki wysokości: " + unit, 5);

    if (in.Sections[kFieldBook]) {
        const bool wi = res.HasIntermediates;
        // Must equal the sum of the cells and bars below: without intermediates 27 up to the
        // distance, then 4 * 10 + 11 + 8 + 11 = 97.
        const int W = wi ? 129 : 97;
        line(dash(W), 1);
        line(std::string("^j\"1\"b\"1\"^") + (wi ? kHeadWith : kHeadWithout), 1);
        line("^j\"2\"b\"0\"^", 5);
        line(dash(W), 1);
        const int rw = wi ? 8 : 9;
        int k = 0;
        for (int i = 1; i <= count; ++i) {
            const PreciseLevellingRow& r = rows[i];
            const bool back = r.role == Role::Back;
            if (back && i > 1) line(dash(W), 5);
            std::string lp(3, ' ');
            // Numbers stations, not rows: back, fore, back, fore gives 1, blank, 2, blank.
            if (i == 1 || back) lp = FormatNumber(++k, 3, 0);
            const std::string p = pad(r.Number, 12);
            const std::string d = Present(r.Distance) ? FormatNumber(r.Distance, 6, 0) : std::string(6, ' ');
            std::string t = "|" + lp + "|" + p + "|" + " " + d + " " + "|";
            for (double v : {r.LeftI, r.RightI, r.LeftII, r.RightII}) t += FormatReportCell(v, rw, rd) + "|";
            if (wi) {
                t += FormatReportCell(r.IntermediateLeftI, 8, rd) + "|";
                t += FormatReportCell(r.IntermediateRightI, 8, rd) + "|";
                t += FormatReportCell(r.IntermediateLeftII, 9, rd) + "|";
                t += FormatReportCell(r.IntermediateRightII, 9, rd) + "|";
            }
            t += FormatReportCell(r.Dh, wi ? 9 : 10, rd) + "|";
            t += FormatReportCell(r.Fdh, wi ? 6 : 7, rd) + "|";
            // A turning point is the fore row of one station and the back row of the next; its
            // height is printed on the first of them only.
            const bool twice = i > 1 && rows[i - 1].H == r.H && rows[i - 1].Number == r.Number;
            t += (unnamed(p, false) || twice ? std::string(10, ' ') : FormatReportCell(r.H, 10, hd)) + "|";
            line(t, 5);
        }
        line(dash(W), 2);
        line("^j\"0\"^", 5);
        line("Odchyłka zamknięcia ciągu = " + FloatToText(2, Present(res.Misclosure) ? res.Misclosure * 1000 : NoValue) +
                 " mm; " + res.LengthLabel + " " + res.LengthValue,
             5);
    }
    if (in.Sections[kCorrection])
        line("Poprawka do przewyższeń (fdh/i_st) = " + FormatNumber(res.Correction * 1000, 0, 2) + " mm.", 5);
    if (in.Sections[kLineDifference])
        line("Przewyższenie na ciągu:  pomierzone = " + res.Measured + " m.;  teoretyczne = " + res.Theoretical + " m.",
             5);

    // Heights are held in the chosen unit, so the summary divides by this to get metres; 0 would
    // divide by zero and counts as 1.
    const double factor = s.HeightUnitFactor != 0 ? s.HeightUnitFactor : 1;
    if (in.Sections[kSummary]) {
        line("^j\"0\"b\"1\"^ZESTAWIENIE PRZEWYŻSZEŃ [m]", 5);
        line(dash(48), 11);
        line("^j\"1\"^|    Numer   |  Długość  |  Dh pom. |  Dh wyr. |", 11);
        line("^j\"2\"b\"0\"^", 5);
        line(dash(48), 11);
        // Sums since the open start row, whose index is in from; 0 means none is open. Named rows
        // pair up: RP1, 1, 1, 2 gives RP1 to 1, then 1 to 2.
        double ls = 0, ds = 0;
        int from = 0;
        std::string lastP = pad("", 12);
        for (int i = 1; i <= count; ++i) {
            const PreciseLevellingRow& r = rows[i];
            // Skipped before the sums, so intermediate sights add no distance or height
            // difference.
            if (intermediateRow(r)) continue;
            const std::string p = pad(r.Number, 12);
            lastP = p;
            ls += r.Distance;
            ds += r.Dh;
            // An unnamed row has already been added, so a pair can span several stations.
            if (unnamed(p, true)) continue;
            if (from == 0) {
                from = i;
                ls = r.Distance;
                ds = r.Dh;
                continue;
            }
            const double dw = Present(r.H) && Present(rows[from].H) ? (r.H - rows[from].H) / factor : NoValue;
            line("|" + pad(rows[from].Number, 12) + "|           |          |          |", 5);
            line("|            |" + (ls > 1e10 ? std::string(11, ' ') : FormatNumber(ls, 11, 1)) + "|" +
                     (ds > 1e10 ? std::string(10, ' ') : FormatNumber(ds / 2 / kUnitsPerMetre, 10, in.OptionsHeightDecimals)) +
                     "|" + (dw > 1e10 ? std::string(10, ' ') : FormatNumber(dw, 10, in.OptionsHeightDecimals)) + "|",
                 5);
            from = 0;
        }
        // Each pair prints only its start point, so the last point needs this closing row.
        line("|" + lastP + "|           |          |          |", 5);
        line(dash(48), 12);
    }
    if (in.Sections[kHeightList]) {
        line("^j\"0\"b\"1\"^WYKAZ WYSOKOŚCI " + unit, 5);
        line(dash(30), 11);
        line("^j\"1\"^|     Numer    |      H      |", 11);
        line("^j\"2\"b\"0\"^", 5);
        line(dash(30), 11);
        for (int i = 1; i <= count; ++i) {
            const PreciseLevellingRow& r = rows[i];
            const std::string p = pad(r.Number, 12);
            const bool twice = i > 1 && rows[i - 1].H == r.H && rows[i - 1].Number == r.Number;
            const std::string t = unnamed(p, false) || twice ? std::string(11, ' ') : FormatReportCell(r.H, 11, hd);
            // Leaves out rows with no name, no height or a repeat of the row before.
            if (TrimSpaces(t).empty()) continue;
            line("| " + p + " | " + t + " |", 5);
        }
        line(dash(30), 12);
    }
    return out;
}

}  // namespace kavro::precise
