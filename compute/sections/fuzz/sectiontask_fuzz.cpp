// Reads any bytes as a cross-section task. Nothing may crash or take more
// points than the file holds; a task read and written again reads back the
// same points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectiondata.h"

using namespace kavro::sections;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kavro_fuzz_prt_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.prt").string(), out = (dir / "out.prt").string();
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SectionTask task;
    const TaskReadResult r = ReadSectionTaskFile(in, task);
    if (r.ok) {
        for (const SectionLayer& l : task.layers)
            if (l.count > static_cast<int>(size)) std::abort();
        ComputeSections(task);
        OrderTableRows(task);
        if (WriteSectionTaskFile(out, task, 3)) {
            SectionTask again;
            if (!ReadSectionTaskFile(out, again).ok) std::abort();
            for (int L = 1; L <= LayerCount; ++L)
                if (again.layer(L).count != task.layer(L).count) std::abort();
        }
    }
    return 0;
}
