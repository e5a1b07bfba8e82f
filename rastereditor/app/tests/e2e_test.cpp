// The built gridell as a real process: started from the main program's menu,
// and run from a script of user steps (open, pointer, save, close, reopen).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/config.h"
#include "rastereditor/app/tests/fixtures.h"
#include "rastereditor/files/rasterfiles.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/startup/program.h"

namespace {

using namespace kavro::gridell::testing;

// Runs the built gridell as a separate process and judges it by the lines it prints, the files it
// leaves and its exit code. The fixture copies the program into a temporary folder, turns a list
// of user steps into a script file named in the environment, and collects the output as lines that
// are looked up by their leading key. Two of the tests run the program twice, so that the second
// run opens what the first one saved and the two outputs can be compared. The last test starts
// gridell through the main program's menu instead and follows it through an output file, because
// it holds no process object for it.
std::string builtProgram(const std::string& name) { return std::string(KAVRO_BUILD_DIR) + "/program/" + name; }
std::string sourceData(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR) + "/rastereditor/app/tests/data/" + name;
}

struct ProcessRun {
    // Stays -1 when the process fails to start, times out or crashes, so a check for 0 catches
    // those cases as well.
    int exitCode = -1;
    std::vector<std::string> lines;
    // Standard error followed by a copy of the output lines. It serves as the message of failed
    // checks and is not itself checked.
    std::string errors;
    // The value after "<key> " of the first line with that key.
    std::string value(const std::string& key) const {
        // rfind from position 0 can match only at the start of the line. The space added to the
        // key keeps "pixel" from matching a "pixels" line.
        for (const std::string& l : lines)
            if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
        // A missing key yields a visible marker, so the caller's comparison fails with a readable
        // value.
        return "<none>";
    }
    // Keeps the order of printing; the tests rely on it when they pick the result of a particular
    // step by index.
    std::vector<std::string> all(const std::string& key) const {
        std::vector<std::string> v;
        for (const std::string& l : lines)
            if (l.rfind(key + " ", 0) == 0) v.push_back(l.substr(key.size() + 1));
        return v;
    }
};

class GridellProcess : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(path("dane"));
        // The program runs from its own temporary folder, so the gridell.cfg beside it belongs to
        // this test alone and can be read back afterwards.
        std::filesystem::copy_file(builtProgram("gridell"), program + "/gridell");
        // make_tfw=1 asks for a world file with each save; the format test looks for that file
        // next to the saved raster.
        WriteText(program + "/gridell.cfg", "[Save]\nmake_tfw=1\ntif_comp=4\n");
    }
    ProcessRun run(const std::vector<std::string>& script) {
        std::string text;
        for (const std::string& s : script) text += s + "\n";
        const std::string file = path("script.txt");
        WriteText(file, text);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KAVRO_GRIDELL_TEST_SCRIPT", QString::fromStdString(file));
        // Values inherited from the test's own environment must not change the run. The output
        // variable in particular sends the lines to a file, as the menu test uses it, while this
        // method reads standard output.
        env.remove("KAVRO_QUIT_AFTER_START");
        env.remove("KAVRO_GRIDELL_TEST_OUTPUT");
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(program + "/gridell"), {});
        ProcessRun r;
        // A process that overruns is killed and waited for, so it has ended before its output is
        // read. What it printed until then still reaches the failure message.
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
        } else {
            // An exit code means nothing after a crash, so only a normal exit hands it on.
            r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        }
        std::istringstream out(p.readAllStandardOutput().toStdString());
        for (std::string l; std::getline(out, l);) r.lines.push_back(l);
        r.errors = p.readAllStandardError().toStdString();
        for (const std::string& l : r.lines) r.errors += "\nstdout: " + l;
        return r;
    }
    std::string program;
    int timeoutMs = 120000;
};

// The parameter is the file extension, which selects the sheet, the kind of world file and the
// name of the saved raster.
class GridellProcessFormats : public GridellProcess, public ::testing::WithParamInterface<std::string> {};

}  // namespace

TEST_P(GridellProcessFormats, OpensShowsMapCoordinatesSavesAsksAndReopensAlike) {
    const std::string ext = GetParam();
    const std::string sheet = path("dane/arkusz." + ext);
    if (ext == "tif") {
        std::filesystem::copy_file(sourceData("sheet.tif"), sheet);
        std::filesystem::copy_file(sourceData("sheet.tfw"), path("dane/arkusz.tfw"));
        // Loads the sheet in the test process first, so a build that cannot read TIFF skips the
        // test instead of failing in the child.
        if (!kavro::rastereditor::LoadRasterFile(sheet).Loaded())
            GTEST_SKIP() << "the raster files read no TIFF in this build";
    } else {
        ASSERT_TRUE(PatternRaster(64, 48).save(QString::fromStdString(sheet), "PNG"));
        WriteText(path("dane/arkusz.pgw"), kWorldFile);
    }
    // The element file shares the sheet's base name, and the script never opens it by name. The
    // two elements expected below show that it was loaded along with the raster.
    WriteText(path("dane/arkusz.sga"), TwoLineElements());
    const std::string out = path("dane/wynik." + ext);

    const ProcessRun first = run({"open " + sheet, "point 10 20", "point 63 0", "print", "save " + out, "close no",
                           "close yes"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.value("title"), "Gridell - " + sheet);
    EXPECT_EQ(first.value("size"), "64x48");
    // The world file holds the centre of the first pixel, while this line prints its corner:
    // 5000.25 - 0.25 = 5000 and 6049.75 + 0.25 = 6050.
    EXPECT_EQ(first.value("georef"), "0.500000000 -0.500000000 5000.000000 6050.000000");
    EXPECT_EQ(first.value("elements"), "2");
    const std::vector<std::string> status = first.all("status");
    ASSERT_EQ(status.size(), 2u);
    // The middle of row 20 lies at 6050 - 20.5 * 0.5 = 6039.75. Only the whole metres are
    // compared, since the exact spot inside the pixel depends on how the view maps the pointer.
    EXPECT_EQ(status[0].rfind("(10, 20) [6039.", 0), 0u) << status[0];
    EXPECT_EQ(status[1].rfind("(63, 0) [6049.", 0), 0u) << status[1];
    // The save's notice about the elements; after the save nothing has
    // changed, so the first "close" already ends the program.
    const std::vector<std::string> questions = first.all("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Na rysunku są elementy wektorowe."), std::string::npos);
    EXPECT_EQ(first.lines.back(), "closed");
    for (const char* f : {"wynik.sga"}) EXPECT_TRUE(std::filesystem::exists(path(std::string("dane/") + f))) << f;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::exists(path(ext == "tif" ? "dane/wynik.tfw" : "dane/wynik.pgw")));
    // The saved elements must equal the input byte for byte, not just in number.
    EXPECT_EQ(ReadText(path("dane/wynik.sga")), TwoLineElements());

    // Reopened: the same pixels, georeference and elements; a flip makes the
    // closing ask, and No keeps the program running.
    const ProcessRun second = run({"open " + out, "print", "flip", "close no", "close yes"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // These values were printed before the flip, so they describe the file as it was opened.
    for (const char* key : {"size", "georef", "elements", "pixels"})
        EXPECT_EQ(second.value(key), first.value(key)) << key;
    const std::vector<std::string> asked = second.all("question");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Na rysunku zostały wprowadzone zmiany. Czy chcesz zamknąć program?");
    // The answer No must let the program go on to the second "close". Its question and "closed"
    // are then the last two lines, with nothing between them.
    const std::vector<std::string> ends = {second.lines.end() - 2, second.lines.end()};
    EXPECT_EQ(ends, (std::vector<std::string>{"question " + asked[1], "closed"}));
    // Closing wrote the recent files.
    const kavro::gridell::EditorConfig cfg = kavro::gridell::ReadEditorConfig(program + "/gridell.cfg");
    // The newest file comes first, and settings carry over from the first run. PushLastFile keeps
    // duplicates, so finding the sheet in slot 1 also shows that saving under the new name added
    // no entry of its own.
    EXPECT_EQ(cfg.LastFiles[0], out);
    EXPECT_EQ(cfg.LastFiles[1], sheet);
}

INSTANTIATE_TEST_SUITE_P(Formats, GridellProcessFormats, ::testing::Values("png", "tif"));

TEST_F(GridellProcess, DrawsReshapesGroupsBurnsInSavesAndErasesThroughMenusAndButtons) {
    const std::string sheet = path("dane/arkusz.tif");
    std::filesystem::copy_file(sourceData("sheet.tif"), sheet);
    std::filesystem::copy_file(sourceData("sheet.tfw"), path("dane/arkusz.tfw"));
    if (!kavro::rastereditor::LoadRasterFile(sheet).Loaded()) GTEST_SKIP() << "the raster files read no TIFF in this build";
    const std::string out = path("dane/wynik.tif");
    // The checks below pick results by the order in which the steps print them. Adding or removing
    // a "pixel", "vertex" or "print" step shifts the indices they use.
    const ProcessRun first = run({
        "open " + sheet, "pixel 18 11",
        // A closed line whose last press lands on its first vertex, then Enter.
        "command Polygon1", "click 10 10", "click 40 10", "click 40 30", "click 10 10", "key Enter", "vertex 0 0",
        "vertex 0 3",
        // "Okrąg" on the tool bar: its menu, then three points.
        "popup Okrąg (3 punkty)", "command TbCircle", "click 50 10", "click 60 20", "click 50 30",
        "command TbText", "text Dz 7", "click 20 40",
        "command Measure1", "click 0 0", "click 30 40", "measure", "key Escape",
        // The vertex window from the reshape tool's menu, X and Y typed; undone.
        "command Reshape1", "click 25 10", "popup Edit vertex...", "typed 45<Tab>12<Enter>", "rclick 40 10",
        "vertex 0 1", "command Undo1", "vertex 0 1", "key Escape",
        "command TbSelect", "drag 0 0 63 47", "command Group1", "click 25 10", "command ToFront1", "print",
        "answer yes", "command IntegrateAll1", "print", "pixel 18 10", "pixel 18 11",
        // Left as an element.
        "command Polyline1", "click 5 44", "click 30 44", "key Enter", "print",
        "save " + out, "close yes"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    const std::vector<std::string> vertices = first.all("vertex");
    ASSERT_EQ(vertices.size(), 4u) << first.errors;
    EXPECT_EQ(vertices[0], vertices[1]) << "closed on its first vertex";
    EXPECT_EQ(vertices[2], "45.00 12.00");
    // Only a difference is required after the undo, because the earlier position came from a click
    // and need not be a round number.
    EXPECT_NE(vertices[3], vertices[2]);
    // The title counts vertices from 0, like the "vertex 0 1" step, and the total of 4 includes
    // the closing vertex that repeats the first.
    EXPECT_EQ(first.all("window"), std::vector<std::string>{"Edit Vertex 1 / 4"});
    // 30 x 40 pixels of half a metre.
    const std::string measured = first.value("measure");
    // The distance is the square root of 30² + 40², which is 50 pixels or 25 metres. The tolerance
    // allows for clicks that fall on whole screen points.
    EXPECT_NEAR(std::stod(measured.substr(0, measured.find(' '))), 25.0, 0.1) << measured;

    const std::vector<std::string> types = first.all("types");
    ASSERT_EQ(types.size(), 3u);
    // ToFront1 ran before this print, so the group's type is expected last in the list. A list too
    // short to hold several types gives an empty string and fails.
    EXPECT_EQ(types[0].size() > 2 ? types[0].substr(types[0].size() - 1) : "", "8") << "a group: " << types[0];
    EXPECT_EQ(first.all("selected")[0], "1");
    const std::vector<std::string> questions = first.all("question");
    ASSERT_GE(questions.size(), 2u);
    EXPECT_EQ(questions[0], "Czy jesteś pewien ?");
    // Two elements after grouping, none once they are burnt in, and one after the later polyline.
    EXPECT_EQ(first.all("elements"), (std::vector<std::string>{"2", "0", "1"}));
    const std::vector<std::string> pixels = first.all("pixels");
    EXPECT_NE(pixels[1], pixels[0]) << "burnt in";
    // The line burnt in along row 10 or 11: where its half-pixel edge falls depends on the view's scale.
    const auto blackIn = [](const std::vector<std::string>& p, std::size_t a, std::size_t b) {
        // Checking the larger index b guards both reads, so b must not be smaller than a.
        return p.size() > b && (p[a] == "#000000" || p[b] == "#000000");
    };
    const std::vector<std::string> burnt = first.all("pixel");
    ASSERT_EQ(burnt.size(), 3u);
    // Read before anything was drawn; it shows that the black found later comes from burning in.
    EXPECT_EQ(burnt[0], "#ffffff");
    EXPECT_TRUE(blackIn(burnt, 1, 2)) << burnt[1] << " " << burnt[2];
    EXPECT_EQ(first.lines.back(), "closed");

    // Reopened: the burnt drawing in the pixels, the line left unburnt in the .sga.
    const ProcessRun second =
        run({"open " + out, "print", "pixel 26 10", "pixel 26 11", "command TbEraser", "eraser 5", "click 26 11",
             "pixel 26 10", "pixel 26 11", "pixel 18 10", "pixel 18 11", "close no", "close yes"});
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    // The third print came after the last change and before the save, so it is the state the saved
    // raster must reproduce.
    EXPECT_EQ(second.value("pixels"), pixels[2]);
    EXPECT_EQ(second.value("elements"), "1");
    EXPECT_EQ(second.value("types"), "0");
    EXPECT_EQ(second.value("eraser"), "5 shown");
    const std::vector<std::string> erased = second.all("pixel");
    ASSERT_EQ(erased.size(), 6u);
    EXPECT_TRUE(blackIn(erased, 0, 1));
    // Centred on (26, 11), a 5 x 5 square covers columns 24 to 28 and rows 9 to 13. Both probed
    // rows are cleared, while column 18 lies outside and keeps its line.
    EXPECT_EQ(erased[2], "#ffffff") << "a 5 x 5 eraser";
    EXPECT_EQ(erased[3], "#ffffff") << "a 5 x 5 eraser";
    EXPECT_TRUE(blackIn(erased, 4, 5)) << "the line beyond the eraser";
}

TEST_F(GridellProcess, MainProgramMenuStartsTheBuiltGridell) {
    std::filesystem::create_directories(program + "/bin");
    // The main program gets the temporary folder as its ProgramDir, so its bin files are copied
    // there, next to the gridell it will start.
    for (const char* f : {"init.INI", "linie.txt", "line.txt", "sr__500.dat", "sr1_500.d32"})
        std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program + "/bin/" + f);
    const std::string sheet = path("dane/arkusz.png");
    ASSERT_TRUE(PatternRaster(64, 48).save(QString::fromStdString(sheet), "PNG"));
    WriteText(path("dane/arkusz.pgw"), kWorldFile);
    WriteText(path("script.txt"), "open " + sheet + "\npoint 10 20\nprint\nclose yes\n");
    ::setenv("KAVRO_GRIDELL_TEST_SCRIPT", path("script.txt").c_str(), 1);
    ::setenv("KAVRO_GRIDELL_TEST_OUTPUT", path("gridell.out").c_str(), 1);
    // SetUp wrote this file. With it removed, the recent file read at the end can only come from
    // settings the started gridell wrote itself.
    std::filesystem::remove(program + "/gridell.cfg");

    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // cannot go out of scope with the test body.
    static int argc = 1;
    static char arg0[] = "kavro7";
    static char* argv[] = {arg0, nullptr};
    kavro::ui::ScriptedUi ui;
    ProgramRun r;
    r.ProgramDir = program;
    r.QuitAfterStart = true;
    r.Ui = &ui;
    r.Started = [&](TMainForm& form) {
        QAction* item = kavro::mainwindow::CommandAction(form, kavro::mainwindow::CommandId::c_rast);
        // This assertion leaves only the callback, which is enough to avoid using a null action;
        // RunProgram still carries on.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), "Gridell - edytor plików graficznych");
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    };
    // The menu item is triggered inside this call, so the script variables have to be set before
    // it for the child to inherit them. They are cleared afterwards to keep them away from later
    // tests in this process.
    EXPECT_EQ(RunProgram(argc, argv, {}, r), 0);
    ::unsetenv("KAVRO_GRIDELL_TEST_SCRIPT");
    ::unsetenv("KAVRO_GRIDELL_TEST_OUTPUT");
    // The started gridell opened the sheet, showed where the pointer is on
    // the map and closed, writing its settings.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadText(path("gridell.out")).find("closed\n") != std::string::npos; },
                                60000))
        << ReadText(path("gridell.out"));
    const std::string out = ReadText(path("gridell.out"));
    EXPECT_NE(out.find("title Gridell - " + sheet + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("status (10, 20) [6039."), std::string::npos) << out;
    EXPECT_NE(out.find("georef 0.500000000 -0.500000000 5000.000000 6050.000000\n"), std::string::npos) << out;
    EXPECT_EQ(kavro::gridell::ReadEditorConfig(program + "/gridell.cfg").LastFiles[0], sheet);
}
