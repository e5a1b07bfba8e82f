// The data window over a data set of 50,000 objects: the window opened on
// the set with its first screen of rows read, and "Zaznacz wszystko" /
// "Odznacz wszystko" with the objects' o.ozn, and a row move with a
// 50,000-record dBase table linked in filter mode.
//
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRO_BUILD_BENCH=ON
//   ninja -C build-release datasets_bench && build-release/bench/datasets_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QTableView>
#include <shapefil.h>

#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/datasets/datasetmarks.h"
#include "core/datasets/layerdatasets.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "project/database/TframeOutDane.h"
#include "project/database/Tfrmgrop.h"
#include "project/database/externallink.h"

namespace {

constexpr int kObjects = 50'000;
constexpr int kScreen = 40;

class Scratch : public BenchScratch {
public:
    Scratch() : BenchScratch("datasets_bench") {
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
            kavro::db::Transaction tx(o);
            for (int i = 1; i <= kObjects; ++i) {
                o.append();
                o["Typ"].setString("o");
                o["Warstwa"].setInteger(1);
                o["Id"].setInteger(i);
                o["Min_x"].setFloat(i);
                o["Max_x"].setFloat(i + 1);
                o["Min_y"].setFloat(i);
                o["Max_y"].setFloat(i + 1);
                o.post();
            }
            tx.commit();
        }
        list = std::make_unique<Tlisttabele>(project, &options(), false);
        table = list->AcquireTable("T");
        CreateLayerDataSet(*table, 1, 1);
        // Each object named N<i>; a dBase table of 50,000 owners on the name,
        // linked through the set's link file.
        {
            kavro::db::Table set = kavro::db::Table::open(project + "/T.map/1.db");
            kavro::db::Transaction tx(set);
            for (set.first(); set.hasCurrent();) {
                set.edit();
                set["Nazwa_obiektu"].setString("N" + std::to_string(set["Id_o"].asInteger()));
                set.post();
                set.next();
                if (set.eof()) break;
            }
            tx.commit();
        }
        const std::string dbf = project + "/wlasc.dbf";
        DBFHandle h = DBFCreateEx(dbf.c_str(), "UTF-8");
        DBFAddField(h, "NR", FTString, 12, 0);
        DBFAddField(h, "WLASC", FTString, 40, 0);
        for (int i = 0; i < kObjects; ++i) {
            DBFWriteStringAttribute(h, i, 0, ("N" + std::to_string(i + 1)).c_str());
            DBFWriteStringAttribute(h, i, 1, ("Wlasciciel " + std::to_string(i)).c_str());
        }
        DBFClose(h);
        kavro::database::SaveLinks(kavro::database::LinkFilePath(project + "/T.map", 1),
                                   {{project + "/", "wlasc.dbf", {"Nazwa_obiektu"}, {"NR"}}});
    }
    std::unique_ptr<Tlisttabele> list;
    std::shared_ptr<Ttabele> table;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

QApplication& app() {
    static int argc = 1;
    static char name[] = "datasets_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// The window made for the table, the set opened, the first screen read.
void BM_OpenSetFirstPage(benchmark::State& state) {
    app();
    Scratch& s = scratch();
    for (auto _ : state) {
        kavro::database::Tfrmgrop frame(*s.list, "T", {}, {});
        frame.OpenDataSet(-1, "T", 1);
        auto* model = frame.Model();
        for (int r = 0; r < kScreen; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                benchmark::DoNotOptimize(model->data(model->index(r, c), Qt::DisplayRole));
        if (model->rowCount() != kObjects) state.SkipWithError("the set lacks rows");
    }
}
BENCHMARK(BM_OpenSetFirstPage)->Unit(benchmark::kMillisecond);

void BM_MarkAll(benchmark::State& state) {
    Scratch& s = scratch();
    bool mark = true;
    for (auto _ : state) {
        if (!kavro::datasets::SetAllMarks(*s.table, 1, mark)) state.SkipWithError("marking failed");
        mark = !mark;
    }
}
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond);

// A row move in the grid with a 50,000-record dBase table linked in filter
// mode: the link's frame filters the table anew and shows the matches.
void BM_LinkedRowMoveFilter(benchmark::State& state) {
    app();
    Scratch& s = scratch();
    kavro::database::Tfrmgrop frame(*s.list, "T", {}, {});
    frame.OpenDataSet(-1, "T", 1);
    if (frame.LinkFrames().size() != 1) {
        state.SkipWithError("the link did not open");
        return;
    }
    kavro::database::TframeOutDane* link = frame.LinkFrames()[0];
    link->rFiltr->setChecked(true);
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 1000;
        frame.Grid()->setCurrentIndex(frame.Model()->index(row, 0));
        if (link->Cursor().Visible().size() != 1) state.SkipWithError("the owner was not found");
    }
    frame.OpenDataSet(-1, "T", 2);  // the link file written back
}
BENCHMARK(BM_LinkedRowMoveFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
