/*
 * Drives the line style and width class dialogs as a user would and checks what their wrapper
 * objects return. Each test sets a starting value, hands onModal a function that works on the open
 * dialog, and then calls Execute, which blocks until that function accepts or rejects. The
 * function must therefore be registered before Execute. The line tests depend on the drawing
 * libraries that the fixture loads from the data folder.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>
#include <fstream>

#include "map/symbols/drawinglibraries.h"
#include "map/templates/TGruboscDlg.h"
#include "map/templates/TLineDlg.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "settings/testsupport/programfolders.h"

namespace {

using kavro::testing::onModal;

// Builds a style from its number, per-scale entry and width class. Each goes into one byte, so
// values above 255 would wrap.
LineStyle32 style(int s, int entry = 0, int width = 0) {
    return {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(entry), static_cast<std::uint8_t>(width), 0};
}

class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ProgramDir is set before the libraries are loaded. The folders_ member is constructed
        // before this and destroyed after TearDown, so it encloses the change.
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        LoadDrawingLibraries();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::path(::testing::TempDir()) / ("kavro_pickers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "BIN");
        // A description file of the test's own. Its text must appear in the memo when style 3 is
        // chosen.
        std::ofstream(folder_ / "BIN" / "opis.lne") << "3\ndrugi opis\n#\n1,5\n0,5\n1\n2\n3\n4\n";
    }
    void TearDown() override {
        FreeDrawingLibraries();
        std::filesystem::remove_all(folder_);
    }
    ScopedProgramFolders folders_;
    std::filesystem::path folder_;
};

TEST_F(PickersTest, LineStyleChosenInTheGrid) {
    ASSERT_FALSE(LineStyleSets().empty());
    // The test clicks style 3, so the first set must have at least that many styles.
    ASSERT_GE(LineStyleSets()[0].LastStyleNo, 3);
    TLineDialog d;
    d.SetSciezka(folder_.string());
    d.SetStyle(style(1, 0, 3).Packed());
    // Set inside the dialog function, so that a call to Execute which opened no dialog would be
    // noticed.
    bool shown = false;
    onModal<TLineDlg>([&](TLineDlg* dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), "Styl linii");
        EXPECT_EQ(dlg->PageControl1->currentIndex(), 0);
        // Cells are 100 pixels wide: x = 50 is in cell 0, 112 to 188 in cell 1 and 250 in cell 2.
        // The mask removes the alpha byte before colours are compared.
        const QImage grid = dlg->Grid->pixmap().toImage();
        EXPECT_EQ(grid.height(), dlg->Model().PictureHeight());
        // Cell 0 (style 1, the current one) is marked: its plain line is
        // inverted to white on black.
        EXPECT_EQ(grid.pixel(50, 12) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(grid.pixel(50, 5) & 0xFFFFFF, 0u);
        // Cell 1, style 2, unmarked: something of its pattern is drawn in black.
        bool ink = false;
        for (int x = 112; x < 188; ++x) ink = ink || (grid.pixel(x, 12) & 0xFFFFFF) == 0;
        EXPECT_TRUE(ink);
        dlg->GridMouseDown(250, 5);  // cell 2: style 3
        EXPECT_TRUE(dlg->Memo->toPlainText().startsWith("drugi opis"));
        dlg->accept();
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.GetStyle(), style(3, 0, 3).Packed()) << "the width class is carried";

    // A click followed by a rejection must leave the style of the first round untouched, although
    // cell 0 was chosen in the dialog.
    onModal<TLineDlg>([&](TLineDlg* dlg) {
        dlg->GridMouseDown(50, 5);
        dlg->reject();
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.GetStyle(), style(3, 0, 3).Packed());
}

TEST_F(PickersTest, PerScaleEntriesOpenInTheirView) {
    const LineStyleSet& set = LineStyleSets()[0];
    if (set.LineTypeCount == 0) GTEST_SKIP() << "the shipped set has no per-scale entries";
    TLineDialog d;
    // Entries count from 1, with 0 for none, so entry 1 opens the second page with row 0 selected.
    d.SetStyle(style(1, 1).Packed());
    onModal<TLineDlg>([&](TLineDlg* dlg) {
        EXPECT_EQ(dlg->PageControl1->currentIndex(), 1);
        EXPECT_EQ(dlg->ListBox1->count(), set.LineTypeCount);
        EXPECT_EQ(dlg->ListBox1->currentRow(), 0);
        // To the grid: no entry any more.
        dlg->PageControl1->setCurrentIndex(0);
        EXPECT_EQ(dlg->CurrentStyle().Entry, 0);
        dlg->accept();
    });
    EXPECT_TRUE(d.Execute());
    EXPECT_EQ(LineStyle32::FromPacked(d.GetStyle()).Entry, 0);
}

// Rows are 28 pixels high. A click at y = 28 * 5 + 3 = 143 falls in row 5, and row 2 starts at 56,
// so its pixel is tested at 61.
TEST_F(PickersTest, WidthClassChosenInItsRow) {
    TGruboscDialog g;
    g.SetGrubosc(2);
    onModal<TGruboscDlg>([&](TGruboscDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Szerokość");
        EXPECT_EQ(dlg->Chosen(), 2);
        const QImage before = dlg->Picture->pixmap().toImage();
        EXPECT_EQ(before.pixel(5, 28 * 2 + 5) & 0xFFFFFF, 0u) << "the chosen row is inverted";
        EXPECT_EQ(before.pixel(5, 28 * 5 + 5) & 0xFFFFFF, 0xFFFFFFu);
        dlg->PictureMouseDown(28 * 5 + 3);
        dlg->accept();
    });
    EXPECT_TRUE(g.Execute());
    EXPECT_EQ(g.GetGrubosc(), 5);
    // Confirming the class already chosen reports no change.
    onModal<TGruboscDlg>([&](TGruboscDlg* dlg) { dlg->accept(); });
    EXPECT_FALSE(g.Execute());
    EXPECT_EQ(g.GetGrubosc(), 5);
}

}  // namespace
