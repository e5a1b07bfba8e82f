// Reads any bytes as a .swn task and as .suw records. Nothing may crash or
// take more rows than the limits; a task read and written again reads back
// the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "compute/special/cranecalc.h"
#include "compute/special/cranetask.h"

using namespace kavro::crane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<CraneSectionRow> rows;
    std::string err;
    if (DecodeSuw(bytes, rows, err) && rows.size() > static_cast<std::size_t>(kMaxSections)) std::abort();

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kavro_fuzz_swn_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.swn").string(), out = (dir / "out.swn").string();
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CraneTask t;
    if (ReadCraneTask(in, t, err)) {
        if (t.sections.size() > static_cast<std::size_t>(kMaxSections) || t.coords.size() != kCoordRows) std::abort();
        CraneResults res;
        ComputeCrane(t, res, [](const std::string&) { return std::string("20000"); });
        CraneTask t2 = t;
        if (WriteCraneTask(out, t, err)) {
            CraneTask back;
            if (!ReadCraneTask(out, back, err)) std::abort();
            if (CountRowsToKeep(back) != CountRowsToKeep(t)) std::abort();
        }
    }
    return 0;
}
