/*
 * Turns the records of one intersections page into report lines: a title, then the point table
 * with the page's observations and results. Title and body are separate functions so that a sketch
 * can go between them, and WriteIsectReport runs the three in that order. Lines pass through a
 * small writer that holds the report file, the output settings and the cell separator. Absent
 * values come out as empty text, padded inside tables to keep the columns in place. Table widths
 * are fixed numbers, so a heading and its rows have to be changed together.
 */
#include "compute/basic/isectreport.h"

#include <cstdio>

#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "settings/reportoutput.h"

namespace kavro::isect {

// The limit of 1e15 lies far below NoValue, so 1e20 gives an empty string while a coordinate such
// as 5500000 is formatted. Callers can therefore pass any field without testing it first.
std::string FormatFloatOrEmpty(int decimals, double value) {
    if (value > 1e15) return {};
    return FloatToText(decimals, value);
}

namespace {

// Repeats a whole string and not a char, because the box-drawing dash does not fit into one char.
std::string Rep(const std::string& s, int n) { return RepeatText(s, n); }

// Writer for one report call. It keeps references to the file and the output settings, so it must
// not outlive them; the separator is turned once into a one-character string for joining cells.
class Lines {
public:
    Lines(TReportFile& f, const TReportOutput& o) : f_(f), o_(o), sep_(1, o.CellSeparator) {}
    void Put(const std::string& text, std::uint8_t kind) { WriteReportLine(text, kind, f_, o_); }
    // For text with box-drawing characters, which are converted before writing; Put writes its
    // text as given.
    void Box(const std::string& text, std::uint8_t kind) { Put(BoxCharsToAscii(text, o_.CellSeparator), kind); }
    // Frame lines of three columns of the given widths.
    void Frame(const char* l, const char* m, const char* r, int w1, int w2, int w3, std::uint8_t kind) {
        // The widths count the inside of the columns. With 15, 16 and 16 the line has 47 dashes
        // and 4 corner or joint characters, 51 in all.
        Box(std::string(l) + Rep("─", w1) + m + Rep("─", w2) + m + Rep("─", w3) + r, kind);
    }
    const std::string& sep() const { return sep_; }

private:
    TReportFile& f_;
    const TReportOutput& o_;
    std::string sep_;
};

// Indexed by page number, so the order must follow pages 0 to 5. Each entry starts with the quote
// that closes the height value opened in WriteIsectReportTitle: with titleHeight 14 the joined
// line reads ^j"0"b"1"h"14"t"1"^WCIĘCIE LINIOWE.
const char* const kTitles[] = {
    "\"t\"1\"^WCIĘCIE LINIOWE",
    "\"t\"1\"^WCIĘCIE KĄTOWE W PRZÓD",
    "\"t\"1\"^WCIĘCIE WSTECZ",
    "\"t\"1\"^WCIĘCIE Z WYRÓWNANIEM",
    "\"t\"1\"^WCIĘCIE KOMBINOWANE - KIERUNKOWO LINIOWE",
    "\"t\"1\"^PRZESTRZENNE WCIĘCIE W PRZÓD",
};

// The three-column point tables of the linear, angular and resection pages.
void PointTable(Lines& out, const IsectReportSettings& s, const PointRecord* const* known, int nKnown,
                const PointRecord& w, int width) {
    const std::string& sep = out.sep();
    auto row = [&](const PointRecord& p) {
        // A coordinate cell is a space, 14 characters and a space, which makes the 16 given to
        // Frame.
        out.Box(sep + PadLeft(p.number, width) + sep + " " + PadLeft(FormatFloatOrEmpty(s.dec, p.X), 14) + " " + sep +
                    " " + PadLeft(FormatFloatOrEmpty(s.dec, p.Y), 14) + " " + sep,
                kReportBody);
    };
    out.Frame("┌", "┬", "┐", width, 16, 16, kReportHead);
    // The number heading exists in two lengths, 15 and 12 characters, so width has to be one of
    // these two or the heading no longer fits the frame.
    const std::string nr = width == 15 ? "      Nr       " : "     Nr     ";
    out.Box("^j\"1\"b\"1\"^" + sep + nr + sep + "        X       " + sep + "        Y       " + sep, kReportHead);
    out.Put("^j\"2\"b\"0\"^", kReportBody);
    out.Frame("├", "┼", "┤", width, 16, 16, kReportHead);
    for (int i = 0; i < nKnown; ++i) row(*known[i]);
    out.Frame("├", "┼", "┤", width, 16, 16, kReportBody);
    // The computed point stands below its own rule and is printed even without coordinates, then
    // with empty cells.
    row(w);
    out.Frame("└", "┴", "┘", width, 16, 16, kReportEnd);
    out.Put("^j\"0\"^", kReportBody);
}

// The cells of 12, 13, 13 and 9 characters and five separators make 52, the length of the rules in
// the combined page's point table. The text ends with a separator, so the spatial page can append
// further cells directly.
std::string Row4(const std::string& sep, const PointRecord& p, const IsectReportSettings& s) {
    return sep + PadLeft(p.number, 12) + sep + PadLeft(FormatFloatOrEmpty(s.dec, p.X), 13) + sep +
           PadLeft(FormatFloatOrEmpty(s.dec, p.Y), 13) + sep + PadLeft(FormatFloatOrEmpty(s.hdec, p.H), 9) + sep;
}

}  // namespace

// The sketch callback may be empty; the body then follows the title directly. A page outside 0 to
// 5 writes nothing, not even the sketch.
void WriteIsectReport(TReportFile& file, const TReportOutput& output, const IsectData& d, int page,
                      const IsectReportSettings& s, const std::function<void(TReportFile&)>& sketch) {
    if (page < 0 || page > 5) return;
    WriteIsectReportTitle(file, output, page, s);
    if (sketch) sketch(file);
    WriteIsectReportBody(file, output, d, page, s);
}

void WriteIsectReportTitle(TReportFile& file, const TReportOutput& output, int page, const IsectReportSettings& s) {
    // Repeated here because the title can be written without WriteIsectReport, and page indexes
    // kTitles below.
    if (page < 0 || page > 5) return;
    Lines out(file, output);
    out.Put(" ", kReportBody);
    out.Put("^j\"0\"b\"1\"h\"" + s.titleHeight + kTitles[page], kReportTitle);
    // Ends the title's settings and puts the text height in force for the body, so the title has
    // to be written first.
    out.Put("^b\"0\"h\"" + s.textHeight + "\"^", kReportBody);
}

// Writes from the records as they stand and computes nothing. A page matching none of the cases
// produces no lines.
void WriteIsectReportBody(TReportFile& file, const TReportOutput& output, const IsectData& d, int page,
                          const IsectReportSettings& s) {
    Lines out(file, output);
    const std::string& sep = out.sep();
    // Numbers are trimmed before being joined into a sentence or padded again, so blanks from
    // formatting or from the point number do not shift the text.
    auto T = [](const std::string& t) { return TrimSpaces(t); };
    switch (page) {
        case kLinearPage: {
            const auto& p = d.linear;
            const PointRecord* known[] = {&p.L, &p.P};
            PointTable(out, s, known, 2, p.W, 15);
            // The side is named by its end points. With lewy absent the line still appears and
            // ends after the equals sign.
            out.Put("Długość : " + T(p.L.number) + "-" + T(p.W.number) + " = " + T(FormatFloatOrEmpty(s.dec, p.lewy)),
                    kReportBody);
            out.Put("Długość : " + T(p.P.number) + "-" + T(p.W.number) + " = " +
                        T(FormatFloatOrEmpty(s.dec, p.prawy)),
                    kReportBody);
            break;
        }
        case kAngularPage: {
            const auto& p = d.angular;
            const PointRecord* known[] = {&p.L, &p.P};
            PointTable(out, s, known, 2, p.W, 12);
            out.Put("Kąt na pkt " + p.L.number + " = " + PadLeft(T(FormatFloatOrEmpty(s.adec, p.lewy_kat)), 8),
                    kReportBody);
            out.Put("Kąt na pkt " + p.P.number + " = " + PadLeft(T(FormatFloatOrEmpty(s.adec, p.prawy_kat)), 8),
                    kReportBody);
            break;
        }
        case kResectionPage: {
            const auto& p = d.resection;
            const PointRecord* known[] = {&p.points[0], &p.points[1], &p.points[2]};
            PointTable(out, s, known, 3, p.points[3], 12);
            out.Put("Kąt alfa = " + PadLeft(T(FormatFloatOrEmpty(s.adec, p.kat_a)), 8), kReportBody);
            out.Put("Kąt beta = " + PadLeft(T(FormatFloatOrEmpty(s.adec, p.kat_b)), 8), kReportBody);
            break;
        }
        case kAdjustedPage: {
            const auto& p = d.adjusted;
            // Cells of 12, 13, 13, 9 and 6 characters and six separators make 59, the length of
            // the rules around this table.
            auto row = [&](int i) {
                return sep + PadLeft(p.points[i].number, 12) + sep + PadLeft(FormatFloatOrEmpty(s.dec, p.points[i].X), 13) +
                       sep + PadLeft(FormatFloatOrEmpty(s.dec, p.points[i].Y), 13) + sep +
                       PadLeft(FormatFloatOrEmpty(s.hdec, p.points[i].H), 9) + sep +
                       PadLeft(FormatFloatOrEmpty(s.hdec, p.hci[i]), 6) + sep;
            };
            out.Put("Punkty nawiązania i punkt obliczony", kReportBody);
            out.Put(Rep("-", 59), kReportHead);
            out.Put("^j\"1\"b\"1\"^|     Nr     |      X      |      Y      |    H    | hc/i |", kReportHead);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 59), kReportHead);
            // Given points without X are left out, so the table shrinks to those in use; the
            // computed point in index 3 is printed in any case.
            for (int i = 0; i < 3; ++i)
                if (HasValue(p.points[i].X)) out.Put(row(i), kReportBody);
            out.Put(Rep("-", 59), kReportBody);
            out.Put(row(3), kReportBody);
            out.Put(Rep("-", 59), kReportEnd);
            out.Put("^j\"0\"^", kReportBody);
            out.Put("Błędy po wyrównaniu:", kReportBody);
            // The errors are padded to 6 characters after trimming, so an absent one leaves blanks
            // and the labels after it keep their place.
            out.Put("mx = " + PadLeft(T(FormatFloatOrEmpty(s.dec, p.mx)), 6) + ", my = " +
                        PadLeft(T(FormatFloatOrEmpty(s.dec, p.my)), 6) + ", mh = " +
                        PadLeft(T(FormatFloatOrEmpty(s.hdec, p.mh)), 6),
                    kReportBody);
            out.Put("Błąd położenia punktu mp = " + PadLeft(T(FormatFloatOrEmpty(s.dec, p.mp)), 6), kReportBody);
            out.Put("m0 = " + PadLeft(T(FormatFloatOrEmpty(5, p.m0)), 7), kReportBody);
            out.Put("Obserwacje kątowe", kReportBody);
            // This table and the next use the second pair of head and end kinds, while the point
            // table above uses the first. Three cells of 12, one of 9 and five separators give the
            // 50 dashes.
            out.Put(Rep("-", 50), kReportHead2);
            out.Put("^j\"1\"b\"1\"^|    Lewy    |    Prawy   |   Centr.   |   Kąt   |", kReportHead2);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 50), kReportHead2);
            // The angle alone decides whether a row is printed; point numbers without an angle are
            // skipped. Angles get 4 decimals here whatever s.adec says.
            for (const auto& a : p.angles)
                if (HasValue(a.angle))
                    out.Put(sep + PadLeft(a.left.number, 12) + sep + PadLeft(a.right.number, 12) + sep +
                                PadLeft(a.centre.number, 12) + sep + PadLeft(FormatFloatOrEmpty(4, a.angle), 9) + sep,
                            kReportBody);
            out.Put(Rep("-", 50), kReportEnd2);
            out.Put("^j\"0\"^", kReportBody);
            out.Put("Obserwacje liniowe i kąty zenitalne", kReportBody);
            out.Put(Rep("-", 48), kReportHead2);
            out.Put("^j\"1\"b\"1\"^| Stanowisko |     Cel    |     D    |Kąt zenit|", kReportHead2);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 48), kReportHead2);
            // A row needs only one of the two observations, so a zenith angle without a distance
            // is still listed, with an empty distance cell.
            for (const auto& b : p.distances)
                if (HasValue(b.distance) || HasValue(b.zenith))
                    out.Put(sep + PadLeft(b.from.number, 12) + sep + PadLeft(b.to.number, 12) + sep +
                                PadLeft(FormatFloatOrEmpty(s.dec, b.distance), 10) + sep +
                                PadLeft(FormatFloatOrEmpty(4, b.zenith), 9) + sep,
                            kReportBody);
            out.Put(Rep("-", 48), kReportEnd2);
            out.Put("^j\"0\"^", kReportBody);
            out.Put("Błędy obserwacji:", kReportBody);
            // One decimal more than the coordinates: with s.dec 2 an error of 0.005 shows its last
            // digit instead of being rounded away.
            out.Put("Błąd pomiaru odległości       = " + PadLeft(T(FormatFloatOrEmpty(s.dec + 1, p.md)), 8),
                    kReportBody);
            out.Put("Błąd pomiaru kąta poziomego   = " + PadLeft(T(FormatFloatOrEmpty(4, p.mk)), 8), kReportBody);
            out.Put("Błąd pomiaru kąta zenitalnego = " + PadLeft(T(FormatFloatOrEmpty(4, p.mkz)), 8), kReportBody);
            break;
        }
        case kCombinedPage: {
            const auto& p = d.combined;
            out.Put(Rep("-", 52), kReportHead);
            out.Put("^j\"1\"b\"1\"^|     Nr     |      X      |      Y      |    H    |", kReportHead);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 52), kReportHead);
            for (int i = 0; i < 5; ++i)
                if (HasValue(p.rows[i].point.X)) out.Put(Row4(sep, p.rows[i].point, s), kReportBody);
            out.Put(Rep("-", 52), kReportBody);
            // The station is written outside the loop, so it appears even when it was not
            // computed.
            out.Put(Row4(sep, p.rows[5].point, s), kReportBody);
            out.Put(Rep("-", 52), kReportEnd);
            out.Put("^j\"0\"^", kReportBody);
            out.Put("Obserwacje:", kReportBody);
            out.Put(Rep("-", 52), kReportHead2);
            out.Put("^j\"1\"b\"1\"^|     Nr     | Kierunek | Odległość|   Dh  | H celu|", kReportHead2);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 52), kReportHead2);
            for (int i = 0; i < 5; ++i) {
                const CombinedRow& r = p.rows[i];
                // Rows are chosen by the point's X, as in the point table above, so both tables
                // list the same points. A point without observations gets empty cells.
                if (!HasValue(r.point.X)) continue;
                out.Put(sep + PadLeft(r.point.number, 12) + sep + PadLeft(FormatFloatOrEmpty(4, r.direction), 10) + sep +
                            PadLeft(FormatFloatOrEmpty(s.dec, r.distance), 10) + sep +
                            PadLeft(FormatFloatOrEmpty(s.hdec, r.dh), 7) + sep +
                            PadLeft(FormatFloatOrEmpty(s.hdec, r.targetH), 7) + sep,
                        kReportBody);
            }
            out.Put(Rep("-", 52), kReportEnd2);
            out.Put("^j\"0\"^", kReportBody);
            // The whole line is left out without an instrument height, unlike the transformation
            // lines below, which are always written.
            if (HasValue(p.hi_sf))
                out.Put("Wysokość instrumentu = " + T(FormatFloatOrEmpty(s.hdec, p.hi_sf)), kReportBody);
            out.Put("Parametry transformacji:", kReportBody);
            // The labels are ready text taken over as they are, so the report's decimals have no
            // effect on them.
            out.Put("u=" + p.labels[0] + ";  v=" + p.labels[1], kReportBody);
            out.Put("mx=" + p.labels[2] + ";  my=" + p.labels[3] + ";  mt=" + p.labels[4], kReportBody);
            break;
        }
        case kSpatialPage: {
            const auto& p = d.spatial;
            out.Put(Rep("-", 84), kReportHead);
            out.Put("^j\"1\"b\"1\"^|     Nr     |      X      |      Y      |    H    |   hi  | Kąt poz. |Kąt zenit.|",
                    kReportHead);
            out.Put("^j\"2\"b\"0\"^", kReportBody);
            out.Put(Rep("-", 84), kReportHead);
            for (const auto& r : p.rows) {
                // The new point is tested like the two stations: without a result its row is
                // missing, where the combined page would print an empty one.
                if (!HasValue(r.point.X)) continue;
                out.Put(Row4(sep, r.point, s) + PadLeft(FormatFloatOrEmpty(s.hdec, r.hi), 7) + sep +
                            PadLeft(FormatFloatOrEmpty(4, r.horizontal), 10) + sep +
                            PadLeft(FormatFloatOrEmpty(4, r.zenith), 10) + sep,
                        kReportBody);
            }
            out.Put(Rep("-", 84), kReportEnd);
            // The same wording and decimals as the result line that ComputeAll sets in the window;
            // change both together.
            out.Put("Różnica wyznaczenia wysokości z 2 kierunków: " + FormatFloatOrEmpty(s.hdec, p.heightDifference),
                    kReportBody);
            break;
        }
    }
}

}  // namespace kavro::isect
