#pragma once
// Text routines of the computations and reports: cutting input lines into
// fields and writing numbers. Numbers are always written with a '.', whatever
// the locale.
#include <string>
#include <string_view>
#include <vector>

// The part of `text` before the first `ch`; the whole text when there is none.
std::string TextBeforeChar(const std::string& text, char ch);
// `text` without its leading spaces.
std::string TrimLeadingBlanks(const std::string& text);
// `text` without leading and trailing spaces (tabs stay).
std::string TrimSpaces(const std::string& text);
// `text` without leading and trailing TAB characters (blanks stay).
std::string TrimTabs(const std::string& text);
// A station number made fit for a file name: each of '*', '.', ' ', '?',
// '\\' and '/' becomes '@' ("12.5" gives "12@5").
std::string StationFileName(const std::string& text);
// Takes one field from a line: head := the text before the first `ch` (not
// trimmed); text := what follows that character, trimmed at both ends (empty
// when `ch` does not occur).
void SplitAtChar(std::string& text, char ch, std::string& head);
// The lines of `bytes`, ended by CR LF, LF or CR; a last line without an end
// counts. The views point into `bytes`.
std::vector<std::string_view> LinesOfText(std::string_view bytes);
// `text` repeated `count` times; empty for 0 or less.
std::string RepeatText(const std::string& text, int count);

// `value` with `decimals` decimals (0 to 255), no thousands separators, no
// padding; the empty text for a value above 1e19. Halves round away from
// zero, on the shortest decimal form of the value (1.005 gives 1.01).
std::string FloatToText(int decimals, double value);
// As FloatToText, then trailing zeros and a trailing point are dropped; a
// value above 1e19 (an absent value) gives "1e20".
std::string FloatToReportText(int decimals, double value);
