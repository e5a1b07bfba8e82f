// Any bytes as Elta 15 (Polish and German), RecElta and Elta 50R records:
// nothing may crash, no value is NaN, and the bytes fed in 7-byte pieces and
// byte by byte give the rows and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/tachymetry/elta15.h"
#include "devices/tachymetry/elta50r.h"
#include "devices/tachymetry/fuzz/readerfuzz.h"

using namespace kavro::transfer;

namespace {

std::unique_ptr<TachyReader> make(int form, TaskWriter& writer, int& asked) {
    switch (form) {
        case 0: return std::make_unique<Elta15Reader>(writer);
        case 1: return std::make_unique<Elta15GermanReader>(writer);
        case 2: return std::make_unique<RecEltaReader>(writer);
        default: {
            Elta50ROptions o;
            o.codeInNumber = form == 3;
            // Every other question answered, so that both ways are taken.
            o.askStation = [&asked]() -> std::optional<std::string> {
                return ++asked % 2 ? std::optional<std::string>("S") : std::nullopt;
            };
            return std::make_unique<Elta50RReader>(writer, o);
        }
    }
}

std::vector<std::string> run(const std::string& bytes, int form, std::size_t piece) {
    fuzz::MemoryWriter writer;
    int asked = 0;
    const std::unique_ptr<TachyReader> reader = make(form, writer, asked);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader->Feed(std::string_view(bytes).substr(at, step));
    reader->Finish();
    std::vector<std::string> out = writer.tasks;
    for (const PointRecord& p : reader->Points()) {
        if (p.number.empty() || p.number.size() > PointRecord::NumberLength || p.code.size() > PointRecord::CodeLength ||
            std::isnan(p.X) || std::isnan(p.Y) || std::isnan(p.H))
            std::abort();
        out.push_back("pt " + p.number);
    }
    out.push_back(std::to_string(reader->Stations()) + " " + std::to_string(reader->Problems().size()) + " " +
                  std::to_string(asked));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int form = 0; form < 5; ++form) {
        const std::vector<std::string> whole = run(bytes, form, 0);
        if (whole != run(bytes, form, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, form, 1)) std::abort();
    }
    return 0;
}
