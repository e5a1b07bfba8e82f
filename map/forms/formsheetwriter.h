#pragma once
// TTworz_Formularz: builds a form sheet (.fr records) in memory, call by
// call in drawing order, and saves it. An Add that would leave no room for
// the sheet-origin record a reader inserts is refused (false).
#include <cstdint>
#include <string>

#include "map/forms/formchain.h"

namespace kavro::forms {

class TTworz_Formularz {
public:
    // A work field drawing the map of `table` (an empty name: a field
    // without a map): edges in millimetres, the map point at its lower left
    // corner, the scale denominator (0: the map's own). False when the sheet
    // is full.
    bool AddField(std::uint8_t flags, const std::string& table, double xMin, double yMin, double xMax, double yMax,
                  double x0, double y0, double scale, const std::string& sheetName);
    // A line; the colour through the colour-code table.
    bool AddFrame(std::uint8_t colourCode, std::int32_t style, double x1, double y1, double x2, double y2,
                  double width);
    // A text in its box (edges in millimetres, as for AddFrame): vertical
    // and horizontal justification (0 top/left, 1 centre, 2 bottom/right),
    // the style flags (8 vertical, 16 downward) and the text height in mm.
    // An editable text (kind 4) is one the form-sheet window lets the user
    // pick and change; otherwise it is fixed (kind 3).
    bool AddText(std::uint8_t vAlign, std::uint8_t hAlign, bool editable, double x1, double y1, double x2, double y2,
                 std::uint8_t colourCode, std::uint8_t style, double size, const std::string& text);
    // Writes the sheet; throws std::runtime_error naming the file when it
    // cannot be written.
    void SaveToFile(const std::string& fileName) const;
    static std::uint32_t ColourFromCode(std::uint8_t code) { return ColourFromIndex(code); }

    const FormChain& Chain() const { return chain_; }

private:
    bool roomFor(std::int32_t units) const;
    FormChain chain_;
};

}  // namespace kavro::forms
