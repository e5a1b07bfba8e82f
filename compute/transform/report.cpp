/*
 * Builds the report of a coordinate transformation as a list of text lines, each with a kind, and
 * writes such a list to a report file. The body opens with either the two chosen systems or the
 * table of adjustment points, goes on with the transformed points and, for a fitted
 * transformation, ends with the corrections and the parameters. Tables are put together from
 * borders and padded cells, so the border runs and the cell widths must be changed together. Parts
 * between ^ signs are report markup and take no room in the columns.
 */
#include "compute/transform/report.h"

#include <algorithm>

#include "compute/transform/angles.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::transform {

namespace {

// Repeats a string and not a char, because the line-drawing character takes several bytes in
// UTF-8.
std::string rep(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Counts characters and not bytes, since a degree sign takes two bytes in UTF-8 and would
// otherwise leave the cell one column short. Text that is already wide enough is not cut.
std::string padRight(std::string s, int w) {
    const int n = static_cast<int>(kavro::text::lengthInChars(s));
    if (n < w) s.append(static_cast<std::size_t>(w - n), ' ');
    return s;
}

// Centred in w characters, an odd blank to the left.
std::string centred(const std::string& s, int w) {
    const int n = static_cast<int>(kavro::text::lengthInChars(s));
    if (n >= w) return s;
    // "Nr p" in 7 columns leaves 3 blanks: 1 to the right and 2 to the left.
    const int right = (w - n) / 2, left = w - n - right;
    return std::string(static_cast<std::size_t>(left), ' ') + s + std::string(static_cast<std::size_t>(right), ' ');
}

// A border: left, runs of ─ with `mid` between them, right.
std::string border(const char* left, const char* mid, const char* right, const std::vector<int>& runs) {
    std::string s = left;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        s += rep("─", runs[i]);
        // The right end is added after the last run, so an empty list would give the left end
        // alone; tableBorder handles that case itself.
        s += i + 1 < runs.size() ? mid : right;
    }
    return s;
}

int adjustmentCount(const TransformReportData& d) {
    int n = 0;
    if (!d.adjustment) return 0;
    for (const TransformRow& r : *d.adjustment) {
        // Counting stops at the first row that lacks any of its four coordinates, so complete rows
        // after a gap are left out of the report.
        if (n >= MaxAdjustmentRows || !(present(r.p.X) && present(r.p.Y) && present(r.w.X) && present(r.w.Y))) break;
        ++n;
    }
    return n;
}

int transformedCount(const TransformReportData& d) {
    int n = 0;
    if (!d.transformed) return 0;
    for (const TransformRow& r : *d.transformed) {
        // Only the primary X decides here; a row whose other values are absent is still printed,
        // with blanks in their cells.
        if (n >= MaxTransformedRows || !present(r.p.X)) break;
        ++n;
    }
    return n;
}

const char* const Meridians42[] = {"15°", "18°", "21°", "24°", "15°(6)", "21°(6)"};
const char* const Meridians20[] = {"15°", "18°", "21°", "24°", "27°"};

template <std::size_t N>
const char* pick(const char* const (&a)[N], int i) {
    // The array size is deduced, so the bound follows the table when entries are added. An index
    // outside it gives null, and the caller then leaves the meridian line out.
    return i >= 0 && static_cast<std::size_t>(i) < N ? a[i] : nullptr;
}

void systemLines(std::vector<ReportLine>& out, const SystemChoice& c, bool primary) {
    const char* geoP[] = {"Z układu geograficznego blh (e. GRS-80)", "Z układu geograficznego blh (e. Krasowskiego)",
                          "Z układu kartezjanskiego xyz (e. GRS-80)", "Z układu kartezjanskiego xyz (e. Krasowskiego)"};
    const char* geoW[] = {"W układ geograficzny blh (e. GRS-80)", "W układ geograficzny blh (e. Krasowskiego)",
                          "W układ kartezjanski xyz (e. GRS-80)", "W układ kartezjanski xyz (e. Krasowskiego)"};
    const std::string meridian = primary ? "  południk osiowy " : "  południk ";
    const std::uint8_t head = primary ? kReportBody : kReportBody2;
    switch (c.main) {
    case 0:
        out.push_back({primary ? "Z układu „ 1942 ” " : "W układ „ 1942 ” ", head});
        if (const char* m = pick(Meridians42, c.m42)) out.push_back({meridian + m, kReportBody});
        break;
    case 1:
        out.push_back({primary ? "Z układu „ 1965 ”" : "W układ „ 1965 ”", head});
        if (c.z65 >= 0 && c.z65 <= 4) out.push_back({"  strefa " + std::to_string(c.z65 + 1), kReportBody});
        break;
    case 2:
        out.push_back({primary ? "Z układu „ 1992 ” " : "W układ „ 1992 ” ", head});
        break;
    case 3:
        out.push_back({primary ? "Z układu „ 2000 ” " : "W układ „ 2000 ” ", head});
        if (const char* m = pick(Meridians20, c.m20)) out.push_back({meridian + m, kReportBody});
        break;
    case 4:
        if (c.geo >= 0 && c.geo <= 3)
            out.push_back({primary ? geoP[c.geo] : geoW[c.geo], kReportBody});
        else
            out.push_back({primary ? "Z układu geograficznego ???" : "W układ geograficzny ???", kReportBody});
        break;
    default:
        out.push_back({primary ? "Z Układu ???" : "W Układu ???", kReportBody});
    }
}

}  // namespace

std::string FixedText(double v, int width, int decimals) { return PadLeft(FloatToText(decimals, v), width); }

ReportLine TransformationReportTitle(const TransformReportData& d) {
    std::string t = "^j\"0\"b\"1\"h\"" + d.titleHeight + "\"t\"1\"^TRANSFORMACJA WSPÓŁRZĘDNYCH";
    if (d.mode == TransformMode::Affine) t += " (AFINICZNA)";
    return {t, kReportTitle};
}

std::vector<ReportLine> TransformationReportBody(const TransformReportData& d) {
    std::vector<ReportLine> out;
    const std::string sep(1, d.separator);
    const int dec = d.xyDecimals;
    // Borders are written with line-drawing characters and converted here according to the
    // separator, so that they match the column separators of the rows.
    auto box = [&](const std::string& line) { return BoxCharsToAscii(line, d.separator); };
    auto body = [&](const std::string& s) { out.push_back({s, kReportBody}); };
    const bool between = d.mode == TransformMode::BetweenSystems;
    // A missing list counts as 0 rows, so the loops below never dereference a null pointer. The
    // same count serves the adjustment table and the corrections table, which therefore list the
    // same points.
    const int nAdj = adjustmentCount(d);
    const int nTr = transformedCount(d);

    body("^b\"0\"h\"" + d.textHeight + "\"^");
    if (between) {
        body("");
        systemLines(out, d.primary, true);
        body("");
        systemLines(out, d.secondary, false);
    } else {
        if (d.mode == TransformMode::Helmert) body(d.hausbrandt ? "(z poprawkami Hausbrandta)" : "(bez poprawek Hausbrandta)");
        body("Punkty dostosowania");
        body("^j\"0\"^");
        // Numbers take 12 columns without margins; coordinates take 12 with a blank on each side,
        // hence 14. The fixed heading texts and the rows below follow the same widths.
        const std::vector<int> runs{12, 14, 14, 12, 14, 14};
        out.push_back({"^a\"1\"^" + box(border("┌", "┬", "┐", runs)), kReportHead});
        out.push_back({"^j\"1\"b\"1\"^" + sep + "     Nr p   " + sep + "      Xp      " + sep + "      Yp      " + sep +
                           "     Nr w   " + sep + "      Xw      " + sep + "      Yw      " + sep,
                       kReportHead});
        body("^j\"2\"b\"0\"^");
        out.push_back({box(border("├", "┼", "┤", runs)), kReportHead});
        for (int i = 0; i < nAdj; ++i) {
            const TransformRow& r = (*d.adjustment)[static_cast<std::size_t>(i)];
            body(sep + PadLeft(r.p.number, 12) + sep + " " + FixedText(r.p.X, 12, dec) + " " + sep + " " +
                 FixedText(r.p.Y, 12, dec) + " " + sep + PadLeft(r.w.number, 12) + sep + " " + FixedText(r.w.X, 12, dec) +
                 " " + sep + " " + FixedText(r.w.Y, 12, dec) + " " + sep);
        }
        out.push_back({box(border("└", "┴", "┘", runs)), kReportEnd});
    }

    body("");
    body("^j\"0\"^Punkty transformowane");
    const auto& W = ReportColumns::width;
    std::vector<int> runs;
    std::vector<int> on;
    // Columns 0 to 3 belong to the primary side and 4 to 7 to the secondary, each in the order
    // number, X, Y, height. The 2 added to a run is the blank on each side of a cell.
    for (int e = 0; e < 8; ++e)
        if (d.columns.on[static_cast<std::size_t>(e)]) {
            on.push_back(e);
            runs.push_back(W[static_cast<std::size_t>(e)] + 2);
        }
    auto heading = [&](int e) -> std::string {
        const SystemChoice& c = e < 4 ? d.primary : d.secondary;
        const std::string side = e < 4 ? "p" : "w";
        // Only a conversion between systems renames columns. Column 5 is the secondary side's
        // second column: "Bw" for a blh system, otherwise "Xw".
        const bool blh = between && c.blh(), xyz = between && c.xyz();
        switch (e % 4) {
        case 0: return e < 4 ? "Nr p" : "Nr w";
        case 1: return (blh ? "B" : "X") + side;
        case 2: return (blh ? "L" : "Y") + side;
        default: return (xyz ? "Z" : "H") + side;
        }
    };
    auto tableBorder = [&](const char* l, const char* m, const char* r) {
        // With no column switched on, the two corners are joined directly.
        if (runs.empty()) return std::string(l) + r;
        return border(l, m, r, runs);
    };
    out.push_back({"^a\"1\"^" + box(tableBorder("┌", "┬", "┐")), kReportHead2});
    std::string head = "^j\"1\"b\"1\"^" + sep;
    for (int e : on) head += centred(heading(e), W[static_cast<std::size_t>(e)] + 2) + sep;
    out.push_back({head, kReportHead2});
    body("^j\"2\"b\"0\"^");
    out.push_back({box(tableBorder("├", "┼", "┤")), kReportHead2});
    for (int i = 0; i < nTr; ++i) {
        const TransformRow& r = (*d.transformed)[static_cast<std::size_t>(i)];
        std::string line = sep;
        for (int e : on) {
            const int w = W[static_cast<std::size_t>(e)];
            const PointRecord& p = e < 4 ? r.p : r.w;
            const SystemChoice& c = e < 4 ? d.primary : d.secondary;
            std::string cell;
            const int k = e % 4;
            if (k == 0) {
                cell = PadLeft(p.number, w);
            } else {
                const double v = k == 1 ? p.X : k == 2 ? p.Y : p.H;
                // Latitude and longitude are printed as angles, padded by characters because of
                // their signs; the height of a blh point (k = 3) stays a plain number.
                if (between && c.blh() && k != 3)
                    cell = padRight(FormatAngle(v, d.angleFormat, dec, true), w);
                else
                    cell = present(v) ? FixedText(v, w, dec) : std::string(static_cast<std::size_t>(w), ' ');
            }
            line += " " + cell + " " + sep;
        }
        body(line);
    }
    out.push_back({box(tableBorder("└", "┴", "┘")), kReportEnd2});
    body("");

    // A conversion has no adjustment points, so the corrections and parameters below belong to the
    // fitted modes.
    if (between) return out;
    body("^j\"0\"^");
    body("Poprawki na punktach dostosowania");
    // Each run is the cell width plus two blanks: 2 + 2, 14 + 2 and 9 + 2 twice.
    const std::vector<int> rr{4, 16, 11, 11};
    out.push_back({box(border("┌", "┬", "┐", rr)), kReportHead2});
    out.push_back({"^j\"1\"b\"1\"^" + sep + " Lp " + sep + "      Nr p      " + sep + "  popr. X  " + sep + "  popr. Y  " + sep,
                   kReportHead2});
    body("^j\"2\"b\"0\"^");
    out.push_back({box(border("├", "┼", "┤", rr)), kReportHead2});
    auto residual = [&](double v) { return present(v) ? FixedText(v, 9, dec) : std::string(9, ' '); };
    for (int i = 0; i < nAdj; ++i) {
        const TransformRow& r = (*d.adjustment)[static_cast<std::size_t>(i)];
        Residual e;
        // When the list of corrections is missing or shorter than the points, the row is still
        // printed, from a default Residual.
        if (d.residuals && static_cast<std::size_t>(i) < d.residuals->size()) e = (*d.residuals)[static_cast<std::size_t>(i)];
        body(sep + " " + PadLeft(std::to_string(i + 1), 2) + " " + sep + " " + PadLeft(r.p.number, 14) + " " + sep + " " +
             residual(e.vX) + " " + sep + " " + residual(e.vY) + " " + sep);
    }
    out.push_back({box(border("└", "┴", "┘", rr)), kReportEnd2});
    body("^j\"0\"^");
    body("Parametry transformacji");
    if (d.mode == TransformMode::Helmert) {
        const HelmertParameters& h = d.helmert;
        // Coefficients have 10 decimals whatever the coordinates use, while the mx, my, mt, Xb and
        // Yb values get one decimal more than the coordinates: with xyDecimals = 2 they show 3.
        body(" u = " + FixedText(h.u, 12, 10) + "  r = " + FixedText(h.r, 12, 10) + "  mx = " + FixedText(h.mx, 8, dec + 1));
        body(" v = " + FixedText(h.v, 12, 10) + "  E = " + FixedText(h.E, 12, 10) + "  my = " + FixedText(h.my, 8, dec + 1));
        body(" mt = " + FixedText(h.mt, 8, dec + 1));
        body(" Xbp = " + FloatToText(dec + 1, h.Xbp) + "; Ybp = " + FloatToText(dec + 1, h.Ybp));
        body(" Xbw = " + FloatToText(dec + 1, h.Xbw) + "; Ybw = " + FloatToText(dec + 1, h.Ybw));
    } else {
        // BetweenSystems has already returned, so this branch serves the affine fit.
        const AffineParameters& a = d.affine;
        body("");
        body("a1 = " + FixedText(a.a1, 20, 10) + "   a2 = " + FixedText(a.a2, 20, 10) + "   a3 = " + FixedText(a.a3, 20, 10));
        body("b1 = " + FixedText(a.b1, 20, 10) + "   b2 = " + FixedText(a.b2, 20, 10) + "   b3 = " + FixedText(a.b3, 20, 10));
        body("Błąd liniowy transformacji = " + FixedText(a.m, 8, 5));
    }
    return out;
}

void WriteReportLines(const std::vector<ReportLine>& lines, TReportFile& file, const TReportOutput& output) {
    // The list order is the page order: borders, headings and rows are separate lines, and markup
    // lines stand before the text they introduce.
    for (const ReportLine& l : lines) WriteReportLine(l.text, l.kind, file, output);
}

}  // namespace kavro::transform
