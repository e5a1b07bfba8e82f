// The overview picture's geometry file (sekcje.ini) as found in a map folder:
// read, and its transform used on and off the picture.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "map/window/sectionchoice.h"

namespace {

// The static makes one folder per process, shared by all inputs. The picture beside the geometry
// file is just the two bytes "BM".
const std::string& previewFolder() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/sekcje-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        std::ofstream(t + "/sekcje.bmp", std::ios::binary) << "BM";
        return t;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string base = previewFolder() + "/sekcje";
    {
        // The inner block closes the stream, so the data is on disk before it is read back.
        std::ofstream out(base + ".ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const kavro::mapwindow::SectionPreview p = kavro::mapwindow::ReadSectionPreview(base, 453, 261);
    if (!p.Valid) return 0;
    volatile long sink = 0;
    // Very large coordinates go through the transform too; the volatile sink keeps the calls from
    // being optimised away.
    for (double v : {0.0, 5512345.0, -2147483646.0, 2147483646.0, 1e18})
        sink = sink + p.Column(v) + p.Row(v);
    // 0, 226 and 452 are the ends and middle of 453 columns, the rest lie far outside. Comparing
    // with 0 avoids casting a huge double to long.
    for (int px : {0, 226, 452, -1000000, 1000000})
        sink = sink + static_cast<long>(p.MapX(px) != 0) + static_cast<long>(p.MapY(px) != 0);
    return 0;
}
