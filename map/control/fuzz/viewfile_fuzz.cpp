// Saved view files: read whatever the file holds, write it back and read it
// again; from the second round on the view stays the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "map/control/viewfile.h"

namespace {

// One directory per process, created at the first call; later inputs reuse the same two file names
// in it.
std::string folder() {
    static const std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "viewfile-fuzz-XXXXXX").string();
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::mapwindow;
    const std::string path = folder() + "/a.wid";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const ViewFile first = ReadViewFile(path);
    if (first.View && !(first.View->Scale > 0)) std::abort();
    // The negated form also catches NaN, which would pass a plain test for less than 1.
    if (first.StandardScale && !(*first.StandardScale >= 1)) std::abort();
    if (first.Layers.size() > static_cast<std::size_t>(kMaxViewLayers)) std::abort();
    const std::string copy = folder() + "/b.wid";
    WriteViewFile(copy, first);
    const ViewFile second = ReadViewFile(copy);
    // After one round the numbers inside View may still differ from first, for instance by
    // rounding in the file, so only its presence is compared here.
    if (second.Layers != first.Layers || second.StandardScale != first.StandardScale ||
        second.LabelItems != first.LabelItems || second.View.has_value() != first.View.has_value())
        std::abort();
    WriteViewFile(copy, second);
    // From the second round on the whole structure has to match, the numbers of View included.
    if (!(ReadViewFile(copy) == second)) std::abort();
    return 0;
}
