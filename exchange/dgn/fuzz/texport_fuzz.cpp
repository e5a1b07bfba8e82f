// Any bytes as an existing design that the element writer appends to: it
// refuses them or keeps them up to their end and adds its elements after,
// the whole file in 512-byte blocks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "exchange/dgn/texport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::dgn;
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/texport_fuzz_" + std::to_string(getpid()) + ".dgn";
    const std::string in(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << in;
    try {
        tExport e(path, TExportSetup{path + ".missing-seed", std::nullopt, {}});
        e.SetSymbology("3", 5, "1", "2");
        e.BeginLineString();
        for (int i = 0; i < 130; ++i) e.AddVertex(i * 0.5, i * 0.25);
        e.WriteElement();
        e.BeginText("ab\ncd", 455, 1, 2, 1.5);
        e.WriteElement();
        e.BeginArc(false);
        e.AddVertex(0, 1);
        e.AddVertex(1, 0);
        e.AddVertex(0, -1);
        e.WriteElement();
        e.Finish();
        if (e.Written() + e.Refused() != 3) std::abort();
    } catch (const TExportError&) {
        std::filesystem::remove(path);
        return 0;
    }
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    const std::string out = s.str();
    std::filesystem::remove(path);
    if (out.size() % 512 != 0 || out.size() < 1256) std::abort();
    // The control block is kept as it was.
    if (out.compare(0, 1256, in, 0, 1256) != 0) std::abort();
    return 0;
}
