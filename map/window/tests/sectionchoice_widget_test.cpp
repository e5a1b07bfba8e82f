// "Wybór zakresu wyświetlania mapy" in the map window's status bar: the
// sheet choice window limits the map to a sheet, a rectangle on the map's
// overview picture or typed corners, and lifts the limit; the rows outside
// are marked in the map's tables, which a reopened map still holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "map/control/tests/window_fixture.h"
#include "map/sheets/sheets.h"
#include "map/window/Tmapa.h"
#include "map/window/sectionchoicewindow.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// These tests open the sheet choice window from the map window's status bar and check which area
// it sets and which objects end up marked as outside it. A typical test stores a near and a far
// line, opens the map, works the modal window through chooseRange, then reads the limit from the
// map window and the marks from the o.db file. Sheets, typed corners and a rectangle dragged on
// the overview picture are covered, as are closing without a choice and a map that has no preview.
// The last test skips the windows and checks the preview files byte by byte. Coordinates are in
// metres, X to the north and Y to the east.
struct MapXY {
    double x, y;
};

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the size check in the caller then reports.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the number together byte by byte, so the result does not depend on the machine's byte order
// or on alignment. The casts to uint8_t keep a byte of 0x80 or more from being sign-extended where
// char is signed. The caller must make sure that at + 3 lies inside the string.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// Each test works on its own copy of init.INI, since the choice window stores its last page there.
// The window is destroyed first in TearDown, before the user interface and the tables it works on.
class SectionChoice : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        initFile_ = ProgramDir + "/bin/init.INI";
        std::filesystem::create_directories(ProgramDir + "/bin");
        std::filesystem::copy_file(KAVRO_SHIPPED_INIT_INI, initFile_, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // The vertices are handed over through the table object's own Vertices and VertexCount, so
    // both must be filled before StoreObject is called. The returned id is the key under which
    // objectMarks lists the object.
    std::int32_t addObjectAt(char typ, const std::vector<MapXY>& at) {
        Ttabele& t = table();
        for (std::size_t i = 0; i < at.size(); ++i) t.Vertices[i] = {-1, at[i].x, at[i].y, 0};
        t.VertexCount = static_cast<int>(at.size());
        double area = 0;
        return t.StoreObject(-1, 1, 0, typ, false, area);
    }
    // Two lines: one round (5 512 345, 4 471 234), one 5 km north-east.
    void twoPlaces() {
        near_ = addObjectAt('o', {{5512300, 4471200}, {5512400, 4471300}});
        // It lies 5000 m from the near line in both X and Y, well beyond a 1:2000 sheet of 1000 by
        // 1600 m, so no single sheet of that scale holds both lines.
        far_ = addObjectAt('o', {{5517300, 4476200}, {5517400, 4476300}});
    }
    void openWindow(double scale = 2000) {
        // Set before the controller is created, because the choice window starts with the map's
        // scale in its list.
        table().SetMapScale(scale);
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        // The settings must be in place before the button is clicked; they point the choice window
        // at the test's copy of init.INI.
        window_->SectionChoice() = {1, false, initFile_};
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    // Clicks SpeedButton23 with `act` run on the sheet choice window.
    void chooseRange(std::function<void(Twyb_sekc&)> act) {
        bool reached = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Twyb_sekc*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            reached = true;
            act(*d);
            // If act leaves the window open, or stops early at a failed assertion, it is closed
            // here. Otherwise the click below would never return and the test would hang.
            if (d->isVisible()) d->reject();
        });
        auto* button = window_->findChild<QToolButton*>("SpeedButton23");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(reached);
    }
    // The o rows' wyb marks, read from the file as a reopened map reads it.
    std::map<std::int32_t, bool> objectMarks() {
        std::map<std::int32_t, bool> out;
        kavro::db::Table o = kavro::db::Table::open(kavro::fs::resolveNoCase(table().MapFolder(), "o.db"),
                                                    kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            out[std::int32_t(o.field("Id_o").asInteger())] = !o.field("wyb").isNull();
            o.next();
            if (o.eof()) break;
        }
        return out;
    }
    // The const_cast is there because table() cannot be called on a const fixture.
    std::string base() const { return SectionPreviewBase(const_cast<SectionChoice*>(this)->table().MapFolder()); }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::string initFile_;
    std::int32_t near_ = 0, far_ = 0;
};

}  // namespace

TEST_F(SectionChoice, ASheetPanelLimitsTheMapToThatSheetAndTheReopenedMapKeepsIt) {
    twoPlaces();
    openWindow(2000);
    window_->Controller().CentreOn(5512345, 4471234);
    std::string clicked;
    chooseRange([&](Twyb_sekc& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Wybierz sekcję"));
        EXPECT_EQ(d.findChild<QComboBox*>("ComboBox1")->currentText(), "1:2000") << "the map's scale";
        EXPECT_EQ(d.findChild<QTabBar*>("TabSet1")->currentIndex(), 0) << "the shipped init.INI has no page";
        // The current point's own sheet in the middle, its neighbours round it.
        EXPECT_EQ(d.Panel(7)->text().toStdString(), kavro::map::SheetName1965('1', 5512345, 4471234, 2000));
        // The fifteen panels form three rows of five with north at the top. Panel 2 is right above
        // the middle panel 7, one sheet or 1000 m further north. Panel 13 is one row down and one
        // column right, so 1000 m south and 1600 m east.
        EXPECT_EQ(d.Panel(2)->text().toStdString(), kavro::map::SheetName1965('1', 5513345, 4471234, 2000));
        EXPECT_EQ(d.Panel(13)->text().toStdString(), kavro::map::SheetName1965('1', 5511345, 4472834, 2000));
        clicked = d.Panel(7)->text().toStdString();
        QTest::mouseClick(d.Panel(7), Qt::LeftButton);
    });
    ASSERT_FALSE(clicked.empty());
    ASSERT_TRUE(window_->DisplayRangeOn());
    const AreaLimit& a = window_->DisplayRange();
    EXPECT_EQ(a.X2 - a.X1, 1000);
    EXPECT_EQ(a.Y2 - a.Y1, 1600);
    EXPECT_TRUE(a.X1 <= 5512345 && 5512345 <= a.X2 && a.Y1 <= 4471234 && 4471234 <= a.Y2);
    // The window is closed before the marks are read, so what is found comes from the file and not
    // from the window's state.
    window_.reset();
    const auto marks = objectMarks();
    EXPECT_FALSE(marks.at(near_)) << "inside the sheet";
    EXPECT_TRUE(marks.at(far_)) << "outside the sheet";
    // "Pokaż całą mapę" lifts the limit: nothing marked.
    openWindow(2000);
    chooseRange([&](Twyb_sekc& d) { QTest::mouseClick(d.findChild<QPushButton*>("cala_btn"), Qt::LeftButton); });
    EXPECT_FALSE(window_->DisplayRangeOn());
    for (const auto& [id, marked] : objectMarks()) EXPECT_FALSE(marked) << id;
}

TEST_F(SectionChoice, TheScrollBarsAndTheScaleListMoveTheSheetsRoundThePoint) {
    twoPlaces();
    openWindow(2000);
    window_->Controller().CentreOn(5512345, 4471234);
    chooseRange([&](Twyb_sekc& d) {
        std::vector<QString> before;
        for (int i = 0; i < 15; ++i) before.push_back(d.Panel(i)->text());
        // Both bars rest at 50, and one step moves the view by one sheet. After a step east each
        // panel shows what its right neighbour showed; panels 4, 9 and 14 are left out because
        // their new sheets were not in view before.
        d.findChild<QScrollBar*>("ScrollBar1")->setValue(51);
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13})
            EXPECT_EQ(d.Panel(i)->text(), before[std::size_t(i + 1)]) << "one sheet east, panel " << i;
        // Back to the middle first, since the texts in before were taken with both bars at 50.
        d.findChild<QScrollBar*>("ScrollBar1")->setValue(50);
        d.findChild<QScrollBar*>("ScrollBar2")->setValue(49);
        // A smaller value moves the view north, so the two lower rows take over the sheets of the
        // rows above them: panel 5 shows what panel 0 showed. The top row holds new sheets and is
        // not compared.
        for (int i = 5; i < 15; ++i) EXPECT_EQ(d.Panel(i)->text(), before[std::size_t(i - 5)]) << "one north";
        d.findChild<QScrollBar*>("ScrollBar2")->setValue(50);
        const QString active = d.findChild<QLabel*>("aktywny")->text();
        d.findChild<QComboBox*>("ComboBox1")->setCurrentText("1:25000");
        // Sheet sides do not simply follow the scale: 25000 is 12.5 times 2000, but the sides grow
        // tenfold, from 1000 by 1600 m to 10000 by 16000 m.
        EXPECT_DOUBLE_EQ(d.Form().SheetSizeX(), 10000);
        EXPECT_DOUBLE_EQ(d.Form().SheetSizeY(), 16000);
        EXPECT_EQ(d.findChild<QLabel*>("aktywny")->text(), active) << "the active sheet stays";
        QTest::mouseClick(d.findChild<QPushButton*>("zamknij_btn"), Qt::LeftButton);
    });
    EXPECT_FALSE(window_->DisplayRangeOn()) << "closed without a choice";
    for (const auto& [id, marked] : objectMarks()) EXPECT_FALSE(marked) << id;
}

TEST_F(SectionChoice, TypedCornersInEitherOrderGiveOneAreaAndAnEmptyFieldChoosesNothing) {
    twoPlaces();
    openWindow(500);
    const struct {
        const char* x1;
        const char* y1;
        const char* x2;
        const char* y2;
    } orders[] = {{"5512000", "4471000", "5513000", "4472000"}, {"5513000", "4472000", "5512000", "4471000"}};
    // The same two opposite corners, typed once with the smaller values first and once with the
    // larger.
    for (const auto& o : orders) {
        chooseRange([&](Twyb_sekc& d) {
            d.findChild<QTabBar*>("TabSet1")->setCurrentIndex(2);
            d.findChild<QLineEdit*>("x1")->setText(o.x1);
            d.findChild<QLineEdit*>("y1")->setText(o.y1);
            d.findChild<QLineEdit*>("x2")->setText(o.x2);
            d.findChild<QLineEdit*>("y2")->setText(o.y2);
            QTest::mouseClick(d.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        });
        // The limit holds the smaller X and Y first, whichever corner was typed first.
        EXPECT_EQ(window_->DisplayRange(), (AreaLimit{true, 5512000, 4471000, 5513000, 4472000}));
    }
    EXPECT_FALSE(objectMarks().at(near_));
    EXPECT_TRUE(objectMarks().at(far_));
    // The page is kept for the next opening.
    EXPECT_EQ(TBigIniFile(initFile_).ReadInteger("Mapa", "sekc", -1), 2);
    chooseRange([&](Twyb_sekc& d) {
        EXPECT_EQ(d.findChild<QTabBar*>("TabSet1")->currentIndex(), 2);
        d.findChild<QLineEdit*>("y2")->clear();
        QTest::mouseClick(d.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
        // An empty field does not keep the window open: it closes, and the limit set before stays
        // in force.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(window_->DisplayRange(), (AreaLimit{true, 5512000, 4471000, 5513000, 4472000})) << "unchanged";
}

TEST_F(SectionChoice, ARectangleDrawnOnTheOverviewPictureBecomesTheArea) {
    twoPlaces();
    openWindow(500);
    chooseRange([&](Twyb_sekc& d) {
        d.findChild<QTabBar*>("TabSet1")->setCurrentIndex(1);
        const SectionPreview& p = d.Form().Preview();
        ASSERT_TRUE(p.Valid) << "written at the first opening";
        // Drawn from the south-east towards the north-west, round the near line.
        const QPoint se(p.Column(4471350), p.Row(5512250)), nw(p.Column(4471150), p.Row(5512450));
        // Column takes the eastern coordinate and Row the northern one. The two corners span a
        // square of 200 m that leaves 50 m on each side of the near line, more than the error of a
        // pixel, so the line stays inside. Dragging up and to the left also checks that the
        // corners are put in order.
        QTest::mousePress(d.Picture(), Qt::LeftButton, {}, se);
        QTest::mouseMove(d.Picture(), nw);
        QTest::mouseRelease(d.Picture(), Qt::LeftButton, {}, nw);
        QTest::mouseClick(d.findChild<QPushButton*>("wybierz_btn"), Qt::LeftButton);
    });
    ASSERT_TRUE(window_->DisplayRangeOn());
    const AreaLimit a = window_->DisplayRange();
    // Within a pixel (some 22 m here) of the corners.
    EXPECT_NEAR(a.X1, 5512250, 22);
    // The tolerance follows from the picture's scale: the two lines span 5100 m in X, and 0.9 *
    // 261 / 5100 is about 0.046 pixels per metre, so one pixel covers some 21.7 m.
    EXPECT_NEAR(a.X2, 5512450, 22);
    EXPECT_NEAR(a.Y1, 4471150, 22);
    EXPECT_NEAR(a.Y2, 4471350, 22);
    EXPECT_LT(a.X1, a.X2);
    EXPECT_LT(a.Y1, a.Y2);
    EXPECT_FALSE(objectMarks().at(near_));
    EXPECT_TRUE(objectMarks().at(far_));
}

TEST_F(SectionChoice, WybierzOnABlankPreviewIsRefusedAndLeavesTheMapWhole) {
    // Everything on one line of X: the map has no preview.
    near_ = addObjectAt('o', {{5512300, 4471200}, {5512300, 4471300}});
    far_ = addObjectAt('o', {{5512300, 4476200}, {5512300, 4476300}});
    openWindow(500);
    chooseRange([&](Twyb_sekc& d) {
        d.findChild<QTabBar*>("TabSet1")->setCurrentIndex(1);
        EXPECT_FALSE(d.Form().Preview().Valid);
        // A full drag is made even though the picture is blank, so that the refusal comes from the
        // absent preview and not from an absent rectangle.
        QTest::mousePress(d.Picture(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(d.Picture(), QPoint(200, 150));
        QTest::mouseRelease(d.Picture(), Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseClick(d.findChild<QPushButton*>("wybierz_btn"), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "the window stays open";
        EXPECT_FALSE(d.Form().Chosen());
        QTest::mouseClick(d.findChild<QPushButton*>("zamknij_btn"), Qt::LeftButton);
    });
    // Exactly one message is expected, recorded by the scripted interface, and its text has to
    // speak of the preview.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("podglądu"), std::string::npos);
    EXPECT_FALSE(window_->DisplayRangeOn());
    for (const auto& [id, marked] : objectMarks()) EXPECT_FALSE(marked) << id;
    // No picture file may be left behind for a map that cannot be previewed.
    EXPECT_FALSE(std::filesystem::exists(SectionPreviewFile(base(), ".bmp")));
}

TEST_F(SectionChoice, ThePreviewFilesAreOneBitBitmapsWrittenAgainWhenTheirGeometryIsGone) {
    // A closed square and a point: the square's corners and its closing side
    // are drawn.
    addObjectAt('z', {{5512000, 4471000}, {5512000, 4472000}, {5513000, 4472000}, {5513000, 4471000}});
    // Four vertices are stored for a closed object, so the side from the last (north-west) back to
    // the first (south-west) is not in the data and has to be drawn by the writer.
    ASSERT_TRUE(WriteSectionPreview(table(), 453, 261, base()));
    const std::string b = fileBytes(SectionPreviewFile(base(), ".bmp"));
    // Bitmap rows are padded to whole groups of 32 bits: 453 pixels need 15 groups, so 60 bytes.
    // With 261 rows and the 62 bytes in front, the file has 15722 bytes.
    const std::uint32_t rowBytes = ((453 + 31) / 32) * 4;
    ASSERT_EQ(b.size(), 62 + 261 * rowBytes);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(le32(b, 2), b.size());
    // The pixels start after 14 bytes of file header, 40 bytes of info header and two palette
    // entries of 4 bytes each.
    EXPECT_EQ(le32(b, 10), 62u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 453u);
    EXPECT_EQ(le32(b, 22), 261u);
    // The bit count is a 16-bit field, so the mask cuts off the next field, which le32 reads along
    // with it.
    EXPECT_EQ(le32(b, 28) & 0xFFFF, 1u) << "one bit per pixel";
    EXPECT_EQ(le32(b, 38), 11811u);
    EXPECT_EQ(le32(b, 54), 0u);
    // Palette entry 0 is black and entry 1 white, so a set bit is a white pixel and the lines
    // appear light on a dark ground.
    EXPECT_EQ(le32(b, 58), 0xFFFFFFu);
    const SectionPreview p = ReadSectionPreview(base(), 453, 261);
    ASSERT_TRUE(p.Valid);
    // S is in pixels per metre. The height limits it: the 1000 m square takes nine tenths of 261
    // pixels, which gives 0.2349. X and Y are the centre of the map's extent.
    EXPECT_DOUBLE_EQ(p.S, 0.9 * 261 / 1000.0);
    EXPECT_DOUBLE_EQ(p.X, 5512500);
    EXPECT_DOUBLE_EQ(p.Y, 4471500);
    // Row 0 of the file is the bottom: the south-west corner is at the
    // bottom row of the square, the middle of the closing (western) side set.
    const auto bit = [&](int col, int rowFromBottom) {
        // The leftmost pixel of a byte is its highest bit. Column 226 is in byte 28, shifted right
        // by 5.
        return (std::uint8_t(b[62 + std::size_t(rowFromBottom) * rowBytes + std::size_t(col / 8)]) >> (7 - col % 8)) & 1;
    };
    // The map's centre falls on pixel (226, 130), the halved picture size. 500 m are 117.45
    // pixels, rounded to 117, so the square runs from column 109 to 343 and from row 13 to 247.
    const int west = 226 - int(std::lround(500 * p.S)), east = 226 + int(std::lround(500 * p.S));
    const int south = 130 - int(std::lround(500 * p.S)), north = 130 + int(std::lround(500 * p.S));
    EXPECT_EQ(bit(west, south), 1);
    EXPECT_EQ(bit(east, north), 1);
    EXPECT_EQ(bit(west, 130), 1) << "the closing side";
    EXPECT_EQ(bit(226, 130), 0) << "the square is not filled";
    // Damaged geometry: the next opening writes both files again.
    std::filesystem::remove(SectionPreviewFile(base(), ".ini"));
    // The picture file is still there, but without its geometry it cannot be related to map
    // coordinates, so the preview does not count as valid.
    EXPECT_FALSE(ReadSectionPreview(base(), 453, 261).Valid);
    SectionChoiceForm form(table(), {false, 5512000, 4471000, 5513000, 4472000}, 500, {1, false, ""});
    // Building the form is enough to write the files again; the check after it reads them from
    // disk, independent of what the form holds in memory.
    EXPECT_TRUE(form.Preview().Valid);
    EXPECT_TRUE(ReadSectionPreview(base(), 453, 261).Valid);
    // An empty map has no preview.
    EXPECT_FALSE(ReadSectionPreview(base() + "x", 453, 261).Valid);
}
