#pragma once
// The map the drawing, map window and print benchmarks share: 4 layers of
// closed 10-vertex outlines (rings of radius 4 m) and open 10-vertex lines
// (zigzags 12 m long), every vertex without a point, and one or more points
// per object, spread evenly over a square that keeps 25,000 objects per
// square kilometre, from the same random sequence each time.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"

struct BenchMapShape {
    int objects = 0;
    int pointsPerObject = 1;
    bool selectableLayers = false;  // Wybieralna set on every layer
    std::string firstLayerKind;     // Typ_w of layer 1, unset when empty
};

// Appends a point without height or code, numbered and sorted by `number`.
inline void AppendBenchPoint(kavro::db::Table& p, int number, double x, double y, int layer) {
    p.append();
    p["Numer"].setString(std::to_string(number));
    p["x"].setFloat(x);
    p["y"].setFloat(y);
    p["h"].setFloat(kavro::store::NoValue);
    p["Kod"].setInteger(-1);
    p["pomoc"].setInteger(0);
    p["warstwa"].setInteger(layer);
    p["sort"].setInteger(number);
    p.post();
}

inline constexpr int kBenchMapVertices = 10;
inline constexpr double kBenchMapX0 = 5'780'000, kBenchMapY0 = 7'420'000;

// Makes the map of table "pomiar" in `folder`; returns the square's side in
// metres.
inline double MakeBenchMap(BenchScratch& scratch, const std::string& folder, const BenchMapShape& shape) {
    using kavro::db::Table;
    const double side = std::sqrt(shape.objects / 25'000.0) * 1000;
    EnsureTableAndMap(folder, "pomiar", nullptr);
    {
        Table opis = Table::open(folder + "/pomiar.map/opis.db");
        const std::int32_t colours[4] = {0x0000C0, 0x008000, 0xC00000, 0x404040};
        for (int nr = 1; nr <= 4; ++nr) {
            opis.append();
            opis["Nr"].setInteger(nr);
            opis["Nazwa"].setString("W" + std::to_string(nr));
            opis["Widoczna"].setBool(true);
            if (shape.selectableLayers) opis["Wybieralna"].setBool(true);
            opis["Kolor"].setInteger(colours[nr - 1]);
            opis["Typ_lini"].setInteger(nr == 1 ? 0x0401 : 0x0101);
            if (!shape.firstLayerKind.empty()) opis["Typ_w"].setString(nr == 1 ? shape.firstLayerKind : "");
            opis["Kolej"].setInteger(nr);
            opis.post();
        }
    }
    Tlisttabele list(folder, &scratch.options(), scratch.characterCodes);
    std::shared_ptr<Ttabele> t = list.AcquireTable("pomiar");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> at(0, side), turn(0, 6.283185307179586);
    {
        Table p = t->Points.openAnother();
        kavro::db::Transaction tx{&t->O, &t->L, &p};
        int number = 0;
        for (int o = 0; o < shape.objects; ++o) {
            const double x = kBenchMapX0 + at(rng), y = kBenchMapY0 + at(rng), a = turn(rng);
            const bool closed = o % 2 == 0;
            for (int k = 0; k < kBenchMapVertices; ++k) {
                const double u = closed ? 4 * std::cos(a + k * 0.6283) : -6 + 1.3 * k;
                const double v = closed ? 4 * std::sin(a + k * 0.6283) : (k % 2 ? 0.8 : -0.8);
                t->Vertices[static_cast<std::size_t>(k)] = {-1, x + u * std::cos(a) - v * std::sin(a),
                                                            y + u * std::sin(a) + v * std::cos(a), 0};
            }
            t->VertexCount = kBenchMapVertices;
            double area = 0;
            t->StoreObject(-1, 1 + o % 4, 0, closed ? 'z' : 'o', false, area);
            for (int k = 0; k < shape.pointsPerObject; ++k)
                AppendBenchPoint(p, ++number, x + 5 * k, y - 5 * k, 2 + o % 3);
        }
        tx.commit();
    }
    list.ReleaseTable(t.get());
    return side;
}
