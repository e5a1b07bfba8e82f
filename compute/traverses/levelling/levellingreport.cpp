#include "compute/traverses/levelling/levellingreport.h"

#include "core/reports/markup.h"
#include "core/services/textformat.h"

namespace kavro::levelling {

namespace {

constexpr std::uint8_t kTitle = 10, kHead = 1, kBody = 5, kEnd = 2, kHead2 = 11, kEnd2 = 12;

std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

std::string cell(double v, int width, int decimals, bool doCut) {
    if (v > 1e10) return std::string(static_cast<std::size_t>(width), ' ');
    const std::string s = FormatNumber(v, width, decimals);
    return doCut ? cut(s, static_cast<std::size_t>(width)) : s;
}

bool unnamed(const std::string& padded, bool upperX) {
    const std::string blanks(11, ' ');
    if (padded == blanks + " ") return true;
    if (padded.size() == 12 && padded.compare(0, 11, blanks) == 0)
        return padded[11] == 'x' || (upperX && padded[11] == 'X');
    return false;
}

struct Segment {
    std::string from, to, length, measured, computed;
};

// The segments between named points of the rows that are not intermediate
// sights, and the padded number of the last row walked.
std::vector<Segment> segments(const Book& rows, int count, int hd, std::string& lastP) {
    std::vector<Segment> out;
    double Ls = 0, Ds = 0, fromH = NoValue;
    bool held = false;
    std::string from;
    lastP = std::string(12, ' ');
    for (int r = 1; r <= count && r <= static_cast<int>(rows.size()); ++r) {
        const LevellingRow& row = rows[static_cast<std::size_t>(r - 1)];
        if (row.IsIntermediate()) continue;
        const std::string P = PadLeft(row.Number, 12);
        lastP = P;
        Ls = Ls + row.Distance;
        if (Present(row.Dh)) Ds = Ds + row.Dh;
        if (unnamed(P, true)) continue;
        if (held) {
            Segment s;
            s.from = from;
            s.to = P;
            s.length = Ls > 1e10 ? std::string(11, ' ') : FormatNumber(Ls, 11, 1);
            const double dh = Present(row.Dh) ? Ds / 2 / 1000 : Ds / 1000;
            s.measured = Ds > 1e10 ? std::string(10, ' ') : FormatNumber(dh, 10, hd);
            const double d = row.H - fromH;
            s.computed = d > 1e10 ? std::string(10, ' ') : FormatNumber(d, 10, hd);
            out.push_back(std::move(s));
            held = false;
        } else {
            held = true;
            from = P;
            fromH = row.H;
            Ds = row.Dh;
            Ls = row.Distance;
        }
    }
    return out;
}

}  // namespace

std::string FormatNumber(double value, int width, int decimals) {
    return PadLeft(FloatToText(decimals, value), width);
}

std::vector<LevellingReportLine> LevellingReportLines(const Book& rows, const LineResult& res,
                                                      const LevellingReportTexts& texts,
                                                      const ReportSections& on,
                                                      const LevellingReportFormat& f) {
    std::vector<LevellingReportLine> lines;
    auto add = [&](std::uint8_t kind, std::string text) { lines.push_back({kind, std::move(text)}); };
    const std::string s(1, f.separator);
    const int count = std::min(res.RowCount, static_cast<int>(rows.size()));
    add(kTitle, "^j\"0\"b\"1\"h\"" + f.titleHeight + "\"t\"1\"^NIWELACJA");
    add(kBody, "^b\"0\"h\"" + f.textHeight + "\"^");
    const std::string dash90(90, '-');
    if (on[SectionBook]) {
        add(kHead, dash90);
        add(kHead, "^j\"1\"b\"1\"^| Lp |  Nr celu   |  Odl.  |    I   |   II   | pośr.I | pośr.II|dhI/dhII| fdh  |    H    |");
        add(kBody, "^j\"2\"b\"0\"^");
        add(kHead, dash90);
        int station = 1;
        for (int r = 1; r <= count; ++r) {
            const LevellingRow& row = rows[static_cast<std::size_t>(r - 1)];
            std::string lp(4, ' ');
            if (r == 1) {
                lp = PadLeft("1", 4);
            } else if (row.Role == RoleBack) {
                add(kBody, dash90);
                lp = PadLeft(std::to_string(++station), 4);
            }
            const std::string number = PadLeft(row.Number, 12);
            std::string H = row.H > 1e19 ? std::string(9, ' ') : cell(row.H, 9, f.hDecimals, true);
            if (unnamed(number, false)) H = std::string(9, ' ');
            if (r > 1) {
                const LevellingRow& before = rows[static_cast<std::size_t>(r - 2)];
                if (before.H == row.H && before.Number == row.Number) H = std::string(9, ' ');
            }
            const int rd = f.readingDecimals;
            add(kBody, "|" + lp + s + number + s + " " + cell(row.Distance, 6, f.xyDecimals, true) + " " + s + " " +
                           cell(row.ReadingI, 7, rd, true) + s + " " + cell(row.ReadingII, 7, rd, true) + s + " " +
                           cell(row.IntermediateI, 7, rd, true) + "| " + cell(row.IntermediateII, 7, rd, true) +
                           "| " + cell(row.Dh, 7, rd, false) + "| " + cell(row.Fdh, 5, rd, false) + "|" + H + s);
        }
        add(kEnd, dash90);
        add(kBody, "^j\"0\"^");
        const std::string fh = Present(res.Fh) ? FormatNumber(res.Fh * 1000, 0, 2) : "";
        const std::string fhMax = Present(res.FhMax) ? FormatNumber(res.FhMax, 0, 2) : "";
        add(kBody, "fdh = " + fh + " mm, fdh max = " + fhMax + " mm; " + texts.basisLabel + " " + texts.basisValue);
    }
    if (on[SectionCorrection])
        add(kBody, "Poprawka do przewyższeń (fdh/i_st) = " + FormatNumber(res.Correction * 1000, 0, 2) + " mm.");
    if (on[SectionLineDifference])
        add(kBody, "Przewyższenie na ciągu: - pomierzone  = " + texts.measured + " m.; - teoretyczne = " +
                       texts.theoretical + " m.");
    std::string lastP;
    const std::vector<Segment> segs = segments(rows, count, f.hDecimals, lastP);
    const std::string title = "^j\"0\"b\"1\"^ZESTAWIENIE PRZEWYŻSZEŃ";
    if (on[SectionSummary]) {
        add(kBody, " ");
        add(kBody, title);
        add(kBody, "^b\"0\"^");
        add(kHead2, std::string(48, '-'));
        add(kHead2, "^j\"1\"b\"1\"^|    Numer   |  Długość  |  Dh pom. |  Dh wyr. |");
        add(kBody, "^j\"2\"b\"0\"^");
        add(kHead2, std::string(48, '-'));
        for (const Segment& g : segs) {
            add(kBody, "|" + g.from + "|           |          |          |");
            add(kBody, "|            |" + g.length + "|" + g.measured + "|" + g.computed + "|");
        }
        add(kBody, "|" + lastP + "|           |          |          |");
        add(kEnd2, std::string(48, '-'));
    }
    if (on[SectionSummaryFromTo]) {
        add(kBody, " ");
        add(kBody, title);
        add(kBody, "^b\"0\"^");
        add(kHead2, std::string(61, '-'));
        add(kHead2, "^j\"1\"b\"1\"^|  Numer od  |  Numer do  |  Długość  |  Dh pom. |  Dh wyr. |");
        add(kBody, "^j\"2\"b\"0\"^");
        add(kHead2, std::string(61, '-'));
        for (const Segment& g : segs)
            add(kBody, "|" + g.from + "|" + g.to + "|" + g.length + "|" + g.measured + "|" + g.computed + "|");
        add(kEnd2, std::string(61, '-'));
    }
    return lines;
}

void WriteLevellingReport(TReportFile& file, const TReportOutput& output, const Book& rows,
                          const LineResult& result, const LevellingReportTexts& texts,
                          const ReportSections& sections, const LevellingReportFormat& format) {
    BeginReportFile(file);
    for (const LevellingReportLine& l : LevellingReportLines(rows, result, texts, sections, format))
        WriteReportLine(l.text, l.kind, file, output);
}

}  // namespace kavro::levelling
