/*
 * Turns the serial bytes of a total station into rows of a station file. Feed cuts the bytes into
 * pieces and keeps an unfinished line in its buffer for the next call; ReadInstrumentLine sorts a
 * whole line into one of three kinds and fills the fields of that kind; InstrumentStation::Take
 * adds an observation to the station in memory and rewrites the file. A field that does not read
 * becomes NoValue and does not stop the line. Open must succeed before Take accepts a line, and a
 * target height holds for the observations that come after it.
 */
#include "compute/tachymetry/instrumentline.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "core/services/textformat.h"
#include "platform/fs/fs.h"

namespace kavro::tachy {

namespace {

std::string upperInstrumentText(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool instrumentContains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// Drops the text up to and including the character after `tag`; false when
// the tag is absent.
bool dropThroughTag(std::string& text, const std::string& tag) {
    const std::size_t at = text.find(tag);
    if (at == std::string::npos) return false;
    const std::size_t from = at + tag.size() + 1;
    // When the tag ends the text, the start lies one past the end, where substr would throw; the
    // text becomes empty instead.
    text = from >= text.size() ? std::string() : text.substr(from);
    text = TrimSpaces(text);
    return true;
}

double numberOr(const std::string& text) {
    const std::optional<double> v = ReadInstrumentNumber(TrimSpaces(text));
    return v ? *v : NoValue;
}

}  // namespace

std::vector<InstrumentLineReader::Piece> InstrumentLineReader::Feed(std::string_view bytes) {
    std::vector<Piece> out;
    for (const char c : bytes) {
        if (c == '\r') {
            if (overflow_) out.push_back({buffer_, true});
            else out.push_back({buffer_, false});
            buffer_.clear();
            overflow_ = false;
            continue;
        }
        // A line of exactly kMaxLine bytes followed by CR is still whole; only one more byte
        // flushes the buffer. overflow_ then stays set until the CR, so the tail of the run is
        // marked too and is not taken for a line of its own.
        if (buffer_.size() >= kMaxLine) {
            out.push_back({buffer_, true});
            buffer_.clear();
            overflow_ = true;
        }
        buffer_.push_back(c);
    }
    return out;
}

// The search for the blank starts at the tag itself, so a longer tag word is skipped whole. With
// the tag "|X", the line "|X 12.5|Y 7" gives "12.5".
std::string TakeTagField(const std::string& line, const std::string& tag, bool numberField) {
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) return {};
    std::string rest = TrimSpaces(line.substr(at, 250));
    const std::size_t blank = rest.find(' ');
    if (blank == std::string::npos) return {};
    rest = TrimSpaces(rest.substr(blank));
    std::size_t end = numberField ? rest.find('|') : rest.find_first_of(" |");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

std::string StripLeadingZeros(const std::string& text) {
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::optional<double> ReadInstrumentNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars accepts no plus sign, so it is stepped over here. The fixed format stops at an
    // exponent, which makes "1e5" fail the whole-text test below.
    if (*b == '+') ++b;
    double v = 0;
    const auto [stop, ec] = std::from_chars(b, e, v, std::chars_format::fixed);
    // from_chars also reads "inf" and "nan", hence the finite test. The 1e13 limit keeps a value
    // read from the line well apart from NoValue.
    if (ec != std::errc() || stop != e || !std::isfinite(v) || std::fabs(v) >= 1e13) return std::nullopt;
    return v;
}

InstrumentLine ReadInstrumentLine(const std::string& raw) {
    InstrumentLine l;
    std::string text = raw;
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    l.Upper = upperInstrumentText(text);
    const std::string& u = l.Upper;
    // The order of the tests decides the kind: "|TH" wins over "HZ", and everything else falls
    // through to Coordinates. A line with no known tag therefore ends there with an empty number
    // and Storable false.
    if (instrumentContains(u, "|TH")) {
        l.Kind = InstrumentLineKind::TargetHeight;
        std::string rest = u;
        dropThroughTag(rest, "|TH");
        std::string head;
        SplitAtChar(rest, ' ', head);
        l.TargetHeight = numberOr(head);
        if (dropThroughTag(rest, "|IH")) {
            SplitAtChar(rest, ' ', head);
            l.InstrumentHeight = numberOr(head);
        }
        return l;
    }
    if (instrumentContains(u, "HZ")) {
        l.Kind = InstrumentLineKind::Observation;
        std::string rest = u;
        std::string head;
        // The number is cut off before the search for "D" and "Z", so letters inside it cannot
        // pass for the distance or direction tag. From here on the fields are consumed left to
        // right: distance, direction, vertical.
        if (dropThroughTag(rest, "|KR")) {
            SplitAtChar(rest, '|', head);
            l.Observation.Number = StripLeadingZeros(TrimSpaces(head)).substr(0, 10);
        }
        SplitAtChar(rest, 'D', head);
        SplitAtChar(rest, ' ', head);
        l.Observation.Distance = numberOr(head);
        SplitAtChar(rest, 'Z', head);
        SplitAtChar(rest, ' ', head);
        l.Observation.Direction = numberOr(head);
        SplitAtChar(rest, '|', head);
        // Skips two characters after the bar; the size test keeps substr from throwing on a
        // shorter rest.
        rest = rest.size() > 2 ? TrimSpaces(rest.substr(2)) : std::string();
        SplitAtChar(rest, ' ', head);
        l.Observation.Vertical = numberOr(head);
        l.HorizontalDistances = instrumentContains(u, "HD");
        return l;
    }
    l.Kind = InstrumentLineKind::Coordinates;
    std::string number = instrumentContains(u, "|KR") ? TakeTagField(u, "|KR", true) : TakeTagField(u, "|PI", true);
    // "0012" becomes "12", while "0000" becomes empty and so makes the point not storable.
    l.Point.number = StripLeadingZeros(TrimSpaces(number)).substr(0, PointRecord::NumberLength);
    l.Point.X = numberOr(TakeTagField(u, "|X"));
    l.Point.Y = numberOr(TakeTagField(u, "|Y"));
    l.Point.H = numberOr(instrumentContains(u, "|Z") ? TakeTagField(u, "|Z") : TakeTagField(u, "|H"));
    l.Storable = !l.Point.number.empty() && l.Point.X < NoValue && l.Point.Y < NoValue;
    return l;
}

bool IsStationFileName(const std::string& name) {
    if (name.empty() || name.size() > 8) return false;
    return name.find_first_of(". \\/") == std::string::npos;
}

bool InstrumentStation::Open(const std::string& folder, const std::string& name, const std::string& number,
                             const std::string& instrumentHeight, const TaskFormat& format) {
    Close();
    error_.clear();
    if (!IsStationFileName(name)) {
        error_ = kBadFileName;
        return false;
    }
    station_.Clear();
    station_.Distances = DistanceMode::Spatial;
    station_.Verticals = VerticalMode::Zenith;
    station_.Data.Number = number;
    std::string h = instrumentHeight;
    if (const std::size_t comma = h.find(','); comma != std::string::npos) h[comma] = '.';
    station_.Data.InstrumentHeight = numberOr(h);
    format_ = format;
    path_ = folder + "/" + name + ".tch";
    count_ = 0;
    // The target height of the previous station must not reach the first rows of this one.
    TargetHeight = NoValue;
    // The file replaced stays beside it as its backup.
    if (kavro::fs::exists(path_) && !MakeTaskBackup(path_)) {
        error_ = "Nie można zapisać kopii pliku " + path_;
        return false;
    }
    open_ = true;
    if (!write()) {
        open_ = false;
        return false;
    }
    return true;
}

void InstrumentStation::Close() { open_ = false; }

bool InstrumentStation::write() {
    // The whole file is written anew each time. An exception from the writer ends here as text in
    // error_ and a false result.
    try {
        WriteTchTask(path_, station_, format_);
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
}

bool InstrumentStation::Take(const InstrumentLine& line) {
    if (!open_) return false;
    if (line.Kind == InstrumentLineKind::TargetHeight) {
        TargetHeight = line.TargetHeight;
        if (line.InstrumentHeight < NoValue) {
            // Kept to three decimals: 1.5678 is stored as 1.568. Without an instrument height the
            // file has nothing new, so nothing is written.
            station_.Data.InstrumentHeight = std::round(line.InstrumentHeight * 1000) / 1000;
            return write();
        }
        return true;
    }
    if (line.Kind != InstrumentLineKind::Observation) return false;
    if (count_ >= kMaxRows) {
        error_ = "Stanowisko ma już " + std::to_string(kMaxRows) + " obserwacji";
        return false;
    }
    // Both modes belong to the station and not to the row, so the latest observation sets them for
    // the whole file.
    if (line.HorizontalDistances) {
        station_.Distances = *line.HorizontalDistances ? DistanceMode::Reduced : DistanceMode::Spatial;
        station_.Verticals = *line.HorizontalDistances ? VerticalMode::HeightDifference : VerticalMode::Zenith;
    }
    ObservationRow row = line.Observation;
    row.TargetHeight = TargetHeight;
    // Rows are filled from index 1, so kMaxRows is the last index used. The row stays in memory
    // when the write fails, and the next write that succeeds includes it.
    ++count_;
    station_.Rows[count_] = row;
    return write();
}

}  // namespace kavro::tachy
