#include "compute/traverses/levelling/levellingsettings.h"

#include <algorithm>

#include "platform/ini/bigini.h"

namespace kavro::levelling {

namespace {

std::string sectionKey(int i) { return "popm" + std::to_string(i); }

}  // namespace

LevellingSettings ReadLevellingSettings(const std::string& iniPath) {
    LevellingSettings s;
    try {
        TBigIniFile ini(iniPath);
        s.Decimals = std::clamp(ini.ReadInteger(kSettingsSection, "jednostki", 0), 0, 2);
        s.BackForeFirst = ini.ReadBool(kSettingsSection, "WPP1", true);
        for (int i = 0; i < kReportSections; ++i)
            s.Sections[static_cast<std::size_t>(i)] =
                ini.ReadBool(kSettingsSection, sectionKey(i), kDefaultReportSections[static_cast<std::size_t>(i)]);
        ini.Modified = false;
    } catch (const IniError&) {
        return LevellingSettings{};
    }
    return s;
}

void WriteLevellingSettings(const std::string& iniPath, const LevellingSettings& s, bool second) {
    TBigIniFile ini(iniPath);
    ini.WriteInteger(kSettingsSection, "jednostki", s.Decimals);
    ini.WriteBool(kSettingsSection, "WPP1", true);
    for (int i = 0; i < kReportSections; ++i)
        ini.WriteBool(kSettingsSection, sectionKey(i), s.Sections[static_cast<std::size_t>(i)]);
    ini.WriteBool(kSettingsSection, "Drugi_pomiar", second);
    ini.UpdateFile();
}

}  // namespace kavro::levelling
