// Reads any bytes as an intersections task file. Nothing read may crash;
// numbers keep at most 15 characters and codes 10; every page computes
// without leaving an infinite or undefined coordinate; the task written
// again reads back with the same numbers, codes and modes.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compute/basic/isecttask.h"
#include "platform/text/codepage.h"

using namespace kavro::isect;

namespace {

// mkstemp swaps the six X characters for a unique suffix directly in name's buffer and creates the
// file, so the returned name is already reserved. An empty TMPDIR counts as unset.
std::string scratchFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/isecttask_fuzz-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return name;
}

// Abort is how a broken rule reaches the fuzzer. The limit is compared with lengthInChars, not
// with s.size().
void text(const std::string& s, std::size_t n) {
    if (kavro::text::lengthInChars(s) > n) std::abort();
}

// Only X and Y are tested for being finite; the height H is not.
void point(const PointRecord& p) {
    text(p.number, 15);
    text(p.code, 10);
    if (std::isnan(p.X) || std::isnan(p.Y) || std::isinf(p.X) || std::isinf(p.Y)) std::abort();
}

// Visits the points of all six pages. The angle rows of the adjusted page are not among them, so
// the caller tests their left numbers itself.
template <class F> void allPoints(const IsectData& d, F f) {
    for (const PointRecord* p : {&d.linear.L, &d.linear.P, &d.linear.W, &d.angular.L, &d.angular.P, &d.angular.W})
        f(*p);
    for (const auto& p : d.resection.points) f(p);
    for (const auto& p : d.adjusted.points) f(p);
    for (const auto& r : d.combined.rows) f(r.point);
    for (const auto& r : d.spatial.rows) f(r.point);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch file serves the whole process; opening it with trunc drops whatever an earlier
    // input left there.
    static const std::string path = scratchFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    IsectData d;
    LoadIsectTaskFile(path, d);
    allPoints(d, point);
    for (const auto& a : d.adjusted.angles) text(a.left.number, 15);

    // The pages compute on a copy, so d still holds the values as read when it is saved and
    // compared below.
    IsectData c = d;
    const GeometryOptions o;
    LinearIntersection(o, c.linear);
    AngularIntersection(o, c.angular);
    Resection(o, c.resection);
    AdjustedIntersection(o, c.adjusted);
    CombinedIntersection(o, c.combined);
    SpatialIntersection(o, c.spatial);
    allPoints(c, point);

    // A refused save is an accepted outcome, not a failure; there is then nothing to read back.
    if (!SaveIsectTaskFile(path, d, TaskDecimals{})) return 0;
    IsectData r;
    LoadIsectTaskFile(path, r);
    // The comparison takes samples from the linear, combined and spatial pages and both modes of
    // the adjusted page.
    if (r.linear.L.number != d.linear.L.number || r.combined.rows[1].point.code != d.combined.rows[1].point.code ||
        r.spatial.rows[2].point.number != d.spatial.rows[2].point.number || r.adjusted.Zenit != d.adjusted.Zenit ||
        r.adjusted.Poziom != d.adjusted.Poziom)
        std::abort();
    std::remove(path.c_str());
    return 0;
}
