// Reads arbitrary bytes as a typed number and as the settings file holding
// the last print scale: a number read is finite, the kept scale always one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/testsupport/fuzz_scratch.h"
#include "rastereditor/preview/TfrmPrintPreview.h"
#include "rastereditor/preview/previewbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    double v = 0;
    if (kavro::rpreview::ParseNumber(text, v) && !std::isfinite(v)) std::abort();
    static const std::string cfg = kavro::testing::FuzzScratchFile("printscale", ".cfg");
    {
        std::ofstream out(cfg, std::ios::binary | std::ios::trunc);
        out << text;
    }
    if (!std::isfinite(kavro::rpreview::ReadPrintScale(cfg))) std::abort();
    return 0;
}
