// Any bytes as a Pentax R-300 log and a PCS 300 log, the station asked for answered: nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and byte by byte give
// the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/pentax.h"

using namespace kavro::transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const PentaxForm form : {PentaxForm::R300, PentaxForm::Pcs300})
        fuzz::CheckPiecesOf(bytes, [form](fuzz::MemoryWriter& w) {
            return std::make_unique<PentaxReader>(w, form, [] { return std::optional<std::string>("ASKED"); });
        });
    return 0;
}
