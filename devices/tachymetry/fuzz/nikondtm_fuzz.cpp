// Any bytes as Nikon DTM 310/400 records, as DTM 300 records received and as a DTM 300 file: nothing may crash, no value is
// NaN, and the bytes fed in 7-byte pieces and byte by byte give the rows
// and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/nikondtm.h"

using namespace kavro::transfer;

namespace {

template <class Reader>
std::vector<std::string> collect(Reader& reader, fuzz::MemoryWriter& writer, const std::string& bytes,
                                 std::size_t piece) {
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    const std::string result = reader.Finish();
    std::vector<std::string> out = writer.tasks;
    for (const PointRecord& p : reader.Points()) {
        if (p.number.empty() || p.number.size() > PointRecord::NumberLength || p.code.size() > PointRecord::CodeLength ||
            std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.H))
            std::abort();
        out.push_back("pt " + p.number + " " + p.code);
    }
    out.push_back(result + " " + std::to_string(reader.Stations()) + " " + std::to_string(reader.Problems().size()));
    return out;
}

// 0: DTM 310/400, 1: DTM 300 received, 2: DTM 300 file.
std::vector<std::string> run(const std::string& bytes, int kind, std::size_t piece) {
    fuzz::MemoryWriter writer;
    if (kind > 0) {
        Nikon300Reader reader(writer, kind == 1 ? Nikon300Form::Received : Nikon300Form::File);
        return collect(reader, writer, bytes, piece);
    }
    Nikon400Reader reader(writer);
    return collect(reader, writer, bytes, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const int kind : {0, 1, 2}) {
        const std::vector<std::string> whole = run(bytes, kind, 0);
        if (whole != run(bytes, kind, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, kind, 1)) std::abort();
    }
    return 0;
}
