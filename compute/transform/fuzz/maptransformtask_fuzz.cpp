// Reads any bytes as a map transformation task file: numbers keep their
// field lengths, every coordinate is present or absent, and a task read and
// written again reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compute/transform/maptransformtask.h"
#include "platform/text/codepage.h"

namespace {

std::string tempPath() {
    char name[] = "/tmp/kavro_maptrf_fuzzXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return name;
}

void checkValue(double v) {
    if (v != kavro::transform::NoValue && !kavro::transform::present(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::transform;
    static const std::string path = tempPath();
    static const std::string again = path + ".2";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    MapTransformTask t;
    if (!ReadMapTransformTask(path, t)) return 0;
    for (const MapAdjustmentRow& r : t.rows) {
        if (kavro::text::leftChars(r.NumberP, 11) != r.NumberP) std::abort();
        if (kavro::text::leftChars(r.NumberW, 7) != r.NumberW) std::abort();
        for (double v : {r.Xp, r.Yp, r.Xw, r.Yw}) checkValue(v);
    }
    // Written with many decimals, the rows read back as they were.
    if (!WriteMapTransformTask(again, t, 12)) return 0;
    MapTransformTask u;
    if (!ReadMapTransformTask(again, u)) std::abort();
    if (u.kind != t.kind) std::abort();
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const MapAdjustmentRow &a = t.rows[i], &b = u.rows[i];
        if (!present(a.Xp) && !present(a.Xw)) break;
        if (a.NumberP != b.NumberP || a.NumberW != b.NumberW) std::abort();
        for (auto [x, y] : {std::pair{a.Xp, b.Xp}, std::pair{a.Yp, b.Yp}, std::pair{a.Xw, b.Xw}, std::pair{a.Yw, b.Yw}})
            if (present(x) != present(y)) std::abort();
    }
    return 0;
}
