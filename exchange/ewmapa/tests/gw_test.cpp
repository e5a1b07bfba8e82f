// EWMAPA GW files: the kinds of line and their tokens, and a file read into
// a map: layers found or added once, points moved to their code's layer,
// texts and segments only where their coordinates are positive.
#include "exchange/ewmapa/gw.h"

#include <gtest/gtest.h>

#include "core/datasets/tests/datasets_fixture.h"

namespace gw_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using namespace kavro::exchange::ewmapa;
using Kind = GwRecord::Kind;

TEST(GwLines, KindsAndTokens) {
    const std::string file =
        "**\r\n  Granice \r\n"
        "a 10.5 20 x x x \xFE[PGR] end\r\n"          // point, code PGR
        "a 0 20 x x x \xFE[PGR]\r\n"                 // the code is the last token: none
        "t 1 2 2.5 900 x \"\xA3\xB9ka\" end\r\n"     // text Łąka
        "t 1 2 2.5 9x0 x \"ma kota\" end\r\n"        // cut at the blank, angle unreadable
        "s s 1 2 3 4 0\r\n"
        "s s 1 2 3 4\r\n"                            // no token after the last coordinate
        "\r\n"
        "****\r\n";
    const std::vector<GwRecord> r = ReadGw(file);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].What, Kind::Layer);
    EXPECT_EQ(r[0].Name, "Granice");
    EXPECT_EQ(r[1].What, Kind::Point);
    EXPECT_DOUBLE_EQ(r[1].X, 10.5);
    EXPECT_EQ(r[1].Name, "PGR");
    EXPECT_EQ(r[2].Name, "");
    EXPECT_EQ(r[3].What, Kind::Text);
    EXPECT_EQ(r[3].Name, "Łąka");
    EXPECT_EQ(r[3].Angle, 900);
    EXPECT_DOUBLE_EQ(r[3].Height, 2.5);
    EXPECT_EQ(r[4].Name, "m");  // "\"ma" without its first and last character
    EXPECT_EQ(r[4].Angle, 0);
    EXPECT_EQ(r[5].What, Kind::Segment);
    EXPECT_DOUBLE_EQ(r[5].Y2, 4);
    EXPECT_EQ(r[6].What, Kind::Segment);
    EXPECT_DOUBLE_EQ(r[6].Y2, 0);
    EXPECT_EQ(r[7].What, Kind::Segment);  // an empty line
    EXPECT_DOUBLE_EQ(r[7].X, 0);
    EXPECT_EQ(r[8].What, Kind::Layer);
    EXPECT_EQ(r[8].Name, "");
}

class GwTest : public DataSetFixture {
protected:
    std::int64_t rows(const std::string& file) { return Table::open(mapFile(file), OpenMode::ReadOnly).recordCount(); }
};

TEST_F(GwTest, AFileReadIntoTheMap) {
    const std::string file = root_ + "/gw.txt";
    store_test::writeFile(file,
                          "s s 100 100 110 110 0\r\n"              // layer 1
                          "**\r\nNowa\r\n"
                          "a 0 20 x x x \xFE[PGR] end\r\n"          // X 0: still a point
                          "a 0 0 x x x \xFE[PGR] end\r\n"           // nothing
                          "t 0 2 2.5 0 x \"zero\" end\r\n"          // nothing
                          "t 5 6 2.5 450 x \"opis\" end\r\n"
                          "s s 0 100 110 110 0\r\n"                // nothing
                          "**\r\nnowa\r\n"                         // found again
                          "s s 200 200 210 210 0\r\n");
    const std::int64_t layers = rows("opis"), points = Table::open(pointFile(), OpenMode::ReadOnly).recordCount();
    const std::int64_t objects = rows("o"), texts = rows("n");
    TEwMapaGW gw(t(), "Arial");
    const GwResult r = gw.ReadFile(file);
    ASSERT_TRUE(r.Read) << r.Error;
    EXPECT_EQ(rows("opis"), layers + 1);
    EXPECT_EQ(r.Points, 1);
    EXPECT_EQ(r.Texts, 1);
    EXPECT_EQ(r.Segments, 2);
    EXPECT_EQ(Table::open(pointFile(), OpenMode::ReadOnly).recordCount(), points + 1);
    EXPECT_EQ(rows("o"), objects + 2);
    EXPECT_EQ(rows("n"), texts + 1);
    std::int64_t nowa = 0;
    {
        Table opis = Table::open(mapFile("opis"), OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Nazwa"].asString() == "Nowa") {
                nowa = opis["Nr"].asInteger();
                EXPECT_EQ(opis["Typ_lini"].asInteger(), 1) << "a new layer of the file draws solid lines";
            }
    }
    ASSERT_GT(nowa, 0);
    std::map<std::int64_t, int> byLayer;
    Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
    for (o.first(); o.hasCurrent() && !o.eof(); o.next())
        if (o["Typ"].asString() == "l") ++byLayer[o["Warstwa"].asInteger()];
        else ADD_FAILURE() << o["Typ"].asString() << " " << o["Warstwa"].asInteger();
    EXPECT_EQ(byLayer[1], 1);
    EXPECT_EQ(byLayer[nowa], 1);
    Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
    for (n.first(); n.hasCurrent() && !n.eof(); n.next())
        if (n["Napis"].asString() == "opis") {
            EXPECT_EQ(n["Kat"].asInteger(), 450);
            EXPECT_EQ(n["Warstwa"].asInteger(), nowa);
        }
    // The point took the layer of its code.
    Table p = t().Points.openAnother(OpenMode::ReadOnly);
    p.setIndex("");
    p.last();
    ASSERT_TRUE(p.hasCurrent());
    EXPECT_EQ(p["Kod"].asInteger(), 12);
    EXPECT_EQ(p["Numer"].asString(), "");
    EXPECT_GE(p["H"].asFloat(), kavro::store::NoValue);
    expectConsistent();
    EXPECT_EQ(TEwMapaGW(t(), "Arial").ReadFile(root_ + "/brak").Error, "Błąd pliku " + root_ + "/brak");
}

}  // namespace
}  // namespace gw_test
