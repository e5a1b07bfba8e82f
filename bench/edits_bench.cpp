// Map edits on a large map: clearing a layer of 100,000 objects (their vertex
// chains, the circles' helper points, the layer's texts), and a layer of
// 100,000 neighbouring parcels (their links and shared segments).
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release edits_bench && build-release/bench/edits_bench
//
// Each run makes its map in a scratch folder under $TMPDIR (not timed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/edits/maptexts.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "settings/options.h"

namespace {

using kavro::db::Table;
using kavro::db::Transaction;

constexpr int kPoints = 20'000;
constexpr int kObjects = 100'000;  // on the cleared layer: 80% polygons, 10% polylines, 10% circles
constexpr int kOthers = 10'000;    // on another layer
constexpr int kTexts = 20'000;     // half of them on the cleared layer

// Built on the first call and shared by both benchmarks, so every map made in it needs a folder
// name of its own.
BenchScratch& scratch() {
    static BenchScratch s("edits_bench");
    return s;
}

// The cursor has to stay on the posted row: makeParcelMap edits the layer it has just added
// without looking it up.
void addLayer(Table& opis, int nr, const char* name) {
    opis.append();
    opis["Nr"].setInteger(nr);
    opis["Nazwa"].setString(name);
    opis["Widoczna"].setBool(true);
    opis["Kolej"].setInteger(nr);
    opis.post();
}

// A point table with its map: points on a grid, layer 2 "budynki" with the
// objects to clear, layer 1 with others, texts on both.
std::string makeMap() {
    // Numbers the folders mapa0, mapa1 and so on, so a repeated call never meets the tables of an
    // earlier map.
    static int run = 0;
    std::string name = "mapa";
    name += std::to_string(run++);
    const std::string folder = scratch().project(name);
    EnsureTableAndMap(folder, "t", nullptr);
    {
        // Opened in a block of its own, so this handle is closed before the table list below opens
        // the map.
        Table opis = Table::open(folder + "/t.map/opis.db");
        addLayer(opis, 1, "Warstwa_zerowa");
        addLayer(opis, 2, "budynki");
    }
    {
        Table p = Table::open(folder + "/t.db");
        // Puts all 20,000 rows into one commit; without it each post would have to be made
        // permanent by itself.
        Transaction tx(p);
        for (int i = 1; i <= kPoints; ++i) {
            p.append();
            p["Numer"].setString(std::to_string(i));
            // Integer division gives the row and the remainder the column, 150 points to a row:
            // point 173 lies at x 1001, y 2023.
            p["x"].setFloat(1000.0 + i / 150);
            p["y"].setFloat(2000.0 + i % 150);
            p["Kod"].setInteger(-1);
            p["pomoc"].setInteger(0);
            p["warstwa"].setInteger(1);
            p["sort"].setInteger(i);
            p.post();
        }
        tx.commit();
    }
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("t");
    {
        Transaction tx{&t->Points, &t->O, &t->L, &t->N};
        for (int o = 0; o < kObjects + kOthers; ++o) {
            const int layer = o < kObjects ? 2 : 1;
            // Of every ten objects, kinds 0 to 7 keep 'z' (polygons), 8 becomes 'o' (polyline) and
            // 9 becomes 'e' (circle).
            const int kind = o % 10;
            char typ = 'z';
            if (kind == 8) {
                typ = 'o';
            } else if (kind == 9) {
                typ = 'e';
                // A circle takes two entries, both with -1 where the other kinds have a point
                // number, so neither refers to a point of the grid. The second is not a map
                // position: its 0.5 and 0 lie far from the grid.
                t->Vertices[0] = {-1, 1000.0 + o % 300, 2000.0 + o % 170, 0};
                t->Vertices[1] = {-1, 0.5, 0, 0};
                t->VertexCount = 2;
            }
            if (typ != 'e') {
                // base runs from 1 to 19,800, so the farthest corner, base + 151, is at most
                // 19,951 and exists in the table. For o = 3, base is 22 and the corners 22, 23,
                // 173, 172 go round one grid square. The bases repeat after 19,800 objects, so
                // many objects share the same points.
                const int base = 1 + (o * 7) % (kPoints - 200);
                const int corners[4] = {base, base + 1, base + 151, base + 150};
                for (int k = 0; k < 4; ++k)
                    t->Vertices[static_cast<std::size_t>(k)] = {corners[k], 1000.0 + corners[k] / 150,
                                                                2000.0 + corners[k] % 150, 0};
                // Vertices still holds entries of earlier objects, so the count has to be set for
                // each object before StoreObject reads them.
                t->VertexCount = 4;
            }
            double area = 0;
            t->StoreObject(-1, layer, 257, typ, false, area);
        }
        for (int n = 0; n < kTexts; ++n) {
            t->N.append();
            // Even n go to layer 2 and odd n to layer 1, which leaves exactly kTexts / 2 texts
            // after the clearing.
            t->TextFields.Warstwa->setInteger(n % 2 ? 1 : 2);
            t->TextFields.X->setFloat(1000.0 + n % 130);
            t->TextFields.Y->setFloat(2000.0 + n % 150);
            std::string text = "B";
            text += std::to_string(n);
            t->TextFields.Napis->setString(text);
            t->TextFields.Id_o->setInteger(0);
            t->N.post();
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
    return folder;
}

void BM_ClearLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = makeMap();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        // Taken before the clearing because the 10,000 objects of layer 1 must stay: only the
        // difference shows whether the right number went.
        const std::int64_t before = t->O.recordCount();
        state.ResumeTiming();

        if (!kavro::edits::ClearLayer(*t, "budynki")) state.SkipWithError("no such layer");

        state.PauseTiming();
        if (before - t->O.recordCount() != kObjects) state.SkipWithError("not every object went");
        if (t->N.recordCount() != kTexts / 2) state.SkipWithError("texts of the layer stayed");
        // The table is handed back and dropped before its list, and both are gone before the
        // folder with their files is deleted.
        list->ReleaseTable(t.get());
        t.reset();
        list.reset();
        // With an error code, remove_all reports a failure instead of throwing, so a leftover
        // folder does not end the run.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
// Clearing uses up the map, so every pass needs a new one; one fixed pass keeps the library from
// repeating the long untimed setup. Real time also counts waiting for the disk, which CPU time
// would miss.
BENCHMARK(BM_ClearLayer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A parcel layer of 100,000 neighbouring squares (a 317 x 317 grid sharing
// their sides): every deletion retypes or deletes the segments it used.
constexpr int kGrid = 317;

std::string makeParcelMap() {
    static int run = 0;
    std::string name = "dzialki";
    name += std::to_string(run++);
    const std::string folder = scratch().project(name);
    EnsureTableAndMap(folder, "t", nullptr);
    {
        Table opis = Table::open(folder + "/t.map/opis.db");
        addLayer(opis, 1, "Warstwa_zerowa");
        addLayer(opis, 2, "dzialki");
        // Edits the row posted last, "dzialki", so this must directly follow the second addLayer.
        opis.edit();
        opis["Typ_w"].setString("d");
        opis.post();
    }
    // 317 squares in a row need 318 points, so the grid has 318 × 318 = 101,124 points.
    const int side = kGrid + 1;
    {
        Table p = Table::open(folder + "/t.db");
        Transaction tx(p);
        for (int i = 0; i < side * side; ++i) {
            p.append();
            p["Numer"].setString(std::to_string(i + 1));
            p["x"].setFloat(1000.0 + i / side);
            p["y"].setFloat(2000.0 + i % side);
            p["Kod"].setInteger(-1);
            p["pomoc"].setInteger(0);
            p["warstwa"].setInteger(1);
            p["sort"].setInteger(i + 1);
            p.post();
        }
        tx.commit();
    }
    Tlisttabele list(folder, &scratch().options(), scratch().characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("t");
    {
        Transaction tx{&t->O, &t->DP, &t->CZ};
        const auto at = [&](int row, int col) {
            // Must match the order in which the points were appended: row 1, column 2 is i = 320,
            // stored as number 321 at x 1001, y 2002.
            const int id = row * side + col + 1;
            return VertexEntry{id, 1000.0 + row, 2000.0 + col, 0};
        };
        for (int r = 0; r < kGrid; ++r)
            for (int c = 0; c < kGrid; ++c) {
                // The corners go round the square, so its sides are grid edges. The side from
                // at(r, c + 1) to at(r + 1, c + 1) is also the left side of the next parcel; in
                // all, 401,956 sides fall on 201,612 different edges.
                t->Vertices[0] = at(r, c);
                t->Vertices[1] = at(r, c + 1);
                t->Vertices[2] = at(r + 1, c + 1);
                t->Vertices[3] = at(r + 1, c);
                t->VertexCount = 4;
                double area = 0;
                t->StoreObject(-1, 2, 257, 'd', false, area);
            }
        tx.commit();
    }
    list.ReleaseTable(t.get());
    return folder;
}

void BM_ClearParcelLayer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = makeParcelMap();
        auto list = std::make_unique<Tlisttabele>(folder, &scratch().options(), scratch().characterCodes);
        std::shared_ptr<Ttabele> t = list->AcquireTable("t");
        state.ResumeTiming();

        if (!kavro::edits::ClearLayer(*t, "dzialki")) state.SkipWithError("no such layer");

        state.PauseTiming();
        // Every object of this map is on the cleared layer, so nothing may remain in the three
        // tables; a row left in CZ or DP would belong to no parcel.
        if (t->O.recordCount() != 0 || t->CZ.recordCount() != 0 || t->DP.recordCount() != 0)
            state.SkipWithError("the layer is not empty");
        list->ReleaseTable(t.get());
        t.reset();
        list.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        state.ResumeTiming();
    }
    // Counts the real number of parcels, 317 × 317 = 100,489, so the rate is not based on the
    // rounded 100,000.
    state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_ClearParcelLayer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
