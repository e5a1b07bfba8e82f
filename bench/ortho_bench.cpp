// The batch orthogonal computation: 10,000 points in 19 task files of up to
// 550 rows, each read, computed, its points stored into a work table with a
// map, and its report written to wyniki.tmp: through the window's batch
// command, with a store batch per task, and without storing.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release ortho_bench && build-release/bench/ortho_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "compute/basic/orthocontroller.h"
#include "compute/basic/orthoreport.h"
#include "compute/basic/orthotask.h"
#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace {

using namespace kavro::ortho;

constexpr int kPoints = 10'000;

BenchScratch& scratch() {
    static BenchScratch s("ortho_bench");
    return s;
}

// Task files of one project: lines 100 m apart, rows every 0.18 m.
std::vector<std::string> writeTasks(const std::string& folder) {
    std::vector<std::string> files;
    int point = 0;
    for (int f = 0; point < kPoints; ++f) {
        OrthoTask t;
        const double x0 = 5'000'000 + f * 100.0;
        t.start = {"S" + std::to_string(f), "", x0, 6'000'000, NoValue, NoValue};
        t.end = {"E" + std::to_string(f), "", x0, 6'000'100, NoValue, 100.02};
        for (int i = 0; i < kRows && point < kPoints; ++i, ++point) {
            t.rows[i].number = std::to_string(point + 1);
            t.rows[i].c3 = i * 0.18;
            t.rows[i].c4 = (i % 21) - 10.0;
        }
        files.push_back(folder + "/Z" + std::to_string(f) + ".ORT");
        WriteOrthoTask(files.back(), t, {});
    }
    return files;
}

// The window's batch command: every task read, computed, stored, reported
// and filed in the register, the points in one store batch.
void BM_OrthoBatch(benchmark::State& state) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall install(&ui);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string name = "batch" + std::to_string(run++);
        const std::string folder = scratch().project(name);
        const std::vector<std::string> files = writeTasks(folder);
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false);
        TReportOutput output;
        auto c = std::make_unique<OrthoController>();
        c->Env.Options = scratch().options();
        c->Env.Options.ProjectFolder = name;
        c->Env.Options.WorkTableName = "T1";
        c->Env.Options.ConfirmReportSave = false;
        c->Env.ProjectsDir = ProjectsDir;
        c->Env.Output = &output;
        c->Env.MapHooks = kavro::edits::MapPointHooks();
        c->AttachPointTables(list.get());
        state.ResumeTiming();

        if (!c->RunBatch(files)) state.SkipWithError("the batch failed");

        state.PauseTiming();
        if (c->WorkTable()->Points.recordCount() != kPoints + 2 * static_cast<int>(files.size()))
            state.SkipWithError("not every point was stored");
        c->ReleasePointTables();
        c.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OrthoBatch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same steps with a store batch of each task's own (the interactive
// computation's commit and flush after every task).
void BM_OrthoBatchStoreEachTask(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = scratch().project("each" + std::to_string(run++));
        const std::vector<std::string> files = writeTasks(folder);
        EnsureTableAndMap(folder, "T1", nullptr);
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), false);
        std::shared_ptr<Ttabele> table = list->AcquireTable("T1");
        state.ResumeTiming();

        TReportOutput output;
        OrthoTask task;
        PointStoreSession session;
        session.Hooks = kavro::edits::MapPointHooks();
        auto store = [&](const PointRecord& p) -> std::optional<std::string> {
            if (session.StoreAborted) return std::nullopt;
            StorePoint(session, p, nullptr, table.get());
            return session.LastStoredNumber;
        };
        RunOrthoBatch(files, task,
                      {[&](OrthoTask& t) {
                           BeginPointStore(session);
                           const OrthoLengths lengths = ComputeOrtho(t, {}, store);
                           EndPointStore(session, table.get());
                           TReportFile file;
                           file.Rewrite(ReportTempFile());
                           WriteOrthoReport(file, output, t, lengths, {}, {}, {});
                           file.Close();
                       },
                       {}});

        state.PauseTiming();
        if (table->Points.recordCount() != kPoints + 2 * static_cast<int>(files.size()))
            state.SkipWithError("not every point was stored");
        table.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OrthoBatchStoreEachTask)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same without the point table: reading, computing and the reports.
void BM_OrthoBatchWithoutStore(benchmark::State& state) {
    const std::string folder = scratch().project("nostore");
    const std::vector<std::string> files = writeTasks(folder);
    for (auto _ : state) {
        TReportOutput output;
        OrthoTask task;
        RunOrthoBatch(files, task,
                      {[&](OrthoTask& t) {
                           const OrthoLengths lengths = ComputeOrtho(t, {}, {});
                           TReportFile file;
                           file.Rewrite(ReportTempFile());
                           WriteOrthoReport(file, output, t, lengths, {}, {}, {});
                           file.Close();
                       },
                       {}});
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_OrthoBatchWithoutStore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
