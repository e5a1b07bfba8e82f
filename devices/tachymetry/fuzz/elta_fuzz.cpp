// Any bytes as an Elta R, an ACU and an Elta C file: nothing may crash, no value
// is NaN, and the bytes fed in 7-byte pieces and byte by byte give the rows
// and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devices/tachymetry/elta.h"
#include "devices/tachymetry/fuzz/readerfuzz.h"

using namespace kavro::transfer;

namespace {

std::vector<std::string> run(const std::string& bytes, RecEForm form, std::size_t piece) {
    fuzz::MemoryWriter writer;
    RecEOptions o;
    o.form = form;
    int asked = 0;
    // Every other question answered, so that both ways are taken.
    o.askStation = [&asked]() -> std::optional<std::string> {
        return ++asked % 2 ? std::optional<std::string>("S") : std::nullopt;
    };
    RecEReader reader(writer, o);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    std::vector<std::string> out = writer.tasks;
    for (const PointRecord& p : reader.Points()) {
        if (p.number.empty() || p.number.size() > PointRecord::NumberLength || p.code.size() > PointRecord::CodeLength ||
            std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.H))
            std::abort();
        out.push_back("pt " + p.number);
    }
    out.push_back(std::to_string(reader.Stations()) + " " + std::to_string(reader.Problems().size()) + " " +
                  std::to_string(asked));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const RecEForm form : {RecEForm::EltaR, RecEForm::Acu, RecEForm::EltaC}) {
        const std::vector<std::string> whole = run(bytes, form, 0);
        if (whole != run(bytes, form, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, form, 1)) std::abort();
    }
    return 0;
}
