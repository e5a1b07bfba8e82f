// Traverses: a traverse of 250 stations computed and its points stored into
// a point table, and a traverse built from 500 tachymetry station files.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release traverse_bench && build-release/bench/traverse_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "compute/tachymetry/tachtask.h"
#include "compute/traverses/traverse/traverse.h"
#include "compute/traverses/traverse/traversebuild.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"

namespace {

using namespace kavro::traverse;

// The folder object is created on first use and shared by both benchmarks, so their tables,
// station files and output lie under one root.
BenchScratch& scratch() {
    static BenchScratch s("traverse_bench");
    return s;
}

struct XY {
    double x, y;
};

// A zig-zag walk to the east: station k at (30 (k % 2), 150 k).
std::vector<XY> walk(int n) {
    // Both coordinates carry a constant offset of 5000 and 6000, so station 0 is at (5000, 6000)
    // and station 1 at (5030, 6150).
    std::vector<XY> p;
    for (int k = 0; k < n; ++k) p.push_back({5000 + 30.0 * (k % 2), 6000 + 150.0 * k});
    return p;
}

// Direction from a to b in grads, counted from the x axis towards y and brought into one turn.
// atan2 gives negative values for the half with smaller y: from (5000, 6000) to (5000, 5800) it
// gives -100, returned as 300.
double azimuth(XY a, XY b) {
    const double t = std::atan2(b.y - a.y, b.x - a.x) * kRho;
    return t < 0 ? t + 400 : t;
}

TraverseData traverse(int n) {
    const std::vector<XY> p = walk(n);
    // The outer tie points lie 200 before the first station and 200 beyond the last. The tie
    // entries P2 and K1 repeat the names and coordinates of those two stations, so they must
    // follow any change to the station numbering.
    const XY p1{5000, 5800}, k2{5000, p.back().y + 200};
    TraverseData d;
    d.Ties[P1] = {"P1", "", NoValue, NoValue, p1.x, p1.y};
    d.Ties[P2] = {"S1", "", NoValue, NoValue, p.front().x, p.front().y};
    d.Ties[K1] = {"S" + std::to_string(n), "", NoValue, NoValue, p.back().x, p.back().y};
    d.Ties[K2] = {"K2", "", NoValue, NoValue, k2.x, k2.y};
    for (int k = 0; k < n; ++k) {
        // The first station has no predecessor and the last no successor, so the outer tie points
        // stand in and each station gets an angle.
        const XY back = k == 0 ? p1 : p[static_cast<std::size_t>(k - 1)];
        const XY fore = k + 1 < n ? p[static_cast<std::size_t>(k + 1)] : k2;
        // The angle runs from the back sight to the fore sight. At station 1 the azimuths are
        // 87.4334 forward and 300 back; the difference of -212.5666 becomes 187.4334 after adding
        // a full turn.
        double a = azimuth(p[static_cast<std::size_t>(k)], fore) - azimuth(p[static_cast<std::size_t>(k)], back);
        if (a < 0) a += 400;
        TraverseRow& r = d.Station(k + 1);
        r.Number = "S" + std::to_string(k + 1);
        // A pattern of -0.001, 0 and +0.001 grad is added so that the traverse has a small
        // misclosure to distribute. It cancels over every three stations; with 250 stations one
        // -0.001 is left over, apart from the rounding to four decimals.
        r.Angle = std::round((a + (k % 3 - 1) * 0.001) * 1e4) / 1e4;
        // The last station has an angle but no side here, so 250 stations carry 249 sides, each
        // hypot(30, 150) = 152.97 long.
        if (k + 1 < n) r.Side = std::hypot(p[static_cast<std::size_t>(k + 1)].x - p[static_cast<std::size_t>(k)].x,
                                           p[static_cast<std::size_t>(k + 1)].y - p[static_cast<std::size_t>(k)].y);
    }
    return d;
}

void BM_ComputeAndStoreTraverse(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TraverseOptions o;
    o.Geometry.AnglesInGrads = true;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration stores into a table with a new name (calc0, calc1 and so on), so points
        // from an earlier run are not met again. Creating the table and the input happens while
        // the clock is stopped.
        BenchWorkTable table(scratch(), "calc" + std::to_string(run++));
        Ttabele* t = table.get();
        TraverseData d = traverse(n);
        state.ResumeTiming();

        const TraverseResult r = ComputeTraverse(d, o);
        if (!r.Computed || r.Kind != TraverseKind::BothEnds) state.SkipWithError("not computed");
        PointStoreSession session;
        BeginPointStore(session);
        // The callback gives back the number under which the session stored the point and answers
        // false once the session has been aborted.
        StoreTraversePoints(d, r, [&](const PointRecord& p, std::string& number) {
            StorePoint(session, p, nullptr, t);
            number = session.LastStoredNumber;
            return !session.StoreAborted;
        });
        EndPointStore(session, t);

        state.PauseTiming();
        // The table is released only after EndPointStore has used it through t, and before the
        // clock restarts.
        table.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ComputeAndStoreTraverse)->Arg(250)->Unit(benchmark::kMillisecond)->Iterations(5);

// 500 station files of a chain S1 .. S500, each sighting its neighbours.
std::string stationFolder() {
    // The static's initialiser runs once, so the files are written on the first call only. The
    // library may call the benchmark function several times while it settles the iteration count,
    // and those calls reuse the folder.
    static const std::string folder = [] {
        const std::string f = scratch().project("stations");
        const int n = 500;
        for (int k = 1; k <= n; ++k) {
            kavro::tachy::Station st;
            st.Data.Number = "S" + std::to_string(k);
            auto sight = [&](int row, const std::string& number, double hz) {
                st.Rows[row].Number = number;
                st.Rows[row].Direction = hz;
                st.Rows[row].Distance = 150.25;
                st.Rows[row].Vertical = 100;
                st.Rows[row].Reference = true;
            };
            // The ends of the chain sight P1 and K2, the same names that BuildChainTraverse is
            // given later. Direction 0 to the back station makes the fore direction the traverse
            // angle itself, between 200.00 and 200.06.
            sight(1, k == 1 ? "P1" : "S" + std::to_string(k - 1), 0);
            sight(2, k == n ? "K2" : "S" + std::to_string(k + 1), 200 + (k % 7) * 0.01);
            // Thirty-eight more rows per file, without the reference flag, make the reader handle
            // more than the two sights the chain needs.
            for (int r = 3; r <= 40; ++r) {
                st.Rows[r].Number = std::to_string(10000 + r);
                st.Rows[r].Direction = r * 7.5;
                st.Rows[r].Distance = 20 + r;
            }
            kavro::tachy::WriteTchTask(f + "/st" + std::to_string(k) + ".tch", st, {3, 3});
        }
        return f;
    }();
    return folder;
}

void BM_BuildTraverseFromStations(benchmark::State& state) {
    const std::string folder = stationFolder();
    kavro::geometry::GeometryOptions g;
    g.AnglesInGrads = true;
    std::vector<std::string> chain;
    for (int k = 1; k <= 500; ++k) chain.push_back("S" + std::to_string(k));
    const std::string out = scratch().root() + "/built.plg";
    for (auto _ : state) {
        // Reading all the files is part of the measured time, together with building the traverse
        // and writing the task to the same path.
        const std::vector<TachStation> stations = ReadTachStations(folder, g);
        if (stations.size() != 500u) state.SkipWithError("not read");
        const TraverseData d = BuildChainTraverse(stations, chain, "P1", "K2", g, {});
        WriteChainTask(out, d, static_cast<int>(chain.size()), 2);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_BuildTraverseFromStations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
