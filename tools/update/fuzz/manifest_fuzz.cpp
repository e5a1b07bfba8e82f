// Reads any bytes as a manifest and as a program file's version record:
// nothing may crash, and what is accepted is within the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/update/updater.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto m = kavro::update::ParseManifest(text)) {
        if (m->Size == 0 || m->Size > kavro::update::MaxProgramBytes || m->File != "kavro7") std::abort();
        if (size > kavro::update::MaxManifestBytes) std::abort();
        if (kavro::update::ParseVersion(kavro::update::VersionText(m->ProgramVersion)) != m->ProgramVersion) std::abort();
    }
    if (const auto v = kavro::update::FindVersionRecord(text))
        for (std::uint32_t w : *v)
            if (w > 65535) std::abort();
    return 0;
}
