#pragma once
// A field value as the table layer passes it around: blank (NULL), a 64-bit
// integer, a double, UTF-8 text or a byte string (blob). Logical values are the
// integers 0 and 1; dates are text "YYYY-MM-DD".
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavro::db {

// The blank value: `Value v = Null{};`.
struct Null {
    bool operator==(const Null&) const = default;
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const Date&) const = default;

    // "YYYY-MM-DD".
    std::string toString() const;
    // Parses "YYYY-MM-DD" (also "YYYY-M-D"); false when the text is not a valid date.
    static bool parse(std::string_view text, Date& out);
    bool isValid() const;
};

class Value {
public:
    enum class Kind { Null, Integer, Float, Text, Blob };

    Value() = default;
    Value(Null) {}
    Value(int v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const Date& d) : v_(d.toString()) {}

    static Value blob(std::string bytes);

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions for reading. A blank reads as 0, 0.0, "" and false; text
    // that is not a number reads as 0. Floats print with '.' in the shortest
    // form that reads back exactly.
    std::int64_t asInteger() const;
    double asFloat() const;
    std::string asString() const;
    bool asBool() const;

    // The text or the bytes of a Text or Blob value ("" for other kinds).
    const std::string& bytes() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    struct BlobBytes {
        std::string bytes;
        bool operator==(const BlobBytes&) const = default;
    };
    std::variant<std::monostate, std::int64_t, double, std::string, BlobBytes> v_;
};

// Key values of an index, leading fields first.
using Key = std::vector<Value>;

}  // namespace kavro::db
