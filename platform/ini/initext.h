#pragma once
// Text helpers shared by the INI-file classes: file bytes to text and back,
// line splitting, and the value forms of numbers, dates and times.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/bigini.h"

namespace kavro::ini {

// File bytes to UTF-8: a UTF-8 byte-order mark is dropped; valid UTF-8 is
// taken as it is, anything else as code page 1250.
std::string decodeFile(std::string_view bytes);
// UTF-8 to file bytes: code page 1250 when every character fits and the
// bytes cannot be taken for UTF-8 when read, else UTF-8; decodeFile gives the
// text back.
std::string encodeFile(std::string_view utf8);

// Lines of a text; line ends are CR LF or LF. A last line without an end
// counts when it is not empty. The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text);

// A decimal integer with an optional sign, or "0x"/"0X" and up to 255
// hexadecimal characters (at most 32 bits, read as a signed 32-bit value).
// Nothing else is accepted: no blanks, no trailing characters.
bool parseInteger(std::string_view text, int& value);
// A decimal number with '.' as the separator and an optional exponent.
bool parseFloat(std::string_view text, double& value);
// The shortest text that reads back as the same double, '.' as the
// separator; plain digits for magnitudes from 1e-5 up to 1e15, otherwise
// with an exponent ("1e20", "2.5e-7").
std::string formatFloat(double value);

// Characters 1-2 day, 4-5 month, 7-10 year (the form dd-mm-yyyy).
bool parseDate(std::string_view text, TDateTime& value);
// "dd-mm-yyyy hh:nn:ss", "dd-mm-yyyy" or a time alone.
bool parseDateTime(std::string_view text, TDateTime& value);
// "hh:nn:ss" or "hh:nn"; the result has no date part.
bool parseTime(std::string_view text, TDateTime& value);
// Empty text for values outside the years 1 to 9999. Times are rounded to
// whole seconds.
std::string formatDate(TDateTime value);      // dd-mm-yyyy
std::string formatDateTime(TDateTime value);  // dd-mm-yyyy hh:nn:ss
std::string formatTime(TDateTime value);      // hh:nn:ss

// Without leading and trailing blanks and tabs.
std::string_view trimBlanks(std::string_view s);
// A value enclosed in matching single or double quotes, without them.
std::string_view unquoteValue(std::string_view v);

}  // namespace kavro::ini
