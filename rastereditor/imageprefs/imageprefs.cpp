/*
 * Keeps the .tab lines as numbered keys of the "Save" section and picks the custom brush's key
 * colour. Reader and writer share Key for the names and kTabDescKeys as the limit.
 */
#include "rastereditor/imageprefs/imageprefs.h"

#include "platform/ini/bigini.h"

namespace kavro::rimageprefs {

namespace imageprefs_detail {
const char* const kUnset = "xxxx";
std::string Key(int n) { return "tab_desc" + std::to_string(n); }
}  // namespace imageprefs_detail

using namespace imageprefs_detail;

std::vector<std::string> ReadTabDescLines(const std::string& cfgFile) {
    std::vector<std::string> lines;
    {
        TBigIniFile ini(cfgFile);
        for (int n = 1; n <= kTabDescKeys; ++n) {
            // With kUnset as the default, a missing key and a literal "xxxx" end the list alike,
            // while an empty value counts as a line.
            std::string v = ini.ReadString("Save", Key(n), kUnset);
            if (v == kUnset) break;
            lines.push_back(std::move(v));
        }
    }
    if (lines.empty()) lines = {"CoordSys NonEarth Units \"m\"", "Units \"m\""};
    return lines;
}

std::vector<std::string> WriteTabDescLines(const std::string& cfgFile, const std::vector<std::string>& lines) {
    std::vector<std::string> stored;
    TBigIniFile ini(cfgFile);
    for (int n = 1; n <= kTabDescKeys; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        // Two lines give two values and three empty ones, which replace longer text left from
        // before.
        stored.push_back(i < lines.size() ? lines[i] : std::string());
        ini.WriteString("Save", Key(n), stored.back());
    }
    ini.UpdateFile();
    return stored;
}

QRgb CustomBrushKeyColour(const QImage& brush) {
    if (brush.isNull()) return qRgb(0, 0, 0);
    // Alpha is set to 255, so a cleared corner still yields an opaque colour.
    return brush.pixel(0, brush.height() - 1) | 0xFF000000u;
}

}  // namespace kavro::rimageprefs
