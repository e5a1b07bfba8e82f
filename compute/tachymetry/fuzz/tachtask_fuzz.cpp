// Reads any bytes as a station task: the .tch form (with its binary
// fall-back), the old binary and DOS records and the text form. Nothing may
// crash; every value kept is finite, numbers and codes keep their lengths,
// and a station written again as .tch and as DOS reads back the same.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/tachymetry/tachtask.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::tachy;

namespace {

void check(const Station& st) {
    for (int r = 0; r <= kMaxRows; ++r) {
        const ObservationRow& row = st.Rows[r];
        if (kavro::text::lengthInChars(row.Number) > kNumberLength || kavro::text::lengthInChars(row.Code) > kCodeLength)
            std::abort();
        for (double v : {row.Distance, row.Direction, row.Vertical, row.TargetHeight, row.Offset})
            if (!std::isfinite(v) || (v != NoValue && std::fabs(v) >= 1e10)) std::abort();
    }
    if (!std::isfinite(st.Data.InstrumentHeight)) std::abort();
}

std::string withoutDots(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    return s;
}

void same(const Station& a, const Station& b, bool dos) {
    const int n = a.Rows.LastDataRow();
    for (int r = 1; r <= n; ++r) {
        const ObservationRow &x = a.Rows[r], &y = b.Rows[r];
        if (x.Reference != y.Reference) std::abort();
        if (!dos && (x.Number != y.Number || withoutDots(x.Code) != y.Code || x.HeightReference != y.HeightReference)) std::abort();
        if (dos && x.Direction != y.Direction) std::abort();
    }
    if (a.Distances != b.Distances || a.Verticals != b.Verticals) std::abort();
}

std::string scratchFile(const char* suffix) { return kavro::testing::FuzzScratchFile("tachtask-fuzz", suffix); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Station st;
    ReadOldBinaryTask(bytes, "x.tch", st);
    check(st);
    ReadDosTaskBytes(bytes, "X", st);
    check(st);
    // Written as DOS and read back: the same rows.
    Station dos;
    if (ReadDosTaskBytes(DosTaskBytes(st), "X", dos).ok()) {
        check(dos);
        same(st, dos, true);
    }
    ReadTextTaskBytes(bytes, size % 2 == 0, st);
    check(st);

    static const std::string file = scratchFile(".tch");
    static const std::string again = scratchFile(".tch");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    Station text;
    ReadTchTask(file, text);
    check(text);
    WriteTchTask(again, text, {10, 10});
    Station back;
    if (!ReadTchTask(again, back).ok()) std::abort();
    check(back);
    same(text, back, false);
    std::remove(file.c_str());
    std::remove(again.c_str());
    return 0;
}
