// Any bytes as Topcon DL 100 records.
#include <memory>

#include "devices/levelling/fuzz/levelfuzz.h"
#include "devices/levelling/dl100.h"

using namespace kavro::levtransfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Run(data, size, [] {
        // Static because the reader keeps a reference to its options, which must still exist after
        // this lambda has returned.
        static LevelOptions options;
        options = fuzz::Options();
        return std::make_unique<Dl100Reader>(options);
    });
    return 0;
}
