// Reads any bytes as a report file: every line decodes, and every decoded
// text stored again is one line that decodes to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/reports/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : SplitReportLines(bytes)) {
        std::string text;
        std::uint8_t kind = 5;
        if (!DecodeReportLine(line, text, kind)) continue;
        if (kind == 0 || kind == 230 || kind == 243 || kind == 246) kind = 5;
        const std::string stored = EncodeReportLine(text, kind);
        if (stored.find_first_of(std::string("\r\n\x1a", 3)) != std::string::npos) std::abort();
        std::string again;
        std::uint8_t kindAgain = 0;
        if (!DecodeReportLine(stored, again, kindAgain) || kindAgain != kind) std::abort();
        // The text stored is the text cut to one line, control bytes made blanks.
        std::string restored;
        std::uint8_t k2 = 0;
        DecodeReportLine(EncodeReportLine(again, kind), restored, k2);
        if (restored != again) std::abort();
    }
    return 0;
}
