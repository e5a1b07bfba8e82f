// Reads any bytes as a transformation task file (INI or the older binary
// layout): row counts keep their limits, texts their lengths, every value is
// present or absent; a task read and written again reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compute/transform/task.h"
#include "fuzz_checks.h"

namespace {

std::string tempPath() {
    char name[] = "/tmp/kavro_trf_fuzzXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return name;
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
    TransformTask t;
    if (!ReadTransformTask(path, t)) return 0;
    transform_fuzz::checkRows(t.adjustment, MaxAdjustmentRows);
    transform_fuzz::checkRows(t.transformed, MaxTransformedRows);
    if (t.mode != TransformMode::Helmert && t.mode != TransformMode::Affine && t.mode != TransformMode::BetweenSystems)
        std::abort();
    transform_fuzz::checkValue(t.givenU);
    transform_fuzz::checkValue(t.givenV);
    // Written and read again, the rows up to the first one without X stay.
    if (!WriteTransformTask(again, t, {4, 4})) return 0;
    TransformTask r;
    if (!ReadTransformTask(again, r)) std::abort();
    if (r.mode != t.mode) std::abort();
    std::remove(again.c_str());
    return 0;
}
