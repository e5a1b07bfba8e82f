#pragma once
// The maintenance tools of the editor: symbols imported from text, the
// library set exported as text after its overflowed numbers are repaired,
// dense renumbering, and bulk changes of widths and small circles.
#include <string>
#include <string_view>
#include <vector>

#include "tools/symbolarz/symboldrawing.h"

namespace kavro::symbolarz {

struct ImportLine {
    double A = 0, B = 0, C = 0, D = 0, E = 0;
    int Code = 0;  // low byte of the number read
    int LineNo = 0;
};

struct ImportBlock {
    int Symbol = 0;
    double P = 0, Q = 0;  // insertion point: X upward, Y to the right
    std::vector<ImportLine> Lines;
    int LineNo = 0;
};

// The blocks of an import text, or the first fault with its line number.
// Refused: a number that is missing or not a number, a symbol outside
// 1..1024, a negative count or one beyond what a library holds, a value
// beyond what the main program reads, an arc whose chord is empty or longer
// than its diameter.
ReadResult<std::vector<ImportBlock>> ParseImportText(std::string_view text);

// The elements a block writes, in library coordinates.
std::vector<SymbolElement> ImportElements(const ImportBlock& block);

// Puts the blocks into the store; an error (the store unchanged) when the
// store would hold more than MaxSymbolElements.
std::string ApplyImport(SymbolStore& store, const std::vector<ImportBlock>& blocks);

// Sizes below -100000000 (their flags) and coordinates above 100000000 of
// the stores, as an overflowed number left them; true when one was repaired.
bool RepairOverflow(std::array<SymbolStore, ScaleCount>& stores);
// The export text of the stores.
std::string ExportText(const std::array<SymbolStore, ScaleCount>& stores);

// Moves the symbols with elements to 1, 2, 3, ... in their order.
void Renumber(std::array<SymbolStore, ScaleCount>& stores);

// Width code 0 becomes 1 in the drawing ("13-18").
void WidenThinLines(SymbolDrawing& d);
// Circles of kinds 'e', 'k', 'm', 'n' of radius 0.15 mm or less get it doubled;
// true when one did.
bool DoubleSmallCircles(SymbolStore& store);
// `from` becomes `to` for the chosen figures of the drawing ("zamien").
void ReplaceWidth(SymbolDrawing& d, int from, int to, bool lines, bool circles, bool arcs);

}  // namespace kavro::symbolarz
