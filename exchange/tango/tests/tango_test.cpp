// TANGO files: the records read and written, the text angles, a file
// imported by number and by identifier, and a map written and read back.
#include "exchange/tango/tango.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "core/datasets/tests/datasets_fixture.h"
#include "core/edits/maptexts.h"
#include "core/edits/pointhooks.h"
#include "exchange/tango/tangoformat.h"
#include "platform/text/codepage.h"

namespace tango_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::tango;

// The literals of these tests are UTF-8, while the reader expects code page 1250.
std::string cp1250(const std::string& utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }

TEST(TangoRecords, ObjectsAfterTheHeaderWithTheirRecords) {
    // Five A records, of which three are kept. The B line in the header belongs to no object,
    // small letters and leading blanks are accepted, the X record is ignored, and the last line
    // has no line end.
    const std::string file = cp1250(
        "[OPCJE]\r\nSystem=GEO-INFO V\r\nB,header,1,2\r\n\r\n[OBIEKTY]\r\n"
        "  a,SPSŁH,1,17,45.5,\r\n b,101, 5706358.79 ,7580269.41,,0\r\nc,Rodzaj  obiektu = słup, drewniany\r\n"
        "D,NUMER_PUNKTU,\"10,1|b\",1.5,2.5,200.00,5,1.5,,,1\r\nX,other\r\n"
        "A,GPE,3,,,\r\nB,,1,2,3\r\nB,7\r\nC,=no name\r\n"
        "A,X,abc,1\r\nB,1,1,1\r\n"
        "A,Y,5\r\n"
        "A,Z,4,-3,,\r\nD,1,\"bez\"\"cudzysłowu\",oops,4,,1,,,,1");
    const TangoFile f = ReadTango(file);
    // The checks below index the list, so a wrong size stops the test here.
    ASSERT_EQ(f.Objects.size(), 3u);
    const TangoObject& p = f.Objects[0];
    EXPECT_EQ(p.Name, "SPSŁH");
    EXPECT_EQ(p.Type, 1);
    // The 45.5 after the identifier is read past; TangoObject has no place for it.
    EXPECT_EQ(p.Id, 17);
    ASSERT_EQ(p.Points.size(), 1u);
    EXPECT_EQ(p.Points[0].Number, "101");
    // Blanks around a number are trimmed before it is parsed.
    EXPECT_DOUBLE_EQ(p.Points[0].X, 5706358.79);
    EXPECT_DOUBLE_EQ(p.Points[0].Y, 7580269.41);
    // The empty field gives exactly kNoValue, so a plain comparison will do.
    EXPECT_EQ(p.Points[0].H, kNoValue);
    ASSERT_EQ(p.Attributes.size(), 1u);
    // Blanks are trimmed at the ends only; the two inside the name stay.
    EXPECT_EQ(p.Attributes[0].Name, "Rodzaj  obiektu");
    EXPECT_EQ(p.Attributes[0].Value, "słup, drewniany");
    ASSERT_EQ(p.Texts.size(), 1u);
    EXPECT_EQ(p.Texts[0].Kind, "NUMER_PUNKTU");
    // The comma inside the quotes does not end the field, and "|" becomes CR LF.
    EXPECT_EQ(p.Texts[0].Text, "10,1\r\nb");
    EXPECT_DOUBLE_EQ(p.Texts[0].X, 1.5);
    EXPECT_DOUBLE_EQ(p.Texts[0].Y, 2.5);
    EXPECT_DOUBLE_EQ(p.Texts[0].Grads, 200);
    // The height is the 1.5 after the 5; the 5 itself is not kept.
    EXPECT_DOUBLE_EQ(p.Texts[0].Height, 1.5);

    const TangoObject& a = f.Objects[1];
    EXPECT_EQ(a.Type, 3);
    EXPECT_EQ(a.Id, 0);
    ASSERT_EQ(a.Points.size(), 2u);
    EXPECT_EQ(a.Points[0].Number, "");
    EXPECT_DOUBLE_EQ(a.Points[0].H, 3);
    // "B,7" has a number and nothing else, and the missing fields come out as kNoValue.
    EXPECT_EQ(a.Points[1].X, kNoValue);
    EXPECT_EQ(f.UnnamedAttributes, 1);

    const TangoObject& t = f.Objects[2];
    // A negative identifier is kept as it is; only one that cannot be read becomes 0.
    EXPECT_EQ(t.Id, -3);
    ASSERT_EQ(t.Texts.size(), 1u);
    // Neither inner quote is followed by a comma, so both belong to the text and are then dropped.
    EXPECT_EQ(t.Texts[0].Text, "bezcudzysłowu");
    // "oops" is no number and counts as left out. An angle left out is 0 instead of kNoValue.
    EXPECT_EQ(t.Texts[0].X, kNoValue);
    EXPECT_EQ(t.Texts[0].Grads, 0);

    // In the order of the file: first the type "abc", which is no number, then 5, which is out of
    // range.
    ASSERT_EQ(f.Skipped.size(), 2u);
    EXPECT_NE(f.Skipped[0].find("abc"), std::string::npos);
    EXPECT_NE(f.Skipped[1].find("typ obiektu 5"), std::string::npos);
}

TEST(TangoRecords, TooManyVerticesSkipTheObject) {
    std::string file = "A,L,2\r\n";
    // "<=" makes one vertex more than allowed, 5118.
    for (std::size_t i = 0; i <= kMaxVertices; ++i) file += "B,,1,2\r\n";
    const TangoFile f = ReadTango(file);
    EXPECT_TRUE(f.Objects.empty());
    ASSERT_EQ(f.Skipped.size(), 1u);
}

TEST(TangoAngles, OneRuleBothWays) {
    // Angles outside one turn come back into it: 400 and 0 grads are both 270 degrees, and -100
    // grads gives -180 degrees, so 1800.
    const std::pair<double, std::int32_t> cases[] = {
        {100, 0}, {200, 900}, {300, 1800}, {400, 2700}, {0, 2700}, {50, 3150}, {150, 450}, {500, 0}, {-100, 1800}};
    for (auto [grads, tenths] : cases) EXPECT_EQ(TenthsOfGrads(grads), tenths) << grads;
    EXPECT_DOUBLE_EQ(GradsOfTenths(0), 100);
    EXPECT_DOUBLE_EQ(GradsOfTenths(900), 200);
    // Passes through the text form with the four decimals a D record has. One tenth of a degree is
    // about 0.111 grads, so rounding at the fourth decimal cannot move the result to a
    // neighbouring tenth.
    for (std::int32_t t : {0, 1, 450, 899, 900, 1350, 1800, 2250, 2700, 3150, 3599})
        EXPECT_EQ(TenthsOfGrads(std::stod(TangoNumber(GradsOfTenths(t), 4))), t) << t;
}

TEST(TangoWriterRecords, FieldsAsWritten) {
    TangoWriter w;
    w.XYDecimals = 2;
    w.HDecimals = 3;
    w.Header(500, 5);
    // Id 0 and both values of 1e20 are written as empty fields.
    w.A("BUD", 3, 0, kNoValue, kNoValue);
    // 1.005 is stored as a double slightly below it and so gives 1.00; -0.001 gives 0.00 without
    // its sign. The height is empty, so HDecimals does not show.
    w.B("", 1.005, -0.001, kNoValue, 1);
    // The line break turns into two blanks, one for CR and one for LF; the comma stays.
    w.C("ulica", "Długa, 5\r\nlokal 2");
    // The quotes go, and CR LF as well as the lone LF give one "|" each. The angle has four
    // decimals although the coordinates have two.
    w.D("1", "Ala \"ma\"\r\nkota\nz", 10, 20, GradsOfTenths(900), 1, 2.5);
    EXPECT_EQ(w.Out,
              "[OPCJE]\r\nWersjaFormatu=1.00\r\nSystem=GEO-INFO V\r\nSkala=500\r\nUkład=65_S5\r\n\r\n[OBIEKTY]\r\n"
              "\r\nA,BUD,3,,,\r\nB,,1.00,0.00,,1\r\nC,ulica=Długa, 5  lokal 2\r\n"
              "D,1,\"Ala ma|kota|z\",10.00,20.00,200.0000,1.00,2.50,,,1\r\n");
    EXPECT_EQ(w.Bytes(), cp1250(w.Out));
    // What is written reads back.
    const TangoFile f = ReadTango(w.Bytes());
    ASSERT_EQ(f.Objects.size(), 1u);
    EXPECT_EQ(f.Objects[0].Attributes[0].Value, "Długa, 5  lokal 2");
    // The lone LF comes back as CR LF, so a text is the same after a round trip only if its breaks
    // were CR LF before.
    EXPECT_EQ(f.Objects[0].Texts[0].Text, "Ala ma\r\nkota\r\nz");
    EXPECT_EQ(TenthsOfGrads(f.Objects[0].Texts[0].Grads), 900);
}

// The data-set fixture's map (points 1 to 6 on layer 5, a parcel layer 2).
class TangoImport : public DataSetFixture {
protected:
    // Face and hooks are the same for both ways of matching, so tests differ only in the match and
    // the file.
    TangoImportOptions options(TangoMatch m) {
        TangoImportOptions o;
        o.Match = m;
        o.Face = "Arial";
        o.Hooks = kavro::edits::MapPointHooks();
        return o;
    }
    // Takes the file as UTF-8 and converts it, so that tests can spell Polish names directly.
    TangoImportResult import(const std::string& utf8, TangoMatch m = TangoMatch::ByNumber) {
        return ImportTangoBytes(t(), cp1250(utf8), options(m));
    }
    std::int32_t layerNr(const std::string& name) {
        Table opis = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Nazwa"].asString() == name) return static_cast<std::int32_t>(opis["Nr"].asInteger());
        // No layer number: the tests' ASSERT_GT against 5 fails on it, so a layer that was not
        // made is noticed there.
        return -1;
    }
    // Objects as (letter, layer, vertex numbers).
    std::vector<std::tuple<std::string, std::int32_t, std::vector<std::string>>> objects() {
        // Point numbers by Id_p. Helper points are shown as "@", so that the expected lists can
        // name them without knowing their ids.
        std::map<std::int32_t, std::string> numbers;
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            numbers[static_cast<std::int32_t>(p["Id_p"].asInteger())] =
                p["pomoc"].asInteger() > 0 ? "@" : p["Numer"].asString();
        std::vector<std::tuple<std::string, std::int32_t, std::vector<std::string>>> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        // The ids are gathered first and the objects loaded after, because LoadObject works on the
        // table's own vertex buffer.
        std::vector<std::tuple<std::int32_t, std::int32_t, char>> ids;
        for (o.first(); o.hasCurrent() && !o.eof(); o.next())
            ids.emplace_back(static_cast<std::int32_t>(o["Id_o"].asInteger()),
                             static_cast<std::int32_t>(o["Id"].asInteger()), o["Typ"].asString()[0]);
        for (auto [idO, id, typ] : ids) {
            EXPECT_TRUE(t().LoadObject(idO, id, typ));
            std::vector<std::string> v;
            // Copied out at once: Vertices and VertexCount belong to the table, and the next
            // LoadObject fills them anew.
            for (int i = 0; i < t().VertexCount; ++i) v.push_back(numbers[t().Vertices[static_cast<std::size_t>(i)].PointId]);
            // A ring may start at any of its vertices.
            if (typ == 'd' || typ == 'u') std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
            Table oo = Table::open(mapFile("o"), OpenMode::ReadOnly);
            oo.setIndex("");
            EXPECT_TRUE(oo.findKey({Value(idO)}));
            out.emplace_back(std::string(1, typ), static_cast<std::int32_t>(oo["Warstwa"].asInteger()), v);
        }
        return out;
    }
    // Texts as (text, Kat, typ_o, layer).
    std::vector<std::tuple<std::string, std::int64_t, std::string, std::int64_t>> texts() {
        // In the order the rows are read, on which the indexed checks of the tests rely.
        std::vector<std::tuple<std::string, std::int64_t, std::string, std::int64_t>> out;
        Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
        for (n.first(); n.hasCurrent() && !n.eof(); n.next())
            out.emplace_back(n["Napis"].asString(), n["Kat"].asInteger(), n["typ_o"].asString(),
                             n["Warstwa"].asInteger());
        return out;
    }
    std::int64_t pointCount() { return static_cast<std::int64_t>(column(pointFile(), "Id_p").size()); }
};

// Five objects: a point with its number label, a closed parcel with attributes and two texts, a
// ditch over point 3 with two unnumbered ends, a line of a single vertex, and a free text. The
// parcel's first vertex is repeated at its end.
constexpr const char* kFile =
    "[OPCJE]\r\n[OBIEKTY]\r\n"
    "A,,1,31,,\r\nB,20,100,200,5.5,0\r\nC,Opis punktu=graniczny\r\nD,NUMER_PUNKTU,\"20\",100,200,100,5,1.5,,,1\r\n"
    "A,GPE,3,41,,\r\nB,1,0,0,,1\r\nB,2,0,10,,1\r\nB,5,10,10,,1\r\nB,4,10,0,,1\r\nB,1,0,0,,1\r\n"
    "C,Numer działki=12/3\r\nC,_Właściciel=Kowalski, Jan\r\nD,1,\"12|3\",5,5,200,1,2,,,1\r\n"
    "D,1,\"drugi\",6,6,300,1,2,,,1\r\n"
    "A,Rowy,2,42,,\r\nB,,0,30,,1\r\nB,3,0,20,,1\r\nB,,5,25,,1\r\n"
    "A,Rowy,2,43,,\r\nB,,7,7,,1\r\n"
    "A,Opisy,4,44,,\r\nB,,1,1,,1\r\nD,1,\"Wisła\",1,1,0,1,3,,,1\r\n";

TEST_F(TangoImport, PointsLinesAreasTextsAndAttributes) {
    const std::int64_t before = pointCount();
    TangoImportOptions o = options(TangoMatch::ByNumber);
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    o.Progress = [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); };
    const TangoImportResult r = ImportTangoBytes(t(), cp1250(kFile), o);
    ASSERT_TRUE(r.Imported) << r.Error;
    // The gauge starts at the first object and ends full.
    ASSERT_GE(progress.size(), 2u);
    // All five objects count towards the total, also the line that is passed over.
    EXPECT_EQ(progress.front(), std::make_pair(std::size_t{0}, std::size_t{5}));
    EXPECT_EQ(progress.back(), std::make_pair(std::size_t{5}, std::size_t{5}));
    // The point's number label is not among the three texts; those are the parcel's two and
    // "Wisła".
    EXPECT_EQ(r.Points, 1);
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.Texts, 3);
    ASSERT_EQ(r.Skipped.size(), 1u);  // the line of one vertex
    EXPECT_NE(r.Skipped[0].find("za mało"), std::string::npos);
    EXPECT_TRUE(r.RefusedColumns.empty());
    // Point 20, two helper points of the ditch and the one of the short line.
    EXPECT_EQ(pointCount(), before + 4);

    const std::int32_t gpe = layerNr("GPE"), rowy = layerNr("Rowy"), opisy = layerNr("Opisy");
    // The fixture's layers go up to 5, so a larger number means the import made the layer.
    ASSERT_GT(gpe, 5);
    ASSERT_GT(rowy, 5);
    ASSERT_GT(opisy, 5);
    EXPECT_TRUE(layer(gpe).Zbior);
    const auto objs = objects();
    ASSERT_EQ(objs.size(), 2u);
    // The repeated vertex 1 that closes the ring in the file is not stored again.
    EXPECT_EQ(objs[0], std::make_tuple(std::string("d"), gpe, std::vector<std::string>{"1", "2", "5", "4"}));
    // The ends without a number became helper points; point 3 is the one the map already had.
    EXPECT_EQ(objs[1], std::make_tuple(std::string("o"), rowy, std::vector<std::string>{"@", "3", "@"}));
    // Each object keeps the identifier it had in the file.
    std::vector<std::int64_t> oldIds;
    {
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent() && !o.eof(); o.next()) oldIds.push_back(o["id_old"].asInteger());
    }
    // 43 is missing because its line was passed over.
    EXPECT_EQ(oldIds, (std::vector<std::int64_t>{41, 42}));

    // The parcel's second text is kept free, not written over its first.
    const auto tx = texts();
    ASSERT_EQ(tx.size(), 3u);
    // 200 grads are 900 tenths. The "e" ties this text to its parcel, while the two free ones have
    // an empty typ_o.
    EXPECT_EQ(tx[0], std::make_tuple(std::string("12\r\n3"), std::int64_t{900}, std::string("e"), std::int64_t{gpe}));
    EXPECT_EQ(tx[1], std::make_tuple(std::string("drugi"), std::int64_t{1800}, std::string(""), std::int64_t{gpe}));
    // 0 grads is 270 degrees, not 0.
    EXPECT_EQ(tx[2], std::make_tuple(std::string("Wisła"), std::int64_t{2700}, std::string(""), std::int64_t{opisy}));

    // The parcel's attributes in columns named as files are.
    Table set = Table::open(setFile(gpe), OpenMode::ReadOnly);
    // The blank becomes "_" and "ł" becomes "l"; in the next name the leading "_" is gone as well.
    ASSERT_TRUE(set.hasField("Numer_dzialki"));
    ASSERT_TRUE(set.hasField("Wlasciciel"));
    set.first();
    ASSERT_TRUE(set.hasCurrent());
    EXPECT_EQ(set["Numer_dzialki"].asString(), "12/3");
    EXPECT_EQ(set["Wlasciciel"].asString(), "Kowalski, Jan");
    expectConsistent();
}

TEST_F(TangoImport, ByIdentTwiceAddsNothingAndAppendsPointsWithoutOne) {
    // The line's vertices carry identifiers where ByNumber would see point numbers: 501 is point
    // P1 above, and 9001 belongs to no point yet. P2 has identifier 0, which is none.
    const std::string file =
        "A,,1,501,,\r\nB,P1,1,2,,0\r\n"
        "A,,1,0,,\r\nB,P2,3,4,,0\r\n"
        "A,Rowy,2,502,,\r\nB,501,1,2,,1\r\nB,9001,5,6,,1\r\n";
    const std::int64_t before = pointCount();
    ASSERT_TRUE(import(file, TangoMatch::ByIdent).Imported);
    const std::int64_t once = pointCount();
    EXPECT_EQ(once, before + 3);  // P1, P2 and the vertex 9001
    const TangoImportResult again = import(file, TangoMatch::ByIdent);
    ASSERT_TRUE(again.Imported) << again.Error;
    // P1 and the vertex found again; P2 has no identifier and comes again.
    EXPECT_EQ(pointCount(), once + 1);
    const auto objs = objects();
    // The line itself is stored by both imports; the point is that both copies run over the same
    // points.
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(std::get<2>(objs[0]), std::get<2>(objs[1]));
    // The vertex 501 was matched to the point by identifier, so it shows that point's number.
    EXPECT_EQ(std::get<2>(objs[0])[0], "P1");
    expectConsistent();
}

TEST_F(TangoImport, AttributeNamesNoColumnCanHaveAreCountedAndTheRestKept) {
    // Three attributes: "_" is empty once its leading "_" is left out, "a\tb" has a tab, and the
    // third can become a column.
    const TangoImportResult r = import("A,Rowy,2,,,\r\nB,1,0,0,,1\r\nB,2,0,10,,1\r\n"
                                       "C,_=pusta\r\nC,a\tb=tab\r\nC,Głębokość (m)=1,5\r\n");
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.Objects, 1);
    // Refused names are listed in the order of the file, and the object is stored all the same.
    EXPECT_EQ(r.RefusedColumns, (std::vector<std::string>{"", "a\tb"}));
    Table set = Table::open(setFile(layerNr("Rowy")), OpenMode::ReadOnly);
    // The blank, "(" and ")" each become "_", hence two of them before the "m" and one after it.
    ASSERT_TRUE(set.hasField("Glebokosc__m_"));
    set.first();
    ASSERT_TRUE(set.hasCurrent());
    EXPECT_EQ(set["Glebokosc__m_"].asString(), "1,5");
    expectConsistent();
}

TEST_F(TangoImport, FileWithoutObjectsAndTableWithoutMapKeepNothing) {
    const std::int64_t before = pointCount();
    // Without an A record the B line is part of the header. Such a file is no failure: Imported is
    // true and nothing is added.
    const TangoImportResult r = import("[OPCJE]\r\nB,1,2,3\r\n");
    EXPECT_TRUE(r.Imported);
    EXPECT_EQ(r.Points + r.Objects + r.Texts, 0);
    EXPECT_EQ(pointCount(), before);
}

// Writes layer 5, reads the file into an empty second table, writes that one too and compares the
// two files object by object.
TEST_F(TangoImport, WrittenMapReadsBackTheSame) {
    // Texts in every quadrant on the objects of layer 5.
    const std::int32_t square = storeObject('z', 5, {1, 2, 5, 4});
    const std::int32_t line = storeObject('o', 5, {2, 3, 6});
    ASSERT_GT(square, 0);
    ASSERT_GT(line, 0);
    // Their attributes, with Polish capitals.
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, kavro::datasets::ObjectSet));
    {
        // The block closes the data set again before the export reads it.
        Table set = Table::open(setFile(5));
        for (set.first(); set.hasCurrent() && !set.eof(); set.next()) {
            set.edit();
            // Capitals with Polish signs and a comma in the value test both the code page and the
            // C record, where a comma must not divide.
            set["Nazwa_obiektu"].setString(set["id_o"].asInteger() == square ? "ŁĄKA, ŻUŁAWY" : "rów Ś");
            set.post();
        }
    }
    // Texts of both objects and free ones, in every quadrant.
    kavro::edits::InsertText(t(), "Ąź \"x\"\r\ny", "Arial", 3, 4, 2.5, 450, 5, square, 'e', false, "");
    kavro::edits::InsertText(t(), "rów", "Arial", 1, 15, 2, 1350, 5, line, 'e', false, "");
    // With the 450 and 1350 above, 2250 and 3150 cover the four quadrants; 0 is the limit case.
    for (std::int32_t a : {0, 2250, 3150})
        kavro::edits::InsertText(t(), "wolny " + std::to_string(a), "Arial", 7, 8, 2, a, 5, 0, 0, false, "");
    TangoExportRequest req;
    // The code given here becomes the name in the A records, so the second export has to use the
    // same one.
    req.Layers = {{5, "KOD5"}};
    TangoExportResult out;
    const std::string bytes = TangoExportBytes(t(), req, out);
    ASSERT_TRUE(out.Done);
    EXPECT_EQ(out.Points, 6);  // not the helper point 7
    EXPECT_EQ(out.Objects, 2);
    // Only the free texts are counted here. The two tied to objects are written within those and
    // appear in the count of 5 when the file is read back.
    EXPECT_EQ(out.Texts, 3);
    EXPECT_EQ(bytes.find("@"), std::string::npos);
    // Searched as code page 1250 bytes, since that is what the export returns.
    EXPECT_NE(bytes.find(cp1250("C,Nazwa_obiektu=ŁĄKA, ŻUŁAWY\r\n")), std::string::npos);

    // Into a new table with a map.
    makeTableWithMap("T2");
    std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
    ASSERT_TRUE(t2);
    const TangoImportResult r = ImportTangoBytes(*t2, bytes, options(TangoMatch::ByNumber));
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.Points, 6);
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.Texts, 5);
    // Written again, the second map gives the same file but for the ids and
    // layer numbers.
    Table opis = Table::open(mapFile("opis", "T2"), OpenMode::ReadOnly);
    TangoExportRequest req2;
    // The import chose its own layer numbers, so all layers of the second map are exported instead
    // of guessing which. Each gets the same code, which keeps the object names equal.
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
        req2.Layers.push_back({static_cast<std::int32_t>(opis["Nr"].asInteger()), "KOD5"});
    TangoExportResult out2;
    const std::string bytes2 = TangoExportBytes(*t2, req2, out2);
    const TangoFile a = ReadTango(bytes), b = ReadTango(bytes2);
    ASSERT_EQ(a.Objects.size(), b.Objects.size());
    // Multisets, because the second map may give its objects in another order; equal objects still
    // count as often as they occur.
    std::multiset<std::string> sa, sb;
    // Holds what must survive the round trip. Identifiers are left out, coordinates and heights
    // are compared with two decimals, and angles in tenths of a degree, so that rounding in the
    // text form makes no difference.
    const auto key = [](const TangoObject& o) {
        std::string s = o.Name + "|" + std::to_string(o.Type);
        for (const auto& v : o.Points)
            s += ";" + v.Number + "," + TangoNumber(v.X, 2) + "," + TangoNumber(v.Y, 2) + "," + TangoNumber(v.H, 2);
        for (const auto& c : o.Attributes) s += ";" + c.Name + "=" + c.Value;
        for (const auto& d : o.Texts)
            s += ";" + d.Text + "," + std::to_string(TenthsOfGrads(d.Grads)) + "," + TangoNumber(d.Height, 2);
        return s;
    };
    for (const auto& o : a.Objects) sa.insert(key(o));
    for (const auto& o : b.Objects) sb.insert(key(o));
    EXPECT_EQ(sa, sb);
    // Checked on the second table, the one the import wrote to.
    EXPECT_EQ(datasets_test::joined(kavro::store::testing::MapConsistencyFaults(*t2)), "");
}

}  // namespace
}  // namespace tango_test
