// The copy of a user's line-type file into a drawing: any bytes give whole
// group pairs (an even number of lines, each ended by CR LF).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "exchange/dxf/dxfexport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ostringstream out;
    kavro::dxf::DxfFile f(out, 3, 2);
    kavro::dxf::DxfCopyLineTypePairs(f, std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string s = out.str();
    std::size_t lines = 0;
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t end = s.find("\r\n", at);
        if (end == std::string::npos) std::abort();  // a line without its end
        ++lines;
        at = end + 2;
    }
    if (lines % 2 != 0) std::abort();
    return 0;
}
