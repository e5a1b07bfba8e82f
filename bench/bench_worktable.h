#pragma once
// A work table "T1" with its map in a new project folder of a scratch
// folder, for benchmarks that store points. Release() forgets the table's
// point state and closes it (call it outside the timed part).
#include <memory>
#include <string>

#include "bench/bench_scratch.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"

class BenchWorkTable {
public:
    BenchWorkTable(BenchScratch& scratch, const std::string& project) {
        const std::string folder = scratch.project(project);
        EnsureTableAndMap(folder, "T1", nullptr);
        list_ = std::make_unique<Tlisttabele>(folder, &scratch.options(), false, nullptr);
        table_ = list_->AcquireTable("T1");
    }
    ~BenchWorkTable() { Release(); }
    BenchWorkTable(const BenchWorkTable&) = delete;
    BenchWorkTable& operator=(const BenchWorkTable&) = delete;

    Ttabele* get() const { return table_.get(); }
    void Release() {
        if (table_) ForgetPointState(*table_);
        table_.reset();
        list_.reset();
    }

private:
    std::unique_ptr<Tlisttabele> list_;
    std::shared_ptr<Ttabele> table_;
};
