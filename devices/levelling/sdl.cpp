/*
 * Turns the records of an SDL level into rows of levelling tasks. Fed bytes are cut into lines,
 * and line() either opens a task at a header or adds a sight to the open one. Intermediate sights
 * wait in held_ and are written before the next "1" record, the next header or the end, so records
 * 1, 3, 2 give rows 1, 2, 3.
 */
#include "devices/levelling/sdl.h"

namespace kavro::levtransfer {

namespace {

std::string sdlLeadTrim(const std::string& s) {
    std::size_t at = 0;
    while (at < s.size() && s[at] == ' ') ++at;
    return s.substr(at);
}

double sdlMm(const std::string& text) {
    const double m = transfer::ParseNumber(text);
    return Present(m) ? TenthMm(m * 1000) : NoValue;
}

}  // namespace

SdlReader::SdlReader(const LevelOptions& options)
    : tasks_(options), lines_([this](const std::string& l) { line(l); }) {}

void SdlReader::writeHeld() {
    // With no open task the sights stay in held_, which lets Finish count them.
    if (!tasks_.IsOpen()) return;
    for (const Held& h : held_) {
        LevellingRow* r = tasks_.Add();
        r->Number = h.number;
        r->Distance = h.distance;
        r->IntermediateI = h.reading;
    }
    held_.clear();
}

void SdlReader::line(const std::string& raw) {
    std::string l = raw;
    while (!l.empty() && (l.back() == '\x03' || l.back() == ' ')) l.pop_back();
    if (l.rfind("SDL", 0) == 0) {
        // Held sights belong to the task still open, so they go out before Open changes it.
        writeHeld();
        const std::vector<std::string> f = SplitFields(l, ',', false);
        const std::string name = f.size() >= 4 ? Trim(f[3]) : std::string();
        tasks_.Open(name);
        return;
    }
    std::vector<std::string> f = SplitFields(l, ',', false);
    if (f.size() < 5) return;
    for (std::string& s : f) s = sdlLeadTrim(s);
    // The cut to 15 characters comes before the zeros are stripped, so leading zeros count towards
    // it. Rows of kinds 1 and 2 are cut again to 12.
    const std::string number = transfer::StripLeadingZeros(f[1].substr(0, std::min<std::size_t>(f[1].size(), 15)), true);
    const double distance = f.size() >= 6 ? transfer::ParseNumber(f[5]) : NoValue;
    const double reading = f.size() >= 7 ? sdlMm(f[6]) : NoValue;
    const std::string& kind = f[4];
    if (kind == "3") {
        held_.push_back({number, distance, reading});
        return;
    }
    if (kind != "1" && kind != "2") return;
    if (kind == "1") writeHeld();
    if (!tasks_.IsOpen() || l.size() < 10) return;
    LevellingRow* r = tasks_.Add();
    r->Number = number.substr(0, std::min<std::size_t>(number.size(), 12));
    r->Distance = distance;
    r->ReadingI = reading;
}

LevelResult SdlReader::Finish() {
    // Finishing the feeder can still deliver a last line, so it comes before the held sights are
    // written.
    lines_.Finish();
    writeHeld();
    if (!held_.empty()) tasks_.Note(std::to_string(held_.size()) + " odczytów pośrednich poza zadaniem");
    return tasks_.Take();
}

devices::PortSettings SdlPortSettings(const std::string& device) {
    devices::PortSettings s;
    s.device = device;
    s.baud = 9600;
    s.dataBits = 8;
    s.parity = devices::PortParity::None;
    s.stopBits = 1;
    return s;
}

std::unique_ptr<devices::Reception> MakeSdlReception() {
    return std::make_unique<devices::EndMarkReception>('\x03', devices::EndMarkReception::Where::Anywhere);
}

}  // namespace kavro::levtransfer
