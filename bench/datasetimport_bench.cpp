// A text file of 50,000 lines merged into a data set of 50,000 objects by
// their names: the file read, every row looked up and written, and the
// report of the keys the file lacks.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release datasetimport_bench && build-release/bench/datasetimport_bench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/datasets/layerdatasets.h"
#include "core/edits/columnedits.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "exchange/points/tabletext.h"
#include "platform/db/table.h"

namespace {

// Builds a project on disk with one layer of objects and its data set, then times merging a
// generated text into that set. Object ids, data set names and text lines all run over the same
// numbers, so each line has exactly one partner. The project is built once, and later passes write
// the same values again.
constexpr int kRows = 50'000;

class Scratch : public BenchScratch {
public:
    Scratch() : BenchScratch("datasetimport_bench") {
        // this-> is needed because the new local variable already hides the method of the same
        // name in its own initializer.
        const std::string project = this->project("P");
        CreatePointTable(project, "T");
        std::filesystem::create_directories(project + "/T.map");
        CreateMapTables(project, "T");
        {
            kavro::db::Table opis = kavro::db::Table::open(project + "/T.map/opis.db");
            opis.append();
            opis["Nr"].setInteger(1);
            opis["Nazwa"].setString("Obiekty");
            opis["Widoczna"].setBool(true);
            opis.post();
            kavro::db::Table o = kavro::db::Table::open(project + "/T.map/o.db");
            // One transaction spans all the rows, and it is declared after the table so that it is
            // destroyed first.
            kavro::db::Transaction tx(o);
            for (int i = 1; i <= kRows; ++i) {
                o.append();
                o["Typ"].setString("o");
                o["Warstwa"].setInteger(1);
                o["Id"].setInteger(i);
                o.post();
            }
            tx.commit();
        }
        list = std::make_unique<Tlisttabele>(project, &options(), false);
        table = list->AcquireTable("T");
        // The set is made after the objects are in o.db; the loop below only names rows that it
        // finds there.
        CreateLayerDataSet(*table, 1, 1);
        AddDataSetField(*table, 1, "WLASC", 1, 250);
        kavro::db::Table set = kavro::db::Table::open(project + "/T.map/1.db");
        kavro::db::Transaction tx(set);
        for (set.first(); !set.eof(); set.next()) {
            set.edit();
            // The name is the join key: Id_o 17 becomes "D17", which matches the text line "D17",
            // "Wlasciciel 17".
            set["Nazwa_obiektu"].setString("D" + std::to_string(set["Id_o"].asInteger()));
            set.post();
        }
        tx.commit();
        file = "NAZWA\tWLASC\r\n";
        for (int i = 1; i <= kRows; ++i) file += "D" + std::to_string(i) + "\tWlasciciel " + std::to_string(i) + "\r\n";
    }
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> table;
    std::string file;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

void BM_ImportFiftyThousandLines(benchmark::State& state) {
    Scratch& s = scratch();
    for (auto _ : state) {
        // Parsing is part of the timing. It also gives a fresh text each pass, which the loop
        // below empties by moving its rows out.
        kavro::exchange::TableText text = kavro::exchange::ReadTableText(s.file, {});
        kavro::edits::DataSetImport in;
        in.Columns = text.Columns;
        in.FileKey = "NAZWA";
        in.DataKey = "Nazwa_obiektu";
        for (auto& r : text.Rows) in.Rows.push_back({std::move(r.Line), std::move(r.Values)});
        const kavro::edits::DataSetImportReport r = kavro::edits::ImportDataSetRows(*s.table, 1, in);
        // A full match means every line was imported and no object's key was absent from the text;
        // anything else would time a different job.
        if (r.RowsImported != kRows || !r.Missing.empty()) state.SkipWithError("rows were not matched");
    }
}
BENCHMARK(BM_ImportFiftyThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
