/*
 * Takes a table's map from the options form to a written design file. Fonts and settings are
 * loaded first and the origin fitted to the map, so that the form opens with usable values; what
 * the form returns then replaces them. The seed and colour files are read whole into the options
 * before ExportDgnMap runs. That call runs a second time when objects lie off the design plane and
 * the user agrees to leave them out. The options point into the form's font list, so the form has
 * to outlive both runs.
 */
#include "exchange/dgn/ExportDgnFile.h"

#include <QApplication>
#include <QFileDialog>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/store/Ttabele.h"
#include "exchange/dgn/Texport_dgn_p.h"
#include "exchange/dgn/dgnexport.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::dgn {

namespace {

// The names of what lies off the plane, at most 20 of them.
std::string offPlaneList(const std::vector<std::string>& names) {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(names.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) out += names[i] + "\n";
    // With 25 names the first 20 are listed and the last line says "... i 5 innych"; with exactly
    // 20 there is no such line.
    if (names.size() > shown) out += "... i " + std::to_string(names.size() - shown) + " innych\n";
    return out;
}

}  // namespace

bool ExportDgnFile(QWidget* parent, Ttabele& table, const std::string& seedFile, const std::string& colourFile,
                   bool darkBackground, const std::string& fontFile, int decimals, int points) {
    if (!table.IsOpen() || !table.HasMapTables()) {
        kavro::ui::showError("Tabela " + table.TableName() + " nie ma mapy");
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DgnFontList fonts = DgnLoadFonts(table, fontFile);
    DgnExportSettings settings = ReadDgnExportSettings(fontFile, ProgramFile("export/new.dgn"));
    // Needs the settings already read, and must come before the form, which is built from them.
    DgnFitOrigin(settings, DgnFrameOf(table));
    QApplication::restoreOverrideCursor();

    // The font list moves into the form here; from now on form.Fonts() is the list to use, not the
    // local one.
    Texport_dgn_p form(settings, std::move(fonts), decimals, parent);
    if (form.exec() != QDialog::Accepted) return false;
    settings = form.Settings();
    const std::string path = settings.fileName;
    if (path.empty()) {
        kavro::ui::showError("Nie podano nazwy pliku");
        return false;
    }
    try {
        // Stored before the question about replacing the file, so the choices survive a "no"
        // there. A failure to store them is shown but does not stop the export.
        WriteDgnExportSettings(fontFile, settings, form.OriginEdited(), form.Fonts());
    } catch (const kavro::IniError& e) {
        kavro::ui::showError(e.what());
    }
    // With an error code the check does not throw; a path that cannot be examined counts as not
    // existing and no question is asked.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        !kavro::ui::askYesNo("Plik już istnieje, czy zastąpić go nowym ?", "Potwierdzenie"))
        return false;

    DgnExportOptions options;
    {
        std::ifstream in(seedFile, std::ios::binary);
        if (!in) {
            kavro::ui::showError("Nie można otworzyć pliku " + seedFile);
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        options.seed = s.str();
    }

    // The colour table is optional: an empty name skips it, but a named file that does not open
    // ends the export.
    if (!colourFile.empty()) {
        std::ifstream in(colourFile, std::ios::binary);
        if (!in) {
            kavro::ui::showError("Nie można otworzyć pliku " + colourFile);
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        options.colours = s.str();
    }
    options.darkBackground = darkBackground;
    options.fontSettings = fontFile;
    // A pointer and not a copy, valid as long as the form is.
    options.fonts = &form.Fonts();
    options.uorPerSubUnit = settings.uorPerSubUnit;
    options.hasOffsets = true;
    options.points = points;
    options.offsetX = settings.offsetX;
    options.offsetY = settings.offsetY;

    // Line types resolve against the loaded style sets.
    struct Libraries {
        // Loading and freeing are tied to the scope, so the libraries stay loaded through both
        // export runs and are freed on every return below.
        Libraries() { LoadDrawingLibraries(); }
        ~Libraries() { FreeDrawingLibraries(); }
    } libraries;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DgnExportResult r = ExportDgnMap(table, path, options);
    QApplication::restoreOverrideCursor();
    // Only a refusal without an error text and with names in the list leads to the question; other
    // failures go on to the message at the end.
    if (!r.written && !r.offPlane.empty() && r.error.empty()) {
        // Nothing written yet: the rest only when the user leaves these out.
        const std::string text = "Poza obszarem projektu MicroStation leżą:\n" + offPlaneList(r.offPlane) +
                                 "\nZapisać projekt bez nich ?";
        // The user's own refusal ends without an error message.
        if (!kavro::ui::askYesNo(text, "Eksport do MicroStation (dgn)")) return false;
        options.skipOffPlane = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r = ExportDgnMap(table, path, options);
        QApplication::restoreOverrideCursor();
    }
    // Judges the last run, whether that was the first or the repeated one.
    if (!r.written) {
        kavro::ui::showError(r.error.empty() ? "Nie zapisano pliku " + path : r.error);
        return false;
    }
    return true;
}

}  // namespace kavro::dgn
