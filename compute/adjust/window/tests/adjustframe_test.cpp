// The adjustment window's controller without widgets: the steps around each
// run, the row commands, the files and the questions through platform/ui.
#include "compute/adjust/window/adjustframe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "compute/tachymetry/tachydrag.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace kavro::adjust {
namespace {

class AdjustFrameTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        calc::TaskFileDialog() = [this](const calc::FileDialogRequest&) -> std::optional<std::string> { return chosen; };
        f.Env.Options.AnglesInGrads = true;
        f.Env.Options.Projection = 0;
    }
    void TearDown() override {
        calc::TaskFileDialog() = nullptr;
        TempFolderTest::TearDown();
    }
    // Benning's network (Ex. 8-3), 1 and 2 fixed.
    void benning() {
        Twyrownania& e = f.Engine;
        e.Points[0] = {"1", 1000, 0};
        e.Points[0].IsControl = 1;
        e.Points[1] = {"2", 1000, 1000};
        e.Points[1].IsControl = 1;
        e.Points[2] = {"3", 0.0004, 0.0002};
        e.Points[3] = {"4", 0, 1000};
        const char* d[][2] = {{"1", "3"}, {"1", "4"}, {"2", "3"}, {"2", "4"}, {"3", "1"}, {"3", "2"}, {"3", "4"}};
        const double v[] = {50.001, 0, 49.998, 0, 0, 49.999, 99.997};
        for (int i = 0; i < 7; ++i) e.Directions[static_cast<std::size_t>(i)] = {d[i][0], d[i][1], v[i], 0.001};
        const char* s[][2] = {{"1", "3"}, {"1", "4"}, {"2", "3"}, {"2", "4"}, {"3", "4"}};
        const double l[] = {1000.02, 1414.20, 1414.24, 999.98, 1000.00};
        for (int i = 0; i < 5; ++i) e.Distances[static_cast<std::size_t>(i)] = {s[i][0], s[i][1], l[i], 0.01};
    }
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    AdjustFrame f;
    std::optional<std::string> chosen;
};

TEST_F(AdjustFrameTest, AdjustmentKeepsTheTypedValuesExactly) {
    benning();
    f.Engine.Points[2].X = 0.000412345678901;
    f.Engine.Points[5].X = 7.123456789;  // no number: not a point, but part of the mean
    f.AdjustHorizontalCommand();
    ASSERT_FALSE(f.Engine.Stop) << f.Engine.LastMessage;
    EXPECT_EQ(f.Engine.Points[2].X, 0.000412345678901);
    EXPECT_EQ(f.Engine.Points[2].Y, 0.0002);
    EXPECT_EQ(f.Engine.Points[5].X, 7.123456789);
    EXPECT_NEAR(f.Engine.Points[2].XAdj, -0.0231, 1e-3);
    // Without a projection the reduction leaves the distance as measured.
    EXPECT_EQ(f.Engine.Distances[1].Reduced, 1414.20);
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown().back().message.text.find("Wyrównanie sieci poziomej zakończone"), std::string::npos);
    // "Kolejna iteracja" takes the results and marks the task changed.
    f.Modified = false;
    EXPECT_TRUE(f.NextIterationCommand());
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.Engine.Points[2].X, f.Engine.Points[2].XAdj);
    EXPECT_EQ(f.Engine.Points[0].X, 1000);
}

TEST_F(AdjustFrameTest, AnglesRunInGradsAndComeBackInTheUsersUnit) {
    benning();
    f.Env.Options.AnglesInGrads = false;
    f.Env.Options.DecimalDegrees = true;
    for (auto& d : f.Engine.Directions)
        if (d.Complete()) {
            d.Value *= 0.9;
            d.M *= 0.9;
        }
    f.Engine.Angles[0] = {"1", "3", "", 10.0, 0.001};  // no right target: not converted
    const double first = f.Engine.Directions[0].Value;
    f.AdjustHorizontalCommand();
    ASSERT_FALSE(f.Engine.Stop) << f.Engine.LastMessage;
    EXPECT_DOUBLE_EQ(f.Engine.Directions[0].Value, first);
    EXPECT_EQ(f.Engine.Angles[0].Value, 10.0);
    // Residuals and errors in degrees: 0.9 of their grads.
    AdjustFrame g;
    g.Env.Options = f.Env.Options;
    g.Env.Options.AnglesInGrads = true;
    g.Engine = f.Engine;
    for (auto& d : g.Engine.Directions)
        if (d.Complete()) {
            d.Value /= 0.9;
            d.M /= 0.9;
        }
    g.Engine.Points[2] = {"3", 0.0004, 0.0002};
    g.Engine.Points[3] = {"4", 0, 1000};
    g.AdjustHorizontalCommand();
    EXPECT_NEAR(f.Engine.Directions[6].Correction, 0.9 * g.Engine.Directions[6].Correction, 1e-12);
    EXPECT_NEAR(f.Engine.Directions[6].MAdj, 0.9 * g.Engine.Directions[6].MAdj, 1e-12);
}

TEST_F(AdjustFrameTest, LevellingCorrectionsFillEveryRow) {
    Twyrownania& e = f.Engine;
    e.Heights[0] = {"A", 100, NoValue, NoValue, NoValue, NoValue, 1};
    e.Heights[1] = {"B", 101};
    e.Heights[3] = {"C", 102};  // after an empty row
    e.Heights[3].Correction = 5;  // stale
    e.HeightDiffs[0] = {"A", "B", 1.004, 0.002};
    e.HeightDiffs[1] = {"B", "C", 0.998, 0.002};
    e.HeightDiffs[2] = {"A", "C", 2.000, 0.003};
    f.AdjustLevellingCommand();
    ASSERT_FALSE(e.Stop) << e.LastMessage;
    EXPECT_EQ(e.Heights[1].H, 101);
    EXPECT_NEAR(e.Heights[3].Correction, e.Heights[3].HAdj - 102, 1e-12);
    EXPECT_NE(e.Heights[3].Correction, 5);
    EXPECT_EQ(e.Heights[2].Correction, NoValue);
}

TEST_F(AdjustFrameTest, PointsMetOnlyInHeightDifferencesAreAppendedOnce) {
    Twyrownania& e = f.Engine;
    e.Heights[0] = {"A", 100, NoValue, NoValue, NoValue, NoValue, 1};
    e.HeightDiffs[0] = {"A", "B", 1.004, 0.002};
    e.HeightDiffs[1] = {"B", "A", -1.002, 0.002};
    f.AdjustLevellingCommand();
    ASSERT_FALSE(e.Stop) << e.LastMessage;
    EXPECT_EQ(e.Heights[1].Number, "B");
    EXPECT_NEAR(e.Heights[1].HAdj, 101.003, 1e-9);
    EXPECT_EQ(e.Heights[1].H, e.Heights[1].HAdj);
    f.AdjustLevellingCommand();
    EXPECT_EQ(e.Heights[2].Number, "");
    EXPECT_NEAR(e.Heights[1].HAdj, 101.003, 1e-9);
}

TEST_F(AdjustFrameTest, InsertIsRefusedWhenTheLastRowHoldsData) {
    f.Engine.Points[0].Number = "1";
    f.Engine.Points.back().Number = "last";
    EXPECT_FALSE(f.InsertTableRow(PagePoints, 0));
    EXPECT_EQ(f.Engine.Points.back().Number, "last");
    EXPECT_EQ(f.Engine.Points[0].Number, "1");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Nie można wstawić wiersza: ostatni wiersz tabeli (500) zawiera dane.");
    EXPECT_FALSE(f.Modified);
    f.DeleteTableRow(PagePoints, 0);
    EXPECT_EQ(f.Engine.Points[0].Number, "");
    EXPECT_EQ(f.Engine.Points[498].Number, "last");
    EXPECT_TRUE(f.InsertTableRow(PagePoints, 0));
    EXPECT_EQ(f.Engine.Points[499].Number, "last");
    // Marks: points on the points page, heights elsewhere; both change the task.
    f.Modified = false;
    f.ToggleControl(PageAngles, 3, 2);
    EXPECT_EQ(f.Engine.Heights[2].IsBenchmark, 1);
    EXPECT_EQ(f.Engine.Points[3].IsControl, 0);
    EXPECT_TRUE(f.Modified);
    // Editing a direction's station is a change too.
    f.Modified = false;
    f.CellEdited(PageDirections, 0, 1);
    EXPECT_TRUE(f.Modified);
}

TEST_F(AdjustFrameTest, CancelledSaveKeepsTheDataAndTheQuestion) {
    benning();
    f.MarkModified();
    chosen = std::nullopt;  // the save dialog is cancelled
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_FALSE(f.CanClose());
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.Engine.Points[0].Number, "1");
    // "Nowe dane" asks too; "Anuluj" keeps everything.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(f.ClearCommand(true));
    EXPECT_EQ(f.Engine.Points[0].Number, "1");
    // Opening asks before it replaces.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    chosen = path("other.wyr");
    EXPECT_FALSE(f.OpenTaskCommand());
    EXPECT_EQ(f.Engine.Points[0].Number, "1");
}

TEST_F(AdjustFrameTest, SaveWritesTheTaskWithItsBackupAndOpenReadsIt) {
    benning();
    const std::string file = path("net.wyr");
    std::ofstream(file) << "old";
    chosen = file;
    ui.queueAnswer(kavro::ui::Button::Yes);  // overwrite, when asked
    ASSERT_TRUE(f.SaveCommand());
    EXPECT_EQ(read(path("net.wy~")), "old");
    EXPECT_FALSE(f.Modified);
    EXPECT_EQ(f.Caption(), "Wyrównanie ścisłe (net.wyr)");
    AdjustFrame g;
    g.OpenTaskFile(file);
    EXPECT_EQ(g.Engine.Points[3].Y, 1000);
    EXPECT_EQ(g.Engine.Directions[6].Value, 99.997);
    EXPECT_EQ(g.TaskFileName, file);
    EXPECT_FALSE(g.Modified);
    // A text file goes into the current page's table only.
    std::ofstream(path("d.txt")) << "1 3 1000.5 0.01\n";
    g.CurrentPage = PageDistances;
    g.OpenTaskFile(path("d.txt"));
    EXPECT_EQ(g.Engine.Distances[0].Value, 1000.5);
    EXPECT_EQ(g.Engine.Distances[1].Value, NoValue);
    EXPECT_EQ(g.Engine.Points[3].Y, 1000);
    // An empty name clears the task name only.
    g.OpenTaskFile("");
    EXPECT_EQ(g.TaskFileName, "");
    EXPECT_EQ(g.Engine.Points[3].Y, 1000);
}


// The commands around the runs without a work table: the store stores
// nothing and keeps the numbers; a cancelled error dialog writes nothing;
// drops outside the directions and distances change nothing.
TEST_F(AdjustFrameTest, CommandsAroundTheRunsWithoutAWorkTable) {
    benning();
    f.AdjustHorizontalCommand();
    ASSERT_FALSE(f.Engine.Stop);
    f.Modified = false;
    EXPECT_EQ(f.StoreAdjustedCommand(true), 0);
    EXPECT_EQ(f.Engine.Points[2].Number, "3");
    EXPECT_FALSE(f.Modified);

    EXPECT_EQ(f.FillErrorsCommand(0, ErrDirections), 0);
    EXPECT_EQ(f.Engine.Directions[0].M, 0.001);
    SharedAdjustSettings().Errors.OnlyWhereEmpty[ErrDirections] = false;
    EXPECT_EQ(f.FillErrorsCommand(1, ErrDirections), 7);
    EXPECT_EQ(f.Engine.Directions[0].M, 0.0001);
    EXPECT_TRUE(f.Modified);

    f.Modified = false;
    kavro::tachy::TachyDrag drag;
    drag.Station = "S";
    drag.Row.Number = "T";
    drag.Row.Direction = 10;
    EXPECT_FALSE(f.DropObservation(PageAngles, 0, drag));
    EXPECT_FALSE(f.DropObservation(PageDirections, kDirectionRows, drag));
    EXPECT_FALSE(f.Modified);
    // Without a clipboard nothing is pasted.
    f.CurrentPage = PagePoints;
    EXPECT_EQ(f.PasteClipboardCommand(), 0);
    // A sketch without points writes nothing.
    AdjustFrame empty;
    EXPECT_FALSE(empty.NetworkSketchCommand());
}

}  // namespace
}  // namespace kavro::adjust
