/*
 * Converts a stored Value to the integer, double, text or logical a caller asks for, and reads and
 * prints dates. The conversions have no failure result: what cannot be read as a number gives 0.
 * Each switches on kind(), the index of the variant's alternative, so a case must ask std::get for
 * that same alternative or it throws. Date::parse does report failure and accepts only real
 * calendar dates.
 */
#include "platform/db/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kavro::db {

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; isValid tests the month first and relies on &&
    // to stop there.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// std::from_chars takes neither leading blanks nor a plus sign, so both go first. The rest must be
// used up: "12abc" gives false, though out may then hold 12, so callers use out only on true.
bool parseDouble(std::string_view s, double& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string Date::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

bool Date::isValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool Date::parse(std::string_view text, Date& out) {
    text = trim(text);
    int parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        const char* b = text.data() + pos;
        const char* e = text.data() + text.size();
        auto [p, ec] = std::from_chars(b, e, parts[i]);
        if (ec != std::errc() || p == b) return false;
        pos = static_cast<std::size_t>(p - text.data());
        if (i < 2) {
            if (pos >= text.size() || text[pos] != '-') return false;
            ++pos;
        }
    }
    if (pos != text.size()) return false;
    // from_chars also takes a minus sign, so "2024--2-01" gets here with month -2; isValid turns
    // it down, like 2023-02-29. On failure out keeps its old value.
    Date d{parts[0], parts[1], parts[2]};
    if (!d.isValid()) return false;
    out = d;
    return true;
}

Value Value::blob(std::string bytes) {
    Value v;
    v.v_ = BlobBytes{std::move(bytes)};
    return v;
}

std::int64_t Value::asInteger() const {
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return std::get<std::int64_t>(v_);
    case Kind::Float: {
        const double d = std::get<double>(v_);
        if (!std::isfinite(d)) return 0;
        // The bounds lie just inside the 64-bit range (about 9.223e18), so llround never gets a
        // value it cannot hold. It rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return std::llround(d);
    }
    case Kind::Text: {
        std::string_view s = trim(std::get<std::string>(v_));
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        std::int64_t i = 0;
        // Tried as an integer first, since a double loses digits beyond 2^53. "2.5" stops at the
        // point and "99999999999999999999" overflows; both go on through the Float case, giving 3
        // and the largest integer.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec == std::errc() && p == s.data() + s.size()) return i;
        double d = 0;
        if (parseDouble(s, d)) return Value(d).asInteger();
        return 0;
    }
    case Kind::Blob: return 0;
    }
    return 0;
}

double Value::asFloat() const {
    switch (kind()) {
    case Kind::Null: return 0.0;
    case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Kind::Float: return std::get<double>(v_);
    case Kind::Text: {
        double d = 0;
        return parseDouble(std::get<std::string>(v_), d) ? d : 0.0;
    }
    case Kind::Blob: return 0.0;
    }
    return 0.0;
}

std::string Value::asString() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Kind::Float: {
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
        return ec == std::errc() ? std::string(buf, p) : std::string();
    }
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Blob: return std::get<BlobBytes>(v_).bytes;
    }
    return {};
}

bool Value::asBool() const {
    switch (kind()) {
    case Kind::Null: return false;
    case Kind::Integer: return std::get<std::int64_t>(v_) != 0;
    case Kind::Float: return std::get<double>(v_) != 0.0;
    case Kind::Text: {
        const std::string_view s = trim(std::get<std::string>(v_));
        // The text "2" is false here, though the integer 2 is true.
        return s == "1" || s == "T" || s == "t" || s == "TRUE" || s == "True" || s == "true";
    }
    case Kind::Blob: return false;
    }
    return false;
}

// The reference points into this value, or to a shared empty string, so it holds only while the
// value lives unchanged.
const std::string& Value::bytes() const {
    static const std::string empty;
    if (kind() == Kind::Text) return std::get<std::string>(v_);
    if (kind() == Kind::Blob) return std::get<BlobBytes>(v_).bytes;
    return empty;
}

}  // namespace kavro::db
