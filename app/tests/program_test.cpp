// The main program run in this process as main() runs it: its start on the
// sample project and a cancelled login.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <map>

#include "app/modules.h"
#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "core/pointstore/TPolStr.h"
#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/testsupport/locale_guard.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/session/session.h"
#include "shell/startup/program.h"
#include "shell/startup/startup.h"
#include "shell/startup/tests/scratch.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

int g_argc = 1;
char g_arg0[] = "kavro7";
char* g_argv[] = {g_arg0, nullptr};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under a folder with its content.
std::map<std::string, std::string> tree(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(e.path(), root).string();
        files[relative] = e.is_regular_file() ? readAll(e.path().string()) : "<folder>";
    }
    return files;
}

class ProgramTest : public ::testing::Test {
protected:
    ScratchFolder program;
    kavro::ui::ScriptedUi ui;

    void SetUp() override {
        std::filesystem::create_directories(program / "bin");
        for (const char* f : {"init.INI", "linie.txt", "line.txt", "sr__500.dat", "sr1_500.d32"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program / ("bin/" + std::string(f)));
    }
    ProgramRun run() {
        ProgramRun r;
        r.ProgramDir = program.path();
        r.QuitAfterStart = true;
        r.Ui = &ui;
        return r;
    }
};

struct Seen {
    bool started = false;
    std::string caption;
    Topcja options;
    bool characterCodes = false;
    std::string dictionary;
    int codes = -1;
    std::string pgr;
    bool clipboard = false;
};

TEST_F(ProgramTest, StartsOnTheSampleProjectWithItsOptionsAndCodes) {
    MakeSampleProject(program.path());
    Seen seen;
    ProgramRun r = run();
    r.Started = [&](TMainForm& form) {
        seen.started = true;
        seen.caption = form.windowTitle().toStdString();
        seen.options = *GlobalOptions;
        seen.characterCodes = UseCharacterCodes;
        seen.clipboard = PointClipboard != nullptr;
        if (CodeDictionary) {
            seen.dictionary = CodeDictionary->Folder + "/" + CodeDictionary->TableName;
            seen.codes = CodeDictionary->GetRecordcount();
            CodeDictionary->SetIndexfieldnames("kod_z");
            CodeDictionary->Current.kod_z = "PGR";
            if (CodeDictionary->FindKey()) seen.pgr = CodeDictionary->Current.n_obiektu;
        }
    };
    EXPECT_EQ(RunProgram(g_argc, g_argv, MainProgramModules(), r), 0);
    ASSERT_TRUE(seen.started);
    EXPECT_TRUE(ui.shown().empty()) << ui.shown()[0].message.text;

    // The caption shows the project's projection and code set.
    EXPECT_EQ(seen.caption, "Bieżący projekt: przyklad [odwzorowanie: 2000/21; zestaw kodów: K-1]");
    // Program options from init.INI (their defaults here), the project's over them.
    const Topcja& o = seen.options;
    EXPECT_EQ(o.XYDecimals, 2);
    EXPECT_EQ(o.HDecimals, 2);
    EXPECT_EQ(o.AreaDecimals, 4);
    EXPECT_EQ(o.VerticalAngleDecimals, 4);
    EXPECT_EQ(o.AreaUnit, "ha");
    EXPECT_EQ(o.RecorderPort, "COM2");
    EXPECT_EQ(o.ReportFontName, "Arial");
    EXPECT_EQ(o.ReportPageLength, 60);
    EXPECT_EQ(o.MapFontName, "@KAVRO");
    EXPECT_EQ(o.ContourInterval, 1.0);
    EXPECT_EQ(o.Projection, 3);
    EXPECT_EQ(o.Zone2000, 2);
    EXPECT_EQ(o.CodeSet, 0);
    EXPECT_EQ(o.ProjectFolder, "przyklad");
    EXPECT_TRUE(o.SelectOneElement);
    EXPECT_TRUE(seen.characterCodes);
    // The K-1 code dictionary of the bin folder.
    EXPECT_EQ(seen.dictionary, program / "bin/i_k1");
    EXPECT_EQ(seen.codes, static_cast<int>(SampleK1Codes().size()));
    EXPECT_EQ(seen.pgr, "Punkt graniczny");
    EXPECT_TRUE(seen.clipboard);

    // At exit: the layout, the bookkeeping, the recent codes.
    EXPECT_EQ(TIniFile(program / "bin/c.INI").ReadString("projekt", "projekt", ""), "przyklad");
    EXPECT_EQ(TIniFile(program / "bin/init.INI").ReadString("Wersja", "ver", ""), ProgramVersionText());
    EXPECT_EQ(TIniFile(program / "bin/init.INI").ReadString("mapa", "Ciecie_warstwicowe", ""), "1.00");
    EXPECT_TRUE(program.exists("bin/kody.q"));
    EXPECT_EQ(*GlobalOptions, Topcja{}) << "the globals are released";
    EXPECT_EQ(CodeDictionary, nullptr);
}

// The windows that the program places itself open at their size in the
// program as it starts (its modules register before the application exists).
// Under a user's locale with a decimal comma (Qt hands it to the C library
// when the application starts) the started program still writes numbers
// with a point: a MIF or GML export, a task file, a grid cell.
TEST_F(ProgramTest, NumbersKeepTheirPointUnderACommaLocale) {
    const std::vector<std::string> locales = kavro::testing::localesToTry();
    if (locales.size() < 2) GTEST_SKIP() << "no locale with a decimal comma is installed";
    MakeSampleProject(program.path());
    ASSERT_NE(std::setlocale(LC_ALL, locales[1].c_str()), nullptr);
    std::string point, printed;
    ProgramRun r = run();
    r.Started = [&](TMainForm&) {
        point = std::localeconv()->decimal_point;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.3f", 12.5);
        printed = buf;
    };
    EXPECT_EQ(RunProgram(g_argc, g_argv, MainProgramModules(), r), 0);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(point, ".");
    EXPECT_EQ(printed, "12.500");
}

TEST_F(ProgramTest, TheReportEditorOpensAtItsSizeInTheStartedProgram) {
    MakeSampleProject(program.path());
    QSize opened, wanted;
    ProgramRun r = run();
    r.Started = [&](TMainForm& form) {
        form.resize(1280, 900);
        QApplication::processEvents();
        kavro::mainwindow::TReportEditorForm* w = kavro::mainwindow::OpenReportEditor(form);
        QApplication::processEvents();
        if (auto* sub = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr) opened = sub->size();
        const QSize room = form.MdiArea()->viewport()->size();
        const int bar = form.MdiArea()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        wanted = QSize(std::min(760, room.width() - bar), std::min(600, room.height() - bar));
    };
    EXPECT_EQ(RunProgram(g_argc, g_argv, MainProgramModules(), r), 0);
    ASSERT_TRUE(wanted.isValid());
    EXPECT_GE(opened.width(), wanted.width()) << opened.width() << "x" << opened.height();
    EXPECT_GE(opened.height(), wanted.height()) << opened.width() << "x" << opened.height();
}

TEST_F(ProgramTest, ACancelledLoginWritesNothing) {
    program.write("bin/init.INI", "[opcje]\r\nlog=1\r\n");
    program.write("projekty/.keep", "");
    program.write("bin/kody.q", "");
    std::filesystem::remove(program / "bin/kody.q");
    const auto before = tree(program.path());
    const std::string registry = kavro::registry::Registry().fileName();
    const std::string registryBefore = readAll(registry);

    bool cancelled = false;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            cancelled = true;
            dialog->reject();
        }
    });
    cancel.start(20);
    bool started = false;
    ProgramRun r = run();
    r.Started = [&](TMainForm&) { started = true; };
    EXPECT_EQ(RunProgram(g_argc, g_argv, MainProgramModules(), r), 0);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(started);
    // The empty run lock is all a started program leaves.
    auto after = tree(program.path());
    if (const auto lock = after.find("bin/kavro7.lock"); lock != after.end() && lock->second.empty()) after.erase(lock);
    EXPECT_EQ(after, before);
    EXPECT_EQ(readAll(registry), registryBefore);
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test runs as its own process beside the others: give each its own
    // registry, so that one program's writes never show in another's check.
    ScratchFolder config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    // As the program's main(): the modules register before the application.
    InstallModuleHooks();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
