#pragma once
// Fitting a bitmap to terrain coordinates: the control point rows of the
// fitting window, the Helmert or affine fit from raster to terrain
// coordinates, its residuals, texts and the results file wyniki.ras.
//
// Raster coordinates have their origin in the bottom-left corner of the
// bitmap: x = bitmap height minus the pixel row (up), y = the pixel column
// (right). The fit gives X = a1 + a2*x + a3*y, Y = b1 + b2*x + b3*y.
#include <string>
#include <utility>
#include <vector>

namespace kavro::raster {

inline constexpr double FitNoValue = 1e20;
inline bool FitHasValue(double v) { return v > -1e19 && v < 1e19; }

// The window's table holds this many rows (numbered 1 to 100).
inline constexpr int kFitRowCount = 100;
inline constexpr std::size_t kTerrainNumberMax = 15;
inline constexpr std::size_t kRasterNumberMax = 7;

struct TFitPoint {
    std::string TerrainNumber;  // at most 15 characters
    double TerrainX = FitNoValue, TerrainY = FitNoValue;
    std::string RasterNumber;   // at most 7 characters
    double ResidualX = FitNoValue, ResidualY = FitNoValue;
    double RasterX = FitNoValue, RasterY = FitNoValue;
    bool Active = true;

    bool HasRasterPoint() const { return FitHasValue(RasterX) && FitHasValue(RasterY); }
    bool HasTerrainPoint() const { return FitHasValue(TerrainX) && FitHasValue(TerrainY); }
    // Takes part in a fit: raster number, all four coordinates, active.
    bool Usable() const { return !RasterNumber.empty() && HasRasterPoint() && HasTerrainPoint() && Active; }
};

using FitRows = std::vector<TFitPoint>;
// kFitRowCount empty rows.
FitRows EmptyFitRows();

enum class FitKind { Helmert, Affine };

enum class FitOutcome {
    Ok,
    TooFewPoints,  // fewer than 2 (Helmert) or 3 (affine) usable rows
    Singular,      // the raster points coincide (Helmert) or lie on one line (affine)
};

struct FitResidual {
    double dX = 0, dY = 0;  // fitted minus given
};

struct RasterFit {
    FitKind kind = FitKind::Helmert;
    int n = 0;  // points fitted
    double a1 = 0, b1 = 0, a2 = 0, b2 = 0, a3 = 0, b3 = 0;
    // Helmert only.
    double u = 0, v = 0, mx = 0, my = 0, mt = 0;
    // mt of a Helmert fit, the linear error of an affine one.
    double meanError = 0;
    std::vector<FitResidual> residuals;  // in fit order
    std::string text;     // parameter text (lines joined by CR LF)
    std::string boxText;  // the same as the information box shows it
};

// Number of usable rows.
int CountUsable(const FitRows& rows);

// Fits the usable rows. On success `out` holds the fit; otherwise it is left
// as it was.
FitOutcome ComputeRasterFit(const FitRows& rows, FitKind kind, RasterFit& out);

// Refills the residual columns: every row's residuals become absent; then,
// for the rows up to the first that lacks one of its four coordinates, each
// active row gets the residual pair of the k-th active row among them.
void RefillResiduals(FitRows& rows, const std::vector<FitResidual>& residuals);

// Section "RAS" of wyniki.ras for this fit: key and value, in the order written.
std::vector<std::pair<std::string, std::string>> FitResultKeys(const RasterFit& fit);
// Writes the keys into the file, keeping what else it holds. False when the
// file cannot be written.
bool WriteFitResults(const std::string& path, const RasterFit& fit);

// 5 decimals, a point, no padding.
std::string FitNumberText(double v);

}  // namespace kavro::raster
