#pragma once
// What the renderer takes of the program's options. Its callers fill it from
// the options record with TrysujOptionsFrom; the defaults are the record's.
#include <array>
#include <cstdint>

#include "settings/optiondefaults.h"

struct Topcja;
class tkodk;

struct TrysujOptions {
    // decimals of label coordinates (CoordDecimals) and heights (HeightDecimals)
    std::int32_t XYDecimals = kavro::options::defaults::XYDecimals;
    std::int32_t HDecimals = kavro::options::defaults::HDecimals;
    // AvoidLabelOverlap of a new renderer
    bool SelectiveNumbers = kavro::options::defaults::SelectiveNumbers;
    bool CharacterCodes = false;  // labels show kod_z, else kod_l
    // mm, the pen of width class 255
    double GridLineWidth = kavro::options::defaults::GridLineWidth;
    // of pen classes 0 to 6
    std::array<double, 7> LineWidthFactors = kavro::options::defaults::LineWidthFactors;
    // crosses on the vertices of marked curves
    bool ContourMarkers = kavro::options::defaults::ContourMarkers;
    // texts and symbols turn with the view
    bool RotateAllTexts = kavro::options::defaults::RotateAllTexts;
    // hatch spacing factor; -1: the canvas's hatch brushes
    double FillDensity = kavro::options::defaults::FillDensity;
    // sheet names of the square grid (0 none) and the coordinate system of
    // the sheet frames; the frames grey
    std::int32_t Zone1965 = kavro::options::defaults::Zone1965;
    std::int32_t Projection = kavro::options::defaults::Projection;
    std::int32_t SectionLineColour = kavro::options::defaults::SectionLineColour;
    // mm; the printer's with the renderer's PrinterLabelSize
    double ScreenLabelSize = kavro::options::defaults::ScreenLabelSize;
    double PrinterLabelSize = kavro::options::defaults::PrinterLabelSize;
    // n > 0: printed rasters go through a buffer at 1/n; 0: straight
    std::int32_t RasterPrintMethod = kavro::options::defaults::RasterPrintMethod;
    // ink of two-colour rasters without a layer
    std::int32_t RasterColour = kavro::options::defaults::RasterColour;
    // em width / height of map texts; 0: as the height
    double TextWidthFactor = kavro::options::defaults::TextWidthFactor;
    // texts of points in the point's colour
    bool LabelColourAsPoint = kavro::options::defaults::LabelColourAsPoint;
    // tangent of the italic slant
    double TextSlant = kavro::options::DefaultTextSlant();
    // The code dictionary of symbols and code labels; not owned; null: the
    // table's.
    tkodk* Codes = nullptr;

    bool operator==(const TrysujOptions&) const = default;
};

// The renderer's options of an options record, with the code display mode.
TrysujOptions TrysujOptionsFrom(const Topcja& options, bool characterCodes);
