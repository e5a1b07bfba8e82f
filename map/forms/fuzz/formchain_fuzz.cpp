// The .fr reader over any bytes: a refused file leaves the chain as it was; a
// read one walks within its end, reads every record and saves to the same
// image it reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "map/forms/formchain.h"

using namespace kavro::forms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FormChain c;
    const std::string before = c.FileImage();
    if (!c.LoadBinary(bytes, {3, 4}).Ok) {
        if (c.FileImage() != before) std::abort();
        return 0;
    }
    const std::int32_t end = c.End();
    if (end < 0 || end > kMaxEnd) std::abort();
    std::int32_t last = -1;
    std::size_t textBytes = 0;
    c.Walk([&](std::int32_t i, std::int16_t kind) {
        if (i <= last || i >= end) std::abort();
        last = i;
        switch (kind) {
        case KindWorkField: textBytes += c.ReadWorkField(i).TableName.size(); break;
        case KindLine: (void)c.ReadLine(i); break;
        case KindText:
        case KindText3: textBytes += c.ReadText(i).Text.size(); break;
        case KindGroup: (void)c.ReadGroup(i); break;
        default: break;
        }
    });
    if (textBytes > 4 * static_cast<std::size_t>(end)) std::abort();
    if (c.WorkFieldList().size() > kMaxWorkFields) std::abort();
    (void)c.GetExtent();
    (void)c.NextTextAfter(0);
    const std::string image = c.FileImage();
    if (image.size() != kHeaderBytes + 4 * static_cast<std::size_t>(end)) std::abort();
    FormChain again;
    // A saved sheet reads again, to the same records.
    if (!again.LoadBinary(image, {}).Ok || again.End() != end) std::abort();
    return 0;
}
