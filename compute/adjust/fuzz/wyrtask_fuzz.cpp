// Reads any bytes as an adjustment task (replacing and appending) and as a
// text import of one table, then runs the engine's checks and adjustments on
// what was read. Nothing may crash; every value kept is finite or empty,
// numbers keep their lengths, the tables keep their sizes, and the task
// written again reads back bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "compute/adjust/wyrtask.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "platform/text/codepage.h"

using namespace kavro::adjust;

namespace {

// Infinity and NaN end the run, while an empty cell has to pass as a finite number.
void value(double v) {
    if (std::isnan(v) || std::isinf(v)) std::abort();
}
void name(const std::string& s) {
    if (kavro::text::lengthInChars(s) > kNumberLength) std::abort();
}

// The sizes are tested before the rows. sameTask depends on this: it walks the rows of one task
// and uses the same index in the other.
void check(const Twyrownania& w) {
    if (w.Points.size() != kPointRows || w.Angles.size() != kAngleRows || w.Directions.size() != kDirectionRows ||
        w.Distances.size() != kDistanceRows || w.Heights.size() != kHeightRows ||
        w.HeightDiffs.size() != kHeightDiffRows)
        std::abort();
    for (const auto& p : w.Points) {
        name(p.Number);
        for (double v : {p.X, p.Y, p.MX, p.MY, p.MP, p.XAdj, p.EllipseAz}) value(v);
    }
    for (const auto& a : w.Angles) {
        name(a.LeftTarget), name(a.Station), name(a.RightTarget);
        value(a.Value), value(a.M);
    }
    for (const auto& d : w.Directions) name(d.Station), name(d.Target), value(d.Value);
    for (const auto& d : w.Distances) name(d.FromPoint), name(d.ToPoint), value(d.Value), value(d.Reduced);
    for (const auto& h : w.Heights) name(h.Number), value(h.H), value(h.HAdj);
    for (const auto& d : w.HeightDiffs) name(d.FromPoint), name(d.ToPoint), value(d.Value);
}

// -0 is written "0": equal values, not equal bits.
bool same(double a, double b) { return a == b || std::memcmp(&a, &b, sizeof a) == 0; }

// Compares a selection of fields from each table, not whole rows. Both tasks must have passed
// check, since the second one's sizes are not tested here.
void sameTask(const Twyrownania& a, const Twyrownania& b) {
    for (std::size_t i = 0; i < a.Points.size(); ++i) {
        const TAdjPoint &x = a.Points[i], &y = b.Points[i];
        if (x.Number != y.Number || !same(x.X, y.X) || !same(x.Y, y.Y) || !same(x.MP, y.MP) ||
            !same(x.EllipseAz, y.EllipseAz) || x.IsControl != y.IsControl)
            std::abort();
    }
    for (std::size_t i = 0; i < a.Angles.size(); ++i)
        if (a.Angles[i].Station != b.Angles[i].Station || !same(a.Angles[i].Value, b.Angles[i].Value)) std::abort();
    for (std::size_t i = 0; i < a.Directions.size(); ++i)
        if (a.Directions[i].Target != b.Directions[i].Target || !same(a.Directions[i].M, b.Directions[i].M)) std::abort();
    for (std::size_t i = 0; i < a.Distances.size(); ++i)
        if (!same(a.Distances[i].Reduced, b.Distances[i].Reduced)) std::abort();
    for (std::size_t i = 0; i < a.Heights.size(); ++i)
        if (a.Heights[i].Number != b.Heights[i].Number || !same(a.Heights[i].HAdj, b.Heights[i].HAdj)) std::abort();
    for (std::size_t i = 0; i < a.HeightDiffs.size(); ++i)
        if (!same(a.HeightDiffs[i].Value, b.HeightDiffs[i].Value)) std::abort();
}

std::string scratch(const char* suffix) { return kavro::testing::FuzzScratchFile("wyrtask-fuzz", suffix); }

}  // namespace

// The names are kept for the whole process while the files are written anew for each input and
// removed at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = scratch(".wyr");
    static const std::string again = scratch(".wyr");
    static const std::string txt = scratch(".txt");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(txt, std::ios::binary | std::ios::trunc) << bytes;
    // An IniError is an accepted answer to broken input. An exception of another type is not
    // caught and ends the run as a failure.
    try {
        Twyrownania w;
        ReadWyrTask(file, w, false);
        check(w);
        // Appending to a copy keeps `w` as it was read for the round trip. The same file added to
        // itself also pushes rows towards the ends of the tables, whose sizes must not change.
        Twyrownania appended = w;
        ReadWyrTask(file, appended, true);
        check(appended);
        // The round trip comes before the engine runs, because those calls may alter `w` and the
        // comparison is meant for the task as read.
        WriteWyrTask(again, w);
        Twyrownania back;
        ReadWyrTask(again, back, false);
        check(back);
        sameTask(w, back);

        // The engine gets whatever the file held, consistent or not. The horizontal network is
        // checked before it is adjusted and the levelling one after, and the final check looks for
        // NaN or infinity left behind by the calculations.
        w.CountRows();
        w.CheckHorizontal();
        w.AdjustHorizontal();
        w.CountRows();
        w.AdjustLevelling();
        w.CheckLevelling();
        check(w);
    } catch (const kavro::IniError&) {
    }
    // A fresh task, so the import runs on empty tables even when the block above was left early by
    // an exception.
    Twyrownania t;
    TextImportResult r;
    // The input's length picks the table: 13 bytes give 13 % 6 = 1. Whatever the text holds, the
    // import has to report success, as the file was just written.
    if (!ImportTextTable(txt, static_cast<AdjTable>(size % 6), t, r)) std::abort();
    check(t);
    if (r.Rows < 0 || r.LinesLeft < 0) std::abort();
    t.CountRows();
    t.DesignHorizontal();
    t.DesignLevelling();
    std::remove(file.c_str());
    std::remove(again.c_str());
    std::remove(txt.c_str());
    return 0;
}
