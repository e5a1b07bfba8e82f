// The handheld exchange file: its fields one by one, the file of a map out
// and read into a new table, and the records the reader refuses.
#include "exchange/handheld/handheld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/edits/pointhooks.h"
#include "core/store/testsupport/mapconsistency.h"
#include "exchange/export/tests/exportmap_fixture.h"
#include "platform/text/codepage.h"

namespace handheld_test {
namespace {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;
using namespace kavro::exchange::handheld;

// The two bytes of a line type are checked apart: the low byte gives the style, the high byte the
// width. 0x0301 has 3 in the high byte, hence "0.35", and 1 in the low byte, hence style "0". The
// last four rows hold the cases where the layer and the object functions differ, so the two pairs
// cannot be merged.
TEST(HandheldFields, StylesWidthsColoursAndAngles) {
    struct Line {
        std::int32_t typ;
        const char *layerStyle, *layerWidth, *objectStyle, *objectWidth;
    };
    for (const Line& l : std::vector<Line>{{0x0301, "0", "0.35", "0", "0.35"},
                                          {0x0004, "1", "0.13", "1", "0.13"},
                                          {0x0100, "1", "0.18", "0", "0.18"},  // low byte 0 differs
                                          {0x0503, "0", "0.70", "0", "0.7"},
                                          {0x0704, "1", "0.00", "1", ""},
                                          {0, "1", "0.13", "", ""}}) {
        SCOPED_TRACE(l.typ);
        EXPECT_EQ(LayerLineStyle(l.typ), l.layerStyle);
        EXPECT_EQ(LayerLineWidth(l.typ), l.layerWidth);
        EXPECT_EQ(ObjectLineStyle(l.typ), l.objectStyle);
        EXPECT_EQ(ObjectLineWidth(l.typ), l.objectWidth);
    }
    // 260 is 0x0104, whose low byte 4 gives "1" in the rows above. The negative value must give
    // "0", so the sign may not be dropped before the byte is taken.
    EXPECT_EQ(ObjectLineStyle(-260), "0");
    EXPECT_EQ(ColorToHexRgb(255), "FF0000");
    // Red sits in the low byte: 0x123456 has red 56, green 34 and blue 12, written in that order.
    EXPECT_EQ(ColorToHexRgb(0x123456), "563412");
    EXPECT_EQ(ParseHexColor("FF0000"), 255);
    EXPECT_EQ(ParseHexColor("563412"), 0x123456);
    EXPECT_EQ(ParseHexColor(""), -1);
    // A negative angle is brought into one full turn first: -90.0 degrees becomes 270, which is
    // 4.71238898 radians. Reading that back gives 2700 and not -900, so the direction survives a
    // round trip but the stored number does not.
    EXPECT_EQ(AngleField(-900), "4.71238898");
    EXPECT_EQ(AngleField(0), "0.00000000");
    EXPECT_EQ(KatOfAngle(4.71238898), 2700);
    // 7 radians are 401.07 degrees; less one turn that is 41.07, rounded to 411 tenths.
    EXPECT_EQ(KatOfAngle(7), 411);
    EXPECT_EQ(KatOfAngle(0), 0);
    EXPECT_EQ(FormatHandheldNumber(NoValue, 3), "");
    EXPECT_EQ(FormatHandheldNumber(-1.5, 2), "-1.50");
    // The 2000 zone is an index counted from 0, so 2 stands for zone 21, while the 1965 zone below
    // is printed as it is given.
    EXPECT_EQ(ProjectionName(3, 0, 2), "2000/21");
    EXPECT_EQ(ProjectionName(1, 4, 0), "1965/4");
    EXPECT_EQ(ProjectionName(0, 0, 0), "none");
}

TEST(HandheldReading, RecordsThatCannotBeReadAreNamedWithTheirLine) {
    const std::string text =
        "[kavro]\r\nVersion=1.0\r\nPtsCount=3\r\n\r\n[Layers]\r\nEditable=0\r\n0=A;0;1;1;FF0000;;0;0.35\r\n\r\n"
        "[Points]\r\n1=P1;0;1.5;2,5;;PKT;;\r\nx=P2;0;1;1;;;;\r\n3=P3;0;a;1;;;;\r\n4=123456789012345678;0;;;;;;\r\n\r\n"
        "[Objects]\r\n0=1;0;;;;2;1;4\r\n1=2;0;;;;;;3;1;x;4\r\n2=6;0;\"T\";1;2;;2.5;1;0;0;2;7";
    const HandheldFile f = ReadHandheldFile(text);
    // "Editable=0" stands in the same section but must not be taken for a layer.
    ASSERT_EQ(f.Layers.size(), 1u);
    EXPECT_EQ(f.Layers[0].Colour, 255);
    EXPECT_EQ(f.PtsCount, 3);
    ASSERT_EQ(f.Points.size(), 2u);
    // The file has "2,5" here: a decimal comma is read like a point.
    EXPECT_DOUBLE_EQ(f.Points[0].Y, 2.5);
    EXPECT_GE(f.Points[0].H, NoValue) << "an empty H is no height";
    // The number has 18 characters and is cut to 15. The point's X and Y are empty, which is
    // accepted, whereas the letter in point 3 is an error.
    EXPECT_EQ(f.Points[1].Number, "123456789012345");
    EXPECT_EQ(f.Errors, (std::vector<std::string>{"wiersz 11: identyfikator punktu nie jest liczbą",
                                                  "wiersz 12: X nie jest liczbą",
                                                  "wiersz 17: identyfikator punktu nie jest liczbą"}));
    ASSERT_EQ(f.Records.size(), 2u);
    EXPECT_EQ(f.Records[0].Points, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(f.Records[1].Flags, 0x01) << "a double underline (2) comes back without underline";
    EXPECT_EQ(f.Records[1].Angle, 411);
}

class HandheldTest : public exportmap_test::ExportMapFixture {
protected:
    // The order of the names sets the layer indexes in the file: "Budynki/ściany:1" gets 1 and
    // "Działki" 2, and the expectations below depend on it.
    ExportRequest everyLayer() {
        ExportRequest r;
        r.Layers = {"Warstwa_zerowa", "Budynki/ściany:1", "Działki", "Ukryta"};
        r.Projection = "1992";
        return r;
    }
    // The file's bytes are code page 1250 and the literals here UTF-8, so the bytes are converted
    // before they are searched.
    static std::string utf8(const std::string& bytes) { return kavro::text::toUtf8(bytes, kavro::text::CodePage::Cp1250); }
};

TEST_F(HandheldTest, NoLayerTickedGivesTheBareFile) {
    fillMap();
    ExportRequest r;
    r.Projection = "none";
    const ExportResult out = HandheldFileBytes(table(), r);
    ASSERT_TRUE(out.Done) << out.Error;
    // Without points there is no PtsCount line, and nothing follows the last section header, not
    // even a line end.
    EXPECT_EQ(out.Bytes, "[kavro]\r\nVersion=1.0\r\nProjection=none\r\n\r\n[Layers]\r\nEditable=0\r\n\r\n[Points]\r\n\r\n[Objects]");
    // One name repeated 1025 times is enough, since the limit applies to the number of entries.
    // The message has to name the limit.
    r.Layers.assign(MaxLayers + 1, "Działki");
    const ExportResult many = HandheldFileBytes(table(), r);
    EXPECT_FALSE(many.Done);
    EXPECT_NE(many.Error.find("1024"), std::string::npos);
}

TEST_F(HandheldTest, TheFileOfAMapLineByLine) {
    fillMap();
    {
        // The text is changed through a cursor of its own, which the block closes before the
        // export reads the table.
        Table n = table().N.openAnother();
        n.last();
        n.edit();
        n.field("Kat").setFloat(-900);
        n.field("Font").setString("ArialnN");  // underlined
        n.post();
    }
    const ExportResult out = HandheldFileBytes(table(), everyLayer());
    ASSERT_TRUE(out.Done) << out.Error;
    const std::string text = utf8(out.Bytes);
    EXPECT_NE(text.find("PtsCount=" + std::to_string(out.Points) + "\r\n"), std::string::npos);
    // The searches start at a line end or at "=" to hit the beginning of a record. Where they
    // start at "=", the record's id is left open.
    EXPECT_NE(text.find("\r\n1=Budynki/ściany:1;0;1;"), std::string::npos);
    EXPECT_NE(text.find(";FF0000;;0;0.13\r\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\r\n2=Działki;2;1;"), std::string::npos);
    // Point 3 has no height; point 4 lies on layer 1 (index 0).
    EXPECT_NE(text.find("=3;1;1010.000;2010.000;;;;\r\n"), std::string::npos) << text;
    // Coordinates are written with three decimals and the height with two; point 3 above shows a
    // missing height as an empty field.
    EXPECT_NE(text.find("=1;1;1000.000;2000.000;101.25;"), std::string::npos);
    EXPECT_NE(text.find("=6;1;\"Łąka źródło druga\";1050.000;2000.000;;2.5;0;0;0;1;4.71238898"), std::string::npos)
        << text;
    // The closed object and the circle; the open one has vertices without
    // points, and arcs do not travel.
    EXPECT_EQ(out.Objects, 2);
    EXPECT_EQ(out.Replaced, 0);
    // iconv reads the file as CP1250 to the same text.
    if (!std::filesystem::exists("/usr/bin/iconv")) GTEST_SKIP() << "no iconv";
    // The expectations above have already run when the skip is reached. iconv's messages are
    // merged into its output, so a failed conversion shows up in the comparison.
    const std::string file = root_ + "/mapa.ptv";
    store_test::writeFile(file, out.Bytes);
    EXPECT_EQ(store_test::run("/usr/bin/iconv -f CP1250 -t UTF-8 " + store_test::shellQuote(file) + " 2>&1"), text);
}

TEST_F(HandheldTest, ExportedAndReadIntoANewTableGivesTheSameMap) {
    fillMap();
    const ExportResult out = HandheldFileBytes(table(), everyLayer());
    ASSERT_TRUE(out.Done) << out.Error;
    makeTableWithMap("T2");
    std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
    ASSERT_TRUE(t2);
    // These are the decimals with which the file carries coordinates and heights.
    t2->Options.XYDecimals = 3;
    t2->Options.HDecimals = 2;
    const HandheldFile file = ReadHandheldFile(out.Bytes);
    EXPECT_TRUE(file.Errors.empty());
    PointStoreSession session;
    session.Hooks = kavro::edits::MapPointHooks();
    // No targets are given, so the layers go by their names in the file.
    const ImportResult in = ImportHandheld(*t2, file, {}, session, "Arial");
    ASSERT_TRUE(in.Done) << in.Error;
    EXPECT_EQ(in.Skipped, 0) << (in.SkippedWhat.empty() ? "" : in.SkippedWhat[0]);
    EXPECT_EQ(in.LayersAdded, 3);  // the new map has "Warstwa_zerowa"
    EXPECT_EQ(in.Objects, 1);
    EXPECT_EQ(in.Circles, 1);
    EXPECT_EQ(in.Texts, 1);

    std::vector<std::string> names;
    {
        Table opis = t2->Opis.openAnother(OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) names.push_back(opis["Nazwa"].asString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Warstwa_zerowa", "Budynki/ściany:1", "Działki", "Ukryta"}));
    // Points by number with their coordinates and heights (none stays none).
    auto points = [](Ttabele& t) {
        std::map<std::string, std::tuple<double, double, double>> out;
        Table p = t.Points.openAnother(OpenMode::ReadOnly);
        // Points whose number begins with "@" are left out on both sides. Any height from NoValue
        // upwards means none, and std::min turns all such values into one, so that two points
        // without height compare equal.
        for (p.first(); p.hasCurrent() && !p.eof(); p.next())
            if (p["Numer"].asString()[0] != '@')
                out[p["Numer"].asString()] = {p["X"].asFloat(), p["Y"].asFloat(), std::min(p["H"].asFloat(), NoValue)};
        return out;
    };
    EXPECT_EQ(points(*t2), points(table()));
    // Objects: type and vertices by coordinates.
    auto objects = [](Ttabele& t) {
        // Ids may differ between the two tables, so objects are compared by type and coordinates.
        // A multiset also counts two identical objects twice.
        std::multiset<std::pair<std::string, std::vector<std::pair<double, double>>>> out;
        std::vector<std::tuple<std::int32_t, std::int32_t, char>> ids;
        {
            // The ids are collected and the cursor closed before LoadObject is called. Each call
            // refills the table's Vertices, so they are copied out before the next one.
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            for (o.first(); o.hasCurrent() && !o.eof(); o.next())
                ids.emplace_back(o["Id_o"].asInteger(), o["Id"].asInteger(), o["Typ"].asString()[0]);
        }
        for (auto [idO, id, typ] : ids) {
            if (typ != 'z' && typ != 'e') continue;  // what the file carries
            EXPECT_TRUE(t.LoadObject(idO, id, typ));
            std::vector<std::pair<double, double>> v;
            for (int k = 0; k < t.VertexCount; ++k) v.push_back({t.Vertices[k].X, t.Vertices[k].Y});
            out.insert({std::string(1, typ), v});
        }
        return out;
    };
    EXPECT_EQ(objects(*t2), objects(table()));
    Table n = t2->N.openAnother(OpenMode::ReadOnly);
    // The comma operator moves to the first record before hasCurrent is asked.
    ASSERT_TRUE((n.first(), n.hasCurrent()));
    EXPECT_EQ(n["Napis"].asString(), "Łąka źródło druga");
    EXPECT_DOUBLE_EQ(n["X"].asFloat(), 1050);
    EXPECT_DOUBLE_EQ(n["W"].asFloat(), 2.5);
    EXPECT_EQ(kavro::store::testing::MapConsistencyFaults(*t2), std::vector<std::string>{});
}

TEST_F(HandheldTest, SeparatorsInNamesAreReplacedAndUnknownReferencesSkipped) {
    fillMap();
    {
        Table p = table().Points.openAnother();
        // The index is set first because findKey searches by it, here for the point's id.
        p.setIndex("");
        ASSERT_TRUE(p.findKey({Value(p1)}));
        p.edit();
        p.field("Numer").setString("1;\"a\"");
        p.post();
    }
    const ExportResult out = HandheldFileBytes(table(), everyLayer());
    ASSERT_TRUE(out.Done);
    // Three characters are replaced, but Replaced counts fields, so it is 1.
    EXPECT_EQ(out.Replaced, 1);
    EXPECT_NE(utf8(out.Bytes).find("=1,'a';1;1000.000"), std::string::npos);

    const std::string text = "[Layers]\r\n0=A;0;1;1;;;0;0.35\r\n\r\n[Points]\r\n1=P1;0;1;1;;;;\r\n2=P2;0;2;2;;;;\r\n\r\n"
                             "[Objects]\r\n0=1;0;;;;2;1;2\r\n1=1;5;;;;2;1;2\r\n2=1;0;;;;2;1;9\r\n3=1;0;;;;1;1";
    makeTableWithMap("T2");
    std::shared_ptr<Ttabele> t2 = list().AcquireTable("T2");
    PointStoreSession session;
    const ImportResult in = ImportHandheld(*t2, ReadHandheldFile(text), {}, session, "Arial");
    ASSERT_TRUE(in.Done) << in.Error;
    EXPECT_EQ(in.Objects, 1);
    EXPECT_EQ(in.Skipped, 3);
    EXPECT_EQ(in.SkippedWhat, (std::vector<std::string>{"wiersz 10: warstwa o indeksie 5 nie jest opisana w pliku",
                                                         "wiersz 11: punkt o identyfikatorze 9 nie jest opisany w pliku",
                                                         "wiersz 12: obiekt o 1 wierzchołkach"}));
}

}  // namespace
}  // namespace handheld_test
