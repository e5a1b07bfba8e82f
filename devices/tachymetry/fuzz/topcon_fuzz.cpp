// Any bytes as a Topcon capture: cleaned of its frames and read as words,
// and as an ACK/NAK reception; also the Topcon SSS lines. Nothing may crash,
// no value is NaN, and pieces read as the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/serial/receivers.h"
#include "devices/serial/topconblocks.h"
#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/sss.h"
#include "devices/tachymetry/topcon.h"

using namespace kavro::transfer;

namespace {

template <class Reader, class... Args>
std::vector<std::string> run(const std::string& bytes, std::size_t piece, Args&&... args) {
    fuzz::MemoryWriter writer;
    Reader reader(writer, std::forward<Args>(args)...);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader.Feed(std::string_view(bytes).substr(at, step));
    reader.Finish();
    return writer.tasks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const kavro::devices::CleanedTopconStream cleaned = kavro::devices::CleanTopconStream(bytes);
    if (cleaned.data.size() > bytes.size()) std::abort();
    TopconOptions o;
    o.askStation = [] { return std::optional<std::string>("S"); };
    if (run<TopconReader>(cleaned.data, 0, o) != run<TopconReader>(cleaned.data, 7, o)) std::abort();
    if (run<TopconReader>(bytes, 0, o) != run<TopconReader>(bytes, 7, o)) std::abort();
    if (run<SssReader>(bytes, 0, AngleUnit{}) != run<SssReader>(bytes, 7, AngleUnit{})) std::abort();

    // The reception: what it takes never exceeds what came, and it answers
    // only with protocol lines.
    kavro::devices::TopconAckNakReception r;
    std::string sent = r.Start(0);
    double now = 0;
    for (std::size_t at = 0; at < bytes.size() && !r.Done(); at += 7) {
        now += 0.5;
        sent += r.Feed(std::string_view(bytes).substr(at, 7), now);
        sent += r.Tick(now);
    }
    if (r.Data().size() > bytes.size()) std::abort();
    for (std::size_t i = 0; i < sent.size(); i += 3)
        if (sent[i] != 5 && sent[i] != 6 && sent[i] != 21) std::abort();
    return 0;
}
