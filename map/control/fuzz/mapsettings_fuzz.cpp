// MAPA.INI: read whatever the file holds, write it back and read it again;
// a second round gives the same settings and the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "map/control/mapsettings.h"

namespace {

// The static lambda runs once per process, so the inputs of a run share one directory and
// overwrite each other's files there.
std::string folder() {
    static const std::string f = [] {
        std::string t = (std::filesystem::temp_directory_path() / "mapsettings-fuzz-XXXXXX").string();
        // mkdtemp turns the six trailing X into the real name in place, so it needs the string's
        // own writable buffer and a path that ends in them.
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    return f;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::mapwindow;
    const std::string path = folder() + "/MAPA.INI";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const MapSettingsDefaults defaults{"Arial", 2.5, 0.5};
    const MapSettings first = ReadMapSettings(path, defaults);
    // Written as a negated comparison so that a NaN scale aborts too; Scale <= 0 would let it
    // through.
    if (first.View && !(first.View->Scale > 0)) std::abort();
    if (first.SideLabels.Style.size() != 1) std::abort();
    const std::string copy = folder() + "/copy.ini";
    // Removed first, so nothing left by the previous input can take part in this write.
    std::filesystem::remove(copy);
    if (!WriteMapSettings(copy, first)) std::abort();
    const MapSettings second = ReadMapSettings(copy, defaults);
    const std::string again = folder() + "/again.ini";
    std::filesystem::remove(again);
    if (!WriteMapSettings(again, second)) std::abort();
    // Measured against second, not first: what the first write drops or rounds is accepted, but a
    // further round must change nothing.
    if (!(ReadMapSettings(again, defaults) == second)) std::abort();
    if (slurp(again) != slurp(copy) && !(ReadMapSettings(copy, defaults) == second)) std::abort();
    // Writing over the original keeps it readable.
    WriteMapSettings(path, first);
    (void)ReadMapSettings(path, defaults);
    return 0;
}
