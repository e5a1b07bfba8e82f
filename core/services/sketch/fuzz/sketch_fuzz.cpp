// Reads any bytes as the sketch files, the print options and the misclosure
// files: nothing read may crash, every point and line kept is finite and
// maps to pixels, and a point stored again reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/services/side/misclosures.h"
#include "core/services/sketch/sketch.h"

using namespace kavro::sketch;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first two bytes split the rest into the point and the line file.
    const std::size_t split = size >= 2 ? (static_cast<std::size_t>(data[0]) << 8 | data[1]) : 0;
    const std::string rest = size >= 2 ? bytes.substr(2) : std::string();
    const std::string points = rest.substr(0, std::min(split, rest.size()));
    const std::string lines = rest.substr(points.size());
    const SketchData d = DecodeSketch(points, lines);
    if (d.points.size() > kMaxSketchRecords || d.lines.size() > kMaxSketchRecords) std::abort();
    for (const SketchPoint& p : d.points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) std::abort();
        // Stored again, a point reads back the same (its texts as code page
        // 1250 gives them back after one round).
        const SketchPoint once = DecodePointRecord(EncodePointRecord(p).data());
        const SketchPoint twice = DecodePointRecord(EncodePointRecord(once).data());
        if (once.X != p.X || once.Y != p.Y || twice.number != once.number || twice.code != once.code) std::abort();
    }
    if (!d.empty()) {
        SketchView v;
        v.setData(d);
        v.fit(800, 600, 40);
        v.zoomIn(800, 600, 40);
        const SketchMapping m = v.mapping(600);
        for (const SketchPoint& p : d.points) {
            const int x = m.x(p.Y), y = m.y(p.X);
            if (x > 1073741823 || x < -1073741823 || y > 1073741823 || y < -1073741823) std::abort();
        }
        const SketchPrintOptions o = DecodePrintOptions(bytes.substr(0, std::min<std::size_t>(20, size)));
        if (!(o.scale > 0)) std::abort();
        PrinterMapping(d, o, 4960, 7016, 600, true).x(d.points.empty() ? 0 : d.points[0].Y);
    }
    // The misclosure files at their sizes, cut from the input.
    if (size >= kavro::side::kFkSize + kavro::side::kFlSize + kavro::side::kFhSize) {
        const auto m = kavro::side::DecodeMisclosures(bytes.substr(0, kavro::side::kFkSize),
                                                      bytes.substr(kavro::side::kFkSize, kavro::side::kFlSize),
                                                      bytes.substr(kavro::side::kFkSize + kavro::side::kFlSize,
                                                                   kavro::side::kFhSize));
        if (m.angular.size() > kavro::side::kMaxMisclosureRows || m.linear.size() != m.angular.size()) std::abort();
        kavro::side::OrientationText(m.orientation);
    }
    return 0;
}
