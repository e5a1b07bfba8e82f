#pragma once
// The logic of the digitiser calibration dialog: fitting points with terrain
// coordinates (fetched by number) and tablet coordinates (read by pressing
// the tablet's first button), the Helmert or affine fit from tablet to
// terrain, and the calibration files (.kal).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "compute/digitiser/packets.h"
#include "compute/transform/fitting.h"

namespace kavro::digitiser {

using kavro::transform::AffineParameters;
using kavro::transform::NoValue;

struct CalibrationRow {
    std::string NumberT;  // terrain point number, up to 11 characters
    double Xt = NoValue, Yt = NoValue;
    std::string NumberD;  // tablet point number, up to 7 characters
    double Xd = NoValue, Yd = NoValue;  // tablet units
};

inline constexpr int CalibrationRowCount = 100;
inline constexpr std::size_t NumberTLength = 11;
inline constexpr std::size_t NumberDLength = 7;

// The six coefficients c0 to c5 handed to the map window: map X = c0 + c2·v
// + c4·u, map Y = c1 + c3·v + c5·u for a tablet reading (u, v).
using DigitizerCoefficients = std::array<double, 6>;

// Looks a terrain point up by number: its X and Y, or nothing.
using TerrainLookup = std::function<std::optional<std::array<double, 2>>(const std::string& number)>;

inline constexpr const char* CalculationErrorText = "Bład obliczeń.";

// The cursor of the calibration grid, columns 0 to 5 (terrain number, X, Y,
// tablet number, X, Y). Enter and Tab go to the next cell, after the last
// column to the next row's first. After a terrain number was fetched the
// next move out of the terrain X column goes to the next row's number.
class CalibrationCursor {
public:
    static std::pair<int, int> NextCell(int row, int column);
    void Fetched() { jump_ = true; }
    bool JumpPending() const { return jump_; }
    // The cursor moves from (fromRow, fromColumn) to `to`: where it goes.
    std::pair<int, int> Moved(int fromRow, int fromColumn, std::pair<int, int> to);

private:
    bool jump_ = false;
};

class DigitizerCalibration {
public:
    DigitizerCalibration() {
        zeruj();
        params_.a1 = NoValue;
    }

    std::array<CalibrationRow, CalibrationRowCount> Rows{};
    bool Helmert = true;  // else affine

    // Every number empty, every coordinate absent.
    void zeruj();
    // One tablet reading into the first row without a tablet number (row
    // 100 when rows 1 to 99 have one); returns that row, 0 based.
    int AppendDigitizerPoint(std::int32_t u, std::int32_t v);
    // Reads what waits at the tablet's port; a press of button 1 (not held
    // in the previous packet) appends a reading. Returns the row appended,
    // or -1.
    int ReadTablet(PacketSource& port, TabletType type);
    // The number typed into row `row` (0 based): when `lookup` finds it the
    // row takes the number and the point's X and Y; else the row is left.
    bool FetchTerrain(int row, const std::string& number, const TerrainLookup& lookup);

    // The fit on the rows with a tablet number and terrain X and Y; false
    // when there are too few (Helmert 2, affine 3) or they determine no
    // transformation.
    bool oblicz_wsp();
    // "Licz": the fit; the memo's text is the parameter text or the error.
    bool Calculate();
    const std::string& MemoText() const { return memo_; }
    // The result of the last successful fit (a1 absent before any).
    const AffineParameters& Parameters() const { return params_; }
    bool HasParameters() const { return kavro::transform::present(params_.a1); }
    DigitizerCoefficients Coefficients() const;

    // Calibration files. Writes the rows up to the first one without a tablet
    // X (an existing file is replaced); false when it cannot be written.
    bool Save(const std::string& path, int xyDecimals) const;
    // Clears the rows, then reads them up to the first one without a tablet
    // X; false (rows cleared) when the file cannot be read.
    bool Load(const std::string& path);

private:
    AffineParameters params_;
    std::string memo_;
    bool resync_ = false;
    DigitizerButtons previous_ = 0;
    TabletPacket last_;
};

}  // namespace kavro::digitiser
