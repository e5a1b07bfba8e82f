// WFS parcel files: rings, areas and geographic positions against GDAL,
// shapely and PROJ (data/wfs/reference.txt, made by wfs_reference.py), the
// parcels stored in a district's map, and the files that are refused.
#include "exchange/gml/wfsimport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cadastre/geomanager.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace wfs_test {
namespace {

using namespace kavro::exchange::gml;
namespace fs = std::filesystem;

std::string dataDir() { return std::string(KAVRO_SOURCE_DIR) + "/exchange/gml/tests/data/wfs/"; }

// A file that cannot be opened reads as empty text, which then shows in the counts the tests check
// first.
std::string bytesOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The outside tools' results, keyed by data file. In Rings and Areas the same position under a
// file stands for the same polygon, in the order the reader returns its parcels.
struct Reference {
    std::map<std::string, std::vector<std::vector<WfsVertex>>> Rings;  // by file
    struct Area {
        // Exterior is the area inside the outer ring alone, WithHoles the same less the holes. The
        // import stores outer rings only, so the stored areas are held against Exterior.
        double Exterior = 0, WithHoles = 0;
        int Holes = 0;
    };
    std::map<std::string, std::vector<Area>> Areas;
    std::vector<std::pair<WfsVertex, WfsVertex>> Cs2cs;  // (latitude, longitude) -> (X, Y) of 1992
};

const Reference& reference() {
    // Parsed at the first call and kept for the rest of the run, so the references the tests take
    // into it stay valid.
    static const Reference r = [] {
        Reference out;
        std::istringstream in(bytesOf(dataDir() + "reference.txt"));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            std::string kind, file;
            // The first word of a line tells its kind: ring, area or cs2cs. Lines that begin with
            // anything else are passed over.
            l >> kind;
            if (kind == "ring") {
                int i = 0;
                // The index is read only to step past it. Rings are added in the order of the
                // lines, so the file has to list them in document order.
                l >> file >> i;
                std::vector<WfsVertex> ring;
                // Reads pairs until one cannot be completed; a single number left at the end is
                // dropped.
                for (WfsVertex v; l >> v.X >> v.Y;) ring.push_back(v);
                out.Rings[file].push_back(ring);
            } else if (kind == "area") {
                int i = 0;
                Reference::Area a;
                l >> file >> i >> a.Exterior >> a.WithHoles >> a.Holes;
                out.Areas[file].push_back(a);
            } else if (kind == "cs2cs") {
                WfsVertex g, p;
                l >> g.X >> g.Y >> p.X >> p.Y;
                out.Cs2cs.emplace_back(g, p);
            }
        }
        return out;
    }();
    return r;
}

TEST(WfsReader, RingsEqualWhatGdalReadsInEveryAxisForm) {
    // Fixes the number of files, so that a missing or cut reference cannot make the loop below
    // pass by having nothing to do.
    ASSERT_EQ(reference().Rings.size(), 4u);
    for (const auto& [file, rings] : reference().Rings) {
        const WfsDocument doc = ParseWfs(bytesOf(dataDir() + file));
        ASSERT_TRUE(doc.Error.empty()) << file << ": " << doc.Error;
        ASSERT_EQ(doc.Parcels.size(), rings.size()) << file;
        std::size_t holes = 0;
        // The reference counts holes for each polygon, the reader for the whole document, so they
        // are summed before comparing.
        for (const auto& a : reference().Areas.at(file)) holes += static_cast<std::size_t>(a.Holes);
        EXPECT_EQ(doc.Holes, holes) << file;
        for (std::size_t i = 0; i < rings.size(); ++i) {
            ASSERT_EQ(doc.Parcels[i].Ring.size(), rings[i].size()) << file << " " << i;
            for (std::size_t k = 0; k < rings[i].size(); ++k) {
                EXPECT_NEAR(doc.Parcels[i].Ring[k].X, rings[i][k].X, 1e-6) << file << " " << i << " " << k;
                EXPECT_NEAR(doc.Parcels[i].Ring[k].Y, rings[i][k].Y, 1e-6) << file << " " << i << " " << k;
            }
            EXPECT_EQ(doc.Parcels[i].Geographic, file == "wgs84.xml") << file;
        }
    }
}

TEST(WfsReader, FeatureValues) {
    const WfsDocument g2 = ParseWfs(bytesOf(dataDir() + "gml2_epsg.xml"));
    ASSERT_EQ(g2.Parcels.size(), 3u);
    EXPECT_EQ(g2.Parcels[0].Number, "125");  // wfs:ID after fid
    EXPECT_EQ(g2.Parcels[0].Sheet, "3");
    EXPECT_EQ(g2.Parcels[0].Identifier, "141201_1.0001.AR_3.125");
    // Compared exactly: 1234.5 has an exact binary value, and so has the 100 below.
    EXPECT_EQ(g2.Parcels[0].Area, 1234.5);
    // Both polygons of one multi-polygon feature are parcels of its number.
    for (int i : {1, 2}) {
        EXPECT_EQ(g2.Parcels[i].Number, "77");
        EXPECT_EQ(g2.Parcels[i].Sheet, "");
        EXPECT_EQ(g2.Parcels[i].Area, 100);
    }
    const WfsDocument g3 = ParseWfs(bytesOf(dataDir() + "gml3.xml"));
    ASSERT_EQ(g3.Parcels.size(), 2u);
    EXPECT_EQ(g3.Parcels[0].Number, "5/2");
    EXPECT_EQ(g3.Parcels[1].Number, "6");
    EXPECT_FALSE(g3.Parcels[1].Area);

    struct Case {
        const char* id;
        const char* number;
        const char* sheet;
    };
    // The number is what follows the last dot, or the whole text when there is none. The sheet
    // follows "AR_" and is cut to five characters, so 123456 gives 12345; without "AR_" it is
    // empty.
    for (const Case c : {Case{"141201_1.0001.AR_3.125", "125", "3"}, Case{"77", "77", ""},
                         Case{"146501_1.0007.5/2", "5/2", ""}, Case{"x.AR_123456.9", "9", "12345"}}) {
        std::string n, s;
        SplitParcelIdentifier(c.id, n, s);
        EXPECT_EQ(n, c.number) << c.id;
        EXPECT_EQ(s, c.sheet) << c.id;
    }
}

TEST(WfsReader, AxisOrderOfTheSrsNameForms) {
    struct Case {
        const char* srs;
        int epsg;  // 0 none
        bool eastingFirst, geographic;
    };
    // The short "EPSG:n" and the "epsg.xml#n" forms mean easting first; the URN and "def/crs"
    // forms follow the order of the system itself. That is why 3857 is easting first even as a
    // URN, and why 4326 changes with the form. CRS84 is geographic with longitude first and has no
    // EPSG number, and a code that is not a number gives none.
    for (const Case c : {Case{"", 0, false, false}, Case{"EPSG:2177", 2177, true, false},
                         Case{"urn:ogc:def:crs:EPSG::2177", 2177, false, false},
                         Case{"urn:ogc:def:crs:EPSG:6.9:2180", 2180, false, false},
                         Case{"http://www.opengis.net/def/crs/EPSG/0/2180", 2180, false, false},
                         Case{"http://www.opengis.net/gml/srs/epsg.xml#2180", 2180, true, false},
                         Case{"urn:ogc:def:crs:EPSG::3857", 3857, true, false},
                         Case{"EPSG:4326", 4326, true, true}, Case{"urn:ogc:def:crs:EPSG::4326", 4326, false, true},
                         Case{"urn:ogc:def:crs:OGC:1.3:CRS84", 0, true, true}, Case{"EPSG:x", 0, false, false}}) {
        const SrsAxes a = AxesOfSrsName(c.srs);
        // A missing code is compared as 0, the value the cases use for none.
        EXPECT_EQ(a.Epsg.value_or(0), c.epsg) << c.srs;
        EXPECT_EQ(a.EastingFirst, c.eastingFirst) << c.srs;
        EXPECT_EQ(a.Geographic, c.geographic) << c.srs;
    }
}

// A document with one parcel of the given number of vertices. Neighbouring vertices always differ,
// as i grows by one: three vertices give "0,0 1,1 2,2 ". The closing vertex is not added, so the
// count is exactly the one asked for.
std::string ringOf(int vertices) {
    std::string text;
    for (int i = 0; i < vertices; ++i) text += std::to_string(i) + "," + std::to_string(i % 7) + " ";
    return "<wfs:FeatureCollection xmlns:gml=\"g\" xmlns:wfs=\"w\"><wfs:GO fid=\"DZ.9\"><gml:Polygon><gml:outerBoundaryIs>"
           "<gml:LinearRing><gml:coordinates>" + text + "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs>"
           "</gml:Polygon></wfs:GO></wfs:FeatureCollection>";
}

TEST(WfsReader, FaultyRingsAreRefusedWithTheirReason) {
    // The bound itself is still accepted; one vertex more turns the parcel into a refusal, with no
    // shortened ring kept.
    const WfsDocument longest = ParseWfs(ringOf(static_cast<int>(kMaxRingVertices)));
    ASSERT_EQ(longest.Parcels.size(), 1u);
    EXPECT_EQ(longest.Parcels[0].Ring.size(), kMaxRingVertices);
    EXPECT_TRUE(longest.Refused.empty());
    const WfsDocument tooLong = ParseWfs(ringOf(static_cast<int>(kMaxRingVertices) + 1));
    EXPECT_TRUE(tooLong.Parcels.empty());
    ASSERT_EQ(tooLong.Refused.size(), 1u);
    // The message names the parcel by its number, which here comes from the fid "DZ.9".
    EXPECT_NE(tooLong.Refused[0].find("Działka 9"), std::string::npos);
    EXPECT_NE(tooLong.Refused[0].find("5115"), std::string::npos);

    struct Case {
        const char* ring;
        const char* why;
    };
    // One fault to a ring: a pair without its second number, a word in place of a number, a nan,
    // three numbers in a list of pairs, a dimension of 1, and no coordinates at all. Only a
    // fragment of each message is compared.
    for (const Case c : {Case{"<gml:coordinates>1,2 3</gml:coordinates>", "niepełna para"},
                         Case{"<gml:coordinates>1,2 3,x</gml:coordinates>", "niepoprawne"},
                         Case{"<gml:coordinates>1,2 nan,4</gml:coordinates>", "niepoprawne"},
                         Case{"<gml:posList>1 2 3</gml:posList>", "niepełna krotka"},
                         Case{"<gml:posList srsDimension=\"1\">1 2</gml:posList>", "wymiar"}, Case{"", "brak"}}) {
        const std::string doc = std::string("<c xmlns:gml=\"g\" xmlns:wfs=\"w\"><wfs:PZ><gml:exterior><gml:LinearRing>") +
                                c.ring + "</gml:LinearRing></gml:exterior></wfs:PZ></c>";
        const WfsDocument d = ParseWfs(doc);
        EXPECT_TRUE(d.Parcels.empty()) << c.ring;
        ASSERT_EQ(d.Refused.size(), 1u) << c.ring;
        EXPECT_NE(d.Refused[0].find(c.why), std::string::npos) << d.Refused[0];
    }
    // Tags that do not match spoil the whole document, so this is told in Error and not as a
    // refused parcel.
    EXPECT_FALSE(ParseWfs("<a><b></a>").Error.empty());
}

// Gives each test its own project, program and input folders, a table list over the project, and a
// scripted user interface that answers prompts and records messages.
class WfsImportTest : public ::testing::Test {
protected:
    WfsImportTest() {
        static int n = 0;
        // The process id and the counter keep apart tests that run at the same time or one after
        // another; what an earlier run left under the same name is removed first.
        dir_ = fs::path(::testing::TempDir()) / ("wfs-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "projekt");
        fs::create_directories(dir_ / "program/bin");
        fs::create_directories(dir_ / "in");
        fs::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/xml.sz", dir_ / "program/bin/xml.sz");
        env.ProjectDir = (dir_ / "projekt").string();
        env.BinDir = (dir_ / "program/bin").string();
        // A fixed time, so nothing in the results depends on the clock.
        env.Now = {2006, 5, 3, 9, 7, 5};
        // The 1992 system, the one in which the reference gives its projected positions.
        env.Target = TargetSystemOf(4, 0, 0);
        tables = std::make_unique<Tlisttabele>(env.ProjectDir);
        env.Tables = tables.get();
    }
    ~WfsImportTest() override {
        // The tables are let go before the folder that holds their files is deleted.
        tables.reset();
        fs::remove_all(dir_);
    }
    // Copies a data file under a name of the test's choosing, because the import takes the
    // district from the file name. The copy throws if the name is already there, so a test can use
    // each name only once.
    std::string in(const std::string& name, const std::string& fixture) {
        const fs::path p = dir_ / "in" / name;
        fs::copy_file(dataDir() + fixture, p);
        return p.string();
    }
    struct Stored {
        std::string Sheet, Number, Ident;
        double RegisteredArea = 0, Area = 0;
        std::vector<WfsVertex> Ring;
        std::vector<std::string> PointNumbers;
    };
    // The parcels of layer 2 in data-set order.
    std::vector<Stored> parcels(const std::string& table) {
        std::vector<Stored> out;
        ScopedTable t(*tables, table);
        EXPECT_TRUE(t);
        // EXPECT does not stop the method, so it returns here before the table is used.
        if (!t) return out;
        kavro::db::Table set = kavro::db::Table::open(env.ProjectDir + "/" + table + ".map/2.db");
        kavro::db::Table o = t->O.openAnother(kavro::db::OpenMode::ReadOnly);
        kavro::db::Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
        for (set.first(); !set.eof(); set.next()) {
            Stored s;
            s.Sheet = set.field("AM").asString();
            s.Number = set.field("Numer_dzialki").asString();
            // The column is there only once parcels with identifiers were imported; without it
            // Ident stays empty.
            if (set.hasField("ident")) s.Ident = set.field("ident").asString();
            // No registered area is returned as -1, to tell it from an area of zero.
            s.RegisteredArea = set.field("Pow_ew").isNull() ? -1 : set.field("Pow_ew").asFloat();
            const std::int32_t idO = static_cast<std::int32_t>(set.field("id_o").asInteger());
            EXPECT_TRUE(o.findRowId(idO));
            EXPECT_EQ(o.field("Typ").asString(), "z");
            EXPECT_EQ(o.field("Warstwa").asInteger(), 2);
            EXPECT_TRUE(t->LoadObject(idO, static_cast<std::int32_t>(o.field("Id").asInteger()), 'z'));
            // A view of the table's own vertex buffer, which the next LoadObject fills again.
            // Everything needed is therefore copied into the result within this round.
            const std::span<const VertexEntry> v(t->Vertices.data(), static_cast<std::size_t>(t->VertexCount));
            s.Area = Ttabele::PolygonArea(v, 6);
            for (const VertexEntry& e : v) {
                s.Ring.push_back({e.X, e.Y});
                EXPECT_TRUE(p.findRowId(e.PointId));
                s.PointNumbers.push_back(p.field("Numer").asString());
            }
            out.push_back(std::move(s));
        }
        return out;
    }

    fs::path dir_;
    WfsImportEnv env;
    std::unique_ptr<Tlisttabele> tables;
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and the scripted interface is no longer
    // installed when ui goes.
    kavro::ui::ScopedInstall installed{&ui};
};

TEST_F(WfsImportTest, ParcelsStoredWithTheirRowsAreasAsShapelyAndHolesReported) {
    // The answer has to be queued before the import, which asks for the district's name while it
    // runs.
    ui.queueText(std::string("Wola"));
    const WfsImportResult r = ImportWfsFile(env, in("141201_1.0001.AR_3.xml", "gml2_epsg.xml"));
    ASSERT_TRUE(r.Done);
    // The dots of the file name become dashes in the table name, while NR_OBR in geo.ini keeps
    // them. The sheet 3 in AM agrees with the "AR_3" at the end.
    EXPECT_EQ(r.Table, "141201_1-0001-AR_3");
    EXPECT_EQ(r.Parcels, 3u);
    // Points are counted for every listed vertex, the closing ones included: 4 + 5 + 4 = 13,
    // although the three stored rings have 3, 4 and 3 vertices.
    EXPECT_EQ(r.Points, 4u + 5u + 4u);
    EXPECT_EQ(r.Holes, 1u);
    EXPECT_EQ(ui.prompts(), (std::vector<std::string>{"Nazwa"}));
    {
        TBigIniFile geo(env.ProjectDir + "/geo.ini");
        EXPECT_EQ(geo.ReadString(r.Table, "NR_OBR", ""), "141201_1.0001.AR_3");
        EXPECT_EQ(geo.ReadString(r.Table, "NAZWA_OBR", ""), "Wola");
        EXPECT_EQ(geo.ReadString(r.Table, "AM", ""), "3");
    }
    // The holes are reported, the document read whole.
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("otwory"), std::string::npos);

    const auto stored = parcels(r.Table);
    ASSERT_EQ(stored.size(), 3u);
    const auto& rings = reference().Rings.at("gml2_epsg.xml");
    const auto& areas = reference().Areas.at("gml2_epsg.xml");
    for (std::size_t i = 0; i < 3; ++i) {
        // The exterior ring without its closing vertex.
        ASSERT_EQ(stored[i].Ring.size() + 1, rings[i].size()) << i;
        for (std::size_t k = 0; k < stored[i].Ring.size(); ++k) {
            EXPECT_NEAR(stored[i].Ring[k].X, rings[i][k].X, 1e-6);
            EXPECT_NEAR(stored[i].Ring[k].Y, rings[i][k].Y, 1e-6);
        }
        // Held against the outer ring's area, since holes are reported but not cut out of the
        // parcel.
        EXPECT_NEAR(stored[i].Area, areas[i].Exterior, 1e-6) << i;
    }
    // A hole would have made the first one smaller.
    EXPECT_GT(areas[0].Exterior - areas[0].WithHoles, 1);
    EXPECT_EQ(stored[0].Number, "125");
    EXPECT_EQ(stored[0].Sheet, "3");
    EXPECT_EQ(stored[0].Ident, "141201_1.0001.AR_3.125");
    EXPECT_EQ(stored[0].RegisteredArea, 1234.5);
    EXPECT_EQ(stored[1].Number, "77");
    EXPECT_EQ(stored[1].RegisteredArea, 100);
    // A ring of 4 listed vertices: p1 to p4 and 3 vertices; the next from p5.
    EXPECT_EQ(stored[0].PointNumbers, (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(stored[1].PointNumbers, (std::vector<std::string>{"p5", "p6", "p7", "p8"}));
}

TEST_F(WfsImportTest, GeographicVerticesLandWherePROJPutsThem) {
    ui.queueText(std::string("W"));
    const WfsImportResult r = ImportWfsFile(env, in("146501_1.0007.gml", "wgs84.xml"));
    ASSERT_TRUE(r.Done);
    const auto stored = parcels(r.Table);
    ASSERT_EQ(stored.size(), 1u);
    const auto& cs2cs = reference().Cs2cs;
    ASSERT_GE(cs2cs.size(), 5u);
    // The closing vertex is gone from the stored ring, so four positions remain; they are compared
    // in order with the first four of the reference, to a centimetre.
    ASSERT_EQ(stored[0].Ring.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(stored[0].Ring[k].X, cs2cs[k].second.X, 0.01) << k;
        EXPECT_NEAR(stored[0].Ring[k].Y, cs2cs[k].second.Y, 0.01) << k;
    }
    // The first position is also written out here, so the check does not rest on the reference
    // file alone.
    EXPECT_NEAR(stored[0].Ring[0].X, 461197.243, 0.01);
    EXPECT_NEAR(stored[0].Ring[0].Y, 637253.161, 0.01);
    EXPECT_EQ(stored[0].RegisteredArea, -1);  // no wfs:POW
}

// A district that a GEO file made (a map with no layers) takes the parcel
// layers and their rows.
TEST_F(WfsImportTest, DistrictMadeByItsGeoFileGetsTheParcelLayer) {
    // Made under the name that the file name below turns into, so the import meets a district that
    // already exists.
    ASSERT_TRUE(kavro::geo::CreateDistrictTable(env.ProjectDir, "146501_1-0007", env.Now));
    ui.queueText(std::string("W"));
    const WfsImportResult r = ImportWfsFile(env, in("146501_1.0007.xml", "gml3.xml"));
    ASSERT_TRUE(r.Done);
    const auto stored = parcels(r.Table);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].Number, "5/2");
    EXPECT_NEAR(stored[0].Area, reference().Areas.at("gml3.xml")[0].Exterior, 1e-6);
    EXPECT_NEAR(stored[1].Area, reference().Areas.at("gml3.xml")[1].Exterior, 1e-6);
}

// The data window of the parcel layer is freed before the identifiers'
// column is added to its set; the window of another layer stays.
TEST_F(WfsImportTest, IdentifiersColumnAddedAfterTheDataWindowOfItsSetIsFreed) {
    // Stands in for the data window: it reports a table and a layer and counts how often it is
    // asked to go.
    struct Frame final : kavro::datasets::DataSetFrameView {
        const Ttabele* table = nullptr;
        std::int32_t nr = 0;
        int freed = 0;
        const Ttabele* Table() const override { return table; }
        std::int32_t LayerNumber() const override { return nr; }
        void Free() override { ++freed; }
    };
    // Clears the global pointer also when an ASSERT leaves the test early; it would otherwise go
    // on pointing at a local that no longer exists.
    struct Restore {
        ~Restore() { DataSetFrame = nullptr; }
    } restore;
    const WfsDocument identified = ParseWfs(bytesOf(dataDir() + "gml2_epsg.xml"));
    int n = 0;
    // Each pair is the layer the window shows and the number of times it must be freed. The
    // identifiers go into the set of layer 2, so a window on layer 5 is left alone.
    for (const auto [layer, freed] : {std::pair{5, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(layer);
        // A district whose parcels have no identifiers yet.
        ui.queueText(std::string("W"));
        // The counter gives each round a district of its own, 146501_1.0001 and then
        // 146501_1.0002. The second round thus also starts from a set without the column.
        const WfsImportResult first = ImportWfsFile(env, in("146501_1.000" + std::to_string(++n) + ".xml", "gml3.xml"));
        ASSERT_TRUE(first.Done);
        const std::string set = env.ProjectDir + "/" + first.Table + ".map/2.db";
        EXPECT_FALSE(kavro::db::Table::open(set).hasField("ident"));
        // Held over the second import, so the table the window points at stays in use and is the
        // one the import gets from the same list.
        ScopedTable held(*tables, first.Table);
        ASSERT_TRUE(held);
        Frame frame;
        frame.table = &*held;
        frame.nr = layer;
        DataSetFrame = &frame;
        ASSERT_TRUE(ImportWfsDocument(env, first.Table, identified).Done);
        EXPECT_EQ(frame.freed, freed);
        // Free in this frame only counts, so a null here was set by the code that freed the
        // window.
        EXPECT_EQ(DataSetFrame, freed ? nullptr : &frame);
        EXPECT_TRUE(kavro::db::Table::open(set).hasField("ident"));
        // The frame ends with this round, so the pointer is dropped before it does.
        DataSetFrame = nullptr;
    }
}

TEST_F(WfsImportTest, ShortRingGivesPointsOnlyAndAFailedCreationStopsTheFile) {
    const std::string shortRing =
        "<c xmlns:gml=\"g\" xmlns:wfs=\"w\"><wfs:GO fid=\"DZ.3\"><gml:Polygon><gml:outerBoundaryIs><gml:LinearRing>"
        "<gml:coordinates>1,2 3,4</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon></wfs:GO></c>";
    {
        std::ofstream(dir_ / "in" / "146501_1.0009.xml") << shortRing;
    }
    ui.queueText(std::nullopt);  // the name cancelled: empty
    const WfsImportResult r = ImportWfsFile(env, (dir_ / "in" / "146501_1.0009.xml").string());
    ASSERT_TRUE(r.Done);
    // Two vertices make no parcel, yet both are stored as points and the import still counts as
    // done.
    EXPECT_EQ(r.Points, 2u);
    EXPECT_EQ(r.Parcels, 0u);
    EXPECT_TRUE(parcels(r.Table).empty());

    // The map folder's place taken by a file: the message, and nothing read.
    std::ofstream(dir_ / "projekt" / "146501_1-0008.map") << "x";
    ui.queueText(std::string("B"));
    const WfsImportResult failed = ImportWfsFile(env, in("146501_1.0008.xml", "gml2_epsg.xml"));
    EXPECT_FALSE(failed.Done);
    EXPECT_EQ(failed.Points, 0u);
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Blad tworzenia katalogu");

    // A file name that cannot name a district is not read.
    {
        std::ofstream(dir_ / "in" / "a b.xml") << shortRing;
    }
    const WfsImportResult odd = ImportWfsFile(env, (dir_ / "in" / "a b.xml").string());
    EXPECT_FALSE(odd.Done);
    // The refusal has to come before anything is created, so no table of that name may be on disk.
    EXPECT_FALSE(fs::exists(dir_ / "projekt" / "a b.db"));
}

}  // namespace
}  // namespace wfs_test
