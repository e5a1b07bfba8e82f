#pragma once
// MAPA.INI of a map folder: what a map window keeps from one opening to the
// next. Read once when the window opens and written key by key when it
// closes, so the sections other parts keep in the file ([Raster], [SWDE],
// [transf], ...) stay as they are.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/optiondefaults.h"

namespace kavro::mapwindow {

// Label bits of the point labels: number, code, X, Y, H.
inline constexpr std::uint8_t kLabelNumber = 1, kLabelCode = 2, kLabelX = 4, kLabelY = 8, kLabelH = 16;

struct StoredView {
    double Scale = 0;  // ground metres per screen pixel
    double OriginX = 0, OriginY = 0;
    bool operator==(const StoredView&) const = default;
};

struct TextToolSettings {  // [Napisy]
    std::string Font;
    double Height = 0, Width = 0;
    bool WidthGiven = false, Italic = false, Bold = false, Underline = false, DoubleUnderline = false;
    bool AngleTyped = true, Masking = true;
    bool operator==(const TextToolSettings&) const = default;
};

struct SideLabelSettings {  // [Czolowki]
    std::string Font;
    double Height = 0;
    std::string Style = "n";
    int InsertMode = 0, Position = 0;
    bool Whiskers = true;
    bool operator==(const SideLabelSettings&) const = default;
};

struct AutoNumberSettings {  // [AutoNum]
    bool NumbersOn = false, HeightOn = false;
    std::string NextNumber, Code, Height;
    bool operator==(const AutoNumberSettings&) const = default;
};

struct MapSettings {
    int Snape = 150;  // hundredths of a millimetre
    bool Panels[3] = {true, true, true};
    int WindowWidth = -1, WindowHeight = -1, WindowLeft = 0, WindowTop = 0;
    int WindowState = -1;  // 0 normal, 1 maximised, 2 minimised, other: as it is
    std::optional<StoredView> View;  // absent: the whole map
    bool GridSecondMode = false, GridOn = false;
    bool LabelsOn = false;
    int NumberMode = 0, LabelColour = 0, NumberCut = 0;
    char NumberSeparator = 0;
    bool Information = false;
    std::uint8_t LabelItems = kLabelNumber;
    bool Overview = true;
    bool SnapToLines = false, SnapToPoints = true, SnapHelperPoints = false, SnapFreeClicks = false;
    int CodelessPoints = 2;  // 1 all, 2 only numbered, 3 none; other: none checked
    TextToolSettings Text;
    SideLabelSettings SideLabels;
    AutoNumberSettings AutoNumber;
    bool operator==(const MapSettings&) const;
};

// The window states of `WindowState`.
inline constexpr int kWindowNormal = 0, kWindowMaximised = 1, kWindowMinimised = 2;

// What an opening map window does with the kept geometry.
struct WindowPlacement {
    enum class Action : std::uint8_t { AsPlaced, Normal, Maximise, Minimise };
    Action Do = Action::AsPlaced;
    // Client size and the frame's place in the MDI client area, for Normal.
    int ClientWidth = 0, ClientHeight = 0, Left = 0, Top = 0;
    bool operator==(const WindowPlacement&) const = default;
};
// Both sizes 1 or more: by `WindowState`, else the window stays as placed.
WindowPlacement PlacementToRestore(const MapSettings& settings);
// A resize, move or close in `state`: the geometry is kept only in the normal state.
void KeepWindowGeometry(MapSettings& settings, int state, int clientWidth, int clientHeight, int left, int top);

// What the program's options give where the file has nothing.
struct MapSettingsDefaults {
    std::string LabelFont = kavro::options::defaults::MapFontName;
    double TextHeight = kavro::options::defaults::ScreenLabelSize;
    double TextWidthFactor = kavro::options::defaults::TextWidthFactor;
    bool operator==(const MapSettingsDefaults&) const = default;
};

// The path of a map folder's settings file: an existing one in any case of
// its name, else "MAPA.INI".
std::string MapSettingsPath(const std::string& mapFolder);

// A missing or unreadable file gives the defaults.
MapSettings ReadMapSettings(const std::string& path, const MapSettingsDefaults& defaults);
// False when the file cannot be written; what was written stays.
bool WriteMapSettings(const std::string& path, const MapSettings& settings);

// Value forms of the file.
std::string ScientificText(double v);         // " 9.87250000000000E+0002"
std::optional<double> ReadScientific(const std::string& text);
std::string DecimalText(double v);            // shortest text that reads back the same
double ReadDecimal(const std::string& text, double def);  // ',' read as '.'

}  // namespace kavro::mapwindow
