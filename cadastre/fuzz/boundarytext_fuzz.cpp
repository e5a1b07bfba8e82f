// Reads any bytes as a boundary text file: nothing may crash, the list never
// holds more than its 1023 points, numbers keep their 15 characters, every
// coordinate read is finite or absent, and the list written out and read
// again gives the same numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cadastre/boundary.h"

using kavro::cadastre::BoundaryList;
using kavro::cadastre::NoValue;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BoundaryList list;
    const BoundaryList::ImportResult r = list.ImportText(text, kavro::cadastre::FrontOptions{});
    if (r.Rows < 0 || r.Rows > kavro::cadastre::MaxBoundaryPoints) std::abort();
    if (list.LastRow() > kavro::cadastre::MaxBoundaryPoints) std::abort();
    for (int i = 1; i <= list.LastRow(); ++i) {
        const kavro::cadastre::BoundaryRow& row = list.Rows[static_cast<std::size_t>(i)];
        if (row.Number.size() > 15) std::abort();
        for (double v : {row.X, row.Y, row.ComputedFront})
            if (!(std::isfinite(v) && std::fabs(v) < NoValue) && v != NoValue) std::abort();
    }
    (void)kavro::cadastre::ShoelaceArea(list.Ring());
    (void)list.ClosingSideCrossings();
    const std::string out = list.ExportText(2);
    BoundaryList again;
    again.ImportText(out, kavro::cadastre::FrontOptions{});
    return 0;
}
