#pragma once
// The colour model of the colour dialog and its state without widgets:
// hue, saturation and lightness, the hexadecimal parts and the typed edits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::rsurface {

// 0x00BBGGRR, red in the low byte.
using ColourValue = std::uint32_t;
inline ColourValue MakeColour(int r, int g, int b) {
    return static_cast<ColourValue>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
inline int RedOf(ColourValue c) { return static_cast<int>(c & 255); }
inline int GreenOf(ColourValue c) { return static_cast<int>((c >> 8) & 255); }
inline int BlueOf(ColourValue c) { return static_cast<int>((c >> 16) & 255); }

struct HSL {
    double h = 0, s = 0, l = 0;
};
HSL ColorToHSL(ColourValue c);
ColourValue HSLToColor(double h, double s, double l);
bool IsHexText(const std::string& t);
bool IsDecimalText(const std::string& t);
int HexToInt(const std::string& t);
// The colour of row fraction x of the spectrum, before the brightness ramps.
ColourValue HueColor(double x);

enum class ColourEdit { R, G, B, H, S, Hex };

class ColourChooser {
public:
    ColourValue CurrentColor = 0;
    std::string RedHex = "00", GreenHex = "00", BlueHex = "00";
    HSL Hsl;
    // The texts the edits show.
    std::string EdR, EdG, EdB, EdH, EdS, EdL, EdHex;
    std::array<ColourValue, 12> Stack{};

    void SetColour(ColourValue c);
    // Takes a typed text. Returns the message to show when it is refused;
    // the edit then shows what the message names and the colour stays.
    std::optional<std::string> Commit(ColourEdit edit, const std::string& text);
    static std::string StackHint(ColourValue c);
    void LoadStacks(const std::string& palIni);
    void SaveStacks(const std::string& palIni) const;

private:
    void UpdateColorEdits();
    void SplitHexColor(ColourValue c);
};

}  // namespace kavro::rsurface
