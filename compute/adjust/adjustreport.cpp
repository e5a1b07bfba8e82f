/*
 * Turns the engine's row tables into a flat list of markup lines, each tagged with a kind.
 * AdjustReportLines writes the title and m0, then walks the sections in a fixed order, and a
 * section appears when its switch is on and its count is not zero. Rows are formatted cell by cell
 * through TableRowText and AdjustReportCell and collected in one ReportLines. The engine is only
 * read, so the counts and results must be in place before the call.
 */
#include "compute/adjust/adjustreport.h"

#include "core/reports/markup.h"
#include "core/services/textformat.h"

namespace kavro::adjust {

namespace {

// These values are the Kind codes described at AdjustReportLine, so the two must change together.
constexpr std::uint8_t kTitleLine = 10, kBodyLine = 5, kHeadLine = 11, kEndLine = 12;
// The prefix shares a line with the column titles, while kHeadEnd is added as a separate body line
// after them.
const char* const kHeadPrefix = "^j\"1\"b\"1\"^";
const char* const kHeadEnd = "^j\"2\"b\"0\"^";
const char* const kNewParagraph = "^j\"0\"^";

// Collects the lines in output order. It keeps a reference to the format, not a copy, so the
// format must outlive it.
class ReportLines {
public:
    explicit ReportLines(const AdjustReportFormat& f) : f_(f) {}
    void add(std::string text, std::uint8_t kind) { lines.push_back({std::move(text), kind}); }
    // The separator from the format is applied only to the box-drawn rules here. The bars in data
    // rows and column titles are a fixed "|".
    void box(const char* line, std::uint8_t kind) { add(BoxCharsToAscii(line, f_.Separator), kind); }
    // Caption lines, then the head between two rules.
    void head(const char* caption, bool newParagraph, const std::string& rule, const std::string& head) {
        if (newParagraph) add(kNewParagraph, kBodyLine);
        add(caption, kBodyLine);
        // Only the rule above the column titles is written here. Each caller adds the rule below
        // them, and the closing one with kEndLine after its rows.
        add(rule, kHeadLine);
        add(kHeadPrefix + head, kHeadLine);
        add(kHeadEnd, kBodyLine);
    }
    std::vector<AdjustReportLine> lines;

private:
    const AdjustReportFormat& f_;
};

// Pads but does not cut, unlike AdjustReportCell, so the row widths hold for numbers of up to 12
// characters.
std::string numberCell(const std::string& n) { return PadLeft(n, 12); }

// "|" before every cell and after the last.
struct TableRowText {
    std::string text;
    // number and value return the object itself so that a row can be built as one chained
    // expression on a temporary. done returns a new string, which stays valid after that temporary
    // is gone.
    TableRowText& number(const std::string& n) {
        text += "|" + numberCell(n);
        return *this;
    }
    TableRowText& value(double v, int d, int w) {
        text += "|" + AdjustReportCell(v, d, w);
        return *this;
    }
    std::string done() const { return text + "|"; }
};

// The runs between the corners must equal the cell widths used in pointSection: 12 + 13 + 13 + 6 +
// 6 + 6 = 56, plus 7 bars, gives 63 characters.
const char* const kTopBox = "┌────────────┬─────────────┬─────────────┬──────┬──────┬──────┐";
const char* const kMidBox = "├────────────┼─────────────┼─────────────┼──────┼──────┼──────┤";
const char* const kBottomBox = "└────────────┴─────────────┴─────────────┴──────┴───────┴─────┘";
const char* const kPointHead = "|    Numer   |      X      |      Y      |  mx  |  my  |  mp  |";

// Serves both tables of given coordinates: control picks the caption and which rows pass. If no
// row passes, the caption, head and closing line are still written.
void pointSection(ReportLines& out, const Twyrownania& w, bool control, const AdjustReportFormat& f) {
    if (!control) out.add(kNewParagraph, kBodyLine);
    out.add(control ? "PUNKTY NAWIĄZANIA" : "WSPÓŁRZĘDNE PRZYBLIŻONE", kBodyLine);
    out.box(kTopBox, kHeadLine);
    // The explicit std::string is needed because both operands are plain character pointers, which
    // cannot be added.
    out.add(std::string(kHeadPrefix) + kPointHead, kHeadLine);
    out.add(kHeadEnd, kBodyLine);
    out.box(kMidBox, kHeadLine);
    for (const TAdjPoint& p : w.Points) {
        // Any nonzero IsControl counts as control, so a point lands in exactly one of the two
        // tables. Only X is tested, so a row with an empty Y is printed with a blank cell.
        if ((p.IsControl != 0) != control || !Present(p.X)) continue;
        out.add(TableRowText{}
                    .number(p.Number)
                    .value(p.X, f.XYDecimals, 13)
                    .value(p.Y, f.XYDecimals, 13)
                    .value(p.MX, f.XYDecimals, 6)
                    .value(p.MY, f.XYDecimals, 6)
                    .value(p.MP, f.XYDecimals, 6)
                    .done(),
                kBodyLine);
    }
    out.box(kBottomBox, kEndLine);
}

}  // namespace

std::string AdjustReportCell(double value, int decimals, int width) {
    // A negative width is treated as zero and gives an empty cell, instead of wrapping to a huge
    // size in the cast.
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    // NaN also fails the Present comparison and comes out as blanks.
    if (!Present(value)) return std::string(w, ' ');
    std::string s = PadLeft(FloatToText(decimals, value), width);
    // Cutting keeps the columns aligned and drops characters from the right: 12345.678 with 2
    // decimals in width 6 becomes "12345.68" and is cut to "12345.".
    if (s.size() > w) s.resize(w);
    return s;
}

std::vector<AdjustReportLine> AdjustReportLines(const Twyrownania& w, const ReportContents& on,
                                                const AdjustReportFormat& f) {
    ReportLines out(f);
    // Lengths and coordinates follow xy and levelling values follow hd, while angular values use a
    // fixed 4 decimals.
    const int xy = f.XYDecimals, hd = f.HDecimals;
    // The height text is cut to its limit here, and substr from position 0 is valid for an empty
    // string too.
    out.add("^j\"0\"b\"1\"h\"" + f.TitleHeight.substr(0, 15) + "\"t\"1\"^WYRÓWNANIE ŚCISŁE", kTitleLine);
    out.add("^b\"0\"h\"" + f.TextHeight.substr(0, 11) + "\"^", kBodyLine);
    out.add("m0=" + AdjustReportCell(w.M0, 5, 9), kBodyLine);

    // The count only decides whether the section appears. The loops run over the whole table and
    // pick rows by their values, so empty rows between filled ones do no harm.
    if (on.Control && w.PointCount != 0) pointSection(out, w, true, f);
    if (on.Approx && w.PointCount != 0) pointSection(out, w, false, f);
    if (on.Adjusted && w.PointCount != 0) {
        // The rule length is the sum of the cell widths plus the bars: 12 + 2 * 13 + 5 * 6 + 8 =
        // 76, plus 10 bars, is 86. Changing a cell width means changing this number and the column
        // titles as well; the other tables follow the same sum.
        const std::string rule(86, '-');
        out.head("WSPÓŁRZĘDNE WYRÓWNANE", true, rule,
                 "|    Numer   |    X  wyr.  |    Y wyr.   |  mx  |  my  |  mp  |   A  |   B  |  Az A  |");
        out.add(rule, kHeadLine);
        for (const TAdjPoint& p : w.Points) {
            // Control points are left out even when they carry adjusted results. The test is on
            // the approximate X, so a point without results still gets a row, with blank result
            // cells.
            if (p.IsControl || !Present(p.X)) continue;
            out.add(TableRowText{}
                        .number(p.Number)
                        .value(p.XAdj, xy, 13)
                        .value(p.YAdj, xy, 13)
                        .value(p.MXAdj, xy, 6)
                        .value(p.MYAdj, xy, 6)
                        .value(p.MPAdj, xy, 6)
                        .value(p.EllipseA, xy, 6)
                        .value(p.EllipseB, xy, 6)
                        .value(p.EllipseAz, 4, 8)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    if (on.Angles && w.AngleCount != 0) {
        const std::string rule(82, '-');
        out.head("KĄTY", true, rule, "|      L     |      C     |      P     |   Kąt   |  mK  | popr. | Kąt wyr.| mK w |");
        out.add(rule, kHeadLine);
        for (const TAdjAngle& a : w.Angles) {
            // Only the value is tested, not Complete(), so an observation with a missing point
            // number is still listed.
            if (!Present(a.Value)) continue;
            out.add(TableRowText{}
                        .number(a.LeftTarget)
                        .number(a.Station)
                        .number(a.RightTarget)
                        .value(a.Value, 4, 9)
                        .value(a.M, 4, 6)
                        .value(a.Correction, 4, 7)
                        .value(a.ValueAdj, 4, 9)
                        .value(a.MAdj, 4, 6)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    if (on.Directions && w.DirectionCount != 0) {
        const std::string rule(69, '-');
        out.head("KIERUNKI", true, rule, "| Stanowisko |     Cel    | Kierunek|  mk  | popr. | Kier w. | mk w.|");
        out.add(rule, kHeadLine);
        for (const TAdjDirection& d : w.Directions) {
            if (!Present(d.Value)) continue;
            out.add(TableRowText{}
                        .number(d.Station)
                        .number(d.Target)
                        .value(d.Value, 4, 9)
                        .value(d.M, 4, 6)
                        .value(d.Correction, 4, 7)
                        .value(d.ValueAdj, 4, 9)
                        .value(d.MAdj, 4, 6)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    if (on.Distances && w.DistanceCount != 0) {
        const std::string rule(81, '-');
        out.head("ODLEGŁOŚCI", true, rule,
                 "|     P      |      K     |     D    |  mD  |  D zred. | popr.|  D wyr.  | mD w |");
        out.add(rule, kHeadLine);
        for (const TAdjDistance& d : w.Distances) {
            if (!Present(d.Value)) continue;
            out.add(TableRowText{}
                        .number(d.FromPoint)
                        .number(d.ToPoint)
                        .value(d.Value, xy, 10)
                        .value(d.M, xy, 6)
                        .value(d.Reduced, xy, 10)
                        .value(d.Correction, xy, 6)
                        .value(d.ValueAdj, xy, 10)
                        .value(d.MAdj, xy, 6)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    if (on.Heights && w.HeightCount != 0) {
        const std::string rule(61, '-');
        out.head("WYKAZ WYSOKOŚCI", true, rule, "|   Numer    |     H    |   mH  |  popr. |  H wyr.  |   mH  |");
        out.add(rule, kHeadLine);
        for (const TAdjHeight& h : w.Heights) {
            // Either height is enough, so a row with only an adjusted height is listed with its H
            // cell blank.
            if (!Present(h.H) && !Present(h.HAdj)) continue;
            out.add(TableRowText{}
                        .number(h.Number)
                        .value(h.H, hd, 10)
                        .value(h.MH, hd, 7)
                        .value(h.Correction, hd, 8)
                        .value(h.HAdj, hd, 10)
                        .value(h.MHAdj, hd, 7)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    if (on.HeightDiffs && w.HeightDiffCount != 0) {
        const std::string rule(74, '-');
        out.head("PRZEWYŻSZENIA", true, rule,
                 "|   Numer P  |   Numer K  |    Dh    |  mDh  |  popr. |  Dh wyr. | mDh w |");
        out.add(rule, kHeadLine);
        for (const TAdjHeightDiff& d : w.HeightDiffs) {
            if (!Present(d.Value)) continue;
            out.add(TableRowText{}
                        .number(d.FromPoint)
                        .number(d.ToPoint)
                        .value(d.Value, hd, 10)
                        .value(d.M, hd, 7)
                        .value(d.Correction, hd, 8)
                        .value(d.ValueAdj, hd, 10)
                        .value(d.MAdj, hd, 7)
                        .done(),
                    kBodyLine);
        }
        out.add(rule, kEndLine);
    }
    return out.lines;
}

}  // namespace kavro::adjust
