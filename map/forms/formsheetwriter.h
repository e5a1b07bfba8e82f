#pragma once
// TTworz_Formularz: builds a form sheet (.fr records) in memory, call by
// call in drawing order, and saves it.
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
    // Writes the sheet; throws std::runtime_error naming the file when it
    // cannot be written.
    void SaveToFile(const std::string& fileName) const;
    static std::uint32_t ColourFromCode(std::uint8_t code) { return ColourFromIndex(code); }

    const FormChain& Chain() const { return chain_; }

private:
    FormChain chain_;
};

}  // namespace kavro::forms
