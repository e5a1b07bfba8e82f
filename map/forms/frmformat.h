#pragma once
// The .frm form-sheet text: one item a line, "LINIA", "TEKST" or
// "POLE_ROBOCZE" (and the main program's "GRUPA", "KONIEC_GRUPA") at the very
// start of the line in any case, then a blank and the values. Sheet
// coordinates are millimetres, X upward, Y to the right.
//
// The line functions work on bytes: only ASCII bytes carry the syntax, so
// they take code page 1250 (the file) and UTF-8 (the editor) alike. The file
// functions convert between the file's code page 1250 and UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::forms {

enum class FrmKeyword { None, Line, Text, WorkField, Group, GroupEnd };

struct FrmLineParts {
    FrmKeyword Keyword = FrmKeyword::None;
    std::size_t KeywordLength = 0;
    std::string_view Rest;  // after the keyword and its blank
};

// The keyword of a line and what follows it; None for every other line (also
// ";LINIA" and a keyword not followed by a blank or the line's end).
FrmLineParts SplitFormLine(std::string_view line);
// The keyword as it is written ("LINIA" ...); empty for None.
std::string_view FormKeywordText(FrmKeyword k);

struct FormLineItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::int32_t LineType = 0;  // 0 solid, 1 dotted, 2 dashed
    std::uint32_t Colour = 0;   // Windows colour 0x00BBGGRR
    double Width = 0.1;         // mm
};

struct FormTextItem {
    double LeftY = 0, TopX = 0, RightY = 0, BottomX = 0;
    double Height = 5.0;  // mm
    std::uint32_t Colour = 0;
    std::uint8_t Flags = 0;   // 1 italic, 2 bold, 4 underlined, 8 vertical, 16 downward
    std::uint8_t VAlign = 0;  // 0 top, 1 middle, 2 bottom
    std::uint8_t HAlign = 0;  // 0 left, 1 centre, 2 right
    std::string Text;         // as it stands on the line, not cut
};

struct FormWorkFieldItem {
    double LeftY = 0, TopX = 0, RightY = 0, BottomX = 0;
};

// Colour of a colour index (1 to 7; any other is black) and back (a colour
// outside the seven is 1).
std::uint32_t FormColourFromIndex(int index);
int FormIndexFromColour(std::uint32_t colour);

// The text after the keyword and its blank to an item; nullopt when a value
// is missing or malformed, or a value other than the last ends the line.
std::optional<FormLineItem> ParseFormLine(std::string_view rest);
std::optional<FormTextItem> ParseFormText(std::string_view rest);
std::optional<FormWorkFieldItem> ParseFormWorkField(std::string_view rest);

// An item to its line. Coordinates take no decimals when they are whole
// millimetres, the width and height one when that is exact; other values are
// written with the digits that read back to the same number. A line whose
// ends coincide is written ";LINIA".
std::string FormLineToText(const FormLineItem& item);
std::string FormTextToText(const FormTextItem& item);
std::string FormWorkFieldToText(const FormWorkFieldItem& item);

// The text with every recognised keyword written in capitals.
std::string CapitaliseFormKeywords(std::string_view text);

// File bytes (code page 1250, lines ended by CR LF, CR or LF) to UTF-8 text
// with LF line ends, and UTF-8 text to the file's bytes: keywords in
// capitals, lines ended by CR LF. `lossless` is false when a character has
// no place in the code page (it is written as '?').
std::string FormFileToText(std::string_view bytes);
std::string FormTextToFile(std::string_view utf8, bool* lossless = nullptr);

}  // namespace kavro::forms
