// The table object: map scale, extents, the raster list and the code
// lookups it forwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "store_fixture.h"

namespace store_test {
namespace {

// Gives every test a point table T1 with its map and three visible layers. All three layers start
// with the same Typ_lini, so any difference after a scale change comes from Typ_w and the scale
// alone.
class TableObjectTest : public StoreFixture {
protected:
    // A map with an ordinary layer 1, a parcel layer 2 and a building layer 3.
    void SetUp() override {
        // The base set-up has to run first: it creates the project folder that makeTableWithMap
        // writes into.
        StoreFixture::SetUp();
        makeTableWithMap();
        const std::pair<int, const char*> layers[] = {{1, ""}, {2, "d"}, {3, "b"}};
        for (auto [nr, kind] : layers)
            insert(mapFile("opis"), {{"Nr", Value(nr)}, {"Nazwa", Value("Warstwa " + std::to_string(nr))},
                                     {"Widoczna", Value(true)}, {"Typ_w", Value(kind)}, {"Typ_lini", Value(257)},
                                     {"Kolej", Value(nr)}});
    }

    // Takes T1 from the list anew on each call, so a test can add rows to the files between two
    // measurements.
    MapExtent extent() {
        ScopedTable t(list(), "T1");
        return t->GetMapExtent();
    }
};

// Going from 500 to 1000 doubles the distance of text boxes and symbol points from their anchor,
// while the anchor itself stays put.
TEST_F(TableObjectTest, ScaleChangeRescalesTextsAndUprightSymbols) {
    // A text anchored at (100, 200) with a box 1 m around it, and an upright
    // symbol whose anchor P0 is at (10, 10) followed by P1, P2 and P3.
    insert(mapFile("n"), {{"Warstwa", Value(1)}, {"X", Value(100.0)}, {"Y", Value(200.0)}, {"W", Value(2.0)},
                          {"Max_x", Value(101.0)}, {"Min_x", Value(99.0)}, {"Max_y", Value(201.5)},
                          {"Min_y", Value(199.0)}});
    // The object row refers to its symbol by the row id of P0. P1 to P3 belong to it only by
    // following P0 in the table, so these four inserts must stay together and in this order.
    const std::int64_t p0 = insert(mapFile("l"), {{"x", Value(10.0)}, {"y", Value(10.0)}});
    insert(mapFile("l"), {{"x", Value(11.0)}, {"y", Value(10.0)}});
    insert(mapFile("l"), {{"x", Value(11.0)}, {"y", Value(12.0)}});
    insert(mapFile("l"), {{"x", Value(9.0)}, {"y", Value(13.0)}});
    // Stored without bounds, so the box checked further down can only come from the scale change.
    insert(mapFile("o"), {{"Typ", Value("S")}, {"Warstwa", Value(1)}, {"Id", Value(p0)}});

    std::shared_ptr<Ttabele> t = list().AcquireTable("T1");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->MapScale, 500);
    t->SetMapScale(1000);
    EXPECT_EQ(t->MapScale, 1000);

    t->N.setIndex("");
    t->N.first();
    // Each side moves by its own distance from the anchor: 100 + 2 * 1 = 102 and 100 - 2 * 1 = 98
    // in x, 200 + 2 * 1.5 = 203 and 200 - 2 * 1 = 198 in y. X, Y and W are not scaled.
    EXPECT_DOUBLE_EQ(t->TextFields.Max_x->asFloat(), 102.0);
    EXPECT_DOUBLE_EQ(t->TextFields.Min_x->asFloat(), 98.0);
    EXPECT_DOUBLE_EQ(t->TextFields.Max_y->asFloat(), 203.0);
    EXPECT_DOUBLE_EQ(t->TextFields.Min_y->asFloat(), 198.0);
    EXPECT_DOUBLE_EQ(t->TextFields.X->asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(t->TextFields.W->asFloat(), 2.0);

    std::vector<std::pair<double, double>> vertices;
    t->L.setIndex("");
    // hasCurrent keeps the body from running on an empty table; the eof test after next ends the
    // walk behind the last row.
    for (t->L.first(); t->L.hasCurrent();) {
        vertices.emplace_back(t->VertexFields.X->asFloat(), t->VertexFields.Y->asFloat());
        t->L.next();
        if (t->L.eof()) break;
    }
    // P1 lies (1, 0) from P0 and moves to (12, 10); P2 lies (1, 2) away and moves to (12, 14). P3
    // is left alone: doubling would have put it at (8, 16).
    EXPECT_EQ(vertices, (std::vector<std::pair<double, double>>{{10, 10}, {12, 10}, {12, 14}, {9, 13}}));
    t->O.setIndex("");
    t->O.first();
    // The new box spans all four points: the lower x comes from the unmoved P3, the upper y from
    // the moved P2.
    EXPECT_EQ(t->ObjectFields.Min_x->asFloat(), 9.0);
    EXPECT_EQ(t->ObjectFields.Max_x->asFloat(), 12.0);
    EXPECT_EQ(t->ObjectFields.Min_y->asFloat(), 10.0);
    EXPECT_EQ(t->ObjectFields.Max_y->asFloat(), 14.0);

    // Reads the layer rows again on each call, so it shows what the latest scale change stored.
    const auto lineTypes = [&] {
        std::vector<std::int64_t> out;
        t->Opis.setIndex("");
        for (t->Opis.first(); t->Opis.hasCurrent();) {
            out.push_back(t->LayerFields.Typ_lini->asInteger());
            t->Opis.next();
            if (t->Opis.eof()) break;
        }
        return out;
    };
    // The ordinary layer keeps 257 at every scale. The parcel and building layers get a value
    // chosen by the new scale, not by the previous one: the parcel layer is back at 258 for 2500
    // after having 2 at 5000.
    EXPECT_EQ(lineTypes(), (std::vector<std::int64_t>{257, 258, 769}));
    t->SetMapScale(5000);
    EXPECT_EQ(lineTypes(), (std::vector<std::int64_t>{257, 2, 513}));
    t->SetMapScale(2500);
    EXPECT_EQ(lineTypes(), (std::vector<std::int64_t>{257, 258, 1025}));
    list().ReleaseTable(t.get());

    if (havePython()) {
        // The scale is kept per table, under the table's name. Checking after the release shows
        // only that it has been stored by then, not at which moment.
        EXPECT_EQ(configParser(project() + "/projekt.INI", "Dane mapy", "T1"), "2500");
    }
    t = list().AcquireTable("T1");
    EXPECT_EQ(t->MapScale, 2500) << "the scale is read back when the table opens";
    list().ReleaseTable(t.get());
}

// With an old scale of 0 there is no ratio to stretch boxes by, so texts keep their size. Line
// types need only the new scale and still change.
TEST_F(TableObjectTest, FromScaleZeroOnlyLineTypesChange) {
    // Has to be in place before the table is taken from the list, because the scale is read on
    // opening.
    writeFile(project() + "/projekt.INI", "[Dane mapy]\nT1=0\n");
    insert(mapFile("n"), {{"Warstwa", Value(1)}, {"X", Value(100.0)}, {"Max_x", Value(101.0)}});
    ScopedTable t(list(), "T1");
    EXPECT_EQ(t->MapScale, 0);
    t->SetMapScale(1000);
    t->N.first();
    EXPECT_EQ(t->TextFields.Max_x->asFloat(), 101.0);
    t->Opis.setIndex("");
    ASSERT_TRUE(t->Opis.findKey({Value(3)}));
    // The same value that the building layer gets when going from 500 to 1000.
    EXPECT_EQ(t->LayerFields.Typ_lini->asInteger(), 769);

    t->SetMapScale(1000);  // the same scale: nothing happens
    EXPECT_EQ(t->MapScale, 1000);
}

// A table that has only its point file ignores a scale change: the scale stays 500 and no entry
// for T2 is stored.
TEST_F(TableObjectTest, TableWithoutMapKeepsItsScale) {
    ASSERT_TRUE(CreatePointTable(project(), "T2"));
    ScopedTable t(list(), "T2");
    EXPECT_FALSE(t->HasMapTables());
    t->SetMapScale(2000);
    EXPECT_EQ(t->MapScale, 500);
    // The project file may be absent altogether, which passes too; the existence test comes first
    // so that only a present file is searched.
    EXPECT_FALSE(std::filesystem::exists(project() + "/projekt.INI") &&
                 readFile(project() + "/projekt.INI").find("T2") != std::string::npos);
    const MapExtent e = t->GetMapExtent();
    EXPECT_EQ(e.MinX, -100);
    EXPECT_EQ(e.MaxY, 100);
}

// Grows the map step by step and measures after each step. Without content the extent is the
// square from -100 to 100.
TEST_F(TableObjectTest, ExtentOfTheVisibleContent) {
    MapExtent e = extent();
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({-100, 100, -100, 100}));

    // A single point has no size, so the box is widened by 100 on each side: 5000 becomes 4900 to
    // 5100 and 7000 becomes 6900 to 7100.
    addPoints(pointFile(), {{"1", 5000, 7000, -1, 0, 1}});
    e = extent();
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({4900, 5100, 6900, 7100}));

    // Not counted: an unbounded object, a point without Y, an excluded text,
    // a point on an invisible layer, a point on no layer.
    insert(mapFile("o"), {{"Typ", Value("z")}, {"Warstwa", Value(1)}, {"Min_x", Value(0.0)}, {"Max_x", Value(1.0)},
                          {"Min_y", Value(0.0)}, {"Max_y", Value(1e20)}});
    addPoints(pointFile(), {{"2", 1, kavro::store::NoValue, -1, 0, 1}, {"3", -9000, 0, -1, 0, 0}});
    insert(mapFile("n"), {{"Warstwa", Value(1)}, {"wyb", Value(true)}, {"Min_x", Value(0.0)}, {"Max_x", Value(1.0)},
                          {"Min_y", Value(0.0)}, {"Max_y", Value(1.0)}});
    insert(mapFile("opis"), {{"Nr", Value(4)}, {"Nazwa", Value("Ukryta")}, {"Widoczna", Value(false)}});
    addPoints(pointFile(), {{"4", -500, -500, -1, 0, 4}});
    // Each of the five rows just added lies outside the previous box, so counting even one of them
    // would move a side.
    e = extent();
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({4900, 5100, 6900, 7100}));

    // Counted: an object on layer 3, parcel segments (layer 2 is a parcel
    // layer), a text box.
    insert(mapFile("o"), {{"Typ", Value("o")}, {"Warstwa", Value(3)}, {"Min_x", Value(4000.0)},
                          {"Max_x", Value(4500.0)}, {"Min_y", Value(7000.0)}, {"Max_y", Value(7600.0)}});
    insert(mapFile("cz"), {{"x1", Value(5000.0)}, {"y1", Value(6500.0)}, {"x2", Value(5200.0)}, {"y2", Value(6800.0)}});
    insert(mapFile("n"), {{"Warstwa", Value(1)}, {"Min_x", Value(5100.0)}, {"Max_x", Value(5300.0)},
                          {"Min_y", Value(7000.0)}, {"Max_y", Value(7001.0)}});
    e = extent();
    // The sides come from different tables: 4000 and 7600 from the object, 5300 from the text,
    // 6500 from the parcel segment. A box that already has a size gets no margin.
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({4000, 5300, 6500, 7600}));

    ScopedTable t(list(), "T1");
    // Only the segment lies on layer 2, so its own end points are the whole result; the point,
    // object and text on other layers stay out.
    const MapExtent parcels = t->GetLayersExtent({"WARSTWA 2"});
    EXPECT_EQ(std::vector<double>({parcels.MinX, parcels.MaxX, parcels.MinY, parcels.MaxY}),
              std::vector<double>({5000, 5200, 6500, 6800}));
    const MapExtent none = t->GetLayersExtent({"Warstwa 2"});
    EXPECT_EQ(none.MinX, -100) << "names are given in upper case";
    // Whatever order the extent scans use, the tables must end up on these indexes, or a later
    // walk would meet the rows in another order.
    EXPECT_EQ(t->Points.indexName(), "moj");
    EXPECT_EQ(t->O.indexName(), "");
}

TEST_F(TableObjectTest, RastersCountWhenPlacedAndOnAVisibleLayer) {
    std::filesystem::create_directories(root_ + "/r");
    writeFile(root_ + "/r/a.tif", "raster");
    ScopedTable t(list(), "T1");
    // Adds a raster with its corner at (1000, 2000). The chain belongs to the open table, so the
    // whole test works on one ScopedTable.
    auto place = [&](int layer, const char* file) {
        TLRaster* r = AddRasterToChain(t->RasterChain, file, 4, root_ + "/r/", layer);
        r->Georeferenced = true;
        r->CornerX = 1000;
        r->CornerY = 2000;
        r->ExtentX = 300;
        r->ExtentY = 400;
        return r;
    };
    // Neither this raster nor the next may count: one has a file but no layer, the other has no
    // file. The extent therefore stays that of an empty map.
    place(9, "a.tif");  // a layer that opis lacks
    place(0, "missing.tif");
    MapExtent e = t->GetMapExtent();
    EXPECT_EQ(e.MinX, -100);
    place(3, "a.tif");
    e = t->GetMapExtent();
    // The raster reaches from its corner towards smaller x and larger y: 1000 - 300 = 700 and 2000
    // + 400 = 2400.
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({700, 1000, 2000, 2400}));

    // A turned raster counts with its whole parallelogram, not its unturned box.
    t->RasterChain.clear();
    TLRaster* turned = place(3, "a.tif");
    turned->GeneralPlacement = true;
    turned->HeightEdgeX = 300, turned->HeightEdgeY = 100;  // southward, eastward
    turned->WidthEdgeX = -50, turned->WidthEdgeY = 400;
    // The edges are subtracted from x and added to y, giving the corners (1000, 2000), (700,
    // 2100), (1050, 2400) and (750, 2500). The box takes the extremes of all four.
    e = t->GetMapExtent();
    EXPECT_EQ(std::vector<double>({e.MinX, e.MaxX, e.MinY, e.MaxY}), std::vector<double>({700, 1050, 2000, 2500}));
}

// Entries are read from number 1 up to the first empty name, so d.tif behind the empty entry 3 is
// not loaded.
TEST_F(TableObjectTest, RasterListInMapaIni) {
    writeFile(mapDir() + "/MAPA.INI",
              "[Widok]\nskala=500\n[Raster]\n1=a.rcf\n1w=2\n1p=/data/r/\n1v=0\n1folder=Podkłady\n1typ=1\n"
              "2=b.tif\n3=\n4=d.tif\n");
    const std::string before = readFile(mapDir() + "/MAPA.INI");
    {
        ScopedTable t(list(), "T1");
        ASSERT_EQ(t->RasterChain.size(), 2u);
        const TLRaster& a = *t->RasterChain[0];
        EXPECT_EQ(a.FileName, "a.rcf");
        EXPECT_EQ(a.FullFileName, "/data/r/a.rcf");
        EXPECT_EQ(a.Layer, 2);
        EXPECT_FALSE(a.Visible);
        EXPECT_EQ(a.LegendFolder, "Podkłady");
        EXPECT_EQ(GetRasterKind(a), 1);
        const TLRaster& b = *t->RasterChain[1];
        // Entry 2 has nothing but a name, so folder, visibility and layer show the defaults.
        EXPECT_EQ(b.FolderPath, ProgramDir + "/raster/");
        EXPECT_TRUE(b.Visible);
        EXPECT_EQ(b.Layer, 0);
    }
    EXPECT_EQ(readFile(mapDir() + "/MAPA.INI"), before) << "an unchanged list is not written back";

    {
        // The changed list is written when the table is let go at the end of this block, so the
        // file may be read only after it.
        ScopedTable t(list(), "T1");
        t->RasterChain.erase(t->RasterChain.begin());
        AddRasterToChain(t->RasterChain, "c.tif", 5, "/data/r/", 3);
    }
    if (!havePython()) return;
    const std::string ini = mapDir() + "/MAPA.INI";
    EXPECT_EQ(configParser(ini, "Widok", "skala"), "500");
    // Entries are numbered afresh from 1: with a.rcf removed, b.tif moves up from 2 to 1 and c.tif
    // follows.
    EXPECT_EQ(configParser(ini, "Raster", "1"), "b.tif");
    EXPECT_EQ(configParser(ini, "Raster", "1v"), "-1");
    EXPECT_EQ(configParser(ini, "Raster", "2"), "c.tif");
    EXPECT_EQ(configParser(ini, "Raster", "2w"), "3");
    EXPECT_EQ(configParser(ini, "Raster", "2p"), "/data/r/");
    EXPECT_EQ(configParser(ini, "Raster", "2typ"), "5");
    // An empty name is written behind the last raster, which is where the next reading stops.
    EXPECT_EQ(configParser(ini, "Raster", "3"), "");
    EXPECT_EQ(configParser(ini, "Raster", "3w"), "-1");
    EXPECT_EQ(configParser(ini, "Raster", "4"), "<missing>") << "the old entries are gone";
}

// An accepted edit replaces the raster chain with the lines the dialog hands back, then looks up
// each raster's kind and saves the list.
TEST_F(TableObjectTest, EditedRasterListIsReopenedAndSaved) {
    ScopedTable t(list(), "T1");
    EXPECT_FALSE(t->EditRasterList()) << "without the dialog nothing can be edited";
    AddRasterToChain(t->RasterChain, "a.tif", 4, "/r/", 1);
    AddRasterToChain(t->RasterChain, "b.tif", 4, "/r/", 2);
    // Answers 3 only for a raster whose Kind is 0 when probed, so the 3 expected below cannot be a
    // leftover. TearDown puts the earlier hooks back.
    kavro::store::Hooks().ProbeRaster = [](TLRaster& r) {
        if (r.Kind == 0) r.Kind = 3;
        return true;
    };
    // Stands in for the dialog: a, b is swapped to b, a and the last line dropped, which leaves b
    // alone. Returning true accepts the edit.
    kavro::store::Hooks().ShowRasterList = [](std::vector<RasterListLine>& lines, Ttabele&) {
        EXPECT_EQ(lines.size(), 2u);
        std::swap(lines[0], lines[1]);
        lines.pop_back();
        return true;
    };
    ASSERT_TRUE(t->EditRasterList());
    ASSERT_EQ(t->RasterChain.size(), 1u);
    EXPECT_EQ(t->RasterChain[0]->FileName, "b.tif");
    EXPECT_EQ(t->RasterChain[0]->Layer, 2);
    EXPECT_EQ(t->RasterChain[0]->Kind, 3) << "the kind is found again";
    // The table is still open here, so the edit itself saves the list and does not leave it to the
    // closing.
    EXPECT_NE(readFile(mapDir() + "/MAPA.INI").find("b.tif"), std::string::npos);
}

// GetCodeText follows the CharacterCodes option, GetCharCodeText does not. FindCodeId accepts
// either form in any letter case, and gives -1 for empty text.
TEST_F(TableObjectTest, CodeLookupsAndNewPointMemory) {
    ScopedTable t(list(), "T1");
    EXPECT_EQ(t->GetCodeText(60), "DRZ");
    EXPECT_EQ(t->GetCharCodeText(60), "DRZ");
    EXPECT_EQ(t->FindCodeId("drz"), 60);
    EXPECT_EQ(t->FindCodeId("701"), 60);
    EXPECT_EQ(t->FindCodeId(""), -1);
    t->Options.CharacterCodes = false;
    EXPECT_EQ(t->GetCodeText(60), "701");
    EXPECT_EQ(t->GetCharCodeText(60), "DRZ");

    EXPECT_EQ(t->NewPointMemory.LastCodeText, "BAS");
    EXPECT_EQ(t->NewPointMemory.LastHeight, kavro::store::NoValue);
    // Font and size come from the options record that the fixture fills in.
    EXPECT_EQ(t->NewPointMemory.Label.FontName, "Arial");
    EXPECT_EQ(t->NewPointMemory.Label.Size, 2.5);
    EXPECT_EQ(t->NewPointMemory.Label.PositionMode, 4);
    EXPECT_EQ(t->VertexCount, 0);
    // The first vertex slot can be read even while VertexCount is 0; a PointId of -1 marks it as
    // tied to no point.
    EXPECT_EQ(t->Vertices[0].PointId, -1);
}

}  // namespace
}  // namespace store_test
