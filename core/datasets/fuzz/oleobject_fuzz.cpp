// Any bytes as a stored object: what unpacks packs back to the same bytes,
// under a safe name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/datasets/oleobject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view blob(reinterpret_cast<const char*>(data), size);
    if (const auto o = kavro::datasets::UnpackOleObject(blob)) {
        if (kavro::datasets::SafeOleFileName(o->Name) != o->Name) std::abort();
        if (kavro::datasets::PackOleObject(*o) != blob) std::abort();
    }
    return 0;
}
