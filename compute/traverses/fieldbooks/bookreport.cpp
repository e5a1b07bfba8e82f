/*
 * Turns field books into report lines, each a markup text paired with a kind byte. The report
 * functions share one path: title block, column heading framed by TableHead, rows built from
 * fixed-width cells, closing dashed line; the direction report repeats the table part for each
 * station that was not refused. Lines are collected in memory, and WriteBookReportLines passes a
 * finished list on to the report file. Column widths are set by hand, so a heading, its cells and
 * its dashed lines must be changed together.
 */
#include "compute/traverses/fieldbooks/bookreport.h"

#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::fieldbook {

namespace {


std::string Cell(const std::string& name) { return PadLeft(name, 12); }

// n is the width of the whole table line, bars included, not the sum of its cells.
std::string Dashes(int n, char sep) { return BoxCharsToAscii(std::string(static_cast<std::size_t>(n), '-'), sep); }

// The markup line between the heading and the lower dashes has the body kind whatever kind is
// passed, so the caller's kind marks just the heading and its two dashed lines.
void TableHead(std::vector<BookReportLine>& out, int width, const std::string& head, const BookReportFormat& f,
               std::uint8_t kind) {
    out.push_back({Dashes(width, f.Separator), kind});
    out.push_back({"^j\"1\"b\"1\"^" + head, kind});
    out.push_back({"^j\"2\"b\"0\"^", kReportBody});
    out.push_back({Dashes(width, f.Separator), kind});
}

}  // namespace

// Cutting keeps the left end, so a number too wide for its cell loses its last digits: "12345.68"
// in a width of 6 prints as "12345.".
std::string NumberCell(double value, int width, int decimals) {
    const std::string blanks(static_cast<std::size_t>(width), ' ');
    // The negated comparison also sends NaN to the blanks, which a plain value >= 1e19 would let
    // through.
    if (!(value < 1e19)) return blanks;
    const std::string t = PadLeft(FloatToText(decimals, value), width);
    return t.substr(0, static_cast<std::size_t>(width));
}

std::vector<BookReportLine> BookReportTitle(const std::string& title, const BookReportFormat& f) {
    // Both heights are strings, cut to four characters before they go between the markup quotes.
    // The body height line has to follow the title so that the rows after it get that height.
    return {{"^j\"0\"b\"1\"h\"" + kavro::text::leftChars(f.TitleHeight, 4) + "\"t\"1\"^" + title, kReportTitle},
            {"^b\"0\"h\"" + kavro::text::leftChars(f.BodyHeight, 4) + "\"^", kReportBody}};
}

std::vector<BookReportLine> AngleBookReport(const FieldBooks& b, const BookReportFormat& f) {
    std::vector<BookReportLine> out = BookReportTitle(kAngleBookTitle, f);
    // 67 columns: two names of 12, four numbers of 9, and seven bars.
    TableHead(out, 67, "| Stanowisko |   Nr celu  |    I    |    II   |   Kąt   |    fk   |", f, kReportHead);
    // The vector can be longer than this count, because builder and reader pad it with blank
    // records to a minimum size.
    const int n = CountedStations(b);
    const int a = kAngleDecimals;
    for (int i = 0; i < n; ++i) {
        const AngleStationRecord& r = b.Angles[static_cast<std::size_t>(i)];
        out.push_back({"|" + Cell(r.Station) + "|" + Cell(r.LeftTarget) + "|" + NumberCell(r.LeftI, 9, a) + "|" +
                           NumberCell(r.LeftII, 9, a) + "|" + NumberCell(r.Angle, 9, a) + "|" +
                           NumberCell(r.Misclosure, 9, a) + "|",
                       kReportBody});
        // The second line of a station holds the right target's readings; station, angle and
        // misclosure stay blank since the first line already shows them.
        out.push_back({"|" + std::string(12, ' ') + "|" + Cell(r.RightTarget) + "|" + NumberCell(r.RightI, 9, a) +
                           "|" + NumberCell(r.RightII, 9, a) + "|" + std::string(9, ' ') + "|" +
                           std::string(9, ' ') + "|",
                       kReportBody});
    }
    out.push_back({Dashes(67, f.Separator), kReportEnd});
    return out;
}

std::vector<BookReportLine> SideBookReport(const FieldBooks& b, const BookReportFormat& f) {
    std::vector<BookReportLine> out = BookReportTitle(kSideBookTitle, f);
    // 98 columns: the ten cells add up to 87 and need eleven bars.
    TableHead(out, 98,
              "|  Początek  |   Koniec   |   Hz    |    V    |   D p   |  D zred |   dH  |  hi  |  hc  |   DH   |", f,
              kReportHead);
    const int n = CountedSides(b);
    const int a = kAngleDecimals, xy = f.XYDecimals, h = f.HeightDecimals;
    for (int i = 0; i < n; ++i) {
        const SideRecord& r = b.Sides[static_cast<std::size_t>(i)];
        out.push_back({"|" + Cell(r.Start) + "|" + Cell(r.End) + "|" + NumberCell(r.Hz, 9, a) + "|" +
                           NumberCell(r.V, 9, a) + "|" + NumberCell(r.Dp, 9, xy) + "|" + NumberCell(r.Dzred, 9, xy) +
                           "|" + NumberCell(r.dH, 7, h) + "|" + NumberCell(r.Hi, 6, h) + "|" +
                           NumberCell(r.Hc, 6, h) + "|" + NumberCell(r.DH, 8, h) + "|",
                       kReportBody});
    }
    out.push_back({Dashes(98, f.Separator), kReportEnd});
    return out;
}

std::vector<BookReportLine> DirectionBookReport(const std::vector<DirectionStation>& stations,
                                                const BookReportFormat& f) {
    std::vector<BookReportLine> out = BookReportTitle(kDirectionBookTitle, f);
    const int a = kAngleDecimals, xy = f.XYDecimals;
    for (const DirectionStation& st : stations) {
        out.push_back({"^j\"0\"b\"0\"^", kReportBody});
        out.push_back({"Stanowisko " + st.Name, kReportBody});
        // A refused station prints its reason in place of both tables, so its sets and means are
        // not touched.
        if (!st.Refused.empty()) {
            out.push_back({st.Refused, kReportBody});
            continue;
        }
        TableHead(out, 73, "|    Stan.   |     Cel    |  I poł.  | II poł.  |  Dzred. I |  Dzred.II |", f, kReportHead);
        for (std::size_t s = 0; s < st.Sets.size(); ++s) {
            for (const DirectionRow& r : st.Sets[s])
                out.push_back({"|" + Cell(r.Station) + "|" + Cell(r.Target) + "|" + NumberCell(r.K1, 10, a) + "|" +
                                   NumberCell(r.K2, 10, a) + "|" + NumberCell(r.O1, 11, xy) + "|" +
                                   NumberCell(r.O2, 11, xy) + "|",
                               kReportBody});
            // A blank ruled row separates two sets and is left out after the last one.
            if (s + 1 < st.Sets.size())
                out.push_back({"|            |            |          |          |           |           |", kReportHead});
        }
        out.push_back({Dashes(73, f.Separator), kReportEnd});
        out.push_back({"^j\"0\"b\"0\"^", kReportBody});
        out.push_back({"Kąty średnie", kReportBody});
        TableHead(out, 51, "|    Cel     | Kąt 0.0000 |     Kąt    | Odl.zred |", f, kReportHead2);
        // Angles sit on their own lines between the targets they join: for targets A, B, C the
        // order is A, Angles[0], B, Angles[1], C. The mean lists therefore need an entry per
        // target, and Angles at least one fewer than Targets.
        for (std::size_t t = 0; t < st.Targets.size(); ++t) {
            out.push_back({"|" + Cell(st.Targets[t]) + "|" + NumberCell(st.MeanDirections[t], 12, a) +
                               "|            |" + NumberCell(st.MeanDistances[t], 10, xy) + "|",
                           kReportBody});
            if (t + 1 < st.Targets.size())
                out.push_back({"|            |            |" + NumberCell(st.Angles[t], 12, a) + "|          |",
                               kReportBody});
        }
        out.push_back({Dashes(51, f.Separator), kReportEnd2});
        out.push_back({" ", kReportBody});
    }
    return out;
}

void WriteBookReportLines(const std::vector<BookReportLine>& lines, TReportFile& file, const TReportOutput& output) {
    for (const BookReportLine& l : lines) WriteReportLine(l.text, l.kind, file, output);
}

}  // namespace kavro::fieldbook
