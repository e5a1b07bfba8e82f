// The near-point check of a point table of 100,000 points: reading the
// points in display order and grouping them, with radii that find few and
// many groups; and matching a mask with stars against 100,000 numbers.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release nearpoints_bench && build-release/bench/nearpoints_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "core/pointtable/gwiazdka.h"
#include "core/pointtable/nearpoints.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace {

constexpr int kPoints = 100'000;

BenchScratch& scratch() {
    static BenchScratch s("nearpoints_bench");
    return s;
}

// A table of kPoints points spread over about 3 by 3 km, some of them in
// tight clusters (stakeouts measured twice), a few without coordinates.
const std::string& projectWithPoints() {
    static const std::string folder = [] {
        const std::string f = scratch().project("near");
        CreatePointTable(f, "T1");
        kavro::db::Table t = kavro::db::Table::open(f + "/T1.db");
        kavro::db::Transaction tx(t);
        std::mt19937 rng(1);
        std::uniform_real_distribution<double> d(0, 3000);
        std::normal_distribution<double> near(0, 0.05);
        double lastX = 0, lastY = 0;
        for (int i = 0; i < kPoints; ++i) {
            double x = 5'500'000 + d(rng), y = 7'500'000 + d(rng);
            if (i % 10 == 1) {
                x = lastX + near(rng);
                y = lastY + near(rng);
            }
            lastX = x;
            lastY = y;
            t.append();
            t["Numer"].setString(std::to_string(i + 1));
            t["x"].setFloat(i % 997 == 0 ? kavro::store::NoValue : x);
            t["y"].setFloat(i % 997 == 0 ? kavro::store::NoValue : y);
            t["h"].setFloat(kavro::store::NoValue);
            t["pomoc"].setInteger(0);
            t["sort"].setInteger(i + 1);
            t.post();
        }
        tx.commit();
        return f;
    }();
    return folder;
}

void BM_NearPointCheck(benchmark::State& state) {
    const double radius = static_cast<double>(state.range(0)) / 100.0;
    auto list = std::make_unique<Tlisttabele>(projectWithPoints(), &scratch().options(), false);
    std::shared_ptr<Ttabele> table = list->AcquireTable("T1");
    std::size_t groups = 0;
    for (auto _ : state) {
        const auto points = kavro::pointtable::NearPointInputs(*table);
        const auto result = kavro::pointtable::FindNearPoints(points, radius);
        groups = result.Groups.size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = static_cast<double>(groups);
    table.reset();
}
// Radii in centimetres: 10 cm, 1 m, 10 m.
BENCHMARK(BM_NearPointCheck)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MaskOverNumbers(benchmark::State& state) {
    std::vector<std::string> numbers;
    for (int i = 0; i < kPoints; ++i) {
        std::string n = "P";
        n += std::to_string(i);
        n += "/12";
        numbers.push_back(std::move(n));
    }
    const Tgwiazdka mask("**12*");
    for (auto _ : state) {
        int n = 0;
        for (const auto& s : numbers) n += mask.Matches(s);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_MaskOverNumbers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
