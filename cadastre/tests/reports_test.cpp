// The parcel reports, the parcel list, the area adjustment and the
// settlement report, from rows made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadastre/areaadjust.h"
#include "cadastre/parcellist.h"
#include "cadastre/parcelreport.h"
#include "cadastre/settlement.h"
#include "core/reports/reportparams.h"
#include "core/reports/rtfconvert.h"
#include "platform/text/codepage.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::cadastre;

// Counts code points, not bytes. UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
// so "Obwód" is six bytes long but counts as five. The width checks need this because the report
// texts hold Polish letters.
std::size_t chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
// The text of a line without its leading directive.
std::string plain(const std::string& s) {
    if (s.rfind("^", 0) != 0) return s;
    // With no second '^', end is npos and end + 1 wraps to 0, so the whole string comes back,
    // caret included.
    const std::size_t end = s.find('^', 1);
    return s.substr(end + 1);
}

// Makes a square parcel with one corner at the origin, so its area is side * side: 100 for a side
// of 10. The ring is open: four rows, without the first corner repeated at the end. Row numbers
// are left unset, and the tests that look at them fill them in.
LayerParcel parcelOf(const std::string& number, double side, double adjusted = NoValue, double registered = NoValue) {
    LayerParcel p;
    p.Number = number;
    p.HasObject = true;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, side}, {side, side}, {side, 0}}) {
        BoundaryRow r;
        r.X = x;
        r.Y = y;
        p.Ring.push_back(r);
    }
    p.AdjustedArea = adjusted;
    p.RegisteredArea = registered;
    // Both flags are on whatever the values are, so a parcel made here has the two fields, and
    // NoValue means that a field is empty.
    p.HasAdjustedField = p.HasRegisteredField = true;
    return p;
}

TEST(ParcelReports, TheBoundaryTableIsAsWideAsItsFrontColumns) {
    // The widths add up from a base of 46: z adds 10, o adds 10 and odch adds 8. So z with o gives
    // 66, o with odch 64, and all three 74. A change to one column's width must change each row
    // here that turns the column on.
    struct Case {
        bool z, o, odch;
        int width;
    } cases[] = {{true, true, true, 74}, {false, false, false, 46}, {true, true, false, 66}, {false, true, true, 64}};
    LayerParcel p = parcelOf("12", 10);
    p.Ring[0].Number = "1";
    p.Ring[1].Number = "2";
    p.Ring[2].Number = "3";
    p.Ring[3].Number = "4";
    for (const Case& c : cases) {
        ParcelReportSettings s;
        s.Options.cz_z = c.z;
        s.Options.cz_o = c.o;
        s.Options.cz_odch = c.odch;
        EXPECT_EQ(BoundaryTableWidth(s.Options), c.width);
        const std::vector<ReportLine> lines = ParcelTableLines(s, "12", p.Ring, NoValue, NoValue);
        int table = 0;
        for (const ReportLine& l : lines) {
            const std::string t = plain(l.Text);
            // Bar lines that name the area or the perimeter are left out by their words, because
            // this test does not hold them to the table's width.
            if (l.Kind == 1 || l.Kind == 2 || (l.Kind == 5 && t.rfind("|", 0) == 0 && t.find("Powierzchnia") == std::string::npos &&
                                               t.find("Obwód") == std::string::npos)) {
                EXPECT_EQ(chars(t), static_cast<std::size_t>(c.width)) << t;
                ++table;
            }
        }
        // Two rules, the heading, a rule, four rows, the first point again, the end.
        EXPECT_EQ(table, 9) << c.width;
    }
}

TEST(ParcelReports, TheDrawingComesFirstWhenTheOptionAsksForIt) {
    LayerParcel p = parcelOf("12", 10);
    for (std::size_t i = 0; i < p.Ring.size(); ++i) p.Ring[i].Number = std::to_string(i + 1);
    const kavro::sketch::SketchData d = ParcelSketch(p.Ring);
    // The sizes are asserted, not just expected, because the checks below index into both lists.
    ASSERT_EQ(d.points.size(), 4u);
    ASSERT_EQ(d.lines.size(), 4u);
    EXPECT_EQ(d.points[2].number, "3");
    // The closing side runs from the last point back to the first.
    EXPECT_EQ(d.lines.back().X1, 10);
    EXPECT_EQ(d.lines.back().Y1, 0);
    EXPECT_EQ(d.lines.back().X2, 0);
    EXPECT_EQ(d.lines.back().Y2, 0);
    ParcelReportSettings s;
    std::size_t drawn = 0;
    // The callback holds a reference to drawn, which later shows that it was given the full ring
    // of four rows. Its two strings become two picture lines, ahead of the table.
    s.Drawing = [&drawn](const std::vector<BoundaryRow>& ring) {
        drawn = ring.size();
        return std::vector<std::string>{"{\\pict one}", "{\\pict two}"};
    };
    // Rys has not been set at this point, so the pictures found below also show that the option is
    // on by default.
    std::vector<ReportLine> lines = ParcelTableLines(s, "12", p.Ring, NoValue, NoValue);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(drawn, 4u);
    EXPECT_TRUE(lines[0].Picture);
    EXPECT_TRUE(lines[1].Picture);
    EXPECT_FALSE(lines[2].Picture);
    // The callback stays installed. Switching the option off is enough to keep pictures out.
    s.Options.Rys = false;
    lines = ParcelTableLines(s, "12", p.Ring, NoValue, NoValue);
    for (const ReportLine& l : lines) EXPECT_FALSE(l.Picture);
    // A drawing that gives nothing leaves the report as it is without one.
    s.Options.Rys = true;
    s.Drawing = [](const std::vector<BoundaryRow>&) { return std::vector<std::string>{}; };
    // At this point lines still holds the report made with Rys off, so the comparison covers the
    // whole report and not just the absence of pictures.
    EXPECT_EQ(ParcelTableLines(s, "12", p.Ring, NoValue, NoValue), lines);
}

TEST(ParcelReports, TheHeaderPrintsStoredAreasOnlyWhenThereAreAny) {
    ParcelReportSettings s;
    // Both print options are on, so a missing line in the first report can come only from the
    // NoValue arguments.
    s.Options.P_ew = s.Options.P_wyr = true;
    s.AreaUnit = "m2";
    s.AreaDecimals = 2;
    const LayerParcel p = parcelOf("7", 10);
    std::string all;
    for (const ReportLine& l : CurrentParcelReport(s, "7", p.Ring, NoValue, NoValue)) all += l.Text + "\n";
    EXPECT_NE(all.find("OBLICZENIE POWIERZCHNI NR: 7"), std::string::npos);
    EXPECT_NE(all.find("| Powierzchnia :    |      100.00 m2 |"), std::string::npos) << all;
    EXPECT_EQ(all.find("Pow. wyrównana"), std::string::npos);
    EXPECT_EQ(all.find("Pow. ewidencyjna"), std::string::npos);
    all.clear();
    // A stored area of 0 is a value and prints as 0.00. NoValue is what suppresses the line.
    for (const ReportLine& l : CurrentParcelReport(s, "7", p.Ring, 99.5, 0)) all += l.Text + "\n";
    EXPECT_NE(all.find("|Pow. wyrównana :   |       99.50 m2 |"), std::string::npos) << all;
    EXPECT_NE(all.find("|Pow. ewidencyjna : |        0.00 m2 |"), std::string::npos) << all;
}

TEST(ParcelReports, TheTwoColumnListOfThreeParcelsEndsWithAnEmptyRightHalf) {
    for (bool withOptional : {false, true}) {
        ParcelReportSettings s;
        s.Options.P_rz = s.Options.P_ew = withOptional;
        const std::vector<LayerParcel> parcels = {parcelOf("1", 10), parcelOf("2", 20, NoValue, 400), parcelOf("3", 30)};
        const std::vector<ReportLine> lines = AreaListReport(s, parcels, false);
        // A half is 28 characters wide, and the two optional columns together add another 28 to
        // it: 56 for the plain list, 112 with both options on.
        const std::size_t w = withOptional ? 2 * (28 + 28) : 56;
        std::vector<std::string> body;
        for (const ReportLine& l : lines) {
            const std::string t = plain(l.Text);
            if (l.Kind == 10 || t.empty()) continue;
            EXPECT_EQ(chars(t), w) << t;
            if (l.Kind == 5) body.push_back(t);
        }
        // Three parcels, two to a row, fill one row and the left half of a second.
        ASSERT_EQ(body.size(), 2u);
        // The cut is made at half the byte count, which is the middle of the row only while the
        // row is plain ASCII. This one holds digits, points, blanks and bars.
        const std::string right = body[1].substr(body[1].size() / 2);
        EXPECT_EQ(right.find_first_not_of(" |"), std::string::npos) << body[1];
        // Parcel 2 has a side of 20, so 400 square metres, which is 0.0400 in the default hectares
        // with four decimals.
        EXPECT_NE(body[0].find("0.0400"), std::string::npos) << body[0];
    }
}

TEST(ParcelList, NumbersSortAsTextAndTypingFindsTheFirstNotSmaller) {
    std::vector<ParcelEntry> e = {{3, "9a"}, {1, "10"}, {2, "9"}, {5, "9"}, {4, "9"}};
    // The order is by text and then by IdO: "10" precedes "9" because '1' is less than '9', and
    // the three entries named "9" come out as 2, 4, 5 although they went in as 2, 5, 4.
    SortParcelEntries(e);
    std::vector<std::string> numbers;
    std::vector<int> ids;
    for (const ParcelEntry& p : e) {
        numbers.push_back(p.Number);
        ids.push_back(p.IdO);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"10", "9", "9", "9", "9a"}));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5, 3}));
    EXPECT_EQ(e[static_cast<std::size_t>(FindParcelEntry(e, "9"))].IdO, 2);
    // "95" lies between "9" and "9a", as '5' is less than 'a', so the search lands on "9a".
    EXPECT_EQ(e[static_cast<std::size_t>(FindParcelEntry(e, "95"))].Number, "9a");
    // When everything is smaller than the typed text, the answer is the last index, not one past
    // the end.
    EXPECT_EQ(FindParcelEntry(e, "z"), 4);
    // This holds whether or not case counts: in byte order 'A' precedes 'a', so "9a" is still the
    // first entry not smaller.
    EXPECT_EQ(e[static_cast<std::size_t>(FindParcelEntry(e, "9A"))].Number, "9a");
    // An empty list gives -1, so a caller must test the result before casting it to an unsigned
    // index.
    EXPECT_EQ(FindParcelEntry({}, "1"), -1);
}

// Makes a row with Mark and Adjusted at their defaults: marked, and NoValue until an adjustment
// succeeds. The tests below rely on both.
AreaAdjustmentRow adjRow(const std::string& number, double area, std::int32_t id) {
    AreaAdjustmentRow r;
    r.Number = number;
    r.Area = area;
    r.IdO = id;
    return r;
}

TEST(AreaAdjustment, TolerancesAndUnits) {
    const auto [dp1, dp2] = AreaTolerances(10000);
    EXPECT_DOUBLE_EQ(dp1, 80);
    EXPECT_DOUBLE_EQ(dp2, 30);
    // The tolerances are in square metres: 80 becomes 0.0080 ha, printed with four decimals in a
    // cell eight wide. NoValue gives a blank cell of the asked width.
    EXPECT_EQ(FormatAreaCell(4, 8, ToAreaUnit(dp1, "ha")), "  0.0080");
    EXPECT_EQ(FormatAreaCell(4, 8, ToAreaUnit(dp2, "ha")), "  0.0030");
    EXPECT_EQ(FormatAreaCell(4, 6, NoValue), "      ");

    LayerParcel p = parcelOf("1", 1);
    // Moving the two far corners turns the unit square into a strip of 5678.9 square metres, or
    // 0.56789 ha, which shows as 0.5679 with four decimals.
    p.Ring[1].Y = p.Ring[2].Y = 5678.9;  // 1 x 5678.9 m
    AdjustmentSettings s;
    const std::vector<AreaAdjustmentRow> rows = BuildAdjustmentRows({p}, s, false, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(FormatFixed(rows[0].Area, 4), "0.5679");
    // Its adjusted area is stored in square metres.
    std::vector<AreaAdjustmentRow> r = rows;
    AdjustmentRequest req;
    // A decimal comma is accepted in the typed target.
    req.TypedTarget = "0,5679";
    const AdjustmentOutcome o = AdjustAreas(r, req, s);
    ASSERT_EQ(o.Error, "");
    const auto stored = AdjustedAreasToStore(r, o, s);
    ASSERT_EQ(stored.size(), 1u);
    // With one row the whole target falls on it, so 0.5679 ha is stored as 5679, not as the
    // measured 5678.9.
    EXPECT_NEAR(stored[0].second, 5679, 1e-6);
}

TEST(AreaAdjustment, TheRemainderGoesToTheFirstOfTheLargestAndTheSumsAgree) {
    AdjustmentSettings s;
    s.AreaUnit = "m2";
    // With no decimals the shares are rounded to whole square metres, which is what can leave a
    // remainder to hand out.
    s.AreaDecimals = 0;
    std::vector<AreaAdjustmentRow> rows = {adjRow("1", 100, 1), adjRow("2", 300, 2), adjRow("3", 300, 3),
                                           adjRow("4", 50, 4)};
    AdjustmentRequest req;
    req.TypedTarget = "752";
    const AdjustmentOutcome o = AdjustAreas(rows, req, s);
    ASSERT_EQ(o.Error, "");
    EXPECT_DOUBLE_EQ(o.Sum, 750);
    // The misclosure is the target less the sum: 752 - 750 = 2.
    EXPECT_DOUBLE_EQ(o.Misclosure, 2);
    double sum = 0;
    for (const AreaAdjustmentRow& r : rows) sum += r.Adjusted;
    EXPECT_DOUBLE_EQ(sum, 752);
    // 100.27 -> 100, 300.8 -> 301 twice, 50.13 -> 50: 752; no remainder here.
    EXPECT_DOUBLE_EQ(rows[1].Adjusted, 301);
    // 751: 100, 300.4 -> 300 twice, 50: 750, the remainder 1 to row 2.
    std::vector<AreaAdjustmentRow> again = {adjRow("1", 100, 1), adjRow("2", 300, 2), adjRow("3", 300, 3),
                                            adjRow("4", 50, 4)};
    req.TypedTarget = "751";
    AdjustAreas(again, req, s);
    EXPECT_DOUBLE_EQ(again[1].Adjusted, 301);
    EXPECT_DOUBLE_EQ(again[2].Adjusted, 300);
    // Target equal to the sum: no corrections.
    req.TypedTarget = "750";
    // The rows still carry the adjusted areas of the last run, which add up to 751. Zero
    // corrections show that a new run starts from Area and not from Adjusted.
    AdjustAreas(again, req, s);
    for (const AreaAdjustmentRow& r : again) EXPECT_DOUBLE_EQ(r.Correction, 0);
}

TEST(AreaAdjustment, NothingMarkedAZeroSumOrABadTargetIsRefusedAndNothingIsStored) {
    AdjustmentSettings s;
    // In the first two cases the target "3" is valid, so the refusal can come only from the marks
    // or from the zero sum.
    struct Case {
        const char* what;
        std::vector<AreaAdjustmentRow> rows;
        std::string target;
        bool unmarkAll;
        std::string error;
    } cases[] = {
        {"nothing marked", {adjRow("1", 1, 1), adjRow("2", 2, 2)}, "3", true, "Brak zaznaczonych działek do wyrównania"},
        {"zero sum", {adjRow("1", 0, 1), adjRow("2", 0, 2)}, "3", false,
         "Suma zaznaczonych powierzchni wynosi zero: nie ma czego wyrównać"},
        {"empty target", {adjRow("1", 1, 1)}, "", false, "Zła powierzchnia do wyrównania lub jej brak"},
        {"no number", {adjRow("1", 1, 1)}, "1.2x", false, "Zła powierzchnia do wyrównania lub jej brak"},
    };
    // The loop takes a non-const reference because the marks are cleared here and AdjustAreas
    // writes into the rows.
    for (Case& c : cases) {
        if (c.unmarkAll)
            for (AreaAdjustmentRow& r : c.rows) r.Mark = false;
        AdjustmentRequest req;
        // A number followed by other text, such as "1.2x", is refused as a whole and not read as
        // 1.2.
        req.TypedTarget = c.target;
        const AdjustmentOutcome o = AdjustAreas(c.rows, req, s);
        EXPECT_EQ(o.Error, c.error) << c.what;
        // The store step is called even after a refusal, and it must then give nothing by itself.
        EXPECT_TRUE(AdjustedAreasToStore(c.rows, o, s).empty()) << c.what;
        for (const AreaAdjustmentRow& r : c.rows) EXPECT_EQ(r.Adjusted, NoValue) << c.what;
    }
}

TEST(AreaAdjustment, TheHighlightedRowIsTheTargetAndIsLeftOut) {
    AdjustmentSettings s;
    s.AreaUnit = "m2";
    s.AreaDecimals = 1;
    std::vector<AreaAdjustmentRow> rows = {adjRow("1", 40, 1), adjRow("2", 60, 2), adjRow("all", 110, 3)};
    AdjustmentRequest req;
    req.ToHighlighted = true;
    // The index counts from 0, so this is the row "all". Its area of 110 is the target for the
    // other two, whose sum is 100, and the factor 1.1 turns 40 and 60 into 44 and 66.
    req.Highlighted = 2;
    req.DataSetRows = 3;
    const AdjustmentOutcome o = AdjustAreas(rows, req, s);
    ASSERT_EQ(o.Error, "");
    EXPECT_DOUBLE_EQ(o.Sum, 100);
    EXPECT_DOUBLE_EQ(rows[0].Adjusted, 44);
    EXPECT_DOUBLE_EQ(rows[1].Adjusted, 66);
    EXPECT_EQ(rows[2].Adjusted, NoValue);
    EXPECT_EQ(AdjustedAreasToStore(rows, o, s).size(), 2u);
    // The row count in the request decides, not the size of the vector, which still holds three
    // rows.
    req.DataSetRows = 1;
    EXPECT_EQ(AdjustAreas(rows, req, s).Error, "Brak działek do wyrównania");

    AdjustmentReport rep;
    rep.Odch = false;
    // The outcome in o is still that of the successful run, since the refused call above did not
    // overwrite it.
    const std::vector<ReportLine> lines = AdjustmentReportLines(rows, o, s, rep);
    EXPECT_EQ(lines.back().Text, std::string(56, '-'));
    for (const ReportLine& l : lines)
        if (l.Kind == 5 && l.Text.rfind("|", 0) == 0) {
            EXPECT_EQ(chars(l.Text), 56u) << l.Text;
        }
    rep.Odch = true;
    EXPECT_NE(AdjustmentReportLines(rows, o, s, rep).back().Text.find("Odchyłka dopuszczalna = "), std::string::npos);
}

TEST(SettlementReport, TheThresholdChoosesTheFirstLandUseAboveIt) {
    SettlementSettings s;
    LandUseSettlementRow r;
    r.Number = "5";
    r.ParcelArea = 0.2650;
    r.LandUseSum = 0.2650;
    r.Difference = 0;
    // Each line is a name padded to 12 characters, then the area, ended by CR LF. With the
    // threshold 0.01, A is passed over because 0.0100 equals it and is not above it, so B is
    // chosen.
    r.LandUseText = "A           0.0100\r\nB           0.2500\r\nC           0.0050\r\n";
    LandUseSettlementRow empty;
    empty.Number = "6";
    empty.ParcelArea = 0.1;
    // A parcel without land uses still gets its line, with the last two columns blank.
    empty.LandUseSum = 0;
    SettlementReport rep;
    rep.Threshold = 0.01;
    std::vector<ReportLine> lines = SettlementReportLines({r, empty}, s, rep);
    std::vector<std::string> body;
    for (const ReportLine& l : lines)
        if (l.Kind == 5 && l.Text.rfind("|", 0) == 0) body.push_back(l.Text);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], "|          5 |     0.2650|       0.2650|          B|      0.2500|");
    EXPECT_EQ(body[1], "|          6 |     0.1000|       0.0000|           |            |");
    for (const ReportLine& l : lines) EXPECT_EQ(chars(plain(l.Text)) == 65 || l.Kind == 10 || plain(l.Text).empty(), true) << l.Text;
    // Without a threshold every land use has its line.
    rep.Threshold = 0;
    lines = SettlementReportLines({r}, s, rep);
    int n = 0;
    // The comparison yields 0 or 1, so n counts the bar lines.
    for (const ReportLine& l : lines) n += l.Kind == 5 && l.Text.rfind("|", 0) == 0;
    EXPECT_EQ(n, 3);
    std::string name;
    double area = 0;
    // Land uses are counted from 0. Index 3 fails, so the CR LF that ends the text does not open a
    // fourth line.
    ASSERT_TRUE(LandUseLinePart(r.LandUseText, 2, name, area));
    EXPECT_EQ(name, "C");
    EXPECT_DOUBLE_EQ(area, 0.005);
    EXPECT_FALSE(LandUseLinePart(r.LandUseText, 3, name, area));
}

}  // namespace

namespace {

// The reports through the program's RTF conversion: the RTF is whole (its
// groups close), names the report's title, and is kept in the test folder
// for the check in LibreOffice (check_rtf.sh).
TEST(CadastreReports, EveryReportConvertsToAWholeRtfDocument) {
    using namespace kavro::cadastre;
    // An empty build folder setting falls back to /tmp.
    const std::string dir = std::string(KAVRO_TEST_BINARY_DIR).empty() ? std::string("/tmp") : std::string(KAVRO_TEST_BINARY_DIR);
    ParcelReportSettings s;
    s.Options.P_rz = s.Options.P_ew = true;
    const std::vector<LayerParcel> parcels = {parcelOf("1", 10), parcelOf("2", 20, NoValue, 400), parcelOf("3", 30)};
    AdjustmentSettings as;
    std::vector<AreaAdjustmentRow> rows = BuildAdjustmentRows(parcels, as, false, false);
    AdjustmentRequest req;
    // The three squares cover 100 + 400 + 900 square metres, or 0.1400 ha, so this target leaves a
    // real correction to spread.
    req.TypedTarget = "0.1500";
    const AdjustmentOutcome o = AdjustAreas(rows, req, as);
    LandUseSettlementRow settled;
    settled.Number = "5";
    settled.ParcelArea = 0.265;
    settled.LandUseSum = 0.265;
    settled.Difference = 0;
    // Ł takes two bytes in UTF-8. The name is padded to 12 characters, not to 12 bytes.
    settled.LandUseText = "R           0.0150\r\nŁ           0.2500\r\n";
    struct Case {
        const char* name;
        std::vector<ReportLine> lines;
        std::string title;
    } cases[] = {
        {"parcel", CurrentParcelReport(s, "12/3", parcels[1].Ring, 395, 400), "OBLICZENIE POWIERZCHNI NR: 12/3"},
        {"arealist", AreaListReport(s, parcels, false), "WYKAZ POWIERZCHNI"},
        {"adjustment", AdjustmentReportLines(rows, o, as, AdjustmentReport{}), "WYRÓWNANIE DO POWIERZCHNI P= ha"},
        {"settlement", SettlementReportLines({settled}, SettlementSettings{}, SettlementReport{}),
         "ROZLICZENIE UŻYTKÓW W DZIAŁKACH [ha]"},
    };
    for (const Case& c : cases) {
        const std::string markup = dir + "/cadastre_" + c.name + ".tmp";
        const std::string rtfFile = dir + "/cadastre_" + c.name + ".rtf";
        // The conversion reads this markup file, so it has to be written first.
        WriteReportLines(markup, c.lines, TReportOutput{});
        // Parameters and style state are new for each report, so nothing carries over from the one
        // before.
        par_wptools_t params;
        StyleState state;
        std::string rtf;
        const std::string title = ConvertReportToRtf(rtfFile, markup, params, state, &rtf);
        EXPECT_EQ(title, c.title) << c.name;
        ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u) << c.name;
        int depth = 0;
        for (std::size_t i = 0; i < rtf.size(); ++i) {
            // A backslash in RTF escapes a brace or starts a control word. Skipping the next
            // character keeps \{ and \} out of the depth, and for a control word it drops just a
            // letter.
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            // A negative depth means that a group closed before it opened, which the final balance
            // alone could miss.
            ASSERT_GE(depth, 0) << c.name;
        }
        EXPECT_EQ(depth, 0) << c.name;
    }
}

}  // namespace
