// The project tree and its archive copies: building the tree of a projects
// folder with 500 projects (target: under 1 s), and archiving a 200 MB
// project (target: under 10 s and at most 1.5 times `zip -r` on the same
// folder, measured side by side); adding that project to the repository as a
// version, which is the same archiving plus the version's information file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "bench/bench_scratch.h"
#include "project/archive/archive.h"
#include "project/tree/projectnodes.h"

namespace {

void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void BM_TreeOf500Projects(benchmark::State& state) {
    BenchScratch scratch("tree-bench");
    for (int i = 0; i < 500; ++i) {
        const std::string name = "Projekt " + std::to_string(i * 7919 % 500);
        write(scratch.project(name) + "/projekt.ini",
              "[main]\r\nuser=jan\r\ndata=" + std::to_string(40000 + i) + "\r\nkerg=" + std::to_string(i) + "\r\n");
        write(ProjectsDir + "/" + name + "/opis.txt", "opis\r\n");
    }
    Topcja options;
    for (auto _ : state) {
        kavro::project::TreeContext c;
        c.Options = &options;
        c.ProjectsDir = ProjectsDir;
        c.InitIni = ProgramDir + "/bin/init.INI";
        kavro::project::ProjectTree tree(std::move(c));
        tree.CreateRoot();
        if (tree.RootRow->Count() != 500) state.SkipWithError("not every project listed");
        benchmark::DoNotOptimize(tree.RootRow);
    }
}
BENCHMARK(BM_TreeOf500Projects)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project of about 200 MB: tables, maps and rasters, half compressible.
std::string makeBigProject(BenchScratch& scratch) {
    const std::string p = scratch.project("Duzy");
    std::filesystem::create_directories(p + "/t.map");
    std::mt19937 random(7);
    std::string block(1 << 20, '\0');
    for (int f = 0; f < 40; ++f) {
        const bool compressible = f % 2 == 0;
        std::ofstream out(p + (f < 20 ? "/t" + std::to_string(f) + ".db" : "/t.map/r" + std::to_string(f) + ".tif"),
                          std::ios::binary);
        for (int mb = 0; mb < 5; ++mb) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = compressible ? static_cast<char>("0123456789 .,XY\r\n"[(i * 31 + mb) % 17])
                                        : static_cast<char>(random());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    write(p + "/projekt.ini", "[main]\r\n");
    return p;
}

void BM_ArchiveProject200MB(benchmark::State& state) {
    BenchScratch scratch("archive-bench");
    const std::string p = makeBigProject(scratch);
    const std::string ours = scratch.root() + "/ours.zip";
    for (auto _ : state) kavro::project::ZipFolder(p, ours);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(ours)) / 1e6;
}
BENCHMARK(BM_ArchiveProject200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// `zip -r` (default level) on the same folder, for the side-by-side ratio.
void BM_ZipCommand200MB(benchmark::State& state) {
    BenchScratch scratch("archive-bench");
    const std::string p = makeBigProject(scratch);
    const std::string theirs = scratch.root() + "/zip.zip";
    for (auto _ : state) {
        std::filesystem::remove(theirs);
        const std::string cmd = "cd '" + p + "' && zip -qr '" + theirs + "' .";
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("zip failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(theirs)) / 1e6;
}
BENCHMARK(BM_ZipCommand200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AddVersion200MB(benchmark::State& state) {
    BenchScratch scratch("repo-bench");
    makeBigProject(scratch);
    const std::string repo = scratch.root() + "/repozytorium";
    std::filesystem::create_directories(repo);
    Topcja options;
    kavro::project::TreeContext c;
    c.Options = &options;
    c.ProjectsDir = ProjectsDir;
    kavro::project::ProjectTree tree(std::move(c));
    kavro::project::TRepozytorium repository(tree);
    repository.SetProjectsDir(ProjectsDir);
    repository.SetRepositoryDir(repo);
    repository.SetUser("jan");
    for (auto _ : state) repository.WriteVersion("Duzy", "wersja");
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(repo + "/Duzy/wersja.zip")) / 1e6;
}
BENCHMARK(BM_AddVersion200MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
