#pragma once
// Line-style sets and line-type codes.
//
// A line-style set n is the INI file "linie<n>.txt" of the program's bin
// folder (no number for set 0) with its optional per-scale line-type table
// "line<n>.txt". Styles 2..LastStyleNo are patterns of small elements laid
// along a line: a start part, a repeated middle part and an end part.
//
// Objects and layers store a 16-bit line-type code:
//   bits 0-6   style number, or (bit 7 set) entry 1..127 of the set's table
//   bit 7      bits 0-6 are a table entry
//   bits 8-11  pen width class
//   bits 12-15 line-style set
// Drawing expands it with ResolveLineType into a LineStyle32.
//
// The parsers take file bytes and never touch global state; the loaded sets
// (LineStyleSets) belong to LoadDrawingLibraries (drawinglibraries.h).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/symbols/readresult.h"

// Limits of what a set may hold.
constexpr int LastStyleSection = 500;     // style sections "2".."500"
constexpr int MaxSetElements = 501;       // element numbers 0..500
constexpr int MaxLineTypeEntries = 127;   // entries a code can address
constexpr int MaxRunsPerStyle = 256;
constexpr int MaxLineStyleSets = 16;      // sets a code can address

struct LineStyleElement {
    double Value1 = 0, Value2 = 0, Value3 = 0, Value4 = 0;  // mm; x along, y across the line
    char Kind = 0;            // 'l' line, 'e' circle, 'a' arc, 'p' dot, 'A' run marker
    std::int32_t Colour = -1;  // negative: the line's own colour

    bool operator==(const LineStyleElement&) const = default;
};

struct LineStyle {
    double StartLength = 0, MiddleLength = 0, EndLength = 0;  // mm
    // Element numbers into LineStyleSet::Elements: start part FirstStart..FirstMiddle-1,
    // middle part FirstMiddle..FirstEnd-1, end part FirstEnd..AfterEnd-1.
    std::int16_t FirstStart = 0, FirstMiddle = 0, FirstEnd = 0, AfterEnd = 0;
    std::uint8_t FlagN = 0;

    bool operator==(const LineStyle&) const = default;
};

struct LineTypeEntry {
    // Per scale class 0..3: style number + 256 x width class (LineWidthCode).
    std::array<std::int16_t, 4> ScaleStyle {};
    std::string Name;  // at most 47 characters
    std::string Code;  // the object code text, at most 39 characters

    bool operator==(const LineTypeEntry&) const = default;
};

struct DashRun {
    double Length = 0;      // mm
    std::uint8_t Drawn = 0;  // 1 dash, 0 gap

    bool operator==(const DashRun&) const = default;
};

struct StyleRunRange {
    std::int32_t First = -1;  // index into DashRuns; -1: no dash pattern
    std::int32_t Count = 0;

    bool operator==(const StyleRunRange&) const = default;
};

struct LineStyleSet {
    std::string Name;
    std::int32_t LastStyleNo = 1;   // styles are 2..LastStyleNo
    std::int32_t FirstStyleNo = 2;
    std::vector<LineStyle> Styles;  // style s at [s - 2]
    std::vector<LineStyleElement> Elements;
    std::vector<LineTypeEntry> LineTypes;  // entry i at [i - 1]
    std::int32_t LineTypeCount = 0;
    std::vector<DashRun> DashRuns;
    std::vector<StyleRunRange> StyleRuns;  // style s at [s - 2]
    // One message per style refused on reading, naming it; such a style is a
    // plain line.
    std::vector<std::string> Refused;

    // Style s, or nullptr when s is not 2..LastStyleNo.
    const LineStyle* Style(int s) const;
    // Elements first..after-1, cut to the elements that exist.
    std::span<const LineStyleElement> ElementRange(int first, int after) const;
    // The dash runs of style s; empty when it has no dash pattern.
    std::span<const DashRun> RunsOf(int s) const;
};

// File names inside the bin folder: "linie.txt", "linie1.txt" ...; "line.txt", "line1.txt" ...
std::string LineStyleSetFileName(int n);
std::string LineTypeTableFileName(int n);

// Word k (from 0) of an element value, as a decimal number (0 when
// unreadable) or an integer (-1 when unreadable or empty). A value with too
// few words repeats its last word for LineFieldReal and gives -1 for
// LineFieldInt.
double LineFieldReal(std::string_view value, int k);
std::int32_t LineFieldInt(std::string_view value, int k);

// style + 256 x width class; the class counts the thresholds 0.15, 0.2, 0.3,
// 0.4, 0.6 and 0.8 mm that the width (decimal text, 0 when unreadable)
// exceeds. The thresholds are held in extended precision, so "0.2" exceeds 0.2.
std::int16_t LineWidthCode(std::uint8_t style, std::string_view widthText);

// Set n from the bytes of its set file: name, styles and elements. Lists of
// elements end at the set's element limit. No dash runs, no table. A damaged
// style is refused by itself (Refused), never the whole set.
ReadResult<LineStyleSet> ParseLineStyleSet(std::string_view bytes, int n);
// The entries of a line-type table (at most 127). A style number outside
// 0..255 is an error.
ReadResult<std::vector<LineTypeEntry>> ParseLineTypeTable(std::string_view bytes);
// Fills set.DashRuns and set.StyleRuns from its styles; returns the number of runs.
int BuildDashRuns(LineStyleSet& set);

// The whole set n from the bin folder: set file (missing: empty set of the
// default name), table file (missing: no entries) and dash runs. An
// unreadable or damaged file gives an error naming it.
ReadResult<LineStyleSet> ReadLineStyleSet(int n);

// Set 0 always; set n >= 1 when its set file exists.
bool LineStyleSetExists(int n);

// Sum of LastStyleNo over the first `count` loaded sets.
std::int32_t TotalStyleSlots(int count);

struct LineStyle32 {
    std::uint8_t Style = 0;
    std::uint8_t Entry = 0;  // per-scale table entry, 0 none
    std::uint8_t Width = 0;  // width class
    std::uint8_t Set = 0;

    // Byte 0 style, byte 1 entry, byte 2 width, byte 3 set.
    std::uint32_t Packed() const;
    static LineStyle32 FromPacked(std::uint32_t v);
    bool operator==(const LineStyle32&) const = default;
};

// Expands a line-type code for a scale class (0..3; others are held to
// that range) against the given sets or the loaded ones. A set that is not
// loaded gives style 1 of set 0, an entry beyond the table style 1; the
// width class always comes from the code.
LineStyle32 ResolveLineType(std::uint16_t code, int scaleClass, std::span<const LineStyleSet> sets);
LineStyle32 ResolveLineType(std::uint16_t code, int scaleClass);

// The code of an expanded style. Each field is cut to its bits (style and
// entry 7, width and set 4), so a large style never reads back as an entry.
std::uint16_t PackLineType(LineStyle32 style);

// Keeps style and entry consistent for the line-style dialog. attach: an
// unbound style gets the first entry that uses it. Otherwise an unbound
// style becomes 0, and a bound one takes the entry's style for the scale
// class unless the entry uses the current style somewhere. Nothing happens
// when the style's set is not loaded.
void SyncLineTypeEntry(LineStyle32& style, int scaleClass, bool attach, std::span<const LineStyleSet> sets);
void SyncLineTypeEntry(LineStyle32& style, int scaleClass, bool attach);
