#pragma once
// What the renderer takes of the program's options. Its callers fill it from
// the options record with TrysujOptionsFrom; the defaults draw without one.
#include <array>
#include <cstdint>

struct Topcja;
class tkodk;

struct TrysujOptions {
    std::int32_t XYDecimals = 0;          // decimals of label coordinates (CoordDecimals)
    std::int32_t HDecimals = 0;           // decimals of label heights (HeightDecimals)
    bool SelectiveNumbers = false;        // AvoidLabelOverlap of a new renderer
    bool CharacterCodes = false;          // labels show kod_z, else kod_l
    double GridLineWidth = 0.13;          // mm, the pen of width class 255
    std::array<double, 7> LineWidthFactors{1, 1, 1, 1, 1, 1, 1};  // of pen classes 0 to 6
    bool ContourMarkers = false;          // crosses on the vertices of marked curves
    bool RotateAllTexts = false;          // texts and symbols turn with the view
    double FillDensity = -1.0;            // hatch spacing factor; -1: the canvas's hatch brushes
    std::int32_t Zone1965 = 0;            // sheet names of the square grid; 0 none
    std::int32_t Projection = 0;          // coordinate system of the sheet frames
    std::int32_t SectionLineColour = 8421504;  // sheet frames; grey
    double ScreenLabelSize = 0;           // mm
    double PrinterLabelSize = 0;          // mm, with the renderer's PrinterLabelSize
    std::int32_t RasterPrintMethod = 1;   // n > 0: printed rasters go through a buffer at 1/n; 0: straight
    std::int32_t RasterColour = 0;        // ink of two-colour rasters without a layer
    double TextWidthFactor = 0;           // em width / height of map texts; 0: as the height
    bool LabelColourAsPoint = false;      // texts of points in the point's colour
    double TextSlant;                     // tangent of the italic slant; 15 degrees unless given
    // The code dictionary of symbols and code labels; not owned; null: the
    // table's.
    tkodk* Codes = nullptr;

    TrysujOptions();
    bool operator==(const TrysujOptions&) const = default;
};

// The renderer's options of an options record, with the code display mode.
TrysujOptions TrysujOptionsFrom(const Topcja& options, bool characterCodes);
