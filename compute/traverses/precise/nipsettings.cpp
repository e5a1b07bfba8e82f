/*
 * Loads and saves the window's three choices in one INI section; each call opens the file itself,
 * so the two functions share nothing but the key names.
 */
#include "compute/traverses/precise/nipsettings.h"

#include "platform/ini/bigini.h"

namespace kavro::precise {

WindowSettings ReadWindowSettings(const std::string& iniPath) {
    WindowSettings s;
    TBigIniFile ini(iniPath);
    s.SecondRun = ini.ReadInteger(kSettingsSection, "Drugi_pomiar", 0) != 0;
    s.ReadingDecimals = ini.ReadInteger(kSettingsSection, "jednostki", 0);
    // Out of range falls back to 0 and is not clamped: 5 gives 0, not 2.
    if (s.ReadingDecimals < 0 || s.ReadingDecimals > 2) s.ReadingDecimals = 0;
    s.BackForeFirst = ini.ReadInteger(kSettingsSection, "WPP1", 1) != 0;
    return s;
}

void WriteWindowSettings(const std::string& iniPath, const WindowSettings& s) {
    TBigIniFile ini(iniPath);
    ini.WriteString(kSettingsSection, "Drugi_pomiar", s.SecondRun ? "1" : "0");
    ini.WriteString(kSettingsSection, "jednostki", std::to_string(s.ReadingDecimals));
    ini.WriteString(kSettingsSection, "WPP1", s.BackForeFirst ? "1" : "0");
    try {
        ini.UpdateFile();
    } catch (...) {
        // Drops the pending change, so that the failed write is not tried again when ini is
        // destroyed.
        ini.Modified = false;
        throw;
    }
}

}  // namespace kavro::precise
