/*
 * Reads a plot in one forward pass over the bytes, with all methods sharing the read position
 * `i_`. run() finds two-letter mnemonics and instruction() acts on them; coordinates() takes
 * number pairs, moves the pen position and, with the pen down, has lineTo() extend the open
 * polyline `line_`. finish() moves that polyline into the result. Pen, pen state, coordinate mode
 * and position last from one instruction to the next.
 */
#include "exchange/cad/hpglreader.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace kavro::cad {
namespace {

constexpr char Esc = 0x1B;
constexpr char Etx = 0x03;
// The plotter's coordinate range; a number past it is no coordinate.
constexpr double MaxUnits = 1073741824.0;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}

    HpglDrawing run() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == Esc) {
                skipEscape();
            } else if (isLetter(c) && i_ + 1 < s_.size() && isLetter(s_[i_ + 1])) {
                const std::string name{upper(c), upper(s_[i_ + 1])};
                i_ += 2;
                instruction(name);
            } else {
                // Terminators, stray digits and a letter with no letter after it are passed over
                // one byte at a time.
                ++i_;
            }
        }
        finish();
        return std::move(d_);
    }

private:
    void instruction(const std::string& name) {
        if (name == "PU") {
            penDown_ = false;
            // Ends the polyline before the move, so the strokes on either side of it are not
            // joined. PD has no such call: consecutive PD instructions extend one polyline.
            finish();
            coordinates();
        } else if (name == "PD") {
            penDown_ = true;
            coordinates();
        } else if (name == "PA") {
            absolute_ = true;
            coordinates();
        } else if (name == "PR") {
            absolute_ = false;
            coordinates();
        } else if (name == "SP") {
            // Must come before `pen_` changes, since finish() stamps the polyline with the current
            // pen.
            finish();
            double n = 0;
            // The range is checked before the cast to int. A missing or out-of-range number
            // selects pen 0, with which lineTo() draws nothing.
            pen_ = number(n) && n >= 0 && n < 1e6 ? static_cast<int>(n) : 0;
            skipParameters();
        } else if (name == "IN") {
            finish();
            penDown_ = false;
            absolute_ = true;
            x_ = y_ = 0;
            skipParameters();
        } else if (name == "LB") {
            ++d_.skipped[name];
            while (i_ < s_.size() && s_[i_] != Etx) ++i_;
            if (i_ < s_.size()) ++i_;
        } else if (name == "PE") {
            // Encoded polylines use any character: up to the terminator.
            ++d_.skipped[name];
            while (i_ < s_.size() && s_[i_] != ';') ++i_;
        } else {
            ++d_.skipped[name];
            skipParameters();
        }
    }

    // The number at the read position, after separators; false (nothing
    // read) at a terminator, a letter or the end.
    bool number(double& out) {
        while (i_ < s_.size() && (s_[i_] == ',' || s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' ||
                                  s_[i_] == '\n'))
            ++i_;
        if (i_ >= s_.size()) return false;
        std::size_t j = i_;
        if (s_[j] == '+' || s_[j] == '-') ++j;
        const std::size_t digits = j;
        while (j < s_.size() && (isDigit(s_[j]) || s_[j] == '.')) ++j;
        // A sign with no digits is no number; the read position stays on it, and skipParameters()
        // steps over it.
        if (j == digits) return false;
        // std::from_chars accepts a leading minus but not a plus, so the plus is stepped over.
        const char* first = s_.data() + i_ + (s_[i_] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, s_.data() + j, out);
        i_ = j;
        // A malformed number still counts as read, with a value past the range, so the pairing of
        // the numbers after it holds. For "1.2.3" from_chars stops at the second point, `out`
        // becomes 2 * MaxUnits, and coordinates() drops that pair.
        if (ec != std::errc() || end != s_.data() + j || !std::isfinite(out)) out = 2 * MaxUnits;
        return true;
    }

    void coordinates() {
        double a = 0, b = 0;
        while (number(a)) {
            if (!number(b)) break;  // an odd last number is no pair
            if (std::fabs(a) > MaxUnits || std::fabs(b) > MaxUnits) continue;
            // Relative pairs add up: from 0,0 "PR10,0,0,10" visits 10,0 and then 10,10.
            const double x = absolute_ ? a : x_ + a;
            const double y = absolute_ ? b : y_ + b;
            if (penDown_) lineTo(x, y);
            x_ = x;
            y_ = y;
        }
        skipParameters();
    }

    // What is left of an instruction: up to its terminator or the next
    // mnemonic; quoted strings whole.
    void skipParameters() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == ';') {
                ++i_;
                return;
            }
            // The letter is left unread, so run() can take it as the start of the next mnemonic.
            if (isLetter(c) || c == Esc) return;
            if (c == '"') {
                ++i_;
                while (i_ < s_.size() && s_[i_] != '"') ++i_;
            }
            if (i_ < s_.size()) ++i_;
        }
    }

    // ESC and its parameters up to the upper-case letter that ends them.
    void skipEscape() {
        ++i_;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            // In "ESC%0B" the '%' and '0' are passed over and the 'B' ends the sequence.
            if ((c >= '@' && c <= 'Z') || c == Esc) break;
        }
    }

    void lineTo(double x, double y) {
        if (pen_ == 0) return;  // no pen in the holder
        const HpglPoint p{x * HpglUnitMm, y * HpglUnitMm};
        // A new polyline starts at the old position, so coordinates() must call this before it
        // updates `x_` and `y_`.
        if (line_.empty()) line_.push_back({x_ * HpglUnitMm, y_ * HpglUnitMm});
        const HpglPoint& last = line_.back();
        if (last.x == p.x && last.y == p.y) return;
        if (line_.size() == HpglMaxPolylineVertices) {
            // Copied out first, because finish() empties `line_`. The vertex ends one polyline and
            // starts the next, and is counted in both.
            const HpglPoint carry = line_.back();
            finish();
            ++d_.splitPolylines;
            line_.push_back(carry);
        }
        line_.push_back(p);
    }

    void finish() {
        if (line_.size() >= 2) {
            HpglPolyline l;
            l.pen = pen_;
            // Four vertices are the least a closed shape can have, a triangle with its first
            // vertex repeated. The repeated vertex stays in the list.
            l.closed = line_.size() >= 4 && line_.front().x == line_.back().x && line_.front().y == line_.back().y;
            d_.vertexCount += static_cast<std::int64_t>(line_.size());
            l.vertices = std::move(line_);
            d_.polylines.push_back(std::move(l));
        }
        // Drops a lone starting point too, and gives the moved-from vector a known empty state.
        line_.clear();
    }

    std::string_view s_;
    std::size_t i_ = 0;
    HpglDrawing d_;
    std::vector<HpglPoint> line_;
    double x_ = 0, y_ = 0;
    int pen_ = 1;
    bool penDown_ = false, absolute_ = true;
};

}  // namespace

HpglDrawing ReadHpgl(std::string_view bytes) { return Reader(bytes).run(); }

}  // namespace kavro::cad
