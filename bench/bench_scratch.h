#pragma once
// A scratch program folder for benchmarks: <tmp>/<prefix>-XXXXXX with
// program/bin and projekty, set as the program's folders, and an options
// record for the benchmarks' table lists. Removed when destroyed.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "settings/options.h"
#include "settings/paths.h"

class BenchScratch {
public:
    explicit BenchScratch(const std::string& prefix) {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/projekty");
        std::filesystem::create_directories(root_ + "/program/bin");
        ProgramDir = root_ + "/program";
        ProjectsDir = root_ + "/projekty";
        options_.XYDecimals = 2;
    }
    ~BenchScratch() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchScratch(const BenchScratch&) = delete;
    BenchScratch& operator=(const BenchScratch&) = delete;

    const std::string& root() const { return root_; }
    Topcja& options() { return options_; }
    bool characterCodes = false;  // the display mode of the lists' codes
    // A new empty project folder.
    std::string project(const std::string& name) {
        const std::string p = root_ + "/projekty/" + name;
        std::filesystem::create_directories(p);
        return p;
    }

private:
    std::string root_;
    Topcja options_;
};
