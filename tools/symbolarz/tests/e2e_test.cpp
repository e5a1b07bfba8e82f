// The editor as the user meets it: started by the main program's menu as the
// built program, and a symbol drawn and saved in it reaching the libraries the
// main program loads.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/codes/window/symbolsheet.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/startup/program.h"
#include "tools/symbolarz/TEdytor_sym.h"
#include "tools/symbolarz/symbolview.h"

namespace {

using namespace kavro::symbolarz;

// Global because Qt needs argc and argv to stay valid as long as the application object lives.
int g_argc = 1;
char g_arg0[] = "kavro7";
char* g_argv[] = {g_arg0, nullptr};

// Polls every 20 ms and keeps Qt events running in between, as a blocking wait would stall this
// process's own windows. The condition is tested at least once, even with a limit of 0 seconds.
bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class SymbolEditorEndToEnd : public kavro::testing::TempFolderTest {
protected:
    // Builds a private program folder for each test, because the editor saves into the libraries
    // next to it and the source data must stay as shipped.
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program + "/bin");
        for (const char* f : {"init.INI", "linie.txt", "line.txt"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program + "/bin/" + f);
        // The global SymbolElementFileName gives the 36-byte file. No older file is copied, so
        // LoadSymbolStore takes the elements from this one.
        for (int c = 0; c < 4; ++c)
            for (const std::string& f : {::SymbolIndexFileName(c), ::SymbolElementFileName(c)})
                std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program + "/bin/" + f);
        std::filesystem::copy_file(std::string(KAVRO_BUILD_DIR) + "/program/bin/symbolarz", program + "/bin/symbolarz");
        ::chmod((program + "/bin/symbolarz").c_str(), 0755);
    }
    // Environment variables belong to the process and would reach the next test; clearing them
    // here also covers a test that an ASSERT ended early.
    void TearDown() override {
        ::unsetenv("KAVRO_QUIT_AFTER_START");
        ::unsetenv("KAVRO_SYMBOLARZ_TEST_SCRIPT");
        TempFolderTest::TearDown();
    }
    // Root of the copied program; its bin folder holds the settings, the libraries and the editor.
    std::string program;
};

// The main program started in this process; its "Edytor &symboli" starts the
// built editor, whose output goes to `report`.
void startFromTheMenu(const std::string& program, const std::string& report) {
    kavro::ui::ScriptedUi ui;
    ProgramRun r;
    r.ProgramDir = program;
    r.QuitAfterStart = true;
    r.Ui = &ui;
    // The checks run inside RunProgram, once the main form exists. ASSERT_NE leaves just this
    // lambda, so the program still ends normally when the action is absent.
    r.Started = [&](TMainForm& form) {
        QAction* item = kavro::mainwindow::CommandAction(form, kavro::mainwindow::CommandId::Edytorsymboli1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), "Edytor &symboli");
        // Text still buffered in this process must go out before descriptor 1 is switched, or it
        // would land in the report.
        std::fflush(stdout);
        // The started editor inherits descriptor 1 as it stands during trigger(), so the report
        // file has to be in place before and the saved output is put back after. The swap back
        // does not touch the child's own copy.
        const int saved = ::dup(1);
        const int out = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        item->trigger();
        ::dup2(saved, 1);
        ::close(out);
        ::close(saved);
    };
    // The editor is a separate process and may outlive this call, so callers wait for its text in
    // the report.
    EXPECT_EQ(RunProgram(g_argc, g_argv, {}, r), 0);
}

TEST_F(SymbolEditorEndToEnd, MainProgramMenuStartsTheBuiltEditorWithItsLanguage) {
    // The started editor shows its window, reports it and ends.
    ::setenv("KAVRO_QUIT_AFTER_START", "1", 1);
    const std::string report = path("symbolarz.out");
    startFromTheMenu(program, report);
    EXPECT_TRUE(waitUntil([&] { return read(report).find("jezyk") != std::string::npos; }, 60)) << read(report);
    // The whole text is compared, so any further line on standard output fails the test.
    EXPECT_EQ(read(report), "Edytor Symboli ver. 1.10\njezyk 1045\n");
}

// The right click ends the polyline after three vertices. Unit 50 is the insertion point and 10
// units make a millimetre, so (30, 50) becomes (-2, 0) and (70, 70) becomes (2, 2), with y growing
// downwards.
TEST_F(SymbolEditorEndToEnd, SymbolDrawnInTheStartedEditorIsLoadedByTheMainProgram) {
    // The started program's window driven by mouse and key events from a script.
    write(path("script.txt"),
          "key 25\n"
          "button Linia\n"
          "view 30 50 left\nview 70 50 left\nview 70 70 left\nview 0 0 right\n"
          "button Okrąg\n"
          "button wypełniony\n"
          "view 50 30 left\nview 50 40 left\n"
          "button Zapisz symbol\n"
          "button Zachowaj zmiany\n"
          "button Zamknij\n");
    ::setenv("KAVRO_SYMBOLARZ_TEST_SCRIPT", path("script.txt").c_str(), 1);
    const std::string report = path("symbolarz.out");
    startFromTheMenu(program, report);
    ::unsetenv("KAVRO_SYMBOLARZ_TEST_SCRIPT");
    // The libraries may be read only after the script has finished, since saving is among its last
    // steps.
    EXPECT_TRUE(waitUntil([&] { return read(report).find("skrypt") != std::string::npos; }, 60)) << read(report);
    EXPECT_EQ(read(report), "skrypt wykonany\n");

    // Reads the files from disk into this process, which proves the result passed through the
    // saved libraries and not through shared memory.
    ProgramDir = program;
    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty());
    const auto elements = SymbolLibraryOf(0).ElementsOf(25);
    ASSERT_EQ(elements.size(), 3u);
    // The disc was drawn second but comes first, as filled figures precede open lines. Its centre
    // is 20 units up, -2 mm, and its radius runs from unit 30 to 40, 1 mm.
    EXPECT_EQ(elements[0], (SymbolElement {0, -2, 1, 0, 'k', 0}));
    // Three vertices take two records: '1' carries the first one and 'l' the other two.
    EXPECT_EQ(elements[1], (SymbolElement {-2, 0, 0, 0, '1', 0}));
    EXPECT_EQ(elements[2], (SymbolElement {2, 0, 2, 2, 'l', 0}));
    FreeDrawingLibraries();
}

// Here the editor runs inside the test process, so its widgets can be clicked directly and its
// messages caught by the scripted ui.
TEST_F(SymbolEditorEndToEnd, SymbolDrawnInTheEditorIsDrawnByTheMainProgram) {
    kavro::ui::ScriptedUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    TEdytor_sym* w = TEdytor_sym::Open(program + "/bin/");
    ASSERT_NE(w, nullptr);
    // Turns null when the window is deleted, which the plain pointer `w` cannot show.
    QPointer<TEdytor_sym> alive(w);
    w->show();
    QApplication::processEvents();
    w->Numer->setFocus();
    QTest::keyClicks(w->Numer, "25");
    // Goes through PixelOfUnit with the view's own centre, so clicks hit the intended unit at any
    // window size.
    auto click = [&](Unit u, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(w->Im, b, Qt::NoModifier, PixelOfUnit(u, w->Im->Centre()));
    };
    QTest::mouseClick(w->Button1, Qt::LeftButton);  // a polyline from 2 mm left to 2 mm right
    click({30, 50});
    click({70, 50});
    click({70, 70});
    click({0, 0}, Qt::RightButton);
    QTest::mouseClick(w->Button2, Qt::LeftButton);  // a disc of 1 mm above the insertion point
    w->typ_lo->button(1)->click();
    click({50, 30});
    click({50, 40});
    QTest::mouseClick(w->Button8, Qt::LeftButton);   // Zapisz symbol
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);   // Zachowaj zmiany
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);   // Zamknij
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by hand
    // before the check that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    // No message was shown during the whole session.
    EXPECT_TRUE(ui.shown().empty());

    ProgramDir = program;
    LoadDrawingLibraries();
    EXPECT_TRUE(DrawingLibraryProblems().empty());
    const auto elements = SymbolLibraryOf(0).ElementsOf(25);
    std::string kinds;
    for (const SymbolElement& e : elements) kinds += e.Kind;
    EXPECT_EQ(kinds, "k1l");
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        kavro::codes::DrawSymbolElements(p, elements, 50, 50);
    }
    FreeDrawingLibraries();
    // 10 pixels a millimetre: the disc's middle 2 mm up, the line 2 mm right of the insertion point.
    EXPECT_EQ(img.pixelColor(50, 30), QColor(Qt::black));
    // The line runs from x 30 to x 70 at y 50, so this pixel lies on it.
    EXPECT_EQ(img.pixelColor(60, 50), QColor(Qt::black));
    // A drawing turned upside down would have its disc here.
    EXPECT_EQ(img.pixelColor(50, 70), QColor(Qt::white));
    // The other symbols are as shipped.
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(read(program + "/bin/" + ::SymbolElementFileName(c)),
                  read(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + ::SymbolElementFileName(c)));
}

}  // namespace
