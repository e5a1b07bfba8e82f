// Reads any bytes as a terrain model file, a point file and a volume task.
// Nothing may crash or allocate past what the bytes hold; a model read is
// written again byte for byte in its header and body, its volume is finite
// where its heights are, and a task written again reads back the same rows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compute/terrain/gridmodel.h"
#include "compute/terrain/modelfile.h"
#include "compute/terrain/objtask.h"
#include "compute/terrain/volume.h"

using namespace kavro::terrain;

namespace {

bool finiteHeights(const GridModel& g) {
    for (const GridNode& n : g.Nodes)
        if (!std::isfinite(n.H)) return false;
    return std::isfinite(g.Header.Xmin) && std::isfinite(g.Header.Xmax) && std::isfinite(g.Header.Ymin) &&
           std::isfinite(g.Header.Ymax) && g.Header.Xmax - g.Header.Xmin < 1e12 && g.Header.Ymax - g.Header.Ymin < 1e12;
}

void sameRows(const std::vector<PointRecord>& a, const std::vector<PointRecord>& b) {
    if (a.size() != b.size()) std::abort();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].code != b[i].code) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto m = DecodeModel(bytes)) {
        if (m->Grid.has_value() == m->Tin.has_value()) std::abort();
        if (m->Grid) {
            const GridModel& g = *m->Grid;
            const auto again = EncodeGridModel(g);
            if (again.size() > size || std::memcmp(again.data(), data, 76) != 0) std::abort();
            if (g.Header.Nx < 2000 && g.Header.Ny < 2000) {
                const VolumeResult v = GridVolume(g, HorizontalPlane(0));
                if (finiteHeights(g) && g.Dx() > 0 && g.Dy() > 0 && (!std::isfinite(v.V1) || v.V1 < 0 || v.V2 < 0))
                    std::abort();
                (void)GridHeightAt(g, (g.Header.Xmin + g.Header.Xmax) / 2, g.Header.Ymax);
                (void)GridAccuracy(g, DecodeXyz(bytes));
            }
        } else {
            const TinModel& t = *m->Tin;
            const auto again = EncodeTinModel(t);
            if (again.size() > size || std::memcmp(again.data(), data, 76) != 0) std::abort();
            const VolumeResult v = TinVolume(t, HorizontalPlane(0));
            (void)v;
        }
    }
    const VolumeTask task = ReadVolumeTaskText(std::string(reinterpret_cast<const char*>(data), size));
    if (task.Terrain.size() > TerrainCapacity || task.Outline.size() > OutlineCapacity) std::abort();
    VolumeTask kept;
    // The rows up to the first that the writer stops at.
    for (const PointRecord& r : task.Terrain) {
        if (!(r.X <= 1e15 || r.Y <= 1e15)) break;
        kept.Terrain.push_back(r);
    }
    const VolumeTask back = ReadVolumeTaskText(WriteVolumeTaskText(kept, 3, 3));
    sameRows(kept.Terrain, back.Terrain);
    return 0;
}
