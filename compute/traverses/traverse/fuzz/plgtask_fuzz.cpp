// Reads any bytes as a traverse task (the INI form and the record form).
// Nothing may crash; numbers and codes keep their lengths, every value kept
// is finite, and the data written again as a task read back the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/traverses/traverse/plgtask.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::traverse;

namespace {

void check(const TraverseRow& r) {
    if (kavro::text::lengthInChars(r.Number) > kNumberLength || kavro::text::lengthInChars(r.Code) > kCodeLength)
        std::abort();
    for (double v : {r.Angle, r.Side, r.X, r.Y})
        if (!std::isfinite(v) || (v != NoValue && std::fabs(v) >= 1e13)) std::abort();
}

void check(const TraverseData& d) {
    if (d.Rows.size() != static_cast<std::size_t>(kMaxRows)) std::abort();
    for (const TraverseRow& t : d.Ties) check(t);
    for (const TraverseRow& r : d.Rows) check(r);
}

std::string scratchFile(const char* suffix) { return kavro::testing::FuzzScratchFile("plgtask-fuzz", suffix); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TraverseData d;
    ReadOldPlgLayout(bytes, d);
    check(d);

    static const std::string file = scratchFile(".plg");
    static const std::string again = scratchFile(".plg");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    TraverseData read;
    ReadPlgTask(file, read);
    check(read);
    WritePlgTask(again, read, 10);
    TraverseData back;
    if (!ReadPlgTask(again, back).Ok) std::abort();
    check(back);
    for (int k = 1; k <= kMaxRows; ++k) {
        const TraverseRow &a = read.Station(k), &b = back.Station(k);
        if (a.Number != b.Number || a.Code != b.Code) std::abort();
    }
    for (int t = 0; t < 4; ++t)
        if (read.Ties[static_cast<std::size_t>(t)].Number != back.Ties[static_cast<std::size_t>(t)].Number) std::abort();
    std::remove(file.c_str());
    std::remove(again.c_str());
    return 0;
}
