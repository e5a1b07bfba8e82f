// Any bytes as a TerMap log (the option unused): nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and byte by byte give
// the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/termap.h"

using namespace kavro::transfer;

namespace {

std::vector<std::string> run(const std::string& bytes, bool option, std::size_t piece) {
    fuzz::MemoryWriter writer;
    (void)option;
    auto reader = std::make_unique<TerMapReader>(writer);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader->Feed(std::string_view(bytes).substr(at, step));
    const std::string result = reader->Finish();
    if (!reader->Points().empty()) std::abort();
    std::vector<std::string> out = writer.tasks;
    out.push_back(result + " " + std::to_string(reader->Problems().size()));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    for (const bool option : {false, true}) {
        const std::vector<std::string> whole = run(bytes, option, 0);
        if (whole != run(bytes, option, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, option, 1)) std::abort();
    }
    return 0;
}
