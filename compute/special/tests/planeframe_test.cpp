// The plane-distance windows' logic: compute and store, its failures, the
// unit, paste and transfer edits, the task through the frame and the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "compute/special/planeframe.h"
#include "compute/special/tests/planereference.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "core/reports/markup.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::special;
using kavro::calc::FileDialogRequest;
using kavro::ui::Button;

using plane_test::Pair;
using plane_test::reference;

// Builds a receiver log line of the code 09F1 and six fields of 16 characters, filled with blanks
// on the left. std::to_string writes six decimals, so 1.5 becomes "1.500000". A field text must
// not be longer than 16 characters, or the unsigned subtraction wraps.
std::string logLine(const std::string& number, double d, double z, double hz) {
    auto f = [](std::string s) { return std::string(16 - s.size(), ' ') + s; };
    return "09F1" + f("1") + f(number) + f(std::to_string(d)) + f(std::to_string(z)) + f(std::to_string(hz)) + f("0");
}

// Runs a window controller without its window, against the point store of the base fixture.
// Messages are collected by ui_, the file dialog answers with chosen_, and printed lines go to a
// temporary report file that reportTexts reads back.
template <class Controller>
class PlaneFrameTest : public pointstore_test::PointStoreFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because the steps after it use its store, table and
        // options.
        PointStoreFixture::SetUp();
        EndPointStore(store_, table_.get());
        c_.Env.Options = options_;
        c_.Env.Options.WorkTableName = "T1";
        c_.Env.ProjectsDir = ProjectsDir;
        c_.Env.Output = &output_;
        c_.AttachPointTables(&list());
        // The dialog hook is global and this function captures the fixture. It has to be removed
        // in TearDown, or a later call would reach a destroyed object.
        kavro::calc::TaskFileDialog() = [this](const FileDialogRequest&) { return chosen_; };
    }
    void TearDown() override {
        kavro::calc::TaskFileDialog() = nullptr;
        // The controller holds a plain pointer to the clipboard, so the pointer is cleared before
        // the object is destroyed. The point tables are likewise released before the base fixture
        // takes its store down.
        c_.Env.Clipboard = nullptr;
        clipboard_.reset();
        c_.ReleasePointTables();
        // With an error code the removals do not throw when a test produced no such file.
        std::error_code ec;
        std::filesystem::remove(ProgramBinFile("transm.log"), ec);
        std::filesystem::remove(ReportTempFile(), ec);
        PointStoreFixture::TearDown();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : ui_.shown()) out.push_back(m.message.text);
        return out;
    }
    // Returns the printed lines without their markup. No report file gives an empty list, which is
    // how the tests see that nothing was printed; lines that cannot be decoded are left out.
    std::vector<std::string> reportTexts() {
        std::vector<std::string> texts;
        if (!std::filesystem::exists(ReportTempFile())) return texts;
        for (const std::string& line : ReadReportFile(ReportTempFile())) {
            std::string text;
            std::uint8_t kind = 0;
            if (DecodeReportLine(line, text, kind)) texts.push_back(text);
        }
        return texts;
    }
    void clip(std::initializer_list<ClipboardPoint> points) {
        // The fixture owns the clipboard and lends its address to the controller, so the object
        // must outlive the commands that use it.
        clipboard_ = std::make_unique<TPolStr>(ProgramBinFile("kody.q"));
        for (const ClipboardPoint& p : points) clipboard_->AddPoint(p);
        c_.Env.Clipboard = clipboard_.get();
    }

    Controller c_;
    TReportOutput output_;
    // Empty stands for a cancelled file dialog, which is also the state at the start of a test.
    std::optional<std::string> chosen_;
    std::unique_ptr<TPolStr> clipboard_;
};

using SpatialFrame = PlaneFrameTest<Statki2Controller>;
using ThreePointFrame = PlaneFrameTest<StatkiController>;

// Reference rows in metres: the first three marked with their W, H, G.
void fillReference(Statki2Controller& c, const std::vector<Pair>& ref) {
    // The reference pairs are in metres, and unit 3 is the metre.
    c.Unit = 3;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        SpatialPointRow& r = c.Rows[i];
        // The numbers start at 10, so index 2 is point "12" and index 4 is point "14" in the
        // checks of the store.
        r.Numer = std::to_string(10 + i);
        r.X = ref[i].p.x;
        r.Y = ref[i].p.y;
        r.Z = ref[i].p.z;
        if (i < 3) {
            r.Wyb = true;
            r.Wwz = ref[i].q.x;
            r.Hwz = ref[i].q.y;
            r.Gwz = ref[i].q.z;
        }
    }
}

TEST_F(SpatialFrame, ComputesStoresReferenceAndSuffixedPointsAndEndsTheBatch) {
    const std::vector<Pair> ref = reference();
    ASSERT_GT(ref.size(), 5u);
    fillReference(c_, ref);
    // The row takes no part in the fit but has a W to compare with. The difference is the computed
    // value minus the given one, hence -0.25, and without a given H there is no dH.
    c_.Rows[4].Wwz = ref[4].q.x + 0.25;  // a reference value on an unmarked row
    c_.ComputeCommand();
    ASSERT_TRUE(c_.LastComputeOk()) << (messages().empty() ? "" : messages().front());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_NEAR(c_.Rows[i].W, ref[i].q.x, 1e-5) << i;
        EXPECT_NEAR(c_.Rows[i].H, ref[i].q.y, 1e-5) << i;
        EXPECT_NEAR(c_.Rows[i].G, ref[i].q.z, 1e-5) << i;
    }
    EXPECT_NEAR(c_.Rows[4].dW, -0.25, 1e-5);
    EXPECT_FALSE(PlanePresent(c_.Rows[4].dH));
    EXPECT_EQ(c_.ResultView, 1);
    // Read straight from the table file: the store batch was ended.
    const pointstore_test::Row stored = only("12");
    // The store takes G as x, W as y and H as h.
    EXPECT_NEAR(stored.x, ref[2].q.z, 1e-9);
    EXPECT_NEAR(stored.y, ref[2].q.x, 1e-9);
    EXPECT_NEAR(stored.h, ref[2].q.y, 1e-9);
    // The three marked points are stored twice: under their own number with the given values, and
    // with the suffix "o" as carried by the transformation. The first must agree almost exactly,
    // the second only within the accuracy of the fit.
    const pointstore_test::Row carried = only("12o");
    EXPECT_NEAR(carried.y, ref[2].q.x, 1e-5);
    EXPECT_EQ(only("14o").numer, "14o");
    EXPECT_EQ(rows().size(), 3u + 1u + ref.size());  // three references, row 4's, every carried point
}

// Each case spoils one thing in otherwise good data and expects exactly one message, no result in
// a row that was left alone and nothing in the store.
TEST_F(SpatialFrame, FailuresSayWhyAndChangeNoRow) {
    const std::vector<Pair> ref = reference();
    struct Case {
        const char* name;
        std::function<void(Statki2Controller&)> spoil;
        const char* text;
    } cases[] = {
        {"two marked", [](Statki2Controller& c) { c.Rows[2].Wyb = false; },
         "Nie zaznaczono lub nie podano W i H trzech punktów !"},
        {"no H", [](Statki2Controller& c) { c.Rows[1].Hwz = PlaneNoValue; },
         "Nie zaznaczono lub nie podano W i H trzech punktów !"},
        {"line",
         [](Statki2Controller& c) {
             // Moves the third point to p0 + 3 * (p1 - p0), which lies on the line through the
             // first two.
             c.Rows[2].X = 3 * c.Rows[1].X - 2 * c.Rows[0].X;
             c.Rows[2].Y = 3 * c.Rows[1].Y - 2 * c.Rows[0].Y;
             c.Rows[2].Z = 3 * c.Rows[1].Z - 2 * c.Rows[0].Z;
         },
         "Wybrane punkty leżą na jednej prostej proszę wybrać inny punkt."},
        {"centroid",
         [](Statki2Controller& c) {
             // The x values cancel and y of the centroid is 3e-21 / 3 = 1e-21, so the first point
             // practically coincides with it. The cross product of 3e-11 is still large enough
             // that the points do not count as lying on one line.
             c.Rows[0].X = 0, c.Rows[0].Y = 0, c.Rows[0].Z = 0;
             c.Rows[1].X = 1e10, c.Rows[1].Y = 0, c.Rows[1].Z = 0;
             c.Rows[2].X = -1e10, c.Rows[2].Y = 3e-21, c.Rows[2].Z = 0;
         },
         "Punkt płaszczyzny leży w środku ciężkości trzech punktów, "
         "więc nie wyznacza kierunku. Proszę wybrać inny punkt."},
    };
    for (const Case& k : cases) {
        // Messages and data are reset, so that a case can neither pass nor fail through what the
        // previous one left.
        ui_.clear();
        c_.ClearData(true);
        fillReference(c_, ref);
        k.spoil(c_);
        c_.ComputeCommand();
        EXPECT_FALSE(c_.LastComputeOk()) << k.name;
        EXPECT_EQ(messages(), std::vector<std::string>{k.text}) << k.name;
        EXPECT_FALSE(PlanePresent(c_.Rows[5].W)) << k.name;
    }
    // Checked once after the loop: none of the failed computations may have stored a point.
    EXPECT_TRUE(rows().empty());
}

TEST_F(SpatialFrame, ReportFollowsOnlyASuccessfulComputation) {
    const std::vector<Pair> ref = reference();
    fillReference(c_, ref);
    c_.Rows[2].Wyb = false;
    // Printing computes first. With two marked points the computation fails and no report may
    // appear.
    c_.PlanePrintCommand();
    EXPECT_TRUE(reportTexts().empty());

    c_.Rows[2].Wyb = true;
    c_.Env.Options.XYDecimals = 3;
    // Switches on a further column group, which the expected widths of the rows and borders below
    // take into account.
    c_.ReportColumns[3].on = true;
    c_.PlanePrintCommand();
    ASSERT_TRUE(c_.LastComputeOk());
    const std::vector<std::string> texts = reportTexts();
    ASSERT_FALSE(texts.empty());
    bool title = false, row = false;
    for (const std::string& t : texts) {
        if (t.find("Statek - ") != std::string::npos) title = true;
        // Row 11: W wz. 42.150, then the carried W; G columns of width 9.
        if (t.rfind("|             11|   42,150|    3,275|    0,000|   42,150|", 0) == 0) row = true;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(row);
    // With the separator "|" the three border lines are dashes only, as wide
    // as the head line.
    int borders = 0;
    for (const std::string& t : texts)
        if (!t.empty() && t.find_first_not_of('-') == std::string::npos) {
            ++borders;
            // One separator, the number column of 15 with its separator, and six columns of 9 with
            // theirs: 77 characters.
            EXPECT_EQ(t.size(), 1u + 16 + 6 * 10) << t;
        }
    EXPECT_EQ(borders, 3);
    // Stored once, in the one computation of the printout.
    EXPECT_EQ(rows().size(), 3u + ref.size());

    // A later failure reports nothing of the earlier results.
    std::filesystem::remove(ReportTempFile());
    c_.Rows[0].Wyb = false;
    c_.PlaneReportCommand();
    EXPECT_FALSE(std::filesystem::exists(ReportTempFile()));
}

TEST_F(SpatialFrame, UnitChangeRescalesPresentValuesOnly) {
    c_.Rows[0].X = 1500;
    c_.Rows[0].Wwz = 12.5;
    c_.Modified = false;
    // Choosing the current unit returns false and must not mark the task as changed.
    EXPECT_FALSE(c_.SetUnit(0));  // "mm." already
    EXPECT_FALSE(c_.Modified);
    EXPECT_TRUE(c_.SetUnit(3));
    // From millimetres to metres the values are divided by 1000. An absent value must be left out
    // of that, or it would turn into an ordinary number and look present.
    EXPECT_DOUBLE_EQ(c_.Rows[0].X, 1.5);
    EXPECT_DOUBLE_EQ(c_.Rows[0].Wwz, 0.0125);
    EXPECT_FALSE(PlanePresent(c_.Rows[0].Y));
    EXPECT_TRUE(c_.Modified);
    // The decimals shown depend on the unit as well as on the options; the stored values do not
    // depend on them.
    EXPECT_EQ(c_.Decimals(), 2);
    c_.SetUnit(4);
    EXPECT_EQ(c_.Decimals(), 5);
}

TEST(PlaneCell, TypedValuesTakeACommaOrAPoint) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12,5", true, 12.5}, {"12.5", true, 12.5}, {" -3 ", true, -3}, {"", true, PlaneNoValue},
                 {"1,2,3", false, 0},  {"abc", false, 0},     {"1e30", false, 0}};
    // An empty cell is accepted and means an absent value. A number as large as 1e30 is refused,
    // so a typed value cannot be mistaken for an absent one.
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(PlaneFrameBase::ParseCell(c.text, v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST_F(SpatialFrame, EditsMarkTheTaskChanged) {
    store("P1", 100.5, 200.25, 7);
    // The clipboard points are in metres while the window still works in millimetres. The second
    // has no height, to show that an absent value is not multiplied.
    clip({{"A", "", 1, 2, 3, "", 0}, {"B", "", 4, 5, PlaneNoValue, "", 0}, {"C", "", 6, 7, 8, "", 0}});
    // An occupied row in the way: pasting must go round it, so A lands in row 0, B in row 2 and C
    // in row 3, where 6 m reads as 6000.
    c_.Rows[1].Numer = "x";
    c_.Modified = false;
    EXPECT_EQ(c_.Paste(), 3);
    EXPECT_TRUE(c_.Modified);
    EXPECT_EQ(c_.Rows[0].Numer, "A");
    EXPECT_EQ(c_.Rows[2].Numer, "B");
    EXPECT_FALSE(PlanePresent(c_.Rows[2].Z));
    EXPECT_DOUBLE_EQ(c_.Rows[3].X, 6000);

    c_.Modified = false;
    c_.Rows[5].Numer = "P1";
    // Looks the row's number up in the point store and fills the reference values, converted to
    // millimetres: y 200.25 gives W, x 100.5 gives G and the height 7 gives H.
    EXPECT_TRUE(c_.FetchRow(5));
    EXPECT_TRUE(c_.Modified);
    EXPECT_DOUBLE_EQ(c_.Rows[5].Wwz, 200250);
    EXPECT_DOUBLE_EQ(c_.Rows[5].Gwz, 100500);
    EXPECT_DOUBLE_EQ(c_.Rows[5].Hwz, 7000);

    c_.Modified = false;
    // The rows below move up, so "x" comes from row 1 to row 0. The table keeps its length and
    // gets an empty row at the end.
    c_.DeleteLine(0);
    EXPECT_TRUE(c_.Modified);
    EXPECT_EQ(c_.Rows[0].Numer, "x");
    EXPECT_TRUE(c_.Rows[PlaneRowCount - 1].Empty());
}

TEST_F(SpatialFrame, TransferFillsAThousandRowsAndTheirReferences) {
    // One of the received numbers exists in the store, so that row must get reference values while
    // its neighbour stays without.
    store("2", 10, 20, 30);
    c_.Rows[0].Numer = "old";
    c_.Rows[0].Wyb = true;
    int runs = 0;
    // Replaces the receiver dialog: it writes the log where the command looks for it and returns
    // true for a finished transfer. The stream is local, so the log is closed before the command
    // goes on to read it.
    c_.RunTerminalDialog = [&] {
        ++runs;
        std::ofstream log(ProgramBinFile("transm.log"), std::ios::binary);
        for (int i = 1; i <= 1200; ++i) log << logLine(std::to_string(i), 1.5, 100, 0) << "\r\n";
        return true;
    };
    // The row filled above would otherwise count as unsaved data and bring up the question first.
    c_.Modified = false;
    // The log has 1200 shots and the table takes 1000 of them.
    EXPECT_EQ(c_.TransferCommand(), 1000);
    EXPECT_TRUE(c_.Modified);
    // The mark belonged to the old row; had it stayed, the new point would silently take part in
    // the next fit.
    EXPECT_FALSE(c_.Rows[0].Wyb);
    EXPECT_EQ(c_.Rows[999].Numer, "1000");
    // 1.5 m measured horizontally in direction 0 lies wholly along X, which is 1500 in
    // millimetres.
    EXPECT_NEAR(c_.Rows[0].X, 1500, 1e-9);
    EXPECT_DOUBLE_EQ(c_.Rows[1].Wwz, 20000);
    EXPECT_DOUBLE_EQ(c_.Rows[1].Gwz, 10000);
    EXPECT_FALSE(PlanePresent(c_.Rows[2].Wwz));

    // Unsaved data: the question first; Cancel keeps everything.
    ui_.queueAnswer(Button::Cancel);
    // The first transfer marked the task as changed, so this one asks before it starts. The result
    // -1 sets a cancelled transfer apart from one that brought no points, and the run count shows
    // that the dialog was not opened again.
    EXPECT_EQ(c_.TransferCommand(), -1);
    EXPECT_EQ(runs, 1);
}

TEST_F(SpatialFrame, CancelledSaveKeepsTheDataAndTheChange) {
    c_.Rows[0].Numer = "7";
    c_.MarkModified();
    // The user agrees to save, but the save dialog is then cancelled. Clearing must stop there,
    // because the data have not been written anywhere.
    ui_.queueAnswer(Button::Yes);
    chosen_.reset();  // the save dialog cancelled
    EXPECT_FALSE(c_.ClearCommand());
    EXPECT_EQ(c_.Rows[0].Numer, "7");
    EXPECT_TRUE(c_.Modified);
}

TEST_F(SpatialFrame, TaskKeepsFullPrecisionInAnyUnit) {
    // "mm." with 2 coordinate decimals shows no decimals; the file keeps them.
    c_.Rows[6].Numer = "7";
    c_.Rows[6].X = 1234.5678;
    c_.Rows[6].Wyb = true;
    const std::string path = c_.TaskFolder() + "/t.oop";
    ASSERT_TRUE(c_.SaveTaskTo(path));
    EXPECT_FALSE(c_.Modified);
    // A second controller, so that the values checked come from the file and not from the memory
    // of the first one.
    Statki2Controller other;
    other.Env = c_.Env;
    other.OpenTask(path);
    EXPECT_DOUBLE_EQ(other.Rows[6].X, 1234.5678);
    EXPECT_TRUE(other.Rows[6].Wyb);
    EXPECT_EQ(other.Caption(), "Statki (t.oop)");
}

// --- the three-point window ---

void fillThreePoint(StatkiController& c, const std::vector<Pair>& ref) {
    c.Unit = 3;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        DataPointRow& r = c.Rows[i];
        // The numbers P0, P1 and so on are what ties the plane rows to the data rows.
        r.Numer = "P" + std::to_string(i);
        r.X = ref[i].p.x;
        r.Y = ref[i].p.y;
        r.Z = ref[i].p.z;
    }
    for (int k = 0; k < 3; ++k) {
        // Plane rows in another order than the data rows.
        const int i = 2 - k;
        c.Plane[static_cast<std::size_t>(k)] = {"P" + std::to_string(i), ref[static_cast<std::size_t>(i)].q.x,
                                                ref[static_cast<std::size_t>(i)].q.y, PlaneNoValue, -1};
    }
}

TEST_F(ThreePointFrame, MatchesPlaneRowsByNumberAndStoresUnderTheirOwnNumbers) {
    const std::vector<Pair> ref = reference();
    fillThreePoint(c_, ref);
    c_.ComputeCommand();
    ASSERT_TRUE(c_.LastComputeOk()) << (messages().empty() ? "" : messages().front());
    // The first plane row holds P2, which is data row 2.
    EXPECT_EQ(c_.Plane[0].DataRow, 2);
    EXPECT_TRUE(c_.ShowDistances);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        EXPECT_NEAR(c_.Rows[i].W, ref[i].q.x, 1e-5) << i;
        EXPECT_NEAR(c_.Rows[i].G, ref[i].q.z, 1e-5) << i;
    }
    // One stored point for each data row: unlike in the other window, there is no suffix and no
    // separate record of the references.
    EXPECT_EQ(rows().size(), ref.size());
    EXPECT_NEAR(only("P5").x, ref[5].q.z, 1e-5);
}

TEST_F(ThreePointFrame, ReportHasTheNumberColumnAlone) {
    const std::vector<Pair> ref = reference();
    fillThreePoint(c_, ref);
    // Group 0, the number, stays on. Each row then shrinks to one cell of 15 characters, so P5 has
    // 13 blanks before it.
    for (int g = 1; g < 4; ++g) c_.ReportColumns[static_cast<std::size_t>(g)].on = false;
    c_.PlanePrintCommand();
    ASSERT_TRUE(c_.LastComputeOk());
    int rowsReported = 0;
    for (const std::string& t : reportTexts())
        if (t == "|" + std::string(13, ' ') + "P5|") ++rowsReported;
    EXPECT_EQ(rowsReported, 1);
}

TEST_F(ThreePointFrame, FailuresSayWhy) {
    const std::vector<Pair> ref = reference();
    struct Case {
        const char* name;
        std::function<void(StatkiController&)> spoil;
        const char* text;
    } cases[] = {
        {"no match", [](StatkiController& c) { c.Plane[1].Numer = "none"; },
         "Brak odpowiedników punktów w punktach danych !"},
        {"no W", [](StatkiController& c) { c.Plane[2].W = PlaneNoValue; },
         "Nie wypełniono W i H dla wszystkich punktów płaszczyzny !"},
        {"no Z", [](StatkiController& c) { c.Rows[0].Z = PlaneNoValue; },
         "Nie wypełniono W i H dla wszystkich punktów płaszczyzny !"},
        {"line", [](StatkiController& c) { 
             // Here the plane coordinates are put on one line, W and H alike, while the measured
             // points stay a good triangle. Either side can stop the fit.
             c.Plane[2].W = 3 * c.Plane[1].W - 2 * c.Plane[0].W;
             c.Plane[2].H = 3 * c.Plane[1].H - 2 * c.Plane[0].H;
         },
         "Wybrane punkty leżą na jednej prostej proszę wprowadzić inny punkt."},
    };
    for (const Case& k : cases) {
        ui_.clear();
        c_.ClearData(true);
        fillThreePoint(c_, ref);
        k.spoil(c_);
        c_.ComputeCommand();
        EXPECT_FALSE(c_.LastComputeOk()) << k.name;
        // Comparing the whole list also proves that no second message follows the first.
        EXPECT_EQ(messages(), std::vector<std::string>{k.text}) << k.name;
        EXPECT_FALSE(PlanePresent(c_.Rows[4].W)) << k.name;
    }
    EXPECT_TRUE(rows().empty());
}

TEST_F(ThreePointFrame, TransferClearsOnlyTheDataRows) {
    c_.Plane[0].Numer = "A";
    c_.Plane[0].W = 5;
    c_.Rows[0].Numer = "old";
    c_.Rows[1].Numer = "old2";
    c_.RunTerminalDialog = [&] {
        // The stream is a temporary and closes at the end of the statement, so the log is complete
        // before the dialog reports success.
        std::ofstream(ProgramBinFile("transm.log"), std::ios::binary)
            << logLine("A", 2, 100, 100) << "\r\n" << logLine("B", 1, 0, 0) << "\r\n";
        return true;
    };
    EXPECT_EQ(c_.TransferCommand(), 2);
    // The plane points are typed by the user and do not come from the receiver, so a transfer must
    // keep them and replace only the measured rows.
    EXPECT_EQ(c_.Plane[0].Numer, "A");
    EXPECT_DOUBLE_EQ(c_.Plane[0].W, 5);
    EXPECT_EQ(c_.Rows[0].Numer, "A");
    // Point A is horizontal at 100 gon, a right angle, so its 2 m lie wholly along Y. Point B,
    // with a zenith angle of 0, is straight up and gives 1000 in Z.
    EXPECT_NEAR(c_.Rows[0].X, 0, 1e-9);
    EXPECT_NEAR(c_.Rows[0].Y, 2000, 1e-9);
    EXPECT_NEAR(c_.Rows[1].Z, 1000, 1e-9);
    // Two shots were received, and the row after them stays empty.
    EXPECT_TRUE(c_.Rows[2].Numer.empty());
}

}  // namespace

namespace {

TEST(PlaneSketchTest, ExtentsKeepTheOriginAndASpanOfOne) {
    Statki2Controller c;
    for (int i = 0; i < 3; ++i) {
        c.Rows[static_cast<std::size_t>(i)].W = 0.1 + 0.2 * i;
        c.Rows[static_cast<std::size_t>(i)].H = 2 + 3 * i;
    }
    const PlaneSketch s = c.DrawSketch(200, 100);
    ASSERT_TRUE(s.drawn);
    // The extents always include the origin, so W runs from 0 to 0.5 and H from 0 to 8. The margin
    // on each side is a tenth of the span, with a span below 1 taken as 1: 0.1 for W and 0.8 for
    // H. Without that lower limit, points lying close together would leave hardly any margin.
    EXPECT_DOUBLE_EQ(s.minW, -0.1);
    EXPECT_DOUBLE_EQ(s.maxW, 0.6);
    EXPECT_DOUBLE_EQ(s.minH, -0.8);
    EXPECT_DOUBLE_EQ(s.maxH, 8.8);
    // 0.1 / 0.7 * 200 is 28.57, rounded to the nearest pixel.
    EXPECT_EQ(s.originX, 29);  // 0.1 of 0.7 of 200 pixels
    EXPECT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].labels.size(), 1u);  // the number only
}

TEST(PlaneSketchTest, DifferenceLabelsFollowTheReference) {
    Statki2Controller c;
    c.Env.Options.XYDecimals = 3;
    c.Unit = 3;
    c.LabelBits = 2;
    c.ResultMode = false;
    c.Rows[0].W = 100.012, c.Rows[0].H = 1, c.Rows[0].Wwz = 100;
    c.Rows[1].W = 99.99, c.Rows[1].H = 1, c.Rows[1].Wwz = 100;
    c.Rows[2].W = 5, c.Rows[2].H = 1;
    const PlaneSketch s = c.DrawSketch(100, 100);
    ASSERT_EQ(s.items.size(), 3u);
    // The label shows the reference value and then the computed minus the given one, with its
    // sign: 100.012 - 100 is +0.012 and 99.99 - 100 is -0.010. A row without a reference shows its
    // own value alone.
    EXPECT_EQ(s.items[0].labels, std::vector<std::string>{"100.000 +0.012"});
    EXPECT_EQ(s.items[1].labels, std::vector<std::string>{"100.000 -0.010"});
    EXPECT_EQ(s.items[2].labels, std::vector<std::string>{"5.000"});
}

TEST(PlaneSketchTest, ThreePointSketchNeedsEveryPlanePoint) {
    StatkiController c;
    c.Plane[0].W = 1, c.Plane[0].H = 1;
    c.Plane[1].W = 2, c.Plane[1].H = 1;
    c.Plane[2].H = 3;  // W missing
    c.Rows[0].W = 1, c.Rows[0].H = 1;
    // One missing coordinate among the three plane points is enough to draw nothing, although a
    // data row has its results.
    EXPECT_FALSE(c.DrawSketch(100, 100).drawn);
    // Zero is a present value, so the sketch must now be drawn; a test for zero in place of a test
    // for absence would fail here.
    c.Plane[2].W = 0;
    EXPECT_TRUE(c.DrawSketch(100, 100).drawn);
}

}  // namespace
