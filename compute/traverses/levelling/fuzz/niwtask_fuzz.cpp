// Reads any bytes as a levelling task, replacing and appending. Nothing may
// crash; every value kept is finite, numbers and codes keep their lengths,
// the decimals stay 0..2, and the book written again reads back row for row.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/traverses/levelling/niwtask.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::levelling;

namespace {

// abort() turns a broken rule into a crash that the fuzzer records together with its input.
void check(const Book& rows, const NiwReadResult& r) {
    if (rows.size() != static_cast<std::size_t>(kRows)) std::abort();
    if (r.Decimals < 0 || r.Decimals > 2 || r.RowsDropped < 0 || r.RowsRead < 0) std::abort();
    for (const LevellingRow& row : rows) {
        if (kavro::text::lengthInChars(row.Number) > kNumberLength || kavro::text::lengthInChars(row.Code) > kCodeLength)
            std::abort();
        for (double v : {row.Distance, row.ReadingI, row.ReadingII, row.IntermediateI, row.IntermediateII, row.H})
            if (!std::isfinite(v)) std::abort();
    }
}

std::string scratchFile() { return kavro::testing::FuzzScratchFile("niwtask-fuzz", ".niw"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process, then rewritten by every input.
    static const std::string file = scratchFile();
    static const std::string again = scratchFile();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on file
    // before the reader opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);
    // An IniError counts as a proper refusal of the input; any other exception escapes and ends
    // the run as a failure.
    try {
        Book rows = EmptyBook();
        // The parity of the size picks the last argument, so inputs exercise both of its values.
        const NiwReadResult r = ReadNiwTask(file, rows, false, size % 2 == 0);
        check(rows, r);
        // Appending works on a copy, because rows is still needed for the comparison below.
        Book appended = rows;
        check(appended, ReadNiwTask(file, appended, true, false));
        WriteNiwTask(again, rows, r.Second, r.Decimals, {10, 10});
        Book back = EmptyBook();
        // Passes the opposite of r.Second, so a reader that merely echoed its argument would fail
        // the next check.
        const NiwReadResult b = ReadNiwTask(again, back, false, !r.Second);
        check(back, b);
        if (b.Second != r.Second || b.Decimals != r.Decimals) std::abort();
        for (int i = 0; i < kRows; ++i) {
            const LevellingRow &x = rows[static_cast<std::size_t>(i)], &y = back[static_cast<std::size_t>(i)];
            // For the numbers, only their presence and the kind of row are compared, not the
            // values.
            if (x.Number != y.Number || x.Code != y.Code) std::abort();
            if (x.HasData() != y.HasData()) std::abort();
            if (x.IsIntermediate() != y.IsIntermediate()) std::abort();
        }
    } catch (const kavro::IniError&) {
    }
    std::remove(file.c_str());
    std::remove(again.c_str());
    return 0;
}
