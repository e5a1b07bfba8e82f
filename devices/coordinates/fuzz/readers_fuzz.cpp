// Any bytes, the first choosing the device, through its reception (fed in
// two pieces) and its reader: every point kept has a number of at most 15
// characters, a code of at most 10, X and Y (the WorkAbout's and the
// organiser's lines excepted, which are stored as they come).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "devices/coordinates/pointreaders.h"
#include "platform/text/codepage.h"

using namespace kavro::coordinates;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto device = static_cast<ReceiveDevice>(data[0] % kReceiveDevices);
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ReceivePlan plan = MakeReceivePlan(device, "9600");
    plan.Engine->Start(0);
    const std::size_t half = bytes.size() / 2;
    plan.Engine->Feed(bytes.substr(0, half), 0);
    if (!plan.Engine->Done()) plan.Engine->Feed(bytes.substr(half), 1);
    plan.Engine->Tick(10);
    plan.Engine->Stop();
    const bool anyPoint = device == ReceiveDevice::WorkAbout || device == ReceiveDevice::Organiser;
    for (const PointRecord& p : ReceivedPoints(device, *plan.Engine)) {
        if (kavro::text::lengthInChars(p.number) > 15 || kavro::text::lengthInChars(p.code) > 10) std::abort();
        if (p.number.empty()) std::abort();
        if (!anyPoint && (p.X >= 1e20 || p.Y >= 1e20)) std::abort();
    }
    // The readers alone, on the whole input.
    for (const PointRecord& p : ReadGeodimeterLabels(bytes))
        if (p.X >= 1e20 || p.Y >= 1e20) std::abort();
    for (const PointRecord& p : ParseTopconGts(bytes))
        if (p.X >= 1e20 || p.Y >= 1e20 || kavro::text::lengthInChars(p.number) > 15) std::abort();
    for (const char sep : {',', ' '})
        for (const PointRecord& p : ReadPointLines(bytes, sep, sep == ','))
            if (p.X >= 1e20 || p.Y >= 1e20) std::abort();
    ReadWorkAboutPoints(bytes);
    ReadOrganiserPoints(bytes);
    return 0;
}
