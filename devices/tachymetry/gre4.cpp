/*
 * Reads code blocks of fixed 16-column words and writes one task a station. line() passes "41"
 * lines to codeBlock, which sets block_, and the "11" lines that follow to observation, which
 * reads them by that code. Heights, station number and modes live in the reader between lines; the
 * station record is written on closing, when the next station block or Finish comes. Gsi8Line does
 * the word access and notes unreadable words in the problem list it is given.
 */
#include "devices/tachymetry/gre4.h"

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

// A GSI8 word from `at`: 16 columns are always read as GSI8.
std::optional<GsiWord> wordFrom(std::string_view line, std::size_t at) {
    if (at >= line.size()) return std::nullopt;
    const std::vector<GsiWord> words = GsiWords(line.substr(at, 16));
    if (words.empty()) return std::nullopt;
    return words.front();
}

}  // namespace

std::optional<GsiWord> Gsi8Line::At(int place, std::string_view wi) const {
    // Place 3 begins at index 32. The size test comes first, since substr throws when its start is
    // past the end.
    const std::size_t at = 16 * static_cast<std::size_t>(place - 1);
    if (line_.size() < at + 2 || line_.substr(at, 2) != wi) return std::nullopt;
    std::optional<GsiWord> w = wordFrom(line_, at);
    // Fewer than seven characters remained, so GsiWords gave nothing. An empty word instead of
    // nullopt makes Length and AngleGrads note a problem, while an absent word passes silently.
    if (!w) {
        // The index alone, cut short: a word with no data.
        w = GsiWord{};
        w->wi = std::string(wi);
    }
    return w;
}

std::optional<GsiWord> Gsi8Line::Found(std::string_view key) const {
    const std::size_t at = line_.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::optional<GsiWord> w = wordFrom(line_, at);
    if (!w) {
        w = GsiWord{};
        w->wi = std::string(key.substr(0, 2));
    }
    return w;
}

void Gsi8Line::Problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(number_) + ": " + what);
}

double Gsi8Line::Length(const std::optional<GsiWord>& w) {
    if (!w) return NoValue;
    const double v = GsiLength(*w);
    if (!Has(v)) Problem("słowo " + w->wi);
    return v;
}

double Gsi8Line::AngleGrads(const std::optional<GsiWord>& w) {
    if (!w) return NoValue;
    const double v = GsiAngleGrads(*w);
    if (!Has(v)) Problem("słowo " + w->wi);
    return v;
}

double Gsi8Line::Data(const std::optional<GsiWord>& w, double divisor) {
    if (!w) return NoValue;
    // Digits alone are accepted, and the sign comes from its own column: data "00000152" with "-"
    // over a divisor of 100 gives -1.52.
    bool digits = !w->data.empty();
    for (const char c : w->data)
        if (c < '0' || c > '9') digits = false;
    const double v = digits ? ParseNumber(w->data) : NoValue;
    if (!Has(v)) {
        Problem("słowo " + w->wi);
        return NoValue;
    }
    return (w->sign == '-' ? -v : v) / divisor;
}

std::string Gsi8Line::Number(const std::optional<GsiWord>& w) {
    if (!w) return {};
    return StripLeadingZeros(TrimSpaces(w->data), true);
}

Readings Gsi8Line::Observation(bool horizontalAtThree) {
    Readings r;
    r.direction = AngleGrads(At(2, "21"));
    r.zenith = AngleGrads(At(3, "22"));
    r.slope = Length(At(4, "31"));
    // An index 32 at place 3 wins over one at place 4.
    if (horizontalAtThree && At(3, "32"))
        r.horizontal = Length(At(3, "32"));
    else
        r.horizontal = Length(At(4, "32"));
    r.heightDiff = Length(At(4, "33"));
    return r;
}

ObservationRecord WildRow(const Readings& r, TaskModes& modes, const AngleUnit& angles) {
    // Decide must precede ReduceToModes, which works by the modes. A height difference is a length
    // and so skips the angle conversion.
    modes.Decide(r);
    ObservationRecord rec;
    double vertical = NoValue;
    ReduceToModes(r, modes, rec.distance, vertical);
    rec.vertical = modes.heightDiffs ? vertical : angles.FromGrads(vertical);
    rec.direction = angles.FromGrads(r.direction);
    return rec;
}

Gre4Reader::Gre4Reader(TaskWriter& writer, Gre4Options options)
    : writer_(writer), options_(std::move(options)), lines_([this](const std::string& l) { line(l); }) {}

void Gre4Reader::problem(const std::string& what) {
    problems_.push_back("wiersz " + std::to_string(lines_.LineNumber()) + ": " + what);
}

double Gre4Reader::targetHeight() const {
    // Scaled at each use while the member stays raw, so a height shared by many rows is not
    // divided again and again: 152 gives 1.52, but 99 stays 99.
    if (!options_.hundredths || !Has(targetHeight_) || targetHeight_ == 99) return targetHeight_;
    return targetHeight_ / 100;
}

void Gre4Reader::line(const std::string& raw) {
    // The collector's lines hold at most 100 characters; flow control bytes
    // may stand before a line.
    std::string l = raw.substr(0, 100);
    std::size_t first = 0;
    while (first < l.size() && (static_cast<unsigned char>(l[first]) < 0x20 || l[first] == 0x7f)) ++first;
    l.erase(0, first);
    if (l.rfind("41", 0) == 0) {
        codeBlock(l);
        return;
    }
    // An empty or short line (the end mark "!" too) ends the block.
    if (l.size() < 4) {
        // An "11" line after this is noted as outside a block until a "41" line opens a block of
        // observations.
        block_ = 0;
        return;
    }
    if (l.rfind("11", 0) != 0) return;
    if (block_ == 66 || block_ == 77)
        observation(l);
    else
        problem("poza blokiem");
}

void Gre4Reader::codeBlock(const std::string& l) {
    // The block code: the last two digits of the first word's data.
    const auto digit = [&l](std::size_t at) { return l.size() > at && l[at] >= '0' && l[at] <= '9'; };
    // "410001+00000088" has its last digits at indices 13 and 14 and gives 88; a non-digit there
    // gives 0, no block.
    block_ = digit(13) && digit(14) ? (l[13] - '0') * 10 + (l[14] - '0') : 0;
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    if (block_ == 66 || block_ == 77) {
        if (const auto w = words.Found("42....")) targetHeight_ = words.Length(w);
        return;
    }
    if (block_ != 88) return;
    const std::optional<GsiWord> number = words.At(2, "42");
    if (!number) return;
    // The old task closes before the number, heights and modes change, as its record is built from
    // them. A height missing from the new block keeps its earlier value.
    closeStation();
    station_ = Gsi8Line::Number(number);
    modes_ = TaskModes{};
    if (const auto w = words.At(3, "43")) instrumentHeight_ = words.Length(w);
    if (const auto w = words.At(4, "44")) targetHeight_ = words.Length(w);
    stationOpen_ = writer_.Begin(station_);
    if (!stationOpen_ && station_.empty()) problem("słowo 42");
}

void Gre4Reader::observation(const std::string& l) {
    Gsi8Line words(l, lines_.LineNumber(), problems_);
    const Readings r = words.Observation(true);
    if (!stationOpen_) {
        problem("bez stanowiska");
        return;
    }
    ObservationRecord rec = WildRow(r, modes_, options_.angles);
    rec.number = Gsi8Line::Number(words.At(1, "11")).substr(0, 10);
    if (block_ == 66) {
        // Data "00000001" with a minus sign leaves the code empty.
        if (const auto code = words.At(5, "41"); code && !(code->data == "00000001" && code->sign == '-'))
            rec.code = TrimSpaces(code->data.substr(0, 5));
    }
    rec.targetHeight = targetHeight();
    rec.reference = block_ == 77;
    writer_.Write(rec);
}

void Gre4Reader::closeStation() {
    if (!stationOpen_) return;
    double ih = instrumentHeight_;
    if (options_.hundredths && Has(ih)) ih /= 100;
    writer_.Close(StationRecord(station_.substr(0, 10), ih, modes_));
    stationOpen_ = false;
    ++stations_;
}

std::string Gre4Reader::Finish() {
    lines_.Finish();
    closeStation();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
