// Reads any bytes as a precise levelling task. Nothing may crash; every value
// kept is finite and below 1e10 or absent, numbers and codes keep their
// lengths, and the line written again reads back row for row. A computation
// over what was read must not crash either.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/traverses/precise/niptask.h"
#include "compute/traverses/precise/precise.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::precise;

namespace {

void check(const PreciseLine& line) {
    for (int i = 1; i <= kMaxRows; ++i) {
        const PreciseLevellingRow& r = line.Rows[i];
        if (kavro::text::lengthInChars(r.Number) > kNumberLength || kavro::text::lengthInChars(r.Code) > kCodeLength)
            std::abort();
        for (double v : {r.Distance, r.LeftI, r.RightI, r.LeftII, r.RightII, r.IntermediateLeftI, r.IntermediateRightI,
                         r.IntermediateLeftII, r.IntermediateRightII, r.H, r.ReducedIntermediateI, r.ReducedIntermediateII})
            if (!std::isfinite(v) || (v != NoValue && std::fabs(v) >= 1e10)) std::abort();
    }
    const PreciseSettings& s = line.Settings;
    if (s.ReadingDecimals < 0 || s.ReadingDecimals > 2 || s.HeightDecimals < 0 || s.HeightDecimals > 9) std::abort();
}

std::string scratchFile() { return kavro::testing::FuzzScratchFile("niptask-fuzz", ".nip"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = scratchFile();
    static const std::string again = scratchFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    PreciseLine line;
    try {
        ReadNipTask(file, line, PreciseSettings{});
    } catch (const std::exception&) {
        std::remove(file.c_str());
        return 0;
    }
    check(line);
    // Written with the decimals the reader keeps: the same rows come back.
    const NipFormat format{3, line.Settings.HeightDecimals};
    WriteNipTask(again, line, format);
    PreciseLine back;
    ReadNipTask(again, back, PreciseSettings{});
    check(back);
    for (int i = 1; i <= kGridRows; ++i) {
        const PreciseLevellingRow &a = line.Rows[i], &b = back.Rows[i];
        if (a.Number != b.Number || a.Code != b.Code) std::abort();
        for (auto [x, y] : {std::pair{a.LeftI, b.LeftI}, {a.RightII, b.RightII}, {a.IntermediateLeftII, b.IntermediateLeftII}})
            if ((x == NoValue) != (y == NoValue) || (x != NoValue && std::fabs(x - y) > 0.0005 + std::fabs(x) * 1e-12))
                std::abort();
    }
    PreciseHost host;
    host.Find = [](PointRecord& r) {
        r.H = 100;
        return !r.number.empty();
    };
    PreciseResults res;
    ComputePreciseLine(line, host, true, res);
    std::remove(file.c_str());
    std::remove(again.c_str());
    return 0;
}
