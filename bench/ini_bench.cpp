// TBigIniFile on a task file of 30,000 keys: three sections of 6,000 numbered
// points each, and 3,000 sections of four keys (one per station).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ini/bigini.h"
#include "platform/ini/sectionlist.h"

namespace {

// Times loading a large INI file, reading its keys as text or as numbers, and changing and saving
// them. TaskFile writes the file once into a temporary folder and records each section and key in
// file order, and the benchmarks walk that list. Every iteration builds a new TBigIniFile from the
// path, so loading is part of each measurement. BM_LoadReadWriteBack changes the shared file
// itself.
struct Key {
    std::string section, key;
};

// Owns the temporary folder from construction to destruction. The keys add up to 3 * 6000 + 3000 *
// 4 = 30,000.
class TaskFile {
public:
    TaskFile() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/kavro-ini-bench-XXXXXX";
        // mkdtemp writes the final name over the X characters of tmpl, so the folder name can be
        // taken from it only afterwards.
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        path_ = dir_ + "/zadanie.ini";
        std::string text;
        char line[128];
        for (const char* s : {"Punkty", "Nawiazanie", "Wyniki"}) {
            text.append("[").append(s).append("]\r\n");
            for (int i = 1; i <= 6000; ++i) {
                std::snprintf(line, sizeof line, "%d", i);
                // The key is copied into a string here, before the same buffer is reused for the
                // whole line.
                keys_.push_back({s, line});
                // For i = 1 the line is "1=5500001.37 7500002.11 100.013".
                std::snprintf(line, sizeof line, "%d=%.2f %.2f %.3f\r\n", i, 5500000.0 + i * 1.37,
                              7500000.0 + i * 2.11, 100.0 + i * 0.013);
                text += line;
            }
            text += "\r\n";
        }
        for (int st = 1; st <= 3000; ++st) {
            std::string s = "Stanowisko" + std::to_string(st);
            text.append("[").append(s).append("]\r\n");
            for (const char* k : {"nr", "x", "y", "h"}) {
                keys_.push_back({s, k});
                // The four keys of a station share one value: station 2 gets 21.000 for each.
                std::snprintf(line, sizeof line, "%s=%.3f\r\n", k, st * 10.5);
                text += line;
            }
            text += "\r\n";
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anyone reads it. Binary mode keeps the line ends as built, and bytes_ matches the size
        // on disk.
        std::ofstream(path_, std::ios::binary) << text;
        bytes_ = text.size();
    }
    ~TaskFile() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }
    const std::vector<Key>& keys() const { return keys_; }
    std::size_t bytes() const { return bytes_; }

private:
    std::string dir_, path_;
    std::vector<Key> keys_;
    std::size_t bytes_ = 0;
};

TaskFile& taskFile() {
    static TaskFile f;
    return f;
}

void setCounters(benchmark::State& state) {
    state.counters["keys"] = static_cast<double>(taskFile().keys().size());
    state.counters["bytes"] = static_cast<double>(taskFile().bytes());
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) {
        TBigIniFile ini(taskFile().path());
        benchmark::DoNotOptimize(ini.Sections().Count());
    }
    setCounters(state);
}

void BM_LoadReadEveryKey(benchmark::State& state) {
    const auto& keys = taskFile().keys();
    for (auto _ : state) {
        TBigIniFile ini(taskFile().path());
        std::size_t total = 0;
        // Summing the lengths gives the reads a result that the compiler cannot drop.
        for (const Key& k : keys) total += ini.ReadString(k.section, k.key, "").size();
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}

void BM_LoadReadFloatEveryKey(benchmark::State& state) {
    const auto& keys = taskFile().keys();
    for (auto _ : state) {
        TBigIniFile ini(taskFile().path());
        double total = 0;
        // The 12,000 station values are single numbers, while the 18,000 point values hold three
        // numbers separated by spaces.
        for (const Key& k : keys) total += ini.ReadFloat(k.section, k.key, 1.0);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}

// Load, read every key, change every key and write the file back (through a
// temporary file, flushed to disk, and a rename).
void BM_LoadReadWriteBack(benchmark::State& state) {
    const auto& keys = taskFile().keys();
    int round = 0;
    for (auto _ : state) {
        TBigIniFile ini(taskFile().path());
        // Alternates "1" and "0" from pass to pass, so a value written in one pass differs from
        // the one before: 10.500 becomes 10.501, then 10.500 again. The length stays the same, and
        // so the bytes counter still holds.
        std::string suffix = std::to_string(++round % 2);
        for (const Key& k : keys) {
            std::string v = ini.ReadString(k.section, k.key, "");
            // back() on an empty string is undefined, hence the test.
            if (!v.empty()) v.back() = suffix[0];
            ini.WriteString(k.section, k.key, v);
        }
        ini.UpdateFile();
    }
    setCounters(state);
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReadEveryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReadFloatEveryKey)->Unit(benchmark::kMillisecond);
// Registered last, so in the default order the other benchmarks read the file before its values
// change.
BENCHMARK(BM_LoadReadWriteBack)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
