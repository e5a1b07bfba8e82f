#pragma once
// The section "Niwelacja" of init.INI, which the levelling windows share:
// reading decimals, the order of readings in the report, the report
// sections and the intermediate-from-second-measurement flag.
#include <string>

#include "compute/traverses/levelling/levellingreport.h"

namespace kavro::levelling {

inline constexpr const char* kSettingsSection = "Niwelacja";

struct LevellingSettings {
    int Decimals = 0;         // "jednostki": 0, 1 or 2
    bool BackForeFirst = true;  // "WPP1"
    ReportSections Sections = kDefaultReportSections;  // "popm0" .. "popm4"
};

// Absent keys and an unreadable file give the defaults.
LevellingSettings ReadLevellingSettings(const std::string& iniPath);
// Writes the keys above ("WPP1" always 1) and "Drugi_pomiar". Throws
// kavro::IniError when the file cannot be written.
void WriteLevellingSettings(const std::string& iniPath, const LevellingSettings& settings, bool second);

}  // namespace kavro::levelling
