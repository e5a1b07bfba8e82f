// Nobel files: the points line column by column, the object records, and a
// map's layers written into one objects file.
#include "exchange/nobel/nobel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/datasets/tests/datasets_fixture.h"

namespace nobel_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::nobel;

// Needs s no longer than w, because the subtraction is unsigned and would wrap.
std::string pad(const std::string& s, std::size_t w) { return s + std::string(w - s.size(), ' '); }

TEST(NobelPointLine, ColumnsOfTheLine) {
    NobelPointRecord r;
    r.Number = "12 A";
    r.X = 250.125;
    r.Y = -0.5;
    // Starts at a value the function does not return, so the 0 below shows that it was assigned.
    int faults = -1;
    const std::string line = FormatNobelPointLine(r, faults);
    EXPECT_EQ(faults, 0);
    // 20 + 45 + 60 + 35 + 16 padded characters and the one digit of Final.
    ASSERT_EQ(line.size(), 177u);
    std::string want = pad("12_A", 20) + pad("250.125", 15) + pad("-0.500", 15) + pad("0.000", 15);
    for (int i = 0; i < 3; ++i) want += pad("_", 20);
    for (int i = 0; i < 7; ++i) want += pad("0", 5);
    want += pad("0.000", 16) + "0";
    EXPECT_EQ(line, want);

    r.Number = "123456789012345678";  // 18 characters: 15 kept
    EXPECT_EQ(FormatNobelPointLine(r, faults).substr(0, 20), pad("123456789012345", 20));
    r.Number.clear();
    // The empty number still yields a full column with its marker, along with the fault.
    EXPECT_EQ(FormatNobelPointLine(r, faults).substr(0, 20), pad("?", 20));
    EXPECT_EQ(faults, 1);
}

TEST(NobelObject, RecordsAndTheirFaults) {
    NobelObjectRecord r;
    r.Type = 222;
    r.DescriptionCount = 4;
    r.Description.assign(25, "");
    r.PointCount = 3;
    r.Points = {{"1", 0}, {"2", 0}, {"3", 0}};
    std::string out;
    EXPECT_EQ(WriteNobelObject(out, r), 0);
    const std::string entry = std::string(17, ' ');
    // Five empty lines stand between the two "**": the empty name and four descriptions. The third
    // entry has no value because it is the last.
    EXPECT_EQ(out, "222\r\n**\r\n\r\n\r\n\r\n\r\n\r\n**\r\n3\r\n" + pad(entry + "1", 40) + "0.000\r\n" +
                       pad(entry + "2", 40) + "0.000\r\n" + pad(entry + "3", 40) + "\r\n \r\n");
    // Too few entries, or too many description lines: nothing written.
    struct Case {
        std::uint16_t count, lines;
        std::size_t entries;
        int faults;
    };
    // In order: a count of 4 with three entries, 26 description lines, both faults at once, and an
    // empty record, which is valid and still writes its frame.
    for (const Case& c : std::vector<Case>{{4, 4, 3, 1}, {3, 26, 3, 1}, {5, 30, 2, 2}, {0, 0, 0, 0}}) {
        NobelObjectRecord b = r;
        b.PointCount = c.count;
        b.DescriptionCount = c.lines;
        b.Points.resize(c.entries);
        std::string o;
        EXPECT_EQ(WriteNobelObject(o, b), c.faults) << c.count << " " << c.lines;
        EXPECT_EQ(o.empty(), c.faults > 0);
    }
}

class NobelTest : public DataSetFixture {};

TEST_F(NobelTest, LayersShareTheirFileAndObjectsWithoutPointsAreCounted) {
    // Type letter, layer, then the point ids of the vertices. Both objects on layer 1 use point 6,
    // which is deleted below.
    storeObject('o', 5, {1, 2, 3});
    storeObject('z', 5, {1, 2, 5, 4});
    storeObject('z', 1, {4, 5, 6});
    storeObject('o', 1, {2, 6});
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(8)}));  // on layer 1
        p.edit();
        p.field("Kod").setInteger(12);  // PGR
        // Too large to count as a height, so the points file must show 0.000 for it.
        p.field("H").setFloat(1e20);
        p.post();
        ASSERT_TRUE(p.findKey({Value(6)}));
        p.deleteRow();  // both objects of layer 1 lose a vertex's point
    }
    // The key is in lower case on purpose: the lookup has to match it with the code text PGR.
    store_test::writeFile(root_ + "/nobel.ini", "[kody]\r\npgr=12\r\n");
    // Two layer rows name the same target, so the second must append to the first one's records.
    const std::vector<ExportRow> rows{{true, "", "T1.pkt"}, {false, "Warstwa 5", "T1.txo"}, {false, "Warstwa 1", "T1.txo"}};
    const ExportResult r = ExportFiles(t(), rows, root_, CodeTypesFrom(root_ + "/nobel.ini"));
    ASSERT_TRUE(r.Done) << r.Error;
    EXPECT_EQ(r.Written, (std::vector<std::string>{root_ + "/T1.pkt", root_ + "/T1.txo"}));
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.LeftOut, 2);
    EXPECT_EQ(r.CodedPoints, 1);
    const std::string points = store_test::readFile(root_ + "/T1.pkt");
    EXPECT_EQ(r.Points, 7);  // point 6 gone
    // 179 is the 177-character line with its CR LF.
    EXPECT_EQ(points.size(), 7u * 179);
    // Six lines come before point 8. The 65 characters compared are the number column and the
    // three coordinates, 20 + 3*15.
    EXPECT_EQ(points.substr(179 * 6, 65), pad("8", 20) + pad("50.000", 15) + pad("50.000", 15) + pad("0.000", 15));
    const std::string objects = store_test::readFile(root_ + "/T1.txo");
    const std::string entry = std::string(17, ' ');
    // Layer 5 first (o before z), then the coded point of layer 1.
    const std::string open = "222\r\n**\r\n\r\n\r\n\r\n\r\n\r\n**\r\n3\r\n" + pad(entry + "1", 40) + "0.000\r\n" +
                             pad(entry + "2", 40) + "0.000\r\n" + pad(entry + "3", 40) + "\r\n \r\n";
    ASSERT_EQ(objects.substr(0, open.size()), open);
    // Four stored vertices and the repeated first one make the 5.
    const std::string closedHead = "223\r\n**\r\n\r\n\r\n\r\n\r\n\r\n**\r\n5\r\n";
    EXPECT_EQ(objects.substr(open.size(), closedHead.size()), closedHead);
    const std::string coded = "12\r\n**\r\n\r\n\r\n**\r\n1\r\n" + pad(entry + "8", 40) + "\r\n \r\n";
    EXPECT_EQ(objects.substr(objects.size() - coded.size()), coded);
    // The search starts one character past the known closed record, so a hit would be a second
    // one.
    EXPECT_EQ(objects.find("223\r\n", open.size() + 1), std::string::npos) << "one closed object only";

    // Without the key the type is 0.
    const ExportResult none = ExportFiles(t(), {rows[2]}, root_, CodeTypesFrom(root_ + "/brak.ini"));
    ASSERT_TRUE(none.Done);
    // rfind with position 0 tests the start of the text. Layer 1 is now the first layer row, so
    // the file begins anew, and with both its objects left out the coded point comes first.
    EXPECT_EQ(store_test::readFile(root_ + "/T1.txo").rfind("0\r\n**\r\n", 0), 0u);
}

// Polish letters go out in CP1250, one byte each, so the line keeps its
// width; iconv reads them back.
TEST_F(NobelTest, PointNumbersInCp1250KeepTheLineWidth) {
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(1)}));
        p.edit();
        // Ten characters in 13 bytes of UTF-8. In CP1250 they take ten bytes, and ten blanks fill
        // the column of 20.
        p.field("Numer").setString("Żuraw ął 1");
        p.post();
    }
    const ExportResult r = ExportFiles(t(), {{true, "", "pl.pkt"}}, root_, [](const std::string&) { return 0; });
    ASSERT_TRUE(r.Done) << r.Error;
    const std::string bytes = store_test::readFile(root_ + "/pl.pkt");
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(r.Points) * 179);
    // The size check above has already run, so without iconv just the reading back is skipped.
    if (!std::filesystem::exists("/usr/bin/iconv")) GTEST_SKIP() << "no iconv";
    const std::string text =
        store_test::run("/usr/bin/iconv -f CP1250 -t UTF-8 " + store_test::shellQuote(root_ + "/pl.pkt") + " 2>&1");
    EXPECT_EQ(text.rfind("Żuraw_ął_1" + std::string(10, ' ') + "0.000", 0), 0u) << text.substr(0, 60);
}

}  // namespace
}  // namespace nobel_test
