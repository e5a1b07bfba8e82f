#pragma once
// What the reader fuzzers share: a task writer that keeps its rows in memory
// and checks them, and the rule that bytes fed in pieces read as fed whole.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/taskwriter.h"
#include "devices/tachymetry/transfercommon.h"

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

// `bytes` fed to `reader` in pieces of `piece` bytes (0: whole); the rows
// written, then the closing message.
template <class Reader>
std::vector<std::string> FeedInPieces(Reader& reader, MemoryWriter& writer, const std::string& bytes,
                                      std::size_t piece) {
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    const std::string result = reader.Finish();
    std::vector<std::string> out = writer.tasks;
    out.push_back(result);
    return out;
}

// Aborts unless the bytes in 7-byte pieces, and byte by byte when short,
// give what `run(bytes, 0)` gives whole.
template <class Run>
void CheckPieces(const std::string& bytes, Run run) {
    const std::vector<std::string> whole = run(bytes, 0);
    if (whole != run(bytes, 7)) std::abort();
    if (bytes.size() < 4096 && whole != run(bytes, 1)) std::abort();
}

// Aborts unless the reader `make(writer)` returns keeps no points and reads
// the bytes in pieces as whole; how many problems it found belongs to what it
// gives. What `make` hands the reader must outlive the call.
template <class Make>
void CheckPiecesOf(const std::string& bytes, Make make) {
    CheckPieces(bytes, [&make](const std::string& in, std::size_t piece) {
        MemoryWriter writer;
        auto reader = make(writer);
        std::vector<std::string> out = FeedInPieces(*reader, writer, in, piece);
        if (!reader->Points().empty()) std::abort();
        out.back() += " " + std::to_string(reader->Problems().size());
        return out;
    });
}

// A reader made of a writer and an angle unit that keeps no points, in grads
// and in degrees.
template <class Reader>
int FuzzAngleReader(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool grads : {true, false}) {
        AngleUnit angles;
        angles.options.AnglesInGrads = grads;
        CheckPiecesOf(bytes, [&angles](MemoryWriter& w) { return std::make_unique<Reader>(w, angles); });
    }
    return 0;
}

// A reader made of a writer alone that keeps no points; its stations and
// problems belong to what it gives.
template <class Reader>
int FuzzStationReader(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckPieces(bytes, [](const std::string& in, std::size_t piece) {
        MemoryWriter writer;
        Reader reader(writer);
        std::vector<std::string> out = FeedInPieces(reader, writer, in, piece);
        if (!reader.Points().empty() || writer.open) std::abort();
        out.back() += " " + std::to_string(reader.Stations());
        for (const std::string& problem : reader.Problems()) out.push_back(problem);
        return out;
    });
    return 0;
}

}  // namespace kavro::transfer::fuzz
