#pragma once
// What the reader fuzzers share: a task writer that keeps its rows in memory
// and checks them, and the rule that bytes fed in pieces read as fed whole.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/tachymetry/taskwriter.h"

namespace kavro::transfer::fuzz {

class MemoryWriter : public TaskWriter {
public:
    MemoryWriter() : TaskWriter("/nonexistent") {}
    bool Begin(const std::string& name) override {
        if (TaskFileName(name).empty()) return false;
        tasks.push_back("begin " + TaskFileName(name));
        open = true;
        return true;
    }
    void Write(const ObservationRecord& r) override {
        if (!open) return;
        check(r);
        tasks.push_back(text(r));
    }
    bool RewriteLast(const ObservationRecord& r) override {
        if (!open || tasks.empty() || tasks.back().rfind("begin ", 0) == 0) return false;
        check(r);
        tasks.back() = text(r);
        return true;
    }
    bool Close(const ObservationRecord& s) override {
        if (!open) return true;
        tasks.push_back("close " + text(s));
        open = false;
        return true;
    }
    void Discard() override {
        if (open) tasks.push_back("discard");
        open = false;
    }

    static void check(const ObservationRecord& r) {
        if (r.number.size() > 16) std::abort();
        for (const double v : {r.distance, r.direction, r.vertical, r.targetHeight})
            if (std::isnan(v)) std::abort();
    }
    static std::string text(const ObservationRecord& r) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "|%.9g|%.9g|%.9g|%.9g|%d", r.distance, r.direction, r.vertical,
                      r.targetHeight, r.reference ? 1 : 0);
        return r.number + "|" + r.code + buf;
    }

    std::vector<std::string> tasks;
    bool open = false;
};

}  // namespace kavro::transfer::fuzz
