// The land-use settlement of a parcel layer: 10,000 parcels of 20 x 20 m on
// a grid and 30,000 land-use strips that straddle two parcels each, with
// their data sets; one settlement of every parcel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_scratch.h"
#include "bench/bench_worktable.h"
#include "cadastre/settlement.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace {

// Builds a work map of square parcels and land-use strips, then times one settlement of it. The
// points are stored first, because the outlines refer to them by row id. Each outline goes through
// the table's shared Vertices and VertexCount into StoreObject, and the id returned links the
// object to its row in the layer's data table. The map is built before the timing starts.
constexpr int kSide = 100;  // parcels per row and column
constexpr double kParcel = 20;

struct SettlementMap {
    // Declared before the work table that is built in it, so it is destroyed after it.
    BenchScratch scratch{"kavro-settlement"};
    std::unique_ptr<BenchWorkTable> work;

    SettlementMap() {
        work = std::make_unique<BenchWorkTable>(scratch, "rozliczenie");
        Ttabele& t = *work->get();
        using kavro::db::Table;
        using kavro::db::Value;
        for (int nr : {21, 22}) {
            t.Opis.append();
            t.Opis.field("Nr").setInteger(nr);
            t.Opis.field("Nazwa").setString(nr == 21 ? "dzialki" : "uzytki");
            t.Opis.field("Typ_w").setString(nr == 21 ? "d" : "u");
            t.Opis.field("Zbior").setBool(true);
            t.Opis.field("Typ_z").setBool(false);
            // This must name the number field of the layer's data table defined just below; both
            // use the same choice by layer.
            t.Opis.field("N_n").setString(nr == 21 ? "Numer_dzialki" : "Numer_uzytku");
            t.Opis.field("Widoczna").setBool(true);
            t.Opis.post();
            kavro::db::TableDef def;
            def.fields = {{"id_o", kavro::db::FieldType::Int32},
                          {nr == 21 ? "Numer_dzialki" : "Numer_uzytku", kavro::db::FieldType::Text, 20},
                          {"Nazwa_obiektu", kavro::db::FieldType::Text, 30}};
            def.indexes = {kavro::db::primaryIndex("id_o", "id_o")};
            // The data table is named after the layer number, 21.db or 22.db, and is opened by
            // that name further down.
            kavro::db::createTable(t.MapFolder() + "/" + std::to_string(nr) + ".db", def);
        }
        // Points every 20/3 m across and 10 m along.
        const int nx = 3 * kSide + 1, ny = 2 * kSide + 2;
        // There are 301 x 202 points. Parcels need y indexes up to 200, but the strips of the last
        // parcel reach 2 * 99 + 3 = 201, hence the extra line.
        std::vector<std::int32_t> ids(static_cast<std::size_t>(nx * ny));
        {
            Table p = t.Points.openAnother();
            kavro::db::Transaction tx{&p};
            for (int i = 0; i < nx; ++i)
                for (int j = 0; j < ny; ++j) {
                    p.append();
                    p["Numer"].setString(std::to_string(i) + "/" + std::to_string(j));
                    p["x"].setFloat(i * kParcel / 3);
                    p["y"].setFloat(j * kParcel / 2);
                    p["h"].setFloat(1e20);
                    p["Kod"].setInteger(-1);
                    p["pomoc"].setInteger(0);
                    p["warstwa"].setInteger(1);  // plain points
                    p.post();
                    // Known only once the row is posted. Point (i, j) sits at i * ny + j, the same
                    // order that the lookup below uses.
                    ids[static_cast<std::size_t>(i * ny + j)] = static_cast<std::int32_t>(p.rowId());
                }
            tx.commit();
        }
        // Repeats the arithmetic of the stored points, so a vertex has exactly its point's
        // coordinates: at(3, 2) is x = 20, y = 20.
        const auto at = [&](int i, int j) -> VertexEntry {
            return {ids[static_cast<std::size_t>(i * ny + j)], i * kParcel / 3, j * kParcel / 2, 0};
        };
        Table parcels = Table::open(t.MapFolder() + "/21.db");
        Table uses = Table::open(t.MapFolder() + "/22.db");
        // One transaction covers the object tables and both data sets, so 40,000 objects and their
        // rows are committed once, at the end.
        kavro::db::Transaction tx{&t.O, &t.DP, &t.CZ, &parcels, &uses};
        const char* names[3] = {"R", "Ł", "Bz"};
        for (int a = 0; a < kSide; ++a)
            for (int b = 0; b < kSide; ++b) {
                // Four corners in order around the parcel, the first not repeated. For a = 1, b =
                // 2 they span x 20 to 40 and y 40 to 60.
                const VertexEntry ring[4] = {at(3 * a, 2 * b), at(3 * a, 2 * b + 2), at(3 * a + 3, 2 * b + 2),
                                             at(3 * a + 3, 2 * b)};
                for (int k = 0; k < 4; ++k) t.Vertices[static_cast<std::size_t>(k)] = ring[k];
                t.VertexCount = 4;
                double area = 0;
                const std::int32_t id = t.StoreObject(-1, 21, 0, 'd', false, area);
                parcels.append();
                parcels["id_o"].setInteger(id);
                parcels["Numer_dzialki"].setString(std::to_string(a) + "/" + std::to_string(b));
                parcels.post();
                // Three strips across the parcel, half a parcel further on.
                for (int s = 0; s < 3; ++s) {
                    // For a = 1, b = 2, s = 1 the strip spans x 26.67 to 33.33 and y 50 to 70,
                    // half in this parcel and half in the next, which starts at 60. At b = 99 the
                    // outer half lies beyond the last parcel.
                    const VertexEntry strip[4] = {at(3 * a + s, 2 * b + 1), at(3 * a + s, 2 * b + 3),
                                                  at(3 * a + s + 1, 2 * b + 3), at(3 * a + s + 1, 2 * b + 1)};
                    for (int k = 0; k < 4; ++k) t.Vertices[static_cast<std::size_t>(k)] = strip[k];
                    t.VertexCount = 4;
                    const std::int32_t u = t.StoreObject(-1, 22, 0, 'u', false, area);
                    uses.append();
                    uses["id_o"].setInteger(u);
                    uses["Numer_uzytku"].setString(std::to_string(u));
                    uses["Nazwa_obiektu"].setString(names[s]);
                    uses.post();
                }
            }
        // Leaves no strip behind as a half-entered outline in the shared vertex buffer.
        t.VertexCount = 0;
        tx.commit();
    }
};

void BM_SettleTenThousandParcels(benchmark::State& state) {
    SettlementMap map;
    kavro::cadastre::SettlementSettings s;
    s.AreaUnit = "m2";
    s.AreaDecimals = 2;
    for (auto _ : state) {
        const kavro::cadastre::SettlementResult r =
            kavro::cadastre::BuildSettlement(*map.work->get(), kavro::cadastre::SettlementMode::Computed, s);
        // A result counts only with one row for each of the 10,000 parcels and an empty message;
        // otherwise the run is reported as an error, not as a time.
        if (r.Rows.size() != static_cast<std::size_t>(kSide * kSide) || !r.Message.empty())
            state.SkipWithError(("settlement: " + r.Message).c_str());
        benchmark::DoNotOptimize(r.Rows.data());
    }
}
BENCHMARK(BM_SettleTenThousandParcels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
