/*
 * Works a chain of operations strictly left to right, without precedence. The typed number lives
 * as text in entry_, and while that is empty the display value is shown_; Operator and Equals
 * combine it with accumulator_ by the pending op_. For 2 + 3 * 4 = the accumulator goes 2, 5, 20
 * and the item count ends at 3. An error blocks everything but Clear, ClearEntry and MemoryClear.
 */
#include "shell/dialogs/calculator.h"

#include <charconv>
#include <cmath>

namespace kavro::calc {

namespace {

// Fifteen digits also keep a typed whole number below the 1e15 at which results fail.
constexpr std::size_t MaxEntryDigits = 15;
constexpr double Overflow = 1e15;

std::size_t digitCount(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') ++n;
    return n;
}

}  // namespace

Calculator::Calculator(int decimals) : decimals_(decimals) {}

double Calculator::round(double v) const {
    const double scale = std::pow(10.0, decimals_);
    const double r = std::round(v * scale) / scale;
    // With 5 decimals, -0.000001 rounds to negative zero, which compares equal to 0 and is
    // replaced by it.
    return r == 0 ? 0 : r;  // no "-0"
}

std::string Calculator::Format(double v) const {
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, round(v), std::chars_format::fixed, decimals_);
    std::string s(buffer, res.ptr);
    // Only digits after a point may be trimmed: 2.50000 becomes 2.5 and 3.00000 becomes 3, but
    // with 0 decimals 100 must stay 100.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string Calculator::Display() const {
    if (error_) return "Błąd";
    return entry_.empty() ? Format(shown_) : entry_;
}

double Calculator::DisplayValue() const {
    if (entry_.empty()) return shown_;
    double v = 0;
    // Reads '.' whatever the locale; an entry such as "5." still gives 5.
    std::from_chars(entry_.data(), entry_.data() + entry_.size(), v);
    return v;
}

bool Calculator::fail() {
    error_ = true;
    entry_.clear();
    op_ = Op::None;
    return false;
}

void Calculator::setResult(double v) {
    // The limit holds for both signs. Callers must test error_ afterwards, since shown_ keeps its
    // old value on failure.
    if (!std::isfinite(v) || std::fabs(v) >= Overflow) {
        fail();
        return;
    }
    shown_ = round(v);
    entry_.clear();
}

void Calculator::startEntry() {
    if (finished_) {
        // A number typed after "=" begins a new calculation.
        finished_ = false;
        items_ = 0;
        accumulator_ = 0;
    }
    if (entry_.empty()) entry_ = "0";
}

void Calculator::Digit(int digit) {
    if (error_ || digit < 0 || digit > 9) return;
    startEntry();
    if (digitCount(entry_) >= MaxEntryDigits) return;
    // A lone zero is replaced, not extended: "0" then 7 gives "7", and "-0" then 7 gives "-7".
    // "0." is extended.
    if (entry_ == "0")
        entry_ = std::to_string(digit);
    else if (entry_ == "-0")
        entry_ = "-" + std::to_string(digit);
    else
        entry_ += static_cast<char>('0' + digit);
}

void Calculator::Point() {
    if (error_) return;
    startEntry();
    if (entry_.find('.') == std::string::npos) entry_ += '.';
}

void Calculator::Backspace() {
    if (error_ || entry_.empty()) return;
    entry_.pop_back();
    // Removing the digit of "-5" would leave a bare sign, which is no number.
    if (entry_.empty() || entry_ == "-") entry_ = "0";
}

void Calculator::ChangeSign() {
    if (error_) return;
    if (entry_.empty()) {
        // The shown result becomes the entry, negated.
        const double v = -shown_;
        startEntry();
        entry_ = Format(v);
        return;
    }
    if (entry_[0] == '-')
        entry_.erase(0, 1);
    else
        entry_.insert(0, "-");
}

namespace {

bool apply(Op op, double a, double b, double& out) {
    switch (op) {
    case Op::Add: out = a + b; return true;
    case Op::Subtract: out = a - b; return true;
    case Op::Multiply: out = a * b; return true;
    case Op::Divide:
        if (b == 0) return false;
        out = a / b;
        return true;
    // With nothing pending, the operand itself is the result; this is how the first number enters
    // a chain.
    case Op::None: out = b; return true;
    }
    return false;
}

}  // namespace

void Calculator::Operator(Op op) {
    if (error_) return;
    if (finished_) {
        // Going on from a result: it is the first item of the next chain.
        finished_ = false;
        // ClearEntry after "=" leaves the entry "0" while finished_ still holds, so the value
        // comes from the display, not from shown_.
        accumulator_ = DisplayValue();
        entry_.clear();
        shown_ = accumulator_;
        items_ = 1;
        op_ = op;
        return;
    }
    if (entry_.empty() && op_ != Op::None) {
        op_ = op;  // a second operator key replaces the first
        return;
    }
    double result = 0;
    if (!apply(op_, accumulator_, DisplayValue(), result)) {
        fail();
        return;
    }
    ++items_;
    setResult(result);
    if (error_) return;
    accumulator_ = shown_;
    op_ = op;
}

void Calculator::Equals() {
    if (error_ || finished_) return;
    double result = 0;
    // "5 + =" has an empty entry, so the shown 5 serves as the second operand and gives 10. With
    // neither operator nor entry, no item is counted.
    if (op_ != Op::None || !entry_.empty()) {
        if (!apply(op_, accumulator_, DisplayValue(), result)) {
            fail();
            return;
        }
        ++items_;
        setResult(result);
        if (error_) return;
    }
    accumulator_ = shown_;
    op_ = Op::None;
    finished_ = true;
}

void Calculator::Percent() {
    if (error_) return;
    // Must be read before startEntry, which turns an empty entry into "0". For 200 + 10 % the
    // entry becomes 20 and "=" gives 220; for 200 * 10 % it becomes 0.1.
    const double b = DisplayValue();
    const double v = op_ == Op::Add || op_ == Op::Subtract ? accumulator_ * b / 100 : b / 100;
    startEntry();
    entry_ = Format(v);
}

void Calculator::Clear() {
    entry_.clear();
    shown_ = 0;
    accumulator_ = 0;
    op_ = Op::None;
    finished_ = false;
    error_ = false;
    items_ = 0;
}

void Calculator::ClearEntry() {
    if (error_) {
        Clear();
        return;
    }
    // The pending operator and the accumulator stay, so only the current operand is typed again.
    entry_ = "0";
}

void Calculator::MemoryClear() {
    memory_ = 0;
    hasMemory_ = false;
}

void Calculator::MemoryRecall() {
    if (error_ || !hasMemory_) return;
    startEntry();
    entry_ = Format(memory_);
}

void Calculator::MemoryStore() {
    if (error_) return;
    memory_ = round(DisplayValue());
    // A zero, even one that came from rounding, counts as an empty memory, and MemoryRecall then
    // does nothing.
    hasMemory_ = memory_ != 0;
}

void Calculator::MemoryAdd() {
    if (error_) return;
    memory_ = round(memory_ + DisplayValue());
    hasMemory_ = memory_ != 0;
}

}  // namespace kavro::calc
