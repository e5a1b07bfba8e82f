// Shapefiles out of a map and back in: files, columns, rings, code page,
// points with heights, helper points and data-set rows.
#include "exchange/shp/shpfiles.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/datasets/tests/datasets_fixture.h"
#include "core/edits/importlayers.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "exchange/shp/dbfreader.h"
#include "exchange/shp/shpsupport.h"

namespace shp_test {
namespace {

namespace fs = std::filesystem;
using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using namespace kavro::exchange::shp;

// Binary, so that whole files can be compared byte for byte. A missing file reads as empty.
std::string readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Built from the source folder given at compile time, so the tests find their data from any
// working directory.
std::string dataDir() { return std::string(KAVRO_SOURCE_DIR) + "/exchange/shp/tests/data"; }

TEST(ShpNames, UniqueColumnNamesAndSafeFileBases) {
    // Names are cut to ten characters and compared without regard to case. Nazwa_obiektu_2 is cut
    // to the taken Nazwa_obie and becomes Nazwa_ob_1. nazwa_obie differs from the first in case
    // alone, and its _1 form clashes as well, so it gets _2. The short pow has room for its suffix
    // and loses no letter.
    EXPECT_EQ(UniqueColumnNames({"Nazwa_obiektu", "Nazwa_obiektu_2", "nazwa_obie", "Pow", "pow"}),
              (std::vector<std::string>{"Nazwa_obie", "Nazwa_ob_1", "nazwa_ob_2", "Pow", "pow_1"}));
    // The limit counts letters: the ten kept here take 14 bytes in UTF-8.
    EXPECT_EQ(UniqueColumnNames({"Łąka_łąka_łąka"}), (std::vector<std::string>{"Łąka_łąka_"}));
    struct Case {
        const char* base;
        bool ok;
    };
    // Both kinds of slash are refused on every platform, and two dots also in the middle of a
    // name; letters beyond ASCII pass.
    for (const Case c : {Case{"Budynki", true}, Case{"0012_2", true}, Case{"", false}, Case{"../x", false},
                         Case{"a/b", false}, Case{"a\\b", false}, Case{"..", false}, Case{"x..y", false},
                         Case{"Łąki", true}})
        EXPECT_EQ(SafeFileBase(c.base), c.ok) << c.base;
}

// The export's coordinates are those RoundToDecimals gives, also for values
// next to a half of the last decimal, where the product with the power of
// ten rounds across it.
TEST(ShpRounding, CoordinatesRoundAsPrintingAndReadingBackDoes) {
    struct Case {
        int decimals;
        double value, rounded;
    };
    // Exact ties go to the even digit: .125 gives .12, .375 gives .38, 2.5 gives 2 and -3.5 gives
    // -4. -5780001.005 has no exact double, so the stored value decides, not the decimal text. A
    // negative count of decimals acts as 0, and values as large as 5e19 come back unchanged.
    for (const Case c : {Case{2, 7420123.125, 7420123.12}, Case{2, 7420123.375, 7420123.38},
                         Case{2, -5780001.005, -5780001.0}, Case{0, 2.5, 2}, Case{0, -3.5, -4},
                         Case{3, 0.0004, 0}, Case{-1, 7.6, 8}, Case{2, 1e20, 1e20}, Case{2, 5e19, 5e19}})
        EXPECT_EQ(RoundedCoordinate(c.decimals, c.value), c.rounded) << c.decimals << " " << c.value;
    // The sign of a negative zero is kept. EXPECT_EQ could not show it, as -0.0 equals 0.0.
    EXPECT_TRUE(std::signbit(RoundedCoordinate(2, -0.004)));
    EXPECT_TRUE(std::isnan(RoundedCoordinate(2, std::nan(""))));

    // A fixed seed, so that a failing value turns up again on the next run.
    std::mt19937_64 rng(73);
    std::uniform_real_distribution<double> coordinate(-8e6, 8e6);
    std::uniform_int_distribution<int> decimals(0, 6), ulps(-4, 4);
    for (int i = 0; i < 200'000; ++i) {
        const int d = decimals(rng);
        double v = coordinate(rng);
        // Every second value is moved next to a tie, which plain random coordinates would hardly
        // hit.
        if (i % 2) {
            // A few ulps from a half of the last decimal.
            const double p = std::pow(10.0, d);
            // With d = 2, 12.3456 gives floor(1234.56) + 0.5 = 1234.5 and so 12.345, up to the
            // error of the division.
            v = (std::floor(v * p) + 0.5) / p;
            // u runs to zero from either side, one neighbouring double a turn: -3 moves v three
            // doubles down, 0 leaves it on the half.
            for (int u = ulps(rng); u != 0; u += u > 0 ? -1 : 1) v = std::nextafter(v, u > 0 ? 1e300 : -1e300);
        }
        // ASSERT stops at the first mismatch instead of reporting up to 200,000; hexfloat prints
        // the exact value, so it can be copied into the table above.
        ASSERT_EQ(RoundedCoordinate(d, v), RoundToDecimals(d, v)) << std::hexfloat << v << " at " << d;
    }
}

// Adds to the data-set map an output folder and the point session that the imports below are
// handed.
class ShpTest : public DataSetFixture {
protected:
    void SetUp() override {
        DataSetFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // asked for here.
        if (HasFatalFailure()) return;
        out_ = root_ + "/shp";
        session_.Hooks = kavro::edits::MapPointHooks();
    }

    // Layer 5 gets an object set with a long text field, a second one whose
    // first 10 characters are the same, and a float; a closed object 1-2-5-4
    // (named "Łąka") and an open object 1-3.
    void makeLayer5() {
        ASSERT_TRUE(CreateLayerDataSet(t(), 5, kavro::datasets::ObjectSet));
        // The 12 is the text width; the export test finds it again as the width of the column
        // Nazwa_ob_1.
        ASSERT_TRUE(AddDataSetField(t(), 5, "Nazwa_obiektu_2", 1, 12));
        ASSERT_TRUE(AddDataSetField(t(), 5, "Pow", 6, 0));
        area_ = storeObject('z', 5, {1, 2, 5, 4});
        line_ = storeObject('o', 5, {1, 3});
        // Has to follow both storeObject calls: the search for area_ below needs the object's row.
        FillObjectDataSet(t(), 5);
        Table set = Table::open(setFile(5));
        set.setIndex("");
        ASSERT_TRUE(set.findKey({Value(area_)}));
        set.edit();
        set["Nazwa_obiektu"].setString("Łąka");
        set["Nazwa_obiektu_2"].setString("żółw");
        set["Pow"].setFloat(100.25);
        set.post();
    }

    ShpExportResult exportLayer(const std::string& name, const std::string& target) {
        ShpExportRequest req;
        req.Folder = out_;
        req.XYDecimals = 2;
        // Each row is a copy, since Target is changed before it goes into the request. A name that
        // no layer has leaves the request without layers.
        for (ShpLayerRow r : LayerRows(t()))
            if (r.Name == name) {
                r.Target = target;
                req.Layers.push_back(r);
            }
        return ExportLayers(t(), req);
    }

    // Type and id of the layer's objects in table order, which lets a test tell which of two
    // imports stored which object.
    std::vector<std::pair<std::string, std::int64_t>> objectsOf(int layer) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        Table o = Table::open(mapFile("o"), OpenMode::ReadOnly);
        // hasCurrent keeps an empty table out of the loop; eof, asked after next, ends it behind
        // the last row.
        for (o.first(); o.hasCurrent();) {
            if (o["Warstwa"].asInteger() == layer) out.push_back({o["Typ"].asString(), o["Id_o"].asInteger()});
            o.next();
            if (o.eof()) break;
        }
        return out;
    }

    struct P {
        std::string numer;
        double x, y, h;
        std::int64_t warstwa;
    };
    P point(std::int64_t id) {
        Table p = Table::open(pointFile(), OpenMode::ReadOnly);
        p.setIndex("");
        EXPECT_TRUE(p.findKey({Value(id)}));
        return {p["Numer"].asString(), p["X"].asFloat(), p["Y"].asFloat(), p["H"].asFloat(), p["Warstwa"].asInteger()};
    }
    // Opens the table anew on each call, so the count includes what an import has stored since.
    std::int64_t pointCount() { return Table::open(pointFile(), OpenMode::ReadOnly).recordCount(); }

    std::string out_;
    PointStoreSession session_;
    std::int32_t area_ = 0, line_ = 0;
};

TEST_F(ShpTest, ExportWritesThreeFilesWithColumnsRingsAndCodePage) {
    makeLayer5();
    const ShpExportResult r = exportLayer("Warstwa 5", "W5");
    ASSERT_TRUE(r.Done) << r.Error;
    // Counts shapefiles, one for each kind of geometry, not the .shx, .dbf and .cpg beside them.
    EXPECT_EQ(r.Files, 3);
    for (const char* f : {"W5_ARC", "W5_POLYGON", "W5_POINT"}) {
        for (const char* ext : {".shp", ".shx", ".dbf"}) EXPECT_TRUE(fs::exists(out_ + "/" + f + ext)) << f << ext;
        EXPECT_EQ(readBytes(out_ + "/" + f + ".cpg"), "1250");
        // The cast is needed where char is signed, as 200 would read as -56. at() throws on a file
        // too short to have the byte.
        EXPECT_EQ(static_cast<unsigned char>(readBytes(out_ + "/" + f + ".dbf").at(29)), 200) << f;  // LDID
    }
    ShpContents poly;
    std::string error;
    ASSERT_TRUE(ReadShapefile(out_ + "/W5_POLYGON.shp", poly, error)) << error;
    ASSERT_EQ(poly.ShapeType, SHPT_POLYGON);
    ASSERT_EQ(poly.Shapes.size(), 1u);
    const auto& ring = poly.Shapes[0].Parts.at(0);
    // Four corners and the first one repeated.
    ASSERT_EQ(ring.size(), 5u);  // closed
    EXPECT_EQ(ring.front().X, ring.back().X);
    // Clockwise in the file's x (east), y (north).
    double a = 0;
    // Twice the signed area, with Y as the abscissa because the vertices hold north in X. A unit
    // square walked north, east, south, west sums to -2, so below zero means clockwise. Writing i
    // + 1 on the left keeps the unsigned size from wrapping on an empty ring.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) a += ring[i].Y * ring[i + 1].X - ring[i + 1].Y * ring[i].X;
    EXPECT_LT(a, 0);
    std::vector<std::string> names;
    for (const DbfField& f : poly.Fields) names.push_back(f.Name);
    // Two long names meet at Nazwa_obie, so the later one is renamed. The record indexes below, 1,
    // 3 and 4, follow this order.
    EXPECT_EQ(names, (std::vector<std::string>{"Ozn", "Nazwa_obie", "Kod", "Nazwa_ob_1", "Pow"}));
    ASSERT_EQ(poly.Records.size(), 1u);
    EXPECT_EQ(poly.Records[0][1].Text, "Łąka");
    EXPECT_EQ(poly.Records[0][3].Text, "żółw");
    EXPECT_EQ(poly.Fields[3].Width, 12);
    EXPECT_DOUBLE_EQ(poly.Records[0][4].Number, 100.25);

    ShpContents arc;
    ASSERT_TRUE(ReadShapefile(out_ + "/W5_ARC.shp", arc, error));
    ASSERT_EQ(arc.Shapes.size(), 1u);
    // The open object stays at its two vertices; no closing vertex is added.
    EXPECT_EQ(arc.Shapes[0].Parts.at(0).size(), 2u);
    EXPECT_DOUBLE_EQ(arc.Shapes[0].Parts[0][1].Y, 20);  // point 3 at (0, 20)

    ShpContents pts;
    ASSERT_TRUE(ReadShapefile(out_ + "/W5_POINT.shp", pts, error));
    EXPECT_EQ(pts.Shapes.size(), 7u);  // points 1 to 6 and the helper point on layer 5
    ASSERT_EQ(pts.Fields.size(), 3u);
    EXPECT_EQ(pts.Fields[1].Name, "numer");
    EXPECT_EQ(pts.Fields[1].Width, 20);
    EXPECT_EQ(pts.Fields[2].Width, 10);
}

TEST_F(ShpTest, ExportRoundsAndTakesLongNumbers) {
    // Twenty characters, the full width of the numer column. Both coordinates have a third
    // decimal, one rounding down (.123 to .12) and one up (.456 to .46).
    addPoints(pointFile(), {{"12345678901234567890", 5000.123, 6000.456, -1, 0, 1}});
    // The point writer is called directly here, not through ExportLayers, so the test makes the
    // folder itself.
    fs::create_directories(out_);
    std::string error;
    ASSERT_TRUE(WritePointShapefile(t(), out_ + "/p.shp", 1, false, nullptr, 2, {}, error)) << error;
    ShpContents pts;
    ASSERT_TRUE(ReadShapefile(out_ + "/p.shp", pts, error));
    ASSERT_EQ(pts.Shapes.size(), 2u);  // point 8 and the new one
    const ShpVertex v = pts.Shapes[1].Parts[0][0];
    EXPECT_DOUBLE_EQ(v.X, 5000.12);
    EXPECT_DOUBLE_EQ(v.Y, 6000.46);
    EXPECT_EQ(pts.Records[1][1].Text, "12345678901234567890");
    EXPECT_EQ(pts.Records[1][0].Number, 2);
}

TEST_F(ShpTest, MarkedOnlyTakesTheMarkedObjectsAndEveryPoint) {
    makeLayer5();
    {
        // The handle is closed with the block, so the mark is posted and the table released before
        // the export reads it.
        Table o = Table::open(mapFile("o"));
        o.setIndex("");
        ASSERT_TRUE(o.findKey({Value(line_)}));
        o.edit();
        o["ozn"].setBool(true);
        o.post();
    }
    // Target stays as LayerRows gives it, so the files take the layer's own name, blank included:
    // "Warstwa 5_ARC.shp".
    ShpExportRequest req;
    req.Folder = out_;
    req.MarkedOnly = true;
    for (const ShpLayerRow& r : LayerRows(t()))
        if (r.Name == "Warstwa 5") req.Layers.push_back(r);
    ASSERT_TRUE(ExportLayers(t(), req).Done);
    std::string error;
    ShpContents arc, poly, pts;
    ASSERT_TRUE(ReadShapefile(out_ + "/Warstwa 5_ARC.shp", arc, error));
    ASSERT_TRUE(ReadShapefile(out_ + "/Warstwa 5_POLYGON.shp", poly, error));
    ASSERT_TRUE(ReadShapefile(out_ + "/Warstwa 5_POINT.shp", pts, error));
    EXPECT_EQ(arc.Shapes.size(), 1u);
    // The marked object is the open one. The polygon file is still written and can be read, with
    // no shapes in it.
    EXPECT_EQ(poly.Shapes.size(), 0u);
    // The same seven points as in the export without MarkedOnly.
    EXPECT_EQ(pts.Shapes.size(), 7u);
}

TEST_F(ShpTest, ExportRefusesFileNamesOutsideTheFolder) {
    makeLayer5();
    const ShpExportResult r = exportLayer("Warstwa 5", "../W5");
    EXPECT_FALSE(r.Done);
    // From the output folder, ../W5 leads to root_. Looking there shows that the refusal came
    // before anything was written.
    EXPECT_FALSE(fs::exists(root_ + "/W5_ARC.shp"));
}

// The committed files are what the writer writes (see make_reference.sh,
// which checks them with GDAL, shapelib's tools and shapely).
// A file that cannot be written whole (here one on a full disk) fails the
// export with its name, also when only its closing write fails.
TEST_F(ShpTest, ExportOntoAFullDiskSaysSo) {
    // On Linux every write to this device fails with "no space left", which stands in for a full
    // disk; other systems may lack it.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    makeLayer5();
    for (const char* file : {"W5_ARC.dbf", "W5_POINT.dbf", "W5_POLYGON.shp"}) {
        SCOPED_TRACE(file);
        // Cleared on each turn: create_symlink throws if the name exists, and files left by the
        // turn before would blur the result.
        fs::remove_all(out_);
        fs::create_directories(out_);
        // Opening this name follows the link, so that one file of the export meets the full device
        // while the others are written normally.
        fs::create_symlink("/dev/full", out_ + "/" + file);
        const ShpExportResult r = exportLayer("Warstwa 5", "W5");
        EXPECT_FALSE(r.Done);
        EXPECT_NE(r.Error.find("W5_"), std::string::npos) << r.Error;
    }
}

// Files may grow to 160 bytes while one lives: the headers are written, the
// records not.
TEST_F(ShpTest, ExportWhoseRecordsCannotBeWrittenSaysSo) {
    // Three vertices make the file outgrow the limit: a 100-byte header and a record of 104 bytes
    // give 204, over the 160 allowed. The index, 100 + 8 bytes, would still fit.
    storeObject('o', 1, {1, 3, 6});
    ShpExportRequest req;
    req.Folder = out_;
    for (ShpLayerRow r : LayerRows(t()))
        if (r.Name == "Warstwa 1") {
            r.Target = "W1";
            req.Layers.push_back(r);
        }
    fs::create_directories(out_);
    // The limit and the signal handler belong to the whole process, so the destructor puts both
    // back, also when the export throws.
    struct Limit {
        rlimit old{};
        void (*oldSignal)(int) = nullptr;
        Limit() {
            getrlimit(RLIMIT_FSIZE, &old);
            // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit
            // return an error, which is what the exporter has to notice.
            oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // The hard limit stays as it was; once lowered, an ordinary process could not raise it
            // again.
            small.rlim_cur = 160;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit() {
            // The limit goes first: with the old handler back and the limit still small, a write
            // in between could end the process.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldSignal);
        }
    };
    // Declared outside the block, so that the checks and any file the test runner writes come
    // after the limit is lifted.
    ShpExportResult r;
    {
        Limit limit;
        r = ExportLayers(t(), req);
    }
    EXPECT_FALSE(r.Done);
    EXPECT_NE(r.Error.find("W1_ARC"), std::string::npos) << r.Error;
}

TEST_F(ShpTest, ExportMatchesTheCheckedReference) {
    makeLayer5();
    ASSERT_TRUE(exportLayer("Warstwa 5", "W5").Done);
    // With the variable set, the fresh files are copied out before the comparison, so a new
    // reference can be taken even when this test fails.
    if (const char* keep = std::getenv("KAVRO_SHP_REFERENCE_OUT")) {
        for (const auto& e : fs::directory_iterator(out_))
            fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    // Whole files are compared, and a DBF header has a date field, so the writer must not put the
    // current day there.
    for (const char* f : {"W5_ARC", "W5_POLYGON", "W5_POINT"})
        for (const char* ext : {".shp", ".shx", ".dbf"})
            EXPECT_EQ(readBytes(out_ + "/" + f + ext), readBytes(dataDir() + "/export/" + f + ext)) << f << ext;
}

TEST_F(ShpTest, ExportedLayerReadBackGivesTheSameObjectsOnTheSamePointsAndRows) {
    makeLayer5();
    ASSERT_TRUE(exportLayer("Warstwa 5", "W5").Done);
    // Counted after the export and before the imports, so a difference can come from the imports
    // alone.
    const std::int64_t before = pointCount();
    const ShpImportResult a = ImportShapefile(t(), out_ + "/W5_POLYGON.shp", "Warstwa 1", session_);
    ASSERT_TRUE(a.Imported) << a.Error;
    const ShpImportResult b = ImportShapefile(t(), out_ + "/W5_ARC.shp", "Warstwa 1", session_);
    ASSERT_TRUE(b.Imported) << b.Error;
    // Coordinates written with two decimals still meet the points they came from, so no helper
    // point is needed.
    EXPECT_EQ(a.HelperPoints + b.HelperPoints, 0);
    EXPECT_EQ(pointCount(), before);
    const auto objs = objectsOf(1);
    ASSERT_EQ(objs.size(), 2u);
    // The polygon file was imported first, so its object comes first in the table.
    EXPECT_EQ(objs[0].first, "z");
    EXPECT_EQ(objs[1].first, "o");
    EXPECT_EQ(a.Rows, 1);
    Table set = Table::open(setFile(1), OpenMode::ReadOnly);
    set.setIndex("");
    ASSERT_TRUE(set.findKey({Value(objs[0].second)}));
    // The columns carry the names of the DBF, cut to ten characters, and the text is back in
    // UTF-8.
    EXPECT_EQ(set["Nazwa_obie"].asString(), "Łąka");
    EXPECT_DOUBLE_EQ(set["Pow"].asFloat(), 100.25);
    expectConsistent();
}

// shapelib files made in the test.
void writePolylines(const std::string& base, const std::vector<std::vector<std::pair<double, double>>>& shapes,
                    int type = SHPT_ARC) {
    SHPHandle h = SHPCreate(base.c_str(), type);
    for (const auto& s : shapes) {
        std::vector<double> x, y;
        // The pairs are x (east) and y (north) as the file has them, the reverse of the map's X
        // and Y.
        for (auto [a, b] : s) {
            x.push_back(a);
            y.push_back(b);
        }
        SHPObject* o = SHPCreateSimpleObject(type, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
        // -1 appends the shape. The object stays the caller's, so it is destroyed on each turn.
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
    }
    // No .dbf is made here; a test that wants rows writes one under the same base name.
    SHPClose(h);
}

// Every row of every table file of the map and of the point table, in row
// order, one line a row.
std::string dumpRows(const std::string& pointFile, const std::string& mapDir) {
    std::vector<std::string> files{pointFile};
    std::vector<std::string> inMap;
    for (const auto& e : fs::directory_iterator(mapDir))
        if (e.path().extension() == ".db") inMap.push_back(e.path().string());
    // A directory is listed in no set order; without sorting, the dump could differ from run to
    // run.
    std::sort(inMap.begin(), inMap.end());
    files.insert(files.end(), inMap.begin(), inMap.end());
    std::string out;
    for (const std::string& file : files) {
        Table tb = Table::open(file, OpenMode::ReadOnly);
        tb.setIndex("");
        // The bare file name, since the map's folder would differ between runs and spoil the
        // comparison.
        out += "# " + fs::path(file).filename().string() + ":";
        for (const auto& f : tb.fields()) out += " " + f.name;
        out += "\n";
        for (tb.first(); tb.hasCurrent();) {
            std::string line;
            for (std::size_t i = 0; i < tb.fields().size(); ++i) {
                const kavro::db::Field f = tb.field(static_cast<int>(i));
                line += i ? "|" : "";
                // Nulls get their own word, so that a null and an empty text don't look alike in
                // the reference.
                line += f.isNull() ? "(null)" : f.asString();
            }
            out += line + "\n";
            tb.next();
            if (tb.eof()) break;
        }
    }
    return out;
}

// Polylines onto a layer with a data set, polygons with a hole onto a new
// layer, a PointZ file: the stored rows stay those of the reference, row for
// row.
TEST_F(ShpTest, ImportStoresTheReferenceRows) {
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, kavro::datasets::ObjectSet));
    const std::string d = dataDir() + "/import/";
    // The order of the three imports is part of the reference: ids are handed out as rows are
    // stored, and the dump lists them.
    const ShpImportResult a = ImportShapefile(t(), d + "importlines.shp", "Warstwa 1", session_);
    ASSERT_TRUE(a.Imported) << a.Error;
    EXPECT_EQ(a.Objects, 4);
    const ShpImportResult b = ImportShapefile(t(), d + "importrings.shp", "Nowa", session_, true);
    ASSERT_TRUE(b.Imported) << b.Error;
    EXPECT_EQ(b.Holes, 1);
    const ShpImportResult c = ImportShapefile(t(), dataDir() + "/pointz.shp", "Warstwa 2", session_);
    ASSERT_TRUE(c.Imported) << c.Error;
    expectConsistent();
    const std::string rows = dumpRows(pointFile(), mapDir());
    // This variable names the file to write, not a folder as in the export test. It is written
    // before the comparison, so it can renew a reference that no longer matches.
    if (const char* keep = std::getenv("KAVRO_SHP_IMPORT_REFERENCE_OUT")) {
        std::ofstream f(keep, std::ios::binary | std::ios::trunc);
        f << rows;
    }
    EXPECT_EQ(rows, readBytes(d + "rows.txt"));
}

TEST_F(ShpTest, SharedVertexIsOneHelperPointAndNearVertexTakesThePoint) {
    // x is east (Y), y north (X): (20.004, 10.003) lies within 0.01 of point 6 (10, 20).
    fs::create_directories(out_);
    // Four vertices make two new points: (200, 100) is shared, and the last vertex is 0.005 from
    // point 6 (offsets of 0.004 and 0.003) and takes that point.
    writePolylines(out_ + "/lines", {{{100, 100}, {200, 100}}, {{200, 100}, {20.004, 10.003}}});
    const std::int64_t before = pointCount();
    const ShpImportResult r = ImportShapefile(t(), out_ + "/lines.shp", "Warstwa 1", session_);
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.HelperPoints, 2);
    EXPECT_EQ(pointCount(), before + 2);
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    p.setIndex("");
    // The last row is the newest helper point; its number is "@" and its own id, and it lies on
    // the layer imported to.
    p.last();
    const std::int64_t id = p["Id_p"].asInteger();
    EXPECT_EQ(p["Numer"].asString(), "@" + std::to_string(id));
    EXPECT_EQ(p["Warstwa"].asInteger(), 1);
    expectConsistent();
}

TEST_F(ShpTest, HelperPointsAreNumberedByTheirIdsAlsoAfterADeletedLastPoint) {
    // The table gives new rows numbers past a deleted last one.
    {
        // Closed with the block, so the deletion is done before the import opens the table.
        Table p = Table::open(pointFile());
        p.setIndex("");
        p.last();
        p.deleteRow();
    }
    fs::create_directories(out_);
    // Five vertices, four points: (300, 150) ends one line and begins the next.
    writePolylines(out_ + "/lines", {{{100, 100}, {200, 100}, {300, 150}}, {{300, 150}, {400, 100}}});
    const ShpImportResult r = ImportShapefile(t(), out_ + "/lines.shp", "Warstwa 1", session_);
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.HelperPoints, 4);
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    p.setIndex("");
    int helpers = 0;
    for (p.first(); p.hasCurrent();) {
        // Picks out the imported points by their northing of 100 or more. It holds while the
        // fixture's own points lie below that, which the count of 4 after the loop confirms.
        if (p["X"].asFloat() >= 100) {
            ++helpers;
            EXPECT_EQ(p["Numer"].asString(), "@" + std::to_string(p["Id_p"].asInteger()));
            EXPECT_EQ(p["pomoc"].asInteger(), kavro::store::HelperPointMark);
        }
        p.next();
        if (p.eof()) break;
    }
    EXPECT_EQ(helpers, 4);
    expectConsistent();
}

TEST_F(ShpTest, PolygonPartsEachGetTheirRowAndHolesAreReported) {
    fs::create_directories(out_);
    {
        SHPHandle h = SHPCreate((out_ + "/holes").c_str(), SHPT_POLYGON);
        // An outer ring (clockwise) and a hole (counter-clockwise).
        std::vector<double> x{0, 0, 100, 100, 0, 10, 20, 20, 10, 10};
        // Both rings lie in the same arrays, and starts gives the index where each begins: 0 and
        // 5. The outer ring goes north first, then east.
        std::vector<double> y{0, 100, 100, 0, 0, 10, 10, 20, 20, 10};
        const int starts[] = {0, 5};
        SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, 2, starts, nullptr, 10, x.data(), y.data(), nullptr, nullptr);
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
        SHPClose(h);
        DBFHandle d = DBFCreateEx((out_ + "/holes").c_str(), "LDID/200");
        DBFAddField(d, "Nazwa", FTString, 20, 0);
        // A quote in a column name makes the import leave the column out and count it in
        // SkippedColumns; the rest of the file still comes in.
        DBFAddField(d, "bad\"name", FTString, 5, 0);
        DBFAddField(d, "Flaga", FTLogical, 1, 0);
        DBFWriteStringAttribute(d, 0, 0, "\xa3\xb9ka");  // "Łąka" in code page 1250
        DBFWriteStringAttribute(d, 0, 1, "x");
        DBFWriteLogicalAttribute(d, 0, 2, 'T');
        DBFClose(d);
    }
    const ShpImportResult r = ImportShapefile(t(), out_ + "/holes.shp", "Warstwa 1", session_);
    ASSERT_TRUE(r.Imported) << r.Error;
    // One shape of two rings becomes two objects, the hole among them, and the single DBF record
    // is stored once for each.
    EXPECT_EQ(r.Objects, 2);
    EXPECT_EQ(r.Rows, 2);
    EXPECT_EQ(r.Holes, 1);
    EXPECT_EQ(r.SkippedColumns, 1);
    EXPECT_NE(ImportNotes(r).find("Otwory"), std::string::npos);
    Table set = Table::open(setFile(1), OpenMode::ReadOnly);
    EXPECT_EQ(set.recordCount(), 2);
    for (set.first(); set.hasCurrent();) {
        EXPECT_EQ(set["Nazwa"].asString(), "Łąka");
        // The logical column is created, but the 'T' written to it is not carried over: the value
        // is null.
        EXPECT_TRUE(set["Flaga"].isNull());
        set.next();
        if (set.eof()) break;
    }
    expectConsistent();
}

// The rows fail (a data set without Id_o) after the objects and their
// helper points were stored: the import writes none of them.
TEST_F(ShpTest, AFailedImportWritesNothing) {
    {
        // The layer is marked as having a data set and the table is made by hand, so that it can
        // lack the Id_o column the rows need.
        Table opis = Table::open(mapFile("opis"));
        opis.setIndex("");
        ASSERT_TRUE(opis.findKey({Value(5)}));
        opis.edit();
        opis["Zbior"].setBool(true);
        opis.post();
        kavro::db::TableDef def;
        def.fields = {{"Nazwa", kavro::db::FieldType::Text, 20}};
        kavro::db::createTable(setFile(5), def);
    }
    fs::create_directories(out_);
    writePolylines(out_ + "/bad", {{{100, 100}, {200, 100}}, {{200, 100}, {300, 300}}});
    {
        DBFHandle d = DBFCreateEx((out_ + "/bad").c_str(), "LDID/200");
        DBFAddField(d, "Nazwa", FTString, 20, 0);
        DBFWriteStringAttribute(d, 0, 0, "a");
        DBFWriteStringAttribute(d, 1, 0, "b");
        DBFClose(d);
    }
    // Taken when the set-up is complete, right before the import, as the state it has to leave
    // behind.
    const std::int64_t points = pointCount(), objects = Table::open(mapFile("o"), OpenMode::ReadOnly).recordCount(),
                       vertices = Table::open(mapFile("l"), OpenMode::ReadOnly).recordCount();
    const ShpImportResult r = ImportShapefile(t(), out_ + "/bad.shp", "Warstwa 5", session_);
    EXPECT_FALSE(r.Imported);
    EXPECT_NE(r.Error.find("Id_o"), std::string::npos) << r.Error;
    EXPECT_EQ(pointCount(), points);
    EXPECT_EQ(Table::open(mapFile("o"), OpenMode::ReadOnly).recordCount(), objects);
    EXPECT_EQ(Table::open(mapFile("l"), OpenMode::ReadOnly).recordCount(), vertices);
    // The table was created empty and must still be so: no row of the failed import stays.
    EXPECT_EQ(Table::open(setFile(5), OpenMode::ReadOnly).recordCount(), 0);
    // The vertex buffer in memory has to be empty too, not just the tables; vertices left there
    // could end up in the next object.
    EXPECT_EQ(t().VertexCount, 0);
    expectConsistent();
}

TEST_F(ShpTest, LongPartIsCutToTheBufferAndCounted) {
    std::vector<std::pair<double, double>> line;
    // One unit apart and far from the map's points, so each vertex that is kept needs a helper
    // point of its own.
    for (int i = 0; i < 6000; ++i) line.push_back({1000.0 + i, 1000.0});
    fs::create_directories(out_);
    writePolylines(out_ + "/long", {line});
    const ShpImportResult r = ImportShapefile(t(), out_ + "/long.shp", "Warstwa 1", session_);
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.CutParts, 1);
    // The part is cut, not refused: the first MaxVertices vertices are stored, the rest dropped,
    // and CutParts tells of it.
    EXPECT_EQ(r.HelperPoints, Ttabele::MaxVertices);
}

// pointz.shp: made by shapelib's shpcreate / shpadd and dbfcreate / dbfadd
// (make_reference.sh).
TEST_F(ShpTest, PointZFileGivesNumberedPointsWithHeightsAndRows) {
    fs::create_directories(out_);
    for (const char* ext : {".shp", ".shx", ".dbf"})
        fs::copy_file(dataDir() + "/pointz" + ext, out_ + "/pointz" + ext);
    {
        // The running number 1 is free.
        Table p = Table::open(pointFile());
        p.setIndex("numer");
        ASSERT_TRUE(p.findKey({Value("1")}));
        p.edit();
        p["Numer"].setString("1a");
        p.post();
    }
    const ShpImportResult r = ImportShapefile(t(), out_ + "/pointz.shp", "Warstwa 1", session_);
    ASSERT_TRUE(r.Imported) << r.Error;
    EXPECT_EQ(r.Points, 3);
    EXPECT_EQ(r.Rows, 3);
    Table p = Table::open(pointFile(), OpenMode::ReadOnly);
    p.setIndex("numer");
    struct Want {
        const char* numer;
        double x, y, h;
    };
    // The first two points bring their numbers from the file; the third gets the free running
    // number 1. The values are in map order, north first.
    for (const Want w : {Want{"101", 5706358.79, 7580269.41, 112.35}, Want{"102", 5706360.5, 7580270.25, 112.9},
                         Want{"1", 5706362, 7580272, 113.125}}) {
        ASSERT_TRUE(p.findKey({Value(w.numer)})) << w.numer;
        EXPECT_DOUBLE_EQ(p["X"].asFloat(), w.x) << w.numer;
        EXPECT_DOUBLE_EQ(p["Y"].asFloat(), w.y) << w.numer;
        // The height is compared with a tolerance, the coordinates to within a few units in the
        // last place.
        EXPECT_NEAR(p["H"].asFloat(), w.h, 1e-9) << w.numer;
        EXPECT_EQ(p["Warstwa"].asInteger(), 1) << w.numer;
    }
    ASSERT_TRUE(p.findKey({Value("102")}));
    const std::int64_t id = p["Id_p"].asInteger();
    Table set = Table::open(setFile(1), OpenMode::ReadOnly);
    EXPECT_EQ(set.recordCount(), 4);  // point 8 had its row
    set.setIndex("");
    // The row is found by the id of point 102, which shows that the attributes went to their own
    // point and not just to some row.
    ASSERT_TRUE(set.findKey({Value(id)}));
    EXPECT_EQ(set["OPIS"].asString(), "drugi");
}

TEST_F(ShpTest, UnreadableFileIsRefused) {
    fs::create_directories(out_);
    // Both files exist but hold plain text, so the refusal comes from their contents and not from
    // a missing index.
    store_test::writeFile(out_ + "/bad.shp", "not a shapefile");
    store_test::writeFile(out_ + "/bad.shx", "nor an index");
    const ShpImportResult r = ImportShapefile(t(), out_ + "/bad.shp", "Warstwa 1", session_);
    EXPECT_FALSE(r.Imported);
    EXPECT_EQ(r.Error, "Błąd w pliku SHP!");
}

// The code page of a DBF: the text of its .cpg file, else the language
// byte of its header; read whole from memory, the short .cpg still counts.
TEST_F(ShpTest, DbfTextIsDecodedByTheCodePageItDeclares) {
    fs::create_directories(out_);
    struct Case {
        const char* declared;  // as DBFCreateEx takes it
        const char* bytes;     // "Mała" in that code page
    };
    // The literals are split because a hex escape takes in all hex digits that follow, and "a" is
    // one: "\x82a" would be a single escape too large for a char.
    const Case cases[] = {{"UTF-8", "Ma\xc5\x82" "a"}, {"852", "Ma\x88" "a"}, {"LDID/200", "Ma\xb3" "a"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        // A base name for each case, so that a .cpg left by one cannot decide how the next is
        // read.
        const std::string base = out_ + "/cp" + std::to_string(n++);
        // shapelib puts a value of the form LDID/n into the header byte and other names into a
        // .cpg file, so both ways of declaring are covered.
        DBFHandle d = DBFCreateEx(base.c_str(), c.declared);
        ASSERT_NE(d, nullptr);
        DBFAddField(d, "NAZWA", FTString, 20, 0);
        DBFWriteStringAttribute(d, 0, 0, c.bytes);
        DBFClose(d);
        DbfTable table;
        ASSERT_TRUE(ReadDbfFile(base + ".dbf", table, 10));
        ASSERT_EQ(table.Records.size(), 1u);
        EXPECT_EQ(table.Records[0][0].Text, "Mała");
    }
}

TEST_F(ShpTest, EnsureImportLayerMakesTheLayerOnce) {
    EXPECT_EQ(LayerNameOfFile("/a/b/Drogi.shp"), "Drogi");
    const std::int32_t nr = kavro::edits::EnsureImportLayer(t(), "Drogi");
    EXPECT_EQ(nr, 6);
    // The name is found again without regard to case, so importing the same file twice doesn't add
    // a second layer.
    EXPECT_EQ(kavro::edits::EnsureImportLayer(t(), "drogi"), 6);
    Table opis = Table::open(mapFile("opis"), OpenMode::ReadOnly);
    ASSERT_TRUE(opis.findKey({Value(6)}));
    EXPECT_EQ(opis["Typ_lini"].asInteger(), 257);
    // The new layer goes to the end of the layer order, in step with its number.
    EXPECT_EQ(opis["Kolej"].asInteger(), 6);
    // A layer made by an import can be seen at once but is not open for editing.
    EXPECT_FALSE(opis["Edytowalna"].asBool());
    EXPECT_TRUE(opis["Widoczna"].asBool());
}

}  // namespace
}  // namespace shp_test
