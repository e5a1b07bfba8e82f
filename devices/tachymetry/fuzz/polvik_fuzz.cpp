// Any bytes as an organiser transfer, a WorkAbout stream and a Polvik Leica
// text: nothing may crash, no value is NaN, no station file's task is named
// with a folder in it, and the bytes fed in 7-byte pieces and byte by byte
// give the rows and points they give whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/tachymetry/fuzz/readerfuzz.h"
#include "devices/tachymetry/polvik.h"
#include "devices/tachymetry/workabout.h"

using namespace kavro::transfer;

namespace {

enum class Form { Organiser, WorkAbout, Text, TextReduced };

// A station file's name reaches the writer as a plain name.
class PlainNameWriter : public fuzz::MemoryWriter {
public:
    explicit PlainNameWriter(bool plain) : plain_(plain) {}
    bool Begin(const std::string& name) override {
        if (plain_ && name.find_first_of("/\\:") != std::string::npos) std::abort();
        return MemoryWriter::Begin(name);
    }

private:
    bool plain_;
};

std::vector<std::string> run(const std::string& bytes, Form form, std::size_t piece) {
    PlainNameWriter writer(form == Form::Organiser || form == Form::WorkAbout);
    std::unique_ptr<TachyReader> reader;
    switch (form) {
        case Form::Organiser: reader = std::make_unique<PsionXpReader>(writer); break;
        case Form::WorkAbout: reader = std::make_unique<WorkAboutReader>(writer); break;
        case Form::Text: reader = std::make_unique<PolvikTextReader>(writer, false); break;
        case Form::TextReduced: reader = std::make_unique<PolvikTextReader>(writer, true); break;
    }
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) reader->Feed(std::string_view(bytes).substr(at, step));
    reader->Finish();
    std::vector<std::string> out = writer.tasks;
    for (const PointRecord& p : reader->Points()) {
        if (p.number.empty() || p.number.size() > PointRecord::NumberLength || std::isnan(p.X) || std::isnan(p.Y) ||
            std::isnan(p.H))
            std::abort();
        out.push_back("pt " + p.number);
    }
    out.push_back(std::to_string(reader->Stations()) + " " + std::to_string(reader->Problems().size()));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const Form form : {Form::Organiser, Form::WorkAbout, Form::Text, Form::TextReduced}) {
        const std::vector<std::string> whole = run(bytes, form, 0);
        if (whole != run(bytes, form, 7)) std::abort();
        if (size < 4096 && whole != run(bytes, form, 1)) std::abort();
    }
    return 0;
}
