// The 1965/2000 transformation against PROJ's cct and numpy (data/
// make_reference.py), its refusals that change nothing, the turns of the
// raster with its georeference and elements, and their undo.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/transform/rastertransform.h"
#include "rastereditor/transform/turns.h"

using namespace kavro::rastereditor;
using kavro::rsurface::TSGDrawBox;

namespace {

// One reference sheet, gathered from several lines of the data file. The corners keep the order of
// Corners, starting at the lower left. The angle is in radians with the sign of CornerRotation, so
// it can be compared directly.
struct Sheet {
    std::string direction;
    int zone65 = 0, zone2000 = 0;
    EditorGeoref georef;
    int w = 0, h = 0;
    Corners source{}, converted{};
    double angle = 0;
};

// Lines belong together by the sheet name in their second word, so a sheet's corner and angle
// lines need not stand next to its "sheet" line. A file that cannot be opened gives an empty map,
// not an error.
std::map<std::string, Sheet> ReadReference() {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/transform/tests/data/corners_reference.txt");
    std::map<std::string, Sheet> sheets;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind, name;
        s >> kind >> name;
        // This creates the entry before the kind of line is known. The last branch takes it out
        // again for lines of another kind, so a remark in the data file must not have a sheet's
        // name as its second word.
        Sheet& sh = sheets[name];
        if (kind == "sheet") {
            s >> sh.direction >> sh.zone65 >> sh.zone2000 >> sh.georef.InsertX >> sh.georef.InsertY >>
                sh.georef.PixelSizeX >> sh.georef.PixelSizeY >> sh.w >> sh.h;
        } else if (kind == "corner") {
            // The index read here is the place in Corners, 0 to 3, with northing before easting in
            // both pairs.
            int i = 0;
            s >> i;
            s >> sh.source[static_cast<std::size_t>(i)].N >> sh.source[static_cast<std::size_t>(i)].E >>
                sh.converted[static_cast<std::size_t>(i)].N >> sh.converted[static_cast<std::size_t>(i)].E;
        } else if (kind == "angle") {
            s >> sh.angle;
        } else {
            sheets.erase(name);
        }
    }
    return sheets;
}

// A two-point polyline in raster coordinates: x to the right and y down, in pixels from the upper
// left corner.
std::unique_ptr<kavro::rdraw::TSGElement> Line(double x1, double y1, double x2, double y2) {
    auto e = kavro::rdraw::NewElement(kavro::rdraw::kTypePolyLine, 0, true);
    e->Points.AddXY(x1, y1);
    e->Points.AddXY(x2, y2);
    e->EndUpdate();
    return e;
}

// Index 1 is white paper and index 0 black ink, in cells of 7 x 5 pixels. Pixel (0, 0) is ink, as
// 0 / 7 + 0 / 5 = 0, so white in that corner after a turn comes from the background and not from
// the sheet.
QImage Sheet1Bit(int w, int h) {
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    img.fill(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 7 + y / 5) % 3 == 0) img.setPixel(x, y, 0);
    return img;
}

// The temporary folder stands in for the program folder, and the scripted UI records messages that
// the tests read back through shown().
class RasterTransformTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The folder is left empty: the refusal test needs korekty65.txt to be absent.
        std::filesystem::create_directories(path("bin"));
    }
    // Background keeps its default, white, which is in the palette of Sheet1Bit; the checks of the
    // uncovered corners count on it.
    TransformChoice Choice(const Sheet& s, bool corrections) const {
        TransformChoice c;
        c.From1965 = s.direction == "65-2000";
        c.Zone65 = s.zone65;
        c.Zone2000 = s.zone2000;
        c.Corrections = corrections;
        return c;
    }
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_ because members are destroyed in reverse order: the installation ends
    // while the object it points to still exists.
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace

TEST_F(RasterTransformTest, CornersAndGeoreferenceMatchCctAndTheAngleNumpy) {
    const auto sheets = ReadReference();
    // Without this count an unreadable data file would give an empty loop and a passing test.
    ASSERT_EQ(sheets.size(), 4u);
    for (const auto& [name, s] : sheets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RasterCorners(s.georef, s.w, s.h)[0].N, s.source[0].N);
        const CornersResult r = TransformCorners(s.source, s.direction == "65-2000", s.zone65, s.zone2000, false, dir_);
        ASSERT_EQ(r.Error, "");
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(r.Converted[i].N, s.converted[i].N, 1e-3) << i;
            EXPECT_NEAR(r.Converted[i].E, s.converted[i].E, 1e-3) << i;
        }
        EXPECT_NEAR(CornerRotation(s.source, s.converted), s.angle, 1e-9);

        TSGDrawBox box;
        box.SetBitmap(Sheet1Bit(s.w, s.h));
        // A copy, since TransformRaster writes the new georeference into its argument while the
        // reference is still needed below.
        EditorGeoref g = s.georef;
        std::string system;
        ASSERT_EQ(TransformRaster(box, g, system, Choice(s, false), dir_), "");
        // The picture turned clockwise on the screen for a positive angle, into its bounding box.
        const double deg = -s.angle * 180 / M_PI;
        // The bounding box is the same for deg and -deg, so this does not show the direction of
        // the turn. The test with elements does.
        EXPECT_EQ(box.Raster.size(), RotatedSize(s.w, s.h, deg));
        EXPECT_EQ(box.Raster.format(), QImage::Format_Mono);
        // What the turn uncovered is the background, white.
        for (auto [x, y] : {std::pair{0, 0}, {box.Raster.width() - 1, 0}, {0, box.Raster.height() - 1}})
            EXPECT_EQ(box.Raster.pixel(x, y), qRgb(255, 255, 255));
        // The expected georeference spans the smallest axis-parallel rectangle around the four
        // converted corners. The start values lie far outside map coordinates, so the first corner
        // replaces them.
        double nMin = 1e20, nMax = -1e20, eMin = 1e20, eMax = -1e20;
        for (const Corner& c : s.converted) {
            nMin = std::min(nMin, c.N), nMax = std::max(nMax, c.N);
            eMin = std::min(eMin, c.E), eMax = std::max(eMax, c.E);
        }
        // The insert point is the upper left of that rectangle, least easting and greatest
        // northing. Adding the pixel size times the turned raster's size must reach the opposite
        // edges, which ties the pixel size to the new width and height and not to the old ones.
        EXPECT_NEAR(g.InsertX, eMin, 1e-3);
        EXPECT_NEAR(g.InsertY, nMax, 1e-3);
        EXPECT_NEAR(g.InsertX + g.PixelSizeX * box.Raster.width(), eMax, 1e-3);
        EXPECT_NEAR(g.InsertY + g.PixelSizeY * box.Raster.height(), nMin, 1e-3);
        // The 2000 zone in the name is the meridian divided by 3, while the choice counts from 1:
        // number 2 is 18°, thus S6.
        EXPECT_EQ(system, s.direction == "65-2000" ? "PUWG2000S" + std::to_string(s.zone2000 + 4)
                                                   : "1965S" + std::to_string(s.zone65));
    }
}

TEST_F(RasterTransformTest, ElementsTurnWithThePictureAndOneUndoTakesEachBack) {
    const Sheet s = ReadReference().at("krakow");
    // The sheet as scanned, with its rows running north, and with its columns running west.
    const EditorGeoref placements[] = {
        s.georef,
        {s.georef.PixelSizeX, -s.georef.PixelSizeY, s.georef.InsertX, s.georef.InsertY + s.h * s.georef.PixelSizeY},
        {-s.georef.PixelSizeX, s.georef.PixelSizeY, s.georef.InsertX + s.w * s.georef.PixelSizeX, s.georef.InsertY},
    };
    // The three placements cover the same ground. Where a pixel size changes sign, the insert
    // point moves to the opposite edge by the full height or width.
    for (const EditorGeoref& g0 : placements) {
        SCOPED_TRACE(g0.PixelSizeX * g0.PixelSizeY);
        TSGDrawBox box;
        const QImage before = Sheet1Bit(s.w, s.h);
        box.SetBitmap(before);
        box.Elements.Add(Line(10, 10, 390, 290));
        EditorGeoref g = g0;
        std::string system = "1965S5";
        ASSERT_EQ(TransformRaster(box, g, system, Choice(s, false), dir_), "");
        // The signs must survive: the picture is not mirrored, so a raster whose rows run north
        // still needs a positive PixelSizeY afterwards.
        EXPECT_EQ(g.PixelSizeX > 0, g0.PixelSizeX > 0);
        EXPECT_EQ(g.PixelSizeY > 0, g0.PixelSizeY > 0);

        // Each end of the line keeps its map coordinates, within two pixels (a wrong
        // turn would miss by some 25 m).
        const auto* e = box.Elements.Get(0);
        // The expected ends are converted straight from map coordinates, apart from the raster's
        // own path. TransformCorners takes four corners, so two zero ones fill the array and their
        // results are not read. The literal direction, zone 5 and meridian 2 have to agree with
        // the krakow sheet, from which Choice takes its values.
        const CornersResult ends = TransformCorners(
            {Corner{g0.InsertY + 10 * g0.PixelSizeY, g0.InsertX + 10 * g0.PixelSizeX},
             Corner{g0.InsertY + 290 * g0.PixelSizeY, g0.InsertX + 390 * g0.PixelSizeX}, Corner{}, Corner{}},
            true, 5, 2, false, dir_);
        for (int i = 0; i < 2; ++i) {
            const auto p = e->Points[i];
            const Corner& want = ends.Converted[static_cast<std::size_t>(i)];
            EXPECT_NEAR(g.InsertX + p.X * g.PixelSizeX, want.E, 5.0) << i;
            EXPECT_NEAR(g.InsertY + p.Y * g.PixelSizeY, want.N, 5.0) << i;
        }

        // Undo: the elements, then the raster with its georeference and system.
        ASSERT_TRUE(box.Undo());
        EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[0].X, 10);
        EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[1].Y, 290);
        // The first undo took back the elements alone. The raster is still the turned one, so its
        // new georeference must stay until the second undo.
        EXPECT_FALSE(RestoreGeorefAfterUndo(box, g, system));
        ASSERT_TRUE(box.Undo());
        EXPECT_EQ(box.Raster, before);
        ASSERT_TRUE(RestoreGeorefAfterUndo(box, g, system));
        EXPECT_EQ(g, g0);
        EXPECT_EQ(system, "1965S5");
    }
}

// Each case spoils one input and looks for a fragment of the message, which tells which check
// refused. The raster, elements, georeference, system name and both undo counts are then compared
// with their state before the call.
TEST_F(RasterTransformTest, RefusalsSayWhyAndChangeNothing) {
    const Sheet s = ReadReference().at("krakow");
    struct Case {
        const char* what;
        EditorGeoref georef;
        TransformChoice choice;
        const char* says;
    };
    // The bad zone starts from the choice without corrections; otherwise the absent corrections
    // file could be the reason for the refusal.
    TransformChoice on = Choice(s, true), off = Choice(s, false), badZone = off;
    badZone.Zone2000 = 6;
    EditorGeoref flat = s.georef;
    flat.PixelSizeX = 0;
    EditorGeoref nan = s.georef;
    nan.InsertX = std::nan("");
    // 1e16 is finite and so passes the georeference check; the refusal has to come from the
    // conversion itself.
    EditorGeoref far = s.georef;
    far.InsertX = 1e16;
    // The lower left corner's easting is InsertX, which the pixel size does not touch, so that
    // corner converts. The lower right one lies w * 1e13 further east and fails. This shows that a
    // failure after a successful corner still leaves nothing changed.
    EditorGeoref wide = s.georef;
    wide.PixelSizeX = 1e13;
    const Case cases[] = {
        {"corrections without their file", s.georef, on, "korekty65.txt"},
        {"no georeference", EditorGeoref{}, off, "georeferencji"},
        {"a zero pixel size", flat, off, "georeferencji"},
        {"a coordinate not a number", nan, off, "georeferencji"},
        {"a zone outside 1 to 5", s.georef, badZone, "strefy"},
        {"a corner the converter cannot take", far, off, "narożnika"},
        {"a corner past the first that it cannot take", wide, off, "narożnika"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSGDrawBox box;
        const QImage before = Sheet1Bit(s.w, s.h);
        box.SetBitmap(before);
        box.Elements.Add(Line(1, 2, 3, 4));
        EditorGeoref g = c.georef;
        std::string system = "1965S5";
        const std::string message = TransformRaster(box, g, system, c.choice, dir_);
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(box.Raster, before);
        EXPECT_EQ(box.RasterStepCount(), 0);
        EXPECT_EQ(box.UndoPool.StepCount(), 0);
        EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[1].X, 3);
        // NaN is unequal to itself, so even an untouched copy of that georeference would not
        // compare equal.
        EXPECT_TRUE(g == c.georef || std::isnan(c.georef.InsertX));
        EXPECT_EQ(system, "1965S5");
    }
}

TEST_F(RasterTransformTest, QuarterTurnsKeepOneBitAndDropTheGeoreferenceWithAMessage) {
    TSGDrawBox box;
    const QImage src = Sheet1Bit(21, 10);
    box.SetBitmap(src);
    // With w = 21 the ends go to (0, 20) and (9, 1). Points lie on pixel edges and use w - x,
    // whereas pixel indexes use w - 1 - x.
    box.Elements.Add(Line(1, 0, 20, 9));
    EditorGeoref g{0.5, -0.5, 1000, 2000};
    ASSERT_EQ(RotateRaster(box, g, 90, qRgb(255, 255, 255)), "");
    EXPECT_EQ(box.Raster, RotateBitmap90(src));
    EXPECT_EQ(box.Raster.format(), QImage::Format_Mono);
    EXPECT_EQ(box.Raster.colorTable(), src.colorTable());
    // (x, y) goes to (y, w - x).
    EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[0].X, 0);
    EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[0].Y, 20);
    EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[1].X, 9);
    EXPECT_DOUBLE_EQ(box.Elements.Get(0)->Points[1].Y, 1);
    // A default EditorGeoref stands for no georeference.
    EXPECT_EQ(g, EditorGeoref{});
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("georeferencja"), std::string::npos);

    // Undo brings back the elements, then the raster and its georeference.
    std::string system = "PUWG2000S6";
    ASSERT_TRUE(box.Undo());
    ASSERT_TRUE(box.Undo());
    EXPECT_EQ(box.Raster, src);
    // The turn set no system name, so the one passed in comes through unchanged.
    ASSERT_TRUE(RestoreGeorefAfterUndo(box, g, system));
    EXPECT_EQ(g, (EditorGeoref{0.5, -0.5, 1000, 2000}));
    EXPECT_EQ(system, "PUWG2000S6");

    // Without a georeference nothing is said; a floating selection goes into the raster first.
    ui_.clear();
    EditorGeoref none;
    box.DefineSelection(2, 2, 5, 5);
    ASSERT_TRUE(box.FloatSel);
    ASSERT_EQ(RotateRaster(box, none, 270, qRgb(255, 255, 255)), "");
    EXPECT_FALSE(box.FloatSel);
    // The selection was floated but not moved, so putting it back gives src again and the plain
    // turn of src is the expected picture.
    EXPECT_EQ(box.Raster, RotateBitmap270(src));
    EXPECT_TRUE(ui_.shown().empty());
}

// Worked through: the insert point moves to the opposite corner, 5000 + 13 * 0.25 = 5003.25 and
// 6000 - 7 * 0.5 = 5996.5, and the pixel sizes become -0.25 and 0.5. Pixel (0, 0) lands at (12,
// 6), whose centre is 5003.25 - 12.5 * 0.25 = 5000.125, as before.
TEST_F(RasterTransformTest, HalfTurnTurnsTheGeoreferenceSoEveryPixelKeepsItsPlace) {
    TSGDrawBox box;
    const QImage src = Sheet1Bit(13, 7);
    box.SetBitmap(src);
    const EditorGeoref g0{0.25, -0.5, 5000, 6000};
    EditorGeoref g = g0;
    // -180 has to count as the same half turn as 180. The background does not matter, as a half
    // turn uncovers nothing.
    ASSERT_EQ(RotateRaster(box, g, -180, 0), "");
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_EQ(box.Raster.format(), QImage::Format_Mono);
    for (auto [x, y] : {std::pair{0, 0}, {12, 6}, {4, 2}}) {
        // Pixel (x, y) is now at (w - 1 - x, h - 1 - y); its centre keeps its map point.
        const int nx = 12 - x, ny = 6 - y;
        EXPECT_EQ(box.Raster.pixelIndex(nx, ny), src.pixelIndex(x, y));
        EXPECT_DOUBLE_EQ(g.InsertX + (nx + 0.5) * g.PixelSizeX, g0.InsertX + (x + 0.5) * g0.PixelSizeX);
        EXPECT_DOUBLE_EQ(g.InsertY + (ny + 0.5) * g.PixelSizeY, g0.InsertY + (y + 0.5) * g0.PixelSizeY);
    }
}

TEST_F(RasterTransformTest, AnyAngleTurnsAndBadAnglesAreRefused) {
    TSGDrawBox box;
    const QImage src = Sheet1Bit(50, 30);
    box.SetBitmap(src);
    EditorGeoref g{1, -1, 0, 0};
    // These values must be refused before the raster is touched, hence the check that no undo step
    // was taken.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        EXPECT_NE(RotateRaster(box, g, bad, 0).find("kąt"), std::string::npos);
        EXPECT_EQ(box.Raster, src);
        EXPECT_EQ(box.RasterStepCount(), 0);
    }
    // A whole turn changes nothing and takes no step.
    EXPECT_EQ(RotateRaster(box, g, 360, 0), "");
    EXPECT_EQ(box.RasterStepCount(), 0);
    EXPECT_EQ(g, (EditorGeoref{1, -1, 0, 0}));

    ASSERT_EQ(RotateRaster(box, g, 20, qRgb(255, 255, 255)), "");
    EXPECT_EQ(box.Raster.size(), RotatedSize(50, 30, 20));
    EXPECT_EQ(box.Raster.format(), QImage::Format_Mono);
    // The box holds no elements, and the turn still counts as one raster step.
    EXPECT_EQ(box.RasterStepCount(), 1);
    EXPECT_EQ(g, EditorGeoref{});
}

// The list indexes count from 0 and the zones from 1. With p65=1 the zones come from p_strefa and
// w_pol: 4 and 1 give zones 5 and 2. With p65=0 they come from p_pol and w_strefa: 4 and 2 give
// 2000 zone 5 and 1965 zone 3. Kolor has red in its low byte, so 255 is pure red.
TEST_F(RasterTransformTest, TransSectionReadsChecksAndChooses) {
    struct Case {
        const char* text;
        bool from1965;
        int zone65, zone2000;
        bool corrections;
        QRgb background;
        std::string system;
    };
    const Case cases[] = {
        {"", true, 1, 1, true, qRgb(255, 255, 255), "PUWG2000S5"},
        {"[Trans]\nkorekty=0\np65=1\nkolor=255\np_strefa=4\nw_pol=1\n", true, 5, 2, false, qRgb(255, 0, 0), "PUWG2000S6"},
        {"[Trans]\np65=0\np_pol=4\nw_strefa=2\n", false, 3, 5, true, qRgb(255, 255, 255), "1965S3"},
        // Indexes outside the lists read as their first item.
        {"[Trans]\np_strefa=7\nw_pol=-1\n", true, 1, 1, true, qRgb(255, 255, 255), "PUWG2000S5"},
        {"[Trans]\np_strefa=x\nw_pol=4\n", true, 1, 5, true, qRgb(255, 255, 255), "PUWG2000S9"},
    };
    const std::string file = path("gridell.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the ini object opens the file. Truncating keeps keys of the previous case out.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        TBigIniFile ini(file);
        const TransformChoice ch = ChoiceFromSettings(ReadTransSettings(ini));
        EXPECT_EQ(ch.From1965, c.from1965);
        EXPECT_EQ(ch.Zone65, c.zone65);
        EXPECT_EQ(ch.Zone2000, c.zone2000);
        EXPECT_EQ(ch.Corrections, c.corrections);
        EXPECT_EQ(ch.Background, c.background);
        EXPECT_EQ(TargetSystemName(ch), c.system);
    }
    // Written and read back, all seven keys.
    {
        TBigIniFile ini(file);
        // The values are chosen to expose mix-ups: both flags differ from their defaults, the
        // colour has three different bytes, and the four indexes differ from one another, so
        // swapped keys would show.
        WriteTransSettings(ini, TransSettings{false, false, 0x123456, 1, 2, 3, 4});
        ini.UpdateFile();
    }
    // A second object on the same file, so that the values come from what UpdateFile wrote and not
    // from the first object's memory.
    TBigIniFile ini(file);
    const TransSettings back = ReadTransSettings(ini);
    EXPECT_FALSE(back.Korekty);
    EXPECT_FALSE(back.P65);
    EXPECT_EQ(back.Kolor, 0x123456);
    EXPECT_EQ(back.PStrefa, 1);
    EXPECT_EQ(back.PPol, 2);
    EXPECT_EQ(back.WStrefa, 3);
    EXPECT_EQ(back.WPol, 4);
}

// Spaces around the number and one leading sign are accepted. Just the first comma becomes a
// point, so "12,5,1" turns into "12.5,1" and is refused for what follows the number. Exponents and
// the words nan and inf are refused although C's number parsing would take them.
TEST(RasterTransformAngle, TypedAnglesAreNumbersOrRefused) {
    struct Case {
        const char* text;
        std::optional<double> angle;
    };
    const Case cases[] = {
        {"30", 30.0},   {"12,5", 12.5}, {" -45 ", -45.0}, {"+7.25", 7.25}, {"0", 0.0},
        {"", std::nullopt},    {"  ", std::nullopt},  {"abc", std::nullopt}, {"12,5,1", std::nullopt},
        {"1e3", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"12 stopni", std::nullopt},
        {"++3", std::nullopt},
    };
    // Exact comparison is fine here: 12.5 and 7.25 have exact binary forms, and an empty optional
    // equals nullopt.
    for (const Case& c : cases) EXPECT_EQ(ParseAngle(c.text), c.angle) << c.text;
}
