// Any bytes as Sokkia SDL records.
#include <memory>

#include "devices/levelling/fuzz/levelfuzz.h"
#include "devices/levelling/sdl.h"

using namespace kavro::levtransfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Run(data, size, [] {
        static LevelOptions options;
        // The assignment is repeated for each reader; without it the count of name questions would
        // run on from one compared run into the next.
        options = fuzz::Options();
        return std::make_unique<SdlReader>(options);
    });
    return 0;
}
