// Reads any bytes as a raster fitting task: numbers keep their lengths,
// coordinates are present or absent, and a task written and read again keeps
// every row it held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/codepage.h"
#include "raster/rasterfittask.h"

namespace {

using namespace kavro::raster;

std::string tempPath() {
    char name[] = "/tmp/kavro_fittask_fuzzXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return name;
}

void checkRows(const FitTask& t) {
    if (t.rows.size() != static_cast<std::size_t>(kFitRowCount)) std::abort();
    for (const TFitPoint& r : t.rows) {
        if (kavro::text::leftChars(r.TerrainNumber, kTerrainNumberMax) != r.TerrainNumber) std::abort();
        if (kavro::text::leftChars(r.RasterNumber, kRasterNumberMax) != r.RasterNumber) std::abort();
        for (double v : {r.TerrainX, r.TerrainY, r.RasterX, r.RasterY})
            if (v != FitNoValue && !FitHasValue(v)) std::abort();
    }
}

bool sameRows(const FitTask& a, const FitTask& b) {
    if (a.kind != b.kind) return false;
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
        const TFitPoint &x = a.rows[i], &y = b.rows[i];
        if (x.TerrainNumber != y.TerrainNumber || x.RasterNumber != y.RasterNumber || x.Active != y.Active ||
            x.TerrainX != y.TerrainX || x.TerrainY != y.TerrainY || x.RasterX != y.RasterX || x.RasterY != y.RasterY)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = tempPath();
    static const std::string again = path + ".2";
    static const std::string third = path + ".3";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FitTask t;
    if (!ReadFitTask(path, t)) return 0;
    checkRows(t);
    // Written once the values are rounded to the decimals; from then on a
    // task written and read back is the same task.
    if (!WriteFitTask(again, t, 3)) return 0;
    FitTask u;
    if (!ReadFitTask(again, u)) std::abort();
    checkRows(u);
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (FitRowHasData(t.rows[i]) != FitRowHasData(u.rows[i])) std::abort();
    if (!WriteFitTask(third, u, 3)) return 0;
    FitTask w;
    if (!ReadFitTask(third, w)) std::abort();
    if (!sameRows(u, w)) std::abort();
    return 0;
}
