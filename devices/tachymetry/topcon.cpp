/*
 * Cuts a byte stream at "_" into words and turns them into observation records for a TaskWriter
 * and into coordinate points. Feed() passes finished words to word(), which gathers the current
 * target in members until a new target, a station word or the end makes flush() write it. A
 * station name waits for its ")" word, where stationStep() closes the running task and begins the
 * next. Finish() must come last, as it writes the last target and the station record.
 */
#include "devices/tachymetry/topcon.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/services/textformat.h"

namespace kavro::transfer {

namespace {

bool opener(char c) { return c == '\'' || c == ')' || c == '+' || c == '*' || c == ',' || c == ' '; }

// The text of a word: no control characters or blanks; everything up to and
// including a backquote dropped.
std::string wordText(std::string_view w, bool station) {
    std::string t;
    for (const char c : w) {
        if (static_cast<unsigned char>(c) <= 32 || c == '_') continue;
        if (station && (c == '.' || c == '*')) continue;
        t += c;
    }
    if (const auto q = t.find('`'); q != std::string::npos) t.erase(0, q + 1);
    return t;
}

}  // namespace

TopconReader::TopconReader(TaskWriter& writer, TopconOptions options)
    : writer_(writer), options_(std::move(options)) {}

void TopconReader::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == '_') {
            // A moved-from string has an unspecified content, so clear() must follow before more
            // bytes are added.
            word(std::move(pending_));
            pending_.clear();
        } else {
            pending_ += c;
        }
    }
}

void TopconReader::problem(const std::string& what) {
    problems_.push_back("słowo " + std::to_string(words_) + ": " + what);
}

void TopconReader::word(std::string w) {
    // Skipped and empty words count too, so the number in a problem is the word's place in the
    // stream.
    ++words_;
    if (!openerMet_) {
        // Before the first word, anything is skipped up to an opening character.
        std::size_t at = 0;
        while (at < w.size() && !opener(w[at])) ++at;
        if (at == w.size()) return;
        w.erase(0, at);
        openerMet_ = true;
    }
    if (w.empty()) return;
    // While Y or H is awaited, a blank-led word is not searched for a record letter. Words with
    // other openers are handled as usual in between.
    if (coordStage_ > 0 && w[0] == ' ') {
        coordinates(w);
        return;
    }
    const char kind = w[0];
    const std::string body = w.substr(1);
    switch (kind) {
        case '\'':
            flush();
            pendingStation_ = wordText(body, true);
            hasPendingStation_ = true;
            break;
        case ')': stationStep(wordText(body, false)); break;
        case '+':
            flush();
            target_ = wordText(body, false);
            hasTarget_ = true;
            break;
        // The code outlives flush(): it also goes to following targets until another code word
        // replaces it or storePoint() clears it.
        case '*': code_ = wordText(body, false); break;
        case ',': {
            const std::string t = wordText(body, false);
            targetHeight_ = ParseNumber(t);
            if (!Has(targetHeight_)) problem(t);
            break;
        }
        case ' ':
            if (!body.empty()) record(body[0], body.substr(1));
            break;
        default: break;  // not a word this reader knows
    }
}

// Takes one field of at most `n` characters and moves `at` past the terminator even when the text
// is cut, so the next call starts at its own field. With divisor 1000, "0012345m" gives 12.345.
// Without the terminator it uses up the body, and later fields are NoValue with no problem
// reported.
double TopconReader::field(const std::string& body, std::size_t& at, char terminator, std::size_t n,
                           double divisor) {
    std::string t;
    while (at < body.size() && body[at] != terminator) {
        if (static_cast<unsigned char>(body[at]) > 32) t += body[at];
        ++at;
    }
    if (at < body.size()) ++at;  // the terminator
    t = t.substr(0, n);
    const double v = ParseNumber(t);
    if (!Has(v)) {
        if (!t.empty()) problem(t);
        return NoValue;
    }
    return v / divisor;
}

void TopconReader::record(char letter, const std::string& body) {
    std::size_t at = 0;
    const double times = options_.distanceTimes10 ? 10 : 1;
    // A missing distance is not multiplied, so that it stays NoValue.
    auto scaled = [&](double d) { return Has(d) ? d * times : d; };
    const bool slopeRecord = letter == '(' || letter == '?' || letter == 'W';
    if (slopeRecord || letter == 'R' || letter == '*') {
        // The letter of the first distance record settles both modes of the task: slope distance
        // with zenith, or for "R" and "*" horizontal distance with height difference. Records of
        // the other kind are converted by ReduceToModes() in flush().
        if (!modes_.distanceDecided) {
            modes_.distanceDecided = modes_.verticalDecided = true;
            modes_.reduced = modes_.heightDiffs = !slopeRecord;
        }
        Readings r;
        if (letter == '(') {
            r.slope = scaled(field(body, at, 'm', 9, 1000));
            r.zenith = field(body, at, '+', 8, 100000);
            r.direction = field(body, at, 'g', 9, 100000);
        } else if (letter == '?') {
            r.slope = scaled(field(body, at, 'm', 9, 1000));
            r.zenith = field(body, at, '+', 8, 10000);
            r.direction = field(body, at, 'g', 9, 10000);
        } else if (letter == 'W') {
            r.slope = scaled(field(body, at, 'm', 10, 10000));
            r.zenith = field(body, at, '+', 8, 100000);
            r.direction = field(body, at, 'g', 9, 100000);
        } else {
            r.horizontal = scaled(field(body, at, 'm', 9, 1000));
            r.zenith = field(body, at, '+', 9, 10000);
            r.direction = field(body, at, 'g', 7, 10000);
            // The height difference runs up to "t" or "*".
            std::string t;
            while (at < body.size() && body[at] != 't' && body[at] != '*') {
                if (static_cast<unsigned char>(body[at]) > 32) t += body[at];
                ++at;
            }
            t = t.substr(0, 9);
            r.heightDiff = ParseNumber(t);
            if (Has(r.heightDiff))
                r.heightDiff /= 1000;
            else if (!t.empty())
                problem(t);
        }
        // The whole set is replaced, while the angle records below leave a distance read before in
        // place.
        readings_ = r;
    } else if (letter == '\'' || letter == '<') {
        readings_.zenith = field(body, at, '+', 7, 10000);
        readings_.direction = field(body, at, 'g', 7, 10000);
    } else if (letter == 'x' || letter == '/') {
        x_ = y_ = h_ = NoValue;
        const std::string xs = body;
        if (!xs.empty()) {
            std::string digits;
            // The first character is taken as the sign and not as a digit: "-0012345" gives
            // -12.345. coordinates() reads Y and H by the same rule.
            for (std::size_t i = 1; i < xs.size(); ++i)
                if (static_cast<unsigned char>(xs[i]) > 32 && xs[i] != '+') digits += xs[i];
            x_ = ParseNumber(digits);
            if (Has(x_))
                x_ = (xs[0] == '-' ? -x_ : x_) / 1000;
            else
                problem(xs);
        }
        coordStage_ = 1;
    } else if (letter == 'U') {
        x_ = y_ = h_ = NoValue;
        char sign = body.empty() ? '+' : body[0];
        std::size_t i = 1;
        // One word holds all three values: "+1000-2000+3000" gives X 1, Y -2 and H 3. An empty run
        // leaves its value at NoValue.
        double* out[] = {&x_, &y_, &h_};
        for (double* v : out) {
            std::string digits;
            while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) digits += body[i++];
            if (!digits.empty()) *v = (sign == '-' ? -1 : 1) * ParseNumber(digits) / 1000;
            // The character that ends a run signs the next one.
            sign = i < body.size() ? body[i] : '+';
            ++i;
        }
        storePoint();
    }
}

// Takes Y, then H, as coordStage_ goes from 1 to 2 and back to 0. A word without the awaited
// letter leaves the stage as it is; an unreadable number is reported but still moves it on.
void TopconReader::coordinates(const std::string& w) {
    if (coordStage_ == 0) return;
    const char axis = coordStage_ == 1 ? 'y' : 'z';
    const auto at = w.find(axis);
    if (at == std::string::npos) return;  // skipped up to the axis letter
    const std::string rest = w.substr(at + 1);
    double v = NoValue;
    if (!rest.empty()) {
        std::string digits;
        for (std::size_t i = 1; i < rest.size(); ++i)
            if (static_cast<unsigned char>(rest[i]) > 32 && rest[i] != '+' && rest[i] != 'm') digits += rest[i];
        v = ParseNumber(digits);
        if (Has(v))
            v = (rest[0] == '-' ? -v : v) / 1000;
        else
            problem(rest);
    }
    if (coordStage_ == 1) {
        y_ = v;
        coordStage_ = 2;
    } else {
        h_ = v;
        coordStage_ = 0;
        storePoint();
    }
}

void TopconReader::storePoint() {
    PointRecord p;
    p.number = target_.substr(0, PointRecord::NumberLength);
    p.X = x_;
    p.Y = y_;
    p.H = h_;
    p.code = code_.substr(0, PointRecord::CodeLength);
    // H may be missing. Code and coordinates are cleared below even when the point is not stored,
    // so they cannot reach the next one; target_ stays for flush().
    if (!p.number.empty() && Has(p.X) && Has(p.Y)) points_.push_back(p);
    code_.clear();
    x_ = y_ = h_ = NoValue;
}

bool TopconReader::begin(const std::string& name) {
    if (!writer_.Begin(name)) return false;
    taskOpen_ = true;
    modes_ = TaskModes{};
    ++stations_;
    return true;
}

void TopconReader::flush() {
    if (!hasTarget_) return;
    if (!taskOpen_) {
        // No task is open, so a name is asked for. Without a usable one the target is dropped, and
        // the next target comes here again.
        const std::optional<std::string> answer = options_.askStation ? options_.askStation() : std::nullopt;
        const std::string name = answer ? TrimSpaces(*answer).substr(0, 15) : std::string();
        if (name.empty() || !begin(name)) {
            hasTarget_ = false;
            target_.clear();
            readings_ = Readings{};
            targetHeight_ = NoValue;
            return;
        }
    }
    ObservationRecord rec;
    rec.number = target_.substr(0, 10);
    rec.code = code_.substr(0, 5);
    double vertical = NoValue;
    ReduceToModes(readings_, modes_, rec.distance, vertical);
    // A height difference is a length and must bypass the angle conversion that a zenith needs.
    rec.vertical = modes_.heightDiffs ? vertical : options_.angles.FromGrads(vertical);
    rec.direction = options_.angles.FromGrads(readings_.direction);
    rec.targetHeight = targetHeight_;
    writer_.Write(rec);
    hasTarget_ = false;
    target_.clear();
    readings_ = Readings{};
    targetHeight_ = NoValue;
}

void TopconReader::closeTask() {
    if (!taskOpen_) return;
    writer_.Close(StationRecord("", instrumentHeight_, modes_));
    taskOpen_ = false;
}

void TopconReader::stationStep(const std::string& text) {
    // A waiting name opens a task when none is open or when a station word has opened one before.
    // If flush() opened the task from an answer and startedStation_ is still empty, the name goes
    // on waiting and only the instrument height changes.
    if (hasPendingStation_ && (!taskOpen_ || !startedStation_.empty())) {
        closeTask();
        const std::string name = TrimSpaces(pendingStation_);
        if (begin(name)) startedStation_ = name;
        hasPendingStation_ = false;
        pendingStation_.clear();
    }
    // Set after closeTask(), which still needs the previous station's height.
    instrumentHeight_ = ParseNumber(text);
    if (!Has(instrumentHeight_) && !text.empty()) problem(text);
}

std::string TopconReader::Finish() {
    // Every word ends with "_": one without it was cut off with the stream.
    const auto start = openerMet_ ? pending_.begin() : std::find_if(pending_.begin(), pending_.end(), opener);
    if (std::any_of(start, pending_.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; })) {
        ++words_;
        problem("niepełne");
    }
    pending_.clear();
    // The last target has to be written before its task is closed, and flush() may itself open
    // that task.
    flush();
    closeTask();
    return ConversionResult(stations_);
}

}  // namespace kavro::transfer
