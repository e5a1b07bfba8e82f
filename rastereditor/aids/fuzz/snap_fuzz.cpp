// The snap search and the aids over an arbitrary element file: six bytes of
// mode, divisor and pointer pixel, then the file. Every answer must name an
// element of the list (or -1) and a control point of it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/drawing/elements.h"

using namespace kavro;
using namespace kavro::raids;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const auto mode = static_cast<TSGOsnapSetting>(data[0] % kSnapModeCount);
    const int divisor = data[1] % 12;
    const int px = data[2] | (data[3] & 1) << 8, py = data[4] | (data[5] & 1) << 8;
    rsurface::TSGBaseDrawBox box;
    try {
        box.Elements.ReadFileBytes(std::string_view(reinterpret_cast<const char*>(data + 6), size - 6));
    } catch (const rdraw::SGError&) {
        return 0;
    }
    box.Transformer.SetDeviceRect(0, 0, 512, 512);
    const rdraw::TSGRect e = box.Elements.GetExtent();
    if (std::isfinite(e.X1) && std::isfinite(e.X2) && std::isfinite(e.Y1) && std::isfinite(e.Y2) && e.X1 < e.X2 &&
        e.Y1 < e.Y2 && e.X2 - e.X1 < 1e12 && e.Y2 - e.Y1 < 1e12)
        box.Transformer.SetWorldWindow(e.X1, e.X2, e.Y1, e.Y2);
    const rdraw::TSGPoint p = box.Transformer.DeviceToWorld(gdi::Point{px, py});
    const rdraw::TSGElement* own = box.Elements.Count() > 0 ? box.Elements.Get(0) : nullptr;
    const SnapInput in{box.Elements, box.Transformer, own, p, rdraw::TSGPoint{p.X - 7, p.Y + 3}, divisor, (data[1] & 0x80) != 0};
    const SnapResult r = FindSnapPoint(in, 8, mode);
    if (r.snapped) {
        if (r.element < -1 || r.element >= box.Elements.Count()) std::abort();
        const rdraw::TSGElement* s = r.element >= 0 ? box.Elements.Get(r.element) : own;
        if (!s || r.vertex >= s->Points.Count()) std::abort();
    }
    // The aids on top: a tool that snaps, the compass placed, tracking on.
    TSGDrawingAids aids(box);
    aids.ToolStarted(true, true, own);
    aids.AccuSnap.SetOsnapSetting(mode);
    aids.AccuSnap.SnapDivisor = static_cast<std::uint8_t>(divisor);
    aids.SegmentEntered(rdraw::TSGPoint{p.X - 5, p.Y}, rdraw::TSGPoint{p.X - 1, p.Y - 1}, false);
    for (int i = 0; i < 3; ++i) aids.FilterPoint(rdraw::TSGPoint{p.X + i * 0.25, p.Y}, rsurface::ssShift);
    aids.FilterPoint(rdraw::TSGPoint{p.X + 30, p.Y + 2}, 0);
    if (aids.AccuSnap.TrackedPoints.Count() > 0 && !aids.TrackedElement(*aids.AccuSnap.TrackedPoints.Item(0))) std::abort();
    return 0;
}
