// Reads any bytes as a station file the way the task browser does: its list
// row (station, date, picket range), its notes and its export lines. Nothing
// may crash; a '~' in the notes comes only from a "~^" of the file, the
// export has a header line and at most one line per row, and no line breaks
// inside a line.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>

#include "compute/tachymetry/station.h"
#include "compute/tachymetry/window/tachbrowser.h"

using namespace kavro::tachy;

namespace {

const std::string& folder() {
    static const std::string f = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/tachbrowser-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder() + "/S.tch";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<StationFileInfo> files = ListStationFiles(folder(), "*.tch");
    if (files.size() != 1 || files[0].Name != "S.tch" || files[0].Size != size) std::abort();
    if (!files[0].Range.empty() && files[0].Range.find(" do ") == std::string::npos) std::abort();
    const std::string notes = StationFileNotes(path);
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    std::size_t escapes = 0;
    for (std::size_t at = raw.find("~^"); at != std::string_view::npos; at = raw.find("~^", at + 2)) ++escapes;
    if (static_cast<std::size_t>(std::count(notes.begin(), notes.end(), '~')) > escapes) std::abort();
    try {
        const std::vector<std::string> lines = GeonetLines(path);
        if (lines.empty() || lines.size() > static_cast<std::size_t>(kMaxRows) + 1) std::abort();
        for (const std::string& l : lines)
            if (l.find('\n') != std::string::npos) std::abort();
    } catch (const std::exception&) {
        // A file the INI reader refuses: the export ends with its message.
    }
    return 0;
}
