#include "core/edits/mapscale.h"

#include <optional>
#include <string>

#include "core/edits/editcontext.h"
#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"

namespace kavro::edits {

namespace {

constexpr const char* kSection = "Dane mapy";

std::string settingsPath(const Ttabele& t) { return kavro::fs::resolveNoCase(t.ProjectFolder(), "projekt.INI"); }

// The scale as the project's settings hold it; none when they do not.
std::optional<std::string> savedScale(const Ttabele& t) {
    try {
        const TIniFile ini(settingsPath(t));
        if (ini.ValueExists(kSection, t.TableName())) return ini.ReadString(kSection, t.TableName(), "");
    } catch (const kavro::IniError&) {
    }
    return std::nullopt;
}

void restoreSavedScale(const Ttabele& t, const std::optional<std::string>& text) {
    try {
        TIniFile ini(settingsPath(t));
        if (text) ini.WriteString(kSection, t.TableName(), *text);
        else
            ini.DeleteKey(kSection, t.TableName());
    } catch (const kavro::IniError&) {
    }
}

}  // namespace

void ChangeMapScale(Ttabele& t, double scale) {
    if (!detail::hasMap(t) || scale == t.MapScale) return;
    const double before = t.MapScale;
    const std::optional<std::string> saved = savedScale(t);
    detail::EditContext ctx(t);
    ctx.join(t.Opis);
    try {
        t.SetMapScale(scale);
        ctx.commit();
    } catch (...) {
        // The rows go back with the transaction; the scale and the settings
        // written beside them go back with them.
        t.MapScale = before;
        restoreSavedScale(t, saved);
        throw;
    }
}

}  // namespace kavro::edits
