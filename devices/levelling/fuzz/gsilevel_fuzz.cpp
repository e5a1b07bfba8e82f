// Any bytes as NA 3000 and NA 2000 GSI levelling data.
#include <memory>

#include "devices/levelling/fuzz/levelfuzz.h"
#include "devices/levelling/gsilevel.h"

using namespace kavro::levtransfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The kind is fixed when a reader is built, so the same bytes go through both layouts
    // separately, each compared only with its own pieced runs.
    for (const GsiLevel kind : {GsiLevel::Na3000, GsiLevel::Na2000}) {
        fuzz::Run(data, size, [&] {
            static LevelOptions options;
            options = fuzz::Options();
            return std::make_unique<GsiLevelReader>(kind, options);
        });
    }
    return 0;
}
