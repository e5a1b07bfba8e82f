// Reads any bytes as bin/exp_ms.ini. The settings read are in range, and
// written back and read again they are the same values.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/dgn/dgnsettings.h"
#include "platform/ini/bigini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::dgn;
    // The process id keeps parallel fuzzing processes off each other's file.
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("fuzz_dgnsettings_" + std::to_string(getpid()) + ".ini")).string();
    // The stream is a temporary, closed at the end of the statement, so the read below sees all
    // the bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    DgnExportSettings s;
    try {
        s = ReadDgnExportSettings(file, "new.dgn");
    } catch (const kavro::IniError&) {
        return 0;
    }
    if (s.uorPerSubUnit < 1 || s.uorPerSubUnit > 9999) std::abort();
    // Tested before the comparisons below, where a NaN would differ from itself.
    if (!std::isfinite(s.offsetX) || !std::isfinite(s.offsetY)) std::abort();
    double v = 0;
    if (!DgnParseNumber(DgnFormatNumber(s.offsetX, -1), v) || v != s.offsetX) std::abort();
    try {
        // The settings are written to a fresh file, so nothing of the fuzzed bytes can supply the
        // values read back.
        std::filesystem::remove(file);
        WriteDgnExportSettings(file, s, true, {{"Arialn", 16767}});
    } catch (const kavro::IniError&) {
        return 0;
    }
    // The different default name shows up if the file name was not saved. This read is outside the
    // try blocks: an IniError on a file just written is a failure.
    const DgnExportSettings r = ReadDgnExportSettings(file, "other");
    if (r.uorPerSubUnit != s.uorPerSubUnit || r.centre != s.centre || r.offsetX != s.offsetX ||
        r.offsetY != s.offsetY)
        std::abort();
    // A name that survives the file keeps its characters.
    if (s.fileName.find_first_of("\r\n") == std::string::npos && !s.fileName.empty() &&
        s.fileName.front() != ' ' && s.fileName.back() != ' ' && r.fileName != s.fileName)
        std::abort();
    return 0;
}
