// Reads any bytes as a traverse, a tachymetric station and a field book and
// turns them into adjustment rows, placed into a window's tables; also reads
// them as an epoch of the displacements. Nothing may crash; every value is
// finite or empty, numbers keep their lengths and the tables their sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/adjust/displacements.h"
#include "compute/adjust/observationimport.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::adjust;

namespace {

// Empty cells pass through here too, so NoValue itself has to be finite.
void value(double v) {
    if (!std::isfinite(v)) std::abort();
}
// The length is counted in characters, not bytes, so a number with multi-byte letters may take
// more than kNumberLength bytes.
void name(const std::string& s) {
    if (kavro::text::lengthInChars(s) > kNumberLength) std::abort();
}

// Angles, directions and distances must carry a value, because the importers are to create such a
// row just when there is one. Points and heights may have empty values.
void check(const ImportedRows& r) {
    for (const TAdjPoint& p : r.Points) {
        name(p.Number);
        value(p.X);
        value(p.Y);
    }
    for (const TAdjAngle& a : r.Angles) {
        name(a.LeftTarget);
        name(a.Station);
        name(a.RightTarget);
        value(a.Value);
        if (!Present(a.Value)) std::abort();
    }
    for (const TAdjDirection& d : r.Directions) {
        name(d.Station);
        name(d.Target);
        if (!Present(d.Value)) std::abort();
    }
    for (const TAdjDistance& d : r.Distances) {
        name(d.FromPoint);
        name(d.ToPoint);
        value(d.Value);
        if (!Present(d.Value)) std::abort();
    }
    for (const TAdjHeight& h : r.Heights) {
        name(h.Number);
        value(h.H);
    }
    for (const TAdjHeightDiff& d : r.HeightDiffs) value(d.Value);
}

}  // namespace

// The C linkage lets libFuzzer find the function by its name. The file names are static, so one
// set of scratch files serves all inputs of the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string plg = kavro::testing::FuzzScratchFile("fuzz_import", ".plg");
    static const std::string tch = kavro::testing::FuzzScratchFile("fuzz_import", ".tch");
    static const std::string dzi = kavro::testing::FuzzScratchFile("fuzz_import", ".dzi");
    static const std::string wyr = kavro::testing::FuzzScratchFile("fuzz_import", ".wyr");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // flushed and closed before a reader opens it.
    for (const std::string* f : {&plg, &tch, &dzi, &wyr}) std::ofstream(*f, std::ios::binary | std::ios::trunc) << bytes;
    ImportOptions o;
    Twyrownania w;
    const ImportedRows traverse = TraverseRows(TraverseEntries({plg}));
    check(traverse);
    // Two passes over the same file: neighbouring angles with all pickets, then angles from the
    // first picket with ties alone.
    for (bool first : {false, true}) {
        o.FromFirst = first;
        o.OnlyTies = first;
        const ImportedRows t = TachymetryRows({tch}, o);
        check(t);
        PlaceImportedRows(w, t);
    }
    // The field book is read in degrees, so the other branch of the angle conversion runs too.
    o.Units.AnglesInGrads = false;
    const ImportedRows b = FieldBookRows({dzi}, o);
    check(b);
    // The rows go into the tables already holding the tachymetric ones, which exercises the search
    // for free rows. The size test below fails if placing ever makes one of the three tables
    // longer.
    PlaceImportedRows(w, traverse);
    PlaceImportedRows(w, b);
    if (w.Points.size() != kPointRows || w.Angles.size() != kAngleRows || w.HeightDiffs.size() != kHeightDiffRows)
        std::abort();
    const std::vector<EpochHeight> e = ReadEpochHeights(wyr);
    for (const DisplacementRow& r : ComputeDisplacements(e, e))
        if (r.Displacement != 0) std::abort();
    return 0;
}
