// Any bytes as SET 4C II records, angles in grads and in degrees: nothing may crash, no value is NaN, and the bytes
// fed in 7-byte pieces and byte by byte give the rows and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/set4c.h"

using namespace kavro::transfer;

namespace {

std::vector<std::string> run(const std::string& bytes, bool option, std::size_t piece) {
    fuzz::MemoryWriter writer;
    AngleUnit angles;
    angles.options.AnglesInGrads = !option;
    Set4cReader reader(writer, angles);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    const std::string result = reader.Finish();
    std::vector<std::string> out = writer.tasks;
    for (const PointRecord& p : reader.Points()) {
        if (p.number.empty() || p.number.size() > PointRecord::NumberLength || p.code.size() > PointRecord::CodeLength)
            std::abort();
        if (std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.H)) std::abort();
        char buf[96];
        std::snprintf(buf, sizeof buf, "|%.9g|%.9g|%.9g", p.X, p.Y, p.H);
        out.push_back("point " + p.number + "|" + p.code + buf);
    }
    out.push_back(result + " " + std::to_string(reader.Problems().size()));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const bool option : {false, true}) {
        const std::vector<std::string> whole = run(bytes, option, 0);
        if (whole != run(bytes, option, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, option, 1)) std::abort();
    }
    return 0;
}
