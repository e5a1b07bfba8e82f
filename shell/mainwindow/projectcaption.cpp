/*
 * Composes the caption of the main window from the project name and the options, without changing
 * either.
 */
#include "shell/mainwindow/projectcaption.h"

#include "settings/options.h"

namespace {

std::string projectionText(const Topcja& o) {
    switch (o.Projection) {
        case 0: return "Brak";
        case 1: return "65/" + std::to_string(o.Zone1965);
        case 2: return "współczynnik";
        case 3: {
            static const char* const meridians[] = {"15", "18", "21", "24", "27"};
            const int zone = o.Zone2000;
            // Zones 0 to 4 index the meridians, so zone 1 gives "2000/18"; another zone leaves
            // "2000/" alone.
            return std::string("2000/") + (zone >= 0 && zone < 5 ? meridians[zone] : "");
        }
        case 4: return "1992";
        default: return "";
    }
}

}  // namespace

std::string get_odwzorowanie(const Topcja& options) {
    return " [odwzorowanie: " + projectionText(options) + "; zestaw kodów: " + CodeSetStatusText(options.CodeSet) +
           "]";
}

std::string ProjectCaption(const Topcja& options, const std::string& project) {
    // Tested first, so the English caption carries no status text, with or without a project.
    if (options.EnglishInterface) return "Project: " + project;
    if (project.empty()) return "Bieżący projekt: ";
    return "Bieżący projekt: " + project + get_odwzorowanie(options);
}
