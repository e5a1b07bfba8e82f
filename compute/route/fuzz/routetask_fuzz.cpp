// Reads any bytes as a route task. Nothing read may crash; every table keeps
// its capacity, texts their lengths and numbers are finite or empty; the
// task written again reads back the same.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compute/route/routemodel.h"
#include "compute/route/routetask.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

using namespace kavro::route;

namespace {

// Gives a path private to this process: mkstemp reserves a unique name, the empty file is closed
// and removed, and the name with its extension is used from then on.
std::string scratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/routetask_fuzz-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::remove(name.c_str());
    return name + ".tra";
}

// NaN and infinities fail both halves of the test, so only the empty marker or a finite value
// within EmptyLimit passes.
void number(double v) {
    if (!(v == NoValue || (std::isfinite(v) && std::fabs(v) <= EmptyLimit))) std::abort();
}

// The limit counts characters, not bytes, so a text with multi-byte letters may be longer in
// storage than n.
void text(const std::string& s, std::size_t n) {
    if (kavro::text::lengthInChars(s) > n) std::abort();
}

// Run on both the first reading and the one read back; equal table sizes are what let the
// comparison loops below index both with one i.
void check(const RouteData& d) {
    if (d.vertices.size() != VertexCapacity || d.additional.size() != AdditionalCapacity ||
        d.vertical.size() != VerticalCurveCapacity || d.edgeDefinitions.size() != EdgeDefinitionCapacity ||
        d.stationQueries.size() != StationQueryCapacity || d.controlSections.size() != ControlSectionCapacity ||
        d.controlPoints.size() != ControlPointCapacity)
        std::abort();
    for (const RouteVertex& v : d.vertices) {
        text(v.point.number, PointRecord::NumberLength);
        text(v.uwagi, 20);
        for (double x : {v.hekt, v.metr, v.point.X, v.point.Y, v.point.H, v.k1, v.k2, v.luk, v.r, v.gamma}) number(x);
        // An enum can carry a number outside its named values when it is cast from file data, so
        // the raw value is tested.
        if (static_cast<int>(v.typ) < 0 || static_cast<int>(v.typ) > 3) std::abort();
    }
    for (const RoutePoint& p : d.additional) {
        text(p.uwagi, 30);
        for (double x : {p.hekt, p.metr, p.przes, p.spadek, p.przesH}) number(x);
    }
    for (const ControlPoint& p : d.controlPoints)
        for (double x : {p.point.X, p.point.Y, p.point.H}) number(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once per process; each input overwrites the same file.
    static const std::string path = scratchFile();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // A task refused with IniError is a valid outcome and ends the input quietly; another
    // exception type would escape and stop the run.
    try {
        RouteData d;
        ReadRouteTaskFile(path, d, 2);
        check(d);
        // The input is replaced by the task as written, so the second reading sees only the
        // writer's output.
        WriteRouteTaskFile(path, d);
        RouteData back;
        ReadRouteTaskFile(path, back, 2);
        check(back);
        for (std::size_t i = 0; i < d.vertices.size(); ++i) {
            const RouteVertex &a = d.vertices[i], &b = back.vertices[i];
            // Exact comparison is meant: a value must survive the text form unchanged. NaN, which
            // never equals itself, was already ruled out by check.
            if (a.point.X != b.point.X || a.point.Y != b.point.Y || a.r != b.r || a.typ != b.typ || a.metr != b.metr)
                std::abort();
        }
        for (std::size_t i = 0; i < d.controlPoints.size(); ++i)
            if (d.controlPoints[i].point.H != back.controlPoints[i].point.H) std::abort();
        if (d.options.OD_PROSTA != back.options.OD_PROSTA || d.options.DOK != back.options.DOK) std::abort();
    } catch (const kavro::IniError&) {
    }
    std::remove(path.c_str());
    return 0;
}
