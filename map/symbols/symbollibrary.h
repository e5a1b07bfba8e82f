#pragma once
// Symbol libraries: point symbols as small vector drawings, one library per
// map scale class. A library is an index of 1024 symbols ("sr__<scale>.dat")
// and a block of drawing elements ("sr1_<scale>.d32"), both little-endian:
//
//   index entry (12 bytes): int16 First, int16 Last (element numbers from 1,
//     First 0 = empty symbol), float64 Size (mm; negative: turns with the map)
//   old index entry (4 bytes): int16 First, int16 Last
//   element (36 bytes): float64 X1, Y1, X2, Y2 (mm from the insertion point;
//     circles, discs and arcs: centre X1, Y1, radius X2), char Kind,
//     uint8 Width (pen width class), 2 bytes unused
//   older element (34 bytes, "sr1_<scale>.dat"): the same without the
//     unused bytes
//
// Only the first 65505 bytes of an element file count; a trailing partial
// element does not exist. The parsers take bytes and touch no global state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/symbols/readresult.h"

class tkodk;

constexpr int SymbolCount = 1024;
constexpr std::size_t SymbolIndexBytes = 12288;
constexpr std::size_t OldSymbolIndexBytes = 4096;
constexpr std::size_t SymbolElementSize = 36;
constexpr std::size_t OldSymbolElementSize = 34;
constexpr std::size_t MaxSymbolElementBytes = 65505;
// The most elements a library may hold: all of them within the bytes read.
constexpr int MaxSymbolElements = static_cast<int>(MaxSymbolElementBytes / SymbolElementSize);
// Element coordinates beyond this many millimetres are damage, not drawings.
constexpr double MaxSymbolCoordinate = 1e6;

struct SymbolIndexEntry {
    std::int16_t First = 0;
    std::int16_t Last = 0;
    double Size = 0;

    bool operator==(const SymbolIndexEntry&) const = default;
};

struct SymbolElement {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    char Kind = 0;
    std::uint8_t Width = 0;

    bool operator==(const SymbolElement&) const = default;
};

// The box of a symbol's elements about its insertion point (which it always
// holds): points ('1'), segments and line ends ('2', 'l', 'p', 'q', 'r'),
// circles, discs and arcs by centre and radius ('a', 'e', 'k', 'm', 'n').
struct SymbolExtent {
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};
SymbolExtent SymbolElementsExtent(std::span<const SymbolElement> elements);

// Entry k is symbol k + 1.
using SymbolIndexTable = std::array<SymbolIndexEntry, SymbolCount>;

struct SymbolLibrary {
    SymbolIndexTable Index {};
    std::vector<SymbolElement> Elements;  // the complete elements read; number j at [j - 1]
    std::int32_t ElementBytes = 0;        // bytes read from the element file

    // Symbol 1..1024; nullptr for other numbers.
    const SymbolIndexEntry* Entry(int symbol) const;
    bool IsEmpty(int symbol) const;
    // Elements First..Last of the symbol that exist; empty for an empty or
    // unknown symbol.
    std::span<const SymbolElement> ElementsOf(int symbol) const;
};

// The index from the first 12288 bytes. Shorter input, negative element
// numbers, Last before First or a size that is not a finite number are errors.
ReadResult<SymbolIndexTable> ParseSymbolIndex(std::string_view bytes);
// An old 4096-byte index with sizes computed from the elements: the smaller
// side of the extent of the symbol's elements ('l' and 'A' by their points,
// 'a' and 'e' by their circle's square), an extent that always holds the
// insertion point. Elements that do not exist add nothing.
ReadResult<SymbolIndexTable> ConvertOldSymbolIndex(std::string_view bytes, std::span<const SymbolElement> elements);
std::string EncodeSymbolIndex(const SymbolIndexTable& index);

// The complete elements of the first 65505 bytes. A coordinate that the
// element's kind uses and that is not a finite number within
// MaxSymbolCoordinate is an error.
ReadResult<std::vector<SymbolElement>> ParseSymbolElements(std::string_view bytes);
std::string EncodeSymbolElements(std::span<const SymbolElement> elements);

// The records of an element file of `recordSize` bytes (36, or 34 for the
// older file) as they stand, at most `maxRecords`, a trailing partial record
// dropped. No check of the values: for the editor, which repairs them.
std::vector<SymbolElement> DecodeSymbolElementRecords(std::string_view bytes, std::size_t recordSize,
                                                      std::size_t maxRecords);
// The older element file: the complete 34-byte records among the first
// MaxSymbolElements, checked as ParseSymbolElements checks.
ReadResult<std::vector<SymbolElement>> ParseOldSymbolElements(std::string_view bytes);
std::string EncodeOldSymbolElements(std::span<const SymbolElement> elements);

// Drawing operation of an element kind: 'l' 0, 'e' 1, 'a' 2, '1' 3, '2' 4,
// 'p' 5, 'q' 6, 'r' 7, 'k' 8, 'm' 9, 'n' 10, anything else 11 (ignored).
std::uint8_t SymbolElementKind(char kind);

// Pen width in pixels for previews and exports, from the low four bits of
// the width byte: 0-3 give 1, 4 gives 2, 5-6 give 3, 7-15 give 4.
std::uint8_t SymbolPenPixels(std::uint8_t width);

// The symbol number of an object code in the dictionary (looked up by id_k,
// which becomes the dictionary's order); 0 when the code is not there or its
// symbol is outside 0..1024. The pointer form gives 0 for no dictionary.
std::int32_t SymbolOfCode(tkodk& dictionary, std::int32_t code);
std::int32_t SymbolOfCode(tkodk* dictionary, std::int32_t code);
