// Any bytes as Zeiss DiNi levelling records.
#include <memory>

#include "devices/levelling/fuzz/levelfuzz.h"
#include "devices/levelling/dinilevel.h"

using namespace kavro::levtransfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Run(data, size, [] {
        static LevelOptions options;
        // Fresh options restart the counter in askName, so each of the compared runs is refused a
        // name at the same questions.
        options = fuzz::Options();
        return std::make_unique<DiniLevelReader>(options);
    });
    return 0;
}
