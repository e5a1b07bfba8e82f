// Any bytes as an SDR33 and an SDR5 file: nothing may crash, no value is
// NaN, and the bytes fed in 7-byte pieces give the rows they give whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/sdr.h"

using namespace kavro::transfer;

namespace {

std::vector<std::string> run(const std::string& bytes, SdrForm form, std::size_t piece) {
    fuzz::MemoryWriter writer;
    SdrReader reader(writer, form);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    for (const PointRecord& p : reader.Points())
        if (p.number.empty() || std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.H)) std::abort();
    return writer.tasks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const SdrForm form : {SdrForm::Sdr33, SdrForm::Sdr5})
        if (run(bytes, form, 0) != run(bytes, form, 7)) std::abort();
    return 0;
}
