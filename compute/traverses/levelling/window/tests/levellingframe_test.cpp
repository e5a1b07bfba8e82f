// The levelling window's controller without widgets: the questions it asks
// through platform/ui and what it does with the answers.
#include "compute/traverses/levelling/window/levellingframe.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "compute/traverses/levelling/niwtask.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace kavro::levelling {
namespace {

constexpr double N = NoValue;

// Keeps the captions of the prompts too.
class RecordingUi : public kavro::ui::ScriptedUi {
public:
    // Records the caption, then lets the scripted base class answer, so a test can check which
    // benchmark was asked for and in what order.
    std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override {
        captions.push_back(caption);
        return ScriptedUi::inputText(caption, prompt, initial);
    }
    std::vector<std::string> captions;
};

// Installs a recording user interface and a file dialog that answers with chosen. The member order
// matters: installed takes the address of ui, so ui must be built before it and destroyed after
// it.
class LevellingFrameTest : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
        // The lambda reads chosen when the dialog is called, so a test can set the path after
        // SetUp.
        calc::TaskFileDialog() = [this](const calc::FileDialogRequest&) -> std::optional<std::string> { return chosen; };
    }
    void TearDown() override {
        // The dialog function outlives the fixture and captures this, so it must be removed before
        // the fixture is destroyed.
        calc::TaskFileDialog() = nullptr;
        TempFolderTest::TearDown();
    }
    // Omitting II clears the second reading, so a row used before keeps nothing from its earlier
    // measurement.
    void setRow(int i, const std::string& number, double I, double II = N) {
        f.Rows[i].Number = number;
        f.Rows[i].Values[VReadingI] = I;
        f.Rows[i].Values[VReadingII] = II;
    }
    RecordingUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    LevellingFrame f;
    std::optional<std::string> chosen;
};

TEST_F(LevellingFrameTest, BenchmarkHeightsAreAskedAndTheMisclosureShown) {
    // A back reading of 1500 mm and a fore reading of 1000 mm give a rise of 0.5 m, on which the
    // expected heights and texts below rest.
    setRow(0, "RP1", 1500);
    setRow(1, "RP2", 1000);
    struct Case {
        std::optional<std::string> start, end;
        bool computed, closed;
    };
    // The order counts: the second case expects the theoretical text left by the first.
    const std::vector<Case> cases = {
        {"100,25", "100.753", true, true},   // the first comma is a point
        {"100.25", std::nullopt, true, false},  // end cancelled: no closure
        {"abc", "1", false, false},          // start not a number: stopped
        {"", "1", false, false},             // start empty: stopped
    };
    for (const Case& c : cases) {
        ui.clear();
        ui.captions.clear();
        ui.queueText(c.start);
        if (c.computed) ui.queueText(c.end);
        // Clears the end height left by the case before, so that a stopped computation can be seen
        // to write nothing.
        f.Rows[1].Values[VH] = N;
        f.ComputeCommand();
        const std::vector<std::string> asked = {"Wysokość reperu RP1 ?", "Wysokość reperu RP2 ?"};
        // The start height is asked first. When it is unusable, the end benchmark is never asked
        // for, so one caption is expected instead of two.
        EXPECT_EQ(ui.captions, std::vector<std::string>(asked.begin(), asked.begin() + (c.computed ? 2 : 1)));
        EXPECT_EQ(ui.prompts()[0], "H = ");
        if (!c.computed) {
            EXPECT_EQ(f.Rows[1].Values[VH], N);
            continue;
        }
        // With a known end the row takes the given 100.753. Without one it takes the carried
        // height, 100.25 + 0.5 = 100.75.
        EXPECT_NEAR(f.Rows[1].Values[VH], c.closed ? 100.753 : 100.75, 1e-9);
        if (c.closed) {
            // The benchmarks differ by 100.753 - 100.25 = 0.503 m against 0.500 m measured, hence
            // the 3.00 mm.
            EXPECT_EQ(f.LastMessage, "Odchyłka zamknięcia ciągu fh = 3.00 mm\r\nOdchyłka maksymalna fh max = 6.32 mm");
            ASSERT_FALSE(ui.shown().empty());
            EXPECT_EQ(ui.shown().back().message.text, f.LastMessage);
            EXPECT_EQ(f.TheoreticalText, "0.5030");
        } else {
            EXPECT_TRUE(f.LastMessage.empty());
            EXPECT_EQ(f.TheoreticalText, "0.5030");  // kept from before
        }
        EXPECT_EQ(f.MeasuredText, "0.5000");
    }
}

TEST_F(LevellingFrameTest, AppendingMarksTheBookModifiedAndSaysWhatDidNotFit) {
    Book part = EmptyBook();
    for (int i = 0; i < 15; ++i) part[static_cast<std::size_t>(i)].ReadingI = 1000 + i;
    const std::string file = dir_ + "/dopisz.niw";
    // Written with one reading decimal, which must come back as f.Decimals after appending.
    WriteNiwTask(file, part, false, 1, {});
    // The last row with data is now kRows - 11, which leaves ten free rows. Of the fifteen
    // appended, five cannot fit.
    f.Rows[kRows - 11].Number = "full";
    chosen = file;
    ASSERT_TRUE(f.AppendCommand());
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.TaskFileName, file);
    EXPECT_EQ(f.Caption(), "Niwelacja (dopisz.niw)");
    EXPECT_EQ(f.Decimals, 1);
    // The first appended row lands directly below the filled one.
    EXPECT_EQ(f.Rows[kRows - 10].Values[VReadingI], 1000);
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("Nie zmieściło się 5 wierszy"), std::string::npos);
}

TEST_F(LevellingFrameTest, InsertionIsRefusedWhenTheLastRowHoldsData) {
    setRow(0, "A", 1);
    // Inserting at row 0 pushes "A" down to row 1.
    ASSERT_TRUE(f.InsertBookRow(0));
    EXPECT_EQ(f.Rows[1].Number, "A");
    EXPECT_TRUE(f.Modified);
    // A distance alone, without number or reading, is enough for the last row to count as filled.
    f.Rows[kRows - 1].Values[VDistance] = 12;
    EXPECT_FALSE(f.InsertBookRow(0));
    // The refused insertion must not have moved anything, so "A" is still in row 1.
    EXPECT_EQ(f.Rows[1].Number, "A");
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_NE(ui.shown().back().message.text.find("3000"), std::string::npos);
}

TEST_F(LevellingFrameTest, GeneratorsSetTheModifiedFlagAndCheckTheirParameters) {
    // The heights rise by 0.5 m, so the generated back reading must exceed the fore reading by 500
    // mm, whatever random values are drawn.
    f.Rows[0].Values[VH] = 100.0;
    f.Rows[1].Values[VH] = 100.5;
    EXPECT_TRUE(f.MakeBookCommand());
    EXPECT_TRUE(f.Modified);
    EXPECT_DOUBLE_EQ(f.Rows[0].Values[VReadingI] - f.Rows[1].Values[VReadingI], 500);
    // Parameters through their boxes: a text that is no whole number gives
    // the entry's fallback, cancel keeps the value.
    ui.queueText("abc");
    f.AskGeneratorParameter(2);
    EXPECT_EQ(f.Generator.Constant, 45);
    ui.queueText(std::nullopt);
    f.AskGeneratorParameter(2);
    EXPECT_EQ(f.Generator.Constant, 45);
    ui.queueText("540");
    f.AskGeneratorParameter(1);
    EXPECT_EQ(f.Generator.Max, 540);
    // The first generation raised the flag, so it is lowered here to show that a failed one does
    // not raise it again.
    f.Modified = false;
    const double before = f.Rows[0].Values[VReadingI];
    EXPECT_FALSE(f.MakeBookCommand());  // 500 < b < 540 and b < 495: none
    EXPECT_FALSE(f.Modified);
    EXPECT_EQ(f.Rows[0].Values[VReadingI], before);
}

TEST_F(LevellingFrameTest, AutomaticNumberingBeyondTheRowsWithReadings) {
    f.Env.Options.AutoNumbering = true;
    // Row 2 is the one being numbered, and previous is the number in row 1 directly above it.
    struct Case {
        const char* previous;
        bool readingsAbove;  // rows 1 .. 3 hold readings: row 3 is inside the book
        const char* proposed;  // nullptr: nothing
    };
    const std::vector<Case> cases = {
        {"15", false, "16"}, {"A15", false, nullptr}, {"15", true, nullptr}, {"", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        f.ClearData(true);
        f.Rows[0].Number = "RP";
        f.Rows[1].Number = c.previous;
        if (c.readingsAbove) {
            // Each of the three rows has its reading in a different column, showing that any one
            // of them extends the leading run. The run then has length 3, and row 2 lies inside
            // it.
            f.Rows[0].Values[VReadingI] = 1000;
            f.Rows[1].Values[VIntermediateII] = 1000;
            f.Rows[2].Values[VReadingII] = 1000;
        }
        EXPECT_EQ(f.AutoNumber(2), c.proposed != nullptr);
        // A refused proposal must leave the number cell empty, not just return false.
        EXPECT_EQ(f.Rows[2].Number, c.proposed ? c.proposed : "");
    }
    // With the option off, even a plain "15" in the row above brings no proposal.
    f.Env.Options.AutoNumbering = false;
    f.ClearData(true);
    f.Rows[0].Number = "15";
    EXPECT_FALSE(f.AutoNumber(1));
}

TEST_F(LevellingFrameTest, SavingOverATaskKeepsTheOldOneAsItsBackup) {
    const std::string file = dir_ + "/abc.niw";
    setRow(0, "OLD", 1000);
    ASSERT_TRUE(f.SaveTaskTo(file));
    setRow(0, "NEW", 2000);
    // The second save to the same path must first turn the existing file into abc.ni~, which is
    // then read back beside the new one.
    ASSERT_TRUE(f.SaveTaskTo(file));
    Book old = EmptyBook(), now = EmptyBook();
    ReadNiwTask(dir_ + "/abc.ni~", old, false, false);
    ReadNiwTask(file, now, false, false);
    EXPECT_EQ(old[0].Number, "OLD");
    EXPECT_EQ(now[0].Number, "NEW");
    EXPECT_EQ(now[0].ReadingI, 2000);
}

TEST_F(LevellingFrameTest, AnIntermediateBetweenBackAndForeIsSaid) {
    setRow(0, "RP1", 1500);
    f.Rows[1].Number = "p";
    // The intermediate reading stands between the back reading in row 0 and the fore reading in
    // row 2, which the computation refuses.
    f.Rows[1].Values[VIntermediateI] = 1200;
    setRow(2, "RP2", 1000);
    f.ComputeCommand();
    // The order of the rows is checked before any benchmark height is requested, so the user is
    // not asked in vain.
    EXPECT_TRUE(ui.prompts().empty());
    ASSERT_FALSE(ui.shown().empty());
    // The message counts rows from 1, so grid row 1 is named as row 2.
    EXPECT_NE(ui.shown().back().message.text.find("Wiersz 2"), std::string::npos);
}

}  // namespace
}  // namespace kavro::levelling
