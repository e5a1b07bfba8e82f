// EWMAPA files: the written lines against their layouts, the readers'
// refusals, and a map's points, parcels, vectors and texts out and back.
#include "exchange/ewmapa/ewmapa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/pointtable.h"
#include "platform/ui/ui.h"

namespace ewmapa_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::ewmapa;

TEST(EwmapaColumns, NumbersCodesAndRemainders) {
    EXPECT_EQ(NumberColumn("12"), std::string(18, ' ') + "12");
    EXPECT_EQ(NumberColumn("Ł1"), std::string(18, ' ') + "Ł1");  // characters, not bytes
    // A number longer than the 20-character column is written whole, not cut.
    EXPECT_EQ(NumberColumn(std::string(22, '9')), std::string(22, '9'));
    // The value rounds to zero at three decimals, and the zero must come out without its minus
    // sign.
    EXPECT_EQ(Fixed(-0.0004, 3), "0.000");
    EXPECT_EQ(Fixed(-12.5, 2), "-12.50");

    CodeTable codes{};
    codes[0] = {"pgr", "80 T"};
    codes[1] = {"SLP", ""};
    struct Case {
        std::string code;
        bool use;
        std::string part;
    };
    // Codes match whatever their case. No match, an empty code or a table switched off gives "0
    // N", while SLP, matched with an empty translation, gives an empty part. PointFileBytes relies
    // on that difference to put its own kind and stabilisation there.
    for (const Case& c : std::vector<Case>{{"PGR", true, "80 T"}, {"Pgr", true, "80 T"}, {"PGR", false, "0 N"},
                                          {"BUD", true, "0 N"}, {"", true, "0 N"}, {"SLP", true, ""}})
        EXPECT_EQ(CodePart(c.code, c.use, codes), c.part) << c.code << " " << c.use;

    struct Rest {
        std::string text, code, reg;
    };
    // The code is the first two words, and counts when more follows: "80 T" by itself yields
    // nothing. The register number is what stands after "1#", without the trailing blanks; "_" in
    // its place means none.
    for (const Rest& r : std::vector<Rest>{{"0 N N  7 _", "0 N", ""},
                                          {"  80 T N  7 1#KERG-12/2001  ", "80 T", "KERG-12/2001"},
                                          {"", "", ""},
                                          {"80", "", ""},
                                          {"80 T", "", ""}}) {
        const LineRemainder got = ParseRemainder(r.text);
        EXPECT_EQ(got.Code, r.code) << r.text;
        EXPECT_EQ(got.Register, r.reg) << r.text;
    }
    // The text file shares the main file's name, with the last letter of the extension replaced.
    EXPECT_EQ(TextFileName("DZIALKI.txt"), "DZIALKI.txn");
}

TEST(EwmapaLandUse, NumberSplitIntoLabelUseAndClass) {
    const std::vector<kavro::exchange::LandUseRecoding> table{{"1", "X"}, {"12", "R"}, {"RI", "RI"}};
    struct Case {
        std::string number, label, use, klasa;
    };
    // The label ends at the slash, two characters after it are looked up as the use, then come
    // class and subclass. "345/1232" gives 345, 12 as R, 3 as III and 2 as b. "7/1" gives no use
    // although the table has "1", since a single digit is too short. In "7/ri3" the use fails but
    // the class is still read.
    for (const Case& c : std::vector<Case>{{"345/1232", "345", "R", "IIIb"},
                                          {"345", "345", "", ""},
                                          {"7/1", "7", "", ""},
                                          {"7/127", "7", "R", ""},
                                          {"7/1263", "7", "R", "VIc"},
                                          {"7/1294", "7", "R", ""},  // no class 9
                                          {"7/ri3", "7", "", "III"}}) {  // the code compared exactly
        const LandUse u = SplitLandUse(c.number, table);
        EXPECT_EQ(u.Label, c.label) << c.number;
        EXPECT_EQ(u.Uzytek, c.use) << c.number;
        EXPECT_EQ(u.Klasa, c.klasa) << c.number;
    }
}

TEST(EwmapaReading, CountsOutsideTheBufferAndBrokenObjectsAreDroppedAndNamed) {
    // A count of 4 is the smallest accepted: three distinct vertices and the first again. The
    // blank line ends the block.
    const std::string good = "  1\r\n  5.00  5.00\r\n4\r\nA  0.00  0.00\r\nB  0.00  10.00\r\nC  10.00  10.00\r\nA  0.00  0.00\r\n\r\n";
    struct Case {
        std::string text;
        std::size_t read;
        int dropped;
    };
    // The good parcel beside each broken block must survive, which shows that the reader finds the
    // next block again after dropping one. The counts 3 and 5119 lie just outside the accepted
    // range at either end.
    const std::vector<Case> cases = {
        {good, 1, 0},
        {"  2\r\n 1 1\r\n99999\r\nA 0 0\r\n\r\n" + good, 1, 1},          // past the buffer
        {"  2\r\n 1 1\r\nx\r\nA 0 0\r\nB 1 1\r\n\r\n" + good, 1, 1},     // no integer
        {"  2\r\n 1 1\r\n3\r\nA 0 0\r\nB 1 1\r\nA 0 0\r\n\r\n" + good, 1, 1},  // two vertices
        {"  2\r\n 1 1\r\n5119\r\n\r\n" + good, 1, 1},
        {"  2\r\n a 1\r\n4\r\n\r\n" + good, 1, 1},                         // label is no number
        {good + "  3\r\n 1 1\r\n6\r\nA 0 0\r\n", 1, 1},                    // cut short
        {"  2\r\n 1 1\r\n4\r\nA 0 0\r\n" + std::string(20, 'B') + "  1.00  zz\r\nC 2 2\r\nA 0 0\r\n\r\n" + good, 1, 1},
    };
    for (const Case& c : cases) {
        const ReadResult<Parcel> r = ReadParcelFile(c.text, false);
        EXPECT_EQ(r.Records.size(), c.read) << c.text;
        EXPECT_EQ(r.Dropped, c.dropped) << c.text;
        EXPECT_EQ(r.DroppedWhat.size(), static_cast<std::size_t>(c.dropped));
    }
    const ReadResult<Parcel> r = ReadParcelFile("  2\r\n 1 1\r\n99999\r\n", false);
    ASSERT_EQ(r.DroppedWhat.size(), 1u);
    EXPECT_EQ(r.DroppedWhat[0], "wiersz 3: liczba punktów 99999 poza zakresem 4 .. 5118");

    const ReadResult<VectorLine> v = ReadVectorFile("1 2 3 4 0\r\n\r\n5 6 7 x 0\r\n8 8 8 8 0\r\n");
    EXPECT_EQ(v.Records.size(), 1u);
    EXPECT_EQ(v.Error, "wiersz 3: niepoprawna liczba");
    // Doubled quotes around the text are both stripped.
    const ReadResult<TextLine> t = ReadTextFile("1.5 2.5 2.50  0  \"\"Ala ma\"\"\r\n");
    ASSERT_EQ(t.Records.size(), 1u);
    EXPECT_EQ(t.Records[0].Text, "Ala ma");
}

class EwmapaTest : public DataSetFixture {
protected:
    std::string out(const std::string& name) { return root_ + "/" + name; }
    static std::string bytes(const std::string& path) { return store_test::readFile(path); }

    // Sets the mark by which PointFileBytes picks its points. It works on a second cursor, so the
    // position of t().Points isn't moved. A failed ASSERT here leaves this helper, not the calling
    // test.
    void markPoints(std::initializer_list<std::int32_t> ids) {
        Table p = t().Points.openAnother();
        p.setIndex("");
        for (std::int32_t id : ids) {
            ASSERT_TRUE(p.findKey({Value(id)}));
            p.edit();
            p.field("Ozn").setBool(true);
            p.post();
        }
    }
    // Writes the row straight into the text table, past the map's own methods. Kind and id tie the
    // text to its owner, "p" for a point or "d" for a parcel; an empty kind with id 0 is a free
    // text. Kat is in tenths of a degree, so 450 is 45 degrees.
    void addOwnedText(const std::string& kind, std::int32_t id, double x, double y, double kat = 0, int layer = 1,
                      const std::string& text = "t") {
        insert(mapFile("n"), {{"Warstwa", Value(layer)}, {"X", Value(x)}, {"Y", Value(y)}, {"W", Value(2.5)},
                              {"D", Value(1.25)}, {"Kat", Value(kat)}, {"Napis", Value(text)},
                              {"Font", Value("Arialn")}, {"Min_x", Value(x - 1)}, {"Max_x", Value(x + 1)},
                              {"Min_y", Value(y - 1)}, {"Max_y", Value(y + 1)}, {"Id_o", Value(id)},
                              {"typ_o", Value(kind)}});
    }
    // The parcel layer 2 with its data set (number, area, operat).
    void parcelSet() {
        // Has to run before setRow is used on layer 2, which opens the data-set file and writes
        // "operat".
        ASSERT_TRUE(CreateLayerDataSet(t(), 2, kavro::datasets::ParcelSet));
        ASSERT_TRUE(AddDataSetField(t(), 2, "operat", 1, 20));
    }
    // Works whether or not the object already has a data-set row: an existing one is edited,
    // otherwise one is appended under the object's id. An empty register number leaves "operat" as
    // it was.
    void setRow(int layer, std::int32_t idO, const std::string& number, const std::string& reg) {
        Table s = Table::open(setFile(layer));
        s.setIndex("");
        if (s.findKey({Value(idO)})) s.edit();
        else {
            s.append();
            s.field("id_o").setInteger(idO);
        }
        s.field("Numer_dzialki").setString(number);
        if (!reg.empty()) s.field("operat").setString(reg);
        s.post();
    }
    // LoadObject fills t().Vertices, which the next load overwrites, so the ring is copied out
    // here together with the point numbers. The coordinates come from the vertex entries, the
    // numbers from the point table.
    std::vector<std::tuple<std::string, double, double>> verticesOf(std::int32_t idO) {
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        o.setIndex("");
        EXPECT_TRUE(o.findKey({Value(idO)}));
        const std::string typ = o["Typ"].asString();
        EXPECT_TRUE(t().LoadObject(idO, static_cast<std::int32_t>(o["Id"].asInteger()), typ[0]));
        std::vector<std::tuple<std::string, double, double>> v;
        Table p = t().Points.openAnother(OpenMode::ReadOnly);
        p.setIndex("");
        for (int i = 0; i < t().VertexCount; ++i) {
            const VertexEntry& e = t().Vertices[static_cast<std::size_t>(i)];
            EXPECT_TRUE(p.findKey({Value(e.PointId)}));
            v.emplace_back(p["Numer"].asString(), e.X, e.Y);
        }
        return v;
    }
    // Walks the whole object table; hasCurrent() ends the loop at once when the table is empty.
    std::vector<std::int32_t> objectsOn(int layer) {
        std::vector<std::int32_t> ids;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        o.setIndex("");
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            if (o["Warstwa"].asInteger() == layer) ids.push_back(static_cast<std::int32_t>(o["Id_o"].asInteger()));
        return ids;
    }
    // A ring from its least vertex on.
    static std::vector<std::tuple<std::string, double, double>> canonical(
        std::vector<std::tuple<std::string, double, double>> v) {
        // Lets two rings be compared whatever vertex they start from: 5, 4, 1, 2 becomes 1, 2, 5,
        // 4. The direction is not normalised, so a reversed ring still counts as different. An
        // empty ring stays empty.
        std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
        return v;
    }
    // Taken before and after an import to show whether it added points.
    std::int64_t pointCount() {
        Table p = t().Points.openAnother(OpenMode::ReadOnly);
        return p.recordCount();
    }
};

TEST_F(EwmapaTest, PointFileLinesFollowTheLayout) {
    markPoints({1, 2, 8});
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(2)}));
        p.edit();
        // Written as code 12 but translated by name: PGR is found in the table under "pgr" and
        // becomes "80 N".
        p.field("Kod").setInteger(12);  // PGR
        p.post();
    }
    // The position of a point's text fills the second coordinate pair. Points 2 and 8 have no text
    // and write 0.00 there.
    addOwnedText("p", 1, 1.5, -2.25);
    EwmapaWriteOptions o;
    o.Codes[0] = {"pgr", "80 N"};
    const std::string got = PointFileBytes(t(), o);
    const std::string want = std::string(19, ' ') + "1  0.00  0.00  1.50  -2.25  0 N N  7 _\r\n" +
                             std::string(19, ' ') + "2  0.00  10.00  0.00  0.00  80 N N  7 _\r\n" +
                             std::string(19, ' ') + "8  50.00  50.00  0.00  0.00  0 N N  7 _\r\n";
    EXPECT_EQ(got, want);
    o.UseCodeTable = false;
    // With the table off, point 2 loses its translation although it still has its code.
    EXPECT_EQ(PointFileBytes(t(), o).find("80 N"), std::string::npos);
    // A code that translates to nothing takes the kind and stabilisation.
    o.UseCodeTable = true;
    o.Codes[0] = {"PGR", ""};
    o.PointKind = "81";
    o.Stabilisation = "X";
    // Point 2 alone has a code with an empty translation; "81 X" is its kind and stabilisation put
    // in place of the table's part.
    EXPECT_NE(PointFileBytes(t(), o).find("  0.00  0.00  81 X N  7 _\r\n"), std::string::npos);
}

TEST_F(EwmapaTest, ParcelFileFullAndSimplifiedWithBlanksForWhatIsGone) {
    parcelSet();
    const std::int32_t a = storeObject('d', 2, {1, 2, 5, 4});
    const std::int32_t b = storeObject('d', 2, {2, 3, 6, 5});
    setRow(2, a, "12/3", "KERG 1/99");
    addOwnedText("d", a, 5, 5);
    // b has no data-set row; its point 3 goes.
    {
        Table s = Table::open(setFile(2));
        s.setIndex("");
        // The row is removed only if storing the object created one, so the test holds in either
        // case.
        if (s.findKey({Value(b)})) s.deleteRow();
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(3)}));
        // The object still refers to point 3 after this. The vertex has to be written with its
        // stored coordinates and a blank number.
        p.deleteRow();
    }
    EwmapaWriteOptions o;
    const LayerFiles f = LayerFileBytes(t(), 2, o);
    ASSERT_TRUE(f.Parcels);
    const std::string n20 = std::string(20, ' ');
    auto pad = [](const std::string& s) { return std::string(20 - s.size(), ' ') + s; };
    // An empty number becomes 20 blanks, so the coordinates stay in their columns.
    auto v = [&](const std::string& num, double x, double y) {
        return (num.empty() ? n20 : pad(num)) + "  " + Fixed(x, 2) + "  " + Fixed(y, 2) + "  0.00  0.00  0 N N  7 _\r\n";
    };
    // The vertices in the order the store gives them, the first again.
    auto ring = [&](std::int32_t id, std::int32_t gone) {
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        o.setIndex("");
        EXPECT_TRUE(o.findKey({Value(id)}));
        EXPECT_TRUE(t().LoadObject(id, static_cast<std::int32_t>(o["Id"].asInteger()), 'd'));
        std::string s;
        // One step more than there are vertices: with four, k runs 0 to 4 and the modulo brings
        // back vertex 0, which makes the 5 lines the count announces.
        for (int k = 0; k <= t().VertexCount; ++k) {
            const VertexEntry& e = t().Vertices[static_cast<std::size_t>(k % t().VertexCount)];
            s += v(e.PointId <= 0 || e.PointId == gone ? "" : std::to_string(e.PointId), e.X, e.Y);
        }
        return s;
    };
    // The second parcel has neither number nor text, so its number column is blank and its label
    // position is 0.00, but the block keeps its full shape.
    const std::string want = pad("12/3") + "\r\n  5.00  5.00  5.00  5.00    N  7 1#KERG 1/99\r\n5\r\n" + ring(a, 0) +
                             "\r\n" + n20 + "\r\n  0.00  0.00  0.00  0.00    N  7 _\r\n5\r\n" + ring(b, 3) + "\r\n";
    EXPECT_EQ(f.Main, want);

    // The simplified layout writes the label position once and ends each vertex line after its
    // coordinates.
    o.Simple = true;
    const std::string simple = LayerFileBytes(t(), 2, o).Main;
    // Searching backwards from position 0 tests that the text starts with this block.
    EXPECT_EQ(simple.rfind(pad("12/3") + "\r\n  5.00  5.00\r\n5\r\n", 0), 0u);
    EXPECT_NE(simple.find("\r\n" + pad("1") + "  0.00  0.00\r\n"), std::string::npos);
}

TEST_F(EwmapaTest, VectorTextAndInRoadsLines) {
    // Three vertices of a closed object give three segments, the last leading back to the first;
    // the open object of two vertices gives one.
    const std::int32_t closed = storeObject('z', 5, {1, 2, 5});
    storeObject('o', 5, {4, 5});
    (void)closed;
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(2)}));
        p.edit();
        // Heights reach only the InRoads file, where this one appears as 101.500 and points
        // without a height as 0.000.
        p.field("H").setFloat(101.5);
        p.post();
    }
    addOwnedText("", 0, 20, 30, 900, 5, "Łąka");
    EwmapaWriteOptions o;
    // No parcels on this layer, so the main file holds one line per segment and the text goes to
    // the second file.
    const LayerFiles f = LayerFileBytes(t(), 5, o);
    EXPECT_FALSE(f.Parcels);
    EXPECT_EQ(f.Main,
              "10.00  0.00  10.00  10.00  0\r\n"  // o before z
              "0.00  0.00  0.00  10.00  0\r\n0.00  10.00  10.00  10.00  0\r\n10.00  10.00  0.00  0.00  0\r\n");
    // Kat 90 degrees: A 270, the anchor moved back by 1.4 along the text.
    EXPECT_EQ(f.Texts, "20.00 28.60 2.50  270.0  \"\xA3\xB9ka\"\r\n");

    const std::string in = InRoadsFileBytes(t(), 5, o);
    // The last column is 1 on the first vertex of an object and 0 on those after it. The line that
    // repeats vertex 1 to close the ring carries no such column.
    EXPECT_EQ(in, "4 10.00 0.00 0.000 1\r\n5 10.00 10.00 0.000 0\r\n"
                  "1 0.00 0.00 0.000 1\r\n2 0.00 10.00 101.500 0\r\n5 10.00 10.00 0.000 0\r\n1 0.00 0.00 0.000\r\n");
}

TEST_F(EwmapaTest, ParcelsWithRegisterNumbersComeBackInPlace) {
    parcelSet();
    const std::int32_t a = storeObject('d', 2, {1, 2, 5, 4});
    setRow(2, a, "12/3", "KERG 1/99");
    addOwnedText("d", a, 5, 5);
    EwmapaWriteOptions o;
    // The first member tells a layer's row from the row of the marked points, which is written as
    // true with an empty name.
    const std::vector<ExportRow> rows{{false, "Warstwa 2", "dz.txt"}};
    const ExportResult r = ExportFiles(t(), rows, root_, o, false);
    ASSERT_TRUE(r.Done) << r.Error;
    // Onto the land-use layer 4, its set numbered and with the register.
    ASSERT_TRUE(CreateLayerDataSet(t(), 4, kavro::datasets::LandUseSet));
    ImportOptions io;
    io.Register = true;
    int steps = 0;
    io.Step = [&] { ++steps; };
    // The vertices carry numbers the map already has, so the import must reuse those points: no
    // point reported and none added to the table.
    const std::int64_t before = pointCount();
    const ImportResult in = ImportParcelFile(t(), out("dz.txt"), 4, io);
    ASSERT_TRUE(in.Read) << in.Error;
    EXPECT_EQ(in.Objects, 1);
    EXPECT_EQ(steps, 1) << "a step per stored parcel";
    EXPECT_EQ(in.Points, 0);
    EXPECT_EQ(pointCount(), before);
    const auto ids = objectsOn(4);
    ASSERT_EQ(ids.size(), 1u);
    // Both rings are copies, so it does no harm that each call overwrites the vertices loaded by
    // the other.
    EXPECT_EQ(canonical(verticesOf(ids[0])), canonical(verticesOf(a)));
    Table s = Table::open(setFile(4), OpenMode::ReadOnly);
    s.setIndex("");
    ASSERT_TRUE(s.findKey({Value(ids[0])}));
    // On a land-use layer the parcel number lands in that set's own number field. Recoding is off,
    // so "12/3" isn't split at the slash.
    EXPECT_EQ(s["Numer_uzytku"].asString(), "12/3");
    EXPECT_EQ(s["operat"].asString(), "KERG 1/99");
    // Points 1, 2, 5 and 4 form a square of 10 by 10.
    EXPECT_DOUBLE_EQ(s["Powierzchnia"].asFloat(), 100);
    expectConsistent();
}

TEST_F(EwmapaTest, LandUseRecodedAndNewVertexPointsWithCodes) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 4, kavro::datasets::LandUseSet));
    const std::string file = out("u.txt");
    store_test::writeFile(file, std::string(12, ' ') + "345/1232\r\n  5.00  5.00  5.00  5.00    N  7 1#OP.1\r\n5\r\n"
                                "                 101  100.00  100.00  0.00  0.00  80 T N  7 1#P\r\n"
                                "                 102  100.00  110.00  0.00  0.00  0 N N  7 _\r\n"
                                "                   5  7.00  7.00\r\n"
                                "                 103  110.00  100.00\r\n"
                                "                 101  100.00  100.00\r\n\r\n"
                                "                  77\r\n  0.00  0.00  0.00  0.00    N  7 _\r\n4\r\n"
                                "                 999\r\n                   1\r\n                   2\r\n\r\n");
    // Gives the points a field for register numbers, so that the "P" of vertex 101 has somewhere
    // to go.
    ASSERT_TRUE(AddPointTableField(t(), {"operat", 0, 20}));
    ImportOptions o;
    o.Register = true;
    o.Recoding = true;
    o.LandUse = {{"12", "R"}};
    o.Codes[0] = {"PGR", "80 T"};
    const ImportResult r = ImportParcelFile(t(), file, 4, o);
    ASSERT_TRUE(r.Read) << r.Error;
    EXPECT_EQ(r.Objects, 1);
    // Points 101, 102 and 103 are new; 5 is taken from the map, and the closing 101 is not counted
    // twice.
    EXPECT_EQ(r.Points, 3);
    EXPECT_EQ(r.Dropped, 1);  // 999 is unknown and has no coordinates
    ASSERT_EQ(r.DroppedWhat.size(), 1u);
    // A dropped parcel is named by the first line of its block, not by the vertex that failed.
    EXPECT_EQ(r.DroppedWhat[0].rfind("wiersz 10: ", 0), 0u) << r.DroppedWhat[0];
    const auto ids = objectsOn(4);
    ASSERT_EQ(ids.size(), 1u);
    // Point 5 keeps its own coordinates.
    EXPECT_EQ(canonical(verticesOf(ids[0])), canonical(std::vector<std::tuple<std::string, double, double>>{
                                      {"101", 100, 100}, {"102", 100, 110}, {"5", 10, 10}, {"103", 110, 100}}));
    Table s = Table::open(setFile(4), OpenMode::ReadOnly);
    s.setIndex("");
    ASSERT_TRUE(s.findKey({Value(ids[0])}));
    // "345/1232" with recoding on: 345 is the label, 12 is recoded to R, and 32 becomes class
    // IIIb.
    EXPECT_EQ(s["Numer_uzytku"].asString(), "345");
    EXPECT_EQ(s["uzytek"].asString(), "R");
    EXPECT_EQ(s["klasa"].asString(), "IIIb");
    EXPECT_EQ(s["operat"].asString(), "OP.1");
    Table p = t().Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    std::map<std::string, std::pair<std::int64_t, std::string>> got;
    for (p.first(); p.hasCurrent() && !p.eof(); p.next())
        got[p["Numer"].asString()] = {p["Kod"].asInteger(), p["operat"].asString()};
    // "80 T" leads back through the table to PGR, stored as 12. "0 N" isn't in the table and 103
    // has no remainder at all, so both get -1. A point that was not stored would show up as 0 from
    // the map's default and fail.
    EXPECT_EQ(got["101"], (std::pair<std::int64_t, std::string>{12, "P"}));
    EXPECT_EQ(got["102"], (std::pair<std::int64_t, std::string>{-1, ""}));
    EXPECT_EQ(got["103"], (std::pair<std::int64_t, std::string>{-1, ""}));
    Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
    std::vector<std::string> texts;
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) texts.push_back(n["Napis"].asString());
    // The parcel gets two texts, its number and its use with class. The whole list is compared, so
    // no text may have been added for the new points.
    EXPECT_EQ(texts, (std::vector<std::string>{"345", "R IIIb"}));
    expectConsistent();
}

TEST_F(EwmapaTest, VectorsShareEndsAndRotatedTextsReturnInPlace) {
    storeObject('z', 5, {1, 2, 5});
    addOwnedText("", 0, 20, 30, 450, 5, "Łąka źródło");
    addOwnedText("", 0, 40, 30, 0, 5, "poziomy");
    const std::vector<ExportRow> rows{{false, "Warstwa 5", "w5.txt"}};
    const ExportResult r = ExportFiles(t(), rows, root_, EwmapaWriteOptions{}, false);
    ASSERT_TRUE(r.Done) << r.Error;
    // One row yields two files, the segments and the texts, in this order.
    EXPECT_EQ(r.Written, (std::vector<std::string>{out("w5.txt"), out("w5.txn")}));
    for (const std::string& f : r.Written) {
        // The skip leaves the whole test, not just the loop, so nothing below runs on a machine
        // without iconv.
        if (!std::filesystem::exists("/usr/bin/iconv")) GTEST_SKIP() << "no iconv";
        // The converted text is thrown away and the exit status printed: 0 means every byte of the
        // file is valid in Windows-1250.
        EXPECT_EQ(store_test::run("/usr/bin/iconv -f CP1250 -t UTF-8 " + store_test::shellQuote(f) + " >/dev/null 2>&1; echo $?"),
                  "0\n");
    }
    EXPECT_NE(store_test::run("/usr/bin/iconv -f CP1250 -t UTF-8 " + out("w5.txn")).find("Łąka źródło"),
              std::string::npos);

    const std::int64_t before = pointCount();
    const ImportResult v = ImportVectorFile(t(), out("w5.txt"), 1, ImportOptions{});
    ASSERT_TRUE(v.Read) << v.Error;
    EXPECT_EQ(v.Objects, 3);
    // The ends lie on points 1, 2 and 5, so each line attaches to them and needs no helper.
    EXPECT_EQ(v.HelperPoints, 0);
    EXPECT_EQ(pointCount(), before);
    // Two new lines meeting at a new end share one helper point.
    store_test::writeFile(out("new.txt"), "100 100 200 200 0\r\n200.004 200 300 300 0\r\n");
    const ImportResult w = ImportVectorFile(t(), out("new.txt"), 1, ImportOptions{});
    ASSERT_TRUE(w.Read) << w.Error;
    // Four ends make three points, since 200.004 and 200 are near enough to be taken as one.
    EXPECT_EQ(w.HelperPoints, 3);
    // Onto the parcel layer: boundary segments.
    const ImportResult seg = ImportVectorFile(t(), out("w5.txt"), 2, ImportOptions{});
    ASSERT_TRUE(seg.Read) << seg.Error;
    // The same file counts as segments on a parcel layer and as objects on layer 1.
    EXPECT_EQ(seg.Segments, 3);
    EXPECT_EQ(seg.Objects, 0);

    ImportOptions counted;
    int steps = 0;
    counted.Step = [&] { ++steps; };
    const ImportResult tx = ImportTextFile(t(), out("w5.txn"), 1, counted);
    ASSERT_TRUE(tx.Read) << tx.Error;
    EXPECT_EQ(tx.Texts, 2);
    EXPECT_EQ(steps, 2) << "a step per text";
    // Vectors: a step per ten lines.
    std::string many;
    for (int i = 1; i <= 25; ++i) many += std::to_string(1000 + i) + " 500 " + std::to_string(1000 + i) + " 510 0\r\n";
    store_test::writeFile(out("many.txt"), many);
    // The callback counts into the same variable as in the text import, so it starts from 0 again.
    steps = 0;
    ASSERT_TRUE(ImportVectorFile(t(), out("many.txt"), 1, counted).Read);
    // Of 25 lines the 10th and the 20th report a step; the last 5 don't fill another ten.
    EXPECT_EQ(steps, 2);
    Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
    std::map<std::string, std::tuple<double, double, std::int64_t, double>> back;
    // Keeps to the imported copies on layer 1, as the originals on layer 5 have the same texts and
    // would overwrite them in the map.
    for (n.first(); n.hasCurrent() && !n.eof(); n.next())
        if (n["Warstwa"].asInteger() == 1)
            back[n["Napis"].asString()] = {n["X"].asFloat(), n["Y"].asFloat(), n["Kat"].asInteger(), n["W"].asFloat()};
    ASSERT_EQ(back.size(), 2u);
    const auto [x, y, kat, w2] = back["Łąka źródło"];
    // The anchor is shifted when written, rounded to two decimals and shifted back when read.
    // Rounding alone can move it by 0.005, which the tolerance just covers. The angle survives
    // exactly.
    EXPECT_NEAR(x, 20, 0.006);
    EXPECT_NEAR(y, 30, 0.006);
    EXPECT_EQ(kat, 450);
    EXPECT_DOUBLE_EQ(w2, 2.5);
    EXPECT_NEAR(std::get<0>(back["poziomy"]), 40, 0.006);
    EXPECT_EQ(std::get<2>(back["poziomy"]), 0);
    expectConsistent();
}

TEST_F(EwmapaTest, PointFileReadBackAddsOnlyNewPoints) {
    ASSERT_TRUE(AddPointTableField(t(), {"operat", 0, 20}));
    const std::string file = out("p.txt");
    // Number 1 exists at other coordinates and must stay as it is. In the second number the
    // literal is split after the escape, otherwise the digits 1 and 0 would be read as part of it.
    store_test::writeFile(file, std::string(19, ' ') + "1  7.00  7.00  0.00  0.00  0 N N  7 _\r\n" +
                                    std::string(17, ' ') + "\xAF" "10  1.25  2.50  3.00  4.00  0 N N  7 1#OP-7\r\n");
    ImportOptions o;
    o.Codes[0] = {"PKT", "0 N"};  // "0 N" names a code only through the table
    const ImportResult r = ImportPointFile(t(), file, o);
    ASSERT_TRUE(r.Read) << r.Error;
    EXPECT_EQ(r.Points, 1);
    // The text belongs to the new point, whose second coordinate pair is not zero.
    EXPECT_EQ(r.Texts, 1);
    Table p = t().Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    bool found = false;
    for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
        if (p["Numer"].asString() == "1") {
            EXPECT_DOUBLE_EQ(p["X"].asFloat(), 0);  // unchanged
        }
        if (p["Numer"].asString() != "Ż10") continue;
        found = true;
        EXPECT_DOUBLE_EQ(p["X"].asFloat(), 1.25);
        // The code follows from the name in the table, not from its slot: PKT in slot 0 gives 10,
        // where PGR in the same slot gives 12 in the other tests.
        EXPECT_EQ(p["Kod"].asInteger(), 10);
        EXPECT_EQ(p["operat"].asString(), "OP-7");
        EXPECT_EQ(p["Warstwa"].asInteger(), 1);
        // The file carries no height, so the field must hold the store's mark for a height that
        // isn't known.
        EXPECT_GE(p["H"].asFloat(), kavro::store::NoValue);
    }
    EXPECT_TRUE(found);
    o.UseCodeTable = false;
    // The first number is new to the map and its line is good, the second line has a letter for a
    // coordinate. The import is not all or nothing: one point is stored although Read is false.
    store_test::writeFile(file, "                 X11  1  2  0  0  0 N N  7 _\r\n                  12  x  0  0\r\n");
    const ImportResult bad = ImportPointFile(t(), file, o);
    EXPECT_FALSE(bad.Read);
    EXPECT_EQ(bad.Points, 1);  // the line before the error stays
    EXPECT_EQ(bad.Error, "Błąd pliku " + file + ", wiersz 2: niepoprawna liczba");
    const ImportResult none = ImportPointFile(t(), out("brak.txt"), o);
    // A file that can't be opened is reported by its path, without a line number.
    EXPECT_EQ(none.Error, "Błąd pliku " + out("brak.txt"));
    expectConsistent();
}

TEST_F(EwmapaTest, MarkedPointsWithCodesAndRegisterComeBackInANewTable) {
    ASSERT_TRUE(AddPointTableField(t(), {"operat", 0, 20}));
    markPoints({1, 2, 8});
    {
        Table p = t().Points.openAnother();
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(2)}));
        p.edit();
        p.field("Kod").setInteger(12);  // PGR
        p.field("operat").setString("KERG Łódź 7/2001");
        p.post();
    }
    // Point 2 alone gets a text, so one label position in the file differs from zero and one text
    // comes back.
    addOwnedText("p", 2, 1.5, 12.5);
    EwmapaWriteOptions o;
    o.Codes[0] = {"PGR", "80 T"};
    // This local hides the fixture's out() in the rest of the test, so paths are taken from its
    // Written list.
    const ExportResult out = ExportFiles(t(), {{true, "", "pkt.txt"}}, root_, o, false);
    ASSERT_TRUE(out.Done) << out.Error;
    if (std::filesystem::exists("/usr/bin/iconv")) {
        const std::string text =
            store_test::run("/usr/bin/iconv -f CP1250 -t UTF-8 " + store_test::shellQuote(out.Written[0]) + " 2>&1");
        EXPECT_NE(text.find("  80 T N  7 1#KERG Łódź 7/2001\r\n"), std::string::npos) << text;
    }

    makeTableWithMap("T2");
    std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
    ASSERT_TRUE(t2);
    // The second table starts without the first one's set-up: decimals, register field and a row
    // for layer 1 are added before the import uses them.
    t2->Options.XYDecimals = 2;
    ASSERT_TRUE(AddPointTableField(*t2, {"operat", 0, 20}));
    {
        Table opis = t2->Opis.openAnother();
        // Appended only where the new map lacks layer 1, so that no second row arises under the
        // same number.
        if (!opis.findKey({Value(1)})) {
            opis.append();
            opis.field("Nr").setInteger(1);
            opis.field("Nazwa").setString("Warstwa 1");
            opis.post();
        }
    }
    ImportOptions io;
    // Reading needs the table used for writing: through it "80 T" turns back into PGR and so into
    // 12.
    io.Codes = o.Codes;
    const ImportResult in = ImportPointFile(*t2, out.Written[0], io);
    ASSERT_TRUE(in.Read) << in.Error;
    EXPECT_EQ(in.Points, 3);
    EXPECT_EQ(in.Texts, 1);
    std::map<std::string, std::tuple<double, double, std::int64_t, std::string>> got;
    Table p = t2->Points.openAnother(OpenMode::ReadOnly);
    for (p.first(); p.hasCurrent() && !p.eof(); p.next())
        got[p["Numer"].asString()] = {p["X"].asFloat(), p["Y"].asFloat(), p["Kod"].asInteger(), p["operat"].asString()};
    using Row = std::tuple<double, double, std::int64_t, std::string>;
    // The whole map is compared, so a point too many fails the test as well. Points 1 and 8 were
    // written with "0 N", which isn't in the table, and come back with -1 and no register number.
    EXPECT_EQ(got, (std::map<std::string, Row>{{"1", Row{0, 0, -1, ""}}, {"2", Row{0, 10, 12, "KERG Łódź 7/2001"}},
                                               {"8", Row{50, 50, -1, ""}}}));
    Table n = t2->N.openAnother(OpenMode::ReadOnly);
    // The comma runs first() and then tests that there is a row, so that an empty table fails here
    // and not at the field access below.
    ASSERT_TRUE((n.first(), n.hasCurrent()));
    // The label is made anew from the point's number; the original text read "t", which the point
    // file doesn't carry.
    EXPECT_EQ(n["Napis"].asString(), "2");
    EXPECT_EQ(n["typ_o"].asString(), "p");
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*t2), std::vector<std::string>{});
}

// Each written file runs the gauge from 0 over what it walks, and hides it.
TEST_F(EwmapaTest, EachFileWrittenShowsItsProgressOnTheGauge) {
    storeObject('z', 5, {1, 2, 5});
    storeObject('o', 5, {4, 5});
    // Declared before the guard that installs it, so it is still alive when the guard is
    // destroyed.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    (void)PointFileBytes(t(), EwmapaWriteOptions{});
    EXPECT_EQ(ui.progressStarts(), 1);
    // The walk covers the whole point table, not just the marked points: none is marked here, and
    // the gauge still runs to the full count.
    EXPECT_EQ(ui.progressMaximum(), pointCount());
    EXPECT_EQ(ui.progressPosition(), pointCount());
    EXPECT_FALSE(ui.progressVisible());
    for (bool inRoads : {false, true}) {
        SCOPED_TRACE(inRoads);
        const int starts = ui.progressStarts();
        const ExportResult r = ExportFiles(t(), {{false, "Warstwa 5", "w5.txt"}}, root_, EwmapaWriteOptions{}, inRoads);
        ASSERT_TRUE(r.Done) << r.Error;
        EXPECT_EQ(ui.progressStarts(), starts + 1);
        // Layer 5 has two objects, and the row is walked once in either format: one start, ending
        // at 2.
        EXPECT_EQ(ui.progressMaximum(), 2);
        EXPECT_EQ(ui.progressPosition(), 2);
        EXPECT_FALSE(ui.progressVisible());
    }
}

TEST_F(EwmapaTest, AFileThatCannotBeWrittenStopsTheRows) {
    // The folder "brak" doesn't exist, so the second row can't be written. The row before it keeps
    // its file, and the row after it must not be tried.
    const std::vector<ExportRow> rows{{true, "", "pkt.txt"}, {false, "Warstwa 5", "brak/w5.txt"},
                                      {false, "Warstwa 1", "w1.txt"}};
    const ExportResult r = ExportFiles(t(), rows, root_, EwmapaWriteOptions{}, false);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Written, std::vector<std::string>{out("pkt.txt")});
    // Only the beginning is compared, so a reason added after the path doesn't break the test.
    EXPECT_EQ(r.Error.rfind("Błąd pliku " + out("brak/w5.txt"), 0), 0u) << r.Error;
    EXPECT_FALSE(std::filesystem::exists(out("w1.txt")));
}

}  // namespace
}  // namespace ewmapa_test
