// Reads any bytes as a cross-section task and runs what the earthworks do
// with it: the areas between layers 1 and 2 both ways, and the drawing
// laid out at the task's own scales. Nothing may crash or hang; areas are
// never negative and the drawing's size stays bounded by the task.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "compute/sections/sectionareas.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/sectiondrawing.h"

using namespace kavro::sections;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kavro_fuzz_earthworks_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.prt").string();
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SectionTask t;
    if (!ReadSectionTaskFile(in, t).ok) return 0;
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SectionTask copy = t;
        const LayerAreas r = AreasBetweenLayers(copy, a, b);
        if (r.status == AreaStatus::Ok && (r.cut < -1e-6 * (1 + std::fabs(r.fill)) || r.fill < -1e-6 * (1 + std::fabs(r.cut))))
            if (std::isfinite(r.cut) && std::isfinite(r.fill)) std::abort();
    }
    DrawingOptions o;
    DrawingMetrics m;
    kavro::edits::PlotDrawing d;
    std::size_t points = 0;
    for (const SectionLayer& l : t.layers) points += l.points.size();
    if (PrepareSectionDrawing(t, o, m) && BuildSectionDrawing(t, o, m, d)) {
        // Two passes at most per point, plus grid and marks within their caps.
        if (d.Points.size() > 2 * points) std::abort();
        if (d.Objects.size() > 8 * points + 400000 + 3 * 100000 * 12 * LayerCount) std::abort();
    }
    return 0;
}
