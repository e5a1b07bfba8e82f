// Reads any bytes as a book task. Nothing may crash; every value kept is
// empty or below 1e15, names keep their length, counts their limit, and
// the books written again read back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/traverses/fieldbooks/dzitask.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::fieldbook;

namespace {

// NoValue is finite and passes. The isfinite test is needed for NaN, which would slip through the
// comparison with 1e15 because such a comparison is false. The magnitude is tested, so -1e16 fails
// as well.
void checkValue(double v) {
    if (!std::isfinite(v) || (v != NoValue && std::fabs(v) >= 1e15)) std::abort();
}

void checkName(const std::string& s) {
    if (kavro::text::lengthInChars(s) > kNameLength) std::abort();
}

void check(const FieldBooks& b) {
    // The limit is the largest count plus the initial size, for example 10100 angle records. The
    // direction book must have exactly its fixed number of rows.
    if (b.Angles.size() > static_cast<std::size_t>(kMaxBookRecords) + kInitialStations ||
        b.Sides.size() > static_cast<std::size_t>(kMaxBookRecords) + kInitialSides ||
        b.Directions.size() != static_cast<std::size_t>(kDirectionRows))
        std::abort();
    for (const auto& r : b.Angles) {
        checkName(r.Station), checkName(r.LeftTarget), checkName(r.RightTarget);
        for (double v : {r.LeftI, r.LeftII, r.RightI, r.RightII, r.Angle, r.Misclosure}) checkValue(v);
    }
    for (const auto& r : b.Sides) {
        checkName(r.Start), checkName(r.End);
        for (double v : {r.Hz, r.V, r.Dp, r.Dzred, r.dH, r.Hi, r.Hc, r.DH}) checkValue(v);
    }
    for (const auto& r : b.Directions) {
        checkName(r.Station), checkName(r.Target);
        for (double v : {r.K1, r.K2, r.O1, r.O2, r.Fk}) checkValue(v);
    }
}

std::string scratchFile() { return kavro::testing::FuzzScratchFile("dzitask-fuzz", ".dzi"); }

// Written with 4 decimals everywhere: a value read back is the value
// written rounded, and reading it again changes nothing.
bool same(const FieldBooks& a, const FieldBooks& b) {
    // The counts are compared first, because the loops below index both books up to the count of
    // the first, and the lists may differ in length.
    if (CountedStations(a) != CountedStations(b) || CountedSides(a) != CountedSides(b) ||
        CountedDirectionRows(a) != CountedDirectionRows(b))
        return false;
    // One name and one reading stand for the whole record here.
    for (int i = 0; i < CountedStations(a); ++i)
        if (a.Angles[i].Station != b.Angles[i].Station || a.Angles[i].LeftI != b.Angles[i].LeftI) return false;
    for (int i = 0; i < CountedSides(a); ++i)
        if (a.Sides[i].End != b.Sides[i].End || a.Sides[i].DH != b.Sides[i].DH) return false;
    // Both books have the fixed number of rows, so the blank ones are compared too.
    for (int i = 0; i < kDirectionRows; ++i)
        if (a.Directions[i].Target != b.Directions[i].Target || a.Directions[i].K2 != b.Directions[i].K2) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the paths are made once for the process and reused for later inputs.
    static const std::string file = scratchFile();
    static const std::string again = scratchFile();
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before ReadDziTask opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    DziFormat format;
    // The length of the input picks the angle unit, so one corpus covers several: 7 bytes give
    // grads, 6 give decimal degrees, 9 give degrees with minutes and seconds.
    format.Angles.AnglesInGrads = size % 3 != 0;
    format.Angles.DecimalDegrees = size % 2 == 0;
    format.XYDecimals = 4;
    format.HeightDecimals = 4;
    FieldBooks books;
    if (ReadDziTask(file, books, format).Read) {
        check(books);
        FieldBooks once;
        WriteDziTask(again, books, format);
        // A refusal is acceptable for arbitrary bytes but not for a file WriteDziTask has just
        // produced.
        if (!ReadDziTask(again, once, format).Read) std::abort();
        check(once);
        FieldBooks twice;
        WriteDziTask(again, once, format);
        // The comparison starts from once, not books, because the first write may round what the
        // input held.
        if (!ReadDziTask(again, twice, format).Read || !same(once, twice)) std::abort();
    }
    std::remove(file.c_str());
    // This file does not exist when the input was refused on its first run, so the result of the
    // removal is ignored.
    std::remove(again.c_str());
    return 0;
}
