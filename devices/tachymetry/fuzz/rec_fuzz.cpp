// Any bytes as a REC 500 listing (received and from a file) and as REC 200
// records: nothing may crash, no value is NaN, and the bytes fed in 7-byte
// pieces and byte by byte give the rows and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/rec200.h"
#include "devices/tachymetry/rec500.h"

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

std::vector<std::string> run(const std::string& bytes, int form, std::size_t piece) {
    fuzz::MemoryWriter writer;
    if (form == 2) {
        Rec200Reader reader(writer);
        return collect(reader, writer, bytes, piece);
    }
    Rec500Reader reader(writer, form == 0 ? Rec500Form::Received : Rec500Form::File);
    return collect(reader, writer, bytes, piece);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int form = 0; form < 3; ++form) {
        const std::vector<std::string> whole = run(bytes, form, 0);
        if (whole != run(bytes, form, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, form, 1)) std::abort();
    }
    return 0;
}
