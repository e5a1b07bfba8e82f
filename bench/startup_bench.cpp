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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
