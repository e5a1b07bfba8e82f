// Any bytes as a WorkAbout stream of offset surveys: nothing may crash, no
// value is NaN, and the tasks are the same fed whole or in 7-byte pieces.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/levelling/psion.h"
#include "devices/levelling/psiontasks.h"

using namespace kavro::transfer;

namespace {

std::string run(const std::string& bytes, std::size_t piece) {
    PsionOrthoReader reader;
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    const kavro::ortho::OrthoTask& t = reader.Task();
    if (t.rows.size() != static_cast<std::size_t>(kavro::ortho::kRows)) std::abort();
    std::string out = t.start.number + '|' + t.end.number + '\n';
    for (int i = 0; i < reader.RowCount(); ++i) {
        const kavro::ortho::OrthoRow& r = t.rows[static_cast<std::size_t>(i)];
        for (const double v : {r.c3, r.c4, r.H, r.dh, r.hTarget})
            if (std::isnan(v)) std::abort();
        if (!kavro::ortho::present(r.c3)) std::abort();  // the window would stop there
        out += r.number + '|' + std::to_string(r.c3) + '|' + std::to_string(r.c4) + '\n';
    }
    for (const std::string& p : reader.Problems()) out += p + '\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (run(bytes, 0) != run(bytes, 7)) std::abort();
    // The stream's files: every name a task could get is plain.
    for (const ReceivedFile& f : SplitWorkAboutStream(bytes)) {
        const std::string name = ReceivedTaskName(f.name);
        if (name.find_first_of("/\\:") != std::string::npos) std::abort();
    }
    return 0;
}
