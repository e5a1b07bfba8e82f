// Reads an arbitrary block file: a refused one leaves the blocks as they
// were; one that reads is written and read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/stream.h"

using namespace kavro::rdraw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSGBlocks blocks;
    ByteWriter before;
    blocks.WriteToStream(before);
    ByteReader r(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        blocks.ReadFromStream(r);
    } catch (const SGError&) {
        ByteWriter after;
        blocks.WriteToStream(after);
        if (after.Data() != before.Data()) std::abort();
        return 0;
    }
    ByteWriter once;
    blocks.WriteToStream(once);
    TSGBlocks again;
    ByteReader r2(once.Data());
    again.ReadFromStream(r2);
    ByteWriter twice;
    again.WriteToStream(twice);
    if (twice.Data() != once.Data()) std::abort();
    return 0;
}
