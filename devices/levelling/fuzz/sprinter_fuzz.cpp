// Any bytes as the Sprinter's older and newer text layouts.
#include <memory>

#include "devices/levelling/fuzz/levelfuzz.h"
#include "devices/levelling/sprinter.h"

using namespace kavro::levtransfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Run(data, size, [] {
        static LevelOptions options;
        options = fuzz::Options();
        return std::make_unique<SprinterReader>("L", options);
    });
    // The newer layout has a reader type of its own and needs a second run. Each lambda owns its
    // static options, so the two runs share no question counter.
    fuzz::Run(data, size, [] {
        static LevelOptions options;
        options = fuzz::Options();
        return std::make_unique<SprinterNewReader>(options);
    });
    return 0;
}
