// Reads any bytes as the task files of the azimuth and intersection windows
// (INI text with the old binary layouts as fallback, from a scratch file) and
// as a parked azimuth page. Nothing read may crash; texts keep their widths;
// every value read is finite or absent; what was read computes on every page,
// reports and sketches.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/basic/azimuths.h"
#include "compute/basic/lineintersect.h"
#include "compute/basic/oldtaskfile.h"
#include "core/reports/markup.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

using namespace kavro::calc;

namespace {

void text(const std::string& s, std::size_t n) {
    if (kavro::text::lengthInChars(s) > n) std::abort();
}
// Absent values get no exemption: whatever stands for them has to be finite as well.
void value(double v) {
    if (!std::isfinite(v)) std::abort();
}
// Unlike the texts, whose limits come from the caller, the three coordinates, height included,
// share one rule: they must be finite.
void point(const PointRecord& p, std::size_t number, std::size_t code) {
    text(p.number, number);
    text(p.code, code);
    value(p.X);
    value(p.Y);
    value(p.H);
}

// Called twice, for the task file and for the report; mkstemp makes the two names differ, so
// neither overwrites the other.
std::string scratchName() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/lineintersect_fuzz-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return name;
}

// Takes the records by value because the computation works on them in place. A page read must have
// exactly kAzimuthRecordCount records, no fewer.
void checkAzimuths(std::vector<AzimuthRecord> r) {
    if (r.size() != static_cast<std::size_t>(kAzimuthRecordCount)) std::abort();
    for (const AzimuthRecord& a : r) {
        point(a.point1, 15, 10);
        point(a.point2, 15, 10);
        point(a.point3, 15, 10);
    }
    AzimuthSettings s;
    // Copied before ComputeAzimuths runs, so the angles start from the records as read and not
    // from computed azimuths.
    std::vector<AzimuthRecord> angles = r;
    ComputeAzimuths(r, true, s, {});
    ComputeAngles(angles, s);
    AzimuthSketch(AzimuthPage::Azimuths, r);
    AzimuthSketch(AzimuthPage::Angles, angles);
}

// First tests the task as read, then runs every page on the same object, so later pages see what
// earlier ones wrote into t.
void checkTask(IntersectionTask& t, const std::string& reportFile) {
    if (t.LineRows.size() != static_cast<std::size_t>(kLineRowCount)) std::abort();
    for (const LineRow& r : t.LineRows) {
        for (const std::string* n : {&r.StartNumber1, &r.EndNumber1, &r.StartNumber2, &r.EndNumber2, &r.ResultNumber})
            text(*n, kLineNumberLength);
        for (const std::string* c : {&r.StartCode1, &r.EndCode1, &r.StartCode2, &r.EndCode2, &r.ResultCode})
            text(*c, kLineCodeLength);
        for (double v : {r.StartX1, r.StartY1, r.EndX1, r.EndY1, r.StartX2, r.StartY2, r.EndX2, r.EndY2, r.Offset1,
                         r.Offset2, r.Angle1, r.Angle2})
            value(v);
    }
    for (const PointRecord* p : {&t.Frame.LineStart, &t.Frame.LineEnd, &t.Frame.Intersection1, &t.Frame.Intersection2})
        point(*p, 15, 10);
    text(t.Frame.SheetDesignation, 10);
    for (const PointRecord& p : t.LineCircleRows) point(p, 15, 10);
    for (const PointRecord& p : t.CircleRows) point(p, 15, 10);
    for (const PointRecord& p : t.ThreePointRows) point(p, 15, 10);
    IntersectionSettings s;
    TReportOutput out;
    for (int page = 0; page < 5; ++page) {
        // The flag alternates with the page: true for pages 0, 2 and 4, false for 1 and 3, so both
        // settings are run but not for the same page.
        ComputeIntersectionPage(t, page, page % 2 == 0, s, {});
        IntersectionSketch(t, page);
        TReportFile f;
        f.Rewrite(reportFile);
        WriteIntersectionReport(f, out, t, page, s, {});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The scripted interface lives as long as the process. Since installed is constructed after
    // ui, it is destroyed before it and its pointer stays valid.
    static kavro::ui::ScriptedUi ui;
    static kavro::ui::ScopedInstall installed{&ui};
    static const std::string file = scratchName();
    static const std::string report = scratchName();
    // ui is shared by all inputs, so it is cleared before each one to keep a run independent of
    // the last.
    ui.clear();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A refusal ends only the azimuth part; the same bytes still go on to the scratch decoder and
    // the intersection reader.
    try {
        checkAzimuths(ReadAzimuthTaskFile(file));
    } catch (const kavro::calc::TaskFileRefused&) {
    }
    checkAzimuths(DecodeAzimuthScratch(bytes));
    IntersectionTask t;
    try {
        ReadIntersectionTaskFile(file, t);
    } catch (const kavro::calc::TaskFileRefused&) {
        // No task: nothing of the file is kept.
        if (!t.LineRows[0].StartNumber1.empty() || !t.Frame.LineStart.number.empty()) std::abort();
    }
    // Runs after a refusal too, so the empty task also has to compute, sketch and report on all
    // pages.
    checkTask(t, report);
    return 0;
}
