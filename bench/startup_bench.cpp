// Start-up of the main program to a usable main window on the sample
// project: the program's globals, the main window's creation and first
// showing, and its start timer reopening the project; then the close and the
// shutdown, timed apart.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release startup_bench && build-release/bench/startup_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/store/Tlisttabele.h"
#include "platform/registry/registry.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/toolbarlayout.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/session/session.h"
#include "shell/startup/startup.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

// A program folder with the shipped bin files and the sample project.
class SampleProgram {
public:
    SampleProgram() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/startup_bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = tmpl;
        std::filesystem::copy(std::string(KAVRO_SOURCE_DIR) + "/data/bin", root_ + "/bin",
                              std::filesystem::copy_options::recursive);
        MakeSampleProject(root_);
    }
    ~SampleProgram() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

SampleProgram& sample() {
    static SampleProgram s;
    return s;
}

void BM_StartToUsableMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        if (!InitializeShellGlobals(sample().root())) state.SkipWithError("no program folder");
        auto form = std::make_unique<TMainForm>();
        bool started = false;
        QObject::connect(form.get(), &TMainForm::StartFinished, [&] { started = true; });
        form->show();
        while (!started && form->Usable()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        form->close();
        form.reset();
        ProjectTableList.reset();
        ReleaseShellGlobals();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToUsableMainWindow)->Unit(benchmark::kMillisecond);

// A stored layout: each of the seven customisable bars with its own items and
// a copy, images above captions in a smaller coloured font, one bar wrapping,
// two user bars of copies and a theme. The bars' positions are written by
// the first close.
void storeToolbarLayout() {
    using kavro::mainwindow::CommandEntry;
    using kavro::registry::Hive;
    kavro::registry::Registry reg;
    const std::string window = std::string(kavro::mainwindow::ToolbarLayoutKey) + "\\MainForm";
    reg.deleteKey(Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey);
    auto button = [](int i) { return std::string(i < 10 ? "Button0" : "Button") + std::to_string(i); };
    for (const char* bar : {"tool_zoom", "tool_rys", "tool_n", "tool_obl", "tool_mod", "tool_opisy", "tool_okna"}) {
        const std::string key = window + "\\" + bar;
        reg.writeInteger(Hive::CurrentUser, key + "\\Options", "Captions", 3);
        reg.writeString(Hive::CurrentUser, key + "\\Options", "Caption", bar);
        reg.writeBool(Hive::CurrentUser, key + "\\Options", "Wrap", std::string(bar) == "tool_n");
        reg.writeInteger(Hive::CurrentUser, key + "\\Font", "Size", 85);
        reg.writeInteger(Hive::CurrentUser, key + "\\Font", "Color", 0x800000);
        int i = 0;
        for (const CommandEntry& e : kavro::mainwindow::MainCommandTable())
            if (std::string(e.parent) == bar) reg.writeString(Hive::CurrentUser, key + "\\Buttons", button(i++), e.name);
        reg.writeString(Hive::CurrentUser, key + "\\Buttons", button(i), "TBXItem_itm_siatka");
    }
    reg.writeString(Hive::CurrentUser, std::string(kavro::mainwindow::ToolbarLayoutKey) + "\\Theme", "Theme", "Windows");
    for (const char* user : {"Moje1", "Moje2"}) {
        const std::string key = window + "\\" + user;
        reg.writeString(Hive::CurrentUser, key + "\\Options", "Caption", user);
        int i = 0;
        for (const char* c : {"itm_zoom_in", "itm_siatka", "itm_info", "itm_dom", "itm_o_pkt"})
            reg.writeString(Hive::CurrentUser, key + "\\Buttons", button(i++), std::string("TBXItem_") + c);
    }
}

void BM_StartWithStoredToolbarLayout(benchmark::State& state) {
    sample();  // made once, outside the timing
    storeToolbarLayout();
    BM_StartToUsableMainWindow(state);
}
BENCHMARK(BM_StartWithStoredToolbarLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window reads and writes the registry: the sample's own, not the user's.
    const char* tmp = std::getenv("TMPDIR");
    std::string config = std::string(tmp && *tmp ? tmp : "/tmp") + "/startup_bench-config-XXXXXX";
    if (!::mkdtemp(config.data())) return 1;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
    return 0;
}
