// Any bytes as each side file beside a raster: a georeference read is
// finite, and a refusal says why.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "rastereditor/files/sidefiles.h"

using namespace kavro::rastereditor;

namespace {

// Made once, on the first call, so a whole run shares one folder while parallel processes each get
// their own. An empty TMPDIR counts as unset, and a failed mkdtemp falls back to /tmp.
const std::string& Folder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kavro-sidefiles-XXXXXX";
        const char* made = ::mkdtemp(name.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

void Check(const SideFileRead& r) {
    // A file that was found but not read must carry a message; one not found may leave Error
    // empty.
    if (r.Read) {
        const EditorGeoref& g = r.Georef;
        if (!std::isfinite(g.PixelSizeX) || !std::isfinite(g.PixelSizeY) || !std::isfinite(g.InsertX) ||
            !std::isfinite(g.InsertY))
            std::abort();
    } else if (r.Found && r.Error.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(ParseTab(bytes));
    Check(ParseDan(bytes, 100, 50));
    const std::string raster = Folder() + "/r.tif";
    for (const char* ext : {".tfw", ".rr", ".taf"}) {
        const std::string side = Folder() + "/r" + ext;
        // The stream is a temporary, so the bytes are flushed and closed before the read below.
        // Removing the file afterwards leaves one side file at a time.
        std::ofstream(side, std::ios::binary | std::ios::trunc) << bytes;
        Check(ReadRasterGeoreference(raster, 100, 50));
        std::remove(side.c_str());
    }
    return 0;
}
