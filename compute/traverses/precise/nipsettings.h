#pragma once
// What the precise levelling window keeps in [Niwelacja] of init.INI: the
// intermediate-sight run, the reading unit and the print order.
#include <string>

namespace kavro::precise {

inline constexpr const char* kSettingsSection = "Niwelacja";

struct WindowSettings {
    bool SecondRun = false;      // "Drugi_pomiar"
    int ReadingDecimals = 0;     // "jednostki", 0..2
    bool BackForeFirst = true;   // "WPP1": "wstecz, w przód, pośrednie"
    bool operator==(const WindowSettings&) const = default;
};

// Absent keys keep their defaults; a reading unit outside 0..2 reads as 0.
WindowSettings ReadWindowSettings(const std::string& iniPath);
// Writes the three keys, leaving the rest of the file; errors reach the
// caller (kavro::IniError).
void WriteWindowSettings(const std::string& iniPath, const WindowSettings& s);

}  // namespace kavro::precise
