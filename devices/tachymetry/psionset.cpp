/*
 * Reads lines told apart by their first character and writes them as station tasks. A "*" line
 * closes the open task and begins the next; lines starting with ":" or a blank become its rows,
 * the former as references. The station's own record is written last, from values held since its
 * "*" line, so Finish has to be called to complete the final task.
 */
#include "devices/tachymetry/psionset.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// The first four TAB-separated fields and all after the fourth TAB.
std::vector<std::string> psionSetFields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() < 4) {
        const std::size_t tab = text.find('\t', at);
        if (tab == std::string::npos) {
            out.push_back(text.substr(at));
            // When the text ends with the fourth field, this makes the rest below empty instead of
            // a repeat of earlier text.
            at = text.size();
            break;
        }
        out.push_back(text.substr(at, tab - at));
        at = tab + 1;
    }
    out.push_back(out.size() == 4 ? text.substr(at) : std::string());
    out.resize(5);
    return out;
}

// In observations -1 stands for no value; the instrument height does not pass through here.
double psionSetValue(double v) { return v == -1 ? NoValue : v; }

}  // namespace

PsionSetReader::PsionSetReader(TaskWriter& writer)
    : writer_(writer), lines_([this](const std::string& l) { line(l); }), numbers_(problems_) {}

void PsionSetReader::line(const std::string& l) {
    if (l.empty() || (l[0] != '*' && l[0] != ':' && l[0] != ' ')) return;
    const std::vector<std::string> f = psionSetFields(l.substr(1));
    const int n = lines_.LineNumber();
    if (l[0] == '*') {
        // Comes before number_, the height and modes_ are replaced, as the old station's record is
        // made from them.
        closeStation();
        number_ = f[0].substr(0, 10);
        instrumentHeight_ = numbers_.Read(TrimTabs(f[4]), n, "wysokość instrumentu");
        modes_ = TaskModes{};
        // The task's name takes eight characters of the number, the station's record ten.
        open_ = writer_.Begin(f[0].substr(0, 8));
        return;
    }
    if (!open_) return;
    // A TAB after the target height ends it.
    const std::string th = f[4].substr(0, f[4].find('\t'));
    const double direction = psionSetValue(numbers_.Read(f[1], n, "kierunek"));
    const double distance = psionSetValue(numbers_.Read(f[2], n, "odległość"));
    const double vertical = psionSetValue(numbers_.Read(f[3], n, "kąt pionowy"));
    const double targetHeight = psionSetValue(numbers_.Read(th, n, "wysokość celu"));
    writer_.Write(SlopeRow(f[0], {}, direction, vertical, distance, targetHeight, l[0] == ':', modes_));
}

void PsionSetReader::closeStation() {
    if (!open_) return;
    writer_.Close(StationRecord(number_, instrumentHeight_, modes_));
    open_ = false;
    ++stations_;
}

std::string PsionSetReader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
