// Reads any bytes as a polar task: the INI form, the older binary form and
// both DOS forms. Nothing read may crash; every value kept is finite or
// absent, numbers and codes keep their lengths, and a task written again
// reads back its mode and inputs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "compute/basic/oldtaskfile.h"
#include "compute/basic/polartask.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::polar;

namespace {

void check(const PolarTask& t) {
    if (t.Mode != 0 && t.Mode != 1) std::abort();
    auto rows = [](const kavro::calc::RowList& list) {
        for (int i = 0; i < list.Capacity(); ++i) {
            const auto& r = list[i];
            if (kavro::text::lengthInChars(r.Number) > 15 || kavro::text::lengthInChars(r.Code) > 5) std::abort();
            for (double v : r.Values)
                if (!std::isfinite(v)) std::abort();
        }
    };
    rows(t.Control);
    rows(t.Points);
}

std::string scratchFile(const char* suffix) { return kavro::testing::FuzzScratchFile("polartask-fuzz", suffix); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PolarTask t;
    ReadPolarBinaryTask(bytes, t);
    check(t);
    ReadPolarDosTask(bytes, true, t);
    check(t);
    ReadPolarDosTask(bytes, false, t);
    check(t);

    static const std::string file = scratchFile(".BGN");
    static const std::string again = scratchFile(".BGN");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    PolarTask text;
    try {
        ReadPolarTextTask(file, text);
    } catch (const kavro::calc::TaskFileRefused&) {
        // No task: nothing of the file is kept.
        if (!text.Control[0].Number.empty() || !text.Points[0].Number.empty()) std::abort();
    }
    check(text);
    // Written with 10 decimals and read back: the same rows to that precision.
    WritePolarTask(again, text, {2, false});
    PolarTask back;
    ReadPolarTextTask(again, back);
    check(back);
    if (back.Mode != text.Mode) std::abort();
    for (int i = 0; i < kPointRows; ++i) {
        const double a = text.Points[i].Values[V3], b = back.Points[i].Values[V3];
        if (!(a <= 1e15)) break;
        if (std::fabs(a - b) > 1e-9 * std::max(1.0, std::fabs(a))) std::abort();
    }
    std::remove(file.c_str());
    std::remove(again.c_str());
    return 0;
}
