/*
 * Decodes letter-led records into levelling rows and runs the acknowledged reception that delivers
 * such data. The reader collects a station in back_, fore_ and held_ and writes it late, at the
 * next backsight or at the end of the line, because second and intermediate readings follow the
 * first ones. The reception works byte by byte on the tail of everything received, so a marker
 * split between two calls is still found.
 */
#include "devices/levelling/dl100.h"

namespace kavro::levtransfer {

namespace {

bool dl100EndsWith(const std::string& s, std::string_view tail) {
    // The length is tested first because the unsigned subtraction would wrap around for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Dl100Reader::Dl100Reader(const LevelOptions& options)
    : options_(options), tasks_(options), lines_([this](const std::string& l) { line(l); }) {}

// A field counts only when a comma closes it: a record cut short gives no
// value rather than 0.
double Dl100Reader::value(const std::vector<std::string>& f, std::size_t n, double divisor) const {
    // Fields are numbered from 1. With a divisor of 10000 the field "12345" gives 1.2345; a zero
    // divisor gives no value.
    if (n > f.size() || divisor == 0) return NoValue;
    const double v = transfer::ParseNumber(Trim(f[n - 1]));
    return Present(v) ? v / divisor : NoValue;
}

void Dl100Reader::writeStation() {
    auto put = [&](const Side& s) {
        // A side with neither number nor readings makes no row, so a station lacking one sight
        // leaves no blank line in the task.
        if (s.number.empty() && !Present(s.readingI) && !Present(s.readingII)) return;
        LevellingRow* r = tasks_.Add();
        r->Number = s.number;
        r->Distance = s.distance;
        r->ReadingI = TenthMm(s.readingI);
        r->ReadingII = TenthMm(s.readingII);
    };
    if (!tasks_.IsOpen()) {
        // Outside a task the readings are only counted for the message: two intermediate readings
        // and a backsight make 3. The station is cleared in either case.
        const std::size_t lost = held_.size() + (Present(back_.readingI) ? 1 : 0) + (Present(fore_.readingI) ? 1 : 0);
        if (lost) tasks_.Note(std::to_string(lost) + " odczytów poza ciągiem");
    } else {
        put(back_);
        put(fore_);
        for (const Side& h : held_) {
            LevellingRow* r = tasks_.Add();
            r->Number = h.number;
            r->Distance = h.distance;
            r->IntermediateI = TenthMm(h.readingI);
        }
    }
    back_ = fore_ = Side{};
    held_.clear();
}

void Dl100Reader::endLine() {
    // The station has to be written before Close(), since writeStation() adds rows only to an open
    // task.
    if (Present(fore_.readingI) || Present(back_.readingI) || !held_.empty()) writeStation();
    tasks_.Close();
}

void Dl100Reader::line(const std::string& raw) {
    const std::string l = Trim(raw);
    if (l.empty()) return;
    const std::vector<std::string> f = SplitFields(l, ',', true);
    auto text = [&](std::size_t n, std::size_t len) { return n <= f.size() ? Cut(Trim(f[n - 1]), len) : std::string(); };
    const double reading = value(f, 3, options_.readingDivisor);
    switch (l.front()) {
        case 'a':
        case 'b':
        case 'c': {
            endLine();
            // endLine() skips writeStation() when no first reading is present, so a leftover
            // number or second reading has to be cleared here.
            back_ = fore_ = Side{};
            held_.clear();
            const std::string name = text(3, 64);
            if (!name.empty()) tasks_.Open(name);
            break;
        }
        case 'g':
            // Only a station that already has its foresight is written here; a repeated backsight
            // without one overwrites the earlier number, reading and distance.
            if (tasks_.IsOpen() && Present(fore_.readingI)) writeStation();
            back_.number = text(8, 12);
            back_.readingI = reading;
            back_.distance = value(f, 4, options_.distanceDivisor);
            break;
        case 'h': back_.readingII = reading; break;
        case 'i':
            fore_.number = text(8, 12);
            fore_.readingI = reading;
            fore_.distance = value(f, 4, options_.distanceDivisor);
            break;
        case 'j': fore_.readingII = reading; break;
        case 'k': held_.push_back({text(8, 10), value(f, 4, options_.distanceDivisor), reading, NoValue}); break;
        case 'v': endLine(); break;
        default: break;
    }
}

LevelResult Dl100Reader::Finish() {
    lines_.Finish();
    endLine();
    return tasks_.Take();
}

devices::PortSettings Dl100PortSettings(const std::string& device) {
    devices::PortSettings s;
    s.device = device;
    s.baud = 9600;
    s.dataBits = 7;
    s.parity = devices::PortParity::Even;
    s.stopBits = 1;
    return s;
}

std::string Dl100Reception::Feed(std::string_view bytes, double) {
    std::string out;
    for (const char c : bytes) {
        // Bytes after the end marker are neither stored nor answered.
        if (done_) break;
        raw_.push_back(c);
        if (!started_) {
            if (dl100EndsWith(raw_, "A,01,Z,\r\n")) {
                started_ = true;
                out += kAnswer;
            }
            continue;
        }
        if (c != '\n') continue;
        out += kAnswer;
        // The closing line is answered twice: once as an ordinary line and once more for the end.
        if (dl100EndsWith(raw_, "Z,&,\r\n")) {
            out += kAnswer;
            done_ = true;
        }
    }
    return out;
}

}  // namespace kavro::levtransfer
