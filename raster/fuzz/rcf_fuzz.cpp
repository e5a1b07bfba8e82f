// Reads every row of an arbitrary RCF file.
#include <cstdint>
#include <string>
#include <vector>

#include "raster/rcf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RcfReader r(RcfReader::FromBytes{}, std::string(reinterpret_cast<const char*>(data), size));
    if (!r.valid()) return 0;
    // One buffer of rowBytes() bytes serves each row in turn.
    std::vector<std::uint8_t> row(std::size_t(r.rowBytes()));
    for (int i = 0; i < r.rows(); ++i) {
        // A damaged row may throw RasterError without ending the loop, so the rows after it are
        // read as well.
        try {
            r.readRow(i, row.data());
        } catch (const kavro::RasterError&) {
        }
    }
    return 0;
}
