// The template merge of the two-column list and the list of boundary points,
// driven with plain points; the merged RTF is read back with our RTF reader.
#include "core/services/coordlist/coordmerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtf/rtf.h"

using namespace kavro::coordlist;

namespace {

// The shown text defaults to "x", so a field that the merge failed to replace would show up in the
// compared paragraphs.
std::string field(const std::string& name, const std::string& shown = "x") {
    return "{\\field{\\*\\fldinst MERGEFIELD " + name + "}{\\fldrslt " + shown + "}}";
}

// The marks and the text between them stand at one brace level. That makes the repeated part
// balanced as long as `group` is, which is what lets it be copied once a group.
std::string document(const std::string& head, const std::string& group, const std::string& tail) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
           "\\paperw11906\\paperh16838\\margl1000\\margr900\\margt800\\margb700\n" +
           head + field(kGroupStartField, "") + group + field(kGroupEndField, "") + tail + "}";
}

// Trailing empty paragraphs are dropped, because a \par just before the closing brace can leave
// one behind. Empty paragraphs between others stay and count in the comparison.
std::vector<std::string> paragraphs(const std::string& rtf) {
    std::vector<std::string> out;
    for (const kavro::rtf::Paragraph& p : kavro::rtf::parse(rtf).paragraphs) out.push_back(p.text());
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

MergePoint point(const std::string& number, double x, double y, double h, const std::string& code,
                 std::vector<std::string> values = {}) {
    MergePoint p;
    p.number = number;
    p.X = x;
    p.Y = y;
    p.H = h;
    p.code = code;
    p.values = std::move(values);
    return p;
}

// The values follow the order of the columns, but x, y, h and kod are left empty there. A
// coordinate in the merged text therefore has to come from the point's own numbers. The 0.126 in X
// makes the decimals visible: 100.13 with two, 100.126 with three.
MergePoints fivePoints() {
    MergePoints m;
    m.tableName = "osnowa";
    m.columns = {"numer", "x", "y", "h", "kod", "snum"};
    for (int i = 1; i <= 5; ++i)
        m.rows.push_back(point(std::to_string(i), 100.0 * i + 0.126, 200.0 * i, i, "K" + std::to_string(i),
                               {std::to_string(i), "", "", "", "", "s" + std::to_string(i)}));
    return m;
}

}  // namespace

TEST(CoordinateListMerge, TwoColumnsOfFivePointsInThreeGroups) {
    const MergePoints pts = fivePoints();
    CoordinateListMerge merge(pts, MergeOptions{2, {}, 2, 1});
    // Two points go to a group and an odd last one gets its own: five points make 2 + 2 + 1, so
    // three groups.
    EXPECT_EQ(merge.GroupCount(), 3);
    // In the template numer1 comes before the other second-column fields. Reading it steps to the
    // second point, and x1, y1, h1 and k1 then read that same point. In the third group there is
    // no sixth point, so those fields are blank and just the spaces between them remain.
    const std::string tmpl = document(
        "Tabela " + field("nazwa") + "\\par\n",
        field("lp") + ". " + field("numer") + " " + field("x") + " " + field("y") + " | " + field("numer1") + " " +
            field("x1") + " " + field("y1") + " " + field("h1") + " " + field("k1") + "\\par\n",
        "Koniec\\par\n");
    std::vector<int> groups;
    const std::string rtf = MergeTemplate(tmpl, merge, [&](int g) { groups.push_back(g); });
    EXPECT_EQ(groups, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(paragraphs(rtf), (std::vector<std::string>{
                                   "Tabela osnowa",
                                   "1. 1 100.13 200.00 | 2 200.13 400.00 2.0 K2",
                                   "2. 3 300.13 600.00 | 4 400.13 800.00 4.0 K4",
                                   "3. 5 500.13 1000.00 |     ",
                                   "Koniec",
                               }));
    // The page of the template is the page of the list.
    EXPECT_NE(rtf.find("\\margl1000\\margr900\\margt800\\margb700"), std::string::npos);
    // The group marks are merge fields too, so this also shows that they are gone from the result.
    EXPECT_EQ(rtf.find("MERGEFIELD"), std::string::npos);
}

TEST(CoordinateListMerge, BoundaryPointsWithAttributesAndColumns) {
    MergePoints pts;
    pts.tableName = "granice";
    pts.columns = {"numer", "Ident", "zrd", "stb", "snum", "uwagi"};
    // The height 1e20 stands for an absent one and must come out blank. The remark holds braces
    // and a letter outside ASCII, which have to be escaped in the RTF to be read back unchanged.
    pts.rows.push_back(point("10", 5.5, 6.25, 1e20, "GR", {"10", "ID.10", "1", "2", "old10", "słup {a}"}));
    pts.rows.push_back(point("11", 1e20, 7, 8, "", {"11", "ID.11", "", "", "old11", ""}));
    pts.rows.push_back(point("12", 1, 2, 3, "", {"12", "ID.12", "3", "", "old12", "x"}));
    MergeOptions o;
    // Layout 3 makes a group of one point, so the three points give three groups.
    o.layout = 3;
    // The five entries fill the fields id, zrd, bpp, stb and rzg in that order. The empty entry
    // leaves bpp blank, and "brak", which is no column of the table, leaves rzg blank.
    o.attributes = {"IDENT", "zrd", "", "stb", "brak"};  // columns by name without regard to case
    o.xyDecimals = 3;
    o.hDecimals = 2;
    CoordinateListMerge merge(pts, o);
    EXPECT_EQ(merge.GroupCount(), 3);
    const std::string tmpl = document(
        "", "[" + field("lp") + "|" + field("id") + "|" + field("zrd") + "|" + field("bpp") + "|" + field("stb") +
                "|" + field("rzg") + "|" + field("x") + "|" + field("y") + "|" + field("h") + "|" + field("k") +
                "|" + field("uwagi") + "|" + field("nic") + "|" + field("LP") + "]\\par\n",
        "");
    // "nic" is no field and no column, so it is blank. "LP" is blank as well although "lp" gives
    // the group number: the built-in names are matched by case, unlike the attribute columns.
    EXPECT_EQ(paragraphs(MergeTemplate(tmpl, merge)),
              (std::vector<std::string>{
                  "[1|ID.10|1||2||5.500|6.250||GR|słup {a}||]",
                  "[2|ID.11||||||7.000|8.00||||]",
                  "[3|ID.12|3||||1.000|2.000|3.00||x||]",
              }));
}

TEST(CoordinateListMerge, SecondColumnStepsOnceAGroup) {
    const MergePoints pts = fivePoints();
    // The fields are read here without MergeTemplate, so the test itself makes the calls between
    // groups. A new merge already stands at the first group, which needs no BeforeProcessGroup.
    CoordinateListMerge m(pts, MergeOptions{2, {}, 2, 3});
    struct Step {
        const char* field;
        const char* text;
    };
    // A column name with one more character reads from the second column;
    // its first use steps there, later ones stay.
    const Step group1[] = {{"numer", "1"}, {"snum", "s1"}, {"snum1", "s2"}, {"x1", "200.13"},
                           {"numer", "2"}, {"k1", "K2"}};
    // The order of the reads matters, because a read can move the merge. After snum1 has stepped
    // to point 2, the plain name numer gives "2" as well.
    for (const Step& s : group1) EXPECT_EQ(m.MailMergeGetText(s.field), s.text) << s.field;
    // Set to the opposite of what is expected, so that the check proves the call wrote it.
    bool last = true;
    m.AfterProcessGroup();
    ASSERT_TRUE(m.BeforeProcessGroup(2, last));
    EXPECT_FALSE(last);
    // numer1 steps each time it is read.
    const Step group2[] = {{"lp", "2"}, {"numer", "3"}, {"numer1", "4"}, {"numer1", "5"}, {"h1", "5.000"},
                           {"numer1", ""}, {"x", ""}, {"k", ""}, {"snum1", ""}, {"nazwa", "osnowa"}};
    // The second numer1 goes on to point 5 and the third runs past the last point. From there the
    // point fields are blank, while nazwa belongs to the table and still has its text.
    for (const Step& s : group2) EXPECT_EQ(m.MailMergeGetText(s.field), s.text) << s.field;
    m.AfterProcessGroup();
    // The extra steps have used up the points, so the merge ends before the third group although
    // GroupCount() would be 3. The count is an upper limit, not a promise.
    EXPECT_FALSE(m.BeforeProcessGroup(3, last));
    EXPECT_TRUE(last);

    const MergePoints none;
    CoordinateListMerge empty(none, MergeOptions{3, {}, 2, 3});
    EXPECT_EQ(empty.GroupCount(), 0);
    EXPECT_FALSE(empty.BeforeProcessGroup(1, last));
    // Without points a field gives an empty text; there is no first row to read.
    EXPECT_EQ(empty.MailMergeGetText("numer"), "");
    EXPECT_EQ(empty.MailMergeGetText("x1"), "");

    EXPECT_EQ(MergeGroupCount(2, 0), 0);
    EXPECT_EQ(MergeGroupCount(2, 1), 1);
    EXPECT_EQ(MergeGroupCount(2, 4), 2);
    EXPECT_EQ(MergeGroupCount(3, 4), 4);
}

TEST(CoordinateListMerge, FieldsTakeTheirFormatAndOtherFieldsStay) {
    MergePoints pts;
    // Backslash and braces have a meaning in RTF, so a name with them would break the document if
    // it were copied in as it is.
    pts.tableName = "ł{\\}";
    pts.columns = {"numer"};
    pts.rows.push_back(point("Ż1", 1, 2, 3, "", {"Ż1"}));
    CoordinateListMerge merge(pts, MergeOptions{3, {}, 2, 3});
    const std::string page = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    const std::string tmpl =
        "{\\rtf1\\ansi\\uc0 " + page +
        // A field as word processors write it: nested groups, a quoted name, a switch.
        "{\\field\\flddirty{\\*\\fldinst {\\rtlch  MERGEFIELD  \"nazwa\" \\\\* MERGEFORMAT }}"
        "{\\fldrslt {\\b\\f1\\fs28\\lang1045 \\'abnazwa\\'bb}}}"
        " " +
        field("numer", "{\\i\\cf2{\\*\\bkmkstart a}}") + "\\par}";
    const std::string rtf = MergeTemplate(tmpl, merge);
    // A field that is not a MERGEFIELD keeps its instruction and its old result, byte for byte.
    EXPECT_NE(rtf.find(page), std::string::npos);
    EXPECT_NE(rtf.find("{\\b\\f1\\fs28\\uc1 \\u322?\\{\\\\\\}}"), std::string::npos) << rtf;
    // An old result without text still gives its formatting; the bookmark inside it is dropped.
    EXPECT_NE(rtf.find("{\\i\\cf2\\uc1 \\u379?1}"), std::string::npos) << rtf;
    ASSERT_FALSE(kavro::rtf::parse(rtf).paragraphs.empty());
    const kavro::rtf::Paragraph p = kavro::rtf::parse(rtf).paragraphs[0];
    // The leading 1 is the result of the untouched PAGE field.
    EXPECT_EQ(p.text(), "1ł{\\} Ż1");
    bool bold = false;
    for (const kavro::rtf::Run& r : p.runs)
        if (r.text == "ł{\\}") {
            bold = r.format.bold;
            // \fs counts half points, so \fs28 is 14 points.
            EXPECT_DOUBLE_EQ(r.format.pointSize, 14.0);
        }
    EXPECT_TRUE(bold);
}

TEST(CoordinateListMerge, TemplatesWithoutAWholeGroupAreFilledOnce) {
    const MergePoints pts = fivePoints();
    // The line has no field of the second column. Under layout 2 a group then moves on by one
    // point, and the group count of three ends the repeated case at point 3 of five.
    const std::string line = field("numer") + " " + field("x") + "\\par\n";
    struct Case {
        const char* what;
        std::string tmpl;
        std::vector<std::string> lines;
    } cases[] = {
        {"no marks", "{\\rtf1 " + line + "}", {"1 100.13"}},
        {"no end mark", "{\\rtf1 " + field(kGroupStartField) + line + "}", {"1 100.13"}},
        {"end before start", "{\\rtf1 " + field(kGroupEndField) + line + field(kGroupStartField) + "}", {"1 100.13"}},
        // Repeating a part that closes a group it did not open would break the document.
        {"marks in different groups", "{\\rtf1 {\\b " + field(kGroupStartField) + "}" + line +
                                           field(kGroupEndField) + "}", {"1 100.13"}},
        {"group in one RTF group", "{\\rtf1 {\\b " + field(kGroupStartField) + line + field(kGroupEndField) + "}}",
         {"1 100.13", "2 200.13", "3 300.13"}},
        {"no fields", "{\\rtf1 Tekst\\par}", {"Tekst"}},
        {"unclosed field", "{\\rtf1 A\\par{\\field{\\*\\fldinst MERGEFIELD numer}", {"A"}},
    };
    for (const Case& c : cases) {
        // A merge keeps its place among the points, so a case needs a new one to begin at point 1.
        CoordinateListMerge merge(pts, MergeOptions{2, {}, 2, 3});
        const std::string rtf = MergeTemplate(c.tmpl, merge);
        EXPECT_EQ(paragraphs(rtf), c.lines) << c.what;
        // The start mark must not reach the reader, even where it opened no repeatable group.
        EXPECT_EQ(rtf.find(kGroupStartField), std::string::npos) << c.what;
    }
    // No points: the head and the tail only.
    const MergePoints none;
    CoordinateListMerge merge(none, MergeOptions{3, {}, 2, 3});
    EXPECT_EQ(paragraphs(MergeTemplate(document("Naglowek\\par\n", line, "Stopka\\par\n"), merge)),
              (std::vector<std::string>{"Naglowek", "Stopka"}));
}
